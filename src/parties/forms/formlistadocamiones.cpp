/*
 * Builds a dialog with two filters above a list of trucks, and fills the list only when the search
 * button is pressed. The constructor lays out the panel, the list and the spreadsheet button,
 * connects both buttons and then loads the owners. A search hands the filter texts and the list to
 * gl_camiones, and the spreadsheet button works on what the list then holds.
 */
#include "parties/forms/formlistadocamiones.h"

#include "base/errores.h"
#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/listado_flota.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmListadoCamiones::TfrmListadoCamiones(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoCamiones"));
    setWindowTitle(QStringLiteral("Listado de Camiones"));

    btnBuscarCamion = nuevo_panel_filtros(this, "btnBuscarCamion");
    cmbPropCamiones = nuevo_combo(btnBuscarCamion, "cmbPropCamiones");
    cmbPropCamiones->setMinimumWidth(250);
    txtMatriculaCamion = nueva_edicion(btnBuscarCamion, "txtMatriculaCamion", 0, true);
    Button1 = fila_filtros(btnBuscarCamion, "Button1", "Propietario:", cmbPropCamiones, "Matricula:",
                           txtMatriculaCamion);

    // The headings follow the order in which flota::lleno_lista writes a row: six shared columns,
    // trailer and driver, three measures, then the two of the insurance, 13 in all. A column moved
    // in one place must move in the other.
    lista = nueva_lista_flota(this, {
        {"Matricula", 80},  {"Propietario", 200}, {"Marca", 100},     {"Modelo", 100},
        {"Año", 60, 1},     {"Chassis", 110},     {"Acoplado", 100},  {"Chofer", 175},
        {"Arrastre", 100, 1},  {"Capacidad de Carga", 120, 1}, {"Volumen de Carga", 100, 1},
        {"Numero de Seguro", 110}, {"Vencimiento de Seguro", 125, 2},
    });
    btnExcelCamiones = termino_listado(this, btnBuscarCamion, lista, "btnExcelCamiones", 1100);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnExcelCamiones, &QPushButton::clicked, this, [this] { btnExcelCamionesClick(); });

    // An error while loading the owners must not leave the constructor, or the window could not be
    // opened at all.
    sin_errores([this] {
        if (gl_propietarios) {
            lleno_combo(cmbPropCamiones, [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
            ordeno_combo(cmbPropCamiones);
        }
        // With no owner chosen currentText() is empty, which the search takes as any owner.
        cmbPropCamiones->setCurrentIndex(-1);
    });
}

void TfrmListadoCamiones::Button1Click()
{
    busco_en_listado(lista, [this] {
        if (!gl_camiones)
            return;
        gl_camiones->listaCamionesPorPropietario(*lista, objeto_creado(gl_propietarios, "gl_propietarios"),
                                                 objeto_creado(gl_semis, "gl_semis"),
                                                 objeto_creado(gl_chofer, "gl_chofer"), cmbPropCamiones->currentText(),
                                                 txtMatriculaCamion->text());
    });
}

void TfrmListadoCamiones::btnExcelCamionesClick()
{
    listado_a_planilla(btnExcelCamiones, lista);
}

}  // namespace dravolt
