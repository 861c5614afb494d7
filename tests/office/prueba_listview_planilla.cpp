// Listing forms' list views sent to a spreadsheet: what is read from the widget, the two
// fillers end to end (the file read back), and the wait cursor.
#include "base/ajustes.h"
#include "widgets/listviewex.h"
#include "entorno_prueba.h"
#include "lector_xlsx.h"
#include "widgets/formselectsalidaplanilla.h"
#include "widgets/planillacalculo_lista.h"
#include "spreadsheets/planillacalculo.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"
#include "support/utiles_prueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A listing as the forms fill it: four columns; the last row has fewer texts than columns.
void lleno_lista(QTreeWidget& l)
{
    l.setColumnCount(4);
    l.setHeaderLabels({"Numero", "Fecha", "Bultos", "Peso"});
    // The tree takes ownership of the items, so they are freed with the widget. The same date
    // stands in the first column and in the second because CargoXListView reads dates from the
    // second column on, while the other fillers read the first one too.
    l.addTopLevelItem(new QTreeWidgetItem(QStringList{"25/12/2024", "25/12/2024", "0123", "3000000000"}));
    // Each text tempts a converter: leading zeros, a date that cannot be day first (there is no
    // month 25), a fraction that resembles a date, and twenty digits, more than a signed 64-bit
    // integer holds.
    l.addTopLevelItem(new QTreeWidgetItem(QStringList{"0042", "12/25/2024", "3/4", "12345678901234567890"}));
    l.addTopLevelItem(new QTreeWidgetItem(QStringList{"=SUM(A1)", "5/1/2024"}));
}

}  // namespace

// Covers the step between widget and filler: titles and row texts are copied out, so the fillers
// can work without a widget.
TEST(ListaDeFormulario, DatosDeLaListaTalComoSeMuestra)
{
    TListViewEx l;
    lleno_lista(l);
    // Five texts against four columns: the fifth has no title above it and must be dropped from
    // the copy.
    l.addTopLevelItem(new QTreeWidgetItem(QStringList{"a", "b", "c", "d", "de mas"}));
    const DatosListView d = datos_de_listview(l);
    EXPECT_EQ(d.columnas, (QStringList{"Numero", "Fecha", "Bultos", "Peso"}));
    // This stops the test when the count differs, since the lines below index into the rows.
    ASSERT_EQ(d.items.size(), 4u);
    EXPECT_EQ(d.items[0], (QStringList{"25/12/2024", "25/12/2024", "0123", "3000000000"}));
    // A short row stays short here. Padding is left to the fillers, which differ: one blank in the
    // titled listing, an empty text in the simple one.
    EXPECT_EQ(d.items[2], (QStringList{"=SUM(A1)", "5/1/2024"}));
    EXPECT_EQ(d.items[3], (QStringList{"a", "b", "c", "d"}));     // never beyond the columns

    TListViewEx vacia;
    const DatosListView v = datos_de_listview(vacia);
    EXPECT_EQ(v.columnas.size(), 1);       // a QTreeWidget has one column to begin with
    EXPECT_TRUE(v.items.empty());
}

