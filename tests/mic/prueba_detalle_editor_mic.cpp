// The manifest editor's detail pages on both engines: seals, containers with their check digit
// and their links to the carried lines, countries of passage, the errors window, and the
// fleet and city buttons; each command's effect on the manifest in memory and, after "Aceptar",
// on its stored rows. The container and seal dialogs' rules as tables with their exact texts.

#include "editor_mic_prueba.h"
#include "app/dialogos_prueba.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "widgets/comboboxvtx.h"
#include "base/funciones.h"
#include "base/muestro_pdfs.h"
#include "crt/forms/utiles_crt.h"
#include "mic/editor_mic.h"
#include "mic/forms/frm_numera_manual.h"
#include "mic/forms/modi_linea.h"
#include "mic/forms/nuevo_cont.h"
#include "mic/forms/panta_err.h"
#include "parties/forms/frmsemi.h"
#include "parties/te_semis.h"
#include "mic/forms/frm_pais_paso.h"
#include "reference/obj_tablas.h"
#include "reference/utiles_referencia.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <functional>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace dravolt::pruebas {
namespace {

// Fixture for the detail page tests: gtest derives a class from it for each test, so the protected
// helpers can be called directly in the bodies. They wrap the recorder of messages, the filling of
// the container dialog and a compact text of the container links, which lets a test compare the
// whole state of the links with one string.
class DetalleMic : public EditorMic {
protected:
    // Gives the latest error recorded, or an empty string when there is none. The rule tables rely
    // on this: an empty expected error in a row means that no error was shown. It looks at
    // everything recorded since the last limpio(), so a test that reuses the recorder clears it
    // first or an earlier message answers for a later step.
    QString ultimo_error() const
    {
        const auto e = grabador.textos(TipoMensaje::Error);
        return e.empty() ? QString() : e.back();
    }
    // Same rule as ultimo_error, for information notices: the latest one wins, and an empty string
    // means none was recorded.
    QString ultima_informacion() const
    {
        const auto e = grabador.textos(TipoMensaje::Informacion);
        return e.empty() ? QString() : e.back();
    }
    // Fills the container dialog with a valid container of that number.
    static void lleno_contenedor(Tnuevo_cont* d, const QString& numero, double peso = 1200.5)
    {
        // Sets number, size, gross weight and first seal, and leaves qualifier, indicator and
        // operation as the dialog has them, which on a new container are CONTAINER, LLENO and
        // ALTA. The weight goes through the form's own formatter so that what is typed is written
        // the way the dialog reads it. The dialog is not confirmed here; the caller does that.
        tecleo(d->edtnumero, numero);
        elijo(d->tamano, QStringLiteral("20 PIES STANDARD"));
        tecleo(d->edtPesoBruto, muestro_numero_formulario(peso, 2));
        tecleo(d->edtPrecinto1, QStringLiteral("P1"));
    }
    // A container added through "Agregar" and its dialog.
    void agrego_contenedor(TFrm_Manifiestos& f, const QString& numero)
    {
        // The step is queued before the action is triggered because trigger() returns only after
        // the dialog has been dealt with; a step added afterwards would come too late.
        // terminados() then proves that the dialog really opened and its step ran.
        PasosDialogos pasos;
        // The lambda captures by reference, which holds because the dialog runs and closes inside
        // the trigger() below, while numero and pasos are still alive.
        pasos.luego<Tnuevo_cont>([&](Tnuevo_cont* d) {
            lleno_contenedor(d, numero);
            d->boton1Click();
        });
        f.Agregar2->trigger();
        EXPECT_TRUE(pasos.terminados());
    }
    // Chooses a row by making it the current item, which is how these tests tell a command what to
    // work on. ASSERT_LT leaves this helper only, not the test that called it, so a caller that
    // must stop on a missing row has to look at HasFatalFailure() itself.
    static void elijo_fila(TListViewEx* l, int i)
    {
        ASSERT_LT(i, l->topLevelItemCount()) << l->objectName().toStdString();
        l->setCurrentItem(l->topLevelItem(i));
    }
    static QString codigos_asos(const mic& m)
    {
        QStringList r;
        for (int i = 0; i < m.crts.Count(); ++i)
            for (int j = 0; j < m.crts.get_item(i)->lineas.Count(); ++j) {
                const Mic_linea& l = *m.crts.get_item(i)->lineas.get_item(j);
                for (int k = 0; k < l.Asoc_Cont.Count(); ++k) {
                    const aso_linea_conten& a = *l.Asoc_Cont.get_item(k);
                    // The container and the operation go in through one two-argument arg() call,
                    // so a percent sign in the container's text could not be taken for the place
                    // of the operation.
                    r << QStringLiteral("%1:%2:%3:%4").arg(l.linea).arg(a.contenedor, a.operacion).arg(a.bultos);
                }
            }
        return r.join(QLatin1Char(' '));
    }
};

// ---- The container dialog's rules ----

TEST_P(DetalleMic, ReglasDelContenedorNuevo)
{
    // One row of the table: what is entered, the answers queued for the questions, and what must
    // come out. A row with guardado filled must be accepted and stored; a row with it empty must
    // be refused, leave the container untouched and put the focus on the control named in foco.
    struct Caso {
        const char* nombre;
        QString numero;
        QString peso;
        QString tamano;         // empty: none chosen
        bool sin_calificador;
        std::vector<bool> respuestas;
        QString error;          // the refusal shown; empty when it passes
        QString pregunta;       // the question asked; empty when none
        QString foco;
        QString guardado;       // the number stored when it passes
    };
    // Number CSQU305438 works out to check digit 3. Typing 4 at the end gives the first text;
    // leaving the digit out gives the second, where the missing digit is reported as 0. The lines
    // are separated by a carriage return alone, and the comparison is exact.
    const QString q4 = QStringLiteral("Atencion: Formula NO Verifica\rDigito Ingresado: 4\rDigito Calculado: 3\rContinua??");
    const QString q0 = QStringLiteral("Atencion: Formula NO Verifica\rDigito Ingresado: 0\rDigito Calculado: 3\rContinua??");
    const QString veinte = QStringLiteral("20 PIES STANDARD");
    const QString uno = muestro_numero_formulario(1, 2);
    // A wrong check digit is a question, not a refusal: answered yes, the number is stored with
    // the digit as typed, so CSQU3054384 becomes CSQU-305438-4 and a missing digit leaves
    // CSQU-305438- with nothing after the dash. Lower case is stored in capitals. For the weight,
    // text that is not a number and an empty edit share one message, while zero and negative
    // numbers share another.
    const std::vector<Caso> casos = {
        {"digito correcto", "CSQU3054383", uno, veinte, false, {}, "", "", "", "CSQU-305438-3"},
        {"digito errado, OK", "CSQU3054384", uno, veinte, false, {true}, "", q4, "", "CSQU-305438-4"},
        {"digito errado, No", "CSQU3054384", uno, veinte, false, {false}, "", q4, "edtnumero", ""},
        {"sin digito, OK", "CSQU305438", uno, veinte, false, {true}, "", q0, "", "CSQU-305438-"},
        {"minusculas", "csqu3054383", uno, veinte, false, {}, "", "", "", "CSQU-305438-3"},
        {"sin numero", "", uno, veinte, false, {}, "Debe definir Numero de Equipo", "", "edtnumero", ""},
        {"sin calificador", "CSQU3054383", uno, veinte, true, {}, "Debe definir Calificador", "", "calif", ""},
        {"peso cero", "CSQU3054383", QStringLiteral("0"), veinte, false, {}, "El Peso Bruto debe ser mayor que 0", "", "edtPesoBruto", ""},
        {"peso negativo", "CSQU3054383", QStringLiteral("-2"), veinte, false, {}, "El Peso Bruto debe ser mayor que 0", "", "edtPesoBruto",
         ""},
        {"peso letras", "CSQU3054383", QStringLiteral("abc"), veinte, false, {}, "Debe definir Peso Bruto", "", "edtPesoBruto", ""},
        {"peso vacio", "CSQU3054383", QString(), veinte, false, {}, "Debe definir Peso Bruto", "", "edtPesoBruto", ""},
        {"sin tamano", "CSQU3054383", uno, "", false, {}, "Debe definir Tipo de equipo", "", "tamano", ""},
    };
    for (const Caso& c : casos) {
        // The recorder outlives the rows of the table, so it is cleared here; otherwise the
        // message of a refused row would be found by the next row that expects none.
        grabador.limpio();
        // Answers are queued before the dialog is used, since the question comes up inside
        // boton1Click and needs its answer at once.
        for (bool r : c.respuestas)
            grabador.respondo({r});
        // A fresh container and a fresh dialog for each row, so that "nothing stored" can be
        // judged by an empty number. The dialog holds a pointer to the container, which is
        // therefore declared first and destroyed last.
        Contenedor cont;
        Tnuevo_cont d;
        d.c = &cont;
        d.show();
        // These three choices are made by the dialog itself before anything is typed; the accepted
        // rows depend on them below, where CN, lleno and operation A are expected though the test
        // never picked them.
        EXPECT_EQ(d.calif->currentText(), "CONTAINER") << c.nombre;
        EXPECT_EQ(d.cmbIndicador->currentText(), "LLENO") << c.nombre;
        EXPECT_EQ(d.operacion->currentText(), "ALTA") << c.nombre;
        tecleo(d.edtnumero, c.numero);
        // Index -1 undoes the CONTAINER that the dialog had preselected, which is the way to reach
        // the missing qualifier check.
        if (c.sin_calificador)
            d.calif->setCurrentIndex(-1);
        if (!c.tamano.isEmpty())
            elijo(d.tamano, c.tamano);
        tecleo(d.edtPesoBruto, c.peso);
        // Calls the handler directly instead of clicking. All checks and the copy into the
        // container happen inside it, so the results can be read on the next line.
        d.boton1Click();
        const auto preguntas = grabador.textos(TipoMensaje::PreguntaError);
        EXPECT_EQ(preguntas.empty() ? QString() : preguntas.back(), c.pregunta) << c.nombre;
        EXPECT_EQ(ultimo_error(), c.error) << c.nombre;
        // The two outcomes are told apart by the expected stored number. On refusal the
        // container's number must still be empty, which shows that the dialog writes to it after
        // its checks have passed and not field by field along the way.
        if (c.guardado.isEmpty()) {
            EXPECT_NE(d.result(), QDialog::Accepted) << c.nombre;
            EXPECT_TRUE(cont.numero.isEmpty()) << c.nombre << ": nothing stored before every check passes";
            // Stops before the null pointer is used. The pointer is the dialog's focused child, so
            // its object name says where the clerk is sent back to.
            ASSERT_NE(d.focusWidget(), nullptr) << c.nombre;
            EXPECT_EQ(d.focusWidget()->objectName(), c.foco) << c.nombre;
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted) << c.nombre;
            EXPECT_EQ(cont.numero, c.guardado) << c.nombre;
            // The dialog shows descriptions and the container keeps codes: CONTAINER becomes CN
            // and 20 PIES STANDARD becomes 22G1. The same two codes are what the save test later
            // finds in the table of containers.
            EXPECT_EQ(cont.calificador, "CN") << c.nombre;
            EXPECT_EQ(cont.tamano, "22G1") << c.nombre;
            EXPECT_DOUBLE_EQ(cont.Peso_Bruto, 1) << c.nombre;
            EXPECT_TRUE(cont.lleno) << c.nombre;
            EXPECT_EQ(cont.operacion, "A") << c.nombre;
        }
    }
}

