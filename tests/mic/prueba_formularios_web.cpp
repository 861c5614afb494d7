// The authorization entry, the download and the import forms driven offscreen against the local
// central server, on both engines, and the main window's three actions opening them.
#include "base_servicios_mic.h"

#include "app/dialogos_prueba.h"
#include "app/forms/acciones_mic_web.h"
#include "app/forms/principal.h"
#include "base/ajustes.h"
#include "app/forms/form_config.h"
#include "network/peticion_http.h"
#include "database/te_config.h"
#include "network/servidor_central.h"
#include "mic/forms/form_ingreso_aut_mic.h"
#include "mic/forms/frmdescargarmic.h"
#include "mic/forms/frmimportarmic.h"
#include "mic/te_mic.h"
#include "reference/te_bultos.h"
#include "reference/te_prorrateos.h"
#include "support/columna_prueba.h"
#include "support/espera_prueba.h"
#include "support/maestros_prueba.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Builds the answer of the central server. Both parameters are pasted in without escaping, so a
// caller has to pass text that is already valid XML: "&amp;" in the default company is read as
// "&". The blanks around UY-0042 are there to be trimmed by the reader.
std::string respuesta(const std::string& lastre = "N", const std::string& empresa = "TRANSPORTES DEL SUR &amp; CIA")
{
    return "<?xml version=\"1.0\"?><MIC><NRO_DNA>2024UY123</NRO_DNA><NRO_ORIGINAL> UY-0042 </NRO_ORIGINAL>"
           "<NOM_EMP_TRANSP>" + empresa + "</NOM_EMP_TRANSP><CTFCHNUM>20240312</CTFCHNUM><CTDEPO>D01</CTDEPO>"
           "<CTADUING>1</CTADUING><CTADUSAL>6</CTADUSAL><CTTPOMIC>1</CTTPOMIC><CTTPOTTRANSP>3</CTTPOTTRANSP>"
           "<CTLASTRE>" + lastre + "</CTLASTRE><CTPAISORI>858</CTPAISORI><CTPAISDEST>32</CTPAISDEST>"
           "<CTCAMION>SAA1001</CTCAMION><CTSEMI>STA5005</CTSEMI><CTLUGPARTI>MONTEVIDEO</CTLUGPARTI>"
           "<CTLUGDESTI>BUENOS AIRES</CTLUGDESTI><CTFCHOFI>20240313101500</CTFCHOFI></MIC>";
}

// The fixture adds the master tables to the services' fixture, where the tests find the local
// server, central, and the codes in k. Its two helpers store a manifest that is already in the
// database and read back what a form has saved.
class FormulariosWeb : public PruebaServiciosMic {
protected:
    void SetUp() override
    {
        PruebaServiciosMic::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this function by itself; without
        // the test the tables would be built over a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The services' entries look names and plates up in every master table, as the program has them.
        tablas = std::make_unique<MaestrosDePrueba>(db(), dna());
    }
    void TearDown() override
    {
        // The tables were built over db() and dna(), so they are destroyed before the base class
        // finishes with its own objects.
        tablas.reset();
        PruebaServiciosMic::TearDown();
    }
    std::unique_ptr<MaestrosDePrueba> tablas;

    // A stored manifest of that customs number and company.
    int guardado(const QString& dna, int empresa_, const QString& numero)
    {
        // A separate object is used so that the state of gl_mic stays as it was; just its CRT
        // assignment is borrowed. Calling it twice with one customs number and two companies gives
        // two independent rows.
        mic m(db());
        m.uso_crt(gl_mic->crt_asignado());
        m.inicializo();
        m.numero = numero;
        m.numero_dna = dna;
        m.empresa = empresa_;
        m.salvo(false);
        return m.id();
    }
    QString fila(const QString& columnas, const QString& donde)
    {
        // Gives the first row found as one text, with the columns separated by "|". If no row
        // matches, value(0) gives an empty text, so a missing manifest fails the comparison
        // instead of crashing.
        return filas_sql(db(), QStringLiteral("select ") + columnas + QStringLiteral(" from TR600007 where ") + donde).value(0);
    }
};

