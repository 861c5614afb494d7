/*
 * Keeps two lists, the user's mail accounts and the mail destinations, with a row's name as the
 * key to its record. An action reads the selected name, works on gl_origenes or gl_destinos, and
 * then fills the list again from storage, so what is shown comes from the saved data. To change a
 * row its record is loaded into the global first, because the Tcuenta dialog reads it from there.
 * This window also looks after the default account: when the first one is added, when the default
 * one is deleted, and when the user chooses another.
 */
#include "office/forms/frmdirecccorreo.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "widgets/listviewex.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_aduanas.h"
#include "office/forms/cuenta.h"
#include "office/te_destinos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Shared by both lists, so the column positions mean the same in each: 0 is the name that the
// actions use as key, 1 the mailbox, and 2 the type or the frontier.
TListViewEx* nueva_lista(QWidget* padre, const char* nombre, const QStringList& columnas)
{
    auto* l = new TListViewEx(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setRootIsDecorated(false);
    // The name in a row is used to find its record, so it cannot be edited in place. A double
    // click is left free to open the dialog.
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setHeaderLabels(columnas);
    l->setColumnCount(int(columnas.size()));
    l->setColumnWidth(0, 160);
    l->setColumnWidth(1, 220);
    // Without this policy the list does not emit customContextMenuRequested, which menu_de relies
    // on to open the menu.
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    return l;
}

QPushButton* nuevo_boton(QWidget* padre, const QString& texto, const char* nombre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // In a dialog an auto-default button can be pressed by Enter from another control, and here
    // Enter on a row opens that row.
    b->setAutoDefault(false);
    return b;
}

// The caption of the selected row; empty without one.
QString elegido(const TListViewEx* lista)
{
    // A row can stay current after its selection is removed, for instance with Ctrl and a click.
    // Both are checked so that no action falls on a row that does not look chosen; callers take an
    // empty name as nothing to do.
    const QTreeWidgetItem* i = lista->currentItem();
    return i && i->isSelected() ? i->text(0) : QString();
}

// A menu entry has no action of its own: it clicks its button, so both ways run the same code, and
// a disabled button ignores the click. Entries follow the order given, and btnAgregarOrigen yields
// the entry btnAgregarOrigenMenu.
void menu_de(TListViewEx* lista, QMenu* menu, std::initializer_list<QPushButton*> botones)
{
    for (QPushButton* b : botones) {
        QAction* a = menu->addAction(b->text());
        a->setObjectName(b->objectName() + QStringLiteral("Menu"));
        QObject::connect(a, &QAction::triggered, b, &QPushButton::click);
    }
    // The position arrives in the coordinates of the viewport, not of the list. Mapping it from
    // the list would place the menu too high, by the height of the header.
    QObject::connect(lista, &QWidget::customContextMenuRequested, menu,
                     [lista, menu](const QPoint& p) { menu->popup(lista->viewport()->mapToGlobal(p)); });
}

}  // namespace

