/*
 * Builds a dialog of tabs, each with a button, a count label and a checkable list, and fills the
 * lists on demand from global master tables. The constructor makes every page through one helper
 * and keeps the widgets in members; no rows are loaded at that point. A click handler hands its
 * list, its label and a small fill function to listo, which does the clearing, filling, column
 * sizing and counting in one guarded sequence. The master tables are looked up at each click and
 * never stored in the form, so a listing reads whatever the globals hold at that moment.
 */
#include "office/forms/frmexportar.h"

#include "base/errores.h"
#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Carries the three widgets of a new page back to the constructor. The pointers own nothing: Qt's
// parent chain deletes the widgets with the page.
struct Pagina {
    QPushButton* boton;
    QLabel* etiqueta;
    TListViewEx* lista;
};

Pagina nueva_pagina(QTabWidget* paginas, const QString& titulo, const char* boton, const char* etiqueta,
                    const char* lista, const QStringList& columnas)
{
    auto* pagina = new QWidget(paginas);
    auto* raiz = new QVBoxLayout(pagina);
    auto* fila = new QHBoxLayout;
    Pagina p;
    p.boton = new QPushButton(QStringLiteral("Listar"), pagina);
    p.boton->setObjectName(QLatin1String(boton));
    // A QPushButton in a dialog is auto-default unless told otherwise, and would take Enter when
    // focused. Turned off here, Enter stays with the form's default button.
    p.boton->setAutoDefault(false);
    p.etiqueta = new QLabel(pagina);
    p.etiqueta->setObjectName(QLatin1String(etiqueta));
    fila->addWidget(p.boton);
    fila->addWidget(p.etiqueta, 1);
    raiz->addLayout(fila);
    p.lista = new TListViewEx(pagina);
    p.lista->setObjectName(QLatin1String(lista));
    p.lista->setCheckboxes(true);
    p.lista->setSorted(true);
    p.lista->setRootIsDecorated(false);
    p.lista->setHeaderLabels(columnas);
    // An empty `columnas` still gives one column: max(1, 0) is 1, so the list has somewhere to
    // show its rows. Its header is then hidden, having no titles.
    p.lista->setColumnCount(std::max<int>(1, int(columnas.size())));
    if (columnas.isEmpty())
        p.lista->setHeaderHidden(true);
    p.lista->header()->setSectionResizeMode(QHeaderView::Interactive);
    raiz->addWidget(p.lista, 1);
    paginas->addTab(pagina, titulo);
    return p;
}

// Shared body of the listing buttons. `que` is the tail of the label and must start with a space,
// as in " camiones", since it is joined straight to the number. `llenar` runs at once, inside
// sin_errores, and only has to add rows.
void listo(TListViewEx* lista, QLabel* etiqueta, const char* que, const std::function<void(ListaItems&)>& llenar)
{
    // Qt keeps override cursors on a stack, so this call needs exactly one matching restore, the
    // one at the end of the function.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sin_errores([&] {
        lista->comienzo_cambios();
        lista->limpio();
        llenar(*lista);
        lista->termino_cambios();
        for (int c = 0; c < lista->columnCount(); ++c)
            lista->resizeColumnToContents(c);
        // Set last, so the count is written only when the fill and the sizing have both run
        // through. With 12 rows the owners' label reads "Se listaron 12 propietarios".
        etiqueta->setText(QStringLiteral("Se listaron ") + QString::number(lista->cantidad()) + QLatin1String(que));
    });
    // Stands outside the guarded block so that a fill cut short before the inner call still has
    // its changes ended. After a complete fill it is a second call in a row, which termino_cambios
    // has to tolerate.
    lista->termino_cambios();
    QApplication::restoreOverrideCursor();
}

}  // namespace

