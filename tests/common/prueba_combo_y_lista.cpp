// The coded combo box and the sortable list view, driven offscreen.
#include "widgets/comboboxvtx.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "support/espera_prueba.h"
#include "support/qt_gtest.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeWidgetItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace dravolt;

namespace {

QStringList items(const QComboBox& c)
{
    QStringList r;
    for (int i = 0; i < c.count(); ++i)
        r << c.itemText(i);
    return r;
}

struct Combo {
    Combo()
    {
        combo.AddItem(QStringLiteral("MONTEVIDEO"), 1);
        combo.AddItem(QStringLiteral("MONTES"), 2);
        combo.AddItem(QStringLiteral("PAYSANDU"), 3);
        combo.show();
    }
    void escribo(const QString& texto) { QTest::keyClicks(combo.lineEdit(), texto); }
    TComboBoxVtx combo;
};

}  // namespace

TEST(ComboBoxVtx, EscribirUnaParteCompletaLaUnicaEntrada)
{
    Combo c;
    QSignalSpy cambios(&c.combo, &TComboBoxVtx::cambio);
    c.escribo(QStringLiteral("NTEV"));
    EXPECT_EQ(items(c.combo), QStringList{"MONTEVIDEO"});
    EXPECT_EQ(c.combo.currentText(), "MONTEVIDEO");
    EXPECT_EQ(c.combo.lineEdit()->selectedText(), "IDEO");
    EXPECT_EQ(c.combo.GetCodigo(), 1);
    EXPECT_EQ(c.combo.texto_anterior, "NTEV");     // the text as typed before the completion
    EXPECT_GE(cambios.count(), 1);
}

TEST(ComboBoxVtx, EnMinusculasLaSeleccionCuentaDesdeElComienzo)
{
    Combo c;
    c.escribo(QStringLiteral("ntev"));
    EXPECT_EQ(c.combo.currentText(), "MONTEVIDEO");
    EXPECT_EQ(c.combo.GetCodigo(), 1);
    EXPECT_EQ(c.combo.lineEdit()->selectionStart(), 3);
    EXPECT_EQ(c.combo.lineEdit()->selectedText(), "TEVIDEO");
}

TEST(ComboBoxVtx, VariasOningunaEntradaDejanElTextoEscrito)
{
    Combo c;
    c.escribo(QStringLiteral("mon"));
    EXPECT_EQ(items(c.combo), (QStringList{"MONTES", "MONTEVIDEO"}));
    EXPECT_EQ(c.combo.lineEdit()->text(), "mon");
    EXPECT_EQ(c.combo.lineEdit()->cursorPosition(), 3);
    EXPECT_EQ(c.combo.GetCodigo(), -1);

    c.combo.lineEdit()->clear();
    c.escribo(QStringLiteral("XYZ"));
    EXPECT_EQ(c.combo.count(), 0);
    EXPECT_EQ(c.combo.lineEdit()->text(), "XYZ");
    EXPECT_EQ(c.combo.GetCodigo(), -1);

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(c.combo.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(c.combo.lineEdit()->text(), "");
    EXPECT_EQ(items(c.combo), (QStringList{"MONTES", "MONTEVIDEO", "PAYSANDU"}));
}

TEST(ComboBoxVtx, ItemsAgregadosPorFueraDesaparecenAlFiltrar)
{
    Combo c;
    c.combo.addItem(QStringLiteral("MONTE GRANDE"), 9);
    EXPECT_EQ(c.combo.count(), 4);
    c.escribo(QStringLiteral("MONTE"));
    EXPECT_EQ(items(c.combo), (QStringList{"MONTES", "MONTEVIDEO"}));
}

TEST(ComboBoxVtx, EntradasOrdenadasConSuCodigo)
{
    TComboBoxVtx combo;
    EXPECT_EQ(combo.GetCodigo(), -1);
    combo.AddItem(QStringLiteral("salto"), 5);
    combo.AddItem(QStringLiteral("Artigas"), 2);
    combo.AddItem(QStringLiteral("Colonia"));
    combo.agrego_clave(QStringLiteral("Bella Union"), QStringLiteral("BU"));
    EXPECT_EQ(items(combo), (QStringList{"Artigas", "Bella Union", "Colonia", "salto"}));
    EXPECT_EQ(combo.currentIndex(), -1);            // adding selects nothing
    combo.setCurrentIndex(3);
    EXPECT_EQ(combo.GetCodigo(), 5);
    combo.setCurrentIndex(2);
    EXPECT_EQ(combo.GetCodigo(), 0);
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.GetClave(), "BU");

    TComboBoxVtx copia;
    copia.AddItem(QStringLiteral("borrar"), 1);
    copia.AddData(combo);
    ASSERT_EQ(copia.Datos.Count(), 4);
    EXPECT_EQ(copia.Datos.get_item(0).nombre, "salto");
    EXPECT_EQ(copia.Datos.get_item(0).codigo, 5);
    EXPECT_EQ(items(copia), items(combo));

    combo.Clear();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.Datos.Count(), 0);
    EXPECT_EQ(combo.currentText(), "");

    combo.SetSmart(false);
    EXPECT_FALSE(combo.isEditable());
    combo.SetSmart(true);
    EXPECT_TRUE(combo.isEditable());
    EXPECT_EQ(combo.completer(), nullptr);
}

