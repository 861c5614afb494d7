// The configuration dialog and its proxy dialog, offscreen: what each control shows of the
// settings, what "Aceptar" writes (and refuses), the SMTP test against local mail servers, the
// mail-program hook and the proxy key.
#include "app/dialogos_prueba.h"
#include "base/ajustes.h"
#include "base/carpetas_trabajo.h"
#include "widgets/comboboxvtx.h"
#include "app/forms/form_config.h"
#include "widgets/frm_proxy.h"
#include "network/peticion_http.h"
#include "network/servidor_central.h"
#include "database/te_config.h"
#include "xml/espacio_dae.h"
#include "platform/registro.h"
#include "reference/te_tipos_mensajes.h"
#include "support/bases_prueba.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/servidor_smtp_prueba.h"
#include "support/utiles_prueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Keys go straight to the widget, so the field need not have the focus or be on the page in view,
// and many tests fill in fields of hidden pages this way. clear() empties the field by program;
// with an empty texto no key follows and the field simply stays empty.
void escribo(QLineEdit* edit, const QString& texto)
{
    edit->clear();
    QTest::keyClicks(edit, texto);
}

// A click as the user gives it (on any tab, wherever the button's text ends).
void pulso(QAbstractButton* boton)
{
    boton->click();
}

// setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user, so
// it is emitted by hand and handlers on either signal run. A missing text fails here and leaves
// the list as it was, but the assertion leaves this helper alone: the calling test goes on.
void elijo(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// A fresh folder of the test's data folder.
QString carpeta_nueva(const QString& nombre)
{
    // The counter lives as long as the process, so a repeated name still gives a new folder: five
    // calls with "otra" give five different paths, and the runs on each engine do not share
    // theirs.
    static int n = 0;
    const QString c = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("cfg%1_%2").arg(++n).arg(nombre));
    QDir().mkpath(c);
    return c;
}

// Each test starts with empty settings files, a one-row config01, three message types and five
// existing folders. The dialog under test works on the globals gl_config and gl_tipos_mensajes,
// which is why they are built here and not in the tests.
class FormConfig : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A skip or a fatal failure in the base SetUp leaves that function alone, so it has to be
        // asked for here; otherwise the lines below would go on to use db() without a prepared
        // database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings files outlive a test. Without removing both, the user's and the machine's,
        // a HOST or TIPO_MENSAJERIA written by an earlier test would show up where a later one
        // expects nothing stored.
        QFile::remove(archivo_colmena(Colmena::Usuario));
        QFile::remove(archivo_colmena(Colmena::Maquina));
        db().ejecuto(QStringLiteral("create table config01 (drav_0 integer, userDna varchar(25), pwdDna varchar(25), "
                                    "verifico_clienteDuplicado integer, noEnvioWebLastre integer)"));
        // The single row is what lets the tests query config01 without a condition. Its two flags
        // start at opposite values, duplicate check 1 and noEnvioWebLastre 0, so one click on each
        // box must turn the first off and the second on.
        db().ejecuto(QStringLiteral("insert into config01 values (15, 'aduanero', 'secreta', 1, 0)"));
        db().ejecuto(QStringLiteral("create table TR600115 (codigo integer, nombre varchar(40), desde varchar(8), "
                                    "hasta varchar(8), programa varchar(20), xapp varchar(20))"));
        // The dates are texts in year, month, day order. Codes 1 and 3 run from 2000 to 2099,
        // while code 2 below ended on 31 December 2009 and so must be left out of the dialog's
        // list.
        db().ejecuto(QStringLiteral("insert into TR600115 values (1, 'MENSAJERIA DAE', '20000101', '20991231', 'DRAVOLT', '')"));
        db().ejecuto(QStringLiteral("insert into TR600115 values (3, 'MENSAJERIA WEB', '20000101', '20991231', 'DRAVOLT', '')"));
        db().ejecuto(QStringLiteral("insert into TR600115 values (2, 'MENSAJERIA EDI', '19990101', '20091231', 'DRAVOLT', '')"));
        // The row of config01 must be in place before cargo reads it, so the globals come after
        // the inserts.
        gl_config = std::make_unique<config>(db());
        gl_config->cargo();
        gl_tipos_mensajes = std::make_unique<te_tipos_mensajes>(db());
        // The order matters: guardo_carpetas pairs these folders by index with
        // valores_carpetas_trabajo(), and edits_carpetas returns the fields in the same order.
        for (const char* v : {"DIR_OUT", "DIR_IN", "DIR_TEMP", "DIR_PDF", "DIR_IMPORTACION"})
            carpetas << carpeta_nueva(QLatin1String(v));
    }
    // The mail-program hook is static, shared by every TfrmConfig, and one test gives it a lambda
    // that refers to its own local variables. Clearing it here, even after a test that stopped
    // half-way, keeps a later dialog from calling into a dead stack frame. The globals were built
    // on db(), so they go before the base class finishes with the database.
    void TearDown() override
    {
        TfrmConfig::cargo_clientes_correo = nullptr;
        gl_config.reset();
        gl_tipos_mensajes.reset();
        PruebaBD::TearDown();
    }

    // The five folder settings pointing at folders that exist.
    void guardo_carpetas()
    {
        // The names come from the program's own list rather than from literals, so a change in its
        // order or contents shows up as folders appearing in the wrong fields.
        const QStringList valores = valores_carpetas_trabajo();
        for (int i = 0; i < valores.size(); ++i)
            ASSERT_TRUE(grabo_registro(valores[i], carpetas[i]));
    }

    // Same order as carpetas, so the two lists can be compared whole: sending, reception,
    // temporary, PDF, import.
    QStringList edits_carpetas(TfrmConfig& f) const
    {
        return {f.envio->text(), f.recep->text(), f.temporal->text(), f.txtPDF->text(), f.txtDirImportacion->text()};
    }

    // Gives the first column of the first row. A query that returns no row gives an invalid
    // QVariant, which reads as an empty text or as 0.
    QVariant celda(const QString& consulta)
    {
        QSqlQuery q(db().base());
        EXPECT_TRUE(q.exec(consulta)) << consulta.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Index 0 is DIR_OUT, 1 DIR_IN, 2 DIR_TEMP, 3 DIR_PDF and 4 DIR_IMPORTACION; tests rely on
    // these positions, as with carpetas[3] for the PDF field.
    QStringList carpetas;
    GrabadorMensajes mensajes;
};

}  // namespace

