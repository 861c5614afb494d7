// The printed-fields screen over real stored values (SQLite and PostgreSQL): its tabs, the
// preview, editing saved in one transaction and printed, the rebuild that discards the edits,
// and the failures that must leave the stored values alone.

#include "app/dialogos_prueba.h"
#include "app/forms/acciones_rearmado.h"
#include "app/forms/principal.h"
#include "crt/forms/sel_crt.h"
#include "mic/forms/leer_mic.h"
#include "app/contextos.h"
#include "printing/forms/servicios_documentos.h"
#include "printing/base_armado.h"
#include "printing/forms/frmcamposimpresion.h"
#include "printing/forms/lienzo_hoja.h"
#include "printing/motor/motor.h"
#include "printing/te_impresion.h"
#include "support/grabador_mensajes.h"
#include "support/salida_grabada.h"
#include "support/espera_prueba.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

const QString kNumero = QStringLiteral("CAMPO2-0");     // the CRT's number on its sheet

class CamposImpresion : public BaseArmado {
protected:
    CamposImpresion() : BaseArmado(false) {}

    void SetUp() override
    {
        BaseArmado::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A new installation's built-in templates, as the start-up makes them.
        PlantillaImpresion p(dna(), mic());
        ASSERT_EQ(p.copio_predeterminadas(), 3);
    }

    // A manifest (key `cod`) carrying `n` CRTs, assembled.
    void manifiesto_de(int cod, int n)
    {
        QList<int> crts;
        for (int i = 0; i < n; ++i) {
            const int c = cod * 100 + 11 + i;
            crt_con_lineas(c, QStringLiteral("UY-%1").arg(c), {{1.0 + i, 1}});
            crts << c;
        }
        manifiesto(cod, crts);
        gl_datos_impresion_mic->armo_campos_impresion(contexto_impresion(), 1, cod, false);
    }
    void crt_de(int cod)
    {
        crt_con_lineas(cod, QStringLiteral("UY-%1").arg(cod), {{2.0, 1}});
        gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, cod, false);
    }

    // The window built for a document, not shown.
    std::unique_ptr<TfrmCamposImpresion> ventana(int tipo, int codigo, bool vista_previa, bool espero_ok = true)
    {
        auto f = std::make_unique<TfrmCamposImpresion>();
        f->seteo_bases(mic(), dna());
        EXPECT_EQ(f->Cargo_Form(tipo, 1, 32, codigo, 0, vista_previa), espero_ok);
        return f;
    }
    static QStringList pestanas(const TfrmCamposImpresion& f)
    {
        QStringList r;
        for (int i = 0; i < f.paginas->count(); ++i)
            r << f.paginas->widget(i)->objectName() + QLatin1Char('=') + f.paginas->tabText(i);
        return r;
    }
    // The memo of a sheet bound to a stored field.
    static ItemMemoHoja* memo_de(Thoja& h, const QString& campo)
    {
        for (ItemMemoHoja* m : h.lienzo->memos())
            if (m->elemento().valor(QStringLiteral("DataField")).trimmed() == campo)
                return m;
        return nullptr;
    }
    // Every stored row of a document, in a fixed order.
    QStringList filas_de(int codigo)
    {
        return filas(mic(), QStringLiteral("select tipo, orden, campo, orden_texto, texto from TR600023 where codigo = %1 "
                                           "order by tipo, orden, campo, orden_texto")
                                .arg(codigo));
    }

    GrabadorMensajes grabador;
};

}  // namespace