// Checks the formula apart from the dialog. Each number is split into the digit that was entered
// and the digit that is calculated; a blank in the digit's place counts as 0 entered, which is
// where the zero in the dialog's question comes from.
TEST(DigitoContenedor, LaFormulaDeLosEjemplos)
{
    struct Caso {
        const char* numero;
        int ingresado;
        int calculado;
    };
    // For CSQU-305438 the letters count 13, 30, 28 and 32 and the weights double from 1 to 512: 13
    // + 60 + 112 + 256 for the letters and 48 + 0 + 320 + 512 + 768 + 4096 for the digits make
    // 6185, and 6185 = 11 x 562 + 3. The last row takes its expected digit from the function
    // itself, so it tests that both functions agree and not the value.
    const Caso casos[] = {
        {"CSQU-305438-3", 3, 3},
        {"CSQU-305438-4", 4, 3},
        {"CSQU-305438- ", 0, 3},
        {"MSCU-000000-0", 0, digito_control_contenedor(QStringLiteral("MSCU"), QStringLiteral("000000"))},
    };
    for (const Caso& c : casos) {
        const DigitoContenedor d = verifico_digito_contenedor(QLatin1String(c.numero));
        EXPECT_EQ(d.ingresado, c.ingresado) << c.numero;
        EXPECT_EQ(d.calculado, c.calculado) << c.numero;
    }
    // The worked example: 6185 mod 11.
    EXPECT_EQ(6185 % 11, digito_control_contenedor(QStringLiteral("CSQU"), QStringLiteral("305438")));
}

TEST_P(DetalleMic, IndicadorYPrecintosDelContenedor)
{
    // Two dialogs work on this one container in turn: d fills it as a new one, then e opens it as
    // an existing one. What the first part stores is the starting point of the second.
    Contenedor cont;
    Tnuevo_cont d;
    d.c = &cont;
    d.show();
    // "VACIO" with nothing typed: "NC", and the seals can no longer be typed.
    elijo(d.cmbIndicador, QStringLiteral("VACIO"));
    EXPECT_EQ(d.edtPrecinto1->text(), "NC");
    EXPECT_FALSE(d.edtPrecinto1->isEnabled());
    EXPECT_FALSE(d.SpeedButton1->isEnabled());
    // Choosing LLENO again must undo both locks. Otherwise a clerk who picked VACIO by mistake
    // could not enter a seal any more.
    elijo(d.cmbIndicador, QStringLiteral("LLENO"));
    EXPECT_TRUE(d.edtPrecinto1->isEnabled());
    EXPECT_TRUE(d.SpeedButton1->isEnabled());
    // A typed seal is kept when "VACIO" is chosen afterwards.
    tecleo(d.edtPrecinto1, QStringLiteral("SELLO-7"));
    // NC is a filler for an empty seal only. With SELLO-7 already typed, the change to VACIO must
    // not overwrite it.
    elijo(d.cmbIndicador, QStringLiteral("VACIO"));
    EXPECT_EQ(d.edtPrecinto1->text(), "SELLO-7");
    elijo(d.cmbIndicador, QStringLiteral("LLENO"));
    // The seal is emptied first because the double click fills in S/N just where there is no text.
    // The second double click finds S/N there and leaves it alone.
    d.edtPrecinto1->clear();
    QTest::mouseDClick(d.edtPrecinto1, Qt::LeftButton);
    EXPECT_EQ(d.edtPrecinto1->text(), "S/N");
    QTest::mouseDClick(d.edtPrecinto1, Qt::LeftButton);
    EXPECT_EQ(d.edtPrecinto1->text(), "S/N") << "only an empty seal takes S/N";
    EXPECT_EQ(d.edtPrecinto1->maxLength(), 15);      // what the seal columns hold

    // Seals 2 to 9 through the list: held until "Aceptar".
    PasosDialogos pasos;
    // The opened list edits a copy: after its accept() the container's precinto2 is still empty,
    // and S2 and S3 reach the container when boton1Click runs on the outer dialog. Cancelling the
    // outer dialog must therefore be able to drop them.
    pasos.luego<Tprecintos>([](Tprecintos* p) {
        EXPECT_EQ(p->windowTitle(), "Precintos del Mic/Dta");
        p->pongo({QStringLiteral("S2"), QStringLiteral("S3")});
        p->accept();
    });
    pulso(d.SpeedButton1);
    EXPECT_TRUE(pasos.terminados());
    EXPECT_TRUE(cont.precinto2.isEmpty());
    lleno_contenedor(&d, QStringLiteral("CSQU3054383"));
    // The blank choice is a legitimate operation and is stored as an empty string, in contrast to
    // the A that a new dialog proposes.
    elijo(d.operacion, QString());
    d.boton1Click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The first seal comes from the edit and the following ones from the list, in order and
    // without gaps: P1, then S2 and S3, and the fourth stays empty.
    EXPECT_EQ(cont.precinto1, "P1");
    EXPECT_EQ(cont.precinto2, "S2");
    EXPECT_EQ(cont.precinto3, "S3");
    EXPECT_TRUE(cont.precinto4.isEmpty());
    EXPECT_TRUE(cont.operacion.isEmpty());
    EXPECT_DOUBLE_EQ(cont.Peso_Bruto, 1200.5);

    // An existing container: its number is shown, cannot change and is not checked again.
    cont.numero = QStringLiteral("CSQU-305438-4");
    // The container is changed by hand so that the second dialog has to show values different from
    // the defaults: operation M instead of A, and VACIO instead of LLENO. The number ends in 4
    // where the formula gives 3, so a repeated check would show up as a question.
    cont.operacion = QStringLiteral("M");
    cont.lleno = false;
    Tnuevo_cont e;
    e.c = &cont;
    e.Cargo_Form();
    EXPECT_EQ(e.edtnumero->text(), "CSQU-305438-4");
    EXPECT_FALSE(e.edtnumero->isEnabled());
    EXPECT_EQ(e.tamano->currentText(), "20 PIES STANDARD");
    EXPECT_EQ(e.calif->currentText(), "CONTAINER");
    // The operation list is addressed by position in several tests: position 0 is the blank one,
    // and position 3 stands for M.
    EXPECT_EQ(e.operacion->currentIndex(), 3);
    EXPECT_EQ(e.cmbIndicador->currentText(), "VACIO");
    EXPECT_EQ(e.edtPesoBruto->text(), muestro_numero_formulario(1200.5, 2));
    // The first seal is not part of this list; it has its own edit. Empty seal fields are left out
    // too, so the list holds two entries and not eight.
    EXPECT_EQ(e.precintos_adicionales, (QStringList{"S2", "S3"}));
    grabador.limpio();
    // Confirmed without touching anything: the wrong digit must raise no question, and the empty
    // indicator must survive the round trip through the dialog.
    e.boton1Click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_TRUE(grabador.textos(TipoMensaje::PreguntaError).empty());
    EXPECT_FALSE(cont.lleno);
}

// ---- The seals list's rules ----

