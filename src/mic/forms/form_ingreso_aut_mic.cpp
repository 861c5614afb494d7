/*
 * Drives a dialog that turns a customs number into a stored manifest authorization. The number
 * typed is looked up, the answer fills the shared gl_mic, and muestro_mic copies that object into
 * the controls. Only then does the data group appear, where the clerk settles company, truck,
 * driver and trailer. The truck leads the other vehicle fields, since loading it through
 * gl_camiones proposes its usual trailer and driver. Saving checks the required choices, writes
 * the editable ones back to gl_mic and stores it. The add and edit buttons work through the same
 * shared master objects, so each handler loads or resets its object before opening a dialog.
 */
#include "mic/forms/form_ingreso_aut_mic.h"

#include "widgets/aviso_cambios.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "parties/forms/frmcamion.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmsemi.h"
#include "parties/forms/maestros_programa.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Country code whose customs offices fill both the entry and the exit list.
constexpr int kPaisLocal = 858;

// The texts are read as Latin-1, so a UTF-8 literal with accents would show wrong characters; the
// ones passed here are plain ASCII. Strong focus lets the button take the focus by click as well
// as by Tab.
QToolButton* boton(QWidget* padre, const char* nombre, const char* pista, const char* texto)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(QLatin1String(pista));
    b->setText(QLatin1String(texto));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Disabling stops the clerk but not the program: the choice can still be set and read from code,
// which muestro_mic and the save rely on. Returning the same combo lets the call wrap its
// creation.
QComboBox* solo_lectura(QComboBox* c)
{
    c->setEnabled(false);
    return c;
}

// The control takes all the spare width and the buttons keep their own. The layout is made without
// a parent because the form row it is added to takes ownership of it.
QHBoxLayout* con_botones(QWidget* control, std::initializer_list<QWidget*> botones)
{
    auto* h = new QHBoxLayout;
    h->addWidget(control, 1);
    for (QWidget* b : botones)
        h->addWidget(b);
    return h;
}

// The text of the chosen item; empty when the blank item or nothing is chosen.
QString texto_elegido(const QComboBox* c)
{
    return c->currentIndex() < 0 ? QString() : c->currentText().trimmed();
}

}  // namespace

// The order of the steps matters: the layouts and connections need the widgets to exist. The
// change guard is created last, once the lists are filled and their choices cleared, and reject()
// depends on it.
Tform_ingreso_aut_mic::Tform_ingreso_aut_mic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form_ingreso_aut_mic"));
    setWindowTitle(QStringLiteral("Ingreso de Autorizacion de MIC"));
    creo_controles();
    acomodo_controles();
    conecto_controles();
    lleno_listas();
    aviso = new AvisoCambios(this);
    // The customs number is typed first.
    nro_mic->setFocus();
}

void Tform_ingreso_aut_mic::creo_controles()
{
    nro_mic = nueva_edicion(this, "nro_mic", mic::kNumeroDna, false);
    descarga = new QPushButton(QStringLiteral("Descargar"), this);
    descarga->setObjectName(QStringLiteral("descarga"));
    // Enter starts the download at first; descargaClick hands the default over to the save button
    // once the data are in.
    descarga->setDefault(true);

    datos = new QGroupBox(QStringLiteral("Datos del Manifiesto"), this);
    datos->setObjectName(QStringLiteral("datos"));
    nro_original = nueva_edicion(datos, "nro_original", mic::kNumero, false);
    nro_original->setReadOnly(true);
    fecha = nueva_edicion(datos, "fecha", 0, false);
    mascara_fecha(fecha);
    fecha->setReadOnly(true);
    ingreso = solo_lectura(nuevo_combo(datos, "ingreso"));
    salida = solo_lectura(nuevo_combo(datos, "salida"));
    tipo = solo_lectura(nuevo_combo(datos, "tipo"));
    // The position of each item is the manifest's type code, 0, 1 and 2, because muestro_mic uses
    // m.tipo directly as the index. Reordering or sorting these items would show the wrong type.
    tipo->addItems({QStringLiteral("INGRESO"), QStringLiteral("EGRESO"), QStringLiteral("INTERNACIONAL")});
    deposito = nueva_edicion(datos, "deposito", mic::kDeposito, false);
    deposito->setReadOnly(true);
    empresa = nuevo_combo(datos, "empresa");
    paisorigen = solo_lectura(nuevo_combo(datos, "paisorigen"));
    paisdestino = solo_lectura(nuevo_combo(datos, "paisdestino"));
    transporte = new QGroupBox(QStringLiteral("Medio de Transporte"), datos);
    transporte->setObjectName(QStringLiteral("transporte"));
    mat_trac = nuevo_combo(transporte, "mat_trac");
    choferes = nuevo_combo(transporte, "choferes");
    mat_ac = nuevo_combo(transporte, "mat_ac");
    agrego_camion = boton(transporte, "agrego_camion", "Agregar Camion", "+");
    edito_camion = boton(transporte, "edito_camion", "Editar Camion", "...");
    agrego_chofer = boton(transporte, "agrego_chofer", "Agregar Chofer", "+");
    agrego_semi = boton(transporte, "agrego_semi", "Agregar Semi/Acoplado", "+");
    edito_semi = boton(transporte, "edito_semi", "Editar Semi/Acoplado", "...");
    lastre = new QCheckBox(QStringLiteral("Es Lastre"), datos);
    lastre->setObjectName(QStringLiteral("lastre"));
    // Shows what gl_mic holds; the clerk can't change it, yet the save reads the box back.
    lastre->setEnabled(false);
    SpeedButton1 = new QPushButton(QStringLiteral("Guardar"), datos);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
}