// Number columns show a number with decimals in the program's notation, as the forms do, while
// sorting and the spreadsheet take the number as written.
TEST(ListaDeFormulario, NumerosEnLaNotacionDeLosFormularios)
{
    // A default-constructed QLocale is a copy of the current default, so this must come before
    // setDefault or the old locale would be lost.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Uruguay));
    // The destructor puts the locale back even when an ASSERT leaves the test early; otherwise
    // later tests would run with Uruguayan notation.
    struct Restauro {
        QLocale l;
        ~Restauro() { QLocale::setDefault(l); }
    } restauro{antes};

    TListViewEx l;
    // The kind given to a column decides how its texts are treated: the same sort of value, 12.5,
    // is left alone in a ClaveTexto column, while a ClaveNumero column shows it with a decimal
    // comma.
    l.columnas({{QStringLiteral("Matricula"), 80, ClaveTexto},
                {QStringLiteral("Año"), 60, ClaveNumero},
                {QStringLiteral("Arrastre"), 100, ClaveNumero},
                {QStringLiteral("Nota"), 60, ClaveTexto}});
    l.setSorted(true);
    l.agrego_fila({QStringLiteral("AAA"), QStringLiteral("2019"), QStringLiteral("40000.000"), QStringLiteral("12.5")}, 1, false);
    l.agrego_fila({QStringLiteral("BBB"), QStringLiteral("2020"), QStringLiteral("12500.75"), QStringLiteral("x")}, 2, false);
    l.agrego_fila({QStringLiteral("CCC"), QStringLiteral("2021"), QStringLiteral("-0.500"), QStringLiteral("")}, 3, false);
    l.agrego_fila({QStringLiteral("DDD"), QStringLiteral("2022"), QStringLiteral("9.000"), QStringLiteral("")}, 4, false);
    // Reads a column in the rows' current order, so the same helper checks both the notation and,
    // after the click, the sorting.
    auto columna = [&](int c) {
        QStringList r;
        for (int i = 0; i < l.topLevelItemCount(); ++i)
            r << l.topLevelItem(i)->text(c);
        return r;
    };
    // Dots group the thousands, the comma marks decimals, and the number of decimals written is
    // kept: 40000.000 gives 40.000,000 and 12500.75 gives 12.500,75.
    EXPECT_EQ(columna(2), (QStringList{"40.000,000", "12.500,75", "-0,500", "9,000"}));
    EXPECT_EQ(columna(1), (QStringList{"2019", "2020", "2021", "2022"}));    // whole numbers as given
    EXPECT_EQ(columna(3).first(), "12.5");                                  // a text column as given

    l.ListViewExColumnClick(2);     // ascending, by value
    // The values run -0.5, 9, 12500.75, 40000. Compared as text, "9,000" would come last, so DDD
    // in second place shows that numbers were compared.
    EXPECT_EQ(columna(0), (QStringList{"CCC", "DDD", "BBB", "AAA"}));

    const DatosListView d = datos_de_listview(l);
    ASSERT_EQ(d.items.size(), 4u);
    // After the sort AAA is the last row, so it is item 3: the copy follows the order on screen
    // but carries 40000.000, not the 40.000,000 shown.
    EXPECT_EQ(d.items[3], (QStringList{"AAA", "2019", "40000.000", "12.5"}));
    EXPECT_EQ(d.items[2][2], "12500.75");
}

TEST(ListaDeFormulario, CargoDesdeElWidget)
{
    ProgramasDePrueba programas;
    TListViewEx l;
    lleno_lista(l);
    TCeldas celdas;
    CargoXListView(celdas, l);
    // One row of titles and three of items, by four columns. The two sub-items missing from the
    // last row get cells as well.
    EXPECT_EQ(celdas.Count(), 16);
    // The column comes first and the row second. Both cells of row 1 hold 25/12/2024, but just the
    // sub-item becomes a date; the first column stays text.
    EXPECT_EQ(celdas.get_celdaXColumnaFila(1, 1)->Fecha, QDate(2024, 12, 25));
    EXPECT_FALSE(celdas.get_celdaXColumnaFila(0, 1)->Fecha.isValid());

    TCeldas ex;
    // Here the row comes first: titles go to row 1 from column 2, and the first item to row 2. Its
    // first column is read as a date too, unlike with CargoXListView.
    CargoXListViewEx(ex, l, 1, 2);
    EXPECT_EQ(ex.get_celdaXColumnaFila(2, 1)->Contenido, "Numero");
    EXPECT_EQ(ex.get_celdaXColumnaFila(2, 2)->Fecha, QDate(2024, 12, 25));
}

