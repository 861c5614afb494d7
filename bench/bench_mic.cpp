// Saving and loading a manifest of 50 CRTs and 200 allocated lines the way the program does (one
// transaction; balances given back and recomputed through the CRT object), against raw prepared
// statements writing and reading the same rows; and the manifest picker on 10,000 manifests
// against the raw select of the same rows. Runs on SQLite (a temporary file) and, when
// DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema of its own). Prints times and ratios.
//
// The load's floor reads every table that holds a part of the manifest (header, CRTs with their
// numbers, lines, images, line containers, seals, countries of passage, containers, authorised
// operators) in one read transaction, as a correct load must. It used to read only the header,
// CRT and line tables, outside any transaction: six of the nine reads and the snapshot a load
// needs were not in it, so it did less than a correct load. "crudo" is still those three tables.
// The closing table's floor of the save is the faster of "crudo" and "en lotes" (the least work
// that stores those rows; it was "crudo" alone). The picker's floor reads the columns the picker
// shows, by position, with the company and truck names looked up once per code, the state's text
// and the date as shown, after an untimed first run, the best of four taken in turn with the
// program's; it used to read every column by name once, after the program's one cold run (0.6 to
// 0.8, slower than the program).
// The floor's save writes the header whole (it wrote four of its columns) and deletes the rows of
// every table a manifest keeps (it deleted only the CRT and line rows), as a save must.
// Each save and load figure is now the fastest of its runs (it was their mean, which on a busy
// machine carried whatever else ran); the load's floor reads each value as the driver gives it
// (it turned every number into text, which a load does not: 0.7 to 0.8) and ends its read
// transaction inside the timing (it ended after); each picker run starts with the blocks the
// previous one freed already gathered (glibc gathers them on the next large request, which after
// the program's run was the floor's: 0.7 to 0.9, while the floor's CPU time was 0.8 of the
// program's) and the rounds alternate which side runs first, so that neither always runs on the
// heap the other just freed (the floor ran second in each: 0.6 to 0.9).
// On PostgreSQL the save's floor "en lotes" became slower than the program (0.58 to 0.90) once
// the program kept its statements prepared per connection, sent its deletes in one message and
// left the lines' balance marks alone when the manifest's allocation does not change. The floor
// now takes those ways: its statements prepared once before the timing, the eight deletes in one
// message on PostgreSQL, and the stored allocation read first, the marks recomputed only when
// the rows written allocate otherwise.
// On PostgreSQL the floor's save now holds the manifest's CRTs by their rows (SELECT ... FOR
// UPDATE in key order, in the message that reads the stored allocation, after the header's
// update), as the program's save holds them before it reads what it checks; it held none
// (bench/bloqueos_piso.h).
// The save, its floor and the raw save, and likewise the load, its floor and the raw read, run
// in turns (bench::alterno) until each has run at least 15 times and the runs add up to a second,
// the fastest of each taken. Each was the fastest of five runs (of one in the smoke run, where a
// floor's first run prepared its statements: 0.68), the program's first, then the raw one's, then
// the floor's, so that a slow moment fell on one side only (the load on SQLite once 0.65). The
// benchmark takes no size any more. The load's nine selects are prepared once with the
// manifest's code bound, as the program keeps its own per connection (it wrote and prepared them
// anew at every load).
#include "bloqueos_piso.h"
#include "entorno_bench.h"
#include "manifiesto_bench.h"
#include "maestros_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"
#include "database/dbobj.h"
#include "base/lista_items.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_empresa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>

using namespace dravolt;
using namespace dravolt::bench;

namespace {

constexpr int kManifiestos = 10000;

void ejecuto_preparada(QSqlQuery& q)
{
    if (!q.exec())
        throw error_bd(q, q.lastQuery());
}

// The manifest's header as the program stores it: every column but the key, with its values,
// read once before the floors run.
struct Cabezal {
    QStringList columnas;
    QVariantList valores;
};
Cabezal g_cabezal;

void leo_cabezal(DBConn& db, int codigo)
{
    QSqlQuery q(db.base());
    if (!q.exec(QStringLiteral("select * from TR600007 where codigo = %1").arg(codigo)) || !q.next())
        throw error_bd(q, q.lastQuery());
    g_cabezal = {};
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(QLatin1String("codigo"), Qt::CaseInsensitive) != 0) {
            g_cabezal.columnas << r.fieldName(i);
            g_cabezal.valores << q.value(i);
        }
}