TformExportar::TformExportar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formExportar"));
    setWindowTitle(QStringLiteral("Exportar datos"));
    resize(900, 560);

    auto* raiz = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    raiz->addWidget(paginas);

    auto m = nueva_pagina(paginas, QStringLiteral("Manifiestos"), "btnListarManifiestos", "lblManifiestos",
                          "lvManifiestos", {});
    // The owners' columns are those their list brings (the form itself names none).
    auto p = nueva_pagina(paginas, QStringLiteral("Propietarios"), "btnListarPropietarios", "lblPropietarios",
                          "lvPropietarios",
                          {"Nombre", "Direccion", "Pais", "T. Doc.", "Num Doc.", "T. Doc. Rep.", "Num. Doc. Rep.",
                           "Telefono", "Telefono 2", "Fax", "Contacto", "E-mail", "Num. Doc. Ext."});
    auto e = nueva_pagina(paginas, QStringLiteral("Empresas"), "btnEmpresas", "lblEmpresas", "lvEmpresas",
                          {"Nombre", "Direccion", "Ciudad", "Pais", "Telefono", "Telefono 2", "Fax", "T. Doc.",
                           "Num Doc.", "Contacto", "T. Doc. Rep.", "Num. Doc. Rep.", "T. Doc. Ext.", "Num. Doc. Ext.",
                           "Lugar", "OEA", "Celular", "Permiso", "Seguro", "Ven. Seguro"});
    auto c = nueva_pagina(paginas, QStringLiteral("Camiones"), "btnListarCamiones", "lblCamiones", "lvCamiones",
                          {"Matricula", "Propietario", "Marca", "Modelo", "Año", "Chassis", "Acoplado", "Chofer",
                           "C. Arrastre", "C. Carga", "Volumen", "Seguro"});
    auto s = nueva_pagina(paginas, QStringLiteral("Semi / Acoplado"), "btnListarSemi", "lblSemis", "lvSemis",
                          {"Matricula", "Propietario", "Marca", "Modelo", "Año", "Chassi", "Tipo", "Arrastre",
                           "Cap. Carga", "Vol. Carga"});
    auto h = nueva_pagina(paginas, QStringLiteral("Choferes"), "btnListarChoferes", "lblChoferes", "lvChoferes",
                          {"Nombre", "Direccion", "Pais", "T. Doc.", "Documento", "Telefono"});
    // The members have no initial value, so they must be set before the loop and the handlers
    // below use them.
    btnListarManifiestos = m.boton, lblManifiestos = m.etiqueta, lvManifiestos = m.lista;
    btnListarPropietarios = p.boton, lblPropietarios = p.etiqueta, lvPropietarios = p.lista;
    btnEmpresas = e.boton, lblEmpresas = e.etiqueta, lvEmpresas = e.lista;
    btnListarCamiones = c.boton, lblCamiones = c.etiqueta, lvCamiones = c.lista;
    btnListarSemi = s.boton, lblSemis = s.etiqueta, lvSemis = s.lista;
    btnListarChoferes = h.boton, lblChoferes = h.etiqueta, lvChoferes = h.lista;
    // Tags the two load capacities and the volume of both lists. In trucks these are columns 8, 9
    // and 10; trailers have one column fewer before them, so 1 is taken off, giving 7, 8 and 9.
    // Adding or moving a title ahead of them means changing these numbers.
    for (TListViewEx* l : {lvCamiones, lvSemis})
        for (int col : {8, 9, 10})
            l->setTagColumna(col - (l == lvSemis ? 1 : 0), 1);

    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("btnCerrar"));
    cerrar->setDefault(true);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cerrar);
    raiz->addLayout(botones);

    connect(btnListarPropietarios, &QPushButton::clicked, this, [this] { btnListarPropietariosClick(); });
    connect(btnEmpresas, &QPushButton::clicked, this, [this] { btnEmpresasClick(); });
    connect(btnListarCamiones, &QPushButton::clicked, this, [this] { btnListarCamionesClick(); });
    connect(btnListarSemi, &QPushButton::clicked, this, [this] { btnListarSemiClick(); });
    connect(btnListarChoferes, &QPushButton::clicked, this, [this] { btnListarChoferesClick(); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+Tab moves between the tabs from anywhere in the form.
    auto* siguiente = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // The remainder wraps round: with six tabs, index 5 goes to (5 + 1) % 6 = 0.
    connect(siguiente, &QShortcut::activated, this,
            [this] { paginas->setCurrentIndex((paginas->currentIndex() + 1) % paginas->count()); });
}

namespace {

// The tables the lists name countries and document types from.
TPaises& paises() { return objeto_creado(gl_paises, "gl_paises"); }
// Called from within the fill functions, so the lookup happens under listo's sin_errores and not
// while the form is being built.
Tipo_Doc_Personal& tipos_documento() { return objeto_creado(gl_tipo_doc_personal, "gl_tipo_doc_personal"); }

}  // namespace

// Touches the labels only; rows already listed stay in their lists.
void TformExportar::cargo_form()
{
    for (QLabel* l : {lblManifiestos, lblPropietarios, lblEmpresas, lblCamiones, lblSemis, lblChoferes})
        l->clear();
}

void TformExportar::btnListarPropietariosClick()
{
    // Without an owners table nothing is added: the list is left cleared and the label still gets
    // its count.
    listo(lvPropietarios, lblPropietarios, " propietarios", [](ListaItems& l) {
        if (gl_propietarios)
            gl_propietarios->listaParaExportar(l, paises(), tipos_documento());
    });
}

void TformExportar::btnEmpresasClick()
{
    listo(lvEmpresas, lblEmpresas, " empresas", [](ListaItems& l) {
        if (gl_empresa)
            gl_empresa->listaParaExportar(l, paises(), tipos_documento());
    });
}

void TformExportar::btnListarCamionesClick()
{
    // Trucks refer to owners, trailers and drivers, so those three tables are needed too. Only the
    // truck table may be null quietly; the others go through objeto_creado.
    listo(lvCamiones, lblCamiones, " camiones", [](ListaItems& l) {
        if (gl_camiones)
            gl_camiones->listaParaExportar(l, objeto_creado(gl_propietarios, "gl_propietarios"),
                                           objeto_creado(gl_semis, "gl_semis"), objeto_creado(gl_chofer, "gl_chofer"));
    });
}

void TformExportar::btnListarSemiClick()
{
    listo(lvSemis, lblSemis, " semis", [](ListaItems& l) {
        if (gl_semis)
            gl_semis->listaParaExportar(l, objeto_creado(gl_propietarios, "gl_propietarios"));
    });
}

void TformExportar::btnListarChoferesClick()
{
    listo(lvChoferes, lblChoferes, " choferes", [](ListaItems& l) {
        if (gl_chofer)
            gl_chofer->listaParaExportar(l, paises(), tipos_documento());
    });
}

}  // namespace dravolt