TEST_P(FormulariosWeb, AutorizacionDescargaMuestraYGuardaNumerada)
{
    Tform_ingreso_aut_mic f;
    f.show();   // Enter reaches the default button of a shown dialog
    // The panel with the data stays hidden until an answer has been read, and it is used
    // throughout the test to tell a failed download from a good one.
    EXPECT_TRUE(f.datos->isHidden());
    f.descarga->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Debe ingresar Nro DNA del Mic")});

    // A failed request says why, and where it went.
    const QString servidor = url_para_mostrar(url_servidor_central(QStringLiteral("/ws/afmtexml.exe")));
    struct Caso {
        ServidorCentralMic::Respuesta r;
        QString mensaje;
    };
    // Three ways to fail: an HTTP error status, a page that arrives with status 200 but is not
    // well-formed XML, and a valid document whose original number is empty, which means that the
    // manifest does not exist.
    const Caso fallos[] = {
        {{404, "<html></html>", 0, "text/html"},
         QStringLiteral("No se pudo obtener datos del Mic desde DNA: el servidor central (%1) respondió con el estado HTTP 404").arg(servidor)},
        {{200, "<html><body>proxy<br></body></html>", 0, "text/html"},
         QStringLiteral("No se pudo obtener datos del Mic desde DNA: la respuesta del servidor central (%1) no es válida: ").arg(servidor)},
        {{200, "<MIC><NRO_DNA>1</NRO_DNA><NRO_ORIGINAL/></MIC>"}, QStringLiteral("Datos del mic no existen en DNA")},
    };
    for (const auto& c : fallos) {
        central->fijo("/ws/afmtexml.exe", c.r);
        grabador.limpio();
        f.nro_mic->setText(QStringLiteral("77"));
        f.descarga->click();
        const auto errores = grabador.textos(TipoMensaje::Error);
        ASSERT_EQ(errores.size(), 1u) << c.mensaje.toStdString();
        // An expected text ending in ": " is only the beginning of the message: the parser's
        // reason follows, and it must not be empty. The other messages are compared whole.
        if (c.mensaje.endsWith(QLatin1String(": ")))
            EXPECT_TRUE(errores[0].startsWith(c.mensaje) && errores[0].size() > c.mensaje.size()) << errores[0].toStdString();
        else
            EXPECT_EQ(errores[0], c.mensaje);
        EXPECT_TRUE(f.datos->isHidden());
        // After a failure the number can still be edited, so the next case types it again in the
        // same form.
        EXPECT_TRUE(f.nro_mic->isEnabled());
    }

    central->fijo("/ws/afmtexml.exe", {200, respuesta("")});
    // The blanks around the number must not matter: the form accepts it, and the manifest is later
    // found under 2024UY123 without them.
    f.nro_mic->setText(QStringLiteral("  2024UY123 "));
    QTest::keyClick(f.nro_mic, Qt::Key_Return);
    EXPECT_FALSE(f.datos->isHidden());
    EXPECT_FALSE(f.nro_mic->isEnabled());
    EXPECT_FALSE(f.descarga->isEnabled());
    EXPECT_EQ(f.nro_original->text(), "UY-0042");
    // The answer carries 20240312 and the form shows day, month and year. The offices, the type
    // and the countries that follow arrive as codes and are shown by name: 1 and 6 become
    // MONTEVIDEO and FRAY BENTOS, 858 becomes URUGUAY.
    EXPECT_EQ(f.fecha->text(), "12/03/2024");
    EXPECT_EQ(f.ingreso->currentText(), "MONTEVIDEO");
    EXPECT_EQ(f.salida->currentText(), "FRAY BENTOS");
    EXPECT_EQ(f.tipo->currentText(), "EGRESO");
    EXPECT_EQ(f.deposito->text(), "D01");
    EXPECT_EQ(f.paisorigen->currentText(), "URUGUAY");
    EXPECT_EQ(f.paisdestino->currentText(), "ARGENTINA");
    EXPECT_EQ(f.mat_trac->currentText(), "SAA1001");
    EXPECT_EQ(f.mat_ac->currentText(), "STA5005");
    // The answer has no element for the driver, so this name has to come from the stored tables.
    EXPECT_EQ(f.choferes->currentText(), "JUAN PEREZ & HIJOS");
    EXPECT_EQ(f.empresa->currentText(), "TRANSPORTES DEL SUR & CIA") << "the truck owner's company";
    EXPECT_TRUE(f.lastre->isChecked()) << "an empty CTLASTRE is ballast";

    // The stored manifest of that number and company is replaced; another company's stays.
    guardado(QStringLiteral("2024UY123"), k.empresa, QStringLiteral("VIEJO"));
    guardado(QStringLiteral("2024UY123"), k.empresa2, QStringLiteral("AJENO"));
    grabador.limpio();
    f.SpeedButton1->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // What was shown by name is stored as codes again, and the date goes back to 20240312. The
    // third value, lastre_aut, is 1 because the answer came with an empty CTLASTRE.
    EXPECT_EQ(fila(QStringLiteral("numero,mic_aut,lastre_aut,estado,tipo_reg,numerado,modificado,fecha_manif,deposito,"
                                  "camion,semi,chofer,aduana_ingreso,aduana_partida,pais_origen,pais_destino"),
                   QStringLiteral("numero_dna='2024UY123' and empresa=%1").arg(k.empresa)),
              QStringLiteral("UY-0042|1|1|1|M|1|1|20240312|D01|%1|%2|%3|1|6|858|32").arg(k.camion).arg(k.semi).arg(k.chofer));
    // Two manifests went in under this number and one was saved over its own company's: 2 rows
    // remain. Three would mean that the old one was not replaced, and one that the other company's
    // was lost.
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero_dna='2024UY123'")), 2);
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero='AJENO'")), 1);
}