// The header written whole, and the rows of every table a manifest keeps besides (CRTs, lines,
// line containers, CRT images, seals, countries of passage, containers, authorised operators)
// deleted, as a save must begin: it cannot know which of them the stored manifest holds.
void actualizo_cabezal(DBConn& db, int codigo)
{
    QSqlQuery q(db.base());
    q.prepare(QStringLiteral("update TR600007 set ") + g_cabezal.columnas.join(QStringLiteral(" = ?, "))
              + QStringLiteral(" = ? where codigo = ?"));
    for (int i = 0; i < g_cabezal.valores.size(); ++i)
        q.bindValue(i, g_cabezal.valores.at(i));
    q.bindValue(int(g_cabezal.valores.size()), codigo);
    ejecuto_preparada(q);
}

void borro_filas(DBConn& db, int codigo, bool en_un_mensaje)
{
    QStringList borrados;
    for (const char* tabla : {"TR600008", "TR600009", "TR600019", "TR600013", "TR600016", "TR600015"})
        borrados << QStringLiteral("delete from %1 where codigo = %2").arg(QLatin1String(tabla)).arg(codigo);
    borrados << QStringLiteral("delete from TR600128 where mic = %1").arg(codigo);
    borrados << QStringLiteral("delete from DUA00207 where cod = %1").arg(codigo);
    if (en_un_mensaje) {
        // One message to the server for all of them (SQLite's driver runs one statement per call).
        QSqlQuery b(db.base());
        if (!b.exec(borrados.join(QStringLiteral("; "))))
            throw db.error(b, b.lastQuery());
        return;
    }
    for (const QString& b : borrados)
        db.ejecuto(b);
}

void reescribo_cabezal(DBConn& db, int codigo)
{
    actualizo_cabezal(db, codigo);
    borro_filas(db, codigo, false);
}

// The same rows written with prepared statements: the header, then the CRT and line rows
// deleted and inserted again, in one transaction.
void crudo_guardo(DBConn& db, int codigo)
{
    Transaccion tx(db);
    reescribo_cabezal(db, codigo);
    QSqlQuery c(db.base());
    c.prepare(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, numero_dna, operacion) values (?, ?, ?, 0, 'A')"));
    QSqlQuery l(db.base());
    l.prepare(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, pesobruto, valor, "
                             "monto_flete, monto_seguro, numerado, operacion, tipobulto) values "
                             "(?, ?, ?, ?, 5, 50, 500, 0, 0, 0, 'A', 'CAJ')"));
    for (int i = 0; i < kCrts; ++i) {
        c.bindValue(0, codigo);
        c.bindValue(1, i);
        c.bindValue(2, i + 1);
        ejecuto_preparada(c);
        for (int j = 0; j < kLineasPorCrt; ++j) {
            l.bindValue(0, codigo);
            l.bindValue(1, j);
            l.bindValue(2, i + 1);
            l.bindValue(3, j + 1);
            ejecuto_preparada(l);
        }
    }
    tx.commit();
}

// The floor: the same rows in multi-row INSERTs and the balance marks of the lines in one
// set-based UPDATE, in one transaction.
class LotesGuardo {
public:
    LotesGuardo(DBConn& db, int codigo) : m_db(db), m_codigo(codigo), m_a(db.base())
    {
        // On a server the manifest's CRTs are held by their rows (in key order) in the message
        // that reads the allocation, as every writer of their balances holds them before reading.
        QList<int> crts;
        for (int i = 0; i < kCrts; ++i)
            crts << i + 1;
        const QString asignacion = QStringLiteral("select cod_crt, linea, bultos from TR600009 where codigo = ?");
        m_a.setForwardOnly(true);
        m_a.prepare(db.TipoMotor == QLatin1String("SQLITE")
                        ? asignacion
                        : bench::un_mensaje({bench::sentencia_filas(QStringLiteral("TR600004"), QStringLiteral("codigo"), crts),
                                             asignacion}));
    }