TEST_P(DetalleMic, ReglasDeLaListaDePrecintos)
{
    // One row is a list of seals, a command on it and the list expected afterwards. Since row 0 is
    // chosen in all cases, modificar and eliminar act on the first seal; agregar ignores which row
    // is chosen.
    struct Caso {
        const char* nombre;
        QStringList antes;
        int maximo;
        const char* comando;    // "agregar", "modificar" (row 0), "eliminar" (row 0)
        QString tecleado;       // what the entry gets; empty: cancelled when `cancelo`
        bool cancelo;
        std::vector<bool> respuestas;
        QStringList despues;
        QString error;
        QString pregunta;
    };
    // The limit is checked with lists on both sides of it: with 8 seals and a maximum of 8 another
    // is refused, with 7 the eighth goes in. Rows with -1 do not set a limit. Duplicates are
    // compared without regard to case, so abc123 clashes with ABC123, but a seal being modified is
    // not compared with itself and may change its own case.
    const QStringList ocho = {"1", "2", "3", "4", "5", "6", "7", "8"};
    const std::vector<Caso> casos = {
        {"agrego", {"ABC123"}, -1, "agregar", "X-9", false, {}, {"ABC123", "X-9"}, "", ""},
        {"repetido en otra caja", {"ABC123"}, -1, "agregar", "abc123", false, {}, {"ABC123"}, "Precinto ya esta declarado", ""},
        {"vacio", {"ABC123"}, -1, "agregar", "   ", false, {}, {"ABC123"}, "Debe ingresar Numero de Precinto", ""},
        {"cancelado", {"ABC123"}, -1, "agregar", "", true, {}, {"ABC123"}, "", ""},
        {"noveno adicional", ocho, 8, "agregar", "9", false, {}, ocho, "Solo se pueden declarar 8 precintos adicionales", ""},
        {"octavo adicional", ocho.mid(0, 7), 8, "agregar", "8", false, {}, ocho, "", ""},
        {"modifico a su propia caja", {"ABC123", "Z"}, -1, "modificar", "abc123", false, {}, {"abc123", "Z"}, "", ""},
        {"modifico a otro existente", {"ABC123", "Z"}, -1, "modificar", "z", false, {}, {"ABC123", "Z"},
         "Precinto ya esta declarado", ""},
        {"modifico a vacio", {"ABC123"}, -1, "modificar", "", false, {}, {"ABC123"}, "Debe ingresar Numero de Precinto", ""},
        {"elimino, OK", {"ABC123", "Z"}, -1, "eliminar", "", false, {true}, {"Z"}, "",
         "Seguro desea eliminar precinto \"ABC123\" ?"},
        {"elimino, No", {"ABC123", "Z"}, -1, "eliminar", "", false, {false}, {"ABC123", "Z"}, "",
         "Seguro desea eliminar precinto \"ABC123\" ?"},
    };
    for (const Caso& c : casos) {
        grabador.limpio();
        for (bool r : c.respuestas)
            grabador.respondo({r});
        Tprecintos p;
        p.maximo = c.maximo;
        p.pongo(c.antes);
        p.lista->setCurrentItem(p.lista->topLevelItem(0));
        const QString comando = QLatin1String(c.comando);
        // Two kinds of row open no entry dialog: deleting, which asks a question instead, and
        // adding to a full list, which is refused before anything can be typed. The second is
        // recognised by its expected error text, so a change of that text in the table must be
        // made here as well.
        const bool abre = comando != QLatin1String("eliminar") && QString(c.error) != QLatin1String("Solo se pueden declarar 8 precintos adicionales");
        {
            // The steps live in their own block around the one command they belong to. When no
            // dialog is expected none is queued, and terminados() is then true with nothing to
            // wait for.
            PasosDialogos pasos;
            if (abre)
                pasos.luego<Tfrmprecinto>([&](Tfrmprecinto* e) {
                    EXPECT_EQ(e->numero->maxLength(), 15);
                    // Leaves through reject() with the edit untouched, so the cancelled row shows
                    // neither the empty seal message nor a change in the list.
                    if (c.cancelo)
                        return e->reject();
                    tecleo(e->numero, c.tecleado);
                    e->accept();
                });
            if (comando == QLatin1String("agregar"))
                p.Agregar1->trigger();
            else if (comando == QLatin1String("modificar"))
                p.Modificar1->trigger();
            else
                p.Eliminar1->trigger();
            EXPECT_TRUE(pasos.terminados()) << c.nombre;
        }
        EXPECT_EQ(p.precintos(), c.despues) << c.nombre;
        EXPECT_EQ(ultimo_error(), c.error) << c.nombre;
        const auto preguntas = grabador.textos(TipoMensaje::PreguntaInformacion);
        EXPECT_EQ(preguntas.empty() ? QString() : preguntas.back(), c.pregunta) << c.nombre;
        // The target starts with an unrelated entry to prove that actualizo replaces the contents
        // of the list it is given and does not append to them.
        QStringList copia = {QStringLiteral("viejo")};
        p.actualizo(copia);
        EXPECT_EQ(copia, c.despues) << c.nombre;
    }
}

// ---- The editor's commands ----

// A line allocated to a manifest that already has a container takes its link at once, and the
// page "Contenedores" shows and counts it then, not after the save; a double click on a CRT line
// with balance allocates it as Enter does, and removing the line takes its link off the page.
TEST_P(DetalleMic, LaLineaNuevaSeVeEnContenedoresAlInstante)
{
    // A CRT with two lines of 3 and 4 packages. The helper's second argument gives the packages of
    // each line, and the totals expected further down come from it.
    guardo_crt(QStringLiteral("CRT-V"), {3, 4});
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    // The text is fetched again at each call, since the label changes with the links; a string
    // taken once would keep the first total.
    auto resumen = [&] { return f.findChild<QLabel*>(QStringLiteral("resumen_contenedores"))->text(); };
    lleno_cabezal(f, QStringLiteral("UY-V1"));
    // The line is carried before the container exists, so its link is made by adding the
    // container. The second line goes the opposite way, with the container already there, and both
    // ways must end in the same kind of link.
    asigno(f, QStringLiteral("CRT-V"), 0);
    agrego_contenedor(f, QStringLiteral("CSQU3054383"));
    EXPECT_EQ(columna_lista(f.asos_contenedores, 1), QStringList{"  1"});
    // The CRT number and the goods show whole in the grid.
    ASSERT_EQ(f.lineas->topLevelItemCount(), 1);
    // Column 0 holds the CRT number and column 3 the goods. The text's width plus 6 pixels must
    // fit in the column, so that neither is cut short on the screen.
    for (int c : {0, 3}) {
        const QString texto = f.lineas->topLevelItem(0)->text(c);
        EXPECT_FALSE(texto.isEmpty()) << c;
        EXPECT_LE(f.lineas->fontMetrics().horizontalAdvance(texto) + 6, f.lineas->columnWidth(c)) << c;
    }

    // The second line by double click.
    ASSERT_GT(f.lista->topLevelItemCount(), 1);
    QTreeWidgetItem* segunda = f.lista->topLevelItem(1);
    f.lista->setCurrentItem(segunda);
    // Emits the signal itself instead of simulating the mouse, which avoids depending on where the
    // row is painted. Whatever is connected to it runs before the next line.
    emit f.lista->itemDoubleClicked(segunda, 0);
    EXPECT_EQ(codigos_asos(*gl_mic), "1:CSQU-305438-3:A:3 2:CSQU-305438-3:A:4");
    EXPECT_EQ(columna_lista(f.asos_contenedores, 1), (QStringList{"  1", "  2"}));
    EXPECT_EQ(columna_lista(f.asos_contenedores, 3), (QStringList{muestro_cantidad_formulario(3), muestro_cantidad_formulario(4)}));
    // The total is 3 + 4 = 7 for the container. The label is searched for this part instead of
    // compared whole.
    EXPECT_TRUE(resumen().contains(QStringLiteral("CSQU-305438-3: ") + muestro_cantidad_formulario(7)))
        << resumen().toStdString();

    // The line taken off the manifest leaves the page at once too.
    elijo_fila(f.lineas, 1);
    f.Eliminar2->trigger();
    EXPECT_EQ(columna_lista(f.asos_contenedores, 1), QStringList{"  1"});
    EXPECT_TRUE(resumen().contains(QStringLiteral("CSQU-305438-3: ") + muestro_cantidad_formulario(3)))
        << resumen().toStdString();
}

