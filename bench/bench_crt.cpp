// Saving and loading a CRT of many lines with long descriptions (the CRT object: one transaction
// with the key, header, lines, description pieces and balance marks; the load with its lines,
// descriptions and images), against the least a correct save and load do with the same rows.
// Runs on SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (in a
// schema of its own). Prints times and ratios.
// The program and its floor run in turns (bench::alterno: the program's run, the floor's, the
// program's again...) until each has run at least 15 times and the runs add up to a second, and
// each side's fastest run is taken. Each side used to be the fastest of five runs, the program's
// five first, then the floor's: a slow moment of the machine or the server (a checkpoint, a WAL
// sync) fell on one side only, and these measures of a few milliseconds crossed 0.8 or 2 from
// run to run (the load on SQLite once 0.50, with a floor of 2.9 ms against its usual 1.5).
// The saves' floor writes the rows the program stored (read back from its first save) to tables
// of the same columns and indexes, doing the least a correct save does: for a new CRT the number
// checked free for its company, the key taken and the header (every column) written in one
// statement (on SQLite two, see PisoGuardado::guardo), the lines with their balance marks and
// the description pieces, one commit; for a
// re-save the number checked, what the manifests allocate of its lines read (for the checks and
// the marks), the header updated, the rows of its lines, pieces and images deleted (one message
// on PostgreSQL) and written again, one commit. Its statements are prepared once, as the program
// keeps its own; the rows one per statement (SQLite only, bound on SQLite's own handle as the
// program binds them there) or in multi-row statements of 100, the faster taken. It used to insert three raw tables without indexes: a header of four columns,
// lines of seven, no key, no number check, and for the re-save the rows of a new CRT with nothing
// deleted or read, less than a correct save does (PostgreSQL 1.45 to 2.05). On PostgreSQL the
// floor takes the locks the program's save takes between workstations, in the message of its
// number check (bench/bloqueos_piso.h): for a new CRT the key allocation's and the company's
// numbering; for a re-save the numbering and the CRT's row. It took none.
// The load's floor reads the rows the program loads: the CRT's header row (every column of
// TR600004), and of its description pieces, images (TR600126, empty here) and lines the columns
// a load uses, from one snapshot, each query asked for its columns once; on SQLite through four
// statements prepared once with the code bound (it wrote and prepared them anew each time, which
// the program does not), on PostgreSQL the four selects in one message with the snapshot's BEGIN
// and COMMIT, the fewest round trips.
#include "bloqueos_piso.h"
#include "entorno_bench.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/te_crt.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <cstdio>
#include <functional>

using namespace dravolt;