// The dialog is checked as constructed, without cargo_form and without being shown: names, texts,
// pages, size and the contents of its lists must already be there.
TEST_P(FormConfig, FormaYPestanas)
{
    TfrmConfig f;
    EXPECT_EQ(f.objectName(), "frmConfig");
    EXPECT_EQ(f.windowTitle(), "Configuracion");
    // At least its designed size, as large as its fullest page needs, within a 1366 by 768 screen.
    EXPECT_GE(f.width(), 427);
    EXPECT_GE(f.height(), 348);
    EXPECT_LE(f.frameGeometry().width(), 1366);
    // Leaves 40 pixels of the screen's height free, so the window with its frame may take at most
    // 728.
    EXPECT_LE(f.frameGeometry().height(), 768 - 40);
    EXPECT_EQ(f.minimumSize(), f.maximumSize());        // a dialog border: not resizable
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    QStringList pestanas;
    for (int i = 0; i < f.PageControl1->count(); ++i)
        pestanas << f.PageControl1->tabText(i);
    EXPECT_EQ(pestanas, (QStringList{"Directorios", "Mensajeria", "Impresion", "Aduana", "E-Mail"}));
    EXPECT_EQ(f.OK->text(), "Aceptar");
    EXPECT_EQ(f.CancelBtn->text(), "Cancelar");
    // The search is by object name and goes through all the dialog's descendants, so a control
    // that is renamed, or never given a parent inside the dialog, fails here even though the
    // member still compiles.
    for (const char* n : {"envio", "recep", "temporal", "txtPDF", "txtDirImportacion", "chkVerficoCliDuplicado",
                          "tipo_mensaje", "enviodna", "cctmail", "noEnvioWebLastre", "chkHojaMic", "cboHojaMic",
                          "chkHojaCrt", "cboHojaCRT", "chkPreguntoArmado", "txtUsuarioAduana", "txtContrasenaAduana",
                          "btnProxy", "txtHost", "txtPuerto", "txtUsuario", "txtContrasena", "txtRemitente", "txtNombre",
                          "txtCCO", "cboClienteCorreo", "chkValidarEmail", "btnProbarConexion", "chkMailEnvioPorSmtp",
                          "SpeedButton1", "SpeedButton2", "SpeedButton3", "btnPDF", "btnDirImportacion", "OK", "CancelBtn"})
        EXPECT_NE(f.findChild<QWidget*>(QLatin1String(n)), nullptr) << n;
    // Only the message types valid today, each carrying its code.
    QStringList tipos;
    for (int i = 0; i < f.tipo_mensaje->count(); ++i)
        tipos << f.tipo_mensaje->itemText(i);
    EXPECT_EQ(tipos, (QStringList{"MENSAJERIA DAE", "MENSAJERIA WEB"}));
    // The positions count: another test stores 1 in TIPO_ENVIO and expects "Via WebService".
    EXPECT_EQ(f.enviodna->itemText(0), "Via Van");
    EXPECT_EQ(f.enviodna->itemText(1), "Via WebService");
    EXPECT_FALSE(f.cctmail->isEnabled());
    for (QLineEdit* clave : {f.txtContrasena, f.txtContrasenaAduana})
        EXPECT_EQ(clave->echoMode(), QLineEdit::Password) << clave->objectName().toStdString();
}

// Ctrl+Tab goes through every page and back to the first, wherever the focus is: on a field of
// a page, on a list of choices, on "Aceptar" below the pages.
TEST_P(FormConfig, CtrlTabRecorreLasPestanasDesdeCualquierCampo)
{
    TfrmConfig f;
    f.show();
    const int paginas = f.PageControl1->count();
    // "Aceptar" is outside the pages, so no page is its ancestor and inicio stays 0; envio is on
    // the first page and tipo_mensaje on the second, which gives a start that is not the first
    // page.
    QWidget* desde[] = {f.OK, f.envio, f.tipo_mensaje};
    for (QWidget* w : desde) {
        int inicio = 0;
        for (int i = 0; i < paginas; ++i)
            if (f.PageControl1->widget(i)->isAncestorOf(w))
                inicio = i;
        // The page must be in view before the focus is asked for, since a widget on a hidden page
        // cannot take it.
        f.PageControl1->setCurrentIndex(inicio);
        ASSERT_FOCO(w);
        for (int i = 1; i <= paginas; ++i) {
            // The focus is read again at every step because changing page hides the widget that
            // had it. When nothing has it, the key goes to the dialog itself.
            QWidget* foco = QApplication::focusWidget();
            QTest::keyClick(foco ? foco : &f, Qt::Key_Tab, Qt::ControlModifier);
            // With 5 pages and tipo_mensaje on page 1, the expected pages are 2, 3, 4, 0 and 1: a
            // full turn that ends where it began.
            EXPECT_EQ(f.PageControl1->currentIndex(), (inicio + i) % paginas) << w->objectName().toStdString();
        }
        // The full turn left the dialog on inicio, so one step back is expected from there. Adding
        // paginas before the remainder keeps it from being negative: from page 0, (0 + 5 - 1) % 5
        // is 4.
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : &f, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(f.PageControl1->currentIndex(), (inicio + paginas - 1) % paginas) << w->objectName().toStdString();
    }
}

// The mail settings are read whole: a host name, a user or an address gets a field as wide as
// the page, not a sliver beside the mail program's list.
TEST_P(FormConfig, CamposDeCorreoLegibles)
{
    TfrmConfig f;
    f.cargo_form();
    f.show();
    // Widths mean nothing until the window is on screen and laid out. The page is then changed and
    // the pending events processed, so that the mail page has its final geometry before anything
    // is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kLimiteEspera));
    f.PageControl1->setCurrentWidget(f.tsEMail);
    QApplication::processEvents();
    const int ancho_pagina = f.tsEMail->width();
    for (QLineEdit* e : {f.txtHost, f.txtUsuario, f.txtRemitente, f.txtCCO, f.txtNombre, f.txtContrasena}) {
        // Three separate demands: at least half the page's width, room for a long host name in the
        // field's own font, and no part outside the page. A field could meet the first two and
        // still be cut off at the edge.
        EXPECT_GE(e->width(), ancho_pagina / 2) << e->objectName().toStdString() << " " << e->width();
        EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(QStringLiteral("smtp.transportes-del-sur.com.uy")))
            << e->objectName().toStdString();
        // mapTo turns the field's corner into the page's coordinates, which holds even if the
        // field sits inside a nested container.
        EXPECT_TRUE(f.tsEMail->rect().contains(QRect(e->mapTo(f.tsEMail, QPoint()), e->size())))
            << e->objectName().toStdString();
    }
}

