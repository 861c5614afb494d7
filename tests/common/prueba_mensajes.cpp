/*
 * Checks how messages are asked, answered and shown, from the free functions that pose a question
 * down to the real windows. The first tests look at those functions with a recorder or with no
 * handler; the dialog tests open modal windows through ManejadorDialogos. A modal call blocks
 * until its window closes, so al_abrirse() must be called beforehand to queue what will be done to
 * that window. The last two tests cover keys typed before a message opens: which go back to the
 * form and which are dropped. The installed handler is shared state, so tests that replace it put
 * the old one back.
 */
#include "base/errores.h"
#include "database/dbobj.h"
#include "widgets/dialogos_mensajes.h"
#include "widgets/teclas_anticipadas.h"
#include "base/mensajes.h"
#include "base/pregunta_ok.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(Mensajes, CadaFuncionPideSuTipoYDevuelveLaRespuesta)
{
    GrabadorMensajes g;
    // Four answers for the four questions, in the order asked; the two muestro_ calls in between
    // only notify, so pregunto_informacion() gets the last false.
    g.respondo({true, false, true, false});
    EXPECT_TRUE(pregunto_advertencia(QStringLiteral("¿Borra?")));
    EXPECT_FALSE(pregunto_error(QStringLiteral("¿Sigue?")));
    EXPECT_TRUE(pregunto_confirmacion(QStringLiteral("¿Confirma?")));
    muestro_mensaje_error(QStringLiteral("Mal"));
    muestro_informacion(QString());
    EXPECT_FALSE(pregunto_informacion(QStringLiteral("¿Elimina?")));
    // Must be fatal: the loop below indexes six entries, and a shorter list would be read past its
    // end.
    ASSERT_EQ(g.mensajes.size(), 6u);
    const TipoMensaje tipos[] = {TipoMensaje::Advertencia, TipoMensaje::PreguntaError, TipoMensaje::Confirmacion,
                                 TipoMensaje::Error, TipoMensaje::Informacion, TipoMensaje::PreguntaInformacion};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(g.mensajes[i].tipo, tipos[i]) << i;
    EXPECT_EQ(g.mensajes[3].texto, QStringLiteral("Mal"));
    EXPECT_EQ(g.mensajes[4].texto, QString());
}

TEST(Mensajes, SinManejadorLasPreguntasDicenNo)
{
    // The call returns the handler it replaces, which has to go back at the end or later tests in
    // this process would run with none. The checks in between are EXPECT, not ASSERT, so a failed
    // one still reaches that step.
    ManejadorMensajes* anterior = instalo_manejador_mensajes(nullptr);
    EXPECT_FALSE(pregunto_advertencia(QStringLiteral("x")));
    EXPECT_FALSE(pregunto_confirmacion(QStringLiteral("x")));
    instalo_manejador_mensajes(anterior);
}

TEST(Mensajes, LineasDeLaVentanaDeErrorDeSistema)
{
    // With no exception there is no "Error:" line: the list is form, description, a blank line and
    // the other data.
    EXPECT_EQ(lineas_error_sistema(QStringLiteral("VtxQuery"), QStringLiteral("Falta el where en la consulta"),
                                   nullptr, QStringLiteral("update x set a=1")),
              QStringList({QStringLiteral("Formulario: VtxQuery"),
                           QStringLiteral("Descripción: Falta el where en la consulta"), QString(),
                           QStringLiteral("Otros Datos: update x set a=1")}));
    const ErrorBase e(QStringLiteral("tabla inexistente"));
    // An exception adds its text as a third line, before the blank one, and the "Otros Datos: "
    // label stays even when there is no data.
    EXPECT_EQ(lineas_error_sistema(QStringLiteral("te_mic"), QStringLiteral("Error al comprobar si existe tabla MIC"),
                                   &e, QString()),
              QStringList({QStringLiteral("Formulario: te_mic"),
                           QStringLiteral("Descripción: Error al comprobar si existe tabla MIC"),
                           QStringLiteral("Error: tabla inexistente"), QString(), QStringLiteral("Otros Datos: ")}));
}

namespace {

// Acts on the modal window that the next call opens, once it is up.
void al_abrirse(std::function<void(QWidget*)> accion)
{
    // A zero timer fires when events next run, which is inside the modal window's own loop if the
    // blocking call comes right after. If no modal window is up yet, the action is queued again.
    // The action has to get the window closed, or the blocked call does not return.
    QTimer::singleShot(0, [accion] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            al_abrirse(accion);
            return;
        }
        accion(w);
    });
}

}  // namespace

