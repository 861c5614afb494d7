/*
 * Lets the user pick a customs office in two steps: choosing a country loads its offices into the
 * second list. Accepting requires an office, and the caller then reads the codes through pais()
 * and aduana().
 */
#include "reference/forms/frm_seladuana.h"

#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace dravolt {

Tfrm_seladuana::Tfrm_seladuana(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_seladuana"));
    setWindowTitle(QStringLiteral("Seleccionar Aduana"));
    paises = lista_codigos(this, "paises");
    aduanas = lista_codigos(this, "aduanas");
    const PieFormulario pie = pie_formulario(this, "BitBtn1", "BitBtn2", [this] { BitBtn1Click(); }, true);
    BitBtn1 = pie.aceptar;
    BitBtn2 = pie.cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Pais:"), paises);
    campos->addRow(QStringLiteral("Aduana:"), aduanas);
    armo_formulario(this, campos, pie.fila);

    // The list of offices stays empty until the user picks a country, since nothing else in this
    // class fills it.
    connect(paises, &QComboBox::activated, this, [this] { paisesChange(); });

    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*paises);
}

int Tfrm_seladuana::pais() const
{
    return codigo_elegido(paises);
}

// 0 can stand for no choice because the codes of these offices are negative: -5 is an office, 0 is
// none.
int Tfrm_seladuana::aduana() const
{
    return codigo_elegido(aduanas);
}

void Tfrm_seladuana::paisesChange()
{
    sin_errores([&] { gl_aduanas->CargoComboPropias(*aduanas, pais()); });
}

void Tfrm_seladuana::BitBtn1Click()
{
    // The country needs no check of its own, as offices are listed only after one has been chosen.
    if (aduanas->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar Aduana a Modificar"));
        aduanas->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