TEST_P(FormConfig, CadaControlMuestraSuAjuste)
{
    guardo_carpetas();
    // This one is a machine setting and the next a user setting. The 3 is the code of "MENSAJERIA
    // WEB", not its position: in the list it is at index 1.
    ASSERT_TRUE(grabo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA"), 3));
    ASSERT_TRUE(grabo_registro_entero(QStringLiteral("TIPO_ENVIO"), 1));
    // The CCTMAIL account has a key of its own, apart from the program's key used by the other
    // settings, so it is written with its full path.
    ASSERT_TRUE(Registro(Colmena::Usuario).grabo_texto(QStringLiteral("Software\\Veltrasco\\Dravolt\\Ini\\CCTMAIL"),
                                                       QStringLiteral("CUENTA"), QStringLiteral("cuenta-cct")));
    // Some values are chosen to be awkward: " 1" with a leading blank must still tick its box, 7
    // is no paper's code, and SMTP_PASSWD and PASSWD differ so that mixing them up would show in
    // txtContrasena.
    const struct {
        const char* valor;
        const char* texto;
    } valores[] = {
        {"AJUSTO_MIC", "1"},          {"HOJA_MIC", "7"},
        {"AJUSTO_CRT", " 1"},         {"HOJA_CRT", "9"},
        {"PREGUNTO_ARMADO", "1"},     {"HOST", "smtp.ejemplo.example"},
        {"PORT", "587"},              {"USER", "envios"},
        {"SMTP_PASSWD", "clave smtp"}, {"PASSWD", "clave de la base"},
        {"REMITENTE", "envios@ejemplo.example"}, {"NOMBRE_REMITENTE", "Transportes"},
        {"VALIDAR_MAIL", "1"},               {"ENVIOMAIL_POR_SMTP", "0"},
    };
    for (const auto& v : valores)
        ASSERT_TRUE(grabo_registro(QLatin1String(v.valor), QString::fromUtf8(v.texto)));
    // A value stored with another type shows empty instead of stopping the dialog.
    ASSERT_TRUE(Registro(Colmena::Usuario).grabo_entero(clave_programa(), QStringLiteral("COPIA"), 5));

    TfrmConfig f;
    f.cargo_form();
    EXPECT_EQ(edits_carpetas(f), carpetas);
    EXPECT_TRUE(f.chkVerficoCliDuplicado->isChecked());
    EXPECT_EQ(f.tipo_mensaje->currentText(), "MENSAJERIA WEB");
    EXPECT_EQ(f.enviodna->currentText(), "Via WebService");
    EXPECT_EQ(f.cctmail->text(), "cuenta-cct");
    EXPECT_FALSE(f.noEnvioWebLastre->isChecked());
    EXPECT_TRUE(f.chkHojaMic->isChecked());
    EXPECT_EQ(f.cboHojaMic->currentIndex(), -1);         // no paper has code 7
    // The list follows the tick box and not the paper: it stays enabled with nothing chosen, so
    // the user can pick a valid one.
    EXPECT_TRUE(f.cboHojaMic->isEnabled());
    EXPECT_TRUE(f.chkHojaCrt->isChecked());
    EXPECT_EQ(f.cboHojaCRT->currentText(), "A4");
    // Each entry is joined with the code it carries, so one comparison covers the texts, their
    // order and the codes. HOJA_CRT 9 above is therefore A4.
    QStringList hojas;
    for (int i = 0; i < f.cboHojaCRT->count(); ++i)
        hojas << f.cboHojaCRT->itemText(i) + "=" + f.cboHojaCRT->itemData(i).toString();
    EXPECT_EQ(hojas, (QStringList{"A3=8", "A4=9", "CARTA=1", "OFICIO=5", "TABLOIDE=3"}));
    EXPECT_TRUE(f.chkPreguntoArmado->isChecked());
    EXPECT_EQ(f.txtUsuarioAduana->text(), "aduanero");
    EXPECT_EQ(f.txtContrasenaAduana->text(), "secreta");
    EXPECT_EQ(f.txtHost->text(), "smtp.ejemplo.example");
    EXPECT_EQ(f.txtPuerto->text(), "587");
    EXPECT_EQ(f.txtUsuario->text(), "envios");
    EXPECT_EQ(f.txtContrasena->text(), "clave smtp");      // its own setting, not the database's
    EXPECT_EQ(f.txtRemitente->text(), "envios@ejemplo.example");
    EXPECT_EQ(f.txtNombre->text(), "Transportes");
    EXPECT_EQ(f.txtCCO->text(), QString());
    EXPECT_TRUE(f.chkValidarEmail->isChecked());
    EXPECT_FALSE(f.chkMailEnvioPorSmtp->isChecked());
    // Neither the unknown paper nor the COPIA value of another type may raise a message while
    // loading.
    EXPECT_TRUE(mensajes.mensajes.empty());
}

TEST_P(FormConfig, AceptarGuardaTodoEnSusAjustesYElRegistroDeConfiguracion)
{
    guardo_carpetas();
    // Stored beforehand so the end of the test can show that saving the SMTP password leaves this
    // value alone.
    ASSERT_TRUE(grabo_registro(QStringLiteral("PASSWD"), QStringLiteral("clave de la base")));
    TfrmConfig f;
    f.cargo_form();
    f.show();
    QStringList otras;
    for (int i = 0; i < 5; ++i)
        otras << carpeta_nueva(QStringLiteral("otra"));
    const QList<QLineEdit*> edits{f.envio, f.recep, f.temporal, f.txtPDF, f.txtDirImportacion};
    for (int i = 0; i < 5; ++i)
        escribo(edits[i], otras[i]);
    pulso(f.chkVerficoCliDuplicado);                        // off
    elijo(f.tipo_mensaje, QStringLiteral("MENSAJERIA WEB"));
    elijo(f.enviodna, QStringLiteral("Via WebService"));
    pulso(f.noEnvioWebLastre);                              // on
    // The box is ticked before the paper is chosen, as the list of an unticked box is disabled and
    // holds no choice.
    pulso(f.chkHojaMic);
    elijo(f.cboHojaMic, QStringLiteral("OFICIO"));
    pulso(f.chkHojaCrt);
    elijo(f.cboHojaCRT, QStringLiteral("A3"));
    pulso(f.chkPreguntoArmado);
    escribo(f.txtUsuarioAduana, QStringLiteral("nuevo usuario"));
    // The apostrophe would break an SQL statement that pasted the text in unescaped; it must come
    // back from config01 exactly as typed.
    escribo(f.txtContrasenaAduana, QStringLiteral("O'Clave"));
    escribo(f.txtHost, QStringLiteral("correo.ejemplo.example"));
    escribo(f.txtPuerto, QStringLiteral("465"));
    escribo(f.txtUsuario, QStringLiteral("remitente"));
    escribo(f.txtContrasena, QStringLiteral("smtp-secreto"));
    escribo(f.txtRemitente, QStringLiteral("r@ejemplo.example"));
    escribo(f.txtNombre, QStringLiteral("Remitente SA"));
    escribo(f.txtCCO, QStringLiteral("cco@ejemplo.example"));
    pulso(f.chkValidarEmail);
    pulso(f.chkMailEnvioPorSmtp);
    pulso(f.OK);

    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QStringList valores = valores_carpetas_trabajo();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(leo_registro(valores[i]), otras[i]) << valores[i].toStdString();
    // The choice made by text must be stored as the type's code: "MENSAJERIA WEB" becomes 3.
    EXPECT_EQ(leo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA")), 3);
    EXPECT_EQ(leo_registro_entero(QStringLiteral("TIPO_ENVIO")), 1);
    // The papers are stored by code as well: OFICIO gives HOJA_MIC 5 and A3 gives HOJA_CRT 8.
    const struct {
        const char* valor;
        const char* esperado;
    } textos[] = {
        {"AJUSTO_MIC", "1"}, {"HOJA_MIC", "5"}, {"AJUSTO_CRT", "1"}, {"HOJA_CRT", "8"}, {"PREGUNTO_ARMADO", "1"},
        {"HOST", "correo.ejemplo.example"}, {"PORT", "465"}, {"USER", "remitente"}, {"SMTP_PASSWD", "smtp-secreto"},
        {"REMITENTE", "r@ejemplo.example"}, {"NOMBRE_REMITENTE", "Remitente SA"}, {"COPIA", "cco@ejemplo.example"},
        {"VALIDAR_MAIL", "1"}, {"ENVIOMAIL_POR_SMTP", "1"},
        {"PASSWD", "clave de la base"},     // the database password is not the SMTP one
    };
    for (const auto& t : textos)
        EXPECT_EQ(leo_registro(QLatin1String(t.valor)), QString::fromUtf8(t.esperado)) << t.valor;
    // The customs user, its password and the two flags go to the database instead of the settings,
    // so they are read back with queries.
    EXPECT_EQ(celda(QStringLiteral("select userDna from config01")).toString(), "nuevo usuario");
    EXPECT_EQ(celda(QStringLiteral("select pwdDna from config01")).toString(), "O'Clave");
    EXPECT_EQ(celda(QStringLiteral("select verifico_clienteDuplicado from config01")).toInt(), 0);
    EXPECT_EQ(celda(QStringLiteral("select noEnvioWebLastre from config01")).toInt(), 1);
}

TEST_P(FormConfig, CarpetasVaciasOInexistentesSeRechazanEnOrden)
{
    guardo_carpetas();
    ASSERT_TRUE(grabo_registro(QStringLiteral("HOST"), QStringLiteral("antes")));
    const QString inexistente = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("no_existe"));
    // An ordinary file: the path exists, so a check for existence alone would take it as good. The
    // inner block closes it before the dialog looks at it.
    const QString archivo = QDir(carpetas[0]).filePath(QStringLiteral("un_archivo.txt"));
    {
        QFile a(archivo);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    // Indexed by the number of the field at fault, in the same order as the list of edits.
    const char* mensajes_carpetas[] = {"Directorio de salida invalido", "Directorio de entrada invalido",
                                       "Directorio temporal invalido", "Directorio PDF invalido",
                                       "Directorio de importacion invalido"};
    // In the third case the temporary folder is only blanks and the import folder is empty too.
    // The blanks must count as invalid, and just "Directorio temporal invalido" is expected, since
    // checking stops at the first bad folder.
    const struct {
        int edit;               // the bad one; those before it are good
        QString texto;
        bool tambien_el_ultimo; // the last folder is bad too: the first bad one is reported
    } casos[] = {
        {0, QString(), false},  {1, inexistente, false}, {2, QStringLiteral("   "), true},
        {3, QString(), false},  {4, archivo, false},     {0, inexistente, true},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        TfrmConfig f;
        f.cargo_form();
        f.show();
        // Starts on the mail page, so that finding tsDirectorios in view afterwards proves that
        // the refusal moved the user to the page with the fault.
        f.PageControl1->setCurrentIndex(4);
        const QList<QLineEdit*> edits{f.envio, f.recep, f.temporal, f.txtPDF, f.txtDirImportacion};
        escribo(edits[c.edit], c.texto);
        if (c.tambien_el_ultimo)
            f.txtDirImportacion->clear();
        escribo(f.txtHost, QStringLiteral("despues"));
        pulso(f.OK);
        // Comparing the whole list also demands that there is exactly one error, with no second
        // message for the last folder.
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QString::fromUtf8(mensajes_carpetas[c.edit])})
            << c.edit << " " << c.texto.toStdString();
        EXPECT_EQ(f.PageControl1->currentWidget(), f.tsDirectorios);
        EXPECT_NE(f.result(), QDialog::Accepted);
        // HOST was changed in the dialog along with the bad folder. Finding the old value shows
        // that the folders are checked before the settings are written, so a refusal does not
        // leave half of them saved.
        EXPECT_EQ(leo_registro(QStringLiteral("HOST")), "antes");            // nothing written
        EXPECT_EQ(leo_registro(QStringLiteral("DIR_OUT")), carpetas[0]);
    }
}

