// The manifest editor used with the keyboard alone, on both engines: a manifest filled field by
// field with Tab, letters typed into the lists, Ctrl+Tab between pages, a CRT line allocated with
// Enter on its row, a container added from its pop-up menu opened with the context-menu key, and
// "Aceptar" reached with Enter. Runs offscreen and under a real X server (xvfb-run with
// QT_QPA_PLATFORM=xcb).

#include "editor_mic_prueba.h"
#include "app/dialogos_prueba.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "mic/forms/nuevo_cont.h"
#include "reference/obj_tablas.h"
#include "support/espera_prueba.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

namespace dravolt::pruebas {
namespace {

class TecladoEditorMic : public EditorMic {
protected:
    // The window that has the keyboard (a modal dialog over the editor, else the editor) and its
    // control with the focus. Keys go to the window, as the window system sends them, so that
    // shortcuts see them first.
    static QWidget* arriba(QWidget* ventana)
    {
        return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : ventana;
    }
    static QWidget* foco(QWidget* ventana)
    {
        QWidget* w = arriba(ventana);
        return w->focusWidget() ? w->focusWidget() : w;
    }
    // A window just shown gets the keyboard when the window system activates it: until its
    // control has received the focus, a key typed could land before that control's focus-in
    // (which places the cursor and selection). A window a dialog closed over is activated again,
    // as a desktop does (the offscreen platform does not). Nothing is typed before the focus is
    // there; a fatal failure when it never arrives.
    static void espero_foco(QWidget* ventana)
    {
        QWidget* w = arriba(ventana);
        if (!w->isActiveWindow())
            w->activateWindow();
        ASSERT_ESPERA(w->focusWidget() && QApplication::focusWidget() == w->focusWidget())
            << "the focus on " << nombre_foco(ventana);
    }
    static std::string nombre_foco(QWidget* ventana)
    {
        const QWidget* w = arriba(ventana)->focusWidget();
        return w ? w->objectName().toStdString() : std::string("(none)");
    }
    static void tecla(QWidget* ventana, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        espero_foco(ventana);
        if (::testing::Test::HasFatalFailure())
            return;
        QTest::keyClick(arriba(ventana)->windowHandle(), static_cast<Qt::Key>(k), m);
    }
    static void escribo(QWidget* ventana, const QString& texto)
    {
        espero_foco(ventana);
        if (::testing::Test::HasFatalFailure())
            return;
        // A list searches its items by the letters typed into it, and takes letters typed within
        // the keyboard input interval as one search. Each list keeps its own search, so a text
        // typed into another control needs no pause; a second text typed into the same list does:
        // the pause is what the user makes between two searches, and nothing can be waited for
        // instead (the list keeps no sign of when its search ends).
        QWidget* campo = foco(ventana);
        const bool lista = qobject_cast<QComboBox*>(campo) || qobject_cast<QAbstractItemView*>(campo);
        if (lista && campo == ultima_lista && ultima_busqueda.isValid()) {
            const qint64 falta = QApplication::keyboardInputInterval() - ultima_busqueda.elapsed() + 1;
            if (falta > 0)
                QTest::qWait(int(falta));
        }
        // One text is one search, however long the list's change handlers take between two of
        // its letters on a busy machine: the interval is stretched while it is typed.
        const int intervalo = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(kLimiteEspera);
        for (const QChar c : texto)
            QTest::keyClick(arriba(ventana)->windowHandle(), c.toLatin1());
        QApplication::setKeyboardInputInterval(intervalo);
        ultima_lista = lista ? campo : nullptr;
        ultima_busqueda.start();
    }
    // The list typed into last, and when.
    static inline QPointer<QWidget> ultima_lista;
    static inline QElapsedTimer ultima_busqueda;
    // Tab until the control has the keyboard (at most once around the window).
    static void llego_a(QWidget* ventana, QWidget* destino)
    {
        QStringList recorrido;   // where the keyboard went, said when it never arrives
        for (int i = 0; i < 120 && foco(ventana) != destino && !::testing::Test::HasFatalFailure(); ++i) {
            tecla(ventana, Qt::Key_Tab);
            if (foco(ventana))
                recorrido << foco(ventana)->objectName();
        }
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(foco(ventana), destino) << destino->objectName().toStdString() << " tras "
                                          << recorrido.mid(0, 40).join(QLatin1Char(' ')).toStdString();
    }
    void lleno_con_teclado(QWidget* f, QWidget* control, const QString& texto)
    {
        llego_a(f, control);
        if (HasFatalFailure())
            return;
        escribo(f, texto);
    }
};

TEST_P(TecladoEditorMic, UnManifiestoConLineasYContenedorSoloConTeclado)
{
    const int cod_crt = guardo_crt(QStringLiteral("CRT-K"), {2, 3});
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    f.show();
    ASSERT_FOCO(f.numero);

    // "Datos generales", field by field.
    escribo(&f, QStringLiteral("UY-K1"));
    ASSERT_FALSE(HasFatalFailure());
    const std::pair<QWidget*, QString> campos[] = {
        {f.tipo, QStringLiteral("EG")},          {f.paisorigen, QStringLiteral("URU")},
        {f.partida, QStringLiteral("MONT")},     {f.paisdestino, QStringLiteral("ARG")},
        {f.destino, QStringLiteral("BUEN")},     {f.mat_trac, QStringLiteral("SAA")},
        {f.salida, QStringLiteral("FRAY")},
    };
    for (const auto& [control, texto] : campos) {
        lleno_con_teclado(&f, control, texto);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(f.tipo->currentText(), "EGRESO");
    EXPECT_EQ(f.destino->currentText(), "BUENOS AIRES");
    EXPECT_EQ(f.choferes->currentText(), "JUAN PEREZ & HIJOS") << "the truck's driver";
    EXPECT_EQ(f.salida->currentText(), "FRAY BENTOS");

    // A CRT line allocated with Enter on its row.
    lleno_con_teclado(&f, f.empresa_crt, QStringLiteral("TRANS"));
    lleno_con_teclado(&f, f.crts, QStringLiteral("CRT-K"));
    llego_a(&f, f.lista);
    tecla(&f, Qt::Key_Down);
    tecla(&f, Qt::Key_Home);
    tecla(&f, Qt::Key_Return);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(f.lineas->topLevelItemCount(), 1);

    // "Ruta del Viaje" through Ctrl+Tab.
    llego_a(&f, f.lista);
    tecla(&f, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.paginas->tabText(f.paginas->currentIndex()), "Ruta del Viaje");
    const std::pair<QWidget*, QString> ruta[] = {
        {f.ciudad_salida, QStringLiteral("MONT")},       {f.ciudad_entrada, QStringLiteral("BUEN")},
        {f.aduana_entrada, QStringLiteral("GUAL")},      {f.lugar_op_entrada, QStringLiteral("PUENTE")},
        {f.aduana_destino, QStringLiteral("COL")},       {f.lugar_op_destino, QStringLiteral("PUENTE")},
    };
    for (const auto& [control, texto] : ruta) {
        lleno_con_teclado(&f, control, texto);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(f.lugar_op_destino->currentText(), "PUENTE GRAL. ARTIGAS");

    // "Contenedores": the pop-up menu from the keyboard, "Agregar", the dialog typed in.
    tecla(&f, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.paginas->tabText(f.paginas->currentIndex()), "Contenedores");
    llego_a(&f, f.contenedores);
    {
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5), f.contenedores->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(f.contenedores, &e);
    }
    ASSERT_TRUE(f.menuContenedores->isVisible());
    PasosDialogos pasos;
    pasos.luego<Tnuevo_cont>([&](Tnuevo_cont* d) {
        // Under a window system the dialog takes the keyboard once it is active.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, kLimiteEspera)) << "the container dialog active";
        }
        escribo(d, QStringLiteral("CSQU3054383"));
        tecla(d, Qt::Key_Tab);
        tecla(d, Qt::Key_Tab);
        escribo(d, QStringLiteral("20"));
        tecla(d, Qt::Key_Tab);
        escribo(d, muestro_numero_formulario(900, 2));
        tecla(d, Qt::Key_Return);
        if (::testing::Test::HasFatalFailure())
            d->reject();
    });
    // The menu's first item is "Agregar": Enter on it.
    QTest::keyClick(f.menuContenedores, Qt::Key_Down);
    QTest::keyClick(f.menuContenedores, Qt::Key_Return);
    EXPECT_TRUE(pasos.terminados());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(gl_mic->Contenedores.Count(), 1);
    EXPECT_EQ(gl_mic->Contenedores.get_item(0)->numero, "CSQU-305438-3");
    EXPECT_EQ(f.asos_contenedores->topLevelItemCount(), 1);
    // The whole number and type show, in both lists, within the screen.
    auto entra = [](const QTreeWidget* lista, int c) {
        const QString texto = lista->topLevelItem(0)->text(c);
        EXPECT_FALSE(texto.isEmpty()) << c;
        // The cell's text keeps its margins on both sides.
        return lista->fontMetrics().horizontalAdvance(texto) + 6 <= lista->columnWidth(c);
    };
    EXPECT_TRUE(entra(f.contenedores, 0));
    EXPECT_TRUE(entra(f.contenedores, 1));
    EXPECT_TRUE(entra(f.asos_contenedores, 2));
    EXPECT_GE(f.contenedores->columnWidth(0), f.contenedores->fontMetrics().horizontalAdvance(QStringLiteral("CSQU-305438-3")));
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
    if (qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS"))
        f.grab().save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + QStringLiteral("/editor_contenedores_")
                      + QString::fromStdString(nombre_motor({GetParam(), 0}))
                      + QStringLiteral(".png"));

    // Enter on a text field is "Aceptar".
    llego_a(&f, f.numero);
    tecla(&f, Qt::Key_Return);
    ASSERT_EQ(f.result(), QDialog::Accepted) << (grabador.textos(TipoMensaje::Error).empty()
                                                      ? std::string()
                                                      : grabador.textos(TipoMensaje::Error).back().toStdString());
    const int cod = gl_mic->id();
    EXPECT_EQ(fila_mic(QStringLiteral("numero, tipo"), cod), QStringList{"UY-K1|1"});
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select linea, contenedor, operacion from TR600019 where codigo=%1").arg(cod)),
              QStringList{"1|CSQU-305438-3|A"});
    EXPECT_DOUBLE_EQ(saldo_bultos(cod_crt, 1), 0);
}

// The notice of a carried CRT that waits for its freight split stands outside the pages and
// takes no keyboard: shown, Tab still goes from the header into the page, field by field, and
// round to the header again, without ever stopping on it.
TEST_P(TecladoEditorMic, ElAvisoDeDesgloseNoCortaElCaminoDelTeclado)
{
    const int cod = guardo_crt(QStringLiteral("CRT-D"), {3});
    gl_crt->marco_falta_desglose(cod, true);
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    f.show();
    asigno(f, QStringLiteral("CRT-D"), 0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(f.aviso_desglose->isVisible());
    f.numero->setFocus();
    ASSERT_FOCO(f.numero);
    for (QWidget* control : std::initializer_list<QWidget*>{f.tipo, f.paisorigen, f.partida, f.mat_trac, f.salida, f.empresa_crt, f.lineas, f.numero}) {
        if (!control->isVisible())
            continue;
        llego_a(&f, control);
        ASSERT_FALSE(HasFatalFailure());
    }
    // A whole round from the header, and the notice never had the keyboard.
    bool en_aviso = false;
    for (int i = 0; i < 120 && !HasFatalFailure(); ++i) {
        tecla(&f, Qt::Key_Tab);
        en_aviso = en_aviso || foco(&f) == f.aviso_desglose;
        if (foco(&f) == f.numero)
            break;
    }
    EXPECT_EQ(foco(&f), f.numero);
    EXPECT_FALSE(en_aviso);
}

// Escape pressed on a combo box whose list did not open (an empty list) acts as anywhere else:
// the unchanged editor closes. Escape on the editor with something typed asks first; No keeps
// what was typed.
TEST_P(TecladoEditorMic, EscapeNoTiraElManifiesto)
{
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    f.show();
    const std::vector<QString> pregunta{QString::fromUtf8("¿Desea descartar los cambios?")};

    ASSERT_FOCO(f.ciudad_salida);
    ASSERT_EQ(f.ciudad_salida->count(), 0);
    tecla(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible()) << "Escape on a closed combo box of an unchanged editor left it open";
    EXPECT_TRUE(grabador.textos(TipoMensaje::Confirmacion).empty());
    f.show();

    ASSERT_FOCO(f.numero);
    escribo(&f, QStringLiteral("UY-E1"));
    grabador.respondo({false});
    tecla(&f, Qt::Key_Escape);
    EXPECT_EQ(grabador.textos(TipoMensaje::Confirmacion), pregunta);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.numero->text(), QStringLiteral("UY-E1"));

    grabador.limpio();
    grabador.respondo({true});
    tecla(&f, Qt::Key_Escape);
    EXPECT_EQ(grabador.textos(TipoMensaje::Confirmacion), pregunta);
    EXPECT_FALSE(f.isVisible());
}

INSTANCIO_MOTORES(TecladoEditorMic);

}  // namespace
}  // namespace dravolt::pruebas