TEST_P(CamposImpresion, UnaPestanaPorHojaGuardada)
{
    struct Caso {
        int crts;
        QStringList esperadas;
    } casos[] = {
        {0, {QStringLiteral("caratula=Caratula")}},
        {1, {QStringLiteral("caratula=Caratula")}},
        {5, {QStringLiteral("caratula=Caratula"), QStringLiteral("cont1=Hoja 2"), QStringLiteral("cont2=Hoja 3")}},
    };
    int cod = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.crts);
        manifiesto_de(++cod, c.crts);
        for (bool previa : {true, false}) {
            auto f = ventana(1, cod, previa);
            EXPECT_EQ(pestanas(*f), c.esperadas);
            EXPECT_EQ(f->hojas->Count(), c.esperadas.size());
            // "Guardar y Cerrar" only when editing.
            EXPECT_EQ(f->btnGuardar->isHidden(), previa);
            EXPECT_EQ(f->btnGuardar->text(), QStringLiteral("Guardar y Cerrar"));
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Campos de Impresión"));
            for (int i = 0; i < f->hojas->Count(); ++i)
                EXPECT_EQ(f->hojas->get_item(i)->lienzo->modo(),
                          previa ? LienzoHoja::Modo::VistaPrevia : LienzoHoja::Modo::EdicionTexto);
        }
    }
    crt_de(50);
    auto f = ventana(2, 50, true);
    EXPECT_EQ(pestanas(*f), QStringList{QStringLiteral("caratula=Caratula")});
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
}

TEST_P(CamposImpresion, LaVistaPreviaMuestraLosValoresComoSeImprimen)
{
    crt_de(50);
    auto f = ventana(2, 50, true);
    Thoja& h = *f->hojas->get_item(0);
    ItemMemoHoja* numero = memo_de(h, kNumero);
    ASSERT_NE(numero, nullptr);
    EXPECT_TRUE(numero->con_datos());
    EXPECT_EQ(numero->objeto_impreso().texto_con_datos(h.lienzo->datos()).trimmed(), QStringLiteral("UY-50"));
    // Printing's binding: the written-out line break becomes a real one, every field of the data
    // set is there, the footer empty.
    Tdatos datos(mic(), dna());
    datos.add_campo(QStringLiteral("CAMPO11-0")).datos = QStringList{QStringLiteral("CAJAS&#13;&#10;DE \"FRUTA\"\tÁ 🚚")};
    const motor::DatosInforme d = datos_vista_previa(datos, gl_datos_impresion_crt.get(), QStringLiteral("XMLCabezalCRT"));
    ASSERT_EQ(d.size(), 1);
    const motor::CamposDatos campos = d.value(QStringLiteral("XMLCabezalCRT"));
    EXPECT_EQ(campos.value(QStringLiteral("CAMPO11-0")), QStringLiteral("CAJAS\r\nDE \"FRUTA\"\tÁ 🚚\r\n"));
    EXPECT_TRUE(campos.contains(kNumero));
    EXPECT_EQ(campos.value(kNumero), QString());
    EXPECT_EQ(campos.value(QStringLiteral("Pie"), QStringLiteral("x")), QString());
    // Nothing is editable in preview.
    EXPECT_FALSE(h.lienzo->edito_memo(numero));
}