TEST(ItemsCombo, LlenaUnComboComunConCodigos)
{
    QComboBox combo;
    ItemsCombo lista(&combo);
    lista.agrego(QStringLiteral("URUGUAY"), 858);
    lista.agrego(QStringLiteral("argentina"), 32);
    lista.agrego_clave(QStringLiteral("Brasil"), QStringLiteral("BR"));
    EXPECT_EQ(combo.currentIndex(), -1);
    lista.selecciono(0);
    lista.ordeno();
    EXPECT_EQ(items(combo), (QStringList{"argentina", "Brasil", "URUGUAY"}));
    EXPECT_EQ(combo.currentText(), "URUGUAY");
    EXPECT_EQ(combo.currentData().toInt(), 858);
    EXPECT_EQ(combo.itemData(0).toInt(), 32);
    EXPECT_EQ(combo.itemData(1).toString(), "BR");
}

namespace {

struct Lista {
    Lista()
    {
        lista.setColumnCount(3);
        lista.setHeaderLabels({QStringLiteral("Numero"), QStringLiteral("Fecha"), QStringLiteral("Nombre")});
        lista.setTagColumna(0, ClaveNumero);
        lista.setTagColumna(1, ClaveFecha);
        lista.setTagColumna(2, ClaveTexto);
        lista.setCheckboxes(true);
        lista.setSorted(true);
        lista.agrego_fila({"10", "02/01/2024", "beta"}, 100, true);
        lista.agrego_fila({"9", "", "Alfa"}, 90, false);
        lista.agrego_fila({"11", "01/01/2024", "alfa"}, 110, false);
    }
    QStringList columna(int c) const
    {
        QStringList r;
        for (int i = 0; i < lista.topLevelItemCount(); ++i)
            r << lista.topLevelItem(i)->text(c);
        return r;
    }
    TListViewEx lista;
};

}  // namespace

TEST(ListViewEx, OrdenaPorLaColumnaSegunSuTipo)
{
    Lista l;
    EXPECT_TRUE(l.lista.Ascendente());
    l.lista.ListViewExColumnClick(0);                  // number, ascending
    EXPECT_EQ(l.columna(0), (QStringList{"9", "10", "11"}));
    EXPECT_FALSE(l.lista.Ascendente());
    l.lista.ListViewExColumnClick(1);                  // another column: descending
    EXPECT_EQ(l.columna(1), (QStringList{"02/01/2024", "01/01/2024", ""}));
    l.lista.ListViewExColumnClick(1);                  // ascending: the empty date first
    EXPECT_EQ(l.columna(1), (QStringList{"", "01/01/2024", "02/01/2024"}));
    l.lista.ListViewExColumnClick(2);                  // text by character codes, descending
    EXPECT_EQ(l.columna(2), (QStringList{"beta", "alfa", "Alfa"}));
    l.lista.ListViewExColumnClick(2);
    EXPECT_EQ(l.columna(2), (QStringList{"Alfa", "alfa", "beta"}));
}

TEST(ListViewEx, NumerosComoTextoOrdenanPorCaracteres)
{
    Lista l;
    l.lista.setTagColumna(0, ClaveTexto);
    l.lista.ListViewExColumnClick(0);
    EXPECT_EQ(l.columna(0), (QStringList{"10", "11", "9"}));
}

