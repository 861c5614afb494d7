/*
 * Assembles a fleet list dialog from shared pieces and runs its search and its export so that an
 * error does not escape. The caller makes the filter panel, creates the filters inside it and
 * passes them to fila_filtros, then makes the list and hands everything to termino_listado. The
 * two buttons come back unconnected, so the caller decides what a click does.
 */
#include "parties/forms/listado_flota.h"

#include "widgets/apariencia_programa.h"
#include "widgets/listviewex.h"
#include "widgets/planillacalculo_lista.h"
#include "reference/forms/utiles_formularios.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

QWidget* nuevo_panel_filtros(QWidget* padre, const char* nombre)
{
    auto* panel = new QWidget(padre);
    panel->setObjectName(QString::fromUtf8(nombre));
    return panel;
}

QPushButton* fila_filtros(QWidget* panel, const char* boton, const char* titulo1, QWidget* filtro1,
                          const char* titulo2, QWidget* filtro2)
{
    auto* buscar = new QPushButton(QStringLiteral("Buscar"), panel);
    buscar->setObjectName(QString::fromUtf8(boton));
    // Giving the panel as parent installs this as its layout. A widget holds one layout, so call
    // this once per panel.
    auto* filtros = new QHBoxLayout(panel);
    filtros->addWidget(new QLabel(QString::fromUtf8(titulo1), panel));
    filtros->addWidget(filtro1);
    filtros->addWidget(new QLabel(QString::fromUtf8(titulo2), panel));
    filtros->addWidget(filtro2);
    filtros->addWidget(buscar);
    filtros->addStretch();
    return buscar;
}

TListViewEx* nueva_lista_flota(QWidget* padre, std::initializer_list<ColumnaListado> columnas)
{
    auto* lista = new TListViewEx(padre);
    lista->setObjectName(QStringLiteral("lista"));
    std::vector<TListViewEx::Columna> cols;
    for (const auto& c : columnas)
        cols.push_back({QString::fromUtf8(c.titulo), c.ancho, c.tag});
    // Columns are set in one go, in the order of the initializer list, which therefore fixes the
    // column numbers.
    lista->columnas(cols);
    lista->setSorted(true);
    lista->setRootIsDecorated(false);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    marco_celdas(lista);
    return lista;
}

QPushButton* termino_listado(QDialog* dialogo, QWidget* arriba, TListViewEx* lista, const char* boton,
                             int ancho)
{
    auto* abajo = new QWidget(dialogo);
    abajo->setObjectName(QStringLiteral("Panel2"));
    auto* planilla = new QPushButton(QStringLiteral("Planilla"), abajo);
    planilla->setObjectName(QString::fromUtf8(boton));
    auto* pie = new QHBoxLayout(abajo);
    pie->addWidget(planilla);
    pie->addStretch();

    auto* todo = new QVBoxLayout(dialogo);
    todo->addWidget(arriba);
    // The stretch of 1 gives the list the extra height when the dialog grows; the panels keep
    // theirs.
    todo->addWidget(lista, 1);
    todo->addWidget(abajo);
    dialogo->resize(ancho, 500);
    return planilla;
}

void busco_en_listado(TListViewEx* lista, const std::function<void()>& busco)
{
    // The error is held inside sin_errores, so the next line is reached with whatever rows were
    // added before it.
    sin_errores(busco);
    lista->termino_cambios();
}

void listado_a_planilla(QPushButton* boton, TListViewEx* lista)
{
    boton->setEnabled(false);
    sin_errores([lista] { muestro_listview_en_planilla(lista); });
    boton->setEnabled(true);
}

}  // namespace dravolt
