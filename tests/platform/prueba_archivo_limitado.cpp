/*
 * Checks the two limited readers, one given a folder and a name and the other a full path, against
 * files of known size and content. Each size is written to a temporary folder, closed, and read
 * through both, so they have to agree on the same file. The output arguments start with stale
 * values to show that the readers set them.
 */
#include "platform/archivo_limitado.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

QByteArray bytes(qint64 n)
{
    QByteArray b(n, '\0');
    // The letters repeat every 26 bytes, so a block lost or read twice shows: 4096 % 26 is 14,
    // which shifts the pattern.
    for (qint64 i = 0; i < n; ++i)
        b[i] = static_cast<char>('a' + i % 26);
    return b;
}

}  // namespace

// A file is read whole up to the limit, whatever its size against the buffer the reader starts
// with; one byte more is refused as too large, and nothing of it is handed back.
TEST(ArchivoLimitado, LeeHastaElLimiteYRechazaUnByteMas)
{
    constexpr qint64 kLimite = 100000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Caso {
        qint64 tamano;
        bool leido;
    };
    const Caso casos[] = {{0, true}, {1, true}, {4095, true}, {kLimite - 1, true}, {kLimite, true},
                          {kLimite + 1, false}, {3 * kLimite, false}};
    for (const Caso& c : casos) {
        const QString nombre = QStringLiteral("f%1.xml").arg(c.tamano);
        const QByteArray contenido = bytes(c.tamano);
        {
            QFile f(QDir(dir.path()).filePath(nombre));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(contenido), c.tamano);
        }
        for (const bool en_carpeta : {true, false}) {
            // Not empty beforehand: a read has to replace it, and a refusal has to empty it.
            QByteArray datos("previo");
            QString error;
            // Starts as another failure, so Grande can only come from the reader.
            FalloArchivo fallo = FalloArchivo::NoSeLee;
            const bool ok = en_carpeta
                                ? leo_archivo_de_carpeta(dir.path(), nombre, kLimite, datos, error, &fallo)
                                : leo_archivo_regular(QDir(dir.path()).filePath(nombre), kLimite, datos, error);
            EXPECT_EQ(ok, c.leido) << c.tamano << " " << en_carpeta;
            if (c.leido) {
                EXPECT_TRUE(datos == contenido) << c.tamano << " " << en_carpeta;
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            } else {
                EXPECT_TRUE(datos.isEmpty()) << c.tamano;
                EXPECT_TRUE(error.contains(QStringLiteral("demasiado grande"))) << error.toStdString();
                if (en_carpeta) {
                    EXPECT_EQ(fallo, FalloArchivo::Grande);
                }
            }
        }
    }
}
