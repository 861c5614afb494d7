/*
 * Builds, once, the fixed table of commands that the rest of the program looks up by name, and
 * answers questions about it. Each subject has its own function returning a small vector of name,
 * shortcut and navigation flag, and acciones_principal() joins those vectors into one list on its
 * first call. The list of names and the navigation test both walk that joined table, so an entry
 * added to a group reaches them with no other change. The test for actions without a handler does
 * not read the table: it compares against two names written in its own body.
 */
#include "app/acciones_principal.h"

namespace dravolt {

namespace {

// The manifests' actions.
std::vector<DefAccion> acciones_manifiestos()
{
    // The navigation flag decides, not the prefix of the name: menu_mic_crt is listed here with
    // false, so es_accion_navegacion("menu_mic_crt") returns false although the entries of
    // acciones_navegacion() begin the same way.
    return {
        {"nuevo_manifiesto", "", false},
        {"modificar_manifiesto", "", false},
        {"eliminar_manifiesto", "", false},
        {"restaurar_manif", "", false},
        {"enviar_dna", "", false},
        {"proceso_respuestas", "", false},
        {"enviar_recibir", "", false},
        {"enviar_voucher", "", false},
        {"imprime_voucher", "", false},
        {"ImportarPDF", "", false},
        {"pdf_manifiesto", "", false},
        {"imprimir_manifiesto", "", false},
        {"preview_mic_impr", "", false},
        {"editar_mic_impr", "", false},
        {"rearmar_mic_impr", "", false},
        {"Conf_Campos_Mic", "", false},
        {"autorizar_mic", "", false},
        {"listado", "", false},
        {"Limpiar_envios_DNA", "", false},
        {"mic_importar", "", false},
        {"listado_mercaderiaPorTractor", "", false},
        {"mic_exportar", "", false},
        {"EnvioOfiWeb", "", false},
        {"mic_descargar", "", false},
        {"menu_mic_crt", "", false},
    };
}

// The waybills' (CRT) actions.
std::vector<DefAccion> acciones_crt()
{
    return {
        {"nuevo_crt", "", false},
        {"modificar_crt", "", false},
        {"duplicar_crt", "", false},
        {"eliminar_crt", "", false},
        {"saldar_crt", "", false},
        {"pdf_crt", "", false},
        {"importar_crt_pdf", "", false},
        {"imprimir_crt", "", false},
        {"preview_crt_impr", "", false},
        {"editar_crt_impr", "", false},
        {"rearmar_crt_impr", "", false},
        {"crt_imagenes", "", false},
        {"listadocrt", "", false},
    };
}

// The actions on customers, companies, representatives, owners and the fleet.
std::vector<DefAccion> acciones_partes_y_flota()
{
    return {
        {"nuevo_cliente", "", false},
        {"modificar_cliente", "", false},
        {"eliminar_cliente", "", false},
        {"nueva_empresa", "", false},
        {"modificar_empresa", "", false},
        {"nuevo_representante", "", false},
        {"modificar_representante", "", false},
        {"eliminar_representante", "", false},
        {"nuevo_propietario", "", false},
        {"modificar_propietario", "", false},
        {"eliminar_propietario", "", false},
        {"nuevo_camion", "", false},
        {"modificar_camion", "", false},
        {"eliminar_camion", "", false},
        {"listaCamiones", "", false},
        {"nuevo_semi", "", false},
        {"modificar_semi", "", false},
        {"eliminar_semi", "", false},
        {"listaSemis", "", false},
        {"nuevo_chofer", "", false},
        {"modificar_chofer", "", false},
        {"eliminar_chofer", "", false},
        {"listaChoferes", "", false},
    };
}

// The actions on reference data: cities, customs offices, package types.
std::vector<DefAccion> acciones_referencia()
{
    return {
        {"nueva_ciudad", "", false},
        {"modificar_ciudad", "", false},
        {"reasignar_ciudad", "", false},
        {"eliminar_ciudad", "", false},
        {"Nueva_aduana", "", false},
        {"Modificar_aduana", "", false},
        {"Eliminar_aduana", "", false},
        {"tipBulNuevo", "", false},
        {"tipBulModificar", "", false},
        {"tipBulEliminar", "", false},
        {"tiposDeBultos", "", false},
    };
}

// The consolidations' actions.
std::vector<DefAccion> acciones_consolidados()
{
    return {
        {"nuevoConsolidado", "", false},
        {"ModificarConsolidado", "", false},
        {"enviar_consolidado", "", false},
        {"eliminarConsolidado", "", false},
    };
}

// Printing, mail, export, configuration and updates.
std::vector<DefAccion> acciones_generales()
{
    // The table's three shortcuts are all in this group; a new one must differ from Ctrl+Alt+D, F4
    // and Ctrl+Alt+S to stay unambiguous.
    return {
        {"config_impresion", "", false},
        {"adminDeConfiguracionDeImpresion", "Ctrl+Alt+D", false},
        {"imprimir_dorso", "", false},
        {"ListoFuentesEnPDF", "", false},
        {"direcciones_correo", "", false},
        {"exportarDatosDravoltre", "", false},
        {"configuracion", "F4", false},
        {"actualizo_dna", "", false},
        {"EjecutarActualizaciones", "Ctrl+Alt+S", false},
        {"actualizaciones", "", false},
        {"acerca", "", false},
    };
}

// The toolbar's navigation between the main window's pages.
std::vector<DefAccion> acciones_navegacion()
{
    // These are the entries with the flag set to true, which is what es_accion_navegacion() looks
    // for.
    return {
        {"menu_manifiestos", "", true},
        {"menu_conocimientos", "", true},
        {"menu_clientes", "", true},
        {"menu_datos_generales", "", true},
        {"menu_camiones", "", true},
        {"menu_semis", "", true},
        {"menu_choferes", "", true},
        {"menu_propietarios", "", true},
        {"menu_empresas", "", true},
        {"menu_ciudades", "", true},
        {"menu_conf_impr", "", true},
        {"menu_impresiones_mic", "", true},
        {"menu_impresiones_crt", "", true},
        {"menu_aduanas", "", true},
        {"menu_manifiestos_listados", "", true},
        {"menu_crt_listados", "", true},
    };
}

}  // namespace

// The reference stays valid until the program ends, and the table is const, so callers can keep
// pointers to its entries.
const std::vector<DefAccion>& acciones_principal()
{
    // A local static is initialised on the first call, and the language makes that safe even when
    // two threads arrive together.
    static const std::vector<DefAccion> acciones = [] {
        std::vector<DefAccion> r;
        // The groups are appended in the order written here, 25 + 13 + 23 + 11 + 4 + 11 + 16 = 103
        // entries, and that is also the order of nombres_acciones_principal(). Copying an entry
        // copies only its pointers, which is enough because they point to string literals.
        for (const auto& grupo : {acciones_manifiestos(), acciones_crt(), acciones_partes_y_flota(), acciones_referencia(),
                                  acciones_consolidados(), acciones_generales(), acciones_navegacion()})
            r.insert(r.end(), grupo.begin(), grupo.end());
        return r;
    }();
    return acciones;
}

QStringList nombres_acciones_principal()
{
    QStringList r;
    // The names are plain ASCII, so the Latin-1 conversion keeps them exact; an accented name in a
    // UTF-8 source would come out garbled.
    for (const DefAccion& a : acciones_principal())
        r << QString::fromLatin1(a.nombre);
    return r;
}

bool es_accion_navegacion(const QString& nombre)
{
    // A linear search with a case-sensitive comparison: "menu_crt_listados" gives true,
    // "Menu_crt_listados" gives false. The flag is tested first, so names are compared only for
    // navigation entries.
    for (const DefAccion& a : acciones_principal())
        if (a.navegacion && nombre == QLatin1String(a.nombre))
            return true;
    // An unknown or empty name ends here too, with the same answer as an ordinary action.
    return false;
}

bool es_accion_sin_manejador(const QString& nombre)
{
    // Both names repeat entries of acciones_manifiestos() and must be changed together with them,
    // since nothing ties the two places at compile time.
    return nombre == QLatin1String("proceso_respuestas") || nombre == QLatin1String("enviar_recibir");
}

}  // namespace dravolt