TEST_P(DetalleMic, ContenedoresAsociacionesYPrecintosHastaLaBase)
{
    guardo_crt(QStringLiteral("CRT-C"), {3, 4});
    gl_mic->inicializo();
    // Declared outside the block because the form is destroyed at its end, while the stored
    // manifest is read again by this id afterwards.
    int cod = 0;
    {
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-C1"));
        asigno(f, QStringLiteral("CRT-C"), 0);
        asigno(f, QStringLiteral("CRT-C"), 1);
        // Filling the header and carrying lines come before this, and the flag is cleared so that
        // what follows shows the effect of the container command alone. The same is done further
        // on before other commands.
        gl_mic->tiene_cambios = false;

        // "Agregar" then "Cancelar": no container, no link, but the manifest is marked changed.
        {
            PasosDialogos pasos;
            pasos.luego<Tnuevo_cont>([](Tnuevo_cont* d) { d->reject(); });
            f.Agregar2->trigger();
        }
        EXPECT_EQ(gl_mic->Contenedores.Count(), 0);
        EXPECT_EQ(codigos_asos(*gl_mic), "");
        EXPECT_TRUE(gl_mic->tiene_cambios);

        // "Agregar": one link per carried line, with each line's packages and "A".
        agrego_contenedor(f, QStringLiteral("CSQU3054383"));
        ASSERT_EQ(gl_mic->Contenedores.Count(), 1);
        EXPECT_EQ(codigos_asos(*gl_mic), "1:CSQU-305438-3:A:3 2:CSQU-305438-3:A:4");
        EXPECT_EQ(columna_lista(f.contenedores, 0), QStringList{"CSQU-305438-3"});
        EXPECT_EQ(columna_lista(f.contenedores, 1), QStringList{"20 PIES STANDARD"});
        EXPECT_EQ(columna_lista(f.contenedores, 2), QStringList{muestro_numero_formulario(1200.5, 2)});
        EXPECT_EQ(columna_lista(f.asos_contenedores, 4), (QStringList{"Alta", "Alta"}));
        EXPECT_EQ(columna_lista(f.asos_contenedores, 1), (QStringList{"  1", "  2"}));

        // "Asociar a todas las Lineas" twice adds nothing; without a row it does nothing.
        gl_mic->tiene_cambios = false;
        // Two different reasons for doing nothing are told apart: without a row the flag stays
        // false, while with a row and nothing left to add the links stay the same but the manifest
        // is marked changed.
        f.AsociaratodaslasLineas1->trigger();
        EXPECT_FALSE(gl_mic->tiene_cambios) << "no row chosen";
        elijo_fila(f.contenedores, 0);
        f.AsociaratodaslasLineas1->trigger();
        f.AsociaratodaslasLineas1->trigger();
        EXPECT_EQ(codigos_asos(*gl_mic), "1:CSQU-305438-3:A:3 2:CSQU-305438-3:A:4");
        EXPECT_TRUE(gl_mic->tiene_cambios);

        // A second container: every line is already whole in the first, so it takes none and
        // the clerk is told which.
        agrego_contenedor(f, QStringLiteral("MSKU1234565"));
        // The number is taken as stored, with its dashes, because the notice and the link texts
        // use that form. MSKU1234565 passes the check (5560 mod 11 is 5), so no question
        // interrupts the helper.
        const QString segundo = gl_mic->Contenedores.get_item(1)->numero;
        EXPECT_EQ(ultima_informacion(), QStringLiteral("No se asoció el contenedor %1 a estas líneas, cuyos bultos ya están "
                                                       "todos en otros contenedores: CRT CRT-C línea 1, CRT CRT-C línea 2.")
                                            .arg(segundo));
        ASSERT_EQ(f.asos_contenedores->topLevelItemCount(), 2);

        // Links changed: half of line 1 and none of line 2 left in the first container.
        gl_mic->tiene_cambios = false;
        elijo_fila(f.asos_contenedores, 0);
        {
            PasosDialogos pasos;
            pasos.luego<Tfrmasocont>([&](Tfrmasocont* d) {
                EXPECT_EQ(d->windowTitle(), "Asociacion Crt - Contenedor");
                EXPECT_EQ(d->conocimiento->text(), "CRT-C");
                EXPECT_EQ(d->linea->text(), "1");
                EXPECT_EQ(d->contenedor->text(), "CSQU-305438-3");
                EXPECT_EQ(d->bultos->text(), muestro_numero_formulario(3, 3));
                EXPECT_EQ(d->operacion->currentText(), "Alta");
                tecleo(d->bultos, muestro_numero_formulario(1.5, 3));
                d->operacion->setCurrentIndex(0);
                d->accept();
            });
            f.Modificar4->trigger();
            EXPECT_TRUE(pasos.terminados());
        }
        {
            PasosDialogos pasos;
            pasos.luego<Tfrmasocont>([](Tfrmasocont* d) {
                // Text that is not a number is taken as 0 packages here, unlike in the container
                // dialog, where it is refused. The link stays with 0 and is not removed.
                tecleo(d->bultos, QStringLiteral("abc"));
                d->operacion->setCurrentIndex(0);
                d->accept();
            });
            elijo_fila(f.asos_contenedores, 1);
            f.Modificar4->trigger();
        }
        EXPECT_EQ(codigos_asos(*gl_mic), "1:CSQU-305438-3::1.5 2:CSQU-305438-3::0");
        EXPECT_FALSE(gl_mic->tiene_cambios);

        // The second container now takes what is left of each line.
        elijo_fila(f.contenedores, 1);
        f.AsociaratodaslasLineas1->trigger();
        EXPECT_EQ(codigos_asos(*gl_mic),
                  QStringLiteral("1:CSQU-305438-3::1.5 1:%1:A:1.5 2:CSQU-305438-3::0 2:%1:A:4").arg(segundo));

        // A link may not take more than its line leaves it: refused, and the dialog comes back
        // with what was typed; then one link changed and one removed, neither marking the manifest.
        gl_mic->tiene_cambios = false;
        grabador.limpio();
        elijo_fila(f.asos_contenedores, 1);
        {
            PasosDialogos pasos;
            // One trigger leads to two openings of the dialog, and the counter tells the shared
            // step which one it is in. First it types 3, above the 1.5 that the other container
            // leaves free; then it finds the 3 still in the edit and corrects it to 1.5, which is
            // exactly the limit and passes.
            int vez = 0;
            auto paso = [&](Tfrmasocont* d) {
                if (++vez == 1) {
                    EXPECT_EQ(d->contenedor->text(), segundo);
                    tecleo(d->bultos, muestro_numero_formulario(3, 3));
                } else {
                    EXPECT_EQ(d->bultos->text(), muestro_numero_formulario(3, 3));
                    tecleo(d->bultos, muestro_numero_formulario(1.5, 3));
                    d->operacion->setCurrentIndex(3);
                }
                d->accept();
            };
            pasos.luego<Tfrmasocont>(paso);
            pasos.luego<Tfrmasocont>(paso);
            f.Modificar4->trigger();
            EXPECT_TRUE(pasos.terminados());
        }
        // The whole list of errors is compared, not just the last one, so the accepted second
        // attempt must not have added another. The first figure is what the line carries, the
        // second what is free.
        EXPECT_EQ(grabador.textos(TipoMensaje::Error),
                  std::vector<QString>{QStringLiteral("La línea 1 del CRT CRT-C lleva %1 bultos y los otros contenedores ya "
                                                      "declaran %2: a este contenedor se le pueden asignar a lo sumo %2.")
                                           .arg(muestro_cantidad_formulario(3), muestro_cantidad_formulario(1.5))});
        elijo_fila(f.asos_contenedores, 3);
        f.Eliminar4->trigger();
        EXPECT_EQ(codigos_asos(*gl_mic), QStringLiteral("1:CSQU-305438-3::1.5 1:%1:M:1.5 2:CSQU-305438-3::0").arg(segundo));
        EXPECT_FALSE(gl_mic->tiene_cambios);

        // Deleting the first container also removes its links.
        elijo_fila(f.contenedores, 0);
        f.Eliminar3->trigger();
        EXPECT_TRUE(gl_mic->tiene_cambios);
        EXPECT_EQ(columna_lista(f.contenedores, 0), QStringList{segundo});
        EXPECT_EQ(codigos_asos(*gl_mic), QStringLiteral("1:%1:M:1.5").arg(segundo));

        // The manifest's seals.
        {
            PasosDialogos pasos;
            pasos.luego<Tprecintos>([](Tprecintos* p) {
                EXPECT_TRUE(p->precintos().isEmpty());
                // One seal holds lower case, a space and an accented letter, to prove that the
                // text reaches the column and comes back unchanged.
                p->pongo({QStringLiteral("PR-1"), QStringLiteral("pr-2 ñ")});
                p->accept();
            });
            pulso(f.boton_precintos);
            EXPECT_TRUE(pasos.terminados());
        }
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted) << ultimo_error().toStdString();
        cod = gl_mic->id();
    }
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select precinto from TR600013 where codigo=%1 order by orden").arg(cod)),
              (QStringList{"PR-1", QStringLiteral("pr-2 ñ")}));
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select numero, calificador, tamano, precinto1 from TR600015 where codigo=%1").arg(cod)),
              QStringList{QStringLiteral("MSKU-123456-5|CN|22G1|P1")});
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select linea, contenedor, operacion from TR600019 where codigo=%1 order by linea").arg(cod)),
              QStringList{QStringLiteral("1|MSKU-123456-5|M")});
    // Read through a separate object, so that what is checked comes from the stored rows and not
    // from what the editor left in memory. It needs the list of assigned CRTs before cargo(), as
    // the links hang from the CRTs' lines.
    mic leido(db());
    leido.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(leido.cargo(cod));
    EXPECT_EQ(codigos_asos(leido), "1:MSKU-123456-5:M:1.5");
    ASSERT_EQ(leido.Contenedores.Count(), 1);
    EXPECT_DOUBLE_EQ(leido.Contenedores.get_item(0)->Peso_Bruto, 1200.5);

    // Reopened: the lists show what was stored; Enter on a container row is "Modificar", and
    // on a numbered manifest it marks the header "M" even when the dialog is cancelled.
    ASSERT_TRUE(gl_mic->cargo(cod));
    // Set in memory after loading, to take the path of a numbered manifest without having to
    // number it. The form reads this object, so it must be set before Cargo_form().
    gl_mic->numerado = true;
    TFrm_Manifiestos g;
    // Tells the form that it shows a stored manifest and not a new one; it goes before
    // Cargo_form(), which fills the lists from gl_mic.
    g.alta = false;
    g.Cargo_form();
    EXPECT_EQ(columna_lista(g.contenedores, 0), QStringList{"MSKU-123456-5"});
    EXPECT_EQ(columna_lista(g.asos_contenedores, 4), QStringList{"Modificacion"});
    // Both are cleared so that the values checked at the end can come only from the key press on
    // the container row.
    gl_mic->tipo_reg.clear();
    gl_mic->modificado = false;
    elijo_fila(g.contenedores, 0);
    PasosDialogos pasos;
    pasos.luego<Tnuevo_cont>([](Tnuevo_cont* d) {
        EXPECT_FALSE(d->edtnumero->isEnabled());
        d->reject();
    });
    QTest::keyClick(g.contenedores, Qt::Key_Return);
    EXPECT_TRUE(pasos.terminados());
    EXPECT_EQ(gl_mic->tipo_reg, "M");
    EXPECT_TRUE(gl_mic->modificado);
    EXPECT_TRUE(gl_mic->tiene_cambios);
}