TEST(DialogosMensajes, SoloOkEsConsentimiento)
{
    ManejadorDialogos dialogos;
    struct Caso { const char* accion; bool esperado; };
    // Enter answers the default button, which is No: Enter never deletes.
    const Caso casos[] = {{"ok", true}, {"no", false}, {"escape", false}, {"cerrar", false}, {"enter", false}};
    for (const auto& c : casos) {
        // A std::string so that the comparisons below look at the characters; == between const
        // char pointers would compare addresses.
        const std::string accion = c.accion;
        for (TipoMensaje tipo : {TipoMensaje::Advertencia, TipoMensaje::PreguntaError, TipoMensaje::Confirmacion,
                                 TipoMensaje::PreguntaInformacion}) {
            // Queued before muestro(), which blocks until the box is answered. With five actions
            // and four types, twenty boxes open in turn.
            al_abrirse([accion, tipo](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_TRUE(box);
                EXPECT_TRUE(box->button(QMessageBox::Ok));
                EXPECT_TRUE(box->button(QMessageBox::No));
                EXPECT_FALSE(box->button(QMessageBox::Yes));
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                // QMessageBox answers both the Escape key and a closed window with its escape
                // button, so "escape" and "cerrar" come back as No.
                EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
                // The plain questions look like questions, not like notices.
                if (tipo == TipoMensaje::Confirmacion || tipo == TipoMensaje::PreguntaInformacion) {
                    EXPECT_EQ(box->icon(), QMessageBox::Question);
                    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Confirmación"));
                }
                if (accion == "ok")
                    box->button(QMessageBox::Ok)->click();
                else if (accion == "no")
                    box->button(QMessageBox::No)->click();
                else if (accion == "escape")
                    QTest::keyClick(box, Qt::Key_Escape);
                else if (accion == "enter")
                    QTest::keyClick(box, Qt::Key_Return);
                else
                    box->close();
            });
            EXPECT_EQ(dialogos.muestro(Mensaje{tipo, QString(), QStringLiteral("¿Seguro?")}), c.esperado)
                << c.accion << " " << static_cast<int>(tipo);
        }
    }
}