TEST(ListViewEx, CodigoYCasillaViajanConLaFila)
{
    Lista l;
    l.lista.setCurrentItem(l.lista.topLevelItem(0));   // "10"
    l.lista.ListViewExColumnClick(0);
    ASSERT_EQ(l.columna(0), (QStringList{"9", "10", "11"}));
    EXPECT_EQ(TListViewEx::codigo_de(l.lista.topLevelItem(1)), 100);
    EXPECT_EQ(l.lista.topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(l.lista.topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(l.lista.codigo_actual(), 100);
    ASSERT_EQ(l.lista.SortedList.size(), 3u);
    EXPECT_TRUE(l.lista.SortedList[1].Checked);
}

TEST(ListViewEx, SinOrdenarSoloAlternaLaDireccion)
{
    Lista l;
    l.lista.setSorted(false);
    QTest::mouseClick(l.lista.header()->viewport(), Qt::LeftButton, {},
                      QPoint(l.lista.header()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(l.columna(0), (QStringList{"10", "9", "11"}));
    EXPECT_FALSE(l.lista.Ascendente());
    l.lista.setSorted(true);
    l.lista.ListViewExColumnClick(0);                  // the next click sorts descending
    EXPECT_EQ(l.columna(0), (QStringList{"11", "10", "9"}));
}

TEST(ListViewEx, FilasDeUnLlenadoEntranJuntasAlTerminar)
{
    // Rows added between the start and the end of a fill enter the view together, in order,
    // with their codes, check boxes, number alignment and empty zero dates; what asks for a
    // position in the middle of the fill sees every row added so far.
    TListViewEx lista;
    lista.columnas({{QStringLiteral("N"), 40, ClaveNumero}, {QStringLiteral("Fecha"), 80, ClaveFecha}});
    lista.setCheckboxes(true);
    QSignalSpy insertadas(lista.model(), &QAbstractItemModel::rowsInserted);
    lista.comienzo_cambios();
    lista.limpio();
    lista.agrego_fila({QStringLiteral("1"), QStringLiteral("30/12/1899")}, 10, true);
    lista.agrego_fila({QStringLiteral("2"), QStringLiteral("01/02/2024")}, 20, false);
    lista.agrego_clave(QStringLiteral("3"), QStringLiteral("X"));
    EXPECT_EQ(lista.cantidad(), 3);
    EXPECT_EQ(lista.topLevelItemCount(), 0);
    lista.comienzo_cambios();                           // a nested fill ends with the outer one
    lista.agrego(QStringLiteral("4"), 40);
    lista.termino_cambios();
    EXPECT_EQ(lista.topLevelItemCount(), 0);
    lista.termino_cambios();
    ASSERT_EQ(lista.topLevelItemCount(), 4);
    EXPECT_EQ(insertadas.count(), 1);
    EXPECT_TRUE(lista.updatesEnabled());
    EXPECT_EQ(lista.topLevelItem(0)->text(1), QString());
    EXPECT_EQ(TListViewEx::codigo_de(lista.topLevelItem(1)), 20);
    EXPECT_EQ(lista.topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(lista.topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(lista.topLevelItem(2)->data(0, Qt::UserRole).toString(), QStringLiteral("X"));
    EXPECT_TRUE(lista.topLevelItem(3)->textAlignment(0) & Qt::AlignRight);

    // Selecting and sorting in the middle of a fill, and emptying it, act on every row added.
    lista.comienzo_cambios();
    lista.limpio();
    lista.agrego(QStringLiteral("b"), 2);
    lista.agrego(QStringLiteral("a"), 1);
    lista.selecciono(1);
    EXPECT_EQ(lista.codigo_actual(), 1);
    lista.agrego(QStringLiteral("c"), 3);
    lista.ordeno();
    lista.termino_cambios();
    QStringList textos;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        textos << lista.topLevelItem(i)->text(0);
    EXPECT_EQ(textos, (QStringList{"a", "b", "c"}));
    lista.comienzo_cambios();
    lista.agrego(QStringLiteral("d"), 4);
    lista.limpio();
    lista.termino_cambios();
    lista.termino_cambios();                            // one end too many changes nothing
    EXPECT_EQ(lista.cantidad(), 0);
    lista.agrego(QStringLiteral("e"), 5);               // outside a fill: at once
    EXPECT_EQ(lista.topLevelItemCount(), 1);
}

// Rows added with their texts share what they hold in common until one of them changes: a
// text, a code, an alignment, a check box or any other value set on one row stays in that row,
// and each row counts its own columns (the spreadsheet output reads that many cells).
TEST(ListViewEx, FilasLlenadasJuntasCambianCadaUnaPorSuCuenta)
{
    TListViewEx lista;
    lista.columnas({{QStringLiteral("N"), 40, ClaveNumero}, {QStringLiteral("Nombre"), 80, ClaveTexto},
                    {QStringLiteral("Peso"), 80, ClaveTexto}});
    lista.agrego_fila({QStringLiteral("1"), QStringLiteral("uno"), QStringLiteral("10.500")}, 10, false);
    lista.agrego_fila({QStringLiteral("2"), QStringLiteral("dos"), QStringLiteral("20")}, 20, false);
    lista.agrego_fila({QStringLiteral("3"), QStringLiteral("tres")}, 30, false);
    lista.agrego_fila({QStringLiteral("4"), QStringLiteral("cuatro"), QStringLiteral("40")}, 40, false);
    ASSERT_EQ(lista.topLevelItemCount(), 4);
    QTreeWidgetItem* uno = lista.topLevelItem(0);
    QTreeWidgetItem* dos = lista.topLevelItem(1);
    const std::vector<int> columnas = {3, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lista.topLevelItem(i)->columnCount(), columnas[static_cast<size_t>(i)]) << i;

    uno->setText(1, QStringLiteral("UNO"));
    uno->setData(0, Qt::UserRole, 11);
    uno->setData(2, Qt::UserRole + 7, QStringLiteral("propio"));
    uno->setTextAlignment(1, Qt::AlignCenter);
    uno->setCheckState(0, Qt::Checked);
    EXPECT_EQ(uno->text(1), QStringLiteral("UNO"));
    EXPECT_EQ(uno->text(2), QStringLiteral("10.500"));
    EXPECT_EQ(TListViewEx::codigo_de(uno), 11);
    EXPECT_EQ(uno->data(2, Qt::UserRole + 7).toString(), QStringLiteral("propio"));
    EXPECT_EQ(uno->textAlignment(1), int(Qt::AlignCenter));
    EXPECT_EQ(dos->text(1), QStringLiteral("dos"));
    EXPECT_EQ(TListViewEx::codigo_de(dos), 20);
    EXPECT_FALSE(dos->data(2, Qt::UserRole + 7).isValid());
    EXPECT_FALSE(dos->textAlignment(1) & Qt::AlignCenter);
    EXPECT_FALSE(dos->data(0, Qt::CheckStateRole).isValid());
    EXPECT_EQ(lista.topLevelItem(2)->columnCount(), 2);
    EXPECT_EQ(lista.topLevelItem(3)->columnCount(), 3);

    // A column that becomes one of numbers is right-aligned in every row, also the changed one.
    EXPECT_FALSE(dos->textAlignment(2) & Qt::AlignRight);
    lista.setTagColumna(2, ClaveNumero);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lista.topLevelItem(i)->textAlignment(2) & Qt::AlignRight) << i;
    EXPECT_TRUE(dos->textAlignment(0) & Qt::AlignRight);
    lista.setTagColumna(0, ClaveTexto);
    EXPECT_FALSE(dos->textAlignment(0) & Qt::AlignRight);

    // Sorting moves each row with what was set on it.
    lista.setSorted(true);
    lista.ListViewExColumnClick(1);
    QStringList nombres;
    for (int i = 0; i < 4; ++i)
        nombres << lista.topLevelItem(i)->text(1);
    EXPECT_EQ(nombres, (QStringList{"UNO", "cuatro", "dos", "tres"}));
    EXPECT_EQ(TListViewEx::codigo_de(lista.topLevelItem(0)), 11);
    EXPECT_EQ(lista.topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(TListViewEx::codigo_de(lista.topLevelItem(2)), 20);
}

namespace {

// A list that marks rows with an icon as they are added, as the pickers mark states.
class ListaConIconos : public TListViewEx {
public:
    using TListViewEx::icono_ultima_fila;
};

QIcon icono_de_color(Qt::GlobalColor color)
{
    QPixmap p(8, 8);
    p.fill(color);
    return QIcon(p);
}

}  // namespace

// An icon given to the row added last stays in that row only: through a change of its texts,
// a sort, and until an icon set the usual way replaces it; the view is told when a row already
// on screen gets one.
TEST(ListViewEx, IconoDeLaUltimaFilaQuedaEnEsaFila)
{
    ListaConIconos lista;
    lista.columnas({{QStringLiteral("N"), 40, ClaveTexto}, {QStringLiteral("Nombre"), 80, ClaveTexto}});
    const QIcon rojo = icono_de_color(Qt::red);
    const QIcon azul = icono_de_color(Qt::blue);
    lista.comienzo_cambios();
    lista.agrego_fila({QStringLiteral("b"), QStringLiteral("uno")}, 1, false);
    lista.icono_ultima_fila(rojo);
    lista.agrego_fila({QStringLiteral("c"), QStringLiteral("dos")}, 2, false);
    lista.agrego_fila({QStringLiteral("a"), QStringLiteral("tres")}, 3, false);
    lista.icono_ultima_fila(azul);
    lista.termino_cambios();
    ASSERT_EQ(lista.topLevelItemCount(), 3);
    auto color = [](const QTreeWidgetItem* it) {
        const QIcon i = it->icon(0);
        return i.isNull() ? QColor() : i.pixmap(8, 8).toImage().pixelColor(4, 4);
    };
    EXPECT_EQ(color(lista.topLevelItem(0)), QColor(Qt::red));
    EXPECT_TRUE(lista.topLevelItem(1)->icon(0).isNull());
    EXPECT_FALSE(lista.model()->data(lista.model()->index(1, 0), Qt::DecorationRole).isValid());
    EXPECT_EQ(lista.model()->data(lista.model()->index(2, 0), Qt::DecorationRole).value<QIcon>().pixmap(8, 8).toImage().pixelColor(4, 4),
              QColor(Qt::blue));
    EXPECT_TRUE(lista.topLevelItem(0)->icon(1).isNull());    // the first column only

    // Its texts changed, the row keeps its icon; sorted, the icon moves with the row.
    lista.topLevelItem(0)->setText(1, QStringLiteral("UNO"));
    EXPECT_EQ(color(lista.topLevelItem(0)), QColor(Qt::red));
    lista.setSorted(true);
    lista.ListViewExColumnClick(0);
    EXPECT_EQ(lista.topLevelItem(0)->text(0), QStringLiteral("a"));
    EXPECT_EQ(color(lista.topLevelItem(0)), QColor(Qt::blue));
    EXPECT_EQ(color(lista.topLevelItem(1)), QColor(Qt::red));
    EXPECT_EQ(lista.topLevelItem(1)->text(1), QStringLiteral("UNO"));
    EXPECT_TRUE(lista.topLevelItem(2)->icon(0).isNull());

    // An icon set the usual way replaces it, and none removes it.
    lista.topLevelItem(1)->setIcon(0, azul);
    EXPECT_EQ(color(lista.topLevelItem(1)), QColor(Qt::blue));
    lista.topLevelItem(1)->setIcon(0, QIcon());
    EXPECT_TRUE(lista.topLevelItem(1)->icon(0).isNull());
    EXPECT_TRUE(lista.topLevelItem(2)->icon(0).isNull());

    // A row already in the view: the view hears of its new icon.
    QSignalSpy cambios(lista.model(), &QAbstractItemModel::dataChanged);
    lista.agrego_fila({QStringLiteral("d"), QStringLiteral("cuatro")}, 4, false);
    lista.icono_ultima_fila(rojo);
    ASSERT_EQ(lista.topLevelItemCount(), 4);
    EXPECT_EQ(color(lista.topLevelItem(3)), QColor(Qt::red));
    EXPECT_GE(cambios.count(), 1);
}

// The columns of texts on screen: numbers to the right in every row, however the row was made,
// and a first column wide enough for the whole number beside its check box.
TEST(ListViewEx, NumerosALaDerechaYNumeroEnteroJuntoASuCasilla)
{
    TListViewEx l;
    l.columnas({{QStringLiteral("Numero"), 40, 0}, {QStringLiteral("Peso"), 160, 1}, {QStringLiteral("Mercaderia"), 160, 0}});
    l.setCheckboxes(true);
    l.resize(600, 200);
    new QTreeWidgetItem(&l, {QStringLiteral("UY456700126"), QStringLiteral("12"), QStringLiteral("12")});
    l.agrego_fila({QStringLiteral("UY456700226"), QStringLiteral("7"), QStringLiteral("7")}, 2, false);
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l, ::dravolt::pruebas::kLimiteEspera)) << "la lista no se mostró";

    // Where the darkest pixels of a cell are: its text's left edge, relative to the cell.
    const QImage imagen = l.viewport()->grab().toImage();
    auto comienzo_texto = [&](int fila, int columna) {
        const QRect r = l.visualItemRect(l.topLevelItem(fila)).intersected(
            QRect(l.header()->sectionViewportPosition(columna), 0, l.columnWidth(columna), imagen.height()));
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (qGray(imagen.pixel(x, y)) < 100)
                    return x - r.left();
        return -1;
    };
    for (int fila : {0, 1}) {
        SCOPED_TRACE(fila);
        EXPECT_GT(comienzo_texto(fila, 1), l.columnWidth(1) / 2) << "a number column is right-aligned";
        const int texto = comienzo_texto(fila, 2);
        EXPECT_GE(texto, 0);
        EXPECT_LT(texto, l.columnWidth(2) / 2) << "a text column stays left-aligned";
    }

    const int necesario = l.fontMetrics().horizontalAdvance(QStringLiteral("UY456700126"))
                          + l.style()->pixelMetric(QStyle::PM_IndicatorWidth);
    EXPECT_LT(l.columnWidth(0), necesario);
    l.ajusto_ancho_al_contenido(0);
    EXPECT_GE(l.columnWidth(0), necesario);
    const int ancho = l.columnWidth(0);
    l.setColumnWidth(0, ancho + 50);
    l.ajusto_ancho_al_contenido(0);
    EXPECT_EQ(l.columnWidth(0), ancho + 50) << "never narrowed";
}

// A list of thousands of rows measured a screenful at a time: the first column takes the width
// of the rows on screen when the list is shown, widens when a longer number comes on screen far
// below (past the rows a whole-list measure would have looked at) or is brought up by a sort,
// room for its check box included, and scrolling back never narrows it.
TEST(ListViewEx, AnchoALoVisibleCreceAlLlegarFilasMasLargas)
{
    TListViewEx l;
    l.columnas({{QStringLiteral("Numero"), 30, 0}, {QStringLiteral("Codigo"), 30, 1}, {QStringLiteral("Nombre"), 100, 0}});
    l.setSorted(true);
    l.setCheckboxes(true);
    l.resize(500, 240);
    constexpr int kFilas = 3000, kLarga = 1500, kUltima = kFilas - 1;
    const QString larga = QStringLiteral("UY-1500-NUMERO-LARGO");
    const QString mas_larga = QStringLiteral("UY-2999-CON-UN-NUMERO-MUCHO-MAS-LARGO");
    l.comienzo_cambios();
    for (int i = 0; i < kFilas; ++i)
        l.agrego_fila({i == kLarga ? larga : i == kUltima ? mas_larga : QStringLiteral("UY-%1").arg(i), QString::number(i),
                       QStringLiteral("TRANSPORTES DEL SUR %1").arg(i)},
                      i + 1, false);
    l.termino_cambios();
    l.ajusto_ancho_a_lo_visible(0);
    const int ancho_codigo = l.columnWidth(1);
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l, ::dravolt::pruebas::kLimiteEspera)) << "la lista no se mostró";

    const int casilla = l.style()->pixelMetric(QStyle::PM_IndicatorWidth);
    auto necesario = [&](const QString& t) { return l.fontMetrics().horizontalAdvance(t) + casilla; };
    EXPECT_GE(l.columnWidth(0), necesario(QStringLiteral("UY-10"))) << "the rows on screen show whole once shown";
    EXPECT_LT(l.columnWidth(0), necesario(larga)) << "the long numbers are not on screen yet";
    EXPECT_EQ(l.columnWidth(1), ancho_codigo) << "a column not asked for keeps its width";

    l.scrollToItem(l.topLevelItem(kLarga));
    EXPECT_GE(l.columnWidth(0), necesario(larga)) << "a long number shows whole when it comes on screen";
    EXPECT_LT(l.columnWidth(0), necesario(mas_larga));
    const int ancho = l.columnWidth(0);
    l.scrollToTop();
    EXPECT_EQ(l.columnWidth(0), ancho) << "never narrowed";

    // No current row, which a sort would keep on screen: the sorted list stays at its top.
    l.setCurrentItem(nullptr);
    l.ListViewExColumnClick(1);     // ascending: the order it had
    l.ListViewExColumnClick(1);     // descending: the last row comes up
    ASSERT_EQ(l.topLevelItem(0)->text(0), mas_larga);
    EXPECT_GE(l.columnWidth(0), necesario(mas_larga)) << "a sort that brings a long number on screen";
}

// A list filled again and again (a kept editor's) widens its column as the view measures each
// fill: the same texts, other texts, and the same texts after the list's font grew or changed.
TEST(ListViewEx, AnchoAlContenidoDeUnaListaLlenadaOtraVez)
{
    TListViewEx l;
    l.columnas({{QStringLiteral("Numero"), 10, 0}, {QStringLiteral("Peso"), 10, 1}});
    l.header()->setStretchLastSection(false);
    // Which of the last two is wider depends on the font: the W's in a proportional one, the
    // i's in a fixed-pitch one.
    const QStringList primeros{QStringLiteral("UY1"), QStringLiteral("MERCADERIA"), QStringLiteral("iiiiiiiiiiiiiiii"),
                               QStringLiteral("WWWWWWWW")};
    const QStringList otros{QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), QStringLiteral("UY1")};
    QFont grande = l.font();
    grande.setPointSize(grande.pointSize() * 2);
    QFont negrita = l.font();
    negrita.setBold(true);
    const QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    struct Paso {
        const char* nombre;
        QStringList textos;
        std::optional<QFont> fuente;
    };
    const std::vector<Paso> pasos = {{"primera", primeros, {}},        {"los mismos", primeros, {}},
                                     {"otros", otros, {}},             {"los primeros", primeros, {}},
                                     {"fuente mayor", primeros, grande}, {"negrita", primeros, negrita},
                                     {"monoespaciada", primeros, fija}};
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        if (p.fuente)
            l.setFont(*p.fuente);
        l.clear();
        for (const QString& t : p.textos)
            new QTreeWidgetItem(&l, {t, QStringLiteral("x")});
        const int vista = static_cast<const QAbstractItemView&>(l).sizeHintForColumn(0);
        l.setColumnWidth(0, 1);
        const int minimo = l.columnWidth(0);
        l.ajusto_ancho_al_contenido(0);
        EXPECT_EQ(l.columnWidth(0), std::max(vista, minimo));
    }
}