namespace {

// A long description of about 600 characters with line breaks and a tab.
QString descripcion(int linea)
{
    QString t = QStringLiteral("LINEA %1\tCAJAS DE CARTON CON REPUESTOS \"VARIOS\" & PIEZAS\r\n").arg(linea);
    while (t.size() < 600)
        t += QStringLiteral("MERCADERIA GENERAL SEGUN FACTURA ADJUNTA, BULTOS NUMERADOS DEL 1 AL 40. ");
    return t;
}

void preparo(DBConn& db)
{
    crt objeto(db);   // TR600004 and TR600003
    for (const char* s : {
             "alter table TR600004 add fechacarga varchar(8)",
             "alter table TR600004 add fechaemision varchar(8)",
             "alter table TR600004 add fecha_creado varchar(8)",
             "create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, "
             "estado integer, operacion varchar(1), codcrt integer, numerado integer)",
             "create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))",
             "create unique index TR600127_PX on TR600127 (cod_crt, linea, orden)",
             // The indexes an up-to-date installation has on the CRT tables.
             "create index TR600004fx on TR600004 (codigo)",
             "create index TR600003fx01 on TR600003 (numero,saldo)",
             "create table TR600009 (codigo integer, orden integer, cod_crt integer, linea integer, "
             "bultos DOUBLE PRECISION, valor DOUBLE PRECISION, pesobruto DOUBLE PRECISION)",
             // The floor's tables: the same columns and indexes as the program's.
             "create table PISO_CAB as select * from TR600004 where 1=0",
             "create unique index PISO_CABfx on PISO_CAB (codigo)",
             "create index PISO_CABx01 on PISO_CAB (numero,empresa)",
             "create table PISO_LIN as select * from TR600003 where 1=0",
             "create index PISO_LINfx01 on PISO_LIN (numero,saldo)",
             "create table PISO_DESC as select * from TR600127 where 1=0",
             "create unique index PISO_DESC_PX on PISO_DESC (cod_crt, linea, orden)",
             "create table PISO_IMG as select * from TR600126 where 1=0",
         })
        db.ejecuto(QString::fromLatin1(s));
}

void lleno(crt& c, int lineas)
{
    c.inicializo();
    c.Numero = QStringLiteral("BENCH-1");
    c.empresa = 1;
    c.Monto_Flete = 1500;
    for (int i = 1; i <= lineas; ++i) {
        crt_lin& l = c.add();
        l.linea = i;
        l.tipobulto = QStringLiteral("CJ");
        l.bultos = i;
        l.valor = i * 10.5;
        l.pesobruto = i * 2.25;
        l.setDescripcion(descripcion(i));
    }
}

struct Tiempos {
    double guardo = 0, reguardo = 0, cargo = 0, leo = 0, leo_piso = 0;
    double piso_guardo[2] = {0, 0}, piso_reguardo[2] = {0, 0};   // one row per statement, batches of 100
};

constexpr int kLotes[2] = {1, 100};

// The rows the program stored for its CRT, read back once: what the floor writes.
struct FilasCrt {
    QStringList columnas_cabezal;   // every column of the header but the key and the number
    QVariantList cabezal;
    std::vector<QVariantList> lineas;   // the columns of kColumnasLineas, from linea on
    std::vector<QVariantList> piezas;   // linea, orden, texto
};

const QStringList& columnas_lineas()
{
    static const QStringList c = QStringLiteral("numero,linea,tipobulto,moneda,valor,bultos,descripcion,pesobruto,"
                                                "volumen,pesoneto,valorDeclarado,saldo")
                                     .split(QLatin1Char(','));
    return c;
}

FilasCrt filas_guardadas(DBConn& db, int codigo)
{
    FilasCrt f;
    QSqlQuery q(db.base());
    if (!q.exec(QStringLiteral("select * from TR600004 where codigo = %1").arg(codigo)) || !q.next())
        throw error_bd(q, q.lastQuery());
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        const QString c = r.fieldName(i);
        if (c.compare(QLatin1String("codigo"), Qt::CaseInsensitive) != 0 && c.compare(QLatin1String("numero"), Qt::CaseInsensitive) != 0) {
            f.columnas_cabezal << c;
            f.cabezal << q.value(i);
        }
    }
    const QString l = QStringLiteral("select ") + columnas_lineas().mid(1).join(QLatin1Char(','))
                      + QStringLiteral(" from TR600003 where numero = %1 order by linea").arg(codigo);
    if (!q.exec(l))
        throw error_bd(q, l);
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < columnas_lineas().size() - 1; ++i)
            v << q.value(i);
        f.lineas.push_back(std::move(v));
    }
    if (!q.exec(QStringLiteral("select linea, orden, texto from TR600127 where cod_crt = %1 order by linea, orden").arg(codigo)))
        throw error_bd(q, q.lastQuery());
    while (q.next())
        f.piezas.push_back({q.value(0), q.value(1), q.value(2)});
    return f;
}

// The floor of a save: the program's rows written to tables of the same shape and indexes, with
// the least a correct save does. A new CRT: the number checked free for its company, the key
// taken and the header written in one statement, the lines (with their balance marks) and the
// description pieces, one commit. A re-save: the number checked, what the manifests allocate of
// the CRT's lines read (the checks and the marks need it), the header updated, the rows of its
// lines, pieces and images deleted (on PostgreSQL in one message) and written again, one commit.
// Every statement prepared once, as the program keeps its own per connection; the rows one per
// statement or in multi-row statements of 100.
class PisoGuardado {
public:
    PisoGuardado(DBConn& db, FilasCrt filas) : m_db(db), m_filas(std::move(filas)) {}
    ~PisoGuardado()
    {
        for (auto& [texto, st] : m_sqlite)
            sqlite3_finalize(st);
    }
    PisoGuardado(const PisoGuardado&) = delete;
    PisoGuardado& operator=(const PisoGuardado&) = delete;

