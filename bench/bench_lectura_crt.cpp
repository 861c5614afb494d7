// The load of a CRT of many lines inside its read snapshot (the CRT object's load) against the
// same statements run one by one with no transaction around them, as the load read before; and,
// on SQLite, the same literal statements of a save run through Qt's own SQLite driver (how the
// program opens SQLite data sources) against the SQLite ODBC driver on the same file. Prints
// times and ratios; runs on PostgreSQL too when DRAVOLT_TEST_PG_DSN is set.
#include "entorno_bench.h"

#include "database/consultas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/te_crt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

using namespace dravolt;

namespace {

void preparo(DBConn& db)
{
    crt objeto(db);
    for (const char* s : {
             "alter table TR600004 add fechacarga varchar(8)",
             "alter table TR600004 add fechaemision varchar(8)",
             "alter table TR600004 add fecha_creado varchar(8)",
             "create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, "
             "estado integer, operacion varchar(1), codcrt integer, numerado integer)",
             "create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))",
             "create table TR600009 (codigo integer, orden integer, cod_crt integer, linea integer, "
             "bultos DOUBLE PRECISION, valor DOUBLE PRECISION, pesobruto DOUBLE PRECISION)",
             "create table LITERALES (n integer, texto varchar(250))",
         })
        db.ejecuto(QString::fromLatin1(s));
}

int guardo_crt(DBConn& db, int lineas)
{
    crt c(db);
    c.inicializo();
    c.Numero = QStringLiteral("LECTURA-1");
    c.empresa = 1;
    c.lugar_emision = QStringLiteral("Salida 🚚 Rivera");
    for (int i = 1; i <= lineas; ++i) {
        crt_lin& l = c.add();
        l.linea = i;
        l.tipobulto = QStringLiteral("CJ");
        l.bultos = i;
        l.setDescripcion(QStringLiteral("MERCADERIA GENERAL %1 — Ñandú € “caja”").arg(i));
    }
    if (!c.salvo())
        throw ErrorBase(QStringLiteral("no se guardó el crt"));
    return c.Codigo;
}

// The statements of the load, one after another with no snapshot.
void cargo_sin_instantanea(DBConn& db, int cod)
{
    TVtxQuery q(db);
    q.LeoCompleto = true;
    const QString k = QString::number(cod);
    for (const QString& s : {QStringLiteral("select * from TR600004 where codigo=") + k,
                             QStringLiteral("select linea, orden, texto from TR600127 where cod_crt = ") + k
                                 + QStringLiteral(" order by linea, orden"),
                             QStringLiteral("select * from TR600126 where codcrt = ") + k + QStringLiteral(" order by linea, orden"),
                             QStringLiteral("select * from TR600003 where numero=") + k + QStringLiteral(" order by linea")}) {
        abro_sql(q, {s});
        for (; !q.Eof(); q.Next())
            for (int i = 0; i < q.FieldCount(); ++i)
                (void)q.Fields(i).AsString();
        q.Close();
    }
}

double cargas(DBConn& db, int cod, int veces, bool instantanea)
{
    crt c(db);   // made once: the comparison is of the loads alone
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < veces; ++i) {
        if (instantanea) {
            if (!c.cargo(cod))
                throw ErrorBase(QStringLiteral("no se cargó el crt"));
        } else {
            cargo_sin_instantanea(db, cod);
        }
    }
    return reloj.nsecsElapsed() / 1e9;
}

void mido_carga(const char* motor, DBConn& db, int lineas)
{
    const int cod = guardo_crt(db, lineas);
    cargas(db, cod, 2, true);   // warm-up
    double con = 0, sin = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        con += cargas(db, cod, 5, true);
        sin += cargas(db, cod, 5, false);
    }
    std::printf("%s: carga de %d lineas con instantanea %.4f s, sin ella %.4f s, razon %.2f\n", motor, lineas,
                con / 15, sin / 15, con / sin);
}

// The same literal inserts in one transaction on a Qt connection.
double inserto_literales(QSqlDatabase base, int filas, int desde)
{
    QElapsedTimer reloj;
    reloj.start();
    base.transaction();
    QSqlQuery q(base);
    for (int i = 0; i < filas; ++i)
        if (!q.exec(QStringLiteral("insert into LITERALES values (%1, %2)")
                        .arg(desde + i)
                        .arg(literal_texto_sql(QStringLiteral("MERCADERIA %1 — Ñandú € “caja”").arg(i), QStringLiteral("SQLITE")))))
            throw error_bd(q, q.lastQuery());
    base.commit();
    return reloj.nsecsElapsed() / 1e9;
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
        mido_carga("SQLite", s, lineas);
        {
            // The SQLite ODBC driver on the same file, as data sources were opened before.
            QSqlDatabase odbc = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench_odbc"));
            odbc.setDatabaseName(QStringLiteral("BENCH"));
            if (!odbc.open())
                throw ErrorBase(QStringLiteral("no abre el driver ODBC de SQLite"));
            double nuevo = 0, viejo = 0;
            for (int vuelta = 0; vuelta < 3; ++vuelta) {
                nuevo += inserto_literales(s.base(), lineas, 100000 * (2 * vuelta + 1));
                viejo += inserto_literales(odbc, lineas, 100000 * (2 * vuelta + 2));
            }
            std::printf("SQLite: %d inserciones literales por el driver propio %.4f s, por ODBC %.4f s, razon %.2f\n",
                        lineas, nuevo / 3, viejo / 3, nuevo / viejo);
            odbc.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_odbc"));
        bench::en_postgresql(
            [&](DBConn& c) {
                preparo(c);
                mido_carga("PostgreSQL", c, lineas);
            },
            "bench_lectura_crt", true);
        return 0;
    });
}
