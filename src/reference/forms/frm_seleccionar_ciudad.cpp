/*
 * Lets the user pick a city in two steps: choosing a country reloads the list of cities for it.
 * Accepting requires both choices, and the caller then reads the codes through pais() and
 * ciudad().
 */
#include "reference/forms/frm_seleccionar_ciudad.h"

#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_ciudades.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace dravolt {

TFrm_SeleccionarCiudad::TFrm_SeleccionarCiudad(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SeleccionarCiudad"));
    setWindowTitle(QStringLiteral("Seleccione ciudad"));
    cmbPais = lista_codigos(this, "cmbPais");
    cmbCiudad = lista_codigos(this, "cmbCiudad");
    // Here BitBtn2 accepts and BitBtn1 cancels, so code that reaches the buttons by name must not
    // assume the opposite order.
    const PieFormulario pie = pie_formulario(this, "BitBtn2", "BitBtn1", [this] { BitBtn2Click(); }, true);
    BitBtn2 = pie.aceptar;
    BitBtn1 = pie.cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Pais:"), cmbPais);
    campos->addRow(QStringLiteral("Ciudad"), cmbCiudad);
    armo_formulario(this, campos, pie.fila);

    connect(cmbPais, &QComboBox::activated, this, [this] { cmbPaisChange(); });

    // Without the country object the list stays empty, and BitBtn2Click then refuses to accept.
    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*cmbPais);
}

int TFrm_SeleccionarCiudad::pais() const
{
    return codigo_elegido(cmbPais);
}

int TFrm_SeleccionarCiudad::ciudad() const
{
    return codigo_elegido(cmbCiudad);
}

// Runs on the user's choice of a country, so pais() already gives the new code.
void TFrm_SeleccionarCiudad::cmbPaisChange()
{
    sin_errores([&] { gl_ciudades->CargoCombo(*cmbCiudad, pais()); });
}

void TFrm_SeleccionarCiudad::BitBtn2Click()
{
    // The country is checked first, because without one there are no cities to choose from.
    if (cmbPais->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un pais"));
        cmbPais->setFocus();
        return;
    }
    if (cmbCiudad->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un ciudad"));
        cmbCiudad->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
