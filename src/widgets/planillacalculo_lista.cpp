/*
 * Copies a tree widget's captions and rows into plain DatosListView data, which is then loaded
 * into a TCeldas or given to the core's listing fillers, so the core needs no widget. It also
 * supplies the two callbacks, choosing a program and opening the file, that the core holds in its
 * EntornoPlanilla. They are installed as the application object starts, before a listing is sent.
 */
#include "widgets/planillacalculo_lista.h"

#include "spreadsheets/programas_planilla.h"
#include "widgets/formselectsalidaplanilla.h"
#include "widgets/listviewex.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTreeWidget>
#include <QUrl>

namespace dravolt {

DatosListView datos_de_listview(const QTreeWidget& lista)
{
    DatosListView d;
    const int columnas = lista.columnCount();
    const QTreeWidgetItem* cabecera = lista.headerItem();
    for (int c = 0; c < columnas; ++c)
        d.columnas << (cabecera ? cabecera->text(c) : QString());
    d.items.reserve(static_cast<size_t>(lista.topLevelItemCount()));
    // Only top-level items become rows; children of an item are not visited.
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lista.topLevelItem(i);
        QStringList textos;
        // In a list of 4 columns, an item with 2 gives two texts and an item with 6 gives four.
        const int hasta = qMin(item->columnCount(), columnas);
        for (int c = 0; c < hasta; ++c)
            textos << TListViewEx::texto_dado(item, c);   // numbers as written, not as shown
        d.items.push_back(textos);
    }
    return d;
}

void CargoXListView(TCeldas& celdas, const QTreeWidget& lista)
{
    celdas.CargoXListView(datos_de_listview(lista));
}

void CargoXListViewEx(TCeldas& celdas, const TListViewEx& lista, int primerFila, int primeraColumna)
{
    celdas.CargoXListViewEx(datos_de_listview(lista), primerFila, primeraColumna);
}

bool muestro_listview_en_planilla_con_titulo(const QTreeWidget* lista, const QStringList* lineas,
                                             const QString& titulo, int programa)
{
    // Made before the copy, so the wait cursor covers both the copying and the filling. The call
    // below is not recursion: its DatosListView argument selects the core's overload.
    CursorEspera espera;
    return muestro_listview_en_planilla_con_titulo(lista ? datos_de_listview(*lista) : DatosListView(), lineas,
                                                   titulo, programa);
}

bool muestro_listview_en_planilla(const QTreeWidget* lista)
{
    CursorEspera espera;
    return muestro_listview_en_planilla(lista ? datos_de_listview(*lista) : DatosListView());
}

bool abro_planilla_en_escritorio(int tipo, const QString& archivo, QString* error)
{
    if (tipo != 0)
        return abro_planilla_con_programa(tipo, archivo, error);
    // A desktop with no program for .xlsx would accept the request and show nothing.
    if (sin_programa_para(QString::fromLatin1(MIME_XLSX))) {
        if (error)
            *error = QStringLiteral("el escritorio no tiene un programa para archivos .xlsx");
        return false;
    }
    // The path is made absolute because a relative one would give a URL with no fixed folder. True
    // means the desktop accepted the request, not that the file was loaded.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(archivo).absoluteFilePath())))
        return true;
    if (error)
        *error = QStringLiteral("el escritorio no tiene un programa para archivos .xlsx");
    return false;
}

void instalo_planilla_escritorio()
{
    EntornoPlanilla e;
    e.elijo = elijo_programa_planilla;
    e.abro = abro_planilla_en_escritorio;
    instalo_entorno_planilla(e);
}

// Qt stacks override cursors, so nested objects each push one and pop one; this is why the class
// cannot be copied.
CursorEspera::CursorEspera()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

CursorEspera::~CursorEspera()
{
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace dravolt

namespace {

// With a plain QCoreApplication the cast gives null and the core's environment is left as it was.
void instalo_planilla_al_iniciar()
{
    // Only a program with a graphical interface can show the dialog.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        dravolt::instalo_planilla_escritorio();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(instalo_planilla_al_iniciar)