TEST_P(CamposImpresion, ElTextoEditadoSeGuardaSeImprimeYElRearmadoLoDescarta)
{
    crt_de(50);
    const QString armado = valor(50, 2, 0, kNumero);
    ASSERT_TRUE(armado.contains(QStringLiteral("UY-50")));
    const QString mercaderia_armada = valor(50, 2, 0, QStringLiteral("CAMPO11-0"));

    QString largo = QStringLiteral("MERCADERÍA \"VARIA\"\t'x' 😀 ").repeated(80).left(2000);
    if (largo.back().isHighSurrogate())
        largo.chop(1);
    {
        auto f = ventana(2, 50, false);
        Thoja& h = *f->hojas->get_item(0);
        ItemMemoHoja* numero = memo_de(h, kNumero);
        ASSERT_NE(numero, nullptr);
        // Editing shows the stored text itself.
        EXPECT_EQ(numero->texto(), armado);
        ASSERT_TRUE(h.lienzo->edito_memo(numero));
        h.lienzo->editor_texto()->setPlainText(QStringLiteral("UY-50 CORREGIDO \"ñ\""));
        ItemMemoHoja* mercaderia = memo_de(h, QStringLiteral("CAMPO11-0"));
        ASSERT_NE(mercaderia, nullptr);
        mercaderia->pongo_texto(largo + QStringLiteral("\r\nSEGUNDA LÍNEA"));
        EXPECT_TRUE(f->guardo());
    }
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    EXPECT_EQ(valor(50, 2, 0, kNumero), QStringLiteral("UY-50 CORREGIDO \"ñ\""));
    EXPECT_EQ(valor(50, 2, 0, QStringLiteral("CAMPO11-0")), largo + QStringLiteral("\r\nSEGUNDA LÍNEA"));

    // Printed from the stored values: the corrected text is on paper.
    PlantillaImpresion p(dna(), mic());
    ASSERT_TRUE(p.Cargo_X_Pais_Empresa(32, 1, 2));
    Tdatos datos(mic(), dna());
    datos.cargo(2, 50, 0);
    SalidaGrabada salida;
    const motor::ResultadoMotor r = motor::imprimo_pagina(
        {p.definicion_fr3(), datos_vista_previa(datos, gl_datos_impresion_crt.get(), gl_datos_impresion_crt->Nombre), false},
        salida);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(salida.hojas.size(), 1);
    EXPECT_TRUE(salida.hojas[0].todo_el_texto().contains(QStringLiteral("UY-50 CORREGIDO \"ñ\"")));
    EXPECT_TRUE(salida.hojas[0].todo_el_texto().contains(QStringLiteral("MERCADERÍA")));

    // The rebuild goes back to what the document's data give.
    ASSERT_TRUE(rearmo_impresion(2, 50));
    EXPECT_EQ(valor(50, 2, 0, kNumero), armado);
    EXPECT_EQ(valor(50, 2, 0, QStringLiteral("CAMPO11-0")), mercaderia_armada);
}

// A sheet's text changed, or still being typed in its memo, is not dropped without asking:
// closing asks "¿Desea descartar los cambios?"; No keeps the window, Yes closes it with nothing
// stored. Untouched, the window closes at once.
TEST_P(CamposImpresion, CerrarSinGuardarPreguntaSiSeCambioUnTexto)
{
    const QString pregunta = QStringLiteral("¿Desea descartar los cambios?");
    crt_de(51);
    const QStringList antes = filas_de(51);
    auto f = ventana(2, 51, false);
    Thoja& h = *f->hojas->get_item(0);
    f->show();
    f->reject();
    EXPECT_TRUE(grabador.textos(TipoMensaje::Confirmacion).empty());
    EXPECT_FALSE(f->isVisible());

    f->show();
    ItemMemoHoja* numero = memo_de(h, kNumero);
    ASSERT_NE(numero, nullptr);
    ASSERT_TRUE(h.lienzo->edito_memo(numero));
    h.lienzo->editor_texto()->moveCursor(QTextCursor::End);
    QTest::keyClicks(h.lienzo->editor_texto(), QStringLiteral(" Qx7"));
    grabador.respondo({false, false});
    f->reject();
    EXPECT_TRUE(f->isVisible());
    ASSERT_TRUE(h.lienzo->confirmo_edicion());
    f->reject();
    EXPECT_EQ(grabador.textos(TipoMensaje::Confirmacion), (std::vector<QString>{pregunta, pregunta}));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(numero->texto().endsWith(QStringLiteral(" Qx7")));

    grabador.respondo({true});
    f->reject();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(filas_de(51), antes);
}

TEST_P(CamposImpresion, ElRearmadoDelManifiestoRestauraTodasSusHojas)
{
    manifiesto_de(1, 5);
    const QStringList armadas = filas_de(1);
    {
        auto f = ventana(1, 1, false);
        ASSERT_EQ(f->hojas->Count(), 3);
        for (int i = 0; i < 3; ++i)
            for (ItemMemoHoja* m : f->hojas->get_item(i)->lienzo->memos())
                if (m->editable())
                    m->pongo_texto(QStringLiteral("EDITADO"));
        ASSERT_TRUE(f->guardo());
    }
    EXPECT_NE(filas_de(1), armadas);
    EXPECT_EQ(hojas(1), (QList<int>{1, 2}));
    ASSERT_TRUE(rearmo_impresion(1, 1));
    EXPECT_EQ(filas_de(1), armadas);
    // A key that is no document changes nothing.
    EXPECT_FALSE(rearmo_impresion(7, 1));
    EXPECT_FALSE(rearmo_impresion(1, 0));
}

