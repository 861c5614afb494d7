// Saving N records the way master data is saved (maestro::guardo: a new key and the row, one
// transaction each), against raw prepared INSERTs of the same rows in one transaction, against the
// same rows in multi-row INSERTs, and against the same raw INSERT with one transaction (and
// commit) per row, as a master-data save must commit, and against the floor: per record one
// transaction holding one prepared statement that takes the next key and writes the row (INSERT
// ... SELECT MAX + 1, behind the key's unique index: the fewest statements that allocate a key
// safely between workstations and store the record) and its commit. Runs on SQLite (a temporary
// file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL. Prints rows per second and the ratios.
// The program's side used to be ProximoCodigo and an UPDATE written as literal text (three
// messages per record on PostgreSQL, the UPDATE parsed and planned each time); it is now the
// master-data objects' own save, values bound: on PostgreSQL the key and the row in one statement,
// prepared once per connection and sent with the allocation lock and the transaction's start in
// one message, then COMMIT. The floor is left as it was: it is the least work of a correct save
// (its prepared statement costs the driver a BEGIN of its own, the program's lock a few
// microseconds on the server).
#include "entorno_bench.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "parties/maestro.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace dravolt;

namespace {

void preparo(DBConn& db, const QString& tabla)
{
    try {
        db.ejecuto(QStringLiteral("drop table ") + tabla);
    } catch (const ErrorBase&) {
    }
    db.ejecuto(QStringLiteral("create table %1 (codigo integer, nombre varchar(60), direccion varchar(60), "
                              "telefono varchar(20), importe DOUBLE PRECISION)").arg(tabla));
    db.ejecuto(QStringLiteral("create unique index %1x on %1 (codigo)").arg(tabla));
}

// A master-data object of the bench's table, saved the way every master-data object saves.
class registro : public maestro {
public:
    explicit registro(DBConn& db) : maestro(db) {}
    void salvo(int i)
    {
        int codigo = 0;
        guardo(codigo, QStringLiteral("BENCH_A"), [i] {
            return Columnas{
                {QStringLiteral("nombre"), valor_texto(QStringLiteral("Nombre %1").arg(i), 60, "nombre")},
                {QStringLiteral("direccion"), valor_texto(QStringLiteral("Calle %1").arg(i), 60, "direccion")},
                {QStringLiteral("telefono"), valor_texto(QStringLiteral("099 %1").arg(i), 20, "telefono")},
                {QStringLiteral("importe"), QVariant(i * 1.5)},
            };
        });
    }
};

double por_programa(DBConn& db, int n)
{
    preparo(db, QStringLiteral("BENCH_A"));
    registro r(db);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        r.salvo(i);
    return t.nsecsElapsed() / 1e9;
}

// Row i of the raw baselines, through their prepared INSERT.
void inserto_fila(QSqlQuery& q, int i)
{
    q.bindValue(0, i + 1);
    q.bindValue(1, QStringLiteral("Nombre %1").arg(i));
    q.bindValue(2, QStringLiteral("Calle %1").arg(i));
    q.bindValue(3, QStringLiteral("099 %1").arg(i));
    q.bindValue(4, i * 1.5);
    if (!q.exec())
        throw error_bd(q, q.lastQuery());
}

double crudo(DBConn& db, int n)
{
    preparo(db, QStringLiteral("BENCH_B"));
    QElapsedTimer t;
    t.start();
    Transaccion tx(db);
    QSqlQuery q(db.base());
    q.prepare(QStringLiteral("insert into BENCH_B (codigo, nombre, direccion, telefono, importe) values (?, ?, ?, ?, ?)"));
    for (int i = 0; i < n; ++i)
        inserto_fila(q, i);
    tx.commit();
    return t.nsecsElapsed() / 1e9;
}

// The raw INSERT of `crudo`, each row in a transaction of its own: the commits a master-data save
// cannot avoid.
double crudo_por_fila(DBConn& db, int n)
{
    preparo(db, QStringLiteral("BENCH_D"));
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.base());
    q.prepare(QStringLiteral("insert into BENCH_D (codigo, nombre, direccion, telefono, importe) values (?, ?, ?, ?, ?)"));
    for (int i = 0; i < n; ++i) {
        Transaccion tx(db);
        inserto_fila(q, i);
        tx.commit();
    }
    return t.nsecsElapsed() / 1e9;
}

// The floor of a master-data save: for each record, in a transaction of its own, one prepared
// statement that takes the next key and writes the row, then the commit.
double piso(DBConn& db, int n)
{
    preparo(db, QStringLiteral("BENCH_E"));
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.base());
    q.prepare(QStringLiteral("insert into BENCH_E (codigo, nombre, direccion, telefono, importe) "
                             "select coalesce(max(codigo), 0) + 1, ?, ?, ?, ? from BENCH_E"));
    for (int i = 0; i < n; ++i) {
        Transaccion tx(db);
        q.bindValue(0, QStringLiteral("Nombre %1").arg(i));
        q.bindValue(1, QStringLiteral("Calle %1").arg(i));
        q.bindValue(2, QStringLiteral("099 %1").arg(i));
        q.bindValue(3, i * 1.5);
        if (!q.exec())
            throw error_bd(q, q.lastQuery());
        tx.commit();
    }
    return t.nsecsElapsed() / 1e9;
}

// The same rows in multi-row INSERTs of 100, one transaction (the fewest round trips, but one
// commit for all the rows).
double en_lotes(DBConn& db, int n)
{
    preparo(db, QStringLiteral("BENCH_C"));
    QElapsedTimer t;
    t.start();
    std::vector<QVariantList> filas;
    filas.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        filas.push_back({i + 1, QStringLiteral("Nombre %1").arg(i), QStringLiteral("Calle %1").arg(i),
                         QStringLiteral("099 %1").arg(i), i * 1.5});
    Transaccion tx(db);
    bench::inserto_en_lotes(db, QStringLiteral("BENCH_C"),
                            {QStringLiteral("codigo"), QStringLiteral("nombre"), QStringLiteral("direccion"),
                             QStringLiteral("telefono"), QStringLiteral("importe")},
                            filas);
    tx.commit();
    return t.nsecsElapsed() / 1e9;
}

void mido(const char* motor, DBConn& db, int n)
{
    const double a = por_programa(db, n);
    const double b = crudo(db, n);
    const double c = en_lotes(db, n);
    const double d = crudo_por_fila(db, n);
    const double e = piso(db, n);
    std::printf("%-10s %6d filas  programa %9.0f filas/s  crudo %9.0f filas/s  en lotes %9.0f filas/s  "
                "relación %.1f (meta <= 3)  contra lotes %.1f\n",
                motor, n, n / a, n / b, n / c, a / b, a / c);
    std::printf("%-10s %6d filas  crudo con una transacción por fila %9.0f filas/s  relación %.1f\n", motor, n,
                n / d, a / d);
    std::printf("%-10s %6d filas  piso (clave y fila en una sentencia, una transacción por fila) %9.0f filas/s  "
                "relación %.2f\n",
                motor, n, n / e, a / e);
    bench::resumen("claves: registros de datos maestros", motor, a, e);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    return bench::corro([&] {
        DBConn s;
        if (!bench::conecto(s, QStringLiteral("BENCH")))
            return 1;
        mido("SQLite", s, n);
        bench::en_postgresql([&](DBConn& c) { mido("PostgreSQL", c, n); });
        return 0;
    });
}
