// Saving N records the way master data is saved (maestro::guardo: a new key and the row, one
// transaction each), against raw prepared INSERTs of the same rows in one transaction, against the
// same rows in multi-row INSERTs, and against the floor: per record one transaction holding one
// statement that takes the next key, writes the row and gives the key back (INSERT ... SELECT
// MAX + 1 ... RETURNING, behind the key's unique index: the fewest statements that allocate a key
// safely between workstations and store the record), and its commit. Runs on SQLite (a temporary
// file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL. Prints rows per second and the ratios.
// The program's side used to be ProximoCodigo and an UPDATE written as literal text (three
// messages per record on PostgreSQL, the UPDATE parsed and planned each time); it is now the
// master-data objects' own save, values bound: on PostgreSQL the key and the row in one statement,
// prepared once per connection and sent with the allocation lock and the transaction's start in
// one message, then COMMIT: two round trips per record.
// The floor's statement used to be prepared through the driver, whose BEGIN goes on its own:
// three round trips per record on PostgreSQL, one more than the program (0.79 to 1.03). On
// PostgreSQL the floor is now the faster of that and the program's way: the statement prepared
// once on the server and run by name in one message with the BEGIN, then COMMIT. The commit
// stays a message of its own: the key is known before it, so that a save whose answer to the
// commit is lost can still look for its record, as the program does. The statement on its own,
// with no transaction (one round trip, but a lost answer leaves the key unknown), is printed
// ("sola, sin transaccion") and is no floor. On SQLite the floor reads the key and writes the row
// with two statements: the one statement made SQLite open a temporary table at every run.
// The program's saves, the floor's and the raw baselines run in turns (bench::alterno: the
// program's N records, the floor's, each baseline, the program's again...), each on its table
// made anew, at least five rounds and three seconds of runs, and each side's fastest run is
// taken; each used to be one run, the program's first, so that a slow moment of the machine or
// the server fell on one side only (PostgreSQL once 0.79). The raw INSERT with a transaction per
// row is no longer printed: the floor's prepared way is that, with the key taken.
// On PostgreSQL both ways of the floor now take the key allocation's lock ("claves.<table>", a
// transaction advisory lock) before the statement, as the program's save does in its message;
// they took none (bench/bloqueos_piso.h).
#include "bloqueos_piso.h"
#include "entorno_bench.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "parties/maestro.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlField>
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

const char* const kPiso = "insert into BENCH_E (codigo, nombre, direccion, telefono, importe) "
                         "select coalesce(max(codigo), 0) + 1, %1, %2, %3, %4 from BENCH_E returning codigo";

// Runs the floor's statement (kPiso prepared) for record `i`, which must be given the key i + 1.
void inserto_con_clave(QSqlQuery& q, int i)
{
    q.bindValue(0, QStringLiteral("Nombre %1").arg(i));
    q.bindValue(1, QStringLiteral("Calle %1").arg(i));
    q.bindValue(2, QStringLiteral("099 %1").arg(i));
    q.bindValue(3, i * 1.5);
    if (!q.exec() || !q.next() || q.value(0).toInt() != i + 1)
        throw error_bd(q, q.lastQuery());
    q.finish();
}