// No folder setting is stored here. Loading the form must both fill in a proposal for each one and
// create the folder, readable neither by the group nor by others, before anything is accepted.
TEST_P(FormConfig, CarpetasSinAjusteProponenCarpetasPrivadasDelPrograma)
{
    TfrmConfig f;
    f.cargo_form();
    const QStringList propuestas = edits_carpetas(f);
    const QStringList nombres{"envio", "recepcion", "temporal", "pdf", "importacion"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(propuestas[i], QDir(carpeta_temporal_pruebas()).filePath(nombres[i]));
        EXPECT_TRUE(QFileInfo(propuestas[i]).isDir()) << propuestas[i].toStdString();
        EXPECT_EQ(QFile::permissions(propuestas[i]) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }
    f.show();
    pulso(f.OK);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The proposals become settings when the dialog is accepted, without the user having touched
    // them.
    EXPECT_EQ(leo_registro(QStringLiteral("DIR_TEMP")), propuestas[2]);
    // A name that is not one of the folder settings has no default and gives an empty path.
    EXPECT_EQ(carpeta_trabajo_defecto(QStringLiteral("OTRO")), QString());
}

TEST_P(FormConfig, AjustarSinHojaSeRechaza)
{
    guardo_carpetas();
    const struct {
        bool mic;
        const char* mensaje;
    } casos[] = {
        {true, "Debe seleccionar la hoja a la que se ajusta el MIC"},
        {false, "Debe seleccionar la hoja a la que se ajusta el CRT"},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        TfrmConfig f;
        f.cargo_form();
        f.show();
        // No paper was stored, so ticking the box leaves its list without a choice, which is the
        // state that must be refused.
        pulso(c.mic ? f.chkHojaMic : f.chkHojaCrt);
        escribo(f.txtHost, QStringLiteral("no se guarda"));
        pulso(f.OK);
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(f.PageControl1->currentWidget(), f.tsImpresion);
        EXPECT_NE(f.result(), QDialog::Accepted);
        // Nothing was stored before and a refusal must write nothing, so both HOST and the fit
        // setting still read as empty. The second case depends on this as well, since it runs on
        // the same settings file.
        EXPECT_EQ(leo_registro(QStringLiteral("HOST")), QString());
        EXPECT_EQ(leo_registro(c.mic ? QStringLiteral("AJUSTO_MIC") : QStringLiteral("AJUSTO_CRT")), QString());
    }
}

// One box is unticked and the other left alone, to show that they are independent: MIC goes from 1
// and paper 9 to two zeros, while CRT keeps 1 and paper 1. The zeros are written, not removed, and
// the old paper code must not survive.
TEST_P(FormConfig, DesmarcarAjustarGuardaCeros)
{
    guardo_carpetas();
    for (const char* v : {"AJUSTO_MIC", "AJUSTO_CRT"})
        ASSERT_TRUE(grabo_registro(QLatin1String(v), QStringLiteral("1")));
    ASSERT_TRUE(grabo_registro(QStringLiteral("HOJA_MIC"), QStringLiteral("9")));
    ASSERT_TRUE(grabo_registro(QStringLiteral("HOJA_CRT"), QStringLiteral("1")));
    TfrmConfig f;
    f.cargo_form();
    f.show();
    EXPECT_EQ(f.cboHojaMic->currentText(), "A4");
    pulso(f.chkHojaMic);
    EXPECT_FALSE(f.cboHojaMic->isEnabled());
    EXPECT_EQ(f.cboHojaMic->currentIndex(), -1);
    EXPECT_EQ(f.cboHojaCRT->currentText(), "CARTA");
    pulso(f.OK);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(leo_registro(QStringLiteral("AJUSTO_MIC")), "0");
    EXPECT_EQ(leo_registro(QStringLiteral("HOJA_MIC")), "0");
    EXPECT_EQ(leo_registro(QStringLiteral("AJUSTO_CRT")), "1");
    EXPECT_EQ(leo_registro(QStringLiteral("HOJA_CRT")), "1");
}

TEST_P(FormConfig, CancelarNoGuardaSalvoElProgramaDeCorreo)
{
    guardo_carpetas();
    int llenados = 0;
    // The hook fills the list and stores the choice itself as soon as it changes, which is why
    // this one setting outlives "Cancelar" while HOST does not.
    TfrmConfig::cargo_clientes_correo = [&](TComboBoxVtx& combo) {
        ++llenados;
        combo.AddItem(QStringLiteral("Thunderbird"), 2);
        combo.AddItem(QStringLiteral("Correo del escritorio"), 1);
        // Code 2 is added first but the list sorts by text and puts "Correo del escritorio" ahead,
        // so the entry is found by its code and not by its position. It is selected before the
        // connection is made, so this first selection stores nothing.
        combo.setCurrentIndex(combo.findData(2));
        QObject::connect(&combo, &TComboBoxVtx::cambio, &combo,
                         [&combo] { grabo_registro(QStringLiteral("MailClient"), QString::number(combo.GetCodigo())); });
    };
    TfrmConfig f;
    f.cargo_form();
    f.show();
    // Building, loading and showing the dialog must call the hook once in all; a second call would
    // add every program twice.
    EXPECT_EQ(llenados, 1);
    EXPECT_EQ(f.cboClienteCorreo->itemText(0), "Correo del escritorio");   // sorted
    EXPECT_EQ(f.cboClienteCorreo->currentText(), "Thunderbird");
    escribo(f.txtHost, QStringLiteral("cambiado"));
    elijo(f.cboClienteCorreo, QStringLiteral("Correo del escritorio"));
    pulso(f.CancelBtn);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(leo_registro(QStringLiteral("HOST")), QString());
    // The code of the chosen entry, not its index, which is 0 after sorting.
    EXPECT_EQ(leo_registro(QStringLiteral("MailClient")), "1");

    TfrmConfig::cargo_clientes_correo = nullptr;
    TfrmConfig sin_correo;
    EXPECT_EQ(sin_correo.cboClienteCorreo->count(), 0);
}

TEST_P(FormConfig, TipoDeMensajeriaQueElEquipoNoDejaGuardar)
{
    guardo_carpetas();
    // A machine settings folder that cannot exist: every write to the machine's settings fails.
    const QString archivo = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("maquina_archivo"));
    {
        QFile a(archivo);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    // The settings folder is placed below a regular file, so it cannot be created whatever rights
    // the user running the tests has. The variable is set before the dialogs are built, so both
    // work under it.
    VariableMovida maquina("DRAVOLT_MACHINE_DIR", archivo + QStringLiteral("/sub"));
    TfrmConfig f;
    f.cargo_form();
    f.show();
    escribo(f.txtHost, QStringLiteral("guardado igual"));
    pulso(f.OK);                 // unchanged type: nothing to write on the machine, accepted
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(mensajes.mensajes.empty());

    TfrmConfig g;
    g.cargo_form();
    g.show();
    // Here the type is really changed, so the machine's setting has to be written and the failure
    // must be reported, with the dialog still open on the messaging page.
    elijo(g.tipo_mensaje, QStringLiteral("MENSAJERIA DAE"));
    pulso(g.OK);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              std::vector<QString>{"No se pudo guardar el Tipo de Mensajeria DNA: este usuario no puede modificar "
                                   "la configuración del equipo"});
    EXPECT_EQ(g.PageControl1->currentWidget(), g.tsMensajeria);
    EXPECT_NE(g.result(), QDialog::Accepted);
    EXPECT_EQ(leo_registro(QStringLiteral("HOST")), "guardado igual");
}

