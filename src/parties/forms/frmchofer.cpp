/*
 * Shows the driver held in the shared record gl_chofer and writes it back when accepted. The list
 * of document types hangs on the country: cargo_tipos() rebuilds it both when a driver is shown
 * and when the user picks a country. BitBtn1Click() runs the checks and the save in
 * valido_y_guardo() and closes the dialog only if they succeed. The record stays with the saved
 * driver afterwards, where an opener such as the truck form can read its key.
 */
#include "parties/forms/frmchofer.h"

#include "widgets/aviso_cambios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_chofer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmChofer::TfrmChofer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChofer"));
    setWindowTitle(QStringLiteral("Chofer"));

    // Never more than the drivers table holds.
    edtnombre = nueva_edicion(this, "edtnombre", chofer::kNombre, true);
    edtdireccion = nueva_edicion(this, "edtdireccion", chofer::kDireccion, true);
    pais = nuevo_combo(this, "pais");
    tipo_doc = nuevo_combo(this, "tipo_doc");
    edtdoc = nueva_edicion(this, "edtdoc", chofer::kNroDoc, false);
    telefono1 = nueva_edicion(this, "telefono1", chofer::kTelefono1, false);
    telefono2 = nueva_edicion(this, "telefono2", chofer::kTelefono1, false);
    // The record keeps one telephone: the second box stays empty and takes no typing, so nothing
    // typed there is silently lost. It keeps its name for the security rules.
    telefono2->setReadOnly(true);
    telefono2->setFocusPolicy(Qt::NoFocus);
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nombre:"), edtnombre);
    campos->addRow(QStringLiteral("Dirección:"), edtdireccion);
    campos->addRow(QStringLiteral("Pais:"), pais);
    campos->addRow(QStringLiteral("Tipo Doc:"), tipo_doc);
    campos->addRow(QStringLiteral("Nro. Doc.:"), edtdoc);
    auto* telefonos = new QHBoxLayout;
    telefonos->addWidget(telefono1);
    telefonos->addWidget(telefono2);
    campos->addRow(QStringLiteral("Teléfono:"), telefonos);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // The activated signal comes only from a choice by the user, not from setting the index in
    // code, so cargo_form() has to load the document types itself.
    connect(pais, &QComboBox::activated, this, [this] { paisChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    sin_errores([this] {
        if (gl_paises) {
            lleno_combo(pais, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
            ordeno_combo(pais);
        }
        pais->setCurrentIndex(-1);
    });
    // Null until this point, and reject() uses it without a test, so it must be created before the
    // dialog can be closed.
    aviso = new AvisoCambios(this);
}

// Reached from the cancel button, Escape and the window's close box; a saved driver leaves through
// accept() and is not asked about.
void TfrmChofer::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Replaces the types offered with those for the country and leaves none chosen, so a type picked
// for the former country cannot linger. A caller that wants one selected must do so after this
// call.
void TfrmChofer::cargo_tipos(int codigo_pais)
{
    tipo_doc->clear();
    if (gl_tipo_doc_personal)
        lleno_combo(tipo_doc, [&](ListaItems& l) { gl_tipo_doc_personal->cargo_combo(l, codigo_pais); });
    tipo_doc->setCurrentIndex(-1);
}

// The order matters: the types of the driver's country must be in the list before his type is
// looked up, and cargo_tipos() would clear a type chosen earlier. gl_chofer must be set.
void TfrmChofer::cargo_form()
{
    sin_errores([this] {
        const chofer& c = *gl_chofer;
        edtnombre->setText(c.nombre);
        edtdireccion->setText(c.direccion);
        elijo_codigo(pais, c.pais);
        cargo_tipos(c.pais);
        elijo_codigo(tipo_doc, c.tipo_doc);
        edtdoc->setText(c.nro_doc);
        telefono1->setText(c.telefono1);
    });
}

void TfrmChofer::paisChange()
{
    // With no country chosen the present types are left alone. Picking the same country again also
    // sends the signal, so it reloads the list and drops the type chosen.
    if (pais->currentIndex() < 0)
        return;
    sin_errores([this] { cargo_tipos(codigo_elegido(pais)); });
}

// The record is written only after all checks have passed, so a refusal leaves gl_chofer as it
// was.
bool TfrmChofer::valido_y_guardo()
{
    chofer& c = *gl_chofer;
    if (nombre_vacio(edtnombre->text()))
        return rechazo(edtnombre, QStringLiteral("Nombre del Chofer Incorrecto"));
    // Both tests are needed: index -1 means nothing is chosen, while an entry with key 0 is a
    // chosen item that stands for no type.
    if (tipo_doc->currentIndex() < 0 || codigo_elegido(tipo_doc) == 0)
        return rechazo(tipo_doc, QStringLiteral("Tipo de documento incorrecto"));
    if (edtdoc->text().isEmpty())
        return rechazo(edtdoc, QStringLiteral("Nro. de documento incorrecto"));

    c.pais = codigo_elegido(pais);
    c.tipo_doc = codigo_elegido(tipo_doc);
    c.nombre = edtnombre->text();
    c.direccion = edtdireccion->text();
    c.nro_doc = edtdoc->text();
    c.telefono1 = telefono1->text();
    return guardo_registro(QStringLiteral("el Chofer"), [&] { c.salvo(); });
}

void TfrmChofer::BitBtn1Click()
{
    // Starts false and is set only when valido_y_guardo() returns, so a save broken off by an
    // exception cannot close the dialog as accepted.
    bool guardado = false;
    if (sin_errores([&] { guardado = valido_y_guardo(); }) && guardado)
        accept();
}

}  // namespace dravolt