// Two containers for the same lines never declare a line's packages twice: the second takes
// what the first left; the page says what each container declares; "Aceptar" refuses a line
// whose links declare more than it carries, and what is stored never does.
TEST_P(DetalleMic, CadaContenedorDeclaraSoloLoQueQuedaDeLaLinea)
{
    guardo_crt(QStringLiteral("CRT-V"), {1200, 5});
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    lleno_cabezal(f, QStringLiteral("UY-V1"));
    asigno(f, QStringLiteral("CRT-V"), 0);
    asigno(f, QStringLiteral("CRT-V"), 1);
    agrego_contenedor(f, QStringLiteral("CSQU3054383"));
    agrego_contenedor(f, QStringLiteral("MSKU1234565"));
    // The second container was added when the first already held 1200 and 5, which is all of both
    // lines. It got no links but it does appear in the summary, with 0.
    EXPECT_EQ(codigos_asos(*gl_mic), "1:CSQU-305438-3:A:1200 2:CSQU-305438-3:A:5");
    auto resumen = [&] { return f.findChild<QLabel*>(QStringLiteral("resumen_contenedores"))->text(); };
    EXPECT_EQ(resumen(), QStringLiteral("Bultos a declarar por contenedor: CSQU-305438-3: %1; MSKU-123456-5: %2")
                             .arg(muestro_cantidad_formulario(1205), muestro_cantidad_formulario(0)));

    // 700 of line 1 stay in the first; the second takes the other 500 and nothing of line 2.
    gl_mic->crts.get_item(0)->lineas.get_linea(1)->Asoc_Cont.get_contenedor(QStringLiteral("CSQU-305438-3"))->bultos = 700;
    grabador.limpio();
    elijo_fila(f.contenedores, 1);
    f.AsociaratodaslasLineas1->trigger();
    EXPECT_EQ(codigos_asos(*gl_mic), "1:CSQU-305438-3:A:700 1:MSKU-123456-5:A:500 2:CSQU-305438-3:A:5");
    EXPECT_EQ(ultima_informacion(), QStringLiteral("No se asoció el contenedor MSKU-123456-5 a estas líneas, cuyos bultos ya "
                                                   "están todos en otros contenedores: CRT CRT-V línea 2."));
    EXPECT_EQ(resumen(), QStringLiteral("Bultos a declarar por contenedor: CSQU-305438-3: %1; MSKU-123456-5: %2")
                             .arg(muestro_cantidad_formulario(705), muestro_cantidad_formulario(500)));

    // Links declaring more than the line carries (as an older manifest may hold) are refused
    // at "Aceptar", on the containers page, and nothing is stored.
    gl_mic->crts.get_item(0)->lineas.get_linea(1)->Asoc_Cont.get_contenedor(QStringLiteral("MSKU-123456-5"))->bultos = 1200;
    f.Muestro_asos_contenedores();
    const QString exceso = QStringLiteral("La línea 1 del CRT CRT-V lleva %1 bultos y sus contenedores declaran %2. "
                                          "Corrija los bultos de sus asociaciones con contenedores.")
                               .arg(QLocale().toString(1200.0, 'f', QLocale::FloatingPointShortest),
                                    QLocale().toString(1900.0, 'f', QLocale::FloatingPointShortest));
    EXPECT_TRUE(resumen().endsWith(exceso)) << resumen().toStdString();
    grabador.limpio();
    // Refused as a whole: the error repeats the text already shown on the page, the editor turns
    // to that page, the dialog is not accepted and the table of manifests stays empty, so no
    // partial save happens either.
    f.okClick();
    EXPECT_EQ(ultimo_error(), exceso);
    EXPECT_EQ(f.paginas->tabText(f.paginas->currentIndex()), "Contenedores");
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(cuento("TR600007"), 0);

    // 700 + 500 makes exactly 1200, and the equal case must pass. The same form is used again,
    // which shows that a refusal leaves it ready for another try.
    gl_mic->crts.get_item(0)->lineas.get_linea(1)->Asoc_Cont.get_contenedor(QStringLiteral("MSKU-123456-5"))->bultos = 500;
    f.okClick();
    ASSERT_EQ(f.result(), QDialog::Accepted) << ultimo_error().toStdString();
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select linea, contenedor, bultos from TR600019 where codigo=%1 "
                                             "order by linea, contenedor")
                                  .arg(gl_mic->id())),
              (QStringList{"1|CSQU-305438-3|700", "1|MSKU-123456-5|500", "2|CSQU-305438-3|5"}));
}

// A carried CRT that waits for its freight split is named under the carried lines, and its rows
// say what is missing.
TEST_P(DetalleMic, LosCrtsSinDesgloseDelFleteSeNombranEnLaLista)
{
    // CRT-S is marked as waiting after it is saved and CRT-T is not, so the notice must tell one
    // carried CRT from the other and not appear for just any of them.
    const int cod = guardo_crt(QStringLiteral("CRT-S"), {3});
    guardo_crt(QStringLiteral("CRT-T"), {2});
    gl_crt->marco_falta_desglose(cod, true);
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    // isVisible() is true only when the parents are visible too, so without showing the form the
    // checks on the notice would fail whatever the notice did.
    f.show();
    lleno_cabezal(f, QStringLiteral("UY-S1"));
    auto* aviso = f.findChild<QLabel*>(QStringLiteral("aviso_desglose"));
    ASSERT_NE(aviso, nullptr);
    asigno(f, QStringLiteral("CRT-T"), 0);
    EXPECT_FALSE(aviso->isVisible());
    asigno(f, QStringLiteral("CRT-S"), 0);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(), QStringLiteral("Falta el desglose del flete del CRT CRT-S: ábralo con \"Modificar CRT\" "
                                            "para completarlo."));
    ASSERT_EQ(f.lineas->topLevelItemCount(), 2);
    EXPECT_EQ(f.lineas->topLevelItem(1)->toolTip(0), texto_falta_desglose(QStringLiteral("CRT-S")));
    EXPECT_TRUE(f.lineas->topLevelItem(0)->toolTip(0).isEmpty());
    // The notice is seen whole, without scrolling, on every page of an editor that fits a
    // 1366x768 screen; it follows the lines when the waiting CRT leaves.
    EXPECT_LE(f.frameGeometry().width(), 1366);
    EXPECT_LE(f.frameGeometry().height(), 768);
    for (int i = 0; i < f.paginas->count(); ++i) {
        f.paginas->setCurrentIndex(i);
        // Lets the pending layout and paint work of the page change finish; the positions measured
        // next would otherwise belong to the page before.
        QApplication::processEvents();
        const QString pagina = f.paginas->tabText(i);
        EXPECT_TRUE(aviso->isVisible()) << pagina.toStdString();
        // Three different ways to be cut off are checked: lying outside the form's rectangle,
        // being covered or clipped by another widget, and being too low for the wrapped text at
        // its present width.
        EXPECT_TRUE(f.rect().contains(QRect(aviso->mapTo(&f, QPoint(0, 0)), aviso->size()))) << pagina.toStdString();
        EXPECT_EQ(aviso->visibleRegion(), QRegion(aviso->rect())) << pagina.toStdString();
        EXPECT_GE(aviso->height(), aviso->heightForWidth(aviso->width())) << "the whole text, " << pagina.toStdString();
    }
    f.paginas->setCurrentIndex(0);
    // Row 1 is CRT-S, carried second. Once it is gone, CRT-T is still carried but waits for
    // nothing, so the notice hides again.
    elijo_fila(f.lineas, 1);
    f.Eliminar2->trigger();
    ASSERT_EQ(f.lineas->topLevelItemCount(), 1);
    EXPECT_FALSE(aviso->isVisible());
}

// What the carried lines' grid and notices show of their CRTs (each line's description, the CRTs
// that wait for their freight split, those that name no origin of their goods) is read at every
// opening of the kept editor: another desk's change shows at the next one. A carried CRT with no
// line left on the manifest is still named.
TEST_P(DetalleMic, LoQueSeMuestraDeLosCrtsLlevadosSeLeeEnCadaApertura)
{
    const int a = guardo_crt(QStringLiteral("CRT-D1"), {3, 4});
    const int b = guardo_crt(QStringLiteral("CRT-D2"), {5});
    const int c = guardo_crt(QStringLiteral("CRT-D3"), {6});
    // Gives CRT-D1 and CRT-D3 an origin and leaves CRT-D2 without one, which is why CRT-D2 alone
    // is named in the first two openings.
    ejecuto(QStringLiteral("update TR600004 set origen_mercaderia = 858 where codigo in (%1, %2)").arg(a).arg(c));
    gl_mic->inicializo();
    int cod = 0;
    {
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-D1"));
        asigno(f, QStringLiteral("CRT-D1"), 0);
        asigno(f, QStringLiteral("CRT-D1"), 1);
        asigno(f, QStringLiteral("CRT-D2"), 0);
        asigno(f, QStringLiteral("CRT-D3"), 0);
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted) << ultimo_error().toStdString();
        cod = gl_mic->id();
    }
    // CRT-D3 stays on the manifest without its line.
    ejecuto(QStringLiteral("delete from TR600009 where codigo = %1 and cod_crt = %2").arg(cod).arg(c));
    // The changes add up from one opening to the next: the second still has the waiting marks set
    // by the first, and the third still has the description set by the second. The order of the
    // rows therefore matters, and a new one must expect what the earlier ones left behind.
    struct Apertura {
        const char* nombre;
        QString cambio;                 // what another desk changed before this opening
        QStringList descripciones;      // the carried rows' goods, in order
        QStringList sin_desglose;
        QStringList sin_origen;
    };
    const Apertura aperturas[] = {
        {"primera", QStringLiteral("update TR600004 set falta_desglose = 1 where codigo in (%1, %2)").arg(a).arg(c),
         {"MERCADERIA 1", "MERCADERIA 2", "MERCADERIA 1"}, {"CRT-D1", "CRT-D3"}, {"CRT-D2"}},
        {"otra mesa cambia la mercaderia",
         QStringLiteral("update TR600003 set descripcion = 'REPUESTOS' where numero = %1 and linea = 2").arg(a),
         {"MERCADERIA 1", "REPUESTOS", "MERCADERIA 1"}, {"CRT-D1", "CRT-D3"}, {"CRT-D2"}},
        {"otra mesa completa los crts",
         QStringLiteral("update TR600004 set falta_desglose = 0, origen_mercaderia = 858 where codigo in (%1, %2, %3)")
             .arg(a)
             .arg(b)
             .arg(c),
         {"MERCADERIA 1", "REPUESTOS", "MERCADERIA 1"}, {}, {}},
    };
    QWidget ventana;
    for (const Apertura& x : aperturas) {
        SCOPED_TRACE(x.nombre);
        // The change goes directly to the tables, behind the back of the objects in memory, as
        // another workstation's would. Then the manifest is loaded and the form filled, in that
        // order, because the form shows what gl_mic holds.
        ejecuto(x.cambio);
        ASSERT_TRUE(gl_mic->cargo(cod));
        // Taken from guardado() instead of being built, so that values remembered from an earlier
        // opening would be noticed here. The window is declared outside the loop for the same
        // reason.
        TFrm_Manifiestos* g = TFrm_Manifiestos::guardado(&ventana);
        ASSERT_NE(g, nullptr);
        g->alta = false;
        g->Cargo_form();
        EXPECT_EQ(columna_lista(g->lineas, 3), x.descripciones);
        EXPECT_EQ(g->aviso_desglose->text(), TFrm_Manifiestos::texto_aviso_desglose(x.sin_desglose));
        // isHidden() tells whether the label itself was hidden, and so gives an answer although
        // this form is never shown; isVisible() would be false in every case.
        EXPECT_EQ(g->aviso_desglose->isHidden(), x.sin_desglose.isEmpty());
        // This label can hold several notices, one on each line of text. It is split so that the
        // one about the origin must match a complete line, and when none is expected it is enough
        // that no text speaks of a CRT.
        const QStringList avisos = g->aviso_casillas->text().split(QLatin1Char('\n'));
        if (x.sin_origen.isEmpty())
            EXPECT_FALSE(g->aviso_casillas->text().contains(QStringLiteral("El CRT"))) << g->aviso_casillas->text().toStdString();
        else
            EXPECT_TRUE(avisos.contains(aviso_crts_sin_origen(x.sin_origen))) << g->aviso_casillas->text().toStdString();
    }
}

