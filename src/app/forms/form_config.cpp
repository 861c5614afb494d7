/*
 * Edits the program's settings in a dialog of five tabbed pages and writes them back when
 * accepted. The constructor builds the pages, and cargo_form then fills them from the registry and
 * from the global configuration record gl_config. OKClick runs the way back: it checks the values,
 * writes the registry, saves the record and only then reports registry failures, closing the
 * dialog when everything was stored. Two customs addresses belong to the whole machine;
 * m_valores_equipo decides whether they can be edited, checked and written. That permission must
 * be set before cargo_form, which applies it to the fields.
 */
#include "app/forms/form_config.h"

#include "platform/registro.h"
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/carpetas_trabajo.h"
#include "base/mensajes.h"
#include "database/te_config.h"
#include "network/prueba_smtp.h"
#include "network/servidor_central.h"
#include "xml/espacio_dae.h"
#include "widgets/aviso_cambios.h"
#include "widgets/combo_codigos.h"
#include "widgets/comboboxvtx.h"
#include "widgets/frm_proxy.h"
#include "widgets/items_combo.h"
#include "widgets/teclado_formularios.h"
#include "reference/te_tipos_mensajes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// The paper sizes of the paper combos, in their order, with the printer paper numbers they store.
struct Hoja {
    const char* nombre;
    int codigo;
};
constexpr Hoja kHojas[] = {{"A3", 8}, {"A4", 9}, {"CARTA", 1}, {"OFICIO", 5}, {"TABLOIDE", 3}};

// A registry text; a value stored with another type reads as empty.
QString texto(const QString& nombre)
{
    try {
        return leo_registro(nombre);
    } catch (const ErrorBase&) {
        qCWarning(lcGeneral).noquote() << "Valor de registro de otro tipo, leído vacío:" << nombre;
        return QString();
    }
}

// A text read as a number; 0 when it is not one.
int numero(const QString& s)
{
    // Blanks around the number are ignored: " 9 " gives 9, while "9a" and an empty text give 0. A
    // missing setting therefore reads as 0, which means an unticked box or no paper.
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A text value of the program key in the machine hive; empty when missing or of another type.
QString texto_equipo(const char* nombre)
{
    const auto l = Registro(Colmena::Maquina).leo_texto(clave_programa(), QLatin1String(nombre));
    return l.leido() ? l.valor : QString();
}

QString uno_o_cero(bool si)
{
    // Yes/no settings are stored as the texts "1" and "0"; cargo_form ticks a box only when the
    // text reads as the number 1.
    return si ? QStringLiteral("1") : QStringLiteral("0");
}

QLineEdit* edit(QWidget* padre, const char* nombre)
{
    // The parent owns the field, so nothing here deletes it.
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    return e;
}

QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& caption)
{
    auto* c = new QCheckBox(caption, padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

QToolButton* boton_carpeta(QWidget* padre, const char* nombre)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(QStringLiteral("..."));
    return b;
}

}  // namespace

TfrmConfig::TfrmConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configuracion"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each call adds its own tab, so the order of these calls is the order of the tabs.
    creo_directorios();
    creo_mensajeria();
    creo_impresion();
    creo_aduana();
    creo_email();
    paginas_con_ctrl_tab(PageControl1);

    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    OK = new QPushButton(QStringLiteral("Aceptar"), Panel1);
    OK->setObjectName(QStringLiteral("OK"));
    // As the default button, Aceptar also answers the Enter key.
    OK->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancelar"), Panel1);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* botones = new QHBoxLayout(Panel1);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addStretch();
    botones->addWidget(OK);
    botones->addWidget(CancelBtn);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(6, 6, 6, 6);
    todo->addWidget(PageControl1, 1);
    todo->addWidget(Panel1);
    // A dialog border (not resizable), large enough for its fullest page.
    setFixedSize(sizeHint().expandedTo(QSize(427, 348)));

    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate
    PageControl1->setCurrentIndex(0);
    // A failure to read the message types is shown but does not keep the dialog from opening; the
    // other pages can still be used with this combo empty.
    if (gl_tipos_mensajes) {
        try {
            ItemsCombo items(tipo_mensaje);
            gl_tipos_mensajes->cargo_combo(items);
        } catch (const ErrorBase& e) {
            muestro_mensaje_error(e.texto());
        }
        // Filling a combo can leave its first entry selected. The selection is removed so that no
        // type seems chosen before cargo_form selects the stored one.
        tipo_mensaje->setCurrentIndex(-1);
    }
    // The client list comes from a function supplied from outside; when none is set, the combo
    // stays empty.
    if (cargo_clientes_correo)
        cargo_clientes_correo(*cboClienteCorreo);
    // Created last, when all the pages and their controls are already children of the dialog.
    aviso = new AvisoCambios(this);
}