TEST_P(FormulariosWeb, AutorizacionChequeosYFalloAlGuardar)
{
    central->fijo("/ws/afmtexml.exe", {200, respuesta("S", "OTRA")});
    // Its id is kept to prove at the end that this same row, and not a copy of it, is still there.
    const int viejo = guardado(QStringLiteral("2024UY123"), k.empresa2, QStringLiteral("VIEJO"));
    Tform_ingreso_aut_mic f;
    f.nro_mic->setText(QStringLiteral("2024UY123"));
    f.descarga->click();
    ASSERT_FALSE(f.datos->isHidden());
    // Index -1 leaves the combo without a choice. The company is cleared first and the tractor
    // later, after the company is chosen, so that each press meets a single missing field.
    f.empresa->setCurrentIndex(-1);
    f.SpeedButton1->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Debe seleccionar Empresa")});

    f.empresa->setCurrentIndex(f.empresa->findText(QStringLiteral("CARGAS <NORTE>")));
    f.mat_trac->setCurrentIndex(-1);
    grabador.limpio();
    f.SpeedButton1->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Debe declarar Matricula del Tractor")});

    // The database refuses the new manifest: the old one stays and the form stays open.
    f.mat_trac->setCurrentIndex(f.mat_trac->findText(QStringLiteral("SAB2002")));
    rechazo_inserciones(QStringLiteral("TR600007"));
    grabador.limpio();
    f.SpeedButton1->click();
    const auto errores = grabador.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    // Only the beginning is compared, as what follows is the error of the database and the test
    // runs on two engines.
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo guardar el MIC/DTA. Error: "))) << errores[0].toStdString();
    EXPECT_NE(f.result(), QDialog::Accepted);
    // Replacing means removing the old manifest and inserting the new one, so a refused insertion
    // must undo both. The same codigo still holds VIEJO and the table has one row in all.
    EXPECT_EQ(fila(QStringLiteral("numero"), QStringLiteral("codigo=%1").arg(viejo)), "VIEJO");
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);
}

