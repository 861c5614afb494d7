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
// The program's saves, the floor's and the raw baselines run in turns (bench::alterno: the
// program's N records, the floor's, each baseline, the program's again...), each on its table
// made anew, at least five rounds and three seconds of runs, and each side's fastest run is
// taken; each used to be one run, the program's first, so that a slow moment of the machine or
// the server fell on one side only (PostgreSQL once 0.79).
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
#include <optional>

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

void por_programa(registro& r, int n)
{
    for (int i = 0; i < n; ++i)
        r.salvo(i);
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

void crudo(DBConn& db, int n)
{
    Transaccion tx(db);
    QSqlQuery q(db.base());
    q.prepare(QStringLiteral("insert into BENCH_B (codigo, nombre, direccion, telefono, importe) values (?, ?, ?, ?, ?)"));
    for (int i = 0; i < n; ++i)
        inserto_fila(q, i);
    tx.commit();
}

// The raw INSERT of `crudo`, each row in a transaction of its own: the commits a master-data save
// cannot avoid.
void crudo_por_fila(DBConn& db, int n)
{
    QSqlQuery q(db.base());
    q.prepare(QStringLiteral("insert into BENCH_D (codigo, nombre, direccion, telefono, importe) values (?, ?, ?, ?, ?)"));
    for (int i = 0; i < n; ++i) {
        Transaccion tx(db);
        inserto_fila(q, i);
        tx.commit();
    }
}

// The floor of a master-data save: for each record, in a transaction of its own, one prepared
// statement that takes the next key and writes the row, then the commit.
void piso(DBConn& db, int n)
{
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
}

// The same rows in multi-row INSERTs of 100, one transaction (the fewest round trips, but one
// commit for all the rows).
void en_lotes(DBConn& db, int n)
{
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
}

void mido(const char* motor, DBConn& db, int n)
{
    // The program's saves, the floor's and the raw baselines in turns, each run on its table made
    // anew (not timed), the fastest of each.
    std::optional<registro> r;
    const auto tabla = [&db](const char* t) { return [&db, t] { preparo(db, QLatin1String(t)); }; };
    const std::vector<double> t = bench::alterno({
        {[&] {
             preparo(db, QStringLiteral("BENCH_A"));
             r.emplace(db);
         },
         [&] { por_programa(*r, n); }},
        {tabla("BENCH_E"), [&] { piso(db, n); }},
        {tabla("BENCH_B"), [&] { crudo(db, n); }},
        {tabla("BENCH_C"), [&] { en_lotes(db, n); }},
        {tabla("BENCH_D"), [&] { crudo_por_fila(db, n); }},
    });
    const double a = t[0], e = t[1], b = t[2], c = t[3], d = t[4];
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