// The question on the very step the user asked for (exporting the document) takes OK on Enter;
// Escape still answers No.
TEST(DialogosMensajes, PreguntaConOkPorDefecto)
{
    ManejadorDialogos dialogos;
    ManejadorMensajes* antes = instalo_manejador_mensajes(&dialogos);
    struct Caso { const char* accion; bool esperado; };
    const Caso casos[] = {{"enter", true}, {"escape", false}, {"no", false}};
    for (const auto& c : casos) {
        const std::string accion = c.accion;
        al_abrirse([accion](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Ok));
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
            if (accion == "enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (accion == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(pregunto_informacion_ok_por_defecto(QStringLiteral("¿Desea exportar?")), c.esperado) << c.accion;
    }
    // The next plain question is back to No on Enter.
    al_abrirse([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The same handler has just served three questions with OK as default, so a default kept from
    // one call to the next would show up here as true.
    EXPECT_FALSE(pregunto_informacion(QStringLiteral("¿Seguro?")));
    // Has to happen before dialogos goes out of scope, or the installed pointer would outlive the
    // object.
    instalo_manejador_mensajes(antes);
}

TEST(DialogosMensajes, VentanaDeErrorDeSistema)
{
    const QString texto = lineas_error_sistema(QStringLiteral("VtxQuery"), QStringLiteral("Falta el where en la consulta"),
                                               nullptr, QStringLiteral("update T set a=1"))
                              .join(QLatin1Char('\n'));
    std::unique_ptr<QWidget> w(creo_ventana_error_sistema(texto));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Error de sistema"));
    EXPECT_EQ(w->size(), QSize(612, 335));
    auto* memo = w->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->toPlainText(), texto);
    EXPECT_FALSE(memo->isReadOnly());
    // With no buttons to click, the window is closed as a window, so the action below calls
    // close().
    EXPECT_TRUE(w->findChildren<QPushButton*>().isEmpty());

    // Shown through the handler it is modal and returns when closed.
    ManejadorDialogos dialogos;
    bool visto = false;
    al_abrirse([&](QWidget* v) {
        visto = v->windowTitle() == QStringLiteral("Error de sistema");
        v->close();
    });
    dialogos.muestro(Mensaje{TipoMensaje::ErrorSistema, QStringLiteral("Error de sistema"), texto});
    EXPECT_TRUE(visto);
}

TEST(DialogosMensajes, MarcaDe64Bits)
{
    QLabel l;
    muestro_64_bits(&l);
    EXPECT_EQ(l.text(), QStringLiteral("64"));
    EXPECT_EQ(l.palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

namespace {

// A form as the clerk leaves it: two fields, the focus in the first, a default "Aceptar" and a
// Ctrl+S shortcut, each counting what it was asked to do.
struct FormularioEspera {
    // Declared first because the widgets below take it as parent while the members are
    // initialised. It also deletes them, so the raw pointers are not freed by hand.
    QDialog ventana;
    QLineEdit* primero = new QLineEdit(&ventana);
    QLineEdit* segundo = new QLineEdit(&ventana);
    QPushButton* aceptar = new QPushButton(QStringLiteral("Aceptar"), &ventana);
    int aceptados = 0;
    int guardados = 0;

    FormularioEspera()
    {
        auto* lay = new QVBoxLayout(&ventana);
        lay->addWidget(primero);
        lay->addWidget(segundo);
        lay->addWidget(aceptar);
        // Enter in either field of a QDialog clicks the default button, so a Return that reached
        // the form would raise aceptados.
        aceptar->setDefault(true);
        QObject::connect(aceptar, &QPushButton::clicked, [this] { ++aceptados; });
        auto* guardar = new QAction(&ventana);
        guardar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        // The shortcut works only once the action has been added to a widget; having ventana as
        // its parent object is not enough.
        ventana.addAction(guardar);
        QObject::connect(guardar, &QAction::triggered, [this] { ++guardados; });
    }
};

}  // namespace

TEST(DialogosMensajes, LoTecleadoMientrasEsperabaVuelveASuVentana)
{
    // The window's thread was held (a save waiting for a locked database) while the clerk typed:
    // the keys wait in the window system's queue, addressed to the form, and are read only when
    // the thread next runs events, which is when the message about the wait opens.
    for (TipoMensaje tipo : {TipoMensaje::Error, TipoMensaje::Confirmacion}) {
        FormularioEspera f;
        f.ventana.show();
        f.ventana.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.ventana, kLimiteEspera));
        f.primero->setFocus();
        ASSERT_ESPERA(f.primero->hasFocus());

        QWindow* w = f.ventana.windowHandle();
        // Queued, so the keys go out only once events run, and nothing runs them between here and
        // muestro(). They are sent to the QWindow, not to a widget, so they take the window's
        // route as real typing does.
        QMetaObject::invokeMethod(
            &f.ventana,
            [w] {
                QTest::keyClick(w, 'a');
                QTest::keyClick(w, 'B', Qt::ShiftModifier);
                // This Tab splits the text: "aB" belongs to primero and "c" to segundo. If it were
                // dropped, the three letters would end up together in primero.
                QTest::keyClick(w, Qt::Key_Tab);
                QTest::keyClick(w, 'c');
                QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
                QTest::keyClick(w, Qt::Key_Return);
            },
            Qt::QueuedConnection);

        bool abierto = false;
        al_abrirse([&](QWidget* box) {
            // The box is answered by a key typed once it is up; the form got nothing yet.
            abierto = qobject_cast<QMessageBox*>(box) && f.primero->text().isEmpty();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ManejadorDialogos dialogos;
        EXPECT_FALSE(dialogos.muestro(Mensaje{tipo, QString(), mensaje_base_ocupada()}));
        EXPECT_TRUE(abierto);
        // The form points elsewhere after its error: the typing still goes where it was typed.
        f.segundo->setFocus();

        // The typing comes back, Tab included; the commands typed blind (Ctrl+S, Enter) do not act.
        EXPECT_ESPERA(f.primero->text() == QStringLiteral("aB") && f.segundo->text() == QStringLiteral("c"))
            << f.primero->text().toStdString() << "|" << f.segundo->text().toStdString();
        EXPECT_EQ(f.ventana.focusWidget(), f.segundo);
        EXPECT_EQ(f.aceptados, 0);
        EXPECT_EQ(f.guardados, 0);
        // A QDialog hides on Escape, so a visible form also shows that the Escape meant for the
        // box did not reach it.
        EXPECT_TRUE(f.ventana.isVisible());
    }
}

TEST(DialogosMensajes, QueTeclasAnticipadasSeDevuelven)
{
    // Both widgets serve only as targets, since the same key can be returned to a field and
    // dropped for a button.
    QLineEdit campo;
    QPushButton boton;
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        const char* texto;
        QWidget* destino;
        bool devuelta;
    };
    // Shift does not stop a key (Ñ, Backtab), but Alt and Ctrl do, even with text attached. Tab is
    // returned to a button too, because it moves the focus and presses nothing. Return, Escape and
    // F2 are dropped even for the field.
    const Caso casos[] = {
        {Qt::Key_A, Qt::NoModifier, "a", &campo, true},
        {Qt::Key_Ntilde, Qt::ShiftModifier, "Ñ", &campo, true},
        {Qt::Key_Space, Qt::NoModifier, " ", &campo, true},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", &campo, true},
        {Qt::Key_Left, Qt::NoModifier, "", &campo, true},
        {Qt::Key_Tab, Qt::NoModifier, "\t", &boton, true},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", &campo, true},
        {Qt::Key_Space, Qt::NoModifier, " ", &boton, false},  // would press the button
        {Qt::Key_A, Qt::NoModifier, "a", &boton, false},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", &boton, false},
        {Qt::Key_Return, Qt::NoModifier, "\r", &campo, false},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", &campo, false},
        {Qt::Key_F2, Qt::NoModifier, "", &campo, false},
        {Qt::Key_A, Qt::AltModifier, "a", &campo, false},
        {Qt::Key_V, Qt::ControlModifier, "\x16", &campo, false},
    };
    for (const auto& c : casos) {
        const QKeyEvent e(QEvent::KeyPress, c.tecla, c.mods, QString::fromUtf8(c.texto));
        EXPECT_EQ(TeclasAnticipadas::se_devuelve(e, c.destino), c.devuelta)
            << std::hex << c.tecla << " " << c.destino->metaObject()->className();
    }
}