// This form reports in its label labInfo and not in message boxes, and it stays open between
// attempts, so a single form goes through all the cases in sequence.
TEST_P(FormulariosWeb, DescargaGuardaLoQueTieneAduana)
{
    TfrmDescargarMIC f;
    f.show();   // Enter reaches the default button of a shown dialog
    EXPECT_EQ(f.labInfo->text(), "");
    f.btnDescargar->click();
    EXPECT_EQ(f.labInfo->text(), "Falta ingresar el DNA");

    // The number is refused although the stored manifest belongs to a given company: here the
    // customs number alone decides, unlike the authorization form, which also looks at the
    // company.
    guardado(QStringLiteral("YA-1"), k.empresa2, QStringLiteral("X"));
    f.txtDna->setText(QStringLiteral(" YA-1 "));
    f.btnDescargar->click();
    EXPECT_EQ(f.labInfo->text(), "El DNA ingresado ya existe en base");

    const QString servidor = url_para_mostrar(url_servidor_central(QStringLiteral("/ws/afmtexml.exe")));
    // The body is a complete, valid answer, so the refusal can only come from status 500. Nothing
    // of the body may be used.
    central->fijo("/ws/afmtexml.exe", {500, respuesta()});
    f.txtDna->setText(QStringLiteral("2024UY123"));
    f.btnDescargar->click();
    EXPECT_EQ(f.labInfo->text(), QStringLiteral("Problemas al intentar obtener la información: el servidor central (%1) "
                                                "respondió con el estado HTTP 500").arg(servidor));
    // The document is well formed but the nine characters of CTDEPO are not accepted, and the
    // message has to name the element so that the cause can be found.
    central->fijo("/ws/afmtexml.exe", {200, "<MIC><NRO_DNA>2024UY123</NRO_DNA><CTDEPO>DEMASIADO</CTDEPO></MIC>"});
    f.btnDescargar->click();
    EXPECT_TRUE(f.labInfo->text().startsWith(QStringLiteral("Problemas al intentar obtener la información: la respuesta del "
                                                            "servidor central (%1) no es válida: ").arg(servidor)))
        << f.labInfo->text().toStdString();
    EXPECT_TRUE(f.labInfo->text().contains(QLatin1String("CTDEPO"))) << f.labInfo->text().toStdString();
    // A cut answer: the reason is said in Spanish to its end.
    central->fijo("/ws/afmtexml.exe", {200, "<MIC><NRO_DNA>2024UY123</NRO_DNA>"});
    f.btnDescargar->click();
    EXPECT_TRUE(f.labInfo->text().contains(QStringLiteral("no es válida: XML mal formado (línea 1, columna ")))
        << f.labInfo->text().toStdString();
    EXPECT_TRUE(f.labInfo->text().endsWith(QStringLiteral("): el documento termina antes de tiempo")))
        << f.labInfo->text().toStdString();
    // A valid document with an empty number is not an error of the server: the form says that
    // there are no data, with a message of its own.
    central->fijo("/ws/afmtexml.exe", {200, "<MIC><NRO_DNA></NRO_DNA></MIC>"});
    f.btnDescargar->click();
    EXPECT_EQ(f.labInfo->text(), "No se encontraron datos para ese DNA");
    // The only row is still YA-1, so none of the rejected answers left a manifest behind.
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);

    central->fijo("/ws/afmtexml.exe", {200, respuesta()});
    f.txtDna->setText(QStringLiteral("  2024UY123 "));
    QTest::keyClick(f.txtDna, Qt::Key_Return);
    EXPECT_EQ(f.labInfo->text(), "MIC ingresado correctamente");
    // The number travels trimmed and as the entire query, without a parameter name.
    EXPECT_EQ(central->pedidos().back().destino, "/ws/afmtexml.exe?2024UY123");
    // CTFCHNUM fills both dates, the manifest's and the crossing's, and the two cities are stored
    // by code. The empty value between 5 and 1 is tipo_reg, and the 0 after the official date is
    // the ballast, from CTLASTRE "N".
    EXPECT_EQ(fila(QStringLiteral("numero,empresa,estado,tipo_reg,numerado,fecha_manif,fecha_cruce,deposito,camion,semi,"
                                  "ciudad_partida,ciudad_destino,aduana_ingreso,aduana_partida,oficializacion,lastre_aut,tipo,tipo_transp"),
                   QStringLiteral("numero_dna='2024UY123'")),
              QStringLiteral("UY-0042|%1|5||1|20240312|20240312|D01|%2|%3|%4|%5|1|6|20240313101500|0|1|3")
                  .arg(k.empresa)
                  .arg(k.camion)
                  .arg(k.semi)
                  .arg(k.montevideo)
                  .arg(k.buenos_aires));

    // Unknown company: stored with company 0; ballast "S".
    central->fijo("/ws/afmtexml.exe", {200, "<MIC><NRO_DNA>OTRO-9</NRO_DNA><NOM_EMP_TRANSP>NADIE</NOM_EMP_TRANSP><CTLASTRE>S</CTLASTRE></MIC>"});
    f.txtDna->setText(QStringLiteral("OTRO-9"));
    f.btnDescargar->click();
    EXPECT_EQ(f.labInfo->text(), "MIC ingresado correctamente");
    // The company's name matches none stored, which does not prevent saving: the row has company
    // 0, ballast 1 and is numbered.
    EXPECT_EQ(fila(QStringLiteral("empresa,lastre_aut,numerado"), QStringLiteral("numero_dna='OTRO-9'")), "0|1|1");

    // A failed save stores nothing.
    rechazo_inserciones(QStringLiteral("TR600007"));
    central->fijo("/ws/afmtexml.exe", {200, "<MIC><NRO_DNA>NUEVO-1</NRO_DNA></MIC>"});
    f.txtDna->setText(QStringLiteral("NUEVO-1"));
    f.btnDescargar->click();
    EXPECT_EQ(f.labInfo->text(), "Se genero un problema al intetar guardar en base");
    // The label and the table are checked separately, since a message of failure would not by
    // itself show that the row is absent.
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero_dna='NUEVO-1'")), 0);
}

