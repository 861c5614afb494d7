/*
 * Puts up a search dialog for trailers: an owner combo and a plate box above a list. The owners
 * are loaded once, in the constructor. A search hands the list itself to gl_semis together with
 * the owner's text and the plate typed, and the export button passes that same list on to the
 * spreadsheet helper.
 */
#include "parties/forms/formlistadosemis.h"

#include "base/errores.h"
#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/listado_flota.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmListadoSemis::TfrmListadoSemis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoSemis"));
    setWindowTitle(QStringLiteral("Listado de Semis"));

    auto* arriba = nuevo_panel_filtros(this, "Panel1");
    cmbPropSemis = nuevo_combo(arriba, "cmbPropSemis");
    cmbPropSemis->setMinimumWidth(250);
    txtMatriculaSemi = nueva_edicion(arriba, "txtMatriculaSemi", 0, true);
    btnBuscarSemi = fila_filtros(arriba, "btnBuscarSemi", "Propietario:", cmbPropSemis, "Matricula:",
                                 txtMatriculaSemi);

    lista = nueva_lista_flota(this, {
        {"Matricula", 80}, {"Propietario", 300}, {"Marca", 100}, {"Modelo", 100}, {"Año", 60, 1},
        {"Chassis", 0},    {"Tipo", 100},        {"Arrastre", 100, 1}, {"Capacidad de Carga", 150, 1},
        {"Volumen de Carga", 100, 1},
    });
    btnExcelSemis = termino_listado(this, arriba, lista, "btnExcelSemis", 1100);

    connect(btnBuscarSemi, &QPushButton::clicked, this, [this] { btnBuscarSemiClick(); });
    connect(btnExcelSemis, &QPushButton::clicked, this, [this] { btnExcelSemisClick(); });

    // The combo must exist before this step fills it. Index -1 is set after the filling, so no
    // owner stands chosen and a first search sends an empty owner text.
    sin_errores([this] {
        if (gl_propietarios)
            lleno_combo(cmbPropSemis, [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
        cmbPropSemis->setCurrentIndex(-1);
    });
}

void TfrmListadoSemis::btnBuscarSemiClick()
{
    // The owner goes by the text shown, not by its key. Without gl_semis nothing is searched.
    busco_en_listado(lista, [this] {
        if (gl_semis)
            gl_semis->listaSemiPorPropietario(*lista, objeto_creado(gl_propietarios, "gl_propietarios"),
                                              cmbPropSemis->currentText(), txtMatriculaSemi->text());
    });
}

void TfrmListadoSemis::btnExcelSemisClick()
{
    listado_a_planilla(btnExcelSemis, lista);
}

}  // namespace dravolt