// Widening a column to its content gives the width the view's own measure gives, whatever the
// rows hold: texts of any length (the widest not last), rows with icons of two sizes or none,
// check boxes, a bold row, a row of two lines, a hidden row that does not count, a number cell,
// a row with a wider row of its own, and the rows filled at once; with the root's decoration
// shown too.
TEST(ListViewEx, AnchoAlContenidoComoLaMedidaDeLaVista)
{
    QPixmap chico(12, 12);
    chico.fill(Qt::red);
    QPixmap grande(16, 16);
    grande.fill(Qt::blue);
    const QIcon icono_chico(chico);
    const QIcon icono_grande(grande);
    struct Caso {
        const char* nombre;
        std::function<void(TListViewEx&)> lleno;
    };
    const std::vector<Caso> casos = {
        {"textos", [](TListViewEx& l) {
             for (const char* t : {"UY1", "UY456700126 LARGO", "UY4567", "iiiiiiiiiiiiiiiiii", "WWWWWWWWWWW", "UY45"})
                 new QTreeWidgetItem(&l, {QString::fromLatin1(t), QStringLiteral("x")});
         }},
        {"iconos y casillas", [&](TListViewEx& l) {
             auto* a = new QTreeWidgetItem(&l, {QStringLiteral("AAAAAAAAAAAA"), QStringLiteral("x")});
             a->setIcon(0, icono_chico);
             auto* b = new QTreeWidgetItem(&l, {QStringLiteral("AAAAAAAAAAA"), QStringLiteral("x")});
             b->setIcon(0, icono_grande);
             auto* c = new QTreeWidgetItem(&l, {QStringLiteral("AAAAAAAAAA"), QStringLiteral("x")});
             c->setCheckState(0, Qt::Checked);
             c->setIcon(0, icono_grande);
             new QTreeWidgetItem(&l, {QStringLiteral("AAAAAAAAAAAAA"), QStringLiteral("x")});
         }},
        {"fuente, lineas y ocultas", [](TListViewEx& l) {
             new QTreeWidgetItem(&l, {QStringLiteral("MERCADERIA"), QStringLiteral("x")});
             auto* negrita = new QTreeWidgetItem(&l, {QStringLiteral("MERCADERI"), QStringLiteral("x")});
             QFont f = l.font();
             f.setBold(true);
             f.setPointSize(f.pointSize() + 4);
             negrita->setFont(0, f);
             new QTreeWidgetItem(&l, {QStringLiteral("DOS\nLINEAS QUE SON MUY LARGAS"), QStringLiteral("x")});
             auto* oculta = new QTreeWidgetItem(&l, {QStringLiteral("UNA FILA OCULTA MUCHO MAS LARGA QUE TODAS"), QStringLiteral("x")});
             oculta->setHidden(true);
             auto* numero = new QTreeWidgetItem(&l);
             numero->setData(0, Qt::DisplayRole, 123456789.25);
         }},
        {"filas con filas propias", [](TListViewEx& l) {
             // The widest text in a row's own row, after rows measured by their texts.
             for (const char* t : {"UY1", "UY456700126", "WWWW"})
                 new QTreeWidgetItem(&l, {QString::fromLatin1(t), QStringLiteral("x")});
             auto* padre = new QTreeWidgetItem(&l, {QStringLiteral("UY2"), QStringLiteral("x")});
             new QTreeWidgetItem(padre, {QStringLiteral("UNA FILA DE OTRA FILA MUCHO MAS LARGA QUE TODAS"), QStringLiteral("y")});
             padre->setExpanded(true);
             new QTreeWidgetItem(&l, {QStringLiteral("UY3"), QStringLiteral("x")});
         }},
        {"llenadas juntas", [](TListViewEx& l) {
             l.comienzo_cambios();
             for (int i = 0; i < 300; ++i)
                 l.agrego_fila({QStringLiteral("CRT %1").arg(i * 7919 % 1000), QStringLiteral("%1").arg(i)}, i, i % 3 == 0);
             l.termino_cambios();
         }},
    };
    for (const bool raiz : {false, true})
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nombre);
            SCOPED_TRACE(raiz);
            TListViewEx l;
            l.columnas({{QStringLiteral("Numero"), 10, 0}, {QStringLiteral("Peso"), 10, 1}});
            l.setRootIsDecorated(raiz);
            l.header()->setStretchLastSection(false);   // the last column keeps the width it is given
            caso.lleno(l);
            for (int c : {0, 1}) {
                const int vista = static_cast<const QAbstractItemView&>(l).sizeHintForColumn(c);   // the view's own measure
                l.setColumnWidth(c, 1);
                const int minimo = l.columnWidth(c);     // the heading's least width
                l.ajusto_ancho_al_contenido(c);
                EXPECT_EQ(l.columnWidth(c), std::max(vista, minimo)) << "columna " << c;
            }
        }
}

