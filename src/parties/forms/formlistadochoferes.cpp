/*
 * Builds a dialog that searches drivers by name and document and can send the result to a
 * spreadsheet. The constructor loads no data: each press of the search button passes the texts
 * then in the two edits to gl_chofer, together with the list to fill.
 */
#include "parties/forms/formlistadochoferes.h"

#include "base/errores.h"
#include "widgets/listviewex.h"
#include "reference/obj_paises.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/forms/listado_flota.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_chofer.h"

#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmListadoChoferes::TfrmListadoChoferes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoChoferes"));
    setWindowTitle(QStringLiteral("Listado de Choferes"));

    auto* arriba = nuevo_panel_filtros(this, "Panel1");
    txtNombre = nueva_edicion(arriba, "txtNombre", 0, true);
    txtDocumento = nueva_edicion(arriba, "txtDocumento", 0, true);
    btnBuscar = fila_filtros(arriba, "btnBuscar", "Nombre:", txtNombre, "Documento:", txtDocumento);

    // Cells have no names to match them to a heading, so these six must stand in the order in
    // which listaPorNombreDocumento gives its columns.
    lista = nueva_lista_flota(this, {
        {"Nombre", 150}, {"Dirección", 150}, {"País", 150}, {"Tipo de Documento", 150},
        {"Número de Documento", 150}, {"Telefono", 150},
    });
    btnExcel = termino_listado(this, arriba, lista, "btnExcel", 950);

    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

void TfrmListadoChoferes::btnBuscarClick()
{
    busco_en_listado(lista, [this] {
        // The country and document type objects are fetched at each search, so the dialog keeps no
        // pointer to them between clicks.
        if (gl_chofer)
            gl_chofer->listaPorNombreDocumento(*lista, objeto_creado(gl_paises, "gl_paises"),
                                               objeto_creado(gl_tipo_doc_personal, "gl_tipo_doc_personal"),
                                               txtNombre->text(), txtDocumento->text());
    });
}

void TfrmListadoChoferes::btnExcelClick()
{
    listado_a_planilla(btnExcel, lista);
}

}  // namespace dravolt