TEST(ListaDeFormulario, ListadoConTituloEnLaPlanilla)
{
    // These flags are the reverse of the Calc-only test's below, yet type 1 must reach the opener,
    // because the caller named the program.
    ProgramasDePrueba programas(true, false);
    TListViewEx l;
    lleno_lista(l);
    ASSERT_TRUE(muestro_listview_en_planilla_con_titulo(&l, nullptr, QString(), 1));   // program given
    // Qt stacks override cursors, so null means each wait cursor set during the call was also
    // restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(programas.aperturas.size(), 1u);
    EXPECT_EQ(programas.aperturas[0].tipo, 1);

    const LectorXlsx x(programas.aperturas[0].archivo);
    ASSERT_TRUE(x.valido());
    // With no title and no header lines, rows 1 and 2 still hold blank bold cells and row 3 has
    // none, which puts the column titles in row 4.
    EXPECT_EQ(x.celda(0, QStringLiteral("A1")).tipo, "b");
    EXPECT_TRUE(x.celda(0, QStringLiteral("A1")).estilo.negrita);
    EXPECT_TRUE(x.celda(0, QStringLiteral("A2")).estilo.negrita);
    EXPECT_FALSE(x.celda(0, QStringLiteral("A3")).existe);
    struct Caso { const char* ref; const char* tipo; const char* valor; const char* formato; };
    // Dates are stored as day serials: 5 January 2024 is 45296, and 25 December, 355 days later,
    // is 45651. Codes with a leading zero and numbers above 2147483647 stay text with format "@",
    // so no digit is lost.
    const Caso casos[] = {
        {"A4", "s", "Numero", "General"},
        {"D4", "s", "Peso", "General"},
        {"A5", "n", "45651", "dd/mm/yyyy"},
        {"B5", "n", "45651", "dd/mm/yyyy"},
        {"C5", "s", "0123", "@"},
        {"D5", "s", "3000000000", "@"},
        {"A6", "s", "0042", "@"},
        {"B6", "s", "12/25/2024", "General"},
        {"C6", "s", "3/4", "General"},
        {"D6", "s", "12345678901234567890", "@"},
        {"A7", "s", "=SUM(A1)", "General"},
        {"B7", "n", "45296", "dd/mm/yyyy"},               // 5 January 2024
    };
    for (const auto& c : casos) {
        const CeldaLeida k = x.celda(0, QString::fromLatin1(c.ref));
        EXPECT_EQ(k.tipo, c.tipo) << c.ref;
        EXPECT_EQ(k.valor, c.valor) << c.ref;
        EXPECT_EQ(k.estilo.formato_numero, c.formato) << c.ref;
    }
    for (const char* ref : {"A4", "B4", "C4", "D4"}) {
        const EstiloLeido e = x.celda(0, QString::fromLatin1(ref)).estilo;
        EXPECT_TRUE(e.negrita) << ref;
        EXPECT_EQ(e.color_fuente, "FF000080") << ref;    // navy, in either program
        EXPECT_EQ(e.fondo, "FFC0C0C0") << ref;
    }
    EXPECT_FALSE(x.celda(0, QStringLiteral("C7")).existe);   // missing sub-items: blanks, not written
    QFile::remove(programas.aperturas[0].archivo);
}

TEST(ListaDeFormulario, ListadoSimpleConElProgramaElegido)
{
    ProgramasDePrueba programas(false, true);
    // A value other than the 1 expected below, so that result cannot come straight from this
    // setting. It has to be stored before the listing is sent.
    grabo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("TIPO"), QStringLiteral("5"));
    TListViewEx l;
    lleno_lista(l);
    ASSERT_TRUE(muestro_listview_en_planilla(&l));
    EXPECT_EQ(programas.detecciones, 1);
    ASSERT_EQ(programas.aperturas.size(), 1u);
    EXPECT_EQ(programas.aperturas[0].tipo, 1);                // only Calc installed
    const LectorXlsx x(programas.aperturas[0].archivo);
    // The simple listing has no caption rows: titles are in row 1 and items start in row 2.
    EXPECT_EQ(x.celda(0, QStringLiteral("A1")).estilo.fondo, "FFC0C0C0");
    EXPECT_EQ(x.celda(0, QStringLiteral("A2")).valor, "45651");
    // This filler lets 0123 become the number 123, where the titled listing keeps the zero.
    EXPECT_EQ(x.celda(0, QStringLiteral("C2")).valor, "123");
    EXPECT_EQ(x.celda(0, QStringLiteral("D2")).estilo.formato_numero, "0");
    // Spreadsheet numbers keep about 15 significant digits, so the twenty-digit value has to
    // remain text.
    EXPECT_EQ(x.celda(0, QStringLiteral("D3")).tipo, "s");
    QFile::remove(programas.aperturas[0].archivo);
}

