// The template configuration form driven as the user drives it: choosing a company, a country
// and a type, "Definir", designing (a field dropped on the page, moved with the keys, its font
// changed), "Salvar", and the stored template printed through the recording output; the
// built-in choice, the lock and its labels, deleting, importing, copying and the list of
// configured templates.

#include "app/dialogos_prueba.h"
#include "base_armado.h"
#include "widgets/listviewex.h"
#include "printing/forms/disenador_plantillas.h"
#include "printing/forms/form_config_impresion.h"
#include "printing/forms/form_config_impresioncopiar.h"
#include "printing/forms/formlistaconfiguradas.h"
#include "printing/forms/lienzo_disenio.h"
#include "printing/motor/motor_convenciones.h"
#include "reference/forms/utiles_formularios.h"
#include "support/grabador_mensajes.h"
#include "support/salida_grabada.h"

#include <QCheckBox>
#include <cmath>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QToolButton>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Each test gets a freshly loaded form over a prepared database, and drives it with synthetic
// clicks, keys and drops. Results are checked in three places: the widgets, the rows read back by
// SQL and the messages caught by m. SetUp has to fill the tables before the form is created, and
// TearDown destroys the form before the base takes its own things down. Dialogs that would block a
// test are replaced by hooks on the form, or answered by steps queued beforehand.
class FormConfig : public BaseArmado {
protected:
    FormConfig() : BaseArmado(false) {}

    void SetUp() override
    {
        BaseArmado::SetUp();
        // A skip or a fatal failure inside the base SetUp only leaves that function, so it has to
        // be looked at here before the global template object is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The built-in templates must be in place before any test defines one, since a company
        // without its own template starts from them. The fatal assert keeps the test body from
        // running if the copy falls short.
        ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
        // Only company 2 is added here. Company 1, TRANSPORTES SUR in the tests, has to come from
        // the base fixture.
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre, pais) values (2, 'TRANSPORTES NORTE', 32)"));
        // Both are own companies, the ones the form offers.
        en_mic(QStringLiteral("insert into TR600111 (id_empresa, id_categoria) values (1, 3)"));
        en_mic(QStringLiteral("insert into TR600111 (id_empresa, id_categoria) values (2, 3)"));
        f = std::make_unique<TfrmConfigImpresion>();
        f->cargo_form();
    }
    void TearDown() override
    {
        // Left to the destructor, the form would die only after BaseArmado::TearDown, outliving
        // what the base had set up.
        f.reset();
        BaseArmado::TearDown();
    }

    // The company goes first because choosing it enables or disables the country list: with
    // "Predeterminada" the countries are disabled.
    void elijo(const char* empresa, const char* pais, const char* tipo)
    {
        elijo_texto(f->empresas, QString::fromUtf8(empresa));
        elijo_texto(f->paises, QString::fromUtf8(pais));
        elijo_texto(f->tipos, QString::fromUtf8(tipo));
    }
    void clic(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    LienzoDisenio* lienzo() { return f->Designer->lienzo; }
    // Drops a field of the data tree at a point of the page (units from the margins' corner).
    void suelto(const QString& juego, const QString& campo, const QPointF& en_pagina)
    {
        // The point is turned from margin coordinates to page scene coordinates and then to a
        // viewport pixel. That last step rounds to whole pixels, so callers compare positions with
        // a tolerance of about one unit.
        const QPointF escena = en_pagina + lienzo()->pagina()->origen_margen();
        const QPoint punto = lienzo()->mapFromScene(escena);
        QMimeData datos;
        // The payload is the data set and the field joined by a line break, as in XMLCabezalCRT,
        // break, CAMPO9-0. It lives on the stack, which is enough because sendEvent delivers both
        // events before returning.
        datos.setData(QLatin1String(kMimeCampoDatos), (juego + QLatin1Char('\n') + campo).toUtf8());
        QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lienzo()->viewport(), &entra);
        // A failed assert leaves only this helper, not the calling test, so callers check the
        // object count after the drop.
        ASSERT_TRUE(entra.isAccepted());
        QDropEvent suelta(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lienzo()->viewport(), &suelta);
    }

    // Questions are taken as accepted when no answer was queued, which the saving, copying and
    // deleting steps rely on. Call limpio() before an action whose messages are compared, or older
    // ones are counted too.
    GrabadorMensajes m;
    std::unique_ptr<TfrmConfigImpresion> f;
};

