// The manifest listings on both engines: their period checks in order with their messages, each
// filter, "Ver CRTS", the spreadsheet output read back from its file, and the main-window
// actions that open them.

#include "editor_mic_prueba.h"
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_listados_mic.h"
#include "app/forms/principal.h"
#include "widgets/listviewex.h"
#include "crt/forms/frmlistadocrts.h"
#include "mic/forms/frmlistadomics.h"
#include "office/entorno_prueba.h"
#include "office/lector_xlsx.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace dravolt::pruebas {
namespace {

// Builds a date relative to today in the form the period fields hold, so expectations move with
// the calendar: dia(-30) is the start date a new listing shows, dia(0) its end date.
QString dia(int desde_hoy)
{
    return QDate::currentDate().addDays(desde_hoy).toString(QStringLiteral("dd/MM/yyyy"));
}

// Sorts a copy, so a comparison checks which rows came back without depending on the order the
// listing gives them.
QStringList ordenada(QStringList l)
{
    l.sort();
    return l;
}

// Stores three manifests that differ in company, type, crossing date, truck and state, so that a
// filter picks out a recognisable subset of them. The form tests depend on these exact
// differences; changing one here shifts the expected rows in several case tables below.
class ListadosMic : public EditorMic {
protected:
    void SetUp() override
    {
        EditorMic::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone. Without
        // this check the manifests would be stored with no usable database behind them.
        if (IsSkipped() || HasFatalFailure())
            return;
        const int crt_a = guardo_crt(QStringLiteral("CRT-L"), {3, 4});
        // L-1: EGRESO, the first truck with its trailer, two lines, five days ago.
        l1 = manifiesto(QStringLiteral("L-1"), k.empresa, 1, -5, k.camion, k.semi, crt_a, {1, 2});
        // L-2: INGRESO of the second company, out of the default period, no trailer.
        l2 = manifiesto(QStringLiteral("L-2"), k.empresa2, 0, -40, k.camion2, 0, 0, {});
        // L-3: INTERNACIONAL today, second truck with the trailer, with errors.
        const int crt_b = guardo_crt(QStringLiteral("CRT-M"), {1});
        l3 = manifiesto(QStringLiteral("L-3"), k.empresa, 2, 0, k.camion2, k.semi, crt_b, {1});
        mic m(db());
        m.uso_crt(gl_mic->crt_asignado());
        // The state is set after saving, by key, and is what the "con errores" case finds with
        // state index 3.
        m.seteo_estado(l3, 3);
    }
    // Exported spreadsheets are real files on disk, listed in programas.aperturas as they are
    // opened. They are removed before the base class tears down.
    void TearDown() override
    {
        for (const Apertura& a : programas.aperturas)
            QFile::remove(a.archivo);
        EditorMic::TearDown();
    }
    // Stores one manifest and returns its key. Each number in lineas_ is a line of cod_crt,
    // entered with 1 package and gross weight 10; agrego_crt is called again with the same key for
    // a second line, so L-1 ends with two lines under a single CRT. An empty list leaves the
    // manifest without CRTs, and cod_crt is then not used.
    int manifiesto(const QString& numero, int empresa_, int tipo_, int dias_cruce, int camion_, int semi_, int cod_crt,
                   std::initializer_list<int> lineas_)
    {
        mic m(db());
        m.uso_crt(gl_mic->crt_asignado());
        m.inicializo();
        m.numero = numero;
        m.empresa = empresa_;
        m.tipo = tipo_;
        m.fecha_cruce = QDate::currentDate().addDays(dias_cruce);
        m.camion = camion_;
        m.semi = semi_;
        m.chofer = k.chofer;
        for (int l : lineas_) {
            Mic_linea& ml = m.crts.agrego_crt(cod_crt).lineas.agrego_linea(l);
            ml.bultos = 1;
            ml.pesobruto = 10;
        }
        EXPECT_TRUE(m.salvo(false));
        return m.id();
    }
    // Gives the last recorded error message, or an empty string when there is none. Expecting ""
    // therefore means that no error was shown since the recorder was last cleared.
    QString ultimo_error() const
    {
        const auto e = grabador.textos(TipoMensaje::Error);
        return e.empty() ? QString() : e.back();
    }