TEST(ListaDeFormulario, ElCursorVuelveAunqueFalle)
{
    ProgramasDePrueba programas;
    // Makes the opener report failure after the file has been written, the path on which a wait
    // cursor could be left behind.
    programas.abre_bien = false;
    GrabadorMensajes mensajes;
    TListViewEx l;
    lleno_lista(l);
    EXPECT_FALSE(muestro_listview_en_planilla(&l));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error).size(), 1u);
    // Still false because the opener keeps failing, not because of the null list: the second
    // opening counted below shows that a file was made for it.
    EXPECT_FALSE(muestro_listview_en_planilla(nullptr));      // a missing list is an empty one
    EXPECT_EQ(programas.aperturas.size(), 2u);
    for (const Apertura& a : programas.aperturas)
        QFile::remove(a.archivo);
}

TEST(ListaDeFormulario, AlIniciarSeInstalanElDialogoYElEscritorio)
{
    using Elijo = int (*)(const QStringList&);
    using Abro = bool (*)(int, const QString&, QString*);
    // No ProgramasDePrueba is created here, so the functions seen are those installed at startup.
    const EntornoPlanilla& e = entorno_planilla();
    // target() gives null unless the stored callable has exactly this type, so it is checked
    // before being dereferenced.
    ASSERT_NE(e.elijo.target<Elijo>(), nullptr);
    EXPECT_EQ(*e.elijo.target<Elijo>(), &elijo_programa_planilla);
    ASSERT_NE(e.abro.target<Abro>(), nullptr);
    EXPECT_EQ(*e.abro.target<Abro>(), &abro_planilla_en_escritorio);
}

TEST(ListaDeFormulario, ElEscritorioAbreCadaProgramaConElArchivo)
{
    // Stand-ins for the desktop's opener and for LibreOffice on a PATH of the test's own.
    QTemporaryDir dir;
    // PATH holds just the test's folder, so a program looked up by name can be found only among
    // the scripts below. They still run, since they name /bin/sh in full and printf is built into
    // it.
    VariableMovida ruta("PATH", dir.path());
    const QString registro = QDir(dir.path()).filePath("llamadas.txt");
    for (const char* nombre : {"xdg-open", "soffice"}) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each script appends its own name without the folder, a bar, and its arguments joined by
        // spaces. arg() replaces %1 and leaves the %s marks for the shell.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s\\n' \"${0##*/}\" \"$*\" >> '%1'\n")
                    .arg(registro)
                    .toUtf8());
        // Linux refuses to run a file that is still open for writing, so it is closed before
        // anything can start it.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString planilla = QDir(dir.path()).filePath("Planilla de prueba.xlsx");
    QFile(planilla).open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(abro_planilla_en_escritorio(1, planilla, &error)) << error.toStdString();
    // Whether type 0 succeeds depends on the machine's desktop, so both results are accepted and
    // the expected calls follow from the answer.
    const bool escritorio = abro_planilla_en_escritorio(0, planilla, &error);

    QStringList esperado = {"soffice|--calc " + planilla};
    if (escritorio)
        esperado << "xdg-open|" + planilla;
    QStringList llamadas;
    // The programs run on their own after the call returns, so the log is read again until it has
    // enough lines or the wait ends.
    EXPECT_TRUE(espero_que([&] {
        QFile f(registro);
        if (f.open(QIODevice::ReadOnly))
            llamadas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return llamadas.size() >= esperado.size();
    })) << "waited for " << esperado.size() << " programs started";
    // The two processes may write in either order, so both lists are sorted before comparing.
    llamadas.sort();
    esperado.sort();
    EXPECT_EQ(llamadas, esperado);
    if (!escritorio) {
        EXPECT_EQ(error, "el escritorio no tiene un programa para archivos .xlsx");
    }
}
