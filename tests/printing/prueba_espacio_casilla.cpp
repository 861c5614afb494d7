// A text the clerk types, measured in the box of the shipped manifest cover that prints it (box
// 40, the itinerary): whole at the template's size, whole only in smaller type, or cut; and the
// paper, exported to PDF and read back with poppler, agrees with the measure.

#include "printing/motor/motor.h"
#include "printing/motor/salidas.h"
#include "support/pdf_prueba.h"
#include "support/utiles_prueba.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::motor;
using namespace dravolt::pruebas;

namespace {

QByteArray caratula()
{
    QFile f(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/plantillas/1_mic.fr3"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Box 40 of the cover in PDF points: the page's margins (10 mm) and the memo's place in 96-dpi
// pixels.
QRectF casilla_40_en_puntos()
{
    const double pt_px = 72.0 / 96.0, margen = 10 * 72.0 / 25.4;
    return QRectF(margen + 362.03 * pt_px, margen + 713.2 * pt_px, 352.96 * pt_px, 42.58 * pt_px);
}

}  // namespace

TEST(EspacioCasilla, LoQueLaMedidaDejaPasarSaleEnteroEnElPapel)
{
    ASSERT_TRUE(hay_programa(QStringLiteral("pdftotext"))) << "Falta poppler-utils (scripts/install-deps)";
    const QByteArray def = caratula();
    ASSERT_FALSE(def.isEmpty());
    const CasillaMotor casilla(def, QStringLiteral("XMLCabezalMIC"), QStringLiteral("CAMPO40-0"));
    ASSERT_TRUE(casilla.valida());
    EXPECT_EQ(casilla.casilla(), QStringLiteral("40"));
    EXPECT_FALSE(CasillaMotor(def, QStringLiteral("XMLCabezalMIC"), QStringLiteral("CAMPO99-0")).valida());

    const QString largo = QStringLiteral(
        "MONTEVIDEO - URUGUAY - FRAY BENTOS - PUENTE LIBERTADOR GENERAL SAN MARTIN - GUALEGUAYCHU - ZARATE - CAMPANA - "
        "BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS - ADUANA DE FRAY BENTOS - RUTA NACIONAL 14 - RUTA NACIONAL 12 - "
        "PARANA - SANTA FE - ROSARIO - BUENOS AIRES\nTIEMPO DE TRANSPORTE: 5 DIAS");
    struct Caso {
        const char* nombre;
        QString texto;
        EncajeCasilla encaje;
    };
    const Caso casos[] = {
        {"corto", QStringLiteral("MONTEVIDEO - URUGUAY\nCRUCE FRAY BENTOS"), EncajeCasilla::EnSuLetra},
        {"vacio", QString(), EncajeCasilla::EnSuLetra},
        {"cuatro renglones", QStringLiteral("MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS\n"
                                            "PUENTE LIBERTADOR GENERAL SAN MARTIN\nTIEMPO DE TRANSPORTE: 5 DIAS"),
         EncajeCasilla::EnLetraMasChica},
        {"una linea larga", QStringLiteral("MONTEVIDEO - URUGUAY - FRAY BENTOS - PUENTE LIBERTADOR GENERAL SAN MARTIN - "
                                           "GUALEGUAYCHU - ZARATE - CAMPANA - ROSARIO - SANTA FE - PARANA - BUENOS AIRES - ARGENTINA - TIEMPO DE "
                                           "TRANSPORTE: 5 DIAS"),
         EncajeCasilla::EnLetraMasChica},
        {"330 caracteres", largo, EncajeCasilla::NoEntra},
        {"cinco renglones cortos", QStringLiteral("A\nB\nC\nD\nTIEMPO DE TRANSPORTE: 5 DIAS"), EncajeCasilla::NoEntra},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const EspacioCasilla e = casilla.espacio(c.texto);
        EXPECT_EQ(e.casilla, QStringLiteral("40"));
        EXPECT_EQ(int(e.encaje), int(c.encaje));
        EXPECT_GT(e.caracteres, 0) << "the room left, or what is left out";
        if (e.entra()) {
            // Room left is room, not the whole box: far more than it does not fit.
            EXPECT_FALSE(casilla.espacio(c.texto + QString(4 * e.caracteres + 400, QLatin1Char('M'))).entra());
        } else {
            EXPECT_LE(e.caracteres, c.texto.size());
            EXPECT_TRUE(casilla.espacio(c.texto.left(c.texto.size() - e.caracteres)).entra());
        }

        // The paper: what the measure lets through comes out whole in box 40, what it refuses
        // comes out cut and is reported.
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(&c - casos));
        SalidaPdf salida(pdf);
        const ResultadoMotor r =
            imprimo_pagina({def, {{QStringLiteral("XMLCabezalMIC"), {{QStringLiteral("CAMPO40-0"), c.texto}}}}, false}, salida);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        QStringList en_la_casilla;
        for (const auto& [palabra, caja] : palabras_pdf(pdf))
            if (casilla_40_en_puntos().contains(caja.center()))
                en_la_casilla << palabra;
        const QStringList palabras = c.texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (e.entra()) {
            EXPECT_EQ(en_la_casilla, palabras);
            EXPECT_TRUE(r.recortados.isEmpty());
        } else {
            EXPECT_LT(en_la_casilla.size(), palabras.size());
            EXPECT_EQ(r.casillas_recortadas, QStringList{QStringLiteral("40")});
        }
    }
}