// The fields in their places on a page that scrolls, and the tab order.
void Tform_ingreso_aut_mic::acomodo_controles()
{
    auto* arriba = new QFormLayout;
    arriba->addRow(QStringLiteral("Nro DNA del Mic:"), con_botones(nro_mic, {descarga}));

    auto* vehiculos = new QFormLayout(transporte);
    vehiculos->addRow(QStringLiteral("Matricula Tractor:"), con_botones(mat_trac, {agrego_camion, edito_camion}));
    vehiculos->addRow(QStringLiteral("Chofer:"), con_botones(choferes, {agrego_chofer}));
    vehiculos->addRow(QStringLiteral("Matricula Semi:"), con_botones(mat_ac, {agrego_semi, edito_semi}));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nro Original:"), nro_original);
    campos->addRow(QStringLiteral("Fecha:"), fecha);
    campos->addRow(QStringLiteral("Aduana Ingreso:"), ingreso);
    campos->addRow(QStringLiteral("Aduana Salida:"), salida);
    campos->addRow(QStringLiteral("Tipo Manifiesto:"), tipo);
    campos->addRow(QStringLiteral("Deposito:"), deposito);
    campos->addRow(QStringLiteral("Empresa:"), empresa);
    campos->addRow(QStringLiteral("Pais de Origen:"), paisorigen);
    campos->addRow(QStringLiteral("Pais de Destino:"), paisdestino);
    auto* en_datos = new QVBoxLayout(datos);
    en_datos->addLayout(campos);
    en_datos->addWidget(transporte);
    en_datos->addWidget(lastre);
    auto* guardar = new QHBoxLayout;
    guardar->addStretch();
    guardar->addWidget(SpeedButton1);
    en_datos->addLayout(guardar);
    // Everything but the number row stays hidden until a download succeeds, so the save button
    // can't be pressed on an empty manifest.
    datos->hide();

    // The page scrolls rather than being cut on a small screen.
    auto* pagina = new QWidget;
    // Adding the rows to this layout moves their widgets from the dialog to the page, and the
    // scroll area then takes ownership of the page.
    auto* en_pagina = new QVBoxLayout(pagina);
    en_pagina->addLayout(arriba);
    en_pagina->addWidget(datos);
    // Keeps the number row at the top while the data group is hidden.
    en_pagina->addStretch();
    auto* desplazable = new QScrollArea(this);
    desplazable->setFocusPolicy(Qt::NoFocus);   // the keyboard goes to the fields, never the frame
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(pagina);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(desplazable);
    resize(620, 600);

    // Each call places its second widget right after its first, so the chain only comes out as
    // intended if the calls run in this sequence.
    setTabOrder(nro_mic, descarga);
    setTabOrder(descarga, empresa);
    setTabOrder(empresa, mat_trac);
    setTabOrder(mat_trac, agrego_camion);
    setTabOrder(agrego_camion, edito_camion);
    setTabOrder(edito_camion, choferes);
    setTabOrder(choferes, agrego_chofer);
    setTabOrder(agrego_chofer, mat_ac);
    setTabOrder(mat_ac, agrego_semi);
    setTabOrder(agrego_semi, edito_semi);
    setTabOrder(edito_semi, SpeedButton1);
}

