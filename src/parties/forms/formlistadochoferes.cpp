#include "parties/forms/formlistadochoferes.h"

#include "common/forms/listviewex.h"
#include "office/forms/planillacalculo_lista.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_chofer.h"
#include "reference/forms/utiles_formularios.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmListadoChoferes::TfrmListadoChoferes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoChoferes"));
    setWindowTitle(QStringLiteral("Listado de Choferes"));

    auto* arriba = new QWidget(this);
    arriba->setObjectName(QStringLiteral("Panel1"));
    txtNombre = nueva_edicion(arriba, "txtNombre", 0, true);
    txtDocumento = nueva_edicion(arriba, "txtDocumento", 0, true);
    btnBuscar = new QPushButton(QStringLiteral("Buscar"), arriba);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    auto* filtros = new QHBoxLayout(arriba);
    filtros->addWidget(new QLabel(QStringLiteral("Nombre:"), arriba));
    filtros->addWidget(txtNombre);
    filtros->addWidget(new QLabel(QStringLiteral("Documento:"), arriba));
    filtros->addWidget(txtDocumento);
    filtros->addWidget(btnBuscar);
    filtros->addStretch();

    lista = new TListViewEx(this);
    lista->setObjectName(QStringLiteral("lista"));
    const QStringList titulos{QStringLiteral("Nombre"), QStringLiteral("Dirección"), QStringLiteral("País"),
                              QStringLiteral("Tipo de Documento"), QStringLiteral("Número de Documento"),
                              QStringLiteral("Telefono")};
    lista->setHeaderLabels(titulos);
    for (int i = 0; i < titulos.size(); ++i)
        lista->setColumnWidth(i, 150);
    lista->setRootIsDecorated(false);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d9d9d9; }"));

    auto* abajo = new QWidget(this);
    abajo->setObjectName(QStringLiteral("Panel2"));
    btnExcel = new QPushButton(QStringLiteral("Planilla"), abajo);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    auto* pie = new QHBoxLayout(abajo);
    pie->addWidget(btnExcel);
    pie->addStretch();

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(arriba);
    todo->addWidget(lista, 1);
    todo->addWidget(abajo);
    resize(950, 500);

    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

void TfrmListadoChoferes::btnBuscarClick()
{
    sin_errores([this] {
        if (gl_chofer)
            gl_chofer->listaPorNombreDocumento(*lista, txtNombre->text(), txtDocumento->text());
    });
    lista->termino_cambios();       // painted again also after an error half-way
}

void TfrmListadoChoferes::btnExcelClick()
{
    // The button is enabled again on every way out, also when the spreadsheet fails.
    btnExcel->setEnabled(false);
    sin_errores([this] { muestro_listview_en_planilla(lista); });
    btnExcel->setEnabled(true);
}

}  // namespace dravolt