TEST_P(FormulariosWeb, ImportacionDesdeElFormulario)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // The file is closed when the lambda ends, so its contents are on disk before the import reads
    // the folder. The assertion inside leaves the lambda, not the test.
    auto escribo = [&](const char* nombre, const QByteArray& b) {
        QFile f(QDir(carpeta.path()).filePath(QLatin1String(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    // The two documents differ in the number and in the case of TIPO. Lower-case "ingreso" is not
    // recognised and is reported as a missing type.
    escribo("bueno.xml", "<M><NUMERO>F-1</NUMERO><EMPRESA>EXT-100</EMPRESA><TIPO>INGRESO</TIPO></M>");
    escribo("malo.xml", "<M><NUMERO>F-2</NUMERO><EMPRESA>EXT-100</EMPRESA><TIPO>ingreso</TIPO></M>");

    TfrmImportarMic f(contexto_importacion(), nullptr);
    EXPECT_EQ(f.lvArchivos->topLevelItemCount(), 0);
    f.txtDir->setText(QDir(carpeta.path()).filePath(QStringLiteral("no_existe")));
    int ofrecido = 0;
    // Replaces the folder chooser with one that answers at once and counts its calls. It is needed
    // because the folder typed above does not exist, so starting the import has to ask for
    // another.
    f.elijo_carpeta = [&](QWidget*) {
        ++ofrecido;
        return carpeta.path();
    };
    f.btnIniciar->click();
    EXPECT_EQ(ofrecido, 1);
    EXPECT_EQ(f.txtDir->text(), carpeta.path());
    EXPECT_TRUE(f.btnIniciar->isEnabled());
    EXPECT_TRUE(f.barra->isHidden());
    ASSERT_EQ(f.lvArchivos->topLevelItemCount(), 2);
    EXPECT_EQ(f.lvArchivos->topLevelItem(0)->text(0), "bueno.xml");
    // The state of a row is kept under Qt::UserRole in its first column, "done" or "error", apart
    // from the text the user reads.
    EXPECT_EQ(f.lvArchivos->topLevelItem(0)->data(0, Qt::UserRole).toString(), "done");
    EXPECT_EQ(f.lvArchivos->topLevelItem(1)->text(1), "Con errores. Falta tipo de mic");
    EXPECT_EQ(f.lvArchivos->topLevelItem(1)->data(0, Qt::UserRole).toString(), "error");
    // An imported file is moved to the subfolder procesados with ".pro" added to its name, which
    // is why the second run no longer finds it.
    EXPECT_TRUE(QFile::exists(QDir(carpeta.path()).filePath(QStringLiteral("procesados/bueno.xml.pro"))));
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero='F-1' and estado=0 and tipo_reg='A'")), 1);

    // The action Errores1 works on the current row, so the failed one is selected before
    // triggering it.
    f.lvArchivos->setCurrentItem(f.lvArchivos->topLevelItem(1));
    grabador.limpio();
    f.Errores1->trigger();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Falta tipo de mic")});

    // A second run lists the folder again: the moved file is gone, the failed one accumulates; its
    // row says the reason once.
    f.btnIniciar->click();
    // The counter is still 1 because the folder chosen in the first run exists and is used without
    // asking again.
    EXPECT_EQ(ofrecido, 1);
    ASSERT_EQ(f.lvArchivos->topLevelItemCount(), 1);
    EXPECT_EQ(f.lvArchivos->topLevelItem(0)->text(1), "Con errores. Falta tipo de mic");
    f.lvArchivos->setCurrentItem(f.lvArchivos->topLevelItem(0));
    grabador.limpio();
    f.Errores1->trigger();
    // The full list keeps the reason of both runs, one per line, while the row above shows the
    // repeated reason once.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Falta tipo de mic\nFalta tipo de mic")});
}

// A file with several reasons reads as sentences in its row, one after the other.
TEST_P(FormulariosWeb, ImportacionVariosMotivosEnLaFila)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QFile malo(QDir(carpeta.path()).filePath(QStringLiteral("incompleto.xml")));
    ASSERT_TRUE(malo.open(QIODevice::WriteOnly));
    // Number and company are missing and the type is not a known one, so three reasons are
    // expected, in that order.
    malo.write("<M><TIPO>otro</TIPO></M>");
    // Closed by hand because the object lives until the end of the test, and the import must not
    // find the text still in its buffer.
    malo.close();
    TfrmImportarMic f(contexto_importacion(), nullptr);
    f.txtDir->setText(carpeta.path());
    f.btnIniciar->click();
    ASSERT_EQ(f.lvArchivos->topLevelItemCount(), 1);
    EXPECT_EQ(f.lvArchivos->topLevelItem(0)->text(1),
              "Con errores. Falta numero de mic. Falta empresa de mic. Falta tipo de mic");
}

// The file names are the folder's: a double click or F2 on a row shows its messages and never
// opens the name for editing.
TEST_P(FormulariosWeb, ImportacionNoEditaLosNombres)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QFile malo(QDir(carpeta.path()).filePath(QStringLiteral("malo.xml")));
    ASSERT_TRUE(malo.open(QIODevice::WriteOnly));
    malo.write("<roto");
    malo.close();
    TfrmImportarMic f(contexto_importacion(), nullptr);
    f.txtDir->setText(carpeta.path());
    f.btnIniciar->click();
    ASSERT_EQ(f.lvArchivos->topLevelItemCount(), 1);
    f.show();
    // The mouse events below are aimed at the position of the row, so the window has to be on
    // screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kLimiteEspera));
    QTreeWidgetItem* fila = f.lvArchivos->topLevelItem(0);
    f.lvArchivos->setCurrentItem(fila);
    f.lvArchivos->setFocus();
    grabador.limpio();
    const QPoint centro = f.lvArchivos->visualItemRect(fila).center();
    // A click on the row that is already current, a double click and F2 are the usual ways in
    // which an item view starts editing, so all three are tried.
    QTest::mouseClick(f.lvArchivos->viewport(), Qt::LeftButton, {}, centro);
    QTest::mouseDClick(f.lvArchivos->viewport(), Qt::LeftButton, {}, centro);
    QTest::keyClick(f.lvArchivos, Qt::Key_F2);
    // An editor would appear as a QLineEdit inside the viewport. The one message expected next
    // shows that the three gestures together open the reasons once.
    EXPECT_EQ(f.lvArchivos->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("XML mal formado")});
    EXPECT_EQ(fila->text(0), "malo.xml");
}

