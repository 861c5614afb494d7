// Saving and loading a CRT of many lines with long descriptions (the CRT object: one transaction
// with the key, header, lines, description pieces and balance marks; the load with its lines,
// descriptions and images), against raw prepared INSERTs of the same rows in one transaction and
// raw SELECTs reading them back, each the fastest of five runs. Runs on SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN
// is set, on PostgreSQL (in a schema of its own). Prints times and ratios.
// The closing table's floor of the saves is the faster of "crudo" (one prepared INSERT per row)
// and "en lotes" (multi-row INSERTs of 100): the least work that stores those rows. It used to be
// "crudo" alone, a round trip per row, which on PostgreSQL is four times the program's batched
// save (0.17 to 0.25). On PostgreSQL the program's batches were literal statements the server
// parsed and planned anew each time, which put its saves at 1.8 to 2.1 of that floor; they are
// now bound and prepared once per connection, as the floor's are.
// The load's floor reads the rows the program loads: the CRT's header row (every column of
// TR600004), its lines, their description pieces and their images (TR600126, empty here), from
// one snapshot, each query asked for its columns once; on PostgreSQL the four selects go in one
// message with the snapshot's BEGIN and COMMIT, the fewest round trips. It used to read the raw
// tables the raw save wrote (a header of four columns, no images, no snapshot): less than a
// correct load reads, which put the program's SQLite load at 1.6 to 3.2 of it.
#include "entorno_bench.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/te_crt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QTemporaryDir>

#include <algorithm>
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
             "create table CRUDO_CAB (codigo integer, numero varchar(25), empresa integer, monto DOUBLE PRECISION)",
             "create table CRUDO_LIN (numero integer, linea integer, tipobulto varchar(3), bultos DOUBLE PRECISION, "
             "valor DOUBLE PRECISION, pesobruto DOUBLE PRECISION, descripcion varchar(240))",
             "create table CRUDO_DESC (cod_crt integer, linea integer, orden integer, texto varchar(250))",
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
    double guardo = 0, reguardo = 0, cargo = 0, inserto = 0, leo = 0, leo_piso = 0, lotes = 0;
};

// The fastest of five runs of `paso`, each after `antes` (not timed), in seconds: a busy machine
// weighs less.
double minimo(const std::function<void()>& antes, const std::function<void()>& paso)
{
    QElapsedTimer reloj;
    double mejor = 1e9;
    for (int i = 0; i < 5; ++i) {
        antes();
        reloj.restart();
        paso();
        mejor = std::min(mejor, reloj.nsecsElapsed() / 1e9);
    }
    return mejor;
}

// The floor of a load: the rows the program's load reads (header, description pieces, images,
// lines of the CRT `codigo`), every value read, each query asked for its columns once, from one
// snapshot. On PostgreSQL in one message, its snapshot opened and closed in it.
void leo_piso(DBConn& db, int codigo, int lineas)
{
    const QString k = QString::number(codigo);
    const QString sentencias[] = {
        QStringLiteral("select * from TR600004 where codigo=") + k,
        QStringLiteral("select linea, orden, texto from TR600127 where cod_crt = ") + k + QStringLiteral(" order by linea, orden"),
        QStringLiteral("select * from TR600126 where codcrt = ") + k + QStringLiteral(" order by linea, orden"),
        QStringLiteral("select * from TR600003 where numero=") + k + QStringLiteral(" order by linea"),
    };
    int filas = 0;
    const auto leo = [&filas](QSqlQuery& q) {
        const int columnas = q.record().count();
        while (q.next()) {
            for (int i = 0; i < columnas; ++i)
                (void)q.value(i);
            ++filas;
        }
    };
    if (db.TipoMotor == QLatin1String("POSTGRESQL")) {
        QString texto = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;\n");
        for (const QString& s : sentencias)
            texto += s + QStringLiteral(";\n");
        texto += QStringLiteral("COMMIT");
        QSqlQuery q(db.base());
        q.setForwardOnly(true);
        if (!q.exec(texto))
            throw error_bd(q, texto);
        int selects = 0;
        do {
            if (q.isSelect()) {
                leo(q);
                ++selects;
            }
        } while (selects < 4 && q.nextResult());
        if (selects < 4)
            throw ErrorBase(QStringLiteral("el piso no leyó las cuatro consultas"));
    } else {
        Transaccion lectura(db, Transaccion::Modo::Lectura);
        for (const QString& s : sentencias) {
            QSqlQuery q(db.base());
            q.setForwardOnly(true);
            if (!q.exec(s))
                throw error_bd(q, s);
            leo(q);
        }
    }
    if (filas < 1 + lineas * 2)
        throw ErrorBase(QStringLiteral("lectura del piso incompleta"));
}