TEST_P(CamposImpresion, LasAccionesDeRearmadoSinElegirNoRearmanNada)
{
    crt_de(50);
    manifiesto_de(1, 1);
    const QString crt_armado = valor(50, 2, 0, kNumero);
    const QStringList mic_armado = filas_de(1);
    Tdatos datos(mic(), dna());
    datos.seteo_dato_enImpresion(50, 2, kNumero, QStringLiteral("CORREGIDO"));
    datos.seteo_dato_enImpresion(1, 1, QStringLiteral("CAMPO4-0"), QStringLiteral("CORREGIDO"));
    const QStringList mic_corregido = filas_de(1);
    ASSERT_NE(mic_corregido, mic_armado);

    TPrincipal ventana;
    instalo_acciones_rearmado(ventana);
    QAction* rearmar_mic = ventana.busco_accion(QStringLiteral("rearmar_mic_impr"));
    QAction* rearmar_crt = ventana.busco_accion(QStringLiteral("rearmar_crt_impr"));
    ASSERT_NE(rearmar_mic, nullptr);
    ASSERT_NE(rearmar_crt, nullptr);
    EXPECT_TRUE(rearmar_mic->isEnabled());
    EXPECT_TRUE(rearmar_crt->isEnabled());

    // Pickers closed with nothing chosen: nothing rebuilt.
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>([](Tleer_mic* d) {
                 EXPECT_EQ(d->windowTitle(), QStringLiteral("Rearmar Impresión de MIC"));
                 d->reject();
             })
            .luego<Tsel_crt>([](Tsel_crt* s) { s->reject(); });
        rearmar_mic->trigger();
        rearmar_crt->trigger();
        EXPECT_TRUE(pasos.terminados());
    }
    EXPECT_EQ(valor(50, 2, 0, kNumero), QStringLiteral("CORREGIDO"));
    EXPECT_EQ(filas_de(1), mic_corregido);

    // What a pick does: the document's printed values assembled again.
    ASSERT_TRUE(rearmo_impresion(2, 50));
    ASSERT_TRUE(rearmo_impresion(1, 1));
    EXPECT_EQ(valor(50, 2, 0, kNumero), crt_armado);
    EXPECT_EQ(filas_de(1), mic_armado);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
}

TEST_P(CamposImpresion, GuardarSinCambiosDejaLasMismasFilas)
{
    manifiesto_de(1, 5);
    Tdatos datos(mic(), dna());
    datos.seteo_dato_enImpresion(1, 3, QStringLiteral("CAMPO11-0"), QStringLiteral("a\r\n\tb \"c\"\r\n\r\n"));
    const QStringList antes = filas_de(1);
    auto f = ventana(1, 1, false);
    // Entering a memo and leaving it types nothing.
    Thoja& h = *f->hojas->get_item(1);
    for (ItemMemoHoja* m : h.lienzo->memos())
        if (m->editable()) {
            ASSERT_TRUE(h.lienzo->edito_memo(m));
            h.lienzo->confirmo_edicion();
        }
    ASSERT_TRUE(f->guardo());
    EXPECT_EQ(filas_de(1), antes);
}