// Types into a field of a shown dialog once the field has the keyboard.
static void tecleo_con_foco(QLineEdit* edit, const QString& texto)
{
    // Unlike escribo, this waits until the field really has the focus, so its page must be in view
    // and the window active before calling it.
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, kLimiteEspera))
        << "el foco no llegó a " << edit->objectName().toStdString();
    // The old text is removed with a key and not with clear(), which would empty even a read-only
    // field. The test of the read-only fields depends on this: there the keys must change nothing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, texto);
}

// Gives a marker when the value cannot be read, so that a value never written can be told from one
// stored as an empty text.
static QString valor_equipo(const char* nombre)
{
    const auto l = Registro(Colmena::Maquina).leo_texto(clave_programa(), QLatin1String(nombre));
    return l.leido() ? l.valor : QStringLiteral("<ninguno>");
}

TEST_P(FormConfig, PaginaAduanaFijaEspacioDaeYServidorCentralDelEquipo)
{
    guardo_carpetas();
    // The cases run in order over the same settings, each starting from what the last accepted one
    // stored. The address without a scheme is kept as typed, with nothing added, and the last case
    // replaces stored values with empty ones.
    const struct {
        const char* caso;
        const char* espacio;
        const char* servidor;
        const char* error;          // empty: accepted
    } casos[] = {
        {"ambos", "urn:aduana:uy/LUCIA/DAE", "https://central.ejemplo.example", ""},
        {"sin esquema", "urn:aduana:uy/LUCIA/DAE", "central2.ejemplo.example:8443", ""},
        {"espacio con blancos", "urn:aduana uy", "https://central.ejemplo.example",
         "El espacio de nombres DAE no puede contener espacios"},
        {"servidor de otro protocolo", "urn:x", "ftp://central.ejemplo.example",
         "La dirección del servidor central no es válida"},
        {"servidor con blancos", "urn:x", "https://central ejemplo", "La dirección del servidor central no es válida"},
        {"vacios", "", "", ""},
    };
    // These two follow what the machine's settings should hold: they change after an accepted case
    // and stay after a refused one. In the second refusal, for example, the server must still be
    // "central2.ejemplo.example:8443".
    QString espacio_guardado = QStringLiteral("<ninguno>");
    QString servidor_guardado = QStringLiteral("<ninguno>");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        mensajes.limpio();
        TfrmConfig f;
        f.cargo_form();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kLimiteEspera)) << "la ventana no se activó";
        // What was stored before is what the page shows.
        EXPECT_EQ(f.txtNamespaceDae->text(), espacio_guardado == QLatin1String("<ninguno>") ? QString() : espacio_guardado);
        EXPECT_EQ(f.txtServidorCentral->text(), servidor_guardado == QLatin1String("<ninguno>") ? QString() : servidor_guardado);
        f.PageControl1->setCurrentWidget(f.tsAduana);
        tecleo_con_foco(f.txtNamespaceDae, QString::fromUtf8(c.espacio));
        tecleo_con_foco(f.txtServidorCentral, QString::fromUtf8(c.servidor));
        pulso(f.OK);
        // An empty error text marks a case that must be accepted.
        if (*c.error) {
            EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QString::fromUtf8(c.error)});
            EXPECT_NE(f.result(), QDialog::Accepted);
            EXPECT_EQ(f.PageControl1->currentWidget(), f.tsAduana);
        } else {
            EXPECT_TRUE(mensajes.mensajes.empty());
            EXPECT_EQ(f.result(), QDialog::Accepted);
            espacio_guardado = QString::fromUtf8(c.espacio);
            servidor_guardado = QString::fromUtf8(c.servidor);
        }
        // Checked after refusals too. In the cases with a bad server the namespace "urn:x" is
        // valid, yet it must not be stored: both values are saved or neither is.
        EXPECT_EQ(valor_equipo(VALOR_NAMESPACE_DAE), espacio_guardado);
        EXPECT_EQ(valor_equipo(VALOR_SERVIDOR_CENTRAL), servidor_guardado);
        // The functions the rest of the program uses must return the new values at once, within
        // the same process.
        if (QLatin1String(c.caso) == QLatin1String("ambos")) {
            EXPECT_EQ(espacio_nombres_dae(), QStringLiteral("urn:aduana:uy/LUCIA/DAE"));
            EXPECT_EQ(doy_servidor_central(), QStringLiteral("https://central.ejemplo.example"));
        }
    }
    EXPECT_TRUE(espacio_nombres_dae_sin_configurar()) << "an empty namespace is the placeholder again";
    // The last case left both values stored as empty texts, and an empty server must lead back to
    // the default one.
    EXPECT_EQ(doy_servidor_central(), QLatin1String(SERVIDOR_CENTRAL_POR_DEFECTO));
}