// A carried line that another workstation took out of its CRT before the save: nothing is
// stored, the line leaves the editor's list (the clerk is told which), and the next "Aceptar"
// saves the rest.
TEST_P(DetalleMic, LineaQuitadaDelCrtSaleDelEditorAlGuardar)
{
    const int cod_g = guardo_crt(QStringLiteral("CRT-G"), {3, 4});
    guardo_crt(QStringLiteral("CRT-H"), {2});
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    f.show();
    lleno_cabezal(f, QStringLiteral("UY-G1"));
    asigno(f, QStringLiteral("CRT-G"), 0);
    asigno(f, QStringLiteral("CRT-H"), 0);
    ASSERT_EQ(f.lineas->topLevelItemCount(), 2);
    // Deletes the line from the CRT's own rows while the editor still holds it, which leaves the
    // editor with a line that no longer exists. The conflict is found at the save and not before.
    ejecuto(QStringLiteral("delete from TR600003 where numero = %1 and linea = 1").arg(cod_g));

    grabador.limpio();
    f.okClick();
    EXPECT_NE(f.result(), QDialog::Accepted);
    // Checked twice on purpose: against the shared function, to show that the editor uses it, and
    // against the full text, to fix the wording for a single line.
    EXPECT_EQ(ultimo_error(), aviso_lineas_quitadas({QStringLiteral("línea 1 del CRT CRT-G")}));
    EXPECT_EQ(ultimo_error(), QStringLiteral("No se guardó nada: la línea 1 del CRT CRT-G ya no existe (otra estación la "
                                             "quitó del CRT o cambió su número) y se quitó de este manifiesto. Revise el "
                                             "manifiesto y pulse Aceptar para guardarlo."));
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);
    ASSERT_EQ(f.lineas->topLevelItemCount(), 1);
    EXPECT_EQ(f.lineas->topLevelItem(0)->text(0), QStringLiteral("CRT-H"));
    // Taking away the last carried line of CRT-G must also take the CRT out of the manifest; an
    // empty CRT left in memory would make the count 2.
    ASSERT_EQ(gl_mic->crts.Count(), 1);
    EXPECT_EQ(gl_mic->crts.get_item(0)->numero_crt, QStringLiteral("CRT-H"));

    grabador.limpio();
    f.okClick();
    ASSERT_EQ(f.result(), QDialog::Accepted) << ultimo_error().toStdString();
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), 1);
}

// No lines gives no text, and several lines change the sentence to the plural and move the list to
// the end, separated by semicolons. The wording for one line is fixed in the test above.
TEST(AvisoLineasQuitadas, UnaOVarias)
{
    EXPECT_EQ(aviso_lineas_quitadas({}), QString());
    EXPECT_EQ(aviso_lineas_quitadas({QStringLiteral("línea 1 del CRT A"), QStringLiteral("línea 3 del CRT B")}),
              QStringLiteral("No se guardó nada: estas líneas ya no existen (otra estación las quitó de su CRT o cambió su "
                             "número) y se quitaron de este manifiesto: línea 1 del CRT A; línea 3 del CRT B. Revise el "
                             "manifiesto y pulse Aceptar para guardarlo."));
}

// The manifest editor's and the container form's edits take what their columns hold.
TEST_P(DetalleMic, EdicionesTomanLoQueSusColumnasGuardan)
{
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    Tnuevo_cont c;
    // Pairs an edit with the column that stores it. The edits are found by object name, so
    // renaming one of them in a form stops the test at the null check instead of passing
    // unnoticed.
    const struct {
        QWidget* forma;
        const char* control;
        const char* tabla;
        const char* columna;
    } casos[] = {
        {&f, "numero", "TR600007", "numero"},
        {&f, "nro", "TR600007", "numero_dna"},
        {&f, "celular", "TR600007", "celular"},
        {&f, "nro_mic_doc_pre", "TR600007", "nro_mic_doc_pre"},
        {&f, "recinto_doc_pre", "TR600007", "depo_mic_doc_pre"},
        {&f, "gex_doc_pre", "TR600007", "gex_doc_pre"},
        {&c, "edtPrecinto1", "TR600015", "precinto1"},
    };
    for (const auto& k : casos) {
        auto* e = k.forma->findChild<QLineEdit*>(QLatin1String(k.control));
        ASSERT_NE(e, nullptr) << k.control;
        // The width is asked of the database in use instead of being written here, so a column
        // that is widened makes this fail until the edit follows. A width that is not above zero
        // stops the test, since it could not be a real limit.
        const int ancho = largo_columna(db(), QLatin1String(k.tabla), QLatin1String(k.columna));
        ASSERT_GT(ancho, 0) << k.columna;
        EXPECT_EQ(e->maxLength(), ancho) << k.control;
    }
}

// One CRT and several use different sentences, not just a different list, and the names are joined
// with commas. The empty text for no CRTs goes with the label being hidden in that case.
TEST(AvisoDesgloseMic, ConcuerdaEnNumero)
{
    EXPECT_EQ(TFrm_Manifiestos::texto_aviso_desglose({}), QString());
    EXPECT_EQ(TFrm_Manifiestos::texto_aviso_desglose({QStringLiteral("UY1")}),
              QStringLiteral("Falta el desglose del flete del CRT UY1: ábralo con \"Modificar CRT\" para completarlo."));
    EXPECT_EQ(TFrm_Manifiestos::texto_aviso_desglose({QStringLiteral("UY1"), QStringLiteral("UY2")}),
              QStringLiteral("Falta el desglose del flete de los CRT UY1, UY2: ábralos con \"Modificar CRT\" para "
                             "completarlos."));
}

TEST_P(DetalleMic, PaisesDePaso)
{
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    // "Agregar" cancelled leaves nothing.
    {
        PasosDialogos pasos;
        pasos.luego<Tfrm_pais_paso>([](Tfrm_pais_paso* d) { d->reject(); });
        f.Agregar1->trigger();
    }
    // Unlike adding a container, where a cancelled dialog still marks the manifest, a cancelled
    // country must leave the flag alone.
    EXPECT_EQ(gl_mic->Paises_Paso.Count(), 0);
    EXPECT_FALSE(gl_mic->tiene_cambios);
    for (const char* pais : {"ARGENTINA", "BRASIL"}) {
        PasosDialogos pasos;
        pasos.luego<Tfrm_pais_paso>([pais](Tfrm_pais_paso* d) {
            elijo(d->paises, QLatin1String(pais));
            pulso(d->OK);
        });
        f.Agregar1->trigger();
        EXPECT_TRUE(pasos.terminados());
    }
    EXPECT_EQ(columna_lista(f.paises_paso, 0), (QStringList{"ARGENTINA", "BRASIL"}));
    EXPECT_TRUE(gl_mic->tiene_cambios);

    // "Numerado" on the first; "Eliminar" keeps a numbered one marked "B" (icon 3) and drops
    // one not numbered.
    elijo_fila(f.paises_paso, 0);
    f.Numerado1->trigger();
    EXPECT_TRUE(gl_mic->Paises_Paso.get_item(0)->numerado);
    EXPECT_TRUE(gl_mic->Paises_Paso.get_item(0)->operacion.isEmpty());
    // The row keeps the number of its icon in the data role Qt::UserRole + 2, and the checks read
    // it there: 1 for a numbered country, 3 for one marked for removal.
    EXPECT_EQ(f.paises_paso->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 1);
    // "Modificar" of a numbered one opens nothing but marks the manifest.
    gl_mic->tiene_cambios = false;
    elijo_fila(f.paises_paso, 0);
    // No step is queued for a dialog because none may open for a numbered country; the flag is set
    // all the same.
    f.Modificar1->trigger();
    EXPECT_TRUE(gl_mic->tiene_cambios);
    elijo_fila(f.paises_paso, 0);
    // Argentina is numbered, so it stays in the list with operation B. Brazil, in row 1, is not,
    // so the next removal takes it out completely and the list goes down to one row.
    f.Eliminar1->trigger();
    ASSERT_EQ(f.paises_paso->topLevelItemCount(), 2);
    EXPECT_EQ(gl_mic->Paises_Paso.get_item(0)->operacion, "B");
    EXPECT_EQ(f.paises_paso->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 3);
    elijo_fila(f.paises_paso, 1);
    f.Eliminar1->trigger();
    EXPECT_EQ(columna_lista(f.paises_paso, 0), QStringList{"ARGENTINA"});
    // "No numerado" gives "A".
    elijo_fila(f.paises_paso, 0);
    // Runs on a country already marked B, so this also shows that taking the number away replaces
    // the mark for removal with A. It is then saved as an ordinary entry.
    f.Nonumerado1->trigger();
    EXPECT_FALSE(gl_mic->Paises_Paso.get_item(0)->numerado);
    EXPECT_EQ(gl_mic->Paises_Paso.get_item(0)->operacion, "A");

    // Stored with the manifest.
    lleno_cabezal(f, QStringLiteral("UY-P1"));
    f.okClick();
    ASSERT_EQ(f.result(), QDialog::Accepted) << ultimo_error().toStdString();
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select pais, operacion from TR600016 where codigo=%1").arg(gl_mic->id())),
              QStringList{"32|A"});
}