    ProgramasDePrueba programas;
    int l1 = 0, l2 = 0, l3 = 0;
};

// Runs the same bad and good periods through both forms that have date fields, so their checks,
// messages and focus have to stay alike.
TEST_P(ListadosMic, PeriodoRevisadoEnOrden)
{
    struct Caso {
        const char* nombre;
        QString desde, hasta;
        QString mensaje;
        const char* foco;
    };
    // The order of the checks shows in the cases: with both dates missing the message is about the
    // start, so the start is tested first. A half-typed "01/01/20" counts as incorrect and not as
    // missing. Equal dates are a valid one-day period, while a start one day after the end is
    // refused.
    const std::vector<Caso> casos = {
        {"sin inicio", "", dia(0), "Debe especificar fecha de inicio.", "mskDesde"},
        {"ninguna", "", "", "Debe especificar fecha de inicio.", "mskDesde"},
        {"sin fin", dia(-1), "", "Debe especificar fecha de fin.", "mskHasta"},
        {"inicio imposible", "31/02/2026", dia(0), "fecha desde incorrecta.", "mskDesde"},
        {"inicio a medias", "01/01/20", dia(0), "fecha desde incorrecta.", "mskDesde"},
        {"fin imposible", dia(-1), "32/01/2026", "fecha hasta incorrecta.", "mskHasta"},
        {"invertido", dia(1), dia(0), "fecha desde no puede ser mayor que fecha hasta.", "mskDesde"},
        {"iguales", dia(0), dia(0), "", ""},
    };
    TfrmListadoMics f;
    TfrmListadoMICCRT g;
    f.show();
    g.show();
    for (const Caso& c : casos) {
        // The cast gives both tuples the same type, which the braced list needs in order to be
        // looped over.
        for (auto [desde, hasta, boton, lista] : {std::tuple{f.mskDesde, f.mskHasta, f.Button1, static_cast<TListViewEx*>(f.LVMics)},
                                                  std::tuple{g.mskDesde, g.mskHasta, g.Button1, g.listaCRT}}) {
            // A previous search's rows stay when the period is refused.
            lista->clear();
            // This marker row tells the two outcomes apart: it must survive a refused search and
            // be gone after an accepted one.
            lista->agrego_fila({QStringLiteral("antes")}, 0, false);
            // Clears the messages of the previous press; otherwise the accepted case would still
            // see an old error.
            grabador.limpio();
            desde->setText(c.desde);
            hasta->setText(c.hasta);
            pulso(boton);
            EXPECT_EQ(ultimo_error(), c.mensaje) << c.nombre;
            if (!c.mensaje.isEmpty()) {
                // Asks the window for its own focus widget, which Qt keeps even while the window
                // is not the active one, so the check does not depend on the desktop giving it
                // focus.
                const QWidget* foco = desde->window()->focusWidget();
                EXPECT_EQ(foco ? foco->objectName() : QString(), QLatin1String(c.foco)) << c.nombre;
                EXPECT_EQ(columna_lista(lista, 0), QStringList{"antes"}) << c.nombre;
            } else {
                EXPECT_NE(columna_lista(lista, 0), QStringList{"antes"}) << c.nombre;
            }
        }
    }
}

TEST_P(ListadosMic, ListadoDeManifiestosFiltrosYPlanilla)
{
    TfrmListadoMics f;
    EXPECT_EQ(f.windowTitle(), "Listado de Manifiestos");
    EXPECT_EQ(f.filtro->currentText(), "Todos los Manifiestos");
    EXPECT_EQ(f.mskDesde->text(), dia(-30));
    EXPECT_EQ(f.mskHasta->text(), dia(0));
    EXPECT_EQ(f.LVMics->columnCount(), 21);
    // Nothing to send yet.
    pulso(f.Button2);
    EXPECT_EQ(ultimo_error(), "No hay elementos en la lista");
    EXPECT_TRUE(programas.aperturas.empty());

    // The default period, untouched.
    pulso(f.Button1);
    // L-2 crossed forty days ago and so falls outside the thirty days the form starts with.
    EXPECT_EQ(ordenada(columna_lista(f.LVMics, 0)), (QStringList{"L-1", "L-3"}));
    // The row is looked up by its number because the order of the rows is not assumed.
    const int fila_l1 = columna_lista(f.LVMics, 0).indexOf(QStringLiteral("L-1"));
    // Column 2 counts CRTs and not lines: L-1 carries two lines of one CRT and shows 1.
    EXPECT_EQ(f.LVMics->topLevelItem(fila_l1)->text(2), "1");
    EXPECT_EQ(f.LVMics->topLevelItem(fila_l1)->text(8), "SAA1001");
    EXPECT_EQ(f.LVMics->topLevelItem(fila_l1)->text(9), "STA5005");
    EXPECT_EQ(f.LVMics->topLevelItem(fila_l1)->text(20), dia(-5));

    struct Caso {
        const char* nombre;
        QString empresa;
        int estado;
        QString numero;
        QString desde;
        QStringList esperados;
    };
    // Index 6 of the state filter means every state, while 0 and 3 select the state of that value.
    // L-2 needs the start moved back to sixty days because it crossed forty days ago. The number
    // typed in lower case must still find L-3.
    const std::vector<Caso> casos = {
        {"con errores", "", 3, "", dia(-30), {"L-3"}},
        {"nuevos", "", 0, "", dia(-30), {"L-1"}},
        {"numero en minusculas", "", 6, "l-3", dia(-30), {"L-3"}},
        {"otra empresa, periodo amplio", "CARGAS <NORTE>", 6, "", dia(-60), {"L-2"}},
        {"ninguno", "", 6, "NO-EXISTE", dia(-60), {}},
    };
    for (const Caso& c : casos) {
        // The form is reused from case to case, so every filter in the table is set again, and
        // index -1 takes away a company chosen earlier. The end date is left as it was, at today.
        if (c.empresa.isEmpty())
            f.empresas->setCurrentIndex(-1);
        else
            elijo(f.empresas, c.empresa);
        f.filtro->setCurrentIndex(c.estado);
        tecleo(f.txtNumero, c.numero);
        f.mskDesde->setText(c.desde);
        pulso(f.Button1);
        EXPECT_EQ(ordenada(columna_lista(f.LVMics, 0)), c.esperados) << c.nombre;
    }

    // Back to every manifest of the period, then to the spreadsheet.
    f.txtNumero->clear();
    f.filtro->setCurrentIndex(6);
    f.empresas->setCurrentIndex(-1);
    f.mskDesde->setText(dia(-60));
    pulso(f.Button1);
    // Stops the test here if the count is wrong, since the cells read below assume three data rows
    // under the heading.
    ASSERT_EQ(f.LVMics->topLevelItemCount(), 3);
    pulso(f.Button2);
    EXPECT_TRUE(f.Button2->isEnabled());
    ASSERT_EQ(programas.aperturas.size(), 1u);
    const LectorXlsx hoja(programas.aperturas[0].archivo);
    ASSERT_TRUE(hoja.valido());
    EXPECT_EQ(hoja.celda(0, "A1").valor, "Numero");
    // U is the twenty-first column, so with A1 this checks both ends of the heading row against
    // the 21 columns of the list.
    EXPECT_EQ(hoja.celda(0, "U1").valor, "Fecha Cruce");
    QStringList enviados;
    for (const char* ref : {"A2", "A3", "A4"})
        enviados << hoja.celda(0, QLatin1String(ref)).valor;
    EXPECT_EQ(ordenada(enviados), (QStringList{"L-1", "L-2", "L-3"}));
    // Together with A2 to A4 this shows that the three listed rows were written and nothing after
    // them.
    EXPECT_FALSE(hoja.celda(0, "A5").existe);

    // "Ver CRTS": nothing without a row; the chosen manifest's CRT lines, filters hidden.
    f.LVMics->clearSelection();
    // Qt keeps the current item apart from the selection, so both are cleared to leave the action
    // with no row.
    f.LVMics->setCurrentItem(nullptr);
    {
        PasosDialogos ninguno;
        f.VerCRTS1->trigger();
    }
    f.LVMics->setCurrentItem(f.LVMics->topLevelItem(columna_lista(f.LVMics, 0).indexOf(QStringLiteral("L-1"))));
    PasosDialogos pasos;
    // The step is queued before the action is triggered, so that it can inspect the dialog and
    // close it while it is open. CRT-L appears twice because L-1 holds two of its lines.
    pasos.luego<TfrmListadoCrts>([](TfrmListadoCrts* d) {
        EXPECT_EQ(d->windowTitle(), "Listado de Conocimientos");
        EXPECT_TRUE(d->Panel1->isHidden());
        EXPECT_EQ(columna_lista(d->lvCrt, 0), (QStringList{"CRT-L", "CRT-L"}));
        d->reject();
    });
    f.VerCRTS1->trigger();
    // The expectations inside the step run only if the dialog opens; this check is what fails when
    // it does not.
    EXPECT_TRUE(pasos.terminados());
}

TEST_P(ListadosMic, MercaderiaPorTractorYSemi)
{
    TfrmListadoMercaderiaPorTractor f;
    EXPECT_EQ(f.windowTitle(), "Mercaderia por tractor - semi");
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(f.btnVistaPrevia->isHidden());
    bool trator = false;
    for (const QLabel* l : f.findChildren<QLabel*>())
        trator = trator || l->text() == QLatin1String("Trator");
    EXPECT_TRUE(trator);
    // The first type is a single space, which is a real choice and not an empty one. The "tipo en
    // blanco" case below shows that choosing it does not narrow the search.
    EXPECT_EQ(f.cboTipos->itemText(0), " ");

    // A company alone is not enough.
    f.show();
    elijo(f.cboEmpresas, QStringLiteral("TRANSPORTES DEL SUR & CIA"));
    pulso(f.btnBuscar);
    EXPECT_EQ(ultimo_error(), "Falta tractor y/o semi");
    EXPECT_EQ(f.focusWidget(), f.cboTractor);
    EXPECT_EQ(f.lista->topLevelItemCount(), 0);

    struct Caso {
        const char* nombre;
        QString tractor, semi, tipo;    // empty: nothing chosen
        QStringList numeros;
    };
    // Rows are CRT lines, so L-1 appears twice and L-3 once under the trailer both use. The last
    // case is empty because the manifest with that truck and trailer is L-1, an EGRESO. The
    // company picked above stays chosen through all the cases.
    const std::vector<Caso> casos = {
        {"semi solo", "", "STA5005", "", {"L-1", "L-1", "L-3"}},
        {"semi y tipo", "", "STA5005", "EGRESO", {"L-1", "L-1"}},
        {"tipo en blanco", "", "STA5005", " ", {"L-1", "L-1", "L-3"}},
        {"tractor", "SAB2002", "", "", {"L-3"}},
        {"tractor y semi", "SAA1001", "STA5005", "INTERNACIONAL", {}},
    };
    for (const Caso& c : casos) {
        // Sets the three combos afresh for each case; -1 stands for nothing chosen, which is
        // different from choosing the blank type.
        for (auto [combo, texto] : {std::pair{f.cboTractor, c.tractor}, std::pair{f.cboSemi, c.semi}, std::pair{f.cboTipos, c.tipo}}) {
            if (texto.isEmpty())
                combo->setCurrentIndex(-1);
            else
                elijo(combo, texto);
        }
        grabador.limpio();
        pulso(f.btnBuscar);
        EXPECT_EQ(ultimo_error(), "") << c.nombre;
        EXPECT_EQ(ordenada(columna_lista(f.lista, 2)), c.numeros) << c.nombre;
    }

    // "Vista previa" does nothing; "Excel" sends the list.
    f.cboTractor->setCurrentIndex(-1);
    elijo(f.cboSemi, QStringLiteral("STA5005"));
    f.cboTipos->setCurrentIndex(-1);
    pulso(f.btnBuscar);
    ASSERT_EQ(f.lista->topLevelItemCount(), 3);
    f.exporto_lista(true);
    EXPECT_TRUE(programas.aperturas.empty());
    pulso(f.btnExcel);
    ASSERT_EQ(programas.aperturas.size(), 1u);
    const LectorXlsx hoja(programas.aperturas[0].archivo);
    ASSERT_TRUE(hoja.valido());
    EXPECT_EQ(hoja.celda(0, "A1").valor, "Tractor");
    EXPECT_EQ(hoja.celda(0, "I1").valor, "Mercaderia");
    QStringList mercaderias;
    for (const char* ref : {"I2", "I3", "I4"})
        mercaderias << hoja.celda(0, QLatin1String(ref)).valor;
    EXPECT_EQ(ordenada(mercaderias), (QStringList{"MERCADERIA 1", "MERCADERIA 1", "MERCADERIA 2"}));

    // An empty result is not sent.
    elijo(f.cboTractor, QStringLiteral("SAA1001"));
    // The trailer chosen above is still set, so this repeats the combination that found nothing in
    // the case table.
    elijo(f.cboTipos, QStringLiteral("INTERNACIONAL"));
    pulso(f.btnBuscar);
    ASSERT_EQ(f.lista->topLevelItemCount(), 0);
    pulso(f.btnExcel);
    EXPECT_EQ(ultimo_error(), "No hay elementos en la lista");
    // The count stays at the one file opened earlier: the empty list showed a message and opened
    // nothing new.
    EXPECT_EQ(programas.aperturas.size(), 1u);
    EXPECT_TRUE(f.btnExcel->isEnabled());
}

TEST_P(ListadosMic, MicsYCrtsPorPropietario)
{
    TfrmListadoMICCRT f;
    EXPECT_EQ(f.windowTitle(), "Listado de Mic's - Crt's");
    EXPECT_EQ(f.mskDesde->text(), dia(-30));
    pulso(f.Button1);
    // L-2 uses the same ownerless truck but lies outside the default period, so L-3 stands alone.
    EXPECT_EQ(columna_lista(f.listaCRT, 2), QStringList{"L-3"}) << "no owner chosen: the trucks that have none";
    elijo(f.empresas, QStringLiteral("PROPIETARIO SUR"));
    pulso(f.Button1);
    EXPECT_EQ(columna_lista(f.listaCRT, 2), (QStringList{"L-1", "L-1"}));
    EXPECT_EQ(columna_lista(f.listaCRT, 0), (QStringList{"SAA1001", "SAA1001"}));
    EXPECT_EQ(columna_lista(f.listaCRT, 3), (QStringList{"CRT-L", "CRT-L"}));
    EXPECT_EQ(ordenada(columna_lista(f.listaCRT, 4)), (QStringList{"1", "2"}));
    // L-1 crossed five days ago, so a start three days back leaves the chosen owner with no rows.
    f.mskDesde->setText(dia(-3));
    pulso(f.Button1);
    EXPECT_EQ(f.listaCRT->topLevelItemCount(), 0);
}

TEST_P(ListadosMic, LasAccionesAbrenLosListados)
{
    TPrincipal ventana;
    instalo_acciones_listados_mic(ventana);
    const struct {
        const char* accion;
        const char* titulo;
    } casos[] = {{"listado", "Listado de Manifiestos"},
                 {"listado_mercaderiaPorTractor", "Mercaderia por tractor - semi"},
                 {"menu_mic_crt", "Listado de Mic's - Crt's"}};
    for (const auto& c : casos) {
        QAction* a = ventana.busco_accion(QLatin1String(c.accion));
        ASSERT_NE(a, nullptr) << c.accion;
        ASSERT_TRUE(a->isEnabled()) << c.accion;
        QString visto;
        PasosDialogos pasos;
        // The step takes a plain QDialog because one loop serves three different forms; the title
        // read here tells which one opened. It must be queued before the action is triggered.
        pasos.luego<QDialog>([&](QDialog* d) {
            visto = d->windowTitle();
            // The form by tractor and trailer opens maximized, so the height limit is checked just
            // for windows that are not.
            if (!(d->windowState() & Qt::WindowMaximized)) {
                EXPECT_LE(d->frameGeometry().height(), 728) << c.accion;
            }
            d->reject();
        });
        a->trigger();
        EXPECT_TRUE(pasos.terminados()) << c.accion;
        // The title is filled in by the step and stays empty if no dialog appeared, so a wrong
        // form and a missing one both fail here.
        EXPECT_EQ(visto, QLatin1String(c.titulo));
    }
}

// GoogleTest does not run the cases of a TEST_P suite until it is instantiated, so the tests above
// depend on this line.
INSTANCIO_MOTORES(ListadosMic);

}  // namespace
}  // namespace dravolt::pruebas
