/*
 * Edits one owner through the shared record gl_propietarios, which must exist before loading or
 * saving. The constructor builds the controls, and FormCreate then fills the combos and sets their
 * presets. Cargo_Form replaces those presets with the stored values. Accepting goes through
 * okClick to valido_y_guardo, which checks, copies back and saves, and the dialog closes only when
 * that succeeds. Leaving in another way passes through reject, where aviso can keep the dialog
 * open.
 */
#include "parties/forms/prop.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_propietarios.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

namespace {

constexpr int kPaisLocal = 858;     // the home country, whose document types the owner forms offer

}  // namespace

Tprop::Tprop(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("prop"));
    setWindowTitle(QStringLiteral("Propietarios"));

    // Never more than the owners table holds.
    nombre = nueva_edicion(this, "nombre", propietarios::kNombre, true);
    direccion = nueva_edicion(this, "direccion", propietarios::kDireccion, true);
    paises = nuevo_combo(this, "paises");
    rol = nueva_edicion(this, "rol", propietarios::kRol, false);
    telefono1 = nueva_edicion(this, "telefono1", propietarios::kTelefono, true);
    telefono2 = nueva_edicion(this, "telefono2", propietarios::kTelefono, true);
    fax = nueva_edicion(this, "fax", propietarios::kFax, true);
    contacto = nueva_edicion(this, "contacto", propietarios::kContacto, true);
    email = nueva_edicion(this, "email", propietarios::kEmail, true);
    GroupBox1 = new QGroupBox(QStringLiteral("Datos Empresa"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    tipo_doc = nuevo_combo(GroupBox1, "tipo_doc");
    nro_doc = nueva_edicion(GroupBox1, "nro_doc", propietarios::kNroDoc, true);
    GroupBox2 = new QGroupBox(QStringLiteral("Representante"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    tipo_doc_rep = nuevo_combo(GroupBox2, "tipo_doc_rep");
    nro_doc_rep = nueva_edicion(GroupBox2, "nro_doc_rep", propietarios::kNroDocRep, true);
    ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // Being the default button, it is also pressed by Enter in the line edits, so Enter runs the
    // whole check and save.
    ok->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nombre:"), nombre);
    campos->addRow(QStringLiteral("Direccion:"), direccion);
    campos->addRow(QStringLiteral("Pais:"), paises);
    campos->addRow(QStringLiteral("Doc. Extranj.:"), rol);
    auto* telefonos = new QHBoxLayout;
    telefonos->addWidget(telefono1);
    telefonos->addWidget(telefono2);
    campos->addRow(QStringLiteral("Telefonos:"), telefonos);
    campos->addRow(QStringLiteral("Fax:"), fax);
    campos->addRow(QStringLiteral("Contacto:"), contacto);
    campos->addRow(QStringLiteral("Email:"), email);
    auto* empresa = new QFormLayout(GroupBox1);
    empresa->addRow(QStringLiteral("Tipo de Doc:"), tipo_doc);
    empresa->addRow(QStringLiteral("Nro. Doc.:"), nro_doc);
    auto* representante = new QFormLayout(GroupBox2);
    representante->addRow(QStringLiteral("Tipo de Doc:"), tipo_doc_rep);
    representante->addRow(QStringLiteral("Nro. Doc.:"), nro_doc_rep);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(GroupBox1);
    grupos->addWidget(GroupBox2);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(ok);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(grupos);
    todo->addLayout(botones);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    todo->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // An error while reading the tables is shown and the dialog is still built, with whatever the
    // combos received until then.
    sin_errores([this] { FormCreate(); });
    // Created once the controls exist and hold their presets. reject() uses it without a null
    // test, so it has to be set before the dialog can be dismissed.
    aviso = new AvisoCambios(this);
}

// QDialog sends Escape and the window's close button here too, so they get the same question as
// "Cancelar". accept() does not pass through here, so a saved form closes without asking.
void Tprop::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Clears first, because it runs at creation and again on each load, and the types would otherwise
// be listed twice. Without the document type table the combo is left empty.
void Tprop::cargo_tipos(QComboBox* combo)
{
    combo->clear();
    if (gl_tipo_doc_personal)
        lleno_combo(combo, [](ListaItems& l) { gl_tipo_doc_personal->cargo_combo(l, kPaisLocal); });
}

void Tprop::FormCreate()
{
    if (gl_paises) {
        lleno_combo(paises, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
        ordeno_combo(paises);
    }
    // Qt selects the first item added to an empty combo. Undoing that leaves a new owner with no
    // country, not with the first one in the list.
    paises->setCurrentIndex(-1);
    cargo_tipos(tipo_doc_rep);
    cargo_tipos(tipo_doc);
    // The presets come after both lists are filled, since a text can only be chosen among items
    // already there.
    elijo_texto(tipo_doc_rep, QStringLiteral("R.U.T."));
    elijo_texto(tipo_doc, QStringLiteral("R.U.T."));
}

// Copies the record into the controls inside one guarded block: an error part of the way is shown,
// and the controls after that point keep what they had.
void Tprop::Cargo_Form()
{
    sin_errores([this] {
        const propietarios& p = *gl_propietarios;
        nombre->setText(p.nombre);
        direccion->setText(p.direccion);
        nro_doc->setText(p.nro_doc);
        elijo_codigo(paises, p.pais);
        // The types are loaded again before the choice, because the code is looked up among the
        // combo's items. The representative's combo follows the same order below.
        cargo_tipos(tipo_doc);
        elijo_codigo(tipo_doc, p.tipo_doc);
        cargo_tipos(tipo_doc_rep);
        elijo_codigo(tipo_doc_rep, p.tipo_doc_rep);
        nro_doc_rep->setText(p.nro_doc_rep);
        telefono1->setText(p.telefono1);
        telefono2->setText(p.telefono2);
        fax->setText(p.fax);
        contacto->setText(p.contacto);
        email->setText(p.email);
        rol->setText(p.rol);
    });
}

// Checks run one at a time and the first failure returns, so the user sees one message with the
// focus on the control to correct. The search for a repeated name goes last, after the checks that
// need only the controls.
bool Tprop::valido_y_guardo()
{
    propietarios& p = *gl_propietarios;
    if (nombre_vacio(nombre->text()))
        return rechazo(nombre, QStringLiteral("Debe digitar Nombre del Propietario"));
    if (nro_doc->text().isEmpty())
        return rechazo(nro_doc, QStringLiteral("Debe digitar Numero de Documento del Propietario"));
    if (nro_doc_rep->text().isEmpty())
        return rechazo(nro_doc_rep, QStringLiteral("Debe digitar Numero de Documento del Representante"));
    if (p.existe_nombre(nombre->text(), p.codigo))
        return rechazo(nombre, QStringLiteral("Nombre de Propietario ya existe"));

    // Nothing is written to the record before this point, so a refusal above leaves the owner in
    // memory unchanged. If the save itself fails, the new values stay in the record and the dialog
    // remains open for another try.
    p.nombre = nombre->text();
    p.direccion = direccion->text();
    p.pais = codigo_elegido(paises);
    p.tipo_doc = codigo_elegido(tipo_doc);
    p.nro_doc = nro_doc->text();
    p.tipo_doc_rep = codigo_elegido(tipo_doc_rep);
    p.nro_doc_rep = nro_doc_rep->text();
    p.telefono1 = telefono1->text();
    p.telefono2 = telefono2->text();
    p.fax = fax->text();
    p.contacto = contacto->text();
    p.email = email->text();
    p.rol = rol->text();
    return guardo_registro(QStringLiteral("el Propietario"), [&] { p.salvo(); });
}

void Tprop::okClick()
{
    // Starts as false and changes only when valido_y_guardo returns, so a refusal, a failed save
    // or an exception all leave the dialog open with the typed text.
    bool guardado = false;
    if (sin_errores([&] { guardado = valido_y_guardo(); }) && guardado)
        accept();
}

}  // namespace dravolt
