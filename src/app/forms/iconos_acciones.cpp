/*
 * Finds the icon for a menu or toolbar action from the action's name. A fixed table gives each
 * listed action an icon name and a standard Qt picture, and is turned once into a hash that both
 * action lookups share. An icon name is then resolved in three steps: the program's own SVG
 * resource, the desktop theme, and last the fallback picture. An action outside the table gives an
 * empty name or an empty icon, not an error.
 */
#include "app/forms/iconos_acciones.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QStyle>

#include <utility>

namespace dravolt {

namespace {

// One row's icon choice. The text pointer refers to a string literal, which lives as long as the
// program, so copying an Icono into the hash copies only the pointer and leaves nothing to free.
struct Icono {
    const char* tema;                   // icon name of the theme
    QStyle::StandardPixmap respaldo;    // Qt's own icon when the theme has none
};

// Each action's icon: a theme name and Qt's own picture when the theme has none.
constexpr std::pair<const char*, Icono> kIconos[] = {
    // the top bar
    {"menu_manifiestos", {"dravolt-manifiesto", QStyle::SP_FileDialogListView}},
    {"menu_conocimientos", {"dravolt-conocimiento", QStyle::SP_FileDialogDetailedView}},
    {"menu_clientes", {"dravolt-clientes", QStyle::SP_DirHomeIcon}},
    {"menu_datos_generales", {"dravolt-datos-generales", QStyle::SP_FileDialogInfoView}},
    {"enviar_dna", {"dravolt-enviar-aduana", QStyle::SP_ArrowForward}},
    // records: new, modify, delete, restore, duplicate
    {"nuevo_manifiesto", {"document-new", QStyle::SP_FileIcon}},
    {"nuevo_crt", {"document-new", QStyle::SP_FileIcon}},
    {"nuevo_cliente", {"contact-new", QStyle::SP_FileIcon}},
    {"nuevo_camion", {"document-new", QStyle::SP_FileIcon}},
    {"nuevo_semi", {"document-new", QStyle::SP_FileIcon}},
    {"nuevo_chofer", {"contact-new", QStyle::SP_FileIcon}},
    {"nuevo_propietario", {"contact-new", QStyle::SP_FileIcon}},
    {"nueva_empresa", {"document-new", QStyle::SP_FileIcon}},
    {"nuevo_representante", {"contact-new", QStyle::SP_FileIcon}},
    {"nueva_ciudad", {"document-new", QStyle::SP_FileIcon}},
    {"nueva_aduana", {"document-new", QStyle::SP_FileIcon}},
    {"modificar_manifiesto", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_crt", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_cliente", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_camion", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_semi", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_chofer", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_propietario", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_empresa", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_representante", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_ciudad", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"modificar_aduana", {"document-edit", QStyle::SP_FileDialogDetailedView}},
    {"eliminar_manifiesto", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_crt", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_cliente", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_camion", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_semi", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_chofer", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_propietario", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_representante", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_ciudad", {"edit-delete", QStyle::SP_TrashIcon}},
    {"eliminar_aduana", {"edit-delete", QStyle::SP_TrashIcon}},
    {"restaurar_manif", {"edit-undo", QStyle::SP_ArrowBack}},
    {"duplicar_crt", {"edit-copy", QStyle::SP_FileDialogNewFolder}},
    // printing
    {"menu_impresiones_mic", {"document-print", QStyle::SP_FileDialogContentsView}},
    {"menu_impresiones_crt", {"document-print", QStyle::SP_FileDialogContentsView}},
    {"imprimir_manifiesto", {"document-print", QStyle::SP_FileDialogContentsView}},
    {"imprimir_crt", {"document-print", QStyle::SP_FileDialogContentsView}},
    {"pdf_manifiesto", {"application-pdf", QStyle::SP_FileIcon}},
    {"pdf_crt", {"application-pdf", QStyle::SP_FileIcon}},
    {"preview_mic_impr", {"document-print-preview", QStyle::SP_FileDialogContentsView}},
    {"preview_crt_impr", {"document-print-preview", QStyle::SP_FileDialogContentsView}},
    {"editar_mic_impr", {"document-properties", QStyle::SP_FileDialogDetailedView}},
    {"editar_crt_impr", {"document-properties", QStyle::SP_FileDialogDetailedView}},
    {"rearmar_mic_impr", {"view-refresh", QStyle::SP_BrowserReload}},
    {"rearmar_crt_impr", {"view-refresh", QStyle::SP_BrowserReload}},
    {"imprime_voucher", {"document-print-direct", QStyle::SP_FileDialogContentsView}},
    {"config_impresion", {"configure", QStyle::SP_FileDialogInfoView}},
    {"conf_campos_mic", {"text-field", QStyle::SP_FileDialogDetailedView}},
    {"imprimir_dorso", {"exchange-positions", QStyle::SP_BrowserReload}},
    {"listofuentesenpdf", {"font", QStyle::SP_FileDialogInfoView}},
    {"menu_conf_impr", {"configure", QStyle::SP_FileDialogInfoView}},
    // listings and import
    {"menu_manifiestos_listados", {"view-list-details", QStyle::SP_FileDialogListView}},
    {"menu_crt_listados", {"view-list-details", QStyle::SP_FileDialogListView}},
    {"listado", {"view-list-details", QStyle::SP_FileDialogListView}},
    {"listadocrt", {"view-list-details", QStyle::SP_FileDialogListView}},
    {"listado_mercaderiaportractor", {"view-list-tree", QStyle::SP_FileDialogListView}},
    {"menu_mic_crt", {"view-list-text", QStyle::SP_FileDialogListView}},
    {"listacamiones", {"view-list-details", QStyle::SP_FileDialogListView}},
    {"listasemis", {"view-list-details", QStyle::SP_FileDialogListView}},
    {"listachoferes", {"view-list-details", QStyle::SP_FileDialogListView}},
    {"mic_importar", {"document-import", QStyle::SP_DialogOpenButton}},
    // master data
    {"menu_camiones", {"dravolt-camion", QStyle::SP_DriveHDIcon}},
    {"menu_semis", {"dravolt-semirremolque", QStyle::SP_DriveFDIcon}},
    {"menu_choferes", {"dravolt-chofer", QStyle::SP_DirHomeIcon}},
    {"menu_propietarios", {"dravolt-propietario", QStyle::SP_DirHomeIcon}},
    {"menu_empresas", {"dravolt-empresa", QStyle::SP_ComputerIcon}},
    {"menu_ciudades", {"dravolt-ciudad", QStyle::SP_DriveNetIcon}},
    {"menu_aduanas", {"dravolt-aduana", QStyle::SP_DriveNetIcon}},
    {"reasignar_ciudad", {"gtk-convert", QStyle::SP_ArrowRight}},
};

// Returns a reference to one hash that lives until the program ends. The callers rely on this:
// they compare an iterator from one call with the end from another call, which is valid only
// because both calls give the same container. Returning the hash by value would break that
// comparison.
const QHash<QString, Icono>& tabla()
{
    // The lambda runs on the first call only, so the hash is built when an icon is first wanted
    // and later lookups do not walk the array again.
    static const QHash<QString, Icono> t = [] {
        QHash<QString, Icono> h;
        // Keys go in exactly as written, and the lookups lower-case the action's name first, so a
        // new row must have its action in lower case or it will not be found. If two rows had the
        // same action, the later one would replace the earlier.
        for (const auto& [accion, icono] : kIconos)
            h.insert(QString::fromLatin1(accion), icono);
        return h;
    }();
    return t;
}

}  // namespace

// Gives only the icon's name, without checking that a resource or the theme has a picture for it.
// "Menu_Camiones" is looked up as "menu_camiones" and gives "dravolt-camion"; an unlisted action
// gives an empty string.
QString nombre_icono_de_accion(const QString& accion)
{
    const auto it = tabla().constFind(accion.toLower());
    return it == tabla().constEnd() ? QString() : QString::fromLatin1(it->tema);
}

// Turns an icon name into the path of the program's own picture, or an empty string when there is
// none, which is the caller's sign to go on to the theme.
QString archivo_icono_propio(const QString& nombre)
{
    // The prefix marks the names the program may draw itself. A general name such as
    // "document-new" stops here, so it is taken from the theme even if a resource file of that
    // name existed.
    if (!nombre.startsWith(QLatin1String("dravolt-")))
        return {};
    // The leading ":/" makes this a path inside Qt's resources, not on disk: "dravolt-camion"
    // becomes ":/dravolt/iconos/dravolt-camion.svg". The name is used as it comes, so its letter
    // case must match the resource.
    const QString archivo = QStringLiteral(":/dravolt/iconos/") + nombre + QStringLiteral(".svg");
    return QFile::exists(archivo) ? archivo : QString();
}

// An own picture goes ahead of the theme, so a theme cannot replace it. Without one, fromTheme
// looks for the name and returns respaldo when the theme does not have it; a "dravolt-" name whose
// file is absent also takes this route.
QIcon icono_por_nombre(const QString& nombre, const QIcon& respaldo)
{
    const QString propio = archivo_icono_propio(nombre);
    return propio.isEmpty() ? QIcon::fromTheme(nombre, respaldo) : QIcon(propio);
}

// Joins the table with the lookup by name. For "nuevo_crt" the name is "document-new", which has
// no own picture, so the theme's icon is used, or SP_FileIcon when the theme lacks it.
QIcon icono_de_accion(const QString& accion)
{
    const auto it = tabla().constFind(accion.toLower());
    // An unlisted action returns before the iterator is read, since the end iterator has no row
    // behind it.
    if (it == tabla().constEnd())
        return QIcon();
    // The fallback picture is drawn by the application's current style, so it follows the look of
    // the widgets. It is fetched before the name is resolved, even if it turns out not to be
    // needed; with no style the fallback is an empty icon.
    QStyle* estilo = QApplication::style();
    return icono_por_nombre(QString::fromLatin1(it->tema), estilo ? estilo->standardIcon(it->respaldo) : QIcon());
}

}  // namespace dravolt