TEST_P(FormConfig, ValoresDelEquipoSoloParaQuienPuedeCambiarlos)
{
    guardo_carpetas();
    ASSERT_TRUE(Registro(Colmena::Maquina).grabo_texto(clave_programa(), QLatin1String(VALOR_NAMESPACE_DAE),
                                                       QStringLiteral("urn:aduana:uy")));
    TfrmConfig f;
    // Called before cargo_form, so the page is filled for a user without the right: the values can
    // still be seen but not edited.
    f.permito_valores_equipo(false);
    f.cargo_form();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kLimiteEspera)) << "la ventana no se activó";
    f.PageControl1->setCurrentWidget(f.tsAduana);
    EXPECT_TRUE(f.txtNamespaceDae->isReadOnly());
    EXPECT_TRUE(f.txtServidorCentral->isReadOnly());
    EXPECT_EQ(f.txtNamespaceDae->text(), "urn:aduana:uy");
    tecleo_con_foco(f.txtNamespaceDae, QStringLiteral("otro"));
    pulso(f.OK);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(valor_equipo(VALOR_NAMESPACE_DAE), "urn:aduana:uy");
    // The server field was empty and not editable, so accepting must not create the value, not
    // even as an empty text.
    EXPECT_EQ(valor_equipo(VALOR_SERVIDOR_CENTRAL), "<ninguno>");

    // A workstation whose machine settings cannot be written says so on the customs page.
    const QString archivo = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("maquina_aduana"));
    {
        QFile a(archivo);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    VariableMovida maquina("DRAVOLT_MACHINE_DIR", archivo + QStringLiteral("/sub"));
    // A new dialog without the call to permito_valores_equipo, so the fields can be edited and it
    // is the write itself that fails.
    TfrmConfig g;
    g.cargo_form();
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g, kLimiteEspera)) << "la ventana no se activó";
    g.PageControl1->setCurrentWidget(g.tsAduana);
    tecleo_con_foco(g.txtServidorCentral, QStringLiteral("https://central.ejemplo.example"));
    pulso(g.OK);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              std::vector<QString>{"No se pudo guardar la configuración de Aduana: este usuario no puede modificar "
                                   "la configuración del equipo"});
    EXPECT_EQ(g.PageControl1->currentWidget(), g.tsAduana);
    EXPECT_NE(g.result(), QDialog::Accepted);
}

