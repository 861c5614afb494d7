/*
 * Moves records between two partner lists, such as the members of a group and those still
 * available. Dragging, the space bar, the list keys and the two arrow buttons all end in
 * recibo_de, which runs on the receiving list and pulls the current item out of the other one. The
 * lists must be paired with emparejo first, since a list without a partner takes and sends
 * nothing. The two builder functions set up such a pair with its captions and buttons, alone or as
 * a tab page, and the last function shows dialogs through a replaceable hook.
 */
#include "security/forms/lista_pareada.h"

#include "widgets/teclado_formularios.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

ListaPareada::ListaPareada(const QString& nombre, const QIcon& icono, QWidget* parent) : QListWidget(parent), m_icono(icono)
{
    setObjectName(nombre);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// Sets both directions at once, because acepta_de and envio_a_pareja each look only at their own
// list's m_pareja. The pointers do not own the lists.
void ListaPareada::emparejo(ListaPareada* a, ListaPareada* b)
{
    a->m_pareja = b;
    b->m_pareja = a;
}

bool ListaPareada::acepta_de(const QObject* fuente) const
{
    // A drag from another application has a null source and is refused here. The cast, on top of
    // the name test, is what allows recibo_de to use static_cast.
    return fuente && m_pareja && fuente != this && fuente->objectName() == m_pareja->objectName()
           && qobject_cast<const ListaPareada*>(fuente);
}

bool ListaPareada::recibo_de(QObject* fuente)
{
    if (!acepta_de(fuente))
        return false;
    auto* origen = static_cast<ListaPareada*>(fuente);
    QListWidgetItem* item = origen->currentItem();
    // An item can be current without being selected; such an item does not move.
    if (!item || !item->isSelected())
        return false;
    // The key is read now because the old item is deleted before recibido is emitted. It is the
    // integer form: a text key that is not a number reads as 0.
    const int clave = clave_de(item);
    if (origen->retengo && origen->retengo(clave))
        return false;
    auto* nuevo = new QListWidgetItem(item->icon(), item->text());
    // Copies the stored value as it is, so a text key set by agrego_clave survives the move.
    nuevo->setData(Qt::UserRole, item->data(Qt::UserRole));
    // takeItem gives up ownership, so the item must be deleted here, and only after its icon, text
    // and key have been copied.
    delete origen->takeItem(origen->row(item));
    addItem(nuevo);
    sortItems();
    setCurrentItem(nuevo);
    // Emitted last, so a handler that calls claves() on either list already sees the move done.
    emit recibido(clave);
    return true;
}

bool ListaPareada::envio_a_pareja()
{
    return m_pareja && m_pareja->recibo_de(this);
}

// The keys come in display order, which is by text: "Ana" with key 7 and "Luis" with key 2 give
// {7, 2}.
std::vector<int> ListaPareada::claves() const
{
    std::vector<int> v;
    for (int i = 0; i < count(); ++i)
        v.push_back(clave_de(item(i)));
    return v;
}

// Gives -1 for a null item, while an item that carries no key reads as 0.
int ListaPareada::clave_de(const QListWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void ListaPareada::agrego(const QString& texto, int codigo)
{
    auto* i = new QListWidgetItem(m_icono, texto);
    i->setData(Qt::UserRole, codigo);
    addItem(i);
}

void ListaPareada::agrego_clave(const QString& texto, const QString& clave)
{
    auto* i = new QListWidgetItem(m_icono, texto);
    i->setData(Qt::UserRole, clave);
    addItem(i);
}

// Shows the first column only; an empty column list gives an item with empty text, and the mark is
// ignored.
void ListaPareada::agrego_fila(const QStringList& columnas, int codigo, bool)
{
    agrego(columnas.value(0), codigo);
}

void ListaPareada::dragEnterEvent(QDragEnterEvent* e)
{
    if (acepta_de(e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

// Repeats the partner test while the drag moves, in place of the base class's own test of the
// position.
void ListaPareada::dragMoveEvent(QDragMoveEvent* e)
{
    if (acepta_de(e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ListaPareada::dropEvent(QDropEvent* e)
{
    if (!recibo_de(e->source())) {
        e->ignore();
        return;
    }
    // The item has moved already: the source must not remove anything more.
    e->setDropAction(Qt::CopyAction);
    // accept() keeps the copy action just set; acceptProposedAction() would put the proposed move
    // back.
    e->accept();
}

void ListaPareada::keyPressEvent(QKeyEvent* e)
{
    // The plain space bar is used up even when nothing could be moved, so the base class does not
    // also act on it.
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        envio_a_pareja();
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

QLayout* par_de_listas(ListaPareada* miembros, const QString& titulo_miembros, ListaPareada* disponibles,
                       const QString& titulo_disponibles)
{
    ListaPareada::emparejo(miembros, disponibles);
    // Besides dragging: Insert or Enter on an available item adds it, Delete on a member removes
    // it, and the two buttons between the lists do the same.
    teclas_lista(disponibles, [disponibles] { disponibles->envio_a_pareja(); }, [disponibles] { disponibles->envio_a_pareja(); },
                 {});
    // Insert on a member only moves the focus to the available list, where a second Insert adds
    // the item.
    teclas_lista(miembros, [disponibles] { disponibles->setFocus(Qt::OtherFocusReason); }, {},
                 [miembros] { miembros->envio_a_pareja(); });
    miembros->setToolTip(QStringLiteral("Supr quita el elegido; Insert pasa a la lista de disponibles"));
    disponibles->setToolTip(QStringLiteral("Insert o Enter agrega el elegido"));
    auto* agregar = new QToolButton;
    agregar->setObjectName(miembros->objectName() + QStringLiteral("_agregar"));
    agregar->setText(QStringLiteral("<"));
    agregar->setToolTip(QStringLiteral("Agregar (Insert en la lista de disponibles)"));
    // Without focus of their own, the buttons leave it in the list the user was working in.
    agregar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(agregar, &QToolButton::clicked, disponibles, [disponibles] { disponibles->envio_a_pareja(); });
    auto* quitar = new QToolButton;
    quitar->setObjectName(miembros->objectName() + QStringLiteral("_quitar"));
    quitar->setText(QStringLiteral(">"));
    quitar->setToolTip(QStringLiteral("Quitar (Supr en la lista de miembros)"));
    quitar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(quitar, &QToolButton::clicked, miembros, [miembros] { miembros->envio_a_pareja(); });
    auto* medio = new QVBoxLayout;
    medio->addStretch();
    medio->addWidget(agregar);
    medio->addWidget(quitar);
    medio->addStretch();
    // The grid, buttons and captions have no parent yet; they get one when the caller puts the
    // layout into a widget.
    auto* g = new QGridLayout;
    auto* a = new QLabel(titulo_miembros);
    a->setBuddy(miembros);
    auto* b = new QLabel(titulo_disponibles);
    b->setBuddy(disponibles);
    g->addWidget(a, 0, 0);
    g->addWidget(b, 0, 2);
    g->addWidget(miembros, 1, 0);
    g->addLayout(medio, 1, 1);
    g->addWidget(disponibles, 1, 2);
    return g;
}

// Creates both lists and returns them through the two reference parameters. The page owns them,
// and addTab hands the page to the tab widget.
QVBoxLayout* pagina_de_pares(QTabWidget* paginas, const char* nombre, const QString& titulo, const QIcon& icono,
                             ListaPareada*& miembros, const char* nombre_miembros, const QString& titulo_miembros,
                             ListaPareada*& disponibles, const char* nombre_disponibles,
                             const QString& titulo_disponibles)
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QLatin1String(nombre));
    miembros = new ListaPareada(QLatin1String(nombre_miembros), icono, pagina);
    disponibles = new ListaPareada(QLatin1String(nombre_disponibles), icono, pagina);
    auto* v = new QVBoxLayout(pagina);
    v->addLayout(par_de_listas(miembros, titulo_miembros, disponibles, titulo_disponibles));
    paginas->addTab(pagina, titulo);
    return v;
}

std::function<int(QDialog&)> gl_muestro_dialogo_seguridad;

int muestro_dialogo_seguridad(QDialog& d)
{
    // An empty hook means the normal modal exec(); otherwise the hook's result stands in for the
    // dialog's.
    return gl_muestro_dialogo_seguridad ? gl_muestro_dialogo_seguridad(d) : d.exec();
}

}  // namespace dravolt