    int guardo(const QString& numero, int por_lote)
    {
        Transaccion tx(m_db);
        // The key allocation's lock, then the company's numbering, as the program's save takes them.
        verifico_numero(numero, 0,
                        {bench::sentencia_bloqueos({nombre_bloqueo_claves(QStringLiteral("PISO_CAB")),
                                                    QStringLiteral("crt.numero.1")})});
        const QString columnas = QStringLiteral("insert into PISO_CAB (codigo, numero, ")
                                 + m_filas.columnas_cabezal.join(QLatin1Char(',')) + QStringLiteral(") ");
        const QString valores = QString(QStringLiteral(", ?")).repeated(m_filas.cabezal.size());
        int codigo = 0;
        if (m_db.TipoMotor == QLatin1String("SQLITE")) {
            // Two statements under the write lock: an INSERT that reads its own table or gives
            // rows back makes SQLite open a temporary table each time.
            QSqlQuery& m = preparada(QStringLiteral("select coalesce(max(codigo), 0) + 1 from PISO_CAB"));
            if (!m.exec() || !m.next())
                throw error_bd(m, m.lastQuery());
            codigo = m.value(0).toInt();
            m.finish();
            QSqlQuery& a = preparada(columnas + QStringLiteral("values (?, ?") + valores + QLatin1Char(')'));
            a.bindValue(0, codigo);
            a.bindValue(1, numero);
            for (int i = 0; i < m_filas.cabezal.size(); ++i)
                a.bindValue(i + 2, m_filas.cabezal[i]);
            if (!a.exec())
                throw error_bd(a, a.lastQuery());
        } else {
            QSqlQuery& a = preparada(columnas + QStringLiteral("select coalesce(max(codigo), 0) + 1, ?") + valores
                                     + QStringLiteral(" from PISO_CAB returning codigo"));
            a.bindValue(0, numero);
            for (int i = 0; i < m_filas.cabezal.size(); ++i)
                a.bindValue(i + 1, m_filas.cabezal[i]);
            if (!a.exec() || !a.next())
                throw error_bd(a, a.lastQuery());
            codigo = a.value(0).toInt();
            a.finish();
        }
        inserto(codigo, {}, por_lote);
        tx.commit();
        return codigo;
    }

    void reguardo(int codigo, const QString& numero, int por_lote)
    {
        Transaccion tx(m_db);
        // The company's numbering, then the CRT's row (held before its allocations are read).
        verifico_numero(numero, codigo,
                        {bench::sentencia_bloqueos({QStringLiteral("crt.numero.1")}),
                         bench::sentencia_filas(QStringLiteral("PISO_CAB"), QStringLiteral("codigo"), {codigo})});
        QHash<int, double> asignados;
        QSqlQuery& s = preparada(QStringLiteral("select linea, sum(bultos) from TR600009 where cod_crt = ? group by linea"));
        s.bindValue(0, codigo);
        if (!s.exec())
            throw error_bd(s, s.lastQuery());
        while (s.next())
            asignados.insert(s.value(0).toInt(), s.value(1).toDouble());
        s.finish();
        QSqlQuery& u = preparada(QStringLiteral("update PISO_CAB set numero = ?, ") + m_filas.columnas_cabezal.join(QStringLiteral(" = ?, "))
                                 + QStringLiteral(" = ? where codigo = ?"));
        u.bindValue(0, numero);
        for (int i = 0; i < m_filas.cabezal.size(); ++i)
            u.bindValue(i + 1, m_filas.cabezal[i]);
        u.bindValue(int(m_filas.cabezal.size()) + 1, codigo);
        if (!u.exec())
            throw error_bd(u, u.lastQuery());
        const QString k = QString::number(codigo);
        if (m_db.TipoMotor == QLatin1String("POSTGRESQL")) {
            const QString texto = QStringLiteral("delete from PISO_LIN where numero = ") + k
                                  + QStringLiteral("; delete from PISO_DESC where cod_crt = ") + k
                                  + QStringLiteral("; delete from PISO_IMG where codcrt = ") + k;
            QSqlQuery b(m_db.base());
            if (!b.exec(texto))
                throw error_bd(b, texto);
        } else {
            for (const char* b : {"delete from PISO_LIN where numero = ?", "delete from PISO_DESC where cod_crt = ?",
                                  "delete from PISO_IMG where codcrt = ?"}) {
                QSqlQuery& q = preparada(QString::fromLatin1(b));
                q.bindValue(0, codigo);
                if (!q.exec())
                    throw error_bd(q, q.lastQuery());
            }
        }
        inserto(codigo, asignados, por_lote);
        tx.commit();
    }

private:
    QSqlQuery& preparada(const QString& texto)
    {
        auto it = m_guardadas.find(texto);
        if (it == m_guardadas.end()) {
            it = m_guardadas.insert(texto, QSqlQuery(m_db.base()));
            it->setForwardOnly(true);
            if (!it->prepare(texto))
                throw error_bd(*it, texto);
        }
        return *it;
    }

