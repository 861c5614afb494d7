/*
 * Edits one city by way of the global record gl_ciudades, which fills the fields and later
 * receives them. Choosing a country reloads the list of places, and choosing a place writes its
 * ISO code into the code box. Accepting validates the fields, copies them into the record, checks
 * for a duplicate and then saves, and the dialog closes only if the save succeeds. The record must
 * exist before Cargo_form or the accept button is used.
 */
#include "reference/forms/form_ciudades.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_ciudades.h"
#include "reference/te_lugares.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace dravolt {

Tform_ciudades::Tform_ciudades(QWidget* parent)
    : DialogoEdicion(parent, "form_ciudades", QStringLiteral("Mantenimiento de Ciudades"))
{
    cmbPais = lista_codigos(this, "cmbPais");
    edtNombre = nueva_edicion(this, "edtNombre", 50, true);     // what the city table holds
    codigo = nueva_edicion(this, "codigo", 6, true);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    lugares = lista_codigos(this, "lugares");
    // The list stays hidden until the "..." button shows it, so typing a code by hand remains the
    // first way in.
    lugares->setVisible(false);
    const PieFormulario pie = pie_formulario(this, "BitBtn1", "BitBtn2", [this] { BitBtn1Click(); }, true);
    BitBtn1 = pie.aceptar;
    BitBtn2 = pie.cancelar;

    auto* codigos = new QHBoxLayout;
    codigos->addWidget(codigo);
    codigos->addWidget(SpeedButton1);
    codigos->addWidget(lugares, 1);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Pais:"), cmbPais);
    campos->addRow(QStringLiteral("Ciudad:"), edtNombre);
    campos->addRow(QStringLiteral("Codigo:"), codigos);
    armo_formulario(this, campos, pie.fila);

    // The activated signal comes only from a choice by the user, not from a selection made in
    // code.
    connect(cmbPais, &QComboBox::activated, this, [this] { cmbPaisChange(); });
    connect(lugares, &QComboBox::activated, this, [this] { lugaresChange(); });
    boton_con_tecla(SpeedButton1, kTeclaEditar, codigo);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { lugares->setVisible(true); });

    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*cmbPais);
    aviso = new AvisoCambios(this);
}

// An empty prefix stands for no usable country: a code of 0 or less, or countries that are not
// loaded.
QString Tform_ciudades::prefijo() const
{
    const int pais = codigo_elegido(cmbPais);
    return pais > 0 && gl_paises ? gl_paises->doy_prefijo(pais) : QString();
}

void Tform_ciudades::cmbPaisChange()
{
    sin_errores([&] {
        if (gl_lugares)
            gl_lugares->cargo_combo(prefijo(), *lugares);
    });
}

void Tform_ciudades::lugaresChange()
{
    sin_errores([&] {
        // Without a selected place there is no name to look up, and the code box keeps what was
        // typed.
        if (gl_lugares && lugares->currentIndex() >= 0)
            codigo->setText(gl_lugares->doy_iso_por_pais_y_nombre(prefijo(), lugares->currentText()));
    });
}

void Tform_ciudades::Cargo_form()
{
    elijo_codigo(cmbPais, gl_ciudades->Pais);
    cmbPais->setEnabled(false);
    edtNombre->setText(gl_ciudades->Nombre);
    codigo->setText(gl_ciudades->Codigo_ISO);
    // Selecting the country in code does not fire activated, so the places are loaded by hand
    // here; otherwise the list would stay empty for a loaded city.
    cmbPaisChange();
}

void Tform_ciudades::BitBtn1Click()
{
    if (cmbPais->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar el Pais"));
        cmbPais->setFocus();
        return;
    }
    // Leading and trailing blanks would let the same name in twice.
    const QString nombre = edtNombre->text().trimmed();
    if (nombre.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe indicar el nombre de la Ciudad"));
        edtNombre->setFocus();
        return;
    }
    gl_ciudades->Pais = codigo_elegido(cmbPais);
    gl_ciudades->Nombre = nombre;
    gl_ciudades->Codigo_ISO = codigo->text();
    bool existe = false;
    // When the check itself fails, existe is still false, so the result of sin_errores must stop
    // the method or an unchecked name would go on to the save.
    if (!sin_errores([&] { existe = gl_ciudades->ciudad_existe(gl_ciudades->Nombre, gl_ciudades->Pais, gl_ciudades->Codigo); }))
        return;
    if (existe) {
        muestro_mensaje_error(QStringLiteral("Ciudad ya existe"));
        edtNombre->setFocus();
        return;
    }
    // A failed save leaves the dialog open with the typed values, ready for another try.
    if (!sin_errores([&] { gl_ciudades->SalvoCiudad(); })) {
        edtNombre->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