// Every command of the detail pages, on a stored manifest: opened and cancelled it leaves
// nothing to lose, so Escape closes the editor without a question; confirmed with a change,
// Escape asks before the change is thrown away.
TEST_P(DetalleMic, EscapeTrasUnComandoDelDetallePreguntaSoloSiCambioAlgo)
{
    guardo_crt(QStringLiteral("CRT-D"), {3, 4});
    gl_mic->inicializo();
    int cod = 0;
    {
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-D1"));
        asigno(f, QStringLiteral("CRT-D"), 0);
        agrego_contenedor(f, QStringLiteral("CSQU3054383"));
        PasosDialogos pasos;
        pasos.luego<Tfrm_pais_paso>([](Tfrm_pais_paso* d) {
            elijo(d->paises, QStringLiteral("ARGENTINA"));
            pulso(d->OK);
        });
        f.Agregar1->trigger();
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted) << ultimo_error().toStdString();
        cod = gl_mic->id();
    }
    const std::vector<QString> pregunta{QString::fromUtf8("¿Desea descartar los cambios?")};

    // Each command with its dialog either cancelled or confirmed with a change.
    struct Caso {
        const char* nombre;
        std::function<void(TFrm_Manifiestos&, bool, PasosDialogos&)> uso;
    };
    const Caso casos[] = {
        {"Agregar contenedor",
         [](TFrm_Manifiestos& f, bool confirmo, PasosDialogos& pasos) {
             pasos.luego<Tnuevo_cont>([confirmo](Tnuevo_cont* d) {
                 if (!confirmo)
                     return d->reject();
                 lleno_contenedor(d, QStringLiteral("MSKU1234565"));
                 d->boton1Click();
             });
             f.Agregar2->trigger();
         }},
        {"Modificar contenedor",
         [](TFrm_Manifiestos& f, bool confirmo, PasosDialogos& pasos) {
             elijo_fila(f.contenedores, 0);
             pasos.luego<Tnuevo_cont>([confirmo](Tnuevo_cont* d) {
                 if (!confirmo)
                     return d->reject();
                 tecleo(d->edtPesoBruto, muestro_numero_formulario(900, 2));
                 d->boton1Click();
             });
             f.Modificar3->trigger();
         }},
        {"Precintos",
         [](TFrm_Manifiestos& f, bool confirmo, PasosDialogos& pasos) {
             pasos.luego<Tprecintos>([confirmo](Tprecintos* d) {
                 if (!confirmo)
                     return d->reject();
                 d->pongo({QStringLiteral("PR-9")});
                 d->accept();
             });
             pulso(f.boton_precintos);
         }},
        {"Modificar asociacion",
         [](TFrm_Manifiestos& f, bool confirmo, PasosDialogos& pasos) {
             elijo_fila(f.asos_contenedores, 0);
             pasos.luego<Tfrmasocont>([confirmo](Tfrmasocont* d) {
                 if (!confirmo)
                     return d->reject();
                 // Takes the link from 3 packages down to 1.5, within the limit, so no refusal
                 // opens the dialog a second time. Editing a link does not set tiene_cambios, yet
                 // Escape must ask after it, so the question cannot rest on that flag alone.
                 tecleo(d->bultos, muestro_numero_formulario(1.5, 3));
                 d->accept();
             });
             f.Modificar4->trigger();
         }},
        {"Agregar pais de paso",
         [](TFrm_Manifiestos& f, bool confirmo, PasosDialogos& pasos) {
             pasos.luego<Tfrm_pais_paso>([confirmo](Tfrm_pais_paso* d) {
                 if (!confirmo)
                     return d->reject();
                 elijo(d->paises, QStringLiteral("BRASIL"));
                 pulso(d->OK);
             });
             f.Agregar1->trigger();
         }},
        {"Modificar pais de paso",
         [](TFrm_Manifiestos& f, bool confirmo, PasosDialogos& pasos) {
             elijo_fila(f.paises_paso, 0);
             pasos.luego<Tfrm_pais_paso>([confirmo](Tfrm_pais_paso* d) {
                 if (!confirmo)
                     return d->reject();
                 elijo(d->paises, QStringLiteral("BRASIL"));
                 pulso(d->OK);
             });
             f.Modificar1->trigger();
         }},
        {"Modificar linea",
         [](TFrm_Manifiestos& f, bool confirmo, PasosDialogos& pasos) {
             f.lineas->setCurrentItem(f.lineas->topLevelItem(0));
             pasos.luego<Tmodi_linea>([confirmo](Tmodi_linea* d) {
                 if (!confirmo)
                     return d->reject();
                 tecleo(d->bultos, muestro_numero_formulario(1.5, 3));
                 d->BitBtn1Click();
             });
             f.Modificar2->trigger();
         }},
        {"Numeracion manual",
         [](TFrm_Manifiestos& f, bool confirmo, PasosDialogos& pasos) {
             f.lineas->setCurrentItem(f.lineas->topLevelItem(0));
             pasos.luego<TFrm_numera_manual>([confirmo](TFrm_numera_manual* d) {
                 if (!confirmo)
                     return d->reject();
                 tecleo(d->nro_dna, QStringLiteral("5"));
                 d->accept();
             });
             f.numera_manual->trigger();
         }},
        {"Desafectar linea",
         [this](TFrm_Manifiestos& f, bool confirmo, PasosDialogos&) {
             f.lineas->setCurrentItem(f.lineas->topLevelItem(0));
             // This command asks a question instead of opening a dialog, so confirming means
             // queueing the answer, and the queue of dialog steps stays empty. It needs the
             // fixture's recorder, hence the captured this.
             grabador.respondo({confirmo});     // "Va a desafectar la linea ..."
             f.Eliminar2->trigger();
         }},
    };
    for (const Caso& c : casos) {
        for (const bool confirmo : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (confirmo ? ", confirmado" : ", cancelado"));
            // Loads the stored manifest again before each turn, which throws away what the
            // previous turn changed in memory. Without it a confirmed change would still be there
            // when the next cancelled command expects nothing to lose.
            ASSERT_TRUE(gl_mic->cargo(cod));
            TFrm_Manifiestos f;
            f.alta = false;
            f.Cargo_form();
            f.show();
            {
                PasosDialogos pasos;
                c.uso(f, confirmo, pasos);
                // A missing row makes elijo_fila fail inside the command and return only from
                // itself; this check is what ends the test then, before Escape is tried on a form
                // in an unknown state.
                if (HasFatalFailure())
                    return;
                EXPECT_TRUE(pasos.terminados());
            }
            // Drops the messages of the command itself, so that the confirmations compared below
            // come from Escape alone.
            grabador.limpio();
            // With this environment variable set to a folder, the form is saved there as an image
            // in both states of the first command. Unset, it has no effect on the test.
            if (qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS") && std::string(c.nombre) == "Agregar contenedor")
                f.grab().save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + QStringLiteral("/editor_detalle_")
                              + (confirmo ? QStringLiteral("confirmado") : QStringLiteral("cancelado")) + QStringLiteral(".png"));
            f.numero->setFocus();
            QTest::keyClick(f.numero, Qt::Key_Escape);     // a discard question is answered Yes
            EXPECT_FALSE(f.isVisible()) << "the editor stayed open";
            // The exact list is compared: one question after a confirmed change, none after a
            // cancelled command. Adding a container and cancelling sets tiene_cambios in another
            // test, and still no question may come here.
            EXPECT_EQ(grabador.textos(TipoMensaje::Confirmacion), confirmo ? pregunta : std::vector<QString>{});
        }
    }
    // Nothing confirmed above was kept: the stored manifest is as it was saved.
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select numero from TR600015 where codigo=%1").arg(cod)),
              QStringList{QStringLiteral("CSQU-305438-3")});
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select pais from TR600016 where codigo=%1").arg(cod)), QStringList{QStringLiteral("32")});
}

TEST_P(DetalleMic, ComandosSinFilaElegidaNoHacenNada)
{
    guardo_crt(QStringLiteral("CRT-S"), {1});
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    asigno(f, QStringLiteral("CRT-S"), 0);
    agrego_contenedor(f, QStringLiteral("CSQU3054383"));
    // All three lists lose their selection, since adding the container may have left a row chosen
    // and the commands below must find none.
    f.contenedores->clearSelection();
    f.asos_contenedores->clearSelection();
    f.paises_paso->clearSelection();
    gl_mic->tiene_cambios = false;
    const QString antes = codigos_asos(*gl_mic);
    PasosDialogos ninguno;      // any dialog opened here is a failure
    // Removal of a container is left out of this loop because, as checked last, it marks the
    // manifest even without a row, and the flag here has to stay false.
    for (QAction* a : {f.Modificar3, f.AsociaratodaslasLineas1, f.Modificar4, f.Eliminar4, f.Modificar1, f.Eliminar1, f.Numerado1,
                       f.Nonumerado1})
        a->trigger();
    EXPECT_EQ(codigos_asos(*gl_mic), antes);
    EXPECT_EQ(gl_mic->Contenedores.Count(), 1);
    EXPECT_FALSE(gl_mic->tiene_cambios);
    f.Eliminar3->trigger();
    EXPECT_EQ(gl_mic->Contenedores.Count(), 1);
    EXPECT_TRUE(gl_mic->tiene_cambios) << "container delete marks the manifest also without a row";
}

