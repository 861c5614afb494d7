/*
 * Lets the user pick a package type from either of two lists, one of names and one of codes.
 * Choosing in one list moves the other to the matching entry, and the caller reads the result from
 * bultos_cod after the dialog is accepted.
 */
#include "reference/forms/frm_bulto_seleccionar.h"

#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_bultos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace dravolt {

TfrmBultoSeleccionar::TfrmBultoSeleccionar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBultoSeleccionar"));
    setWindowTitle(QStringLiteral("Seleccionar tipo de bulto"));
    bultos_desc = lista_codigos(this, "bultos_desc");
    bultos_cod = lista_codigos(this, "bultos_cod");
    const PieFormulario pie = pie_formulario(this, "ok", "BitBtn2", [this] { okClick(); });
    ok = pie.aceptar;
    BitBtn2 = pie.cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nombre"), bultos_desc);
    campos->addRow(QStringLiteral("Codigo"), bultos_cod);
    armo_formulario(this, campos, pie.fila);

    // activated fires on a user's choice and not on setCurrentIndex, so the two handlers can move
    // each other's list without calling each other in a loop.
    connect(bultos_cod, &QComboBox::activated, this, [this] { bultos_codChange(); });
    connect(bultos_desc, &QComboBox::activated, this, [this] { bultos_descChange(); });

    sin_errores([&] {
        gl_bultos->cargo_combo_nombre(*bultos_desc);
        gl_bultos->cargo_combo_codigo(*bultos_cod);
    });
}

// The names carry their codes, so two types of one name are told apart.
void TfrmBultoSeleccionar::bultos_codChange()
{
    bultos_desc->setCurrentIndex(bultos_desc->findData(bultos_cod->currentText()));
}

// Goes by the key of the chosen name, not its position, so the two lists may be sorted
// differently.
void TfrmBultoSeleccionar::bultos_descChange()
{
    elijo_texto(bultos_cod, bultos_desc->GetClave());
}

void TfrmBultoSeleccionar::okClick()
{
    // Checking the code list is enough: a name whose key matches no code leaves it at -1 and is
    // refused here.
    if (bultos_cod->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Falta codigo"));
        bultos_cod->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