Tiempos mido(DBConn& db, int lineas)
{
    Tiempos t;
    crt c(db);
    int nuevos = 0;
    // Each save a new CRT of its own number.
    t.guardo = minimo([&] {
        lleno(c, lineas);
        c.Numero = QStringLiteral("BENCH-%1").arg(++nuevos);
    }, [&] {
        if (!c.salvo())
            throw ErrorBase(QStringLiteral("no se guardó el crt"));
    });
    t.reguardo = minimo([] {}, [&] {
        if (!c.salvo())
            throw ErrorBase(QStringLiteral("no se guardó el crt de nuevo"));
    });
    crt leido(db);
    t.cargo = minimo([] {}, [&] {
        if (!leido.cargo(c.Codigo) || leido.Count() != lineas)
            throw ErrorBase(QStringLiteral("no se cargó el crt"));
    });

    // The same rows, written and read raw.
    QList<QStringList> piezas;
    for (int i = 1; i <= lineas; ++i)
        piezas << piezas_descripcion({descripcion(i)});
    auto vacio = [&] {
        db.ejecuto(QStringLiteral("delete from CRUDO_CAB"));
        db.ejecuto(QStringLiteral("delete from CRUDO_LIN"));
        db.ejecuto(QStringLiteral("delete from CRUDO_DESC"));
    };
    t.inserto = minimo(vacio, [&] {
        Transaccion tx(db);
        QSqlQuery q(db.base());
        q.prepare(QStringLiteral("insert into CRUDO_CAB (codigo, numero, empresa, monto) values (?, ?, ?, ?)"));
        q.addBindValue(1);
        q.addBindValue(QStringLiteral("BENCH-1"));
        q.addBindValue(1);
        q.addBindValue(1500.0);
        if (!q.exec())
            throw error_bd(q, q.lastQuery());
        QSqlQuery l(db.base());
        l.prepare(QStringLiteral("insert into CRUDO_LIN (numero, linea, tipobulto, bultos, valor, pesobruto, descripcion) "
                                 "values (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery d(db.base());
        d.prepare(QStringLiteral("insert into CRUDO_DESC (cod_crt, linea, orden, texto) values (?, ?, ?, ?)"));
        for (int i = 1; i <= lineas; ++i) {
            l.bindValue(0, 1);
            l.bindValue(1, i);
            l.bindValue(2, QStringLiteral("CJ"));
            l.bindValue(3, double(i));
            l.bindValue(4, i * 10.5);
            l.bindValue(5, i * 2.25);
            l.bindValue(6, QStringLiteral("LINEA %1").arg(i));
            if (!l.exec())
                throw error_bd(l, l.lastQuery());
            const QStringList& p = piezas[i - 1];
            for (int o = 0; o < p.size(); ++o) {
                d.bindValue(0, 1);
                d.bindValue(1, i);
                d.bindValue(2, o);
                d.bindValue(3, p[o]);
                if (!d.exec())
                    throw error_bd(d, d.lastQuery());
            }
        }
        tx.commit();
    });
    // The floor: the same rows in multi-row INSERTs.
    t.lotes = minimo(vacio, [&] {
        Transaccion tx(db);
        bench::inserto_en_lotes(db, QStringLiteral("CRUDO_CAB"),
                                {QStringLiteral("codigo"), QStringLiteral("numero"), QStringLiteral("empresa"),
                                 QStringLiteral("monto")},
                                {{1, QStringLiteral("BENCH-1"), 1, 1500.0}});
        std::vector<QVariantList> filas;
        std::vector<QVariantList> textos;
        for (int i = 1; i <= lineas; ++i) {
            filas.push_back({1, i, QStringLiteral("CJ"), double(i), i * 10.5, i * 2.25, QStringLiteral("LINEA %1").arg(i)});
            const QStringList& p = piezas[i - 1];
            for (int o = 0; o < p.size(); ++o)
                textos.push_back({1, i, o, p[o]});
        }
        bench::inserto_en_lotes(db, QStringLiteral("CRUDO_LIN"),
                                QStringLiteral("numero,linea,tipobulto,bultos,valor,pesobruto,descripcion").split(QLatin1Char(',')),
                                filas);
        bench::inserto_en_lotes(db, QStringLiteral("CRUDO_DESC"),
                                QStringLiteral("cod_crt,linea,orden,texto").split(QLatin1Char(',')), textos);
        tx.commit();
    });
    // The raw read of the same rows, as the load targets are stated ("crudo": the query asked for
    // its columns for every value, as a plain QtSql loop does), and its floor (asked once).
    const auto leo_crudo = [&](bool columnas_una_vez) {
        int filas = 0;
        for (const char* s : {"select * from CRUDO_CAB where codigo = 1",
                              "select * from CRUDO_LIN where numero = 1 order by linea",
                              "select * from CRUDO_DESC where cod_crt = 1 order by linea, orden"}) {
            QSqlQuery q(db.base());
            q.setForwardOnly(true);
            if (!q.exec(QString::fromLatin1(s)))
                throw error_bd(q, q.lastQuery());
            const int columnas = q.record().count();
            while (q.next()) {
                for (int i = 0; i < (columnas_una_vez ? columnas : q.record().count()); ++i)
                    (void)q.value(i);
                ++filas;
            }
        }
        if (filas < 1 + lineas)
            throw ErrorBase(QStringLiteral("lectura cruda incompleta"));
    };
    t.leo = minimo([] {}, [&] { leo_crudo(false); });
    t.leo_piso = minimo([] {}, [&] { leo_piso(db, c.Codigo, lineas); });
    return t;
}

void informo(const char* motor, const Tiempos& t, int lineas)
{
    std::printf("%-10s %4d lineas  guardar %8.4f s  reguardar %8.4f s  crudo %8.4f s  relacion %.2f / %.2f"
                "  (meta SQLite <= 2, PostgreSQL <= 1)\n",
                motor, lineas, t.guardo, t.reguardo, t.inserto, t.guardo / t.inserto, t.reguardo / t.inserto);
    const double piso = std::min(t.inserto, t.lotes);
    bench::resumen("CRT de 500 lineas: guardar", motor, t.guardo, piso);
    bench::resumen("CRT de 500 lineas: reguardar", motor, t.reguardo, piso);
    std::printf("%-10s %4d lineas  en lotes %8.4f s  relacion contra lotes %.2f / %.2f\n", motor, lineas, t.lotes,
                t.guardo / t.lotes, t.reguardo / t.lotes);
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
        informo("SQLite", mido(s, lineas), lineas);
        bench::en_postgresql(
            [&](DBConn& c) {
                preparo(c);
                informo("PostgreSQL", mido(c, lineas), lineas);
            },
            "bench_crt", true);
        return 0;
    });
}