TEST_P(FormConfig, DisenoGuardadoEImpresoDondeSeLoPuso)
{
    EXPECT_EQ(f->objectName(), QStringLiteral("frmConfigImpresion"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Configuración de Impresión"));
    EXPECT_EQ(f->empresas->itemText(0), QStringLiteral("Predeterminada"));
    EXPECT_TRUE(f->paises->itemText(0).isEmpty());
    EXPECT_EQ(f->tipos->itemText(0), QStringLiteral("MIC"));
    f->show();
    elijo("TRANSPORTES SUR", "URUGUAY", "CRT");
    clic(f->Button1);
    EXPECT_TRUE(m.mensajes.empty()) << (m.mensajes.empty() ? std::string() : m.mensajes[0].texto.toStdString());
    EXPECT_TRUE(f->tipos->isEnabled());                 // the built-in template, not the company's yet
    EXPECT_TRUE(f->btnEliminar->isHidden());
    ASSERT_EQ(f->Designer->arbolDatos->topLevelItemCount(), 3);
    // New objects go to the end of the model, so the count before the drop is also the index of
    // the dropped memo.
    const int antes = f->Designer->modelo().cantidad();
    ASSERT_GT(antes, 10);

    const double k = unidades_por_mm();
    suelto(QStringLiteral("XMLCabezalCRT"), QStringLiteral("CAMPO9-0"), QPointF(50 * k, 100 * k));
    ASSERT_EQ(f->Designer->modelo().cantidad(), antes + 1);
    ASSERT_EQ(f->Designer->seleccion(), QList<int>{antes});
    EXPECT_EQ(f->Designer->modelo().texto(antes), QStringLiteral("[XMLCabezalCRT. CAMPO9-0 ]"));
    // The name is the data set plus the field without its hyphen, then a suffix: CAMPO9-0 becomes
    // CAMPO90, followed by _1.
    EXPECT_EQ(f->Designer->modelo().valor(antes, QStringLiteral("Name")), QStringLiteral("XMLCabezalCRTCAMPO90_1"));
    const QRectF soltado = f->Designer->modelo().caja(antes);
    EXPECT_NEAR(soltado.x(), 50 * k, 1.0);
    EXPECT_NEAR(soltado.y(), 100 * k, 1.0);

    lienzo()->setFocus();
    // A plain arrow moves one unit and Shift with an arrow one millimetre, that is k units. Three
    // to the right and one down give exactly 3 and k. Only differences are compared, so the pixel
    // rounding of the drop does not matter.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(lienzo(), Qt::Key_Right);
    QTest::keyClick(lienzo(), Qt::Key_Down, Qt::ShiftModifier);
    const QRectF movido = f->Designer->modelo().caja(antes);
    EXPECT_NEAR(movido.x() - soltado.x(), 3.0, 1e-6);
    EXPECT_NEAR(movido.y() - soltado.y(), k, 1e-6);
    EXPECT_NEAR(f->Designer->edtIzquierda->value(), movido.x() / k, 0.01);     // the panel in millimetres

    // Stands in for the font dialog, which would wait for a user.
    f->Designer->pido_fuente = [](const QFont&) {
        QFont q(QStringLiteral("Courier New"));
        q.setPointSize(12);
        q.setBold(true);
        return std::optional<QFont>(q);
    };
    clic(f->Designer->btnFuente);
    EXPECT_EQ(f->Designer->modelo().valor(antes, QStringLiteral("Font.Name")), QStringLiteral("Courier New"));
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The minus sign marks a character
    // height, not a line height.
    EXPECT_EQ(f->Designer->modelo().valor(antes, QStringLiteral("Font.Height")), QStringLiteral("-16"));
    EXPECT_EQ(f->Designer->modelo().valor(antes, QStringLiteral("Font.Style")), QStringLiteral("1"));

    m.limpio();
    clic(f->Button2);
    // Saving a design that began from the built-in template gives both messages, in this order,
    // and still stores it, as the rows below show.
    ASSERT_EQ(m.mensajes.size(), 2u);
    EXPECT_EQ(m.mensajes[0].texto, QStringLiteral("Debe definir la plantilla primero"));
    EXPECT_EQ(m.mensajes[1].texto, QStringLiteral("Reemplazara los datos existentes. Continua?"));

    // The stored rows.
    const QStringList asignacion = filas(mic(), QStringLiteral("select CodigoPlantilla from IMPTE006 where Empresa = 1 and Pais = 858 and tipo = 'CRT'"));
    ASSERT_EQ(asignacion.size(), 1);
    const int codigo = asignacion[0].toInt();
    // A positive code tells the company's stored template from a built-in one such as the default
    // MIC, whose reference is -1.
    EXPECT_GT(codigo, 0);
    const QStringList objeto = filas(mic(), QStringLiteral("select TipoCampo, FontName, FontHeight, FontStyle, DataSetName, DataField "
                                                           "from IMPTE002 where IDPlantilla = %1 and Nombre = '%2'")
                                                .arg(codigo)
                                                .arg(f->Designer->modelo().valor(antes, QStringLiteral("Name"))));
    // Each row comes back with its columns joined by a bar. Comparing the whole list also proves
    // that the object was stored once, with data set and field in separate columns.
    EXPECT_EQ(objeto, QStringList{QStringLiteral("TfrxMemoView|Courier New|-16|1|XMLCabezalCRT|CAMPO9-0")});

    // Printed with a value, the text sits where the memo was put.
    PlantillaImpresion leida(dna(), mic());
    ASSERT_TRUE(leida.Cargo_X_Pais_Empresa(858, 1, 2));
    ASSERT_EQ(leida.Codigo, codigo);
    motor::PaginaInforme pagina;
    pagina.definicion = leida.definicion_fr3();
    pagina.datos.insert(QStringLiteral("XMLCabezalCRT"), {{QStringLiteral("CAMPO9-0"), QStringLiteral("VALOR IMPRESO")}});
    SalidaGrabada salida;
    ASSERT_TRUE(motor::imprimo_pagina(pagina, salida).ok);
    // The reference CRT binds the field too; the dropped memo prints at its own place.
    const double x0 = leida.MargenIZQ * k + movido.x(), y0 = leida.MargenARR * k + movido.y();
    const SalidaGrabada::Texto* t = nullptr;
    for (const SalidaGrabada::Texto& x : salida.hojas.value(0).textos)
        if (x.texto.contains(QStringLiteral("VALOR IMPRESO")) && std::abs(x.base.x() - (x0 + motor::kMargenTextoHorizontal)) < 1.5 &&
            x.base.y() > y0 && x.base.y() < y0 + movido.height())
            t = &x;
    ASSERT_NE(t, nullptr);
    // The template keeps Courier New, while the output receives Liberation Mono, a font with the
    // same character widths.
    EXPECT_EQ(t->fuente.family(), QStringLiteral("Liberation Mono"));

    // An optional picture of the designer, saved to the path held by the variable. It plays no
    // part in the result.
    if (qEnvironmentVariableIsSet("DRAVOLT_CAPTURA_DISENADOR")) {
        f->resize(1366, 768);
        QCoreApplication::sendPostedEvents();   // the layouts redone at the new size
        f->grab().save(qEnvironmentVariable("DRAVOLT_CAPTURA_DISENADOR"));
    }
}

// "Cancelar" gives up the template being designed: with changes it asks first (No keeps the
// design), then the designer shows the empty template again and the selection is free. Closing
// the window with a design not saved asks the same.
TEST_P(FormConfig, CancelarDejaLaPlantillaVaciaPreguntandoSiHayCambios)
{
    f->show();
    elijo("TRANSPORTES SUR", "URUGUAY", "CRT");
    clic(f->Button1);
    const int cargada = f->Designer->modelo().cantidad();
    ASSERT_GT(cargada, 10);
    // These are plain units, not millimetres: the place is irrelevant here, only that the design
    // now has a change.
    suelto(QStringLiteral("XMLCabezalCRT"), QStringLiteral("CAMPO9-0"), QPointF(50, 100));
    ASSERT_EQ(f->Designer->modelo().cantidad(), cargada + 1);

    // Compared as a whole list, so a question asked twice fails as well as one not asked.
    const std::vector<QString> pregunta{QString::fromUtf8("¿Desea descartar los cambios?")};
    m.limpio();
    m.respondo({false});
    clic(f->SpeedButton6);
    EXPECT_EQ(m.textos(TipoMensaje::Confirmacion), pregunta);
    EXPECT_EQ(f->Designer->modelo().cantidad(), cargada + 1);
    m.limpio();
    m.respondo({false});
    f->close();
    EXPECT_EQ(m.textos(TipoMensaje::Confirmacion), pregunta);
    // Answering No makes the form refuse the close, so it must still be on screen.
    EXPECT_TRUE(f->isVisible());

    m.limpio();
    m.respondo({true});
    clic(f->SpeedButton6);
    EXPECT_EQ(m.textos(TipoMensaje::Confirmacion), pregunta);
    EXPECT_EQ(f->Designer->modelo().cantidad(), 0);     // the empty template
    EXPECT_TRUE(f->tipos->isEnabled());
    EXPECT_TRUE(f->lblReferencia->isHidden());

    // Nothing left to lose: it closes without a question.
    m.limpio();
    f->close();
    EXPECT_TRUE(m.textos(TipoMensaje::Confirmacion).empty());
    EXPECT_FALSE(f->isVisible());
}

// On a 1366 by 768 screen the property panel shows every field whole: it scrolls only up and
// down, never hiding the right part of its fields.
TEST_P(FormConfig, PanelDePropiedadesEnteroEnLaPantalla)
{
    f->show();
    // resize() sets the size without the window frame. The 20 and 80 pixels taken off leave room
    // for it, giving a form of 1346 by 688.
    f->resize(1366 - 20, 768 - 80);
    // The layouts must settle before any geometry is read.
    QApplication::processEvents();
    // Fails if the minimum width of the contents pushes the window beyond the screen.
    EXPECT_LE(f->frameGeometry().width(), 1366);
    auto* panel = f->Designer->findChild<QScrollArea*>(QStringLiteral("panelPropiedades"));
    ASSERT_NE(panel, nullptr);
    QWidget* campos = panel->widget();
    // The two checks go together: the fields are not squeezed below their minimum, and they do not
    // exceed the visible width either.
    EXPECT_GE(campos->width(), campos->minimumSizeHint().width());
    EXPECT_LE(campos->width(), panel->viewport()->width());
    EXPECT_LE(f->Designer->mapTo(f.get(), QPoint(f->Designer->width(), 0)).x(), f->width());
    // The right edge of each field is taken in the coordinates of the scrolled widget. The casts
    // give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(f->Designer->edtNombre), static_cast<QWidget*>(f->Designer->cmbCampo),
                       static_cast<QWidget*>(f->Designer->edtColorMarco)})
        EXPECT_LE(w->mapTo(campos, QPoint(w->width(), 0)).x(), panel->viewport()->width()) << w->objectName().toStdString();
}