TEST_P(FormConfig, BotonDeCarpetaReemplazaElTextoSoloAlConfirmar)
{
    guardo_carpetas();
    const QString elegida = carpeta_nueva(QStringLiteral("elegida"));
    TfrmConfig f;
    f.cargo_form();
    f.show();
    QString titulo;
    {
        PasosDialogos pasos;
        // The folder dialog is modal and pulso does not return until it closes, so what to do with
        // it has to be set up before the click.
        pasos.luego<QFileDialog>([&](QFileDialog* d) {
            titulo = d->windowTitle();
            d->reject();
        });
        pulso(f.btnPDF);
    }
    EXPECT_EQ(titulo, "Seleccione Directorio PDF");
    EXPECT_EQ(f.txtPDF->text(), carpetas[3]);
    {
        PasosDialogos pasos;
        pasos.luego<QFileDialog>([&](QFileDialog* d) {
            titulo = d->windowTitle();
            d->setDirectory(elegida);
            // QFileDialog declares accept as protected, while in QDialog it is public. The cast
            // only gets past the access check: the call is virtual and still runs QFileDialog's
            // version.
            static_cast<QDialog*>(d)->accept();
        });
        // From the keyboard: F3 in the field is its "...".
        f.PageControl1->setCurrentWidget(f.tsDirectorios);
        ASSERT_FOCO(f.envio);
        QTest::keyClick(f.envio, Qt::Key_F3);
        // Without this, an F3 that opened nothing would show up only as an unchanged title and
        // path further down.
        EXPECT_TRUE(pasos.terminados()) << "F3 did not open the folder dialog";
    }
    EXPECT_EQ(titulo, "Seleccione Directorio de Envios");
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which gives two spellings of the same place.
    EXPECT_EQ(QDir(f.envio->text()).canonicalPath(), QDir(elegida).canonicalPath());
    EXPECT_EQ(f.SpeedButton1->toolTip(), QStringLiteral("Seleccione Directorio de Envios (F3)"));

    // Tab goes field to field, past the "..." buttons.
    ASSERT_FOCO(f.txtDirImportacion);
    QTest::keyClick(f.txtDirImportacion, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.chkVerficoCliDuplicado);
}

TEST_P(FormConfig, PruebaDeConexionSmtp)
{
    // The local servers take the ports they report, so nothing depends on an outside mail server.
    // One greets and the other closes the connection straight away.
    ServidorSmtpPrueba saluda(ModoSmtp::Saludo);
    ServidorSmtpPrueba cierra(ModoSmtp::CierraEnSeguida);
    const QString puerto_cierra = QString::number(cierra.puerto());
    // The expected texts are the beginnings of the boxes, since the reason that follows may vary
    // with the system. A failure shows two boxes, first the cause and then "NO Conectado". The
    // last case asks for validation from a server without STARTTLS, which must fail rather than go
    // on without encryption.
    const struct {
        const char* caso;
        QString puerto;
        bool validar;
        QStringList esperados;      // starts of the boxes shown, in order
    } casos[] = {
        {"servidor que saluda", QString::number(saluda.puerto()), false, {"Conectado ok"}},
        {"puerto no numérico", QStringLiteral("abc"), false,
         {"Error : \"abc\" no es un número de puerto válido (de 1 a 65535)", "NO Conectado"}},
        {"servidor que cierra", puerto_cierra, false,
         {"Error : El servidor de correo 127.0.0.1:" + puerto_cierra, "NO Conectado"}},
        {"validación sin TLS en el servidor", QString::number(saluda.puerto()), true,
         {"Error : El servidor de correo 127.0.0.1:" + QString::number(saluda.puerto())
              + " no acepta el cambio a conexión segura (STARTTLS)",
          "NO Conectado"}},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        TfrmConfig f;
        f.espera_prueba_smtp = 2000;
        f.show();
        f.PageControl1->setCurrentWidget(f.tsEMail);
        escribo(f.txtHost, QStringLiteral("127.0.0.1"));
        escribo(f.txtPuerto, c.puerto);
        escribo(f.txtContrasena, QStringLiteral("nunca-viaja"));
        f.chkValidarEmail->setChecked(c.validar);
        pulso(f.btnProbarConexion);
        const std::vector<QString> vistos = mensajes.textos(TipoMensaje::Informacion);
        // Fatal on purpose: the loop below indexes vistos by the number of expected texts.
        ASSERT_EQ(vistos.size(), size_t(c.esperados.size())) << c.caso;
        for (int i = 0; i < c.esperados.size(); ++i)
            EXPECT_TRUE(vistos[size_t(i)].startsWith(c.esperados[i])) << c.caso << ": " << vistos[size_t(i)].toStdString();
        // All the boxes, errors included, are of the information kind, so the total must match; a
        // message of another kind would make it larger.
        EXPECT_EQ(mensajes.mensajes.size(), vistos.size()) << c.caso;
        EXPECT_EQ(leo_registro(QStringLiteral("PORT")), QString()) << c.caso;    // the test saves nothing
    }
    // The password was typed in each case, including the one that asks for validation, and must
    // not appear in any command the server received.
    for (const std::string& comando : saluda.comandos())
        EXPECT_EQ(comando.find("nunca-viaja"), std::string::npos) << comando;
    // Only the first and last cases reach this server: "abc" is refused before connecting and the
    // third case uses the other port.
    EXPECT_EQ(saluda.conexiones(), 2);
}

