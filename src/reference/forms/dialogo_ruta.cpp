/*
 * Gives route dialogs their common parts: the change guard, coded lists, the filling of countries
 * and the button row. The derived form calls the helpers while it builds itself and places the
 * returned row in its own layout.
 */
#include "reference/forms/dialogo_ruta.h"

#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace dravolt {

DialogoRuta::DialogoRuta(QWidget* parent, const char* nombre, const QString& titulo)
    : DialogoEdicion(parent, nombre, titulo)
{
    aviso = new AvisoCambios(this);
}

TComboBoxVtx* DialogoRuta::lista(const char* nombre)
{
    return lista_codigos(this, nombre);
}

void DialogoRuta::cargo_paises(TComboBoxVtx& paises)
{
    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(paises);
}

QHBoxLayout* DialogoRuta::botones(QPushButton*& aceptar, const char* nombre_aceptar, QPushButton*& cancelar,
                                  const char* nombre_cancelar, QWidget* izquierda)
{
    // The empty callback passes no accept action; both buttons go back through the reference
    // parameters for the form to use.
    const PieFormulario pie = pie_formulario(this, nombre_aceptar, nombre_cancelar, {}, false, izquierda);
    aceptar = pie.aceptar;
    cancelar = pie.cancelar;
    return pie.fila;
}

}  // namespace dravolt
