#include "parties/forms/formlistadocamiones.h"

#include "common/forms/listviewex.h"
#include "office/forms/planillacalculo_lista.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_propietarios.h"
#include "reference/forms/utiles_formularios.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmListadoCamiones::TfrmListadoCamiones(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoCamiones"));
    setWindowTitle(QStringLiteral("Listado de Camiones"));

    btnBuscarCamion = new QWidget(this);
    btnBuscarCamion->setObjectName(QStringLiteral("btnBuscarCamion"));
    cmbPropCamiones = nuevo_combo(btnBuscarCamion, "cmbPropCamiones");
    cmbPropCamiones->setMinimumWidth(250);
    txtMatriculaCamion = nueva_edicion(btnBuscarCamion, "txtMatriculaCamion", 0, true);
    Button1 = new QPushButton(QStringLiteral("Buscar"), btnBuscarCamion);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* filtros = new QHBoxLayout(btnBuscarCamion);
    filtros->addWidget(new QLabel(QStringLiteral("Propietario:"), btnBuscarCamion));
    filtros->addWidget(cmbPropCamiones);
    filtros->addWidget(new QLabel(QStringLiteral("Matricula:"), btnBuscarCamion));
    filtros->addWidget(txtMatriculaCamion);
    filtros->addWidget(Button1);
    filtros->addStretch();

    lista = new TListViewEx(this);
    lista->setObjectName(QStringLiteral("lista"));
    const struct {
        const char* titulo;
        int ancho;
    } columnas[] = {
        {"Matricula", 80},  {"Propietario", 200}, {"Marca", 100},     {"Modelo", 100},
        {"Año", 60},        {"Chassis", 110},     {"Acoplado", 100},  {"Chofer", 175},
        {"Arrastre", 100},  {"Capacidad de Carga", 120}, {"Volumen de Carga", 100},
        {"Numero de Seguro", 110}, {"Vencimiento de Seguro", 125},
    };
    QStringList titulos;
    for (const auto& c : columnas)
        titulos << QString::fromUtf8(c.titulo);
    lista->setHeaderLabels(titulos);
    for (int i = 0; i < static_cast<int>(std::size(columnas)); ++i)
        lista->setColumnWidth(i, columnas[i].ancho);
    lista->setRootIsDecorated(false);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d9d9d9; }"));

    auto* abajo = new QWidget(this);
    abajo->setObjectName(QStringLiteral("Panel2"));
    btnExcelCamiones = new QPushButton(QStringLiteral("Planilla"), abajo);
    btnExcelCamiones->setObjectName(QStringLiteral("btnExcelCamiones"));
    auto* pie = new QHBoxLayout(abajo);
    pie->addWidget(btnExcelCamiones);
    pie->addStretch();

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(btnBuscarCamion);
    todo->addWidget(lista, 1);
    todo->addWidget(abajo);
    resize(1100, 500);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnExcelCamiones, &QPushButton::clicked, this, [this] { btnExcelCamionesClick(); });

    sin_errores([this] {
        if (gl_propietarios) {
            lleno_combo(cmbPropCamiones, [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
            ordeno_combo(cmbPropCamiones);
        }
        cmbPropCamiones->setCurrentIndex(-1);
    });
}

void TfrmListadoCamiones::Button1Click()
{
    sin_errores([this] {
        if (!gl_camiones)
            return;
        gl_camiones->listaCamionesPorPropietario(*lista, cmbPropCamiones->currentText(), txtMatriculaCamion->text());
    });
    lista->termino_cambios();       // painted again also after an error half-way
}

void TfrmListadoCamiones::btnExcelCamionesClick()
{
    // The button is enabled again on every way out, also when the spreadsheet fails.
    btnExcelCamiones->setEnabled(false);
    sin_errores([this] { muestro_listview_en_planilla(lista); });
    btnExcelCamiones->setEnabled(true);
}

}  // namespace dravolt
