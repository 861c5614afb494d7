// plantillas_sql: writes the SQL of the reference templates from their report definition sources.
//
//   plantillas_sql db/plantillas db/dna/41_plantillas.sql
//
// Run it after editing a source; a test fails while the two disagree.

#include "base/errores.h"
#include "printing/plantillas_referencia.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3) {
        std::fprintf(stderr, "uso: plantillas_sql CARPETA_DE_FUENTES ARCHIVO_SQL\n");
        return 2;
    }
    try {
        const QByteArray sql = dravolt::sql_plantillas_de_referencia(a[1]).toUtf8();
        QSaveFile f(a[2]);
        if (!f.open(QIODevice::WriteOnly) || f.write(sql) != sql.size() || !f.commit()) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(a[2]));
            return 1;
        }
    } catch (const dravolt::ErrorBase& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
