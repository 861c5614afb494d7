/*
 * Shows which company, country and document combinations have a template, in a list that can't be
 * edited. The constructor only builds the empty three-column list; cargo_form has
 * gl_plantilla_impresion fill it, so the owner calls it apart from creating the dialog.
 */
#include "printing/forms/formlistaconfiguradas.h"

#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "printing/te_impresion.h"

#include <QVBoxLayout>

namespace dravolt {

TfrmListaConfiguradas::TfrmListaConfiguradas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListaConfiguradas"));
    setWindowTitle(QStringLiteral("Lista de Configuradas"));
    lstPlantillas = new TListViewEx(this);
    lstPlantillas->setObjectName(QStringLiteral("lstPlantillas"));
    lstPlantillas->columnas({{QStringLiteral("Empresa"), 200, 0}, {QStringLiteral("Pais"), 150, 0},
                             {QStringLiteral("Documento"), 120, 0}});
    lstPlantillas->setRootIsDecorated(false);
    lstPlantillas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPlantillas->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPlantillas->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));   // grid lines
    auto* l = new QVBoxLayout(this);
    l->addWidget(lstPlantillas);
    resize(520, 400);
}

void TfrmListaConfiguradas::cargo_form()
{
    // Without gl_plantilla_impresion the list is left as it was and no message is shown.
    if (gl_plantilla_impresion)
        sin_errores([this] { gl_plantilla_impresion->CargoLV(*lstPlantillas); });
}

}  // namespace dravolt