    // The number checked free for the company, after the locks a save takes on a server (in the
    // same message: the check's own statement then reads what the lock's last holder committed).
    void verifico_numero(const QString& numero, int codigo, const QStringList& bloqueos)
    {
        const QString consulta = QStringLiteral("select codigo from PISO_CAB where empresa = ? and numero = ? and codigo <> ?");
        const bool servidor = m_db.TipoMotor != QLatin1String("SQLITE");
        QSqlQuery& e = preparada(servidor ? bench::un_mensaje(QStringList(bloqueos) << consulta) : consulta);
        e.bindValue(0, 1);
        e.bindValue(1, numero);
        e.bindValue(2, codigo);
        if (!e.exec())
            throw error_bd(e, e.lastQuery());
        const bool hay = servidor ? !bench::filas_del_ultimo(e).isEmpty() : e.next();
        e.finish();
        if (hay)
            throw ErrorBase(QStringLiteral("el piso halló el número ") + numero);
    }

    // The lines, each with its balance mark (packages left beyond what the manifests allocate),
    // and the description pieces.
    void inserto(int codigo, const QHash<int, double>& asignados, int por_lote)
    {
        std::vector<QVariantList> lineas;
        lineas.reserve(m_filas.lineas.size());
        for (const QVariantList& l : m_filas.lineas) {
            QVariantList v;
            v.reserve(l.size() + 1);
            v << codigo;
            v.append(l);
            v.last() = v.at(5).toDouble() > asignados.value(v.at(1).toInt()) ? 1 : 0;
            lineas.push_back(std::move(v));
        }
        std::vector<QVariantList> piezas;
        piezas.reserve(m_filas.piezas.size());
        for (const QVariantList& p : m_filas.piezas)
            piezas.push_back({codigo, p[0], p[1], p[2]});
        const QStringList columnas_piezas = {QStringLiteral("cod_crt"), QStringLiteral("linea"), QStringLiteral("orden"),
                                             QStringLiteral("texto")};
        if (por_lote == 1 && m_db.TipoMotor == QLatin1String("SQLITE")) {
            inserto_sqlite(QStringLiteral("PISO_LIN"), columnas_lineas(), lineas);
            inserto_sqlite(QStringLiteral("PISO_DESC"), columnas_piezas, piezas);
            return;
        }
        bench::inserto_en_lotes(m_db, QStringLiteral("PISO_LIN"), columnas_lineas(), lineas, por_lote, &m_guardadas);
        bench::inserto_en_lotes(m_db, QStringLiteral("PISO_DESC"), columnas_piezas, piezas, por_lote, &m_guardadas);
    }