TfrmDireccCorreo::TfrmDireccCorreo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDireccCorreo"));
    setWindowTitle(QStringLiteral("Direcciones de Correo"));

    auto* raiz = new QVBoxLayout(this);
    auto* rejilla = new QGridLayout;
    auto* lblOrigen = new QLabel(QStringLiteral("Cuentas de Correo"), this);
    // The third column is more than information: btnEliminarOrigenClick takes a text in it as the
    // sign of the default account.
    origen = nueva_lista(this, "origen", {QStringLiteral("Nombre"), QStringLiteral("Casilla"), QStringLiteral("Tipo")});
    lblOrigen->setBuddy(origen);
    btnAgregarOrigen = nuevo_boton(this, QStringLiteral("Agregar"), "btnAgregarOrigen");
    btnModificarOrigen = nuevo_boton(this, QStringLiteral("Modificar"), "btnModificarOrigen");
    btnEliminarOrigen = nuevo_boton(this, QStringLiteral("Eliminar"), "btnEliminarOrigen");
    btnPredeterminar = nuevo_boton(this, QStringLiteral("Predeterminar"), "btnPredeterminar");
    auto* bo = new QVBoxLayout;
    for (QPushButton* b : {btnAgregarOrigen, btnModificarOrigen, btnEliminarOrigen, btnPredeterminar})
        bo->addWidget(b);
    bo->addStretch();
    rejilla->addWidget(lblOrigen, 0, 0);
    rejilla->addWidget(origen, 1, 0);
    rejilla->addLayout(bo, 1, 1);

    auto* lblDestino = new QLabel(QStringLiteral("Destinos de Correo"), this);
    destino = nueva_lista(this, "destino", {QStringLiteral("Nombre"), QStringLiteral("Casilla"), QStringLiteral("Frontera")});
    lblDestino->setBuddy(destino);
    btnAgregarDestino = nuevo_boton(this, QStringLiteral("Agregar"), "btnAgregarDestino");
    btnModificarDestino = nuevo_boton(this, QStringLiteral("Modificar"), "btnModificarDestino");
    btnEliminarDestino = nuevo_boton(this, QStringLiteral("Eliminar"), "btnEliminarDestino");
    auto* bd = new QVBoxLayout;
    for (QPushButton* b : {btnAgregarDestino, btnModificarDestino, btnEliminarDestino})
        bd->addWidget(b);
    bd->addStretch();
    rejilla->addWidget(lblDestino, 2, 0);
    rejilla->addWidget(destino, 3, 0);
    rejilla->addLayout(bd, 3, 1);
    raiz->addLayout(rejilla, 1);

    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    // Enter on a row changes it; it must not close the form as well.
    btnCerrar->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(btnCerrar);
    raiz->addLayout(pie);

    PopupOrigen = new QMenu(this);
    PopupOrigen->setObjectName(QStringLiteral("PopupOrigen"));
    // The menus are made after the buttons because they copy their captions and object names at
    // this moment; a caption changed later would not reach the menu.
    menu_de(origen, PopupOrigen, {btnAgregarOrigen, btnModificarOrigen, btnEliminarOrigen, btnPredeterminar});
    PopupDestino = new QMenu(this);
    PopupDestino->setObjectName(QStringLiteral("PopupDestino"));
    menu_de(destino, PopupDestino, {btnAgregarDestino, btnModificarDestino, btnEliminarDestino});

    setTabOrder(origen, btnAgregarOrigen);
    setTabOrder(btnAgregarOrigen, btnModificarOrigen);
    setTabOrder(btnModificarOrigen, btnEliminarOrigen);
    setTabOrder(btnEliminarOrigen, btnPredeterminar);
    setTabOrder(btnPredeterminar, destino);
    setTabOrder(destino, btnAgregarDestino);
    setTabOrder(btnAgregarDestino, btnModificarDestino);
    setTabOrder(btnModificarDestino, btnEliminarDestino);
    setTabOrder(btnEliminarDestino, btnCerrar);

    connect(btnAgregarOrigen, &QPushButton::clicked, this, [this] { btnAgregarOrigenClick(); });
    connect(btnModificarOrigen, &QPushButton::clicked, this, [this] { btnModificarOrigenClick(); });
    connect(btnEliminarOrigen, &QPushButton::clicked, this, [this] { btnEliminarOrigenClick(); });
    connect(btnPredeterminar, &QPushButton::clicked, this, [this] { btnPredeterminarClick(); });
    connect(btnAgregarDestino, &QPushButton::clicked, this, [this] { btnAgregarDestinoClick(); });
    connect(btnModificarDestino, &QPushButton::clicked, this, [this] { btnModificarDestinoClick(); });
    connect(btnEliminarDestino, &QPushButton::clicked, this, [this] { btnEliminarDestinoClick(); });
    // A double click, or Enter on a row, changes it.
    connect(origen, &QTreeWidget::itemActivated, this, [this] { btnModificarOrigenClick(); });
    connect(destino, &QTreeWidget::itemActivated, this, [this] { btnModificarDestinoClick(); });
    // From the keyboard as well: Insert adds, Delete removes (asking first, as its button does).
    teclas_lista(origen, [this] { btnAgregarOrigenClick(); }, {}, [this] { btnEliminarOrigenClick(); });
    teclas_lista(destino, [this] { btnAgregarDestinoClick(); }, {}, [this] { btnEliminarDestinoClick(); });
    // Changes are saved as they are made, so closing has nothing to confirm or undo.
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    resize(720, 520);
}

// The constructor leaves both lists empty, so this has to be called before the window is of use.
void TfrmDireccCorreo::CargoForm()
{
    cargo_origenes();
    cargo_destinos();
}

void TfrmDireccCorreo::cargo_origenes()
{
    if (gl_origenes)
        sin_errores([&] { gl_origenes->cargo_lista(*origen); });
}

void TfrmDireccCorreo::cargo_destinos()
{
    // A destination record holds its customs office only as the code in frontera, so the list is
    // given gl_aduanas as well. The pointer is checked inside sin_errores, so that a missing
    // object is handled like a failed read.
    if (gl_destinos)
        sin_errores([&] { gl_destinos->cargo_lista(*destino, objeto_creado(gl_aduanas, "gl_aduanas")); });
}