// The configuration dialog is not loaded with cargo_form, which shows that the proxy dialog reads
// its own stored values when it opens. The port is stored as a number and must appear as text.
TEST_P(FormConfig, BotonProxyAbreElDialogoConLoGuardado)
{
    Registro usuario(Colmena::Usuario);
    ASSERT_TRUE(usuario.grabo_texto(QLatin1String(CLAVE_PROXY), QStringLiteral("HOST"), QStringLiteral("proxy.ejemplo.example")));
    ASSERT_TRUE(usuario.grabo_entero(QLatin1String(CLAVE_PROXY), QStringLiteral("PORT"), 3128));
    TfrmConfig f;
    f.show();
    f.PageControl1->setCurrentWidget(f.tsAduana);
    QString host, puerto;
    {
        PasosDialogos pasos;
        pasos.luego<TfrmProxy>([&](TfrmProxy* d) {
            host = d->txtHost->text();
            puerto = d->txtPuerto->text();
            d->btnCancelar->click();
        });
        pulso(f.btnProxy);
    }
    EXPECT_EQ(host, "proxy.ejemplo.example");
    EXPECT_EQ(puerto, "3128");
}

// The proxy dialog needs no database, so these are plain tests that run once and not once per
// engine. Only the user's settings file is removed.
class FormProxy : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(archivo_colmena(Colmena::Usuario)); }
    GrabadorMensajes mensajes;
};

TEST_F(FormProxy, GuardaYCargaLaClaveProxy)
{
    {
        TfrmProxy f;
        EXPECT_EQ(f.objectName(), "frmProxy");
        EXPECT_EQ(f.windowTitle(), "Configuracion Proxy");
        QStringList items;
        for (int i = 0; i < f.cboAutenticacion->count(); ++i)
            items << f.cboAutenticacion->itemText(i);
        EXPECT_EQ(items, (QStringList{"Sin autenticacion", "Basica", "Digest", "NTLM"}));
        EXPECT_EQ(f.txtContrasena->echoMode(), QLineEdit::Password);
        f.cargo_form();
        f.show();
        EXPECT_EQ(f.txtHost->text(), QString());
        EXPECT_EQ(f.cboAutenticacion->currentText(), "Sin autenticacion");
        escribo(f.txtHost, QStringLiteral("proxy.ejemplo.example"));
        escribo(f.txtPuerto, QStringLiteral("8080"));
        f.cboAutenticacion->setCurrentIndex(3);
        escribo(f.txtUsuario, QStringLiteral("dominio\\usuario"));
        escribo(f.txtContrasena, QStringLiteral("clave-del-proxy"));
        // Capture starts just before the save, the step at which the password could end up in the
        // log.
        LogCapturado log;
        pulso(f.btnAceptar);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_FALSE(log.todo().contains(QStringLiteral("clave-del-proxy")));
    }
    // What the HTTP clients read.
    const ProxyHttp p = leo_proxy_registro();
    EXPECT_EQ(p.host, "proxy.ejemplo.example");
    EXPECT_EQ(p.puerto, 8080);
    // The authentication is stored as its position in the list: 3 is "NTLM".
    EXPECT_EQ(p.autenticacion, 3);
    EXPECT_EQ(p.usuario, "dominio\\usuario");
    EXPECT_EQ(p.clave, "clave-del-proxy");
    // The file now holds the proxy password, so neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(archivo_colmena(Colmena::Usuario)) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    TfrmProxy g;
    g.cargo_form();
    EXPECT_EQ(g.txtHost->text(), "proxy.ejemplo.example");
    EXPECT_EQ(g.txtPuerto->text(), "8080");
    EXPECT_EQ(g.cboAutenticacion->currentText(), "NTLM");
    EXPECT_EQ(g.txtUsuario->text(), "dominio\\usuario");
    EXPECT_EQ(g.txtContrasena->text(), "clave-del-proxy");
    EXPECT_TRUE(mensajes.mensajes.empty());
}

TEST_F(FormProxy, PuertoInvalidoSeRechazaYCancelarNoGuarda)
{
    // An empty port is accepted and reads back as 0, meaning none was given, while a typed "0" is
    // refused. " 3128 " is accepted and its blanks are dropped.
    const struct {
        const char* puerto;
        bool aceptado;
    } casos[] = {{"abc", false}, {"0", false}, {"70000", false}, {"-1", false}, {"", true}, {" 3128 ", true}};
    for (const auto& c : casos) {
        // Each case starts without the proxy key, so its absence after a refusal proves that this
        // case wrote nothing, not even the host.
        QFile::remove(archivo_colmena(Colmena::Usuario));
        mensajes.limpio();
        TfrmProxy f;
        f.cargo_form();
        f.show();
        escribo(f.txtHost, QStringLiteral("proxy"));
        escribo(f.txtPuerto, QString::fromUtf8(c.puerto));
        pulso(f.btnAceptar);
        EXPECT_EQ(f.result() == QDialog::Accepted, c.aceptado) << c.puerto;
        if (c.aceptado) {
            EXPECT_TRUE(mensajes.mensajes.empty()) << c.puerto;
            // Trimming before toInt gives the expected number for both accepted cases: "" gives 0
            // and " 3128 " gives 3128.
            EXPECT_EQ(leo_proxy_registro().puerto, QString::fromUtf8(c.puerto).trimmed().toInt()) << c.puerto;
        } else {
            EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
                      std::vector<QString>{"El puerto del proxy debe ser un número de 1 a 65535"})
                << c.puerto;
            EXPECT_FALSE(Registro(Colmena::Usuario).existe_clave(QLatin1String(CLAVE_PROXY))) << c.puerto;
        }
    }
    QFile::remove(archivo_colmena(Colmena::Usuario));
    TfrmProxy f;
    f.show();
    escribo(f.txtHost, QStringLiteral("no se guarda"));
    pulso(f.btnCancelar);
    EXPECT_FALSE(Registro(Colmena::Usuario).existe_clave(QLatin1String(CLAVE_PROXY)));
}

// The TEST_P tests of FormConfig run through this instantiation, once for each engine it gives;
// FormProxy uses TEST_F and needs none.
INSTANCIO_MOTORES(FormConfig);