// Cancelar, Escape and the window's close button all end here, so one check covers each way of
// leaving without saving. OKClick leaves through accept and does not ask.
void TfrmConfig::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TfrmConfig::creo_directorios()
{
    tsDirectorios = new QWidget;
    tsDirectorios->setObjectName(QStringLiteral("tsDirectorios"));
    PageControl1->addTab(tsDirectorios, QStringLiteral("Directorios"));
    envio = edit(tsDirectorios, "envio");
    recep = edit(tsDirectorios, "recep");
    temporal = edit(tsDirectorios, "temporal");
    txtPDF = edit(tsDirectorios, "txtPDF");
    txtDirImportacion = edit(tsDirectorios, "txtDirImportacion");
    SpeedButton1 = boton_carpeta(tsDirectorios, "SpeedButton1");
    SpeedButton2 = boton_carpeta(tsDirectorios, "SpeedButton2");
    SpeedButton3 = boton_carpeta(tsDirectorios, "SpeedButton3");
    btnPDF = boton_carpeta(tsDirectorios, "btnPDF");
    btnDirImportacion = boton_carpeta(tsDirectorios, "btnDirImportacion");
    chkVerficoCliDuplicado = casilla(tsDirectorios, "chkVerficoCliDuplicado", QStringLiteral("Verificar clientes duplicados"));

    auto* rejilla = new QGridLayout(tsDirectorios);
    // One row for each folder: its caption, the field, its "..." button and the title of the
    // folder chooser. A new folder also needs a row in the tables of cargo_form and reviso_valores
    // and a write in grabo_registro_valores.
    const struct {
        const char* caption;
        QLineEdit* edit;
        QToolButton* boton;
        const char* titulo;
    } filas[] = {
        {"Envio:", envio, SpeedButton1, "Seleccione Directorio de Envios"},
        {"Recepcion:", recep, SpeedButton2, "Seleccione Directorio de Recepcion"},
        {"Temporal", temporal, SpeedButton3, "Seleccione Directorio temporal"},
        {"PDF", txtPDF, btnPDF, "Seleccione Directorio PDF"},
        {"Importacion", txtDirImportacion, btnDirImportacion, "Seleccione Directorio de importacion"},
    };
    int fila = 0;
    for (const auto& f : filas) {
        auto* etiqueta = new QLabel(QString::fromUtf8(f.caption), tsDirectorios);
        etiqueta->setBuddy(f.edit);
        rejilla->addWidget(etiqueta, fila, 0);
        rejilla->addWidget(f.edit, fila, 1);
        rejilla->addWidget(f.boton, fila, 2);
        // The table is a local of this method and is gone when the button is clicked, so the
        // lambda captures copies of the field pointer and the title, not the row itself.
        QLineEdit* e = f.edit;
        const QString titulo = QString::fromUtf8(f.titulo);
        connect(f.boton, &QToolButton::clicked, this, [this, e, titulo] { elijo_carpeta(e, titulo); });
        // "..." chooses the folder with F3 from its field, out of the Tab chain.
        f.boton->setToolTip(titulo);
        boton_con_tecla(f.boton, kTeclaEditar, e);
        ++fila;
    }
    // After the five folders fila is 5: the box takes row 5 across the three columns, and the
    // empty row 6 takes the spare height.
    rejilla->addWidget(chkVerficoCliDuplicado, fila++, 0, 1, 3);
    rejilla->setRowStretch(fila, 1);
}