// The import opens in the folder the configuration names: the one set, or while none is set the
// one the configuration window proposes.
TEST_P(FormulariosWeb, ImportacionAbreEnLaCarpetaDeLaConfiguracion)
{
    // The settings and the data folder outlive the test: left as they were.
    struct AlSalir {
        QString archivo;
        // Being a destructor, it also runs when an ASSERT leaves the test early. The path is empty
        // until the test is about to create its file, so before that there is nothing to delete.
        ~AlSalir()
        {
            gl_config.reset();
            grabo_registro(QStringLiteral("DIR_IMPORTACION"), QString());
            if (!archivo.isEmpty())
                QFile::remove(archivo);
        }
    } al_salir;
    gl_config = std::make_unique<config>(db());
    gl_config->cargo();
    QString propuesta;
    {
        // The proposed folder is read from the configuration window itself and not written here,
        // so the test follows it if the proposal changes.
        TfrmConfig c;
        c.cargo_form();
        propuesta = c.txtDirImportacion->text();
    }
    ASSERT_FALSE(propuesta.isEmpty());
    // The path is handed to the clean-up object before the file is created, so that it is removed
    // whatever happens afterwards.
    al_salir.archivo = QDir(propuesta).filePath(QStringLiteral("propuesta.xml"));
    QFile f(al_salir.archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    {
        TfrmImportarMic v(contexto_importacion(), gl_config.get());
        EXPECT_EQ(v.txtDir->text(), propuesta);
        ASSERT_EQ(v.lvArchivos->topLevelItemCount(), 1);
        EXPECT_EQ(v.lvArchivos->topLevelItem(0)->text(0), "propuesta.xml");
        // Listed, not imported: no "done" mark yet.
        EXPECT_TRUE(v.lvArchivos->topLevelItem(0)->icon(0).isNull());
        EXPECT_EQ(v.lvArchivos->topLevelItem(0)->data(0, Qt::UserRole).toString(), QString());
    }
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    ASSERT_TRUE(grabo_registro(QStringLiteral("DIR_IMPORTACION"), otra.path()));
    // The setting has just been written to the registry, and gl_config still holds the previous
    // values until it is loaded again.
    gl_config->cargo();
    {
        TfrmImportarMic v(contexto_importacion(), gl_config.get());
        EXPECT_EQ(v.txtDir->text(), otra.path());
        // The new folder is empty, so a row here would mean that the import is still listing the
        // proposed one.
        EXPECT_EQ(v.lvArchivos->topLevelItemCount(), 0);
    }
}

TEST_P(FormulariosWeb, LasAccionesAbrenLosFormularios)
{
    // The import's action gathers its objects from the start-up objects.
    struct AlSalir {
        // Releases the two objects even if an assertion ends the test halfway, so that they do not
        // outlive the database they were built over.
        ~AlSalir()
        {
            gl_prorrateos.reset();
            gl_bultos.reset();
        }
    } al_salir;
    gl_bultos = std::make_unique<bultos>(db(), dna());
    gl_prorrateos = std::make_unique<prorrateos>(dna());
    TPrincipal ventana;
    instalo_acciones_mic_web(ventana);
    // Pairs the name of an action with the function that queues what to do in its dialog. The
    // dialogs are of different classes, and the function hides that from the loop.
    struct Caso {
        const char* accion;
        std::function<void(PasosDialogos&)> paso;
    };
    const Caso casos[] = {
        {"autorizar_mic", [](PasosDialogos& p) { p.luego<Tform_ingreso_aut_mic>([](Tform_ingreso_aut_mic* d) {
             EXPECT_EQ(d->objectName(), "form_ingreso_aut_mic");
             EXPECT_EQ(d->windowTitle(), "Ingreso de Autorizacion de MIC");
             // Opened from the menu, the keyboard is in its only field: what is typed lands there.
             EXPECT_EQ(d->focusWidget(), d->nro_mic);
             // The expectation above does not stop the test, so the pointer is checked before
             // typing to avoid a crash when no widget has the focus.
             if (d->focusWidget())
                 QTest::keyClicks(d->focusWidget(), QStringLiteral("26001"));
             EXPECT_EQ(d->nro_mic->text(), "26001");
             d->done(QDialog::Rejected);
         }); }},
        {"mic_descargar", [](PasosDialogos& p) { p.luego<TfrmDescargarMIC>([](TfrmDescargarMIC* d) {
             EXPECT_EQ(d->windowTitle(), "Descargar MIC");
             d->reject();
         }); }},
        {"mic_importar", [](PasosDialogos& p) { p.luego<TfrmImportarMic>([](TfrmImportarMic* d) {
             EXPECT_EQ(d->windowTitle(), "Importar manifiestos");
             EXPECT_LE(d->height(), 728);
             d->reject();
         }); }},
    };
    for (const auto& c : casos) {
        QAction* a = ventana.busco_accion(QLatin1String(c.accion));
        ASSERT_NE(a, nullptr) << c.accion;
        ASSERT_TRUE(a->isEnabled()) << c.accion;
        // A new queue for each action, filled before trigger() because the dialog opens inside
        // that call and needs the step to close it.
        PasosDialogos pasos;
        c.paso(pasos);
        a->trigger();
    }
}

// Runs the cases above on the engines; TEST_P without an instantiation only defines them.
INSTANCIO_MOTORES(FormulariosWeb);

}  // namespace
