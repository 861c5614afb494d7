#include "parties/forms/formlistadosemis.h"

#include "common/forms/listviewex.h"
#include "office/forms/planillacalculo_lista.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "reference/forms/utiles_formularios.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmListadoSemis::TfrmListadoSemis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoSemis"));
    setWindowTitle(QStringLiteral("Listado de Semis"));

    auto* arriba = new QWidget(this);
    arriba->setObjectName(QStringLiteral("Panel1"));
    cmbPropSemis = nuevo_combo(arriba, "cmbPropSemis");
    cmbPropSemis->setMinimumWidth(250);
    txtMatriculaSemi = nueva_edicion(arriba, "txtMatriculaSemi", 0, true);
    btnBuscarSemi = new QPushButton(QStringLiteral("Buscar"), arriba);
    btnBuscarSemi->setObjectName(QStringLiteral("btnBuscarSemi"));
    auto* filtros = new QHBoxLayout(arriba);
    filtros->addWidget(new QLabel(QStringLiteral("Propietario:"), arriba));
    filtros->addWidget(cmbPropSemis);
    filtros->addWidget(new QLabel(QStringLiteral("Matricula:"), arriba));
    filtros->addWidget(txtMatriculaSemi);
    filtros->addWidget(btnBuscarSemi);
    filtros->addStretch();

    lista = new TListViewEx(this);
    lista->setObjectName(QStringLiteral("lista"));
    const struct {
        const char* titulo;
        int ancho;      // 0: the default width
    } columnas[] = {
        {"Matricula", 80}, {"Propietario", 300}, {"Marca", 100}, {"Modelo", 100}, {"Año", 60},
        {"Chassis", 0},    {"Tipo", 100},        {"Arrastre", 100}, {"Capacidad de Carga", 150},
        {"Volumen de Carga", 100},
    };
    QStringList titulos;
    for (const auto& c : columnas)
        titulos << QString::fromUtf8(c.titulo);
    lista->setHeaderLabels(titulos);
    for (int i = 0; i < static_cast<int>(std::size(columnas)); ++i)
        if (columnas[i].ancho > 0)
            lista->setColumnWidth(i, columnas[i].ancho);
    lista->setRootIsDecorated(false);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d9d9d9; }"));

    auto* abajo = new QWidget(this);
    abajo->setObjectName(QStringLiteral("Panel2"));
    btnExcelSemis = new QPushButton(QStringLiteral("Planilla"), abajo);
    btnExcelSemis->setObjectName(QStringLiteral("btnExcelSemis"));
    auto* pie = new QHBoxLayout(abajo);
    pie->addWidget(btnExcelSemis);
    pie->addStretch();

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(arriba);
    todo->addWidget(lista, 1);
    todo->addWidget(abajo);
    resize(1100, 500);

    connect(btnBuscarSemi, &QPushButton::clicked, this, [this] { btnBuscarSemiClick(); });
    connect(btnExcelSemis, &QPushButton::clicked, this, [this] { btnExcelSemisClick(); });

    sin_errores([this] {
        if (gl_propietarios)
            lleno_combo(cmbPropSemis, [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
        cmbPropSemis->setCurrentIndex(-1);
    });
}

void TfrmListadoSemis::btnBuscarSemiClick()
{
    sin_errores([this] {
        if (gl_semis)
            gl_semis->listaSemiPorPropietario(*lista, cmbPropSemis->currentText(), txtMatriculaSemi->text());
    });
    lista->termino_cambios();       // painted again also after an error half-way
}

void TfrmListadoSemis::btnExcelSemisClick()
{
    // The button is enabled again on every way out, also when the spreadsheet fails.
    btnExcelSemis->setEnabled(false);
    sin_errores([this] { muestro_listview_en_planilla(lista); });
    btnExcelSemis->setEnabled(true);
}

}  // namespace dravolt
