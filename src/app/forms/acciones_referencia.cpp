#include "app/forms/acciones_referencia.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/form_ciudades.h"
#include "reference/forms/frm_aduanas.h"
#include "reference/forms/frm_bulto.h"
#include "reference/forms/frm_bulto_seleccionar.h"
#include "reference/forms/frm_seladuana.h"
#include "reference/forms/frm_seleccionar_ciudad.h"
#include "reference/forms/frm_tipo_de_bulto.h"
#include "reference/forms/frmreasigno_ciudad.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "app/forms/principal.h"

#include <memory>
#include <optional>

namespace dravolt {

namespace {

// The global object an action works on; an action run before start-up created it reports it.
template <typename T>
T& objeto(const std::unique_ptr<T>& global)
{
    if (!global)
        throw ErrorBase(QStringLiteral("Los datos de referencia no están cargados"));
    return *global;
}

// The city chosen in the city picker: its code and the names the user saw.
struct CiudadElegida {
    int codigo = 0;
    QString ciudad;
    QString pais;
};

std::optional<CiudadElegida> elijo_ciudad(QWidget* ventana)
{
    TFrm_SeleccionarCiudad sel(ventana);
    if (sel.exec() != QDialog::Accepted || sel.ciudad() <= 0)
        return std::nullopt;
    return CiudadElegida{sel.ciudad(), sel.cmbCiudad->currentText(), sel.cmbPais->currentText()};
}

// The user's own office chosen in the office picker (its code is negative); nothing for an
// office of the customs reference list or no choice.
std::optional<int> elijo_aduana_propia(QWidget* ventana)
{
    Tfrm_seladuana sel(ventana);
    if (sel.exec() != QDialog::Accepted || sel.aduana() >= 0)
        return std::nullopt;
    return sel.aduana();
}

// The package type chosen in the package-type picker, loaded into gl_bultos. A type that does
// not load is reported.
std::optional<QString> elijo_y_cargo_bulto(QWidget* ventana)
{
    bultos& b = objeto(gl_bultos);
    TfrmBultoSeleccionar sel(ventana);
    if (sel.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString codigo = sel.bultos_cod->currentText();
    b.inicializar();
    if (!b.cargo(codigo)) {
        muestro_mensaje_error(QStringLiteral("No se pudo cargar el tipo de bulto"));
        return std::nullopt;
    }
    return codigo;
}

// Cities: new, modify, reassign (the documents of one city moved to another) and delete.
void instalo_ciudades(TPrincipal& principal)
{
    QWidget* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("nueva_ciudad"), [ventana] {
        objeto(gl_ciudades).inicializo();
        Tform_ciudades form(ventana);
        form.exec();
    });
    principal.asigno_manejador(QStringLiteral("modificar_ciudad"), [ventana] {
        Ciudades& ciudades = objeto(gl_ciudades);
        const auto elegida = elijo_ciudad(ventana);
        if (!elegida || !ciudades.CargoCiudad(elegida->codigo))
            return;
        Tform_ciudades form(ventana);
        form.Cargo_form();
        form.exec();
    });
    principal.asigno_manejador(QStringLiteral("reasignar_ciudad"), [ventana] {
        objeto(gl_ciudades);
        Tfrmreasigno_ciudad form(ventana);
        form.exec();
    });
    principal.asigno_manejador(QStringLiteral("eliminar_ciudad"), [ventana] {
        Ciudades& ciudades = objeto(gl_ciudades);
        const auto elegida = elijo_ciudad(ventana);
        if (!elegida)
            return;
        if (!pregunto_informacion(QStringLiteral("Seguro desea eliminar la Ciudad \"") + elegida->ciudad
                                  + QStringLiteral("\" de ") + elegida->pais + QStringLiteral("?")))
            return;
        // The documents that name the city move to no city, then the city goes, all together.
        ciudades.ConviertoCiudad(elegida->codigo, 0);
    });
}

// The user's own customs offices: new, modify and delete.
void instalo_aduanas(TPrincipal& principal)
{
    QWidget* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("Nueva_aduana"), [ventana] {
        aduanas& a = objeto(gl_aduanas);
        Tfrm_Aduanas form(ventana);
        a.inicializo();
        form.exec();
    });
    principal.asigno_manejador(QStringLiteral("Modificar_aduana"), [ventana] {
        aduanas& a = objeto(gl_aduanas);
        const auto codigo = elijo_aduana_propia(ventana);
        if (!codigo || !a.Cargo(*codigo))
            return;
        Tfrm_Aduanas form(ventana);
        form.Cargo_Form();
        form.exec();
    });
    principal.asigno_manejador(QStringLiteral("Eliminar_aduana"), [ventana] {
        aduanas& a = objeto(gl_aduanas);
        const auto codigo = elijo_aduana_propia(ventana);
        if (!codigo || !pregunto_informacion(QStringLiteral("Seguro desea eliminar la Aduana?")))
            return;
        a.eliminar(*codigo);
    });
}

// Package types: new, modify, delete and the list.
void instalo_bultos(TPrincipal& principal)
{
    QWidget* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("tipBulNuevo"), [ventana] {
        objeto(gl_bultos).inicializar();
        TfrmBulto form(ventana);
        form.alta = true;
        form.exec();
    });
    principal.asigno_manejador(QStringLiteral("tipBulModificar"), [ventana] {
        if (!elijo_y_cargo_bulto(ventana))
            return;
        TfrmBulto form(ventana);
        form.alta = false;
        form.cargo_form();
        form.exec();
    });
    principal.asigno_manejador(QStringLiteral("tipBulEliminar"), [ventana] {
        const auto codigo = elijo_y_cargo_bulto(ventana);
        if (!codigo || !pregunto_advertencia(QStringLiteral("Eliminara el tipo de bulto. ¿Continua?")))
            return;
        bultos& b = objeto(gl_bultos);
        if (!b.eliminar(*codigo))
            muestro_mensaje_error(b.ultimo_error);
    });
    principal.asigno_manejador(QStringLiteral("tiposDeBultos"), [ventana] {
        objeto(gl_bultos);
        TfrmTipoDeBulto form(ventana);
        form.exec();
    });
}

}  // namespace

void instalo_acciones_referencia(TPrincipal& principal)
{
    instalo_ciudades(principal);
    instalo_aduanas(principal);
    instalo_bultos(principal);
}

}  // namespace dravolt
