/*
 * Offers the consolidations in a combo and gives the opener the key of the chosen one. The list is
 * loaded in the constructor, and only if gl_consolidado exists. The opener runs the dialog and
 * then calls consolidado().
 */
#include "crt/forms/frmselconsolidados.h"

#include "widgets/combo_codigos.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/te_consolidado.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

TfrmSelConsolidados::TfrmSelConsolidados(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelConsolidados"));
    setWindowTitle(QStringLiteral("Seleccion de Consolidado"));
    consolidados = nuevo_combo(this, "consolidados");
    consolidados->setMinimumContentsLength(30);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Consolidado:"), consolidados);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    botones_aceptar_cancelar(this, OKBtn, CancelBtn, todo);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    if (gl_consolidado)
        sin_errores([&] { lleno_combo(consolidados, [](ListaItems& l) { gl_consolidado->cargo_combo(l); }); });
    // Starts with nothing chosen, so that accepting untouched yields 0 and not the key of the
    // first item.
    consolidados->setCurrentIndex(-1);
}

int TfrmSelConsolidados::consolidado() const
{
    return doy_codigo_combo(consolidados);
}

}  // namespace dravolt