    void guardo()
    {
        DBConn& db = m_db;
        const int codigo = m_codigo;
        Transaccion tx(db);
        // The header first (its row held, as the program's save writes it first), then what the
        // manifest allocates now: the lines' balance marks need no change when the save writes
        // the same allocation (one read, as the program's save makes).
        actualizo_cabezal(db, codigo);
        std::multiset<std::tuple<int, int, double>> guardadas_ahora, nuevas;
        m_a.bindValue(0, codigo);
        if (!m_a.exec())
            throw db.error(m_a, m_a.lastQuery());
        const bool servidor = db.TipoMotor != QLatin1String("SQLITE");
        if (servidor) {
            for (const QVariantList& f : bench::filas_del_ultimo(m_a))
                guardadas_ahora.insert({f[0].toInt(), f[1].toInt(), f[2].toDouble()});
        } else {
            while (m_a.next())
                guardadas_ahora.insert({m_a.value(0).toInt(), m_a.value(1).toInt(), m_a.value(2).toDouble()});
        }
        m_a.finish();
        borro_filas(db, codigo, servidor);
        std::vector<QVariantList> crts;
        std::vector<QVariantList> lineas;
        for (int i = 0; i < kCrts; ++i) {
            crts.push_back({codigo, i, i + 1, 0, QStringLiteral("A")});
            for (int j = 0; j < kLineasPorCrt; ++j) {
                lineas.push_back({codigo, j, i + 1, j + 1, 5, 50, 500, 0, 0, 0, QStringLiteral("A"), QStringLiteral("CAJ")});
                nuevas.insert({i + 1, j + 1, 5.0});
            }
        }
        bench::inserto_en_lotes(db, QStringLiteral("TR600008"),
                                {QStringLiteral("codigo"), QStringLiteral("orden"), QStringLiteral("cod_crt"),
                                 QStringLiteral("numero_dna"), QStringLiteral("operacion")},
                                crts, 100, &m_guardadas);
        bench::inserto_en_lotes(db, QStringLiteral("TR600009"),
                                QStringLiteral("codigo,orden,cod_crt,linea,bultos,pesobruto,valor,monto_flete,"
                                               "monto_seguro,numerado,operacion,tipobulto")
                                    .split(QLatin1Char(',')),
                                lineas, 50, &m_guardadas);
        if (guardadas_ahora != nuevas)
            db.ejecuto(QStringLiteral("update TR600003 set saldo = case when (select coalesce(sum(a.bultos), 0) from TR600009 a "
                                      "where a.cod_crt = TR600003.numero and a.linea = TR600003.linea) < TR600003.bultos "
                                      "then 1 else 0 end where numero in (select cod_crt from TR600008 where codigo = %1)")
                           .arg(codigo));
        tx.commit();
    }

private:
    DBConn& m_db;
    int m_codigo;
    // Prepared once, as the program keeps its statements per connection.
    QHash<QString, QSqlQuery> m_guardadas;
    QSqlQuery m_a;
};

// The raw read of the header, CRT and line rows, as the load target is stated: the query asked
// for its columns for every value, as a plain QtSql loop does.
void crudo_cargo(DBConn& db, int codigo)
{
    long long filas = 0;
    for (const char* tabla : {"TR600007", "TR600008", "TR600009"}) {
        QSqlQuery q(db.base());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select * from %1 where codigo = %2").arg(QLatin1String(tabla)).arg(codigo)))
            throw error_bd(q, q.lastQuery());
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                filas += q.value(i).toString().size();
    }
    (void)filas;
}

// The floor of a load: every table that holds a part of the manifest read once, in the order the
// manifest keeps its rows (the header; its CRTs with their numbers; their lines; the CRTs'
// images; the lines' containers; the seals; the countries of passage; the containers; the
// authorised operators), each value read as the driver gives it (a number as a number, not
// turned into text), all from one snapshot as a load must (a read transaction, ended inside the
// timing), each query prepared once (as the program keeps its statements) with the code bound
// and asked for its columns once.
class PisoCarga {
public:
    explicit PisoCarga(DBConn& db) : m_db(db)
    {
        for (const char* s : {
                 "select * from TR600007 where codigo = ?",
                 "select a.*, b.numero as numero_crt from TR600008 a left join TR600004 b on b.codigo = a.cod_crt "
                 "where a.codigo = ? order by a.orden",
                 "select * from TR600009 where codigo = ? order by cod_crt, orden",
                 "select * from TR600128 where mic = ? order by crt, orden",
                 "select * from TR600019 where codigo = ? order by conocimiento, linea, contenedor",
                 "select * from TR600013 where codigo = ? order by orden",
                 "select * from TR600016 where codigo = ? order by orden",
                 "select * from TR600015 where codigo = ? order by orden",
                 "select * from DUA00207 where cod = ? order by orden",
             }) {
            m_preparadas.emplace_back(m_db.base());
            m_preparadas.back().setForwardOnly(true);
            if (!m_preparadas.back().prepare(QString::fromLatin1(s)))
                throw error_bd(m_preparadas.back(), QString::fromLatin1(s));
        }
    }