TEST_P(FormConfig, PredeterminadaBloqueoYEtiquetas)
{
    elijo_texto(f->empresas, QStringLiteral("Predeterminada"));
    EXPECT_FALSE(f->paises->isEnabled());
    EXPECT_TRUE(f->chkPredeterminada->isChecked());
    EXPECT_FALSE(f->chkPredeterminada->isEnabled());
    elijo_texto(f->tipos, QStringLiteral("MIC"));
    clic(f->Button1);
    // Here the selection has a template of its own, so defining it locks the filters. A company
    // that merely borrows the built-in one leaves them free.
    EXPECT_FALSE(f->tipos->isEnabled());
    EXPECT_FALSE(f->empresas->isEnabled());
    EXPECT_FALSE(f->chkPlantillasDNA->isEnabled());
    EXPECT_EQ(f->lblReferencia->text(), QStringLiteral("Referencia de plantilla: -1"));
    // isHidden() looks at the widget's own flag. This test never shows the form, so isVisible()
    // would be false for every label.
    EXPECT_FALSE(f->lblReferencia->isHidden());
    EXPECT_FALSE(f->btnEliminar->isHidden());
    EXPECT_TRUE(f->lblCantidadDePlantillas->isHidden());
    clic(f->SpeedButton6);
    EXPECT_TRUE(f->tipos->isEnabled());

    // Two assignments for the filter are counted.
    elijo("TRANSPORTES NORTE", "URUGUAY", "CRT");
    EXPECT_TRUE(f->paises->isEnabled());
    EXPECT_FALSE(f->chkPredeterminada->isChecked());
    clic(f->Button1);
    clic(f->Button2);
    // Taken right after saving, while the form still refers to the template of TRANSPORTES NORTE.
    const int norte = f->IDPlantillaGlobal();
    elijo("TRANSPORTES SUR", "URUGUAY", "CRT");
    clic(f->Button1);
    clic(f->Button2);
    // Gives company 1 a second assignment for country 858 and CRT, pointing at the other company's
    // template. It goes in by SQL because saving from the form replaces the existing one.
    en_mic(QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo, solodatos) values (%1, 1, 858, 'CRT', 0)").arg(norte));
    m.limpio();
    clic(f->Button1);
    // Duplicates are not an error: the form still defines a template and locks, and only the label
    // tells how many were found.
    EXPECT_TRUE(m.textos(TipoMensaje::Error).empty());
    EXPECT_FALSE(f->tipos->isEnabled());
    EXPECT_EQ(f->lblCantidadDePlantillas->text(), QStringLiteral("Se encontraron 2 plantillas para este filtro"));
    EXPECT_FALSE(f->lblCantidadDePlantillas->isHidden());

    // A back side is the reference data's.
    m.limpio();
    clic(f->SpeedButton6);
    elijo("TRANSPORTES SUR", "URUGUAY", "DORSO CRT");
    clic(f->Button1);
    EXPECT_EQ(m.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("Este tipo de documento pertenece a la DNA, no a las plantillas del cliente")});
    // The same selection is accepted once the DNA box is checked, because the template is then
    // looked up in the reference data.
    f->chkPlantillasDNA->setChecked(true);
    m.limpio();
    clic(f->Button1);
    EXPECT_TRUE(m.mensajes.empty());
    EXPECT_EQ(f->lblReferencia->text(), QStringLiteral("Referencia de plantilla: 6"));
}

