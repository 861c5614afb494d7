// Start-up work on an up-to-date embedded database (connections, global objects, level check),
// against opening both databases and reading config01 raw, as a ratio.
#include "entorno_bench.h"

#include "app/objetos.h"
#include "app/tablas.h"
#include "database/dbobj.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace dravolt;

// Builds the two sources and their tables, makes one unmeasured start, then times the same number
// of rounds (20 unless the first argument gives another) of full starts and of raw reads, and
// prints the quotient of the two means.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int vueltas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    QTemporaryDir dir;
    // Both folders go inside the temporary directory before the first connection, so the run works
    // on settings and data of its own.
    qputenv("DRAVOLT_CONFIG_DIR", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("DRAVOLT_DATA_DIR", dir.path().toLocal8Bit());
    bench::fuentes_sqlite(dir, {{"BENCH_MIC", "mic"}, {"BENCH_DNA", "dna"}});
    const QString fuentes = QStringLiteral(DRAVOLT_SOURCE_DIR "/db/");
    return bench::corro([&] {
        for (const char* n : {"MIC", "DNA"}) {
            DBConn c;
            if (!bench::conecto(c, QStringLiteral("BENCH_") + QLatin1String(n)))
                return 1;
            bench::ejecuto_archivos(c, fuentes + (QLatin1String(n) == QLatin1String("MIC") ? QStringLiteral("main")
                                                                                      : QStringLiteral("dna")));
        }
        const QStringList args = {QStringLiteral("/ALIAS=BENCH_MIC"), QStringLiteral("/ALIAS_ADUANA=BENCH_DNA")};
        // The first start creates the tables; the measured ones find an up-to-date database.
        t = std::make_unique<Tt>();
        t->FormCreate(args);
        libero_objetos();
        {
            DBConn c;
            bench::conecto(c, QStringLiteral("BENCH_MIC"));
            c.ejecuto(QStringLiteral("update config01 set drav_0 = 80 where 1=1"));
        }

        QElapsedTimer reloj;
        reloj.start();
        for (int i = 0; i < vueltas; ++i) {
            const bench::Tramo tramo("programa");
            t = std::make_unique<Tt>();
            t->FormCreate(args);
            // A start that ends with terminar set stops the run with 1, so it does not enter the
            // mean.
            if (t->terminar)
                return 1;
            // Releasing the objects happens inside the timed loop, so its cost counts in programa.
            libero_objetos();
        }
        // Mean seconds of a round: 20 rounds in 400,000,000 ns give 0.02, printed as 20.00 ms.
        const double programa = reloj.nsecsElapsed() / 1e9 / vueltas;

        reloj.restart();
        for (int i = 0; i < vueltas; ++i) {
            const bench::Tramo tramo("piso");
            for (const char* n : {"BENCH_DNA", "BENCH_MIC"}) {
                // The name differs by source and round, as in crudo_BENCH_MIC_3, because Qt
                // replaces a connection when its name is added again.
                const QString nombre = QStringLiteral("crudo_%1_%2").arg(QLatin1String(n)).arg(i);
                {
                    // The inner block destroys db and q before removeDatabase; Qt warns when a
                    // connection is removed while still in use, and its queries stop working.
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nombre);
                    db.setDatabaseName(QLatin1String(n));
                    db.open();
                    QSqlQuery q(db);
                    q.exec(QStringLiteral("select * from config01"));
                    q.next();
                }
                QSqlDatabase::removeDatabase(nombre);
            }
        }
        const double crudo = reloj.nsecsElapsed() / 1e9 / vueltas;
        std::printf("inicio %.2f ms  crudo %.2f ms  relación %.1f\n", programa * 1000, crudo * 1000, programa / crudo);
        bench::resumen("inicio", "SQLite", programa, crudo);
        return 0;
    });
}