void TfrmDireccCorreo::btnAgregarOrigenClick()
{
    // Counted before the dialog opens, so it tells whether there were accounts before this one.
    const bool primera = origen->topLevelItemCount() == 0;
    Tcuenta dialogo(this);
    dialogo.modo_origen(true);
    dialogo.alta = true;
    if (dialogo.exec() == QDialog::Accepted && primera) {
        // The first account becomes the default one.
        sin_errores([&] {
            // The dialog stores the name trimmed, so the same trimmed text finds it: "  Ventas "
            // was saved as "Ventas". The record is loaded again before the mark is set, and if the
            // user had already ticked the default box the result is the same.
            if (gl_origenes->cargo(dialogo.nombre->text().trimmed())) {
                gl_origenes->def = 1;
                gl_origenes->salvo();
            }
        });
    }
    cargo_origenes();
}

void TfrmDireccCorreo::btnModificarOrigenClick()
{
    const QString nom = elegido(origen);
    bool hallada = false;
    // sin_errores tells whether the read worked, and hallada whether the account was there. If it
    // has gone since the list was filled, no dialog opens and the reload below removes the row.
    if (!nom.isEmpty() && sin_errores([&] { hallada = gl_origenes->cargo(nom); }) && hallada) {
        Tcuenta dialogo(this);
        dialogo.modo_origen(true);
        dialogo.alta = false;
        // Needed after the load and the choice of mode: it takes the values from the record now in
        // gl_origenes.
        dialogo.CargoForm();
        dialogo.exec();
    }
    cargo_origenes();
}

void TfrmDireccCorreo::btnEliminarOrigenClick()
{
    // May be null here, but a name from elegido means there is a current item, so i can be used
    // once the empty name has been turned away.
    const QTreeWidgetItem* i = origen->currentItem();
    const QString nom = elegido(origen);
    if (nom.isEmpty())
        return;
    if (!pregunto_confirmacion(QStringLiteral("Seguro quiere eliminar la cuenta ") + nom + QLatin1Char('?')))
        return;
    // Read now because the row is deleted below, and i points to it.
    const bool era_predeterminada = !i->text(2).isEmpty();
    sin_errores([&] {
        // If the deletion fails, the steps after it are skipped: the row stays and no other
        // account is made the default.
        gl_origenes->bajo(nom);
        // Deleting the item takes it out of the tree, so row 0 is then the first account that
        // remains. With A as default, followed by B and C, deleting A makes B the default;
        // deleting B leaves A as it was.
        delete origen->currentItem();
        if (era_predeterminada && origen->topLevelItemCount() > 0) {
            const QString primera = origen->topLevelItem(0)->text(0);
            if (gl_origenes->cargo(primera)) {
                gl_origenes->def = 1;
                gl_origenes->salvo();
                // Said only after the new mark was saved, so the message does not announce a
                // change that failed.
                muestro_informacion(QStringLiteral("Se ha eliminado la cuenta Predeterminada. La cuenta ") + primera
                                    + QStringLiteral(" se establecio como predeterminada"));
            }
        }
    });
    cargo_origenes();
}

void TfrmDireccCorreo::btnPredeterminarClick()
{
    const QString nom = elegido(origen);
    if (nom.isEmpty())
        return;
    sin_errores([&] {
        // The old marks are removed first and the chosen account is saved last with its own. If
        // the removal fails, the account is not touched.
        gl_origenes->elimino_predeterminadas();
        if (gl_origenes->cargo(nom)) {
            gl_origenes->def = 1;
            gl_origenes->salvo();
        }
    });
    cargo_origenes();
}

// Destinations have no default, so the first one added needs no further step.
void TfrmDireccCorreo::btnAgregarDestinoClick()
{
    Tcuenta dialogo(this);
    dialogo.modo_origen(false);
    dialogo.alta = true;
    dialogo.exec();
    cargo_destinos();
}

void TfrmDireccCorreo::btnModificarDestinoClick()
{
    const QString nom = elegido(destino);
    bool hallado = false;
    if (!nom.isEmpty() && sin_errores([&] { hallado = gl_destinos->cargo(nom); }) && hallado) {
        Tcuenta dialogo(this);
        dialogo.modo_origen(false);
        dialogo.alta = false;
        // Also records the name the destination was loaded with. The dialog saves by that name, so
        // without this call a change would have no row to refer to.
        dialogo.CargoForm();
        dialogo.exec();
    }
    cargo_destinos();
}

void TfrmDireccCorreo::btnEliminarDestinoClick()
{
    const QString nom = elegido(destino);
    if (nom.isEmpty())
        return;
    if (!pregunto_confirmacion(QStringLiteral("Seguro quiere eliminar la cuenta ") + nom + QLatin1Char('?')))
        return;
    // The row is not deleted by hand as with accounts: no successor has to be found, and the
    // reload below is enough to remove it.
    sin_errores([&] { gl_destinos->bajo(nom); });
    cargo_destinos();
}

}  // namespace dravolt