// The floor of a master-data save: for each record, in a transaction of its own, one statement
// that takes the next key, writes the row and gives the key back, then the commit. Prepared once,
// its values bound; on PostgreSQL after the key allocation's lock, which the driver's BEGIN goes
// in front of (three round trips). On
// SQLite, where a statement costs no round trip, the key is read and the row written by two
// statements under the transaction's write lock: an INSERT that reads its own table, or gives
// rows back, makes SQLite open a temporary table for each run, which the program does not (the
// one statement made the floor of 50 records two to eight times the program's time).
void piso(DBConn& db, int n)
{
    if (db.TipoMotor == QLatin1String("SQLITE")) {
        QSqlQuery m(db.base()), q(db.base());
        m.setForwardOnly(true);
        m.prepare(QStringLiteral("select coalesce(max(codigo), 0) + 1 from BENCH_E"));
        q.prepare(QStringLiteral("insert into BENCH_E (codigo, nombre, direccion, telefono, importe) values (?, ?, ?, ?, ?)"));
        for (int i = 0; i < n; ++i) {
            Transaccion tx(db);
            if (!m.exec() || !m.next())
                throw error_bd(m, m.lastQuery());
            const int codigo = m.value(0).toInt();
            m.finish();
            if (codigo != i + 1)
                throw ErrorBase(QStringLiteral("el piso tomó la clave %1").arg(codigo));
            inserto_fila(q, i);
            tx.commit();
        }
        return;
    }
    // The key allocation's lock first (the driver's BEGIN goes in front of it), then the statement.
    const QString bloqueo = bench::sentencia_bloqueos({nombre_bloqueo_claves(QStringLiteral("BENCH_E"))});
    QSqlQuery b(db.base()), q(db.base());
    b.setForwardOnly(true);
    b.prepare(bloqueo);
    q.setForwardOnly(true);
    q.prepare(QString::fromLatin1(kPiso).arg(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")));
    for (int i = 0; i < n; ++i) {
        Transaccion tx(db);
        if (!b.exec())
            throw error_bd(b, bloqueo);
        b.finish();
        inserto_con_clave(q, i);
        tx.commit();
    }
}

// PostgreSQL: the floor's statement prepared once on the server (piso_claves, before the timing)
// and run by name in one message with the transaction's BEGIN and the key allocation's lock, its
// values as literals, then COMMIT: two round trips per record, the program's way.
void piso_en_un_mensaje(DBConn& db, int n)
{
    QSqlDriver* d = db.base().driver();
    const auto literal = [d](const QVariant& v) {
        QSqlField f(QString(), v.metaType());
        f.setValue(v);
        return d->formatValue(f);
    };
    const QString bloqueo = bench::sentencia_bloqueos({nombre_bloqueo_claves(QStringLiteral("BENCH_E"))});
    for (int i = 0; i < n; ++i) {
        const QString texto = QStringLiteral("BEGIN; ") + bloqueo + QStringLiteral("; EXECUTE piso_claves(") + literal(QStringLiteral("Nombre %1").arg(i))
                              + QLatin1Char(',') + literal(QStringLiteral("Calle %1").arg(i)) + QLatin1Char(',')
                              + literal(QStringLiteral("099 %1").arg(i)) + QLatin1Char(',') + literal(i * 1.5)
                              + QLatin1Char(')');
        QSqlQuery q(db.base());
        q.setForwardOnly(true);
        if (!q.exec(texto))
            throw error_bd(q, texto);
        const QList<QVariantList> clave = bench::filas_del_ultimo(q);
        if (clave.size() != 1 || clave[0].value(0).toInt() != i + 1)
            throw ErrorBase(QStringLiteral("el piso no tomó la clave %1").arg(i + 1));
        QSqlQuery c(db.base());
        if (!c.exec(QStringLiteral("COMMIT")))
            throw error_bd(c, QStringLiteral("COMMIT"));
    }
}

// The floor's statement run on its own for each record: its own transaction and commit, one
// round trip on PostgreSQL, but a lost answer to it leaves the key unknown, so that the save
// cannot tell whether the record was stored.
void sola(DBConn& db, int n)
{
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    q.prepare(QString::fromLatin1(kPiso).arg(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"))
                  .replace(QStringLiteral("BENCH_E"), QStringLiteral("BENCH_F")));
    for (int i = 0; i < n; ++i) {
        inserto_con_clave(q, i);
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
    if (db.TipoMotor == QLatin1String("POSTGRESQL")) {
        // The floor's statement prepared once on the server (the program prepares its own in its
        // first save's message); the table it names is made anew before each run, and the server
        // plans it again then, as it does the program's.
        preparo(db, QStringLiteral("BENCH_E"));
        db.ejecuto(QStringLiteral("PREPARE piso_claves (varchar, varchar, varchar, double precision) AS ")
                   + QString::fromLatin1(kPiso).arg(QStringLiteral("$1"), QStringLiteral("$2"), QStringLiteral("$3"),
                                                    QStringLiteral("$4")));
    }
    std::optional<registro> r;
    const auto tabla = [&db](const char* t) { return [&db, t] { preparo(db, QLatin1String(t)); }; };
    const bool pg = db.TipoMotor == QLatin1String("POSTGRESQL");
    std::vector<bench::Lado> lados = {
        {[&] {
             preparo(db, QStringLiteral("BENCH_A"));
             r.emplace(db);
         },
         [&] { por_programa(*r, n); }},
        {tabla("BENCH_E"), [&] { piso(db, n); }},
        {tabla("BENCH_B"), [&] { crudo(db, n); }},
        {tabla("BENCH_C"), [&] { en_lotes(db, n); }},
        {tabla("BENCH_F"), [&] { sola(db, n); }},
    };
    if (pg)
        lados.push_back({tabla("BENCH_E"), [&] { piso_en_un_mensaje(db, n); }});
    const std::vector<double> t = bench::alterno(lados);
    // The floor: the faster of its two ways.
    const double a = t[0], b = t[2], c = t[3], f = t[4];
    const double e = pg ? std::min(t[1], t[5]) : t[1];
    std::printf("%-10s %6d filas  programa %9.0f filas/s  crudo %9.0f filas/s  en lotes %9.0f filas/s  "
                "relación %.1f (meta <= 3)  contra lotes %.1f\n",
                motor, n, n / a, n / b, n / c, a / b, a / c);
    if (pg)
        std::printf("%-10s %6d filas  piso: preparada %9.0f filas/s, en un mensaje con el BEGIN %9.0f filas/s\n", motor,
                    n, n / t[1], n / t[5]);
    std::printf("%-10s %6d filas  piso (clave y fila en una sentencia, una transacción por fila) %9.0f filas/s  "
                "relación %.2f\n",
                motor, n, n / e, a / e);
    std::printf("%-10s %6d filas  la misma sentencia sola, sin transaccion %9.0f filas/s  relación %.2f\n", motor, n,
                n / f, a / f);
    if (pg)
        db.ejecuto(QStringLiteral("DEALLOCATE piso_claves"));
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