    // SQLite: one row per statement, the statement prepared once on SQLite's own handle and each
    // value bound as what it is, as the program writes a CRT's rows there (Qt's driver would
    // make and check a QVariant per value at every row).
    void inserto_sqlite(const QString& tabla, const QStringList& columnas, const std::vector<QVariantList>& filas)
    {
        const QString texto = QStringLiteral("insert into ") + tabla + QStringLiteral(" (") + columnas.join(QLatin1Char(','))
                              + QStringLiteral(") values (") + QStringList(columnas.size(), QStringLiteral("?")).join(QLatin1Char(','))
                              + QLatin1Char(')');
        sqlite3* s = manejador();
        sqlite3_stmt*& st = m_sqlite[texto];
        if (!st && sqlite3_prepare_v3(s, texto.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw ErrorBase(QString::fromUtf8(sqlite3_errmsg(s)));
        for (const QVariantList& f : filas) {
            for (int i = 0; i < f.size(); ++i) {
                const QVariant& v = f[i];
                int r = SQLITE_OK;
                if (v.isNull())
                    r = sqlite3_bind_null(st, i + 1);
                else if (v.typeId() == QMetaType::Double)
                    r = sqlite3_bind_double(st, i + 1, v.toDouble());
                else if (v.typeId() == QMetaType::QString) {
                    const QString t = v.toString();
                    r = sqlite3_bind_text16(st, i + 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
                } else
                    r = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                if (r != SQLITE_OK)
                    throw ErrorBase(QString::fromUtf8(sqlite3_errmsg(s)));
            }
            const int r = sqlite3_step(st);
            sqlite3_reset(st);
            if (r != SQLITE_DONE)
                throw ErrorBase(QString::fromUtf8(sqlite3_errmsg(s)));
        }
    }

    sqlite3* manejador() const
    {
        const QVariant h = m_db.base().driver()->handle();
        if (qstrcmp(h.typeName(), "sqlite3*") != 0)
            throw ErrorBase(QStringLiteral("el piso no tiene el manejador de SQLite"));
        return *static_cast<sqlite3* const*>(h.constData());
    }

    DBConn& m_db;
    FilasCrt m_filas;
    QHash<QString, QSqlQuery> m_guardadas;
    std::map<QString, sqlite3_stmt*> m_sqlite;
};

// The lines (every column the program writes, but the key) and description pieces stored for a
// CRT, to check that the floor stores what the program stores.
QString contenido(DBConn& db, const char* lineas, const char* piezas, int codigo)
{
    QString r;
    for (const QString& s : {QStringLiteral("select ") + columnas_lineas().mid(1).join(QLatin1Char(',')) + QStringLiteral(" from ")
                                 + QLatin1String(lineas) + QStringLiteral(" where numero = %1 order by linea"),
                             QStringLiteral("select linea, orden, texto from ") + QLatin1String(piezas)
                                 + QStringLiteral(" where cod_crt = %1 order by linea, orden")}) {
        QSqlQuery q(db.base());
        if (!q.exec(s.arg(codigo)))
            throw error_bd(q, q.lastQuery());
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r += q.value(i).toString() + QLatin1Char('|');
        r += QLatin1Char('\n');
    }
    return r;
}

// The statements of a load's floor, with the CRT's code bound: the header's every column, and of
// the pieces, images and lines the columns a load uses.
const char* const kLectura[] = {
    "select * from TR600004 where codigo = ?",
    "select linea, texto from TR600127 where cod_crt = ? order by linea, orden",
    "select linea, orden, imagen, secuencial, estado, operacion, numerado from TR600126 where codcrt = ? order by linea, orden",
    "select linea, descripcion, tipobulto, volumen, valor, bultos, pesobruto, pesoneto, moneda, valorDeclarado "
    "from TR600003 where numero = ? order by linea",
};

// The floor of a load: the rows the program's load reads (header, description pieces, images,
// lines of the CRT `codigo`), every value of the columns it uses read, each query asked for its
// columns once, from one snapshot. On SQLite through the four statements prepared once (as the
// program keeps its own), the code bound; on PostgreSQL in one message, its snapshot opened and
// closed in it (the fewest round trips: the program's way there too).
class PisoCarga {
public:
    explicit PisoCarga(DBConn& db) : m_db(db)
    {
        if (m_db.TipoMotor == QLatin1String("POSTGRESQL"))
            return;
        for (const char* s : kLectura) {
            m_preparadas.emplace_back(m_db.base());
            m_preparadas.back().setForwardOnly(true);
            if (!m_preparadas.back().prepare(QString::fromLatin1(s)))
                throw error_bd(m_preparadas.back(), QString::fromLatin1(s));
        }
    }

    void leo(int codigo, int lineas)
    {
        int filas = 0;
        const auto lee = [&filas](QSqlQuery& q) {
            const int columnas = q.record().count();
            while (q.next()) {
                for (int i = 0; i < columnas; ++i)
                    (void)q.value(i);
                ++filas;
            }
        };
        if (m_db.TipoMotor == QLatin1String("POSTGRESQL")) {
            const QString k = QString::number(codigo);
            QString texto = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;\n");
            for (const char* s : kLectura)
                texto += QString::fromLatin1(s).replace(QLatin1Char('?'), k) + QStringLiteral(";\n");
            texto += QStringLiteral("COMMIT");
            QSqlQuery q(m_db.base());
            q.setForwardOnly(true);
            if (!q.exec(texto))
                throw error_bd(q, texto);
            int selects = 0;
            do {
                if (q.isSelect()) {
                    lee(q);
                    ++selects;
                }
            } while (selects < 4 && q.nextResult());
            if (selects < 4)
                throw ErrorBase(QStringLiteral("el piso no leyó las cuatro consultas"));
        } else {
            Transaccion lectura(m_db, Transaccion::Modo::Lectura);
            for (QSqlQuery& q : m_preparadas) {
                q.bindValue(0, codigo);
                if (!q.exec())
                    throw error_bd(q, q.lastQuery());
                lee(q);
                q.finish();
            }
        }
        if (filas < 1 + lineas * 2)
            throw ErrorBase(QStringLiteral("lectura del piso incompleta"));
    }

private:
    DBConn& m_db;
    std::vector<QSqlQuery> m_preparadas;
};

Tiempos mido(DBConn& db, int lineas, const char* motor)
{
    Tiempos t;
    crt c(db);
    lleno(c, lineas);
    if (!c.salvo())
        throw ErrorBase(QStringLiteral("no se guardó el crt"));
    PisoGuardado piso(db, filas_guardadas(db, c.Codigo));
    int nuevos = 1;
    int codigo_piso[2] = {0, 0};
    const QString numero_piso[2] = {QStringLiteral("PISO-1"), QStringLiteral("PISO-100")};
    // The program's save of a new CRT, its re-save, and the floor's two ways of each, in turns.
    // Each save of a new CRT takes a number of its own.
    std::vector<bench::Lado> guardados;
    guardados.push_back({[&] {
                             lleno(c, lineas);
                             c.Numero = QStringLiteral("BENCH-%1").arg(++nuevos);
                         },
                         [&] {
                             if (!c.salvo())
                                 throw ErrorBase(QStringLiteral("no se guardó el crt"));
                         }});
    // On PostgreSQL a round trip per row is many times the batches (0.2 s against 0.03): only
    // the batches run there.
    const bool por_fila = db.TipoMotor != QLatin1String("POSTGRESQL");
    for (int i = por_fila ? 0 : 1; i < 2; ++i)
        guardados.push_back({{}, [&, i] {
                                 codigo_piso[i] = piso.guardo(numero_piso[i] + QStringLiteral("-%1").arg(nuevos), kLotes[i]);
                             }});
    guardados.push_back({{}, [&] {
                             if (!c.salvo())
                                 throw ErrorBase(QStringLiteral("no se guardó el crt de nuevo"));
                         }});
    for (int i = por_fila ? 0 : 1; i < 2; ++i)
        guardados.push_back({{}, [&, i] {
                                 piso.reguardo(codigo_piso[i], numero_piso[i] + QStringLiteral("-%1").arg(nuevos), kLotes[i]);
                             }});
    const std::vector<double> g = bench::alterno(guardados);
    const size_t n = por_fila ? 3 : 2;   // the sides of each save: the program's, then the floor's
    t.guardo = g[0];
    t.reguardo = g[n];
    t.piso_guardo[1] = g[n - 1];
    t.piso_reguardo[1] = g[2 * n - 1];
    t.piso_guardo[0] = por_fila ? g[1] : 1e300;
    t.piso_reguardo[0] = por_fila ? g[n + 1] : 1e300;
    const QString del_programa = contenido(db, "TR600003", "TR600127", c.Codigo);
    if (contenido(db, "PISO_LIN", "PISO_DESC", codigo_piso[1]) != del_programa
        || (por_fila && contenido(db, "PISO_LIN", "PISO_DESC", codigo_piso[0]) != del_programa))
        throw ErrorBase(QStringLiteral("el piso no escribe las filas del programa"));

    // The raw read of the same rows, as the load targets are stated ("crudo": every column of
    // the header and lines and the pieces, the query asked for its columns for every value, as a
    // plain QtSql loop does), and the floor.
    const auto leo_crudo = [&] {
        int filas = 0;
        for (const QString& s : {QStringLiteral("select * from TR600004 where codigo = %1"),
                                 QStringLiteral("select * from TR600003 where numero = %1 order by linea"),
                                 QStringLiteral("select * from TR600127 where cod_crt = %1 order by linea, orden")}) {
            QSqlQuery q(db.base());
            q.setForwardOnly(true);
            if (!q.exec(s.arg(c.Codigo)))
                throw error_bd(q, q.lastQuery());
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    (void)q.value(i);
                ++filas;
            }
        }
        if (filas < 1 + lineas)
            throw ErrorBase(QStringLiteral("lectura cruda incompleta"));
    };
    crt leido(db);
    PisoCarga carga(db);
    // Each engine's loads counted under names of their own (scripts/instrucciones).
    const QByteArray en_programa = QByteArray("programa: cargar ") + motor, en_piso = QByteArray("piso: cargar ") + motor;
    const std::vector<double> l = bench::alterno({
        {{},
         [&] {
             if (!leido.cargo(c.Codigo) || leido.Count() != lineas)
                 throw ErrorBase(QStringLiteral("no se cargó el crt"));
         },
         en_programa.constData()},
        {{}, [&] { carga.leo(c.Codigo, lineas); }, en_piso.constData()},
        {{}, leo_crudo},
    });
    t.cargo = l[0];
    t.leo_piso = l[1];
    t.leo = l[2];
    return t;
}

void informo(const char* motor, const Tiempos& t, int lineas)
{
    const double piso = std::min(t.piso_guardo[0], t.piso_guardo[1]);
    const double piso_re = std::min(t.piso_reguardo[0], t.piso_reguardo[1]);
    std::printf("%-10s %4d lineas  guardar %8.4f s  reguardar %8.4f s  piso en lotes %8.4f / %8.4f s",
                motor, lineas, t.guardo, t.reguardo, t.piso_guardo[1], t.piso_reguardo[1]);
    if (t.piso_guardo[0] < 1e300)
        std::printf("  una fila por sentencia %8.4f / %8.4f s", t.piso_guardo[0], t.piso_reguardo[0]);
    std::printf("  relacion %.2f / %.2f\n", t.guardo / piso, t.reguardo / piso_re);
    bench::resumen("CRT de 500 lineas: guardar", motor, t.guardo, piso);
    bench::resumen("CRT de 500 lineas: reguardar", motor, t.reguardo, piso_re);
    std::printf("%-10s %4d lineas  cargar  %8.4f s  crudo %8.4f s  relacion %.2f  (meta <= 1.5)"
                "  piso %8.4f s  relacion contra piso %.2f\n",
                motor, lineas, t.cargo, t.leo, t.cargo / t.leo, t.leo_piso, t.cargo / t.leo_piso);
    bench::resumen("CRT de 500 lineas: cargar", motor, t.cargo, t.leo_piso);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lineas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    return bench::corro([&] {
        DBConn s;
        if (!bench::conecto(s, QStringLiteral("BENCH")))
            return 1;
        preparo(s);
        informo("SQLite", mido(s, lineas, "SQLite"), lineas);
        bench::en_postgresql(
            [&](DBConn& c) {
                preparo(c);
                informo("PostgreSQL", mido(c, lineas, "PostgreSQL"), lineas);
            },
            "bench_crt", true);
        return 0;
    });
}