void Tform_ingreso_aut_mic::conecto_controles()
{
    connect(descarga, &QPushButton::clicked, this, [this] { descargaClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // This signal comes only from a choice made by the user, even when the same truck is picked
    // again. Code that selects a truck must therefore call mat_tracChange itself, as muestro_mic
    // and the truck buttons do.
    connect(mat_trac, &QComboBox::activated, this, [this] { mat_tracChange(); });
    boton_con_tecla(agrego_camion, kTeclaAgregar, mat_trac);
    boton_con_tecla(edito_camion, kTeclaEditar, mat_trac);
    boton_con_tecla(agrego_chofer, kTeclaAgregar, choferes);
    boton_con_tecla(agrego_semi, kTeclaAgregar, mat_ac);
    boton_con_tecla(edito_semi, kTeclaEditar, mat_ac);
    connect(agrego_camion, &QToolButton::clicked, this, [this] { agrego_camionClick(); });
    connect(edito_camion, &QToolButton::clicked, this, [this] { edito_camionClick(); });
    connect(agrego_chofer, &QToolButton::clicked, this, [this] { agrego_choferClick(); });
    connect(agrego_semi, &QToolButton::clicked, this, [this] { agrego_semiClick(); });
    connect(edito_semi, &QToolButton::clicked, this, [this] { edito_semiClick(); });
}

// The companies, customs offices, fleet and countries listed, nothing chosen.
void Tform_ingreso_aut_mic::lleno_listas()
{
    sin_errores([this] {
        if (gl_empresa)
            lleno_combo(empresa, [](ListaItems& l) { gl_empresa->cargo_combo(l, 0); });
        ordeno_combo(empresa);
        if (gl_aduanas) {
            for (QComboBox* c : {ingreso, salida}) {
                lleno_combo(c, [](ListaItems& l) { gl_aduanas->CargoCombo(l, kPaisLocal); });
                ordeno_combo(c);
                // Added after the sort so that the blank is not sorted in among the offices.
                agrego_blanco_arriba(c);
            }
        }
        cargo_camiones();
        cargo_semis(true);
        cargo_choferes();
        if (gl_paises) {
            for (QComboBox* c : {paisorigen, paisdestino}) {
                lleno_combo(c, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
                ordeno_combo(c);
            }
        }
        // Qt selects the first item when an empty combo is filled. Without this reset the first
        // company or truck would look chosen, and the checks for an index below 0 in the save
        // would never refuse.
        for (QComboBox* c : {empresa, ingreso, salida, paisorigen, paisdestino, mat_trac, mat_ac, choferes, tipo})
            c->setCurrentIndex(-1);
    });
}

// Escape and the window's close button both end up here, so both ask first. A successful save
// leaves through accept() and skips the question.
void Tform_ingreso_aut_mic::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Clearing the list drops the current choice, so a caller that reloads it later has to select a
// truck again.
void Tform_ingreso_aut_mic::cargo_camiones()
{
    mat_trac->clear();
    if (gl_camiones)
        lleno_combo(mat_trac, [](ListaItems& l) { gl_camiones->cargo_combo(l); });
    ordeno_combo(mat_trac);
}

void Tform_ingreso_aut_mic::cargo_choferes()
{
    choferes->clear();
    if (gl_chofer)
        lleno_combo(choferes, [](ListaItems& l) { gl_chofer->cargo_combo(l); });
    ordeno_combo(choferes);
}

void Tform_ingreso_aut_mic::cargo_semis(bool con_blanco)
{
    mat_ac->clear();
    if (gl_semis)
        lleno_combo(mat_ac, [](ListaItems& l) { gl_semis->cargo_combo(l); });
    ordeno_combo(mat_ac);
    if (con_blanco)
        agrego_blanco_arriba(mat_ac);
}

// A failed download leaves the number editable for another try. After a good one the number and
// its button are locked, so the data shown keep matching the number they were fetched for.
void Tform_ingreso_aut_mic::descargaClick()
{
    const QString numero = nro_mic->text().trimmed();
    if (numero.isEmpty()) {
        rechazo(nro_mic, QStringLiteral("Debe ingresar Nro DNA del Mic"));
        return;
    }
    bool bien = false;
    sin_errores([&] {
        // Resets the shared manifest before reading, so nothing of one handled earlier is mixed
        // into this one; it stays reset if the download then fails.
        gl_mic->inicializo();
        bien = descargo_datos_dna(numero);
    });
    if (!bien)
        return;
    nro_mic->setEnabled(false);
    descarga->setEnabled(false);
    descarga->setDefault(false);
    SpeedButton1->setDefault(true);
    datos->show();
    empresa->setFocus();
}

bool Tform_ingreso_aut_mic::descargo_datos_dna(const QString& numero)
{
    const LecturaDatosMic r = leo_datos_mic_dna(numero);
    // No answer and an unreadable answer are told apart from a manifest that customs does not
    // have: these two show the reason, while any other failure, or an answer without an original
    // number, falls to the message below.
    if (r.fallo == FalloDatosMic::SinRespuesta || r.fallo == FalloDatosMic::MalFormado) {
        muestro_mensaje_error(QStringLiteral("No se pudo obtener datos del Mic desde DNA") + QStringLiteral(": ")
                              + explico_fallo_datos_mic(r));
        return false;
    }
    if (!r.correcta() || r.datos.nro_original.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Datos del mic no existen en DNA"));
        return false;
    }
    // gl_mic must be filled before muestro_mic, which reads only from it.
    lleno_mic_autorizacion(*gl_mic, maestros_del_programa(), numero, r.datos);
    muestro_mic();
    return true;
}

// Copies gl_mic into the controls. The order counts in the vehicle part, where choosing the truck
// also proposes a trailer.
void Tform_ingreso_aut_mic::muestro_mic()
{
    const mic& m = *gl_mic;
    nro_original->setText(m.numero);
    // The manifest keeps the date as digits: "20240305" is shown as 05/03/2024. Text that is not a
    // valid date leaves the field empty.
    const QDate f = QDate::fromString(m.fecha_manif, QStringLiteral("yyyyMMdd"));
    if (f.isValid())
        muestro_fecha_mascara(fecha, f);
    else
        fecha->clear();
    elijo_codigo(ingreso, m.aduana_ingreso);
    elijo_codigo(salida, m.aduana_partida);
    // With three items, type 2 selects INTERNACIONAL, while 3 or -1 selects nothing.
    tipo->setCurrentIndex(m.tipo >= 0 && m.tipo < tipo->count() ? m.tipo : -1);
    deposito->setText(m.deposito);
    lastre->setChecked(m.lastre_aut == 1);
    elijo_codigo(paisorigen, m.pais_origen);
    elijo_codigo(paisdestino, m.pais_destino);
    elijo_codigo(mat_trac, m.camion);
    mat_tracChange();
    // Comes after mat_tracChange so that the manifest's own trailer wins. If the truck's usual
    // trailer is 7 and the manifest says 12, 7 is chosen first and then replaced by 12; with 0 in
    // the manifest, 7 stays.
    if (m.semi > 0)
        elijo_codigo(mat_ac, m.semi);
    // Proposes the company by following truck, owner and the owner's document number to a company
    // with that document. The conditions are evaluated left to right, each load supplying the key
    // for the next. If any link is missing, no company is chosen and the clerk must pick one
    // before saving.
    if (m.camion > 0 && gl_camiones && gl_camiones->cargo(m.camion) && gl_camiones->propietario > 0 && gl_propietarios
        && gl_propietarios->cargo(gl_camiones->propietario) && gl_empresa) {
        const int cod = gl_empresa->doy_codigo_por_nro_documento(gl_propietarios->nro_doc);
        if (cod > 0)
            elijo_codigo(empresa, cod);
    }
}

// Loads the chosen truck into gl_camiones and proposes its trailer and driver. A truck that has
// neither leaves the present choices as they are.
void Tform_ingreso_aut_mic::mat_tracChange()
{
    if (mat_trac->currentIndex() < 0 || !gl_camiones)
        return;
    sin_errores([this] {
        if (!gl_camiones->cargo(codigo_elegido(mat_trac)))
            return;
        if (gl_camiones->acoplado > 0)
            elijo_codigo(mat_ac, gl_camiones->acoplado);
        if (gl_camiones->chofer > 0)
            elijo_codigo(choferes, gl_camiones->chofer);
    });
}

void Tform_ingreso_aut_mic::agrego_camionClick()
{
    gl_camiones->inicializo();
    Tfrmcamion f(this);
    if (f.exec() != QDialog::Accepted)
        return;
    // The code is taken from the shared object before the list is reloaded through that same
    // object. Cancelling the dialog returns earlier and keeps the list and its choice.
    const int nuevo = gl_camiones->codigo;
    sin_errores([&] { cargo_camiones(); });
    elijo_codigo(mat_trac, nuevo);
    mat_tracChange();
}

void Tform_ingreso_aut_mic::edito_camionClick()
{
    if (mat_trac->currentIndex() >= 0 && gl_camiones->cargo(codigo_elegido(mat_trac))) {
        Tfrmcamion f(this);
        f.Cargo_Form();
        f.exec();
    }
    // Run whatever the dialog returned: it loads the truck again, so a trailer or driver changed
    // in the edit is picked up here.
    mat_tracChange();
}

void Tform_ingreso_aut_mic::agrego_choferClick()
{
    gl_chofer->inicializo();
    TfrmChofer f(this);
    if (f.exec() != QDialog::Accepted)
        return;
    const int nuevo = gl_chofer->Codigo;
    sin_errores([&] { cargo_choferes(); });
    elijo_codigo(choferes, nuevo);
}

void Tform_ingreso_aut_mic::agrego_semiClick()
{
    // Remembered by its text because reloading the list clears the choice. Afterwards the same
    // trailer is selected again, or none if there was none.
    const QString elegida = texto_elegido(mat_ac);
    gl_semis->inicializo();
    {
        TfrmSemi f(this);
        f.exec();
    }
    sin_errores([&] { cargo_semis(false); });
    if (elegida.isEmpty())
        mat_ac->setCurrentIndex(-1);
    else
        elijo_texto(mat_ac, elegida);
}

void Tform_ingreso_aut_mic::edito_semiClick()
{
    const QString elegida = texto_elegido(mat_ac);
    // The trailer is loaded by the text shown in the list, not by its code as trucks are, and the
    // edit dialog opens only if that load succeeds.
    if (elegida.isEmpty() || !gl_semis->cargo_semi(elegida))
        return;
    TfrmSemi f(this);
    f.cargo_form();
    f.exec();
}

// Checks stop at the first missing choice and put nothing in the database. Trailer and driver are
// not required. Number, date, type, depot and customs offices are not copied back, since their
// controls can't be edited and gl_mic already holds them.
void Tform_ingreso_aut_mic::SpeedButton1Click()
{
    mic& m = *gl_mic;
    if (empresa->currentIndex() < 0) {
        rechazo(empresa, QStringLiteral("Debe seleccionar Empresa"));
        return;
    }
    m.empresa = codigo_elegido(empresa);
    if (paisorigen->currentIndex() < 0) {
        rechazo(paisorigen, QStringLiteral("Debe seleccionar pais de Origen"));
        return;
    }
    if (paisdestino->currentIndex() < 0) {
        rechazo(paisdestino, QStringLiteral("Debe seleccionar pais de Destino"));
        return;
    }
    if (mat_trac->currentIndex() < 0) {
        rechazo(mat_trac, QStringLiteral("Debe declarar Matricula del Tractor"));
        return;
    }
    m.pais_origen = codigo_elegido(paisorigen);
    m.pais_destino = codigo_elegido(paisdestino);
    m.camion = codigo_elegido(mat_trac);
    m.semi = codigo_elegido(mat_ac);
    m.chofer = codigo_elegido(choferes);
    m.mic_aut = 1;
    // Only 1 is shown as ticked by muestro_mic, so any other value held before is stored as 0.
    m.lastre_aut = lastre->isChecked() ? 1 : 0;
    // If storing fails, the dialog stays open with the clerk's choices, ready for another attempt;
    // accept() is reached only after a successful save.
    try {
        guardo_mic_numerado(m, true);
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(QStringLiteral("No se pudo guardar el MIC/DTA. Error: ") + e.texto());
        return;
    }
    accept();
}

}  // namespace dravolt