TEST_P(FormConfig, EliminarImportarCopiarYLista)
{
    QTemporaryDir dir;
    // The first definition only borrows the built-in template. Saving stores a copy for the
    // company, and after cancelling, the second definition finds that copy, which locks the
    // selection and gives a positive code.
    elijo("TRANSPORTES SUR", "URUGUAY", "CRT");
    clic(f->Button1);
    clic(f->Button2);
    clic(f->SpeedButton6);
    clic(f->Button1);
    ASSERT_FALSE(f->tipos->isEnabled());
    const int codigo = f->IDPlantillaGlobal();
    ASSERT_GT(codigo, 0);

    // Import: a broken file changes nothing; a good one replaces the design only.
    const QString roto = dir.filePath(QStringLiteral("roto.fr3"));
    QFile r(roto);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write("<TfrxReport><TfrxReportPage");
    // Closed before the import so that the cut-off XML is really on disk.
    r.close();
    const int objetos = f->Designer->modelo().cantidad();
    // Replaces the file dialog; its argument is true when saving. The hooks hold references to
    // locals of this test and the form outlives them, so nothing may open or save a file after the
    // body ends.
    f->elijo_archivo = [&](bool) { return roto; };
    m.limpio();
    f->Importar1->trigger();
    EXPECT_EQ(m.textos(TipoMensaje::Error), std::vector<QString>{mensaje_definicion_no_valida()});
    EXPECT_EQ(f->Designer->modelo().cantidad(), objetos);
    const QString exportado = dir.filePath(QStringLiteral("exportado.fr3"));
    f->elijo_archivo = [&](bool guardar) { return guardar ? exportado : QString(); };
    f->Exportar1->trigger();
    EXPECT_TRUE(QFile::exists(exportado));

    // Copy to the other company: the dialog chooses the origin.
    elijo_texto(f->empresas, QStringLiteral("TRANSPORTES NORTE"));
    {
        // Frees the filters without cancelling, since the earlier definition had locked them.
        f->habilito_seleccion(true);
        elijo("TRANSPORTES NORTE", "ARGENTINA", "CRT");
        // Steps are queued before the action because the modal dialog blocks trigger() until it
        // closes. The labels show the destination, and the combos choose the origin.
        PasosDialogos pasos;
        pasos.luego<Tform_config_impresion_copiar>([](Tform_config_impresion_copiar* d) {
            EXPECT_EQ(d->lblEmpresa->text(), QStringLiteral("Empresa: TRANSPORTES NORTE"));
            EXPECT_EQ(d->lblTipo->text(), QStringLiteral("Tipo: CRT"));
            elijo_texto(d->empresasCopiar, QStringLiteral("TRANSPORTES SUR"));
            elijo_texto(d->paisesCopiar, QStringLiteral("URUGUAY"));
            QTest::mouseClick(d->btnAceptar, Qt::LeftButton);
        });
        m.limpio();
        f->Copiardesde1->trigger();
        // Proves that the dialog really opened; otherwise the checks inside the step would never
        // have run.
        EXPECT_TRUE(pasos.terminados());
    }
    EXPECT_EQ(m.textos(TipoMensaje::Advertencia).front(),
              QStringLiteral("Reemplazara toda la informacion de la empresa seleccionada como origen. Continua?"));
    const QStringList copia = filas(mic(), QStringLiteral("select CodigoPlantilla from IMPTE006 where Empresa = 2 and Pais = 32 and tipo = 'CRT'"));
    ASSERT_EQ(copia.size(), 1);
    // The copy gets its own code, so the two companies do not share one template.
    EXPECT_NE(copia[0].toInt(), codigo);
    EXPECT_EQ(f->lblReferencia->text(), QStringLiteral("Referencia de plantilla: ") + copia[0]);   // defined again

    // The hidden list of configured templates opens with the access word typed on the copy box.
    {
        PasosDialogos pasos;
        // A value no count can give, so a step that never ran cannot pass for an empty list.
        int filas_lista = -1;
        pasos.luego<TfrmListaConfiguradas>([&](TfrmListaConfiguradas* l) {
            filas_lista = l->lstPlantillas->topLevelItemCount();
            // Closing the list ends its modal loop and lets the key press return.
            l->reject();
        });
        QTest::keyClicks(f->chkCopiar, QStringLiteral("pavindo"));
        QTest::keyClick(f->chkCopiar, Qt::Key_Return);
        EXPECT_TRUE(pasos.terminados());
        EXPECT_EQ(filas_lista, 2);      // the two companies' (the built-in templates belong to none)
    }

    // Delete: the defined template goes.
    m.limpio();
    // The copy is still the defined template, so TRANSPORTES NORTE loses its template here, as the
    // warning text confirms.
    clic(f->btnEliminar);
    EXPECT_EQ(m.textos(TipoMensaje::Advertencia).front(),
              QStringLiteral("Eliminar la plantilla (%1) CRT de TRANSPORTES NORTE para el pais ARGENTINA?").arg(copia[0]));
    EXPECT_EQ(m.textos(TipoMensaje::Informacion), std::vector<QString>{QStringLiteral("Proceso terminado")});
    EXPECT_TRUE(f->btnEliminar->isHidden());
    EXPECT_TRUE(filas(mic(), QStringLiteral("select CodigoPlantilla from IMPTE006 where Empresa = 2")).isEmpty());
    EXPECT_EQ(f->Designer->modelo().cantidad(), 0);     // the empty template
}

// TEST_P bodies run only once their suite is instantiated, so the whole fixture depends on this
// line.
INSTANCIO_MOTORES(FormConfig);

}  // namespace
