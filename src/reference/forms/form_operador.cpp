/*
 * Edits one operator in place through the pointer Op, which the caller sets before showing the
 * form. For an existing operator cargo_form copies its values into the fields, and OKBtnClick
 * writes them back once country, role and identifier are all given. Nothing is written to the
 * operator before that, so cancelling leaves it as it was.
 */
#include "reference/forms/form_operador.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_oea.h"
#include "reference/obj_paises.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TformOperador::TformOperador(QWidget* parent)
    : DialogoEdicion(parent, "formOperador", QStringLiteral("Operador Economico Autorizado"))
{
    paises = lista_codigos(this, "paises");
    Roles = lista_codigos(this, "Roles");
    idfiscal = nueva_edicion(this, "idfiscal", TOperadoresEconomicosAutorizados::largo_idfiscal, false);
    const PieFormulario pie = pie_formulario(this, "OKBtn", "CancelBtn", [this] { OKBtnClick(); });
    OKBtn = pie.aceptar;
    CancelBtn = pie.cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Pais:"), paises);
    campos->addRow(QStringLiteral("Rol:"), Roles);
    campos->addRow(QStringLiteral("Id. Fiscal:"), idfiscal);
    armo_formulario(this, campos, pie.fila);

    // Both lists are filled here because cargo_form can only select codes that are already in
    // them.
    if (gl_paises)
        gl_paises->cargo_combo(*paises);
    if (gl_operador_economico_autorizado)
        gl_operador_economico_autorizado->cargo_combo(*Roles);
    aviso = new AvisoCambios(this);
}

void TformOperador::cargo_form()
{
    if (!Op)
        return;
    elijo_codigo(paises, Op->Pais);
    // A role code missing from the list gives -1, which clears the selection, and accepting then
    // asks for a role.
    Roles->setCurrentIndex(Roles->findData(Op->Rol));
    idfiscal->setText(Op->IdFiscal);
}

void TformOperador::OKBtnClick()
{
    // The checks run in field order and stop at the first gap, putting the focus where the user
    // must act.
    if (paises->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar Pais"));
        paises->setFocus();
        return;
    }
    if (Roles->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar Rol"));
        Roles->setFocus();
        return;
    }
    // An identifier of blanks only would reach customs as an empty one.
    if (idfiscal->text().trimmed().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe indicar Identificador Fiscal del Operador"));
        idfiscal->setFocus();
        return;
    }
    // Without an operator attached the form still validates and accepts, but stores nothing.
    if (Op) {
        Op->Pais = codigo_elegido(paises);
        Op->Rol = Roles->GetClave();
        Op->IdFiscal = idfiscal->text();
    }
    accept();
}

}  // namespace dravolt