void TfrmConfig::creo_mensajeria()
{
    tsMensajeria = new QWidget;
    tsMensajeria->setObjectName(QStringLiteral("tsMensajeria"));
    PageControl1->addTab(tsMensajeria, QStringLiteral("Mensajeria"));
    tipo_mensaje = new QComboBox(tsMensajeria);
    tipo_mensaje->setObjectName(QStringLiteral("tipo_mensaje"));
    enviodna = new QComboBox(tsMensajeria);
    enviodna->setObjectName(QStringLiteral("enviodna"));
    // The position in this list is the value stored as TIPO_ENVIO: 0 for "Via Van" and 1 for "Via
    // WebService". Reordering the entries would change the meaning of the values already stored.
    enviodna->addItems({QStringLiteral("Via Van"), QStringLiteral("Via WebService")});
    cctmail = edit(tsMensajeria, "cctmail");
    // Shown for information: cargo_form fills it and grabo_registro_valores does not write it.
    cctmail->setEnabled(false);
    noEnvioWebLastre = casilla(tsMensajeria, "noEnvioWebLastre", QStringLiteral("No marcar Nuevos Lastres para envio Web"));

    auto* campos = new QFormLayout(tsMensajeria);
    campos->addRow(QStringLiteral("Tipo de Mensajeria DNA:"), tipo_mensaje);
    campos->addRow(QStringLiteral("Tipo de Envio a DNA:"), enviodna);
    campos->addRow(QStringLiteral("Cuenta cctmail:"), cctmail);
    campos->addRow(noEnvioWebLastre);
}

void TfrmConfig::creo_impresion()
{
    tsImpresion = new QWidget;
    tsImpresion->setObjectName(QStringLiteral("tsImpresion"));
    PageControl1->addTab(tsImpresion, QStringLiteral("Impresion"));
    chkHojaMic = casilla(tsImpresion, "chkHojaMic", QStringLiteral("Ajustar MIC a hoja: "));
    cboHojaMic = new QComboBox(tsImpresion);
    cboHojaMic->setObjectName(QStringLiteral("cboHojaMic"));
    chkHojaCrt = casilla(tsImpresion, "chkHojaCrt", QStringLiteral("Ajustar CRT a hoja:"));
    cboHojaCRT = new QComboBox(tsImpresion);
    cboHojaCRT->setObjectName(QStringLiteral("cboHojaCRT"));
    chkPreguntoArmado = casilla(tsImpresion, "chkPreguntoArmado",
                                QStringLiteral("Solicitar confirmación para rearmar impresión."));

    auto* rejilla = new QGridLayout(tsImpresion);
    rejilla->addWidget(chkHojaMic, 0, 0);
    rejilla->addWidget(cboHojaMic, 0, 1);
    rejilla->addWidget(chkHojaCrt, 1, 0);
    rejilla->addWidget(cboHojaCRT, 1, 1);
    rejilla->addWidget(chkPreguntoArmado, 2, 0, 1, 2);
    rejilla->setRowStretch(3, 1);

    // chkHojaMicClick, chkHojaCrtClick
    connect(chkHojaMic, &QCheckBox::toggled, this, [this] { arreglo_form(); });
    connect(chkHojaCrt, &QCheckBox::toggled, this, [this] { arreglo_form(); });
}

void TfrmConfig::creo_aduana()
{
    tsAduana = new QWidget;
    tsAduana->setObjectName(QStringLiteral("tsAduana"));
    PageControl1->addTab(tsAduana, QStringLiteral("Aduana"));
    txtUsuarioAduana = edit(tsAduana, "txtUsuarioAduana");
    // Both customs credentials are cut to the length given by LARGO_CREDENCIAL_DNA while typing,
    // so a longer one cannot reach the configuration record from here.
    txtUsuarioAduana->setMaxLength(LARGO_CREDENCIAL_DNA);
    txtContrasenaAduana = edit(tsAduana, "txtContrasenaAduana");
    txtContrasenaAduana->setMaxLength(LARGO_CREDENCIAL_DNA);
    txtContrasenaAduana->setEchoMode(QLineEdit::Password);
    btnProxy = new QPushButton(QStringLiteral("Proxy"), tsAduana);
    btnProxy->setObjectName(QStringLiteral("btnProxy"));

    // The values of the whole workstation: every user's messages and requests use them.
    txtNamespaceDae = edit(tsAduana, "txtNamespaceDae");
    txtNamespaceDae->setPlaceholderText(QStringLiteral("La dirección que indica la aduana"));
    txtNamespaceDae->setToolTip(QStringLiteral("Espacio de nombres de las declaraciones DAE (NAMESPACE_DAE), "
                                               "el mismo para todos los usuarios del equipo"));
    txtServidorCentral = edit(tsAduana, "txtServidorCentral");
    // The default server appears only as grey placeholder text. The field itself stays empty, and
    // an empty address is accepted and stored as empty.
    txtServidorCentral->setPlaceholderText(QLatin1String(SERVIDOR_CENTRAL_POR_DEFECTO));
    txtServidorCentral->setToolTip(QStringLiteral("Dirección del servidor central (SERVIDOR_CENTRAL), "
                                                  "la misma para todos los usuarios del equipo"));

    auto* campos = new QFormLayout(tsAduana);
    campos->addRow(QStringLiteral("Usuario:"), txtUsuarioAduana);
    campos->addRow(QStringLiteral("Contraseña:"), txtContrasenaAduana);
    campos->addRow(QString(), btnProxy);
    campos->addRow(QStringLiteral("Espacio de nombres DAE:"), txtNamespaceDae);
    campos->addRow(QStringLiteral("Servidor central:"), txtServidorCentral);

    connect(btnProxy, &QPushButton::clicked, this, [this] { btnProxyClick(); });
}

