// Showing kept PDF files through the installed opener: what no program showed is reported once,
// with where it stays.
#include "base/muestro_pdfs.h"
#include "support/grabador_mensajes.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// One scenario: the files handed over, those the opener accepts, and the count and exact notices
// that must come out.
struct Caso {
    const char* nombre;
    // False installs an empty AbridorPdf, so no file can be shown.
    bool con_abridor;
    QStringList archivos;
    QStringList se_muestran;     // what the opener takes
    int mostrados;
    // Compared whole, so an empty list demands that no notice appears at all.
    std::vector<QString> avisos;
};

TEST(MuestroPdfs, LoQueNingunProgramaMostroSeAvisaUnaVez)
{
    const QString a = QStringLiteral("/datos/pdf/UY-31.pdf");
    const QString b = QStringLiteral("/datos/pdf/UY-32.pdf");
    const QString c = QStringLiteral("/datos/pdf/UY-33.pdf");
    const QString uno = QString::fromUtf8("No hay un programa para mostrar el PDF. El archivo quedó guardado en ");
    const QString varios = QString::fromUtf8("No hay un programa para mostrar los PDF. Los archivos quedaron guardados en:\n");
    const Caso casos[] = {
        {"todos mostrados", true, {a, b}, {a, b}, 2, {}},
        {"uno sin mostrar", true, {a, b}, {a}, 1, {uno + QDir::toNativeSeparators(b)}},
        {"varios sin mostrar, un aviso", true, {a, b, c}, {b}, 1,
         {varios + QDir::toNativeSeparators(a) + QLatin1Char('\n') + QDir::toNativeSeparators(c)}},
        {"sin abridor instalado", false, {a}, {}, 0, {uno + QDir::toNativeSeparators(a)}},
        {"ningun archivo", true, {}, {}, 0, {}},
    };
    for (const Caso& k : casos) {
        GrabadorMensajes grabador;
        QStringList pedidos;
        const QStringList toman = k.se_muestran;
        // The lambda holds pedidos and toman by reference, so it must not outlive this pass of the
        // loop; the opener it replaces is kept for that.
        const AbridorPdf anterior = instalo_abridor_pdf(k.con_abridor ? AbridorPdf([&](const QString& archivo) {
            pedidos << archivo;
            return toman.contains(archivo);
        })
                                                                      : AbridorPdf());
        const int mostrados = muestro_pdfs(k.archivos);
        // Put back before the checks, while the captured locals still exist.
        instalo_abridor_pdf(anterior);
        EXPECT_EQ(mostrados, k.mostrados) << k.nombre;
        // A refusal does not stop the rest: with a, b and c given and only b taken, the opener is
        // still asked for all three, in order.
        EXPECT_EQ(pedidos, k.con_abridor ? k.archivos : QStringList()) << k.nombre;
        EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), k.avisos) << k.nombre;
        EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty()) << k.nombre;
    }
}

}  // namespace