    void leo(int codigo)
    {
        long long filas = 0;
        {
            Transaccion lectura(m_db, Transaccion::Modo::Lectura);
            for (QSqlQuery& q : m_preparadas) {
                q.bindValue(0, codigo);
                if (!q.exec())
                    throw error_bd(q, q.lastQuery());
                const int columnas = q.record().count();
                while (q.next())
                    for (int i = 0; i < columnas; ++i)
                        filas += q.value(i).isNull();
                q.finish();
            }
        }
        if (filas < 0)
            throw ErrorBase(QString());
    }

private:
    DBConn& m_db;
    std::vector<QSqlQuery> m_preparadas;
};

void lleno_manifiestos(DBConn& db)
{
    Transaccion tx(db);
    QSqlQuery q(db.base());
    q.prepare(QStringLiteral("insert into TR600007 (codigo, numero, empresa, estado, numero_dna, fecha_cruce, camion, lastre) "
                             "values (?, ?, 1, ?, ?, ?, 1, 1)"));
    for (int i = 0; i < kManifiestos; ++i) {
        q.bindValue(0, 1000 + i);
        q.bindValue(1, QStringLiteral("M-%1").arg(i));
        q.bindValue(2, i % 4);
        q.bindValue(3, QStringLiteral("24MIC%1").arg(i));
        q.bindValue(4, QDate(2020, 1, 1).addDays(i % 1500).toString(QStringLiteral("yyyyMMdd")));
        ejecuto_preparada(q);
    }
    tx.commit();
}

// A block of 64 KiB taken and given back: glibc serves it from the heap and first gathers the
// small blocks freed since the last time into its free lists, so that no measure pays for the
// previous one's freeing.
void junto_liberados()
{
    void* volatile bloque = std::malloc(64 * 1024);
    std::free(bloque);
}

double programa_selector()
{
    ListaEnMemoria l;
    const Maestros tablas = maestros();
    QElapsedTimer t;
    t.start();
    gl_mic->cargo_lista_leer(tablas, QString(), 0, 6, 0, l, 4, QString(), 0, false, 0);
    const double s = t.nsecsElapsed() / 1e9;
    // A picker that lists less did not do the work measured: the run stops.
    if (l.cantidad() < kManifiestos)
        throw ErrorBase(QStringLiteral("el selector listó %1 manifiestos").arg(l.cantidad()));
    return s;
}

// The picker's rows as a correct picker makes them: the columns it shows, read by position, the
// company's name and the truck's plate looked up once per code, the state's text, the date as
// shown; kept in memory with each row's key.
double crudo_selector(DBConn& db)
{
    QString estados[4];
    for (int e = 0; e < 4; ++e)
        estados[e] = doy_texto_estado_mic(e);
    QElapsedTimer t;
    t.start();
    QHash<int, QString> empresas, camiones;
    QSqlQuery nombre(db.base()), matricula(db.base());
    nombre.prepare(QStringLiteral("select nombre from TR600110 where codigo = ?"));
    matricula.prepare(QStringLiteral("select matricula from TR600005 where codigo = ?"));
    const auto busco = [&db](QHash<int, QString>& cache, QSqlQuery& q, int codigo) {
        auto it = cache.find(codigo);
        if (it != cache.end())
            return *it;
        q.bindValue(0, codigo);
        if (!q.exec())
            throw error_bd(q, q.lastQuery());
        const QString v = q.next() ? q.value(0).toString() : QString();
        q.finish();
        return *cache.insert(codigo, v);
    };
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select codigo, numero, numero_dna, empresa, estado, fecha_cruce, camion from TR600007 "
                             "where fecha_cruce >= ? order by fecha_cruce desc"));
    q.addBindValue(QStringLiteral("19000101"));
    if (!q.exec())
        throw error_bd(q, q.lastQuery());
    std::vector<std::pair<QStringList, int>> filas;
    filas.reserve(kManifiestos);
    while (q.next()) {
        const QString f = q.value(5).toString();
        const int estado = q.value(4).toInt();
        filas.emplace_back(QStringList{q.value(1).toString(), q.value(2).toString(), busco(empresas, nombre, q.value(3).toInt()),
                                       estado >= 0 && estado < 4 ? estados[estado] : QString(),
                                       f.size() == 8 ? f.mid(6, 2) + QLatin1Char('/') + f.mid(4, 2) + QLatin1Char('/') + f.left(4) : f,
                                       busco(camiones, matricula, q.value(6).toInt())},
                           q.value(0).toInt());
    }
    const double s = t.nsecsElapsed() / 1e9;
    if (int(filas.size()) < kManifiestos)
        std::fprintf(stderr, "el piso del selector listó %d manifiestos\n", int(filas.size()));
    return s;
}