// A list emptied and filled again, its columns sized as resizeColumnToContents sizes them: the
// width ancho_contenido_y_titulo gives, set as the column's width, is the view's own at every step, also when what its kept
// heading measure was taken for changes (caption, header font, sort indicator, style), with rows
// wider than the caption and with the header hidden.
TEST(ListViewEx, AnchoConTituloComoResizeColumnToContents)
{
    TListViewEx l;
    l.columnas({{QStringLiteral("Contenedor"), 10, 0}, {QStringLiteral("Tipo"), 10, 0}});
    l.header()->setStretchLastSection(false);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    struct Paso {
        const char* nombre;
        std::function<void()> cambio;
    };
    const std::vector<Paso> pasos = {
        {"vacia", [] {}},
        {"vacia otra vez", [] {}},
        {"filas mas anchas", [&] { new QTreeWidgetItem(&l, {QStringLiteral("CSQU-305438-7 CONTENEDOR LARGO"), QStringLiteral("x")}); }},
        {"vaciada", [&] { l.clear(); }},
        {"otro titulo", [&] { l.headerItem()->setText(0, QStringLiteral("Numero de contenedor del manifiesto")); }},
        {"fuente del encabezado", [&] {
             QFont f = l.header()->font();
             f.setPointSize(f.pointSize() * 2);
             l.header()->setFont(f);
         }},
        {"indicador de orden", [&] { l.header()->setSortIndicatorShown(true); }},
        {"otro estilo", [&] { l.header()->setStyle(fusion.get()); }},
        {"encabezado oculto", [&] { l.header()->hide(); }},
        {"encabezado oculto con filas", [&] { new QTreeWidgetItem(&l, {QStringLiteral("MSKU"), QStringLiteral("40")}); }},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        p.cambio();
        for (int c : {0, 1}) {
            l.setColumnWidth(c, 1);
            l.setColumnWidth(c, l.ancho_contenido_y_titulo(c));
            const int medido = l.columnWidth(c);
            l.setColumnWidth(c, 1);
            l.resizeColumnToContents(c);
            EXPECT_EQ(medido, l.columnWidth(c)) << "columna " << c;
        }
    }
    l.header()->setStyle(nullptr);
}