TEST_P(CamposImpresion, UnGuardadoQueFallaNoCambiaNadaYConservaLoEditado)
{
    manifiesto_de(1, 5);
    const QStringList antes = filas_de(1);
    auto f = ventana(1, 1, false);
    Thoja& caratula = *f->hojas->get_item(0);
    ItemMemoHoja* m = nullptr;
    for (ItemMemoHoja* x : caratula.lienzo->memos())
        if (x->editable() && caratula.DatosImpresion.get_campo_por_NombrePlantilla(x->nombre())) {
            m = x;
            break;
        }
    ASSERT_NE(m, nullptr);
    m->pongo_texto(QStringLiteral("EDITADO"));
    // The last sheet cannot be written: the cover (which removed every continuation row) and
    // the first sheet were already saved when it fails.
    f->hojas->get_item(2)->DatosImpresion.add_campo(QString(Tdatos::kLargoNombre + 5, QLatin1Char('X')));
    EXPECT_FALSE(f->guardo());
    const auto errores = grabador.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores[0].startsWith(TfrmCamposImpresion::kErrorGuardar)) << errores[0].toStdString();
    EXPECT_GT(errores[0].size(), TfrmCamposImpresion::kErrorGuardar.size());
    EXPECT_EQ(filas_de(1), antes);
    // The edit is still there to retry.
    EXPECT_EQ(m->texto(), QStringLiteral("EDITADO"));

    // Closing without saving writes nothing either.
    f.reset();
    EXPECT_EQ(filas_de(1), antes);
}

TEST_P(CamposImpresion, SinPlantillaParaUnaHojaLaVentanaNoAbre)
{
    manifiesto_de(1, 3);
    en_mic(QStringLiteral("delete from IMPTE006 where CodigoPlantilla = -3"));
    auto f = ventana(1, 1, true, false);
    const auto errores = grabador.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se encontro Plantilla de Continuacion para esa Empresa y Pais "
                                                     "Destino: ")))
        << errores[0].toStdString();
    EXPECT_EQ(f->paginas->count(), 0);

    // The service the document commands call shows the same and opens nothing (it would block).
    instalo_servicio_campos_impresion();
    ASSERT_TRUE(servicios_documentos().campos_impresion);
    grabador.limpio();
    servicios_documentos().campos_impresion(nullptr, 1, 1, 32, 1, true);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u);
    servicios_documentos().campos_impresion = nullptr;
}

TEST_P(CamposImpresion, LaVentanaEnPantallaMuestraLaHojaConSusValores)
{
    crt_de(50);
    for (bool previa : {true, false}) {
        SCOPED_TRACE(previa);
        auto f = ventana(2, 50, previa);
        f->resize(1366, 768);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get(), kLimiteEspera)) << "the window shown";
        LienzoHoja* l = f->hojas->get_item(0)->lienzo;
        // The page's width fills the view.
        ASSERT_ESPERA(l->zoom() > 1.2) << "the page fitted to the view's width; zoom " << l->zoom();
        // Shown, the whole width of the paper is in view from the top of the page; it scrolls down.
        EXPECT_EQ(l->verticalScrollBar()->value(), l->verticalScrollBar()->minimum());
        EXPECT_LE(l->mapFromScene(QPointF(l->pagina()->papel().width(), 0)).x(), l->viewport()->width());
        EXPECT_GE(l->mapFromScene(QPointF(0, 0)).x(), 0);
        const QImage pantalla = l->viewport()->grab().toImage();
        qint64 oscuros = 0;
        for (int y = 0; y < pantalla.height(); ++y)
            for (int x = 0; x < pantalla.width(); ++x)
                oscuros += qGray(pantalla.pixel(x, y)) < 100;
        EXPECT_GT(oscuros, 1000);
        // Keyboard: Tab in editing starts on the first bound memo.
        if (!previa) {
            l->setFocus();
            QTest::keyClick(l, Qt::Key_Tab);
            EXPECT_NE(l->memo_en_edicion(), nullptr);
        }
        if (qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS"))
            f->grab().save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + (previa ? QStringLiteral("/campos_impresion_vista_previa.png")
                                                                               : QStringLiteral("/campos_impresion_edicion.png")));
        f->hide();
    }
}

INSTANCIO_MOTORES(CamposImpresion);
