#include "widgets/combo_codigos.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

// A combo of code table items: texts and the codes they carry.
void lleno(QComboBox& combo)
{
    agrego_combo(&combo, QStringLiteral("URUGUAY"), 858);
    agrego_combo(&combo, QStringLiteral("ARGENTINA"), 32);
    agrego_combo(&combo, QString(), 99);                       // an empty text adds nothing
    agrego_combo(&combo, QStringLiteral("BRASIL"), 76);
    agrego_combo(&combo, QStringLiteral("OTRO BRASIL"), 76);
    agrego_combo(&combo, QStringLiteral("PROPIA"), -3);
}

}  // namespace

TEST(ComboCodigos, ItemsLlevanSuCodigo)
{
    QComboBox combo;
    lleno(combo);
    ASSERT_EQ(combo.count(), 5);
    struct Caso { int indice; int codigo; };
    const Caso casos[] = {{0, 858}, {1, 32}, {2, 76}, {3, 76}, {4, -3}};
    for (const auto& c : casos) {
        combo.setCurrentIndex(c.indice);
        EXPECT_EQ(doy_codigo_combo(&combo), c.codigo) << c.indice;
    }
    combo.setCurrentIndex(-1);
    EXPECT_EQ(doy_codigo_combo(&combo), 0);                    // nothing selected
    EXPECT_EQ(doy_codigo_combo(nullptr), 0);
}

TEST(ComboCodigos, SeleccionaElPrimeroConElCodigo)
{
    struct Caso { int antes; int codigo; int despues; };
    const Caso casos[] = {
        {0, 76, 2},       // the first of two items with the code
        {3, 76, 2},
        {1, -3, 4},
        {1, 999, 1},      // no item carries it: the selection stays
        {-1, 999, -1},
        {0, 99, 0},       // the empty text was never added
    };
    for (const auto& c : casos) {
        QComboBox combo;
        lleno(combo);
        combo.setCurrentIndex(c.antes);
        selecciono_codigo_combo(c.codigo, &combo);
        EXPECT_EQ(combo.currentIndex(), c.despues) << c.antes << " " << c.codigo;
    }
    selecciono_codigo_combo(1, nullptr);
}

TEST(ComboCodigos, ItemSinCodigoLlevaCero)
{
    QComboBox combo;
    agrego_combo(&combo, QStringLiteral("UNO"), 1);
    combo.addItem(QStringLiteral("SIN CODIGO"));
    selecciono_codigo_combo(0, &combo);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(doy_codigo_combo(&combo), 0);
}
