/*
 * Edits one package type through the shared record gl_bultos. The caller sets alta, and for an
 * existing type loads the record and calls cargo_form. okClick copies the fields back into the
 * record and then inserts or updates, depending on alta. The dialog closes as accepted only when
 * that save succeeds.
 */
#include "reference/forms/frm_bulto.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_bultos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmBulto::TfrmBulto(QWidget* parent) : DialogoEdicion(parent, "frmBulto", QStringLiteral("Tipo de bulto"))
{
    txtCodigo = nueva_edicion(this, "txtCodigo", bultos::largo_codigo, false);
    txtNombre = nueva_edicion(this, "txtNombre", bultos::largo_nombre, true);
    txtExterno = nueva_edicion(this, "txtExterno", bultos::largo_cod_externo, false);
    txtAduana = nueva_edicion(this, "txtAduana", bultos::largo_cod_aduana, false);
    chkGranel = new QCheckBox(QStringLiteral("Granel"), this);
    chkGranel->setObjectName(QStringLiteral("chkGranel"));
    const PieFormulario pie = pie_formulario(this, "ok", "BitBtn2", [this] { okClick(); });
    ok = pie.aceptar;
    BitBtn2 = pie.cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Codigo"), txtCodigo);
    campos->addRow(QStringLiteral("Nombre"), txtNombre);
    campos->addRow(QStringLiteral("Cod. externo"), txtExterno);
    campos->addRow(QStringLiteral("Cod. aduana"), txtAduana);
    campos->addRow(QString(), chkGranel);
    armo_formulario(this, campos, pie.fila);
    aviso = new AvisoCambios(this);
}

void TfrmBulto::cargo_form()
{
    txtCodigo->setText(gl_bultos->codigo);
    txtNombre->setText(gl_bultos->nombre);
    txtExterno->setText(gl_bultos->codExterno);
    txtAduana->setText(gl_bultos->codAduana);
    chkGranel->setChecked(gl_bultos->granel);
    // okClick also reads this enabled state to decide where the focus goes after a failed save.
    txtCodigo->setEnabled(false);
}

// The code is the one field that must be filled, and it is stored trimmed; the others are stored
// as typed.
void TfrmBulto::okClick()
{
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Falta codigo"));
        txtCodigo->setFocus();
        return;
    }
    // The record is filled first because alta() and modificar() take no arguments. After a refused
    // save it keeps these values, and the next attempt overwrites them.
    gl_bultos->codigo = codigo;
    gl_bultos->nombre = txtNombre->text();
    gl_bultos->codExterno = txtExterno->text();
    gl_bultos->codAduana = txtAduana->text();
    gl_bultos->granel = chkGranel->isChecked();
    // A save the database refused (or a code already used) is reported, and the form stays open.
    const bool guardado = alta ? gl_bultos->alta() : gl_bultos->modificar();
    if (!guardado) {
        // Focus goes to the code while it can be edited, otherwise to the name, since a disabled
        // field cannot take focus.
        muestro_mensaje_error(gl_bultos->ultimo_error);
        (txtCodigo->isEnabled() ? txtCodigo : txtNombre)->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