TEST_P(DetalleMic, VentanaDeErroresConYSinCatalogo)
{
    // The errors are written through a separate object and saved first, because salvo_error needs
    // the id that the save gives. The editor then meets them as stored rows when it loads the
    // manifest.
    mic m(db());
    m.uso_crt(gl_crt.get());
    m.inicializo();
    m.numero = QStringLiteral("UY-E1");
    m.empresa = k.empresa;
    m.salvo(false);
    m.salvo_error(m.id(), 7, QStringLiteral("L"), QStringLiteral("linea mala"));
    m.salvo_error(m.id(), 8, QStringLiteral("M"), QStringLiteral("aviso \"ñ\""));
    m.salvo_error(m.id(), 9, QStringLiteral("C"), QStringLiteral("crt malo"));
    struct Caso {
        const char* nombre;
        bool catalogo;
        QStringList nombres;
        std::vector<int> iconos;
    };
    // The window orders by kind and not by the order of saving: codes 7, 8 and 9 were stored as L,
    // M and C and are shown as Conocimiento 9, Linea 7, Manifiesto 8. With the catalogue, code 7
    // is the one that blocks and takes icon 0; the others take 1. Without it, all three share the
    // fallback name and icon 1.
    const Caso casos[] = {
        {"sin catalogo", false, {"Codigo de error no determinado", "Codigo de error no determinado", "Codigo de error no determinado"},
         {1, 1, 1}},
        {"con catalogo", true, {"Crt sin destinatario", "Falta el conductor", "Codigo de error no determinado"}, {1, 0, 1}},
    };
    for (const Caso& c : casos) {
        // The catalogue is shared by the whole program, so each case starts from an empty one and
        // it is emptied again after the loop. A function left in it would change what later tests
        // see.
        catalogo_errores_mic() = CatalogoErroresMic{};
        if (c.catalogo) {
            catalogo_errores_mic().doy_nombre = [](int e) {
                return e == 7 ? QStringLiteral("Falta el conductor")
                       : e == 9 ? QStringLiteral("Crt sin destinatario")
                                : QStringLiteral("Codigo de error no determinado");
            };
            catalogo_errores_mic().doy_tranca = [](int e) { return e == 7 ? QStringLiteral("S") : QStringLiteral("N"); };
        }
        ASSERT_TRUE(gl_mic->cargo(m.id()));
        TFrm_Manifiestos f;
        f.alta = false;
        f.Cargo_form();
        // isVisibleTo() asks whether the button would be seen if the form were, which allows the
        // check without showing the form.
        EXPECT_TRUE(f.mal->isVisibleTo(&f)) << c.nombre;
        PasosDialogos pasos;
        pasos.luego<Tpanta_err>([&](Tpanta_err* d) {
            EXPECT_EQ(d->windowTitle(), "Errores y Mensajes de MIC/DTA");
            EXPECT_EQ(d->mic->text(), "UY-E1");
            EXPECT_EQ(columna_lista(d->lista, 0), (QStringList{"Conocimiento", "Linea", "Manifiesto"})) << c.nombre;
            EXPECT_EQ(columna_lista(d->lista, 1), c.nombres) << c.nombre;
            EXPECT_EQ(columna_lista(d->lista, 2), (QStringList{"crt malo", "linea mala", QStringLiteral("aviso \"ñ\"")})) << c.nombre;
            std::vector<int> iconos;
            for (int i = 0; i < d->lista->topLevelItemCount(); ++i)
                iconos.push_back(Tpanta_err::icono_de(i, d->lista));
            EXPECT_EQ(iconos, c.iconos) << c.nombre;
            d->accept();
        });
        pulso(f.mal);
        EXPECT_TRUE(pasos.terminados()) << c.nombre;
        f.reject();
    }
    catalogo_errores_mic() = CatalogoErroresMic{};
    // A manifest without stored errors shows no button.
    gl_mic->inicializo();
    TFrm_Manifiestos g;
    EXPECT_FALSE(g.mal->isVisibleTo(&g));
}

TEST_P(DetalleMic, FlotaCiudadesYPdfDesdeElEditor)
{
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    // A new trailer: chosen, and the blank first item stays.
    {
        PasosDialogos pasos;
        pasos.luego<TfrmSemi>([](TfrmSemi* d) {
            tecleo(d->edtmatricula, QStringLiteral("STZ9999"));
            elijo(d->cmbpropietarios, QStringLiteral("PROPIETARIO SUR"));
            pulso(d->BitBtn1);
        });
        f.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
        EXPECT_TRUE(pasos.terminados());
    }
    EXPECT_EQ(f.mat_ac->currentText(), "STZ9999");
    // The new trailer is added to the list without taking the place of the blank entry, and the
    // trailer that was there before must still be found after position 0.
    EXPECT_EQ(f.mat_ac->itemText(0), "") << "no trailer stays choosable";
    EXPECT_GE(f.mat_ac->findText(QStringLiteral("STA5005")), 1);

    // A new city without a destination country.
    f.paisdestino->setCurrentIndex(-1);
    grabador.limpio();
    f.findChild<QToolButton*>(QStringLiteral("SpeedButton6"))->click();
    EXPECT_EQ(ultimo_error(), "Debe indicar el Pais de la Nueva Ciudad");

    // The source PDF: a file that is not an existing regular ".pdf" never reaches the desktop.
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("origen.txt"));
    {
        QFile q(txt);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.write("%PDF-1.4\n");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta.pdf")));
    // Four ways to fail: a wrong extension although the content begins like a PDF, a name that
    // does not exist, a folder whose name ends in .pdf, and no path at all. The message ends with
    // the path as given, so in the last case it ends after the space.
    for (const QString& camino : {txt, dir.filePath(QStringLiteral("falta.pdf")), dir.filePath(QStringLiteral("carpeta.pdf")), QString()}) {
        grabador.limpio();
        f.CaminoPDF = camino;
        f.sbVerPDF->click();
        EXPECT_EQ(ultimo_error(), QStringLiteral("No se encontro el archivo ") + camino);
    }
    // An existing one that no program shows: the clerk is told once where it stays.
    const QString pdf = dir.filePath(QStringLiteral("origen.pdf"));
    // The same bytes under a .pdf name are accepted, so the decision goes by the name and by the
    // file being there, not by what it contains.
    ASSERT_TRUE(QFile::copy(txt, pdf));
    // Replaces the program-wide opener with one that reports failure, so no viewer starts during
    // the test. Installing returns the former one, which is put back right after the click and
    // before the checks, so that later tests find it in place.
    const AbridorPdf anterior = instalo_abridor_pdf([](const QString&) { return false; });
    grabador.limpio();
    f.CaminoPDF = pdf;
    f.sbVerPDF->click();
    instalo_abridor_pdf(anterior);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion),
              std::vector<QString>{QString::fromUtf8("No hay un programa para mostrar el PDF. El archivo quedó guardado en ")
                                   + QDir::toNativeSeparators(pdf)});
}

TEST_P(DetalleMic, MenuesDesdeElTeclado)
{
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    f.show();
    for (auto [lista, menu] : {std::pair{f.contenedores, f.menuContenedores}, std::pair{f.asos_contenedores, f.menuAsos},
                               std::pair{f.paises_paso, f.menuPaises}}) {
        lista->setFocus();
        // An event with the keyboard as its reason stands for the menu key. sendEvent() returns
        // with the menu still open, so the menu has to be shown without waiting for a choice; a
        // menu that waited would hold the test here.
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5), lista->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(lista, &e);
        EXPECT_TRUE(menu->isVisible()) << lista->objectName().toStdString();
        menu->hide();
    }
    EXPECT_TRUE(f.BotonOEA->isEnabled());
    for (const char* b : {"SpeedButton1", "SpeedButton3", "SpeedButton2", "SpeedButton4", "SpeedButton7", "SpeedButton15",
                          "SpeedButton10", "btnModSegChofer", "boton_nueva_ciudad_partida", "SpeedButton11", "SpeedButton6",
                          "SpeedButton12", "SpeedButton8", "SpeedButton13", "SpeedButton9", "SpeedButton14", "btnModEmpresa"})
        EXPECT_TRUE(f.findChild<QToolButton*>(QLatin1String(b))->isEnabled()) << b;
    // The dialogs are built with the form as their parent, which deletes them with it; nothing has
    // to free them here. The height allowed is 728, less than the 768 allowed to the editor
    // itself.
    for (QWidget* w : std::initializer_list<QWidget*>{new Tnuevo_cont(&f), new Tprecintos(&f), new Tfrmprecinto(&f),
                                                      new Tfrmasocont(&f), new Tpanta_err(&f)}) {
        w->show();
        EXPECT_LE(w->frameGeometry().width(), 1366) << w->objectName().toStdString();
        EXPECT_LE(w->frameGeometry().height(), 728) << w->objectName().toStdString();
        w->close();
    }
}

// Tests written with TEST_P have no cases until their fixture is instantiated with parameters;
// without this line the ones above would not run. The plain TEST cases for the digit and the
// notice texts do not depend on it.
INSTANCIO_MOTORES(DetalleMic);

}  // namespace
}  // namespace dravolt::pruebas