void TfrmConfig::creo_email()
{
    tsEMail = new QWidget;
    tsEMail->setObjectName(QStringLiteral("tsEMail"));
    PageControl1->addTab(tsEMail, QStringLiteral("E-Mail"));
    txtHost = edit(tsEMail, "txtHost");
    txtPuerto = edit(tsEMail, "txtPuerto");
    txtUsuario = edit(tsEMail, "txtUsuario");
    txtContrasena = edit(tsEMail, "txtContrasena");
    txtContrasena->setEchoMode(QLineEdit::Password);
    txtRemitente = edit(tsEMail, "txtRemitente");
    txtNombre = edit(tsEMail, "txtNombre");
    txtCCO = edit(tsEMail, "txtCCO");
    cboClienteCorreo = new TComboBoxVtx(tsEMail);
    cboClienteCorreo->setObjectName(QStringLiteral("cboClienteCorreo"));
    cboClienteCorreo->SetSmart(false);      // a drop-down list, kept sorted
    chkValidarEmail = casilla(tsEMail, "chkValidarEmail", QStringLiteral("Validar E-Mail"));
    btnProbarConexion = new QPushButton(QStringLiteral("Probar conexion"), tsEMail);
    btnProbarConexion->setObjectName(QStringLiteral("btnProbarConexion"));
    chkMailEnvioPorSmtp = casilla(tsEMail, "chkMailEnvioPorSmtp", QStringLiteral("Forma de envio predeterminada"));

    // One field a row, each as wide as the page: a host name, a user or an address is read
    // whole.
    auto* campos = new QFormLayout;
    campos->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Adding the rows from one table keeps the captions beside their fields and fixes the order in
    // which they appear.
    const std::pair<const char*, QWidget*> filas[] = {
        {"Host", txtHost},           {"Puerto", txtPuerto}, {"Usuario", txtUsuario}, {"Contraseña", txtContrasena},
        {"Remitente", txtRemitente}, {"Nombre", txtNombre}, {"CCO", txtCCO},         {"Cliente", cboClienteCorreo},
    };
    for (const auto& [caption, control] : filas)
        campos->addRow(QString::fromUtf8(caption), control);
    // Room for seven digits plus 16 pixels for the frame; a port needs five at most (65535), so
    // the field need not fill the row.
    txtPuerto->setMaximumWidth(txtPuerto->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    auto* rejilla = new QGridLayout(tsEMail);
    // The form layout with all its fields is a single cell of this grid, in row 0. Rows 1 to 3
    // hold nothing and take no height, so the controls of row 4 follow directly.
    rejilla->addLayout(campos, 0, 0, 1, 4);
    rejilla->addWidget(chkValidarEmail, 4, 0, 1, 2);
    rejilla->addWidget(btnProbarConexion, 4, 2, 1, 2);
    rejilla->addWidget(chkMailEnvioPorSmtp, 5, 0, 1, 4);
    rejilla->setRowStretch(6, 1);

    connect(btnProbarConexion, &QPushButton::clicked, this, [this] { btnProbarConexionClick(); });
}

void TfrmConfig::showEvent(QShowEvent* evento)
{
    // Centres the dialog on the part of the screen free of taskbars. With a free area of 1920 by
    // 1040 at the origin and a dialog of 427 by 348, the centres are (959, 519) and (213, 173), so
    // it moves to (746, 346).
    if (QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    QDialog::showEvent(evento);
}

// --- loading -------------------------------------------------------------------------------------

void TfrmConfig::cargo_form()
{
    // Fills every page from the stored values. Call permito_valores_equipo first: the machine-wide
    // fields become editable or read-only here, and a later change of the permission does not
    // update them.
    const struct {
        QLineEdit* edit;
        const char* valor;
    } carpetas[] = {
        {envio, "DIR_OUT"}, {recep, "DIR_IN"}, {temporal, "DIR_TEMP"}, {txtPDF, "DIR_PDF"}, {txtDirImportacion, "DIR_IMPORTACION"},
    };
    for (const auto& c : carpetas) {
        QString carpeta = texto(QLatin1String(c.valor));
        // A folder that is missing, blank or stored with another type shows its default. The
        // default is only a proposal in the field until OKClick writes it.
        if (carpeta.trimmed().isEmpty())
            carpeta = carpeta_trabajo_defecto(QLatin1String(c.valor));
        c.edit->setText(carpeta);
    }
    // Without a configuration record its boxes and credentials keep their initial state; the
    // registry values are loaded all the same.
    if (gl_config)
        chkVerficoCliDuplicado->setChecked(gl_config->verifico_cliDuplicados);

    // The stored message type is shown when it is one of those valid today.
    selecciono_codigo_combo(leo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA")), tipo_mensaje);
    // The stored number is used directly as the position in the list; one outside 0 and 1 leaves
    // the combo with nothing selected.
    enviodna->setCurrentIndex(leo_registro_entero(QStringLiteral("TIPO_ENVIO")));
    try {
        cctmail->setText(leo_ini_registro(QString(), QStringLiteral("CCTMAIL"), QStringLiteral("CUENTA")));
    } catch (const ErrorBase&) {
        cctmail->clear();       // a copy stored with another type reads as empty
    }
    if (gl_config)
        noEnvioWebLastre->setChecked(gl_config->noEnvioWebLastre);

    // Anything that does not read as 1, a missing value included, leaves the box unticked.
    chkHojaMic->setChecked(numero(texto(QStringLiteral("AJUSTO_MIC"))) == 1);
    chkHojaCrt->setChecked(numero(texto(QStringLiteral("AJUSTO_CRT"))) == 1);
    chkPreguntoArmado->setChecked(numero(texto(QStringLiteral("PREGUNTO_ARMADO"))) == 1);

    if (gl_config) {
        txtUsuarioAduana->setText(gl_config->userDna);
        txtContrasenaAduana->setText(gl_config->pwdDna);
    }
    // These two come from the machine hive, where all users of the computer share them, and not
    // through the texto helper used for the other fields.
    txtNamespaceDae->setText(texto_equipo(VALOR_NAMESPACE_DAE));
    txtServidorCentral->setText(texto_equipo(VALOR_SERVIDOR_CENTRAL));
    for (QLineEdit* e : {txtNamespaceDae, txtServidorCentral}) {
        // Without the permission the addresses can still be read and copied, and the hint is
        // replaced by the reason they cannot be changed.
        e->setReadOnly(!m_valores_equipo);
        if (!m_valores_equipo)
            e->setToolTip(QStringLiteral("Solo un administrador puede cambiar este valor"));
    }

    txtHost->setText(texto(QStringLiteral("HOST")));
    txtPuerto->setText(texto(QStringLiteral("PORT")));
    txtUsuario->setText(texto(QStringLiteral("USER")));
    txtContrasena->setText(texto(QLatin1String(VALOR_CLAVE_SMTP)));
    txtRemitente->setText(texto(QStringLiteral("REMITENTE")));
    txtNombre->setText(texto(QStringLiteral("NOMBRE_REMITENTE")));
    txtCCO->setText(texto(QStringLiteral("COPIA")));
    chkValidarEmail->setChecked(numero(texto(QStringLiteral("VALIDAR_MAIL"))) == 1);
    chkMailEnvioPorSmtp->setChecked(numero(texto(QStringLiteral("ENVIOMAIL_POR_SMTP"))) == 1);

    // The papers are selected first and adjusted afterwards: arreglo_form must have the last word,
    // so that an unticked box ends with an empty, disabled combo even if a paper code is stored.
    Cargo_Combos();
    arreglo_form();
}

void TfrmConfig::Cargo_Combos()
{
    const int hoja_mic = numero(texto(QStringLiteral("HOJA_MIC")));
    const int hoja_crt = numero(texto(QStringLiteral("HOJA_CRT")));
    for (const auto& [combo, codigo] : {std::pair<QComboBox*, int>{cboHojaMic, hoja_mic}, {cboHojaCRT, hoja_crt}}) {
        // Emptying the list first lets the settings be loaded again without repeating the papers.
        combo->clear();
        for (const Hoja& h : kHojas)
            agrego_combo(combo, QLatin1String(h.nombre), h.codigo);
        // The first item added to an empty combo becomes the current one, which would show A3 as
        // if it had been chosen. With the selection removed, the paper comes from the stored code
        // alone: 9 selects A4.
        combo->setCurrentIndex(-1);
        selecciono_codigo_combo(codigo, combo);
    }
}

void TfrmConfig::arreglo_form()
{
    // An unticked box loses its paper as well as its access to the combo. Ticking it again starts
    // with no paper, and reviso_valores then asks for one before anything is saved.
    for (const auto& [casilla, combo] : {std::pair<QCheckBox*, QComboBox*>{chkHojaMic, cboHojaMic}, {chkHojaCrt, cboHojaCRT}}) {
        if (!casilla->isChecked())
            combo->setCurrentIndex(-1);
        combo->setEnabled(casilla->isChecked());
    }
}

// --- buttons -------------------------------------------------------------------------------------

void TfrmConfig::permito_valores_equipo(bool permitido)
{
    // Only records the permission. cargo_form uses it to lock the fields, reviso_valores to check
    // them and grabo_registro_valores to write them.
    m_valores_equipo = permitido;
}

void TfrmConfig::elijo_carpeta(QLineEdit* edit, const QString& titulo)
{
    // The chooser starts at the folder now in the field and returns an empty text when cancelled;
    // in that case the field keeps its value.
    const QString elegida = QFileDialog::getExistingDirectory(this, titulo, edit->text(), QFileDialog::ShowDirsOnly);
    if (!elegida.isEmpty())
        edit->setText(elegida);
}

void TfrmConfig::btnProxyClick()
{
    // The proxy screen loads its own values and runs until closed; nothing of it passes through
    // the fields or the saving of this dialog.
    TfrmProxy proxy(this);
    proxy.cargo_form();
    proxy.exec();
}

void TfrmConfig::btnProbarConexionClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The test uses what is typed in the page, not what is stored, so a server can be tried before
    // the settings are accepted.
    const QStringList mensajes =
        pruebo_conexion_smtp(txtHost->text(), txtPuerto->text(), chkValidarEmail->isChecked(), espera_prueba_smtp);
    // The normal cursor comes back before the messages, which wait for the user.
    QApplication::restoreOverrideCursor();
    for (const QString& m : mensajes)
        muestro_informacion(m);
}

// Reports a value that was not accepted and takes the user to it. The page is brought to the front
// before the focus is set, because the control may be on a tab that is not the current one.
void TfrmConfig::rechazo(const QString& mensaje, QWidget* pagina, QWidget* control)
{
    muestro_mensaje_error(mensaje);
    PageControl1->setCurrentWidget(pagina);
    control->setFocus();
}

// Any failure leaves the dialog open for another try, but what was already written stays written.
// The registry result is held back until the record has been saved, so a registry failure does not
// prevent that save. If the record fails, its message is the only one shown in this attempt.
void TfrmConfig::OKClick()
{
    // 1. The values are checked; the first wrong one is reported and nothing is saved.
    if (!reviso_valores())
        return;
    // 2. The registry values, in their order.
    const RegistroNoGrabado no_grabado = grabo_registro_valores();
    // 3. The configuration record.
    if (!salvo_registro_configuracion())
        return;
    if (!registro_grabado(no_grabado))
        return;
    // 4.
    accept();
}

// Checks in the order of the pages and stops at the first problem, so the user gets one message
// and the focus on one field. Nothing is written here, which is what lets OKClick stop without
// leaving settings half saved.
bool TfrmConfig::reviso_valores()
{
    // Every folder must exist; the first that does not is reported and nothing is saved.
    const struct {
        QLineEdit* edit;
        const char* mensaje;
    } carpetas[] = {
        {envio, "Directorio de salida invalido"},
        {recep, "Directorio de entrada invalido"},
        {temporal, "Directorio temporal invalido"},
        {txtPDF, "Directorio PDF invalido"},
        {txtDirImportacion, "Directorio de importacion invalido"},
    };
    for (const auto& c : carpetas) {
        const QString carpeta = c.edit->text();
        // The path must lead to an existing directory; the path of a file is refused in the same
        // way as a missing one.
        if (carpeta.trimmed().isEmpty() || !QFileInfo(carpeta).isDir()) {
            rechazo(QString::fromUtf8(c.mensaje), tsDirectorios, c.edit);
            return false;
        }
    }
    // A document fitted to the paper needs the paper.
    if (chkHojaMic->isChecked() && cboHojaMic->currentIndex() < 0) {
        rechazo(QStringLiteral("Debe seleccionar la hoja a la que se ajusta el MIC"), tsImpresion, cboHojaMic);
        return false;
    }
    if (chkHojaCrt->isChecked() && cboHojaCRT->currentIndex() < 0) {
        rechazo(QStringLiteral("Debe seleccionar la hoja a la que se ajusta el CRT"), tsImpresion, cboHojaCRT);
        return false;
    }

    // The workstation's customs values: an address without blanks; the server's with a host.
    const QString espacio = txtNamespaceDae->text().trimmed();
    const QString servidor = txtServidorCentral->text().trimmed();
    // A user without the permission cannot correct these fields, so they are not checked for that
    // user; otherwise a bad stored address would block the saving of all the other settings.
    if (m_valores_equipo) {
        if (espacio.contains(QRegularExpression(QStringLiteral("\\s")))) {
            rechazo(QStringLiteral("El espacio de nombres DAE no puede contener espacios"), tsAduana, txtNamespaceDae);
            return false;
        }
        if (!servidor.isEmpty()) {
            // fromUserInput completes what was typed: a bare host name such as "servidor" is read
            // as an http address and passes, while an ftp address fails on its scheme. Blanks are
            // looked for in the typed text itself. The completed address serves only for this
            // check, and the text is stored as typed, without outer blanks.
            const QUrl url = QUrl::fromUserInput(servidor);
            if (!url.isValid() || url.host().isEmpty() || servidor.contains(QRegularExpression(QStringLiteral("\\s")))
                || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
                rechazo(QStringLiteral("La dirección del servidor central no es válida"), tsAduana, txtServidorCentral);
                return false;
            }
        }
    }
    return true;
}

// Every value goes to the registry even when an earlier one could not be written.
TfrmConfig::RegistroNoGrabado TfrmConfig::grabo_registro_valores()
{
    // Gathers the failures by kind: usuario for the ordinary values, maquina for the message type,
    // and equipo for the first customs address field that could not be written.
    RegistroNoGrabado r;
    // The write stands to the left of the ||, so it runs even after an earlier failure. With the
    // operands exchanged, the first failure would make the || skip all later writes.
    auto grabo = [&](const QString& nombre, const QString& valor) { r.usuario = !grabo_registro(nombre, valor) || r.usuario; };
    grabo(QStringLiteral("DIR_OUT"), envio->text());
    grabo(QStringLiteral("DIR_IN"), recep->text());
    grabo(QStringLiteral("DIR_TEMP"), temporal->text());
    grabo(QStringLiteral("DIR_PDF"), txtPDF->text());
    grabo(QStringLiteral("DIR_IMPORTACION"), txtDirImportacion->text());

    // The machine-wide value is written only when it changes, so that a user who may not change
    // the machine's settings can still save everything else.
    const int tipo = tipo_mensaje->currentIndex() >= 0 ? doy_codigo_combo(tipo_mensaje) : 0;
    // With no type selected tipo is 0, so a stored 0 counts as unchanged and nothing is written to
    // the machine's settings.
    if (tipo != leo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA")))
        r.maquina = !grabo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA"), tipo);
    // The same order of operands as in grabo: write first, then join the earlier result.
    r.usuario = !grabo_registro_entero(QStringLiteral("TIPO_ENVIO"), enviodna->currentIndex()) || r.usuario;
    if (m_valores_equipo) {
        const std::pair<const char*, QLineEdit*> valores[] = {{VALOR_NAMESPACE_DAE, txtNamespaceDae},
                                                              {VALOR_SERVIDOR_CENTRAL, txtServidorCentral}};
        for (const auto& [nombre, e] : valores) {
            const QString valor = e->text().trimmed();
            // An unchanged address is not written, so it cannot fail. The write comes before the
            // test of r.equipo, so the second address is tried even when the first failed, while
            // r.equipo keeps pointing to the first field.
            if (valor != texto_equipo(nombre).trimmed()
                && !Registro(Colmena::Maquina).grabo_texto(clave_programa(), QLatin1String(nombre), valor)
                && !r.equipo)
                r.equipo = e;
        }
    }

    grabo(QStringLiteral("AJUSTO_MIC"), uno_o_cero(chkHojaMic->isChecked()));
    // A ticked box stores the code of its paper, "9" for A4, and an unticked one stores "0".
    // reviso_valores has already made sure that a ticked box has a paper selected, so the code is
    // read from a real entry.
    grabo(QStringLiteral("HOJA_MIC"), chkHojaMic->isChecked() ? QString::number(doy_codigo_combo(cboHojaMic)) : QStringLiteral("0"));
    grabo(QStringLiteral("AJUSTO_CRT"), uno_o_cero(chkHojaCrt->isChecked()));
    grabo(QStringLiteral("HOJA_CRT"), chkHojaCrt->isChecked() ? QString::number(doy_codigo_combo(cboHojaCRT)) : QStringLiteral("0"));
    grabo(QStringLiteral("PREGUNTO_ARMADO"), uno_o_cero(chkPreguntoArmado->isChecked()));

    grabo(QStringLiteral("HOST"), txtHost->text());
    grabo(QStringLiteral("PORT"), txtPuerto->text());
    grabo(QStringLiteral("USER"), txtUsuario->text());
    grabo(QLatin1String(VALOR_CLAVE_SMTP), txtContrasena->text());
    grabo(QStringLiteral("REMITENTE"), txtRemitente->text());
    grabo(QStringLiteral("NOMBRE_REMITENTE"), txtNombre->text());
    grabo(QStringLiteral("COPIA"), txtCCO->text());
    grabo(QStringLiteral("VALIDAR_MAIL"), uno_o_cero(chkValidarEmail->isChecked()));
    grabo(QStringLiteral("ENVIOMAIL_POR_SMTP"), uno_o_cero(chkMailEnvioPorSmtp->isChecked()));
    return r;
}

// The configuration record's values saved; false, with its message, when the save failed.
bool TfrmConfig::salvo_registro_configuracion()
{
    // Having no configuration record is not a failure: there is nothing to save and OKClick goes
    // on.
    if (gl_config) {
        gl_config->userDna = txtUsuarioAduana->text();
        gl_config->pwdDna = txtContrasenaAduana->text();
        gl_config->verifico_cliDuplicados = chkVerficoCliDuplicado->isChecked();
        gl_config->noEnvioWebLastre = noEnvioWebLastre->isChecked();
        try {
            gl_config->salvo();
        } catch (const ErrorBase& e) {
            // The message is the one carried by the error; the user is taken to the customs page,
            // where the credentials of this record are.
            rechazo(e.texto(), tsAduana, txtUsuarioAduana);
            return false;
        }
    }
    return true;
}

// True when every registry value was written; otherwise false, with the message of the first
// kind that failed.
bool TfrmConfig::registro_grabado(const RegistroNoGrabado& r)
{
    // Only one message is shown even if several kinds failed. usuario is a plain flag that does
    // not tell which value failed, so this case shows its message without moving to a page.
    if (r.usuario) {
        muestro_mensaje_error(QStringLiteral("No se pudo guardar la configuración del usuario: ")
                              + motivo_ultimo_fallo_registro());
        return false;
    }
    if (r.maquina) {
        rechazo(QStringLiteral("No se pudo guardar el Tipo de Mensajeria DNA: este usuario no puede modificar "
                               "la configuración del equipo"),
                tsMensajeria, tipo_mensaje);
        return false;
    }
    if (r.equipo) {
        // r.equipo is the field itself, so the focus lands on the first address that was not
        // stored.
        rechazo(QStringLiteral("No se pudo guardar la configuración de Aduana: este usuario no puede modificar "
                               "la configuración del equipo"),
                tsAduana, r.equipo);
        return false;
    }
    return true;
}

}  // namespace dravolt
