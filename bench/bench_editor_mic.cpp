// The manifest picker on 10,000 manifests of the last month: the picker made and filled (its
// list view with names, plates and state icons) against the raw select of the same rows read
// into memory, both measured after a first untimed run, the fastest of three runs each. Runs
// offscreen on SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a
// schema of its own). Prints times and the ratio.
#include "entorno_bench.h"
#include "maestros_bench.h"

#include "app/objetos.h"
#include "widgets/listviewex.h"
#include "database/transaccion.h"
#include "mic/forms/leer_mic.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_empresa.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kManifiestos = 10000;

void preparo(DBConn& db)
{
    gl_mic = std::make_unique<mic>(db);
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    bench::creo_maestros(db, db);
    gl_empresa_def.clear();     // no company filter: every manifest of the month
    QSqlQuery q(db.base());
    Transaccion tx(db);
    q.prepare(QStringLiteral("insert into TR600007 (codigo, numero, numero_dna, empresa, estado, fecha_cruce, camion) "
                             "values (?, ?, ?, ?, ?, ?, ?)"));
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    for (int i = 1; i <= kManifiestos; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("UY-%1").arg(i));
        q.addBindValue(QStringLiteral("2026UY%1").arg(i));
        q.addBindValue(1);
        q.addBindValue(i % 6);
        q.addBindValue(hoy);
        q.addBindValue(0);
        if (!q.exec())
            throw ErrorBase(q.lastError().text());
    }
    tx.commit();
}

double programa()
{
    QElapsedTimer t;
    t.start();
    Tleer_mic l;
    // A picker that lists less did not do the work measured: the run stops.
    if (l.Lista->topLevelItemCount() != kManifiestos)
        throw ErrorBase(QStringLiteral("el selector listó %1").arg(l.Lista->topLevelItemCount()));
    return t.nsecsElapsed() / 1e9;
}

double crudo(DBConn& db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("select codigo, numero, numero_dna, empresa, estado, fecha_cruce, camion from TR600007 "
                          "where fecha_cruce >= '20000101' order by fecha_cruce desc"));
    QStringList filas;
    while (q.next())
        filas << q.value(1).toString() + q.value(2).toString() + q.value(5).toString();
    if (filas.size() != kManifiestos)
        std::fprintf(stderr, "la consulta leyó %lld\n", static_cast<long long>(filas.size()));
    return t.nsecsElapsed() / 1e9;
}

void mido(const char* motor, DBConn& db)
{
    preparo(db);
    // Once before measuring, as the running program has: its widgets' style and fonts loaded and
    // the rows read once (the raw select below also reads them warm).
    programa();
    crudo(db);
    // Then the fastest of three runs of each: a busy machine moves single runs by half.
    double p = 1e9, c = 1e9;
    for (int i = 0; i < 3; ++i) {
        p = std::min(p, programa());
        c = std::min(c, crudo(db));
    }
    std::printf("%-10s selector de %d manifiestos: programa %8.1f ms  crudo %8.1f ms  relación %.1f (meta <= 2)\n", motor,
                kManifiestos, p * 1e3, c * 1e3, p / c);
    bench::resumen("selector de manifiestos", motor, p, c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    return bench::corro([&] {
        DBConn s;
        if (!bench::conecto(s, QStringLiteral("BENCH")))
            return 1;
        mido("SQLite", s);
        bench::en_postgresql([&](DBConn& c) { mido("PostgreSQL", c); }, "bench_editor_mic");
        return 0;
    });
}
