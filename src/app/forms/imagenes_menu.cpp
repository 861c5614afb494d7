#include "app/forms/imagenes_menu.h"

#include "app/forms/iconos_acciones.h"

#include <QApplication>
#include <QStyle>

namespace dravolt {

namespace {

struct Imagen {
    const char* tema;                   // icon name of the desktop theme
    QStyle::StandardPixmap respaldo;    // Qt's own icon when the theme has none
};

const std::vector<Imagen>& lista(int numero)
{
    static const std::vector<Imagen> general = {
        {"dravolt-manifiesto", QStyle::SP_FileIcon},
        {"dravolt-conocimiento", QStyle::SP_FileLinkIcon},
        {"dravolt-clientes", QStyle::SP_DirHomeIcon},
        {"dravolt-datos-generales", QStyle::SP_DirIcon},
        {"dravolt-enviar-aduana", QStyle::SP_DriveNetIcon},
        {"dravolt-consolidado", QStyle::SP_DriveHDIcon},
        {"preferences-system", QStyle::SP_FileDialogInfoView},
        {"mail-send", QStyle::SP_ArrowForward},
        {"help-about", QStyle::SP_MessageBoxInformation},
        {"document-new", QStyle::SP_FileIcon},
        {"document-properties", QStyle::SP_FileDialogDetailedView},
        {"edit-delete", QStyle::SP_TrashIcon},
        {"document-print", QStyle::SP_FileDialogContentsView},
        {"x-office-spreadsheet", QStyle::SP_FileDialogListView},
        {"document-save-as", QStyle::SP_DialogSaveButton},
        {"system-software-update", QStyle::SP_BrowserReload},
        {"document-open", QStyle::SP_DialogOpenButton},
        {"edit-copy", QStyle::SP_FileDialogNewFolder},
        {"edit-find", QStyle::SP_FileDialogContentsView},
        {"view-refresh", QStyle::SP_BrowserReload},
        {"dialog-ok", QStyle::SP_DialogApplyButton},
        {"go-down", QStyle::SP_ArrowDown},
        {"software-update-urgent", QStyle::SP_MessageBoxWarning},
        {"edit-clear", QStyle::SP_DialogResetButton},
    };
    static const std::vector<Imagen> documentos = {
        {"document-new", QStyle::SP_FileIcon},
        {"document-properties", QStyle::SP_FileDialogDetailedView},
        {"edit-delete", QStyle::SP_TrashIcon},
        {"edit-undo", QStyle::SP_ArrowBack},
        {"edit-copy", QStyle::SP_FileDialogNewFolder},
        {"document-print", QStyle::SP_FileDialogContentsView},
        {"x-office-document", QStyle::SP_FileLinkIcon},
        {"document-print-preview", QStyle::SP_FileDialogContentsView},
        {"accessories-text-editor", QStyle::SP_FileDialogDetailedView},
        {"view-refresh", QStyle::SP_BrowserReload},
        {"x-office-spreadsheet", QStyle::SP_FileDialogListView},
        {"document-open", QStyle::SP_DialogOpenButton},
        {"document-save-as", QStyle::SP_DialogSaveButton},
        {"go-down", QStyle::SP_ArrowDown},
        {"dialog-ok", QStyle::SP_DialogApplyButton},
        {"mail-send", QStyle::SP_ArrowForward},
        {"image-x-generic", QStyle::SP_DesktopIcon},
        {"edit-clear", QStyle::SP_DialogResetButton},
        {"mail-message-new", QStyle::SP_DialogYesButton},
        {"folder", QStyle::SP_DirIcon},
        {"network-transmit-receive", QStyle::SP_DriveNetIcon},
    };
    static const std::vector<Imagen> datos = {
        {"dravolt-camion", QStyle::SP_ArrowRight},
        {"dravolt-semirremolque", QStyle::SP_MediaSkipForward},
        {"dravolt-chofer", QStyle::SP_DialogYesButton},
        {"dravolt-propietario", QStyle::SP_DirHomeIcon},
        {"dravolt-empresa", QStyle::SP_DirHomeIcon},
        {"dravolt-ciudad", QStyle::SP_DriveNetIcon},
        {"dravolt-aduana", QStyle::SP_VistaShield},
        {"dravolt-bulto", QStyle::SP_DriveHDIcon},
        {"document-page-setup", QStyle::SP_FileDialogDetailedView},
        {"document-new", QStyle::SP_FileIcon},
        {"document-properties", QStyle::SP_FileDialogDetailedView},
        {"edit-delete", QStyle::SP_TrashIcon},
        {"x-office-spreadsheet", QStyle::SP_FileDialogListView},
        {"edit-redo", QStyle::SP_ArrowForward},
        {"dravolt-representante", QStyle::SP_DirHomeIcon},
        {"document-print", QStyle::SP_FileDialogContentsView},
        {"preferences-desktop-font", QStyle::SP_FileDialogInfoView},
    };
    static const std::vector<Imagen> ninguna;
    switch (numero) {
    case 1: return general;
    case 2: return documentos;
    case 3: return datos;
    default: return ninguna;
    }
}

}  // namespace

ListaImagenes::ListaImagenes(int numero, QObject* parent) : QObject(parent), m_numero(numero)
{
    setObjectName(QStringLiteral("ImageList") + QString::number(numero));
    QStyle* estilo = QApplication::style();
    for (const Imagen& i : lista(numero)) {
        const QIcon respaldo = estilo ? estilo->standardIcon(i.respaldo) : QIcon();
        m_iconos.push_back(icono_por_nombre(QLatin1String(i.tema), respaldo));
    }
}

QIcon ListaImagenes::icono(int indice) const
{
    if (indice < 0 || indice >= Count())
        return QIcon();
    return m_iconos[static_cast<size_t>(indice)];
}

int cantidad_imagenes_lista(int numero)
{
    return static_cast<int>(lista(numero).size());
}

}  // namespace dravolt
