// Loading a reference template whose page background is a scanned form of several thousand
// lines (PlantillaImpresion::CargoPorCodigoDNA: header, objects with their text lines, and the
// background), against one select of each of the same tables' rows read raw. The template is
// the shipped reference MIC with a background of 6000 lines of 200 characters added. Runs on
// SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (in a schema of
// its own). Prints the times (best of 9) and the ratio (target at most 2).
// The floor asks each query for its columns once and keeps the background's lines in a list, as
// a load keeps them; it used to ask the query for its record for every value, which made it
// slower than the program on SQLite (0.46 to 0.60).
// The background's lines go into one list kept across the runs and cleared before each read, as
// the template keeps its background list and clears it when it loads again. A new list for each
// run was filled while the template still held its 6000 lines, and the ODBC driver's buffer for
// each value then came from a fragmented heap (perf: the driver's calloc three times the
// program's): the floor's background read took twice the program's on PostgreSQL (0.60 to 0.71).
#include "entorno_bench.h"

#include "database/transaccion.h"
#include "printing/te_impresion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kLineasFondo = 6000;
constexpr int kVueltas = 9;

struct Tiempos {
    double plantilla = 1e9, crudo = 1e9;
    int objetos = 0;
};

Tiempos mido(DBConn& db)
{
    // The shipped reference templates, and the MIC's background.
    QTemporaryDir carpeta;
    QFile::copy(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/dna/41_plantillas.sql"), carpeta.filePath(QStringLiteral("41.sql")));
    bench::ejecuto_archivos(db, carpeta.path());
    {
        Transaccion tx(db);
        QSqlQuery q(db.base());
        q.prepare(QStringLiteral("insert into IMPTE009 (IDPlantilla, orden, Linea) values (1, ?, ?)"));
        const QString linea = QString(200, QLatin1Char('A'));
        for (int i = 0; i < kLineasFondo; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, linea);
            if (!q.exec())
                throw error_bd(q, q.lastQuery());
        }
        tx.commit();
    }
    PlantillaImpresion p(db, db);
    Tiempos t;
    QElapsedTimer reloj;
    QStringList fondo;
    for (int v = 0; v < kVueltas; ++v) {
        reloj.restart();
        if (![&] {
                const bench::Tramo tramo("programa");
                return p.CargoPorCodigoDNA(1, true);
            }() || p.Img.size() != kLineasFondo)
            throw ErrorBase(QStringLiteral("carga incompleta"));
        t.plantilla = std::min(t.plantilla, reloj.nsecsElapsed() / 1e9);
        t.objetos = p.Campos.Count();

        reloj.restart();
        bench::Tramo tramo("piso");
        fondo.clear();
        for (const char* consulta : {"select * from IMPTE001 where codigo = 1", "select * from IMPTE002 where IDPlantilla = 1 order by orden",
                                     "select orden, texto from IMPTE003 where IDPlantilla = 1 order by orden, ordinal"}) {
            QSqlQuery q(db.base());
            q.setForwardOnly(true);
            if (!q.exec(QString::fromLatin1(consulta)))
                throw error_bd(q, q.lastQuery());
            const int columnas = q.record().count();
            while (q.next())
                for (int i = 0; i < columnas; ++i)
                    (void)q.value(i).toString();
        }
        {
            QSqlQuery q(db.base());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("select Linea from IMPTE009 where IDPlantilla = 1 order by orden")))
                throw error_bd(q, q.lastQuery());
            while (q.next())
                fondo << q.value(0).toString();
        }
        t.crudo = std::min(t.crudo, reloj.nsecsElapsed() / 1e9);
        tramo.termino();
        if (fondo.size() != kLineasFondo)
            throw ErrorBase(QStringLiteral("fondo incompleto"));
    }
    return t;
}

void informo(const char* motor, const Tiempos& t)
{
    std::printf("%-10s plantilla (%d objetos, %d lineas de fondo) %7.4f s  crudo %7.4f s  relacion %.2f\n", motor, t.objetos,
                kLineasFondo, t.plantilla, t.crudo, t.plantilla / t.crudo);
    bench::resumen("plantilla con fondo", motor, t.plantilla, t.crudo);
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
        informo("SQLite", mido(s));
        bench::en_postgresql([&](DBConn& c) { informo("PostgreSQL", mido(c)); }, "bench_plantilla_fondo");
        return 0;
    });
}