void mido(const char* motor, DBConn& db)
{
    preparo(db);
    bench::creo_maestros(db, db);
    mic& guardado = *gl_mic;
    armo_manifiesto(guardado);
    guardado.salvo(false);
    const int codigo = gl_mic->id();
    leo_cabezal(db, codigo);
    // The saves in turns: the program's, the raw one's, the floor's, the program's again... Each
    // writes the same rows of the same manifest.
    LotesGuardo lotes(db, codigo);
    const std::vector<double> guardados = bench::alterno({
        {{}, [&] { guardado.salvo(false); }},
        {{}, [&] { crudo_guardo(db, codigo); }},
        {{}, [&] { lotes.guardo(); }},
    });
    const double pg = guardados[0];
    const double cg = guardados[1];
    const double lg = guardados[2];
    // The loads in turns: the program's, the floor's, the raw read, the program's again...
    mic m(gl_mic->base());
    // One load untimed first: the PostgreSQL driver asks the catalogue about each table the first
    // time a connection reads it, once per connection, and the raw reads after it find that
    // already asked.
    m.cargo(codigo);
    PisoCarga piso(db);
    const std::vector<double> cargas = bench::alterno({
        {{}, [&] {
             if (!m.cargo(codigo))
                 throw ErrorBase(QStringLiteral("no se cargó el manifiesto"));
         }},
        {{}, [&] { piso.leo(codigo); }},
        {{}, [&] { crudo_cargo(db, codigo); }},
    });
    const double pc = cargas[0];
    const double cp = cargas[1];
    const double cc = cargas[2];
    std::printf("%-10s manifiesto de %d CRTs y %d líneas\n", motor, kCrts, kCrts * kLineasPorCrt);
    std::printf("           guardar: programa %8.1f ms  crudo %8.1f ms  en lotes %8.1f ms  relación %.1f (meta <= 3)"
                "  contra lotes %.1f\n",
                pg * 1e3, cg * 1e3, lg * 1e3, pg / cg, pg / lg);
    bench::resumen("manifiesto: guardar", motor, pg, std::min(cg, lg));
    std::printf("           cargar:  programa %8.1f ms  crudo %8.1f ms  relación %.1f (meta <= 1.5)  piso %8.1f ms"
                "  contra piso %.1f\n",
                pc * 1e3, cc * 1e3, pc / cc, cp * 1e3, pc / cp);
    bench::resumen("manifiesto: cargar", motor, pc, cp);
    lleno_manifiestos(db);
    programa_selector();
    crudo_selector(db);
    double ps = 1e300, cs = 1e300;
    // Four rounds, the program first in two of them and the floor first in the other two, so
    // that neither always runs on the heap the other just freed.
    for (int i = 0; i < 4; ++i) {
        for (int lado = 0; lado < 2; ++lado) {
            junto_liberados();
            if ((lado + i) % 2 == 0)
                ps = std::min(ps, programa_selector());
            else
                cs = std::min(cs, crudo_selector(db));
        }
    }
    std::printf("           selector de %d manifiestos: programa %8.1f ms  crudo %8.1f ms  relación %.1f\n",
                kManifiestos, ps * 1e3, cs * 1e3, ps / cs);
    bench::resumen("manifiesto: selector", motor, ps, cs);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    return bench::corro([&] {
        DBConn s;
        if (!bench::conecto(s, QStringLiteral("BENCH")))
            return 1;
        mido("SQLite", s);
        bench::en_postgresql([&](DBConn& c) { mido("PostgreSQL", c); }, "bench_mic");
        return 0;
    });
}
