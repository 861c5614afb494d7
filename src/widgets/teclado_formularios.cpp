/*
 * Lets forms be worked without the mouse, through two event filters and a set of shortcuts. One
 * filter, on the application, moves the focus when a window is shown; the other, on a list, turns
 * its editing keys into calls to the given functions. The shortcuts click buttons and turn tab
 * pages. Filters and shortcuts are children of an object they serve or of its window, so Qt
 * deletes them with it.
 */
#include "widgets/teclado_formularios.h"

#include "base/mensajes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace dravolt {

namespace {

// Every row of the list as one text (its cells, column by column), in the list's order.
QStringList filas(const QAbstractItemView* lista)
{
    QStringList r;
    const QAbstractItemModel* m = lista->model();
    if (!m)
        return r;
    // Counts only top-level rows; children in a tree model are not read.
    for (int f = 0; f < m->rowCount(); ++f) {
        QStringList celdas;
        for (int c = 0; c < m->columnCount(); ++c)
            celdas << m->index(f, c).data().toString();
        // The separator keeps rows apart whose cells run together alike: "ab", "c" and "a", "bc"
        // would otherwise give the same text.
        r << celdas.join(QChar(0x1f));
    }
    return r;
}

// The first row that was not in `antes` (counting repeated rows); -1 when none.
int fila_nueva(const QStringList& antes, const QStringList& despues)
{
    // How often each text occurred before. With A, A, B before and A, A, A, B after, the first two
    // A use up the count and index 2 is the answer.
    QHash<QString, int> vistas;
    for (const QString& f : antes)
        ++vistas[f];
    for (int i = 0; i < despues.size(); ++i) {
        // An unknown text is inserted here with a count of 0, so it is reported at once; a row
        // whose text changed counts as new too.
        int& n = vistas[despues.at(i)];
        if (n == 0)
            return i;
        --n;
    }
    return -1;
}

// Check boxes and radio buttons are neither class, so they still count as fields.
bool es_boton(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
}

// A window of the program: its own class (one without a meta-object of its own reads as the
// plain dialog or widget it derives from), not one of Qt's standard dialogs, menus or pop-ups.
bool es_formulario_propio(const QWidget* w)
{
    const QByteArray clase(w->metaObject()->className());
    return clase.startsWith("dravolt::") || clase == "QDialog" || clase == "QWidget";
}

class TeclasLista : public QObject {
public:
    TeclasLista(QAbstractItemView* lista, std::function<void()> agrego, std::function<void()> modifico,
                std::function<void()> elimino)
        : QObject(lista), m_agrego(std::move(agrego)), m_modifico(std::move(modifico)), m_elimino(std::move(elimino))
    {
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // The numeric keypad's Enter carries KeypadModifier and must pass; combinations such as
        // Shift+Delete or Ctrl+Insert stay with the list.
        if (tecla->modifiers() & ~(Qt::KeypadModifier))
            return false;
        // Points at one of the three members, so its address also tells later which key was
        // pressed.
        const std::function<void()>* accion = nullptr;
        switch (tecla->key()) {
        case Qt::Key_Insert: accion = &m_agrego; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: accion = &m_modifico; break;
        case Qt::Key_Delete: accion = &m_elimino; break;
        default: return false;
        }
        // Checked before the override is accepted, so a form shortcut on an unassigned key still
        // works.
        if (!*accion)
            return false;
        if (tipo == QEvent::ShortcutOverride) {
            evento->accept();           // the list takes the key before any shortcut of the form
            return true;
        }
        auto* lista = qobject_cast<QAbstractItemView*>(objeto);
        const bool agrega = accion == &m_agrego && lista && lista->model();
        const QStringList antes = agrega ? filas(lista) : QStringList();
        // The action may destroy the list; this pointer then turns null and the selection step is
        // skipped.
        const QPointer<QAbstractItemView> sigue(lista);
        (*accion)();
        if (agrega && sigue) {
            // Found by comparing texts, not positions, so it works wherever the row landed, even
            // if the action reloaded or sorted the list.
            const int nueva = fila_nueva(antes, filas(lista));
            // Nothing new, as when the action added no row: the current row is left alone.
            if (nueva >= 0) {
                const QModelIndex i = lista->model()->index(nueva, 0);
                lista->setCurrentIndex(i);
                // Selects the whole row, whatever selection behaviour the view is set to.
                if (lista->selectionModel())
                    lista->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                lista->scrollTo(i);
            }
        }
        return true;                    // an Enter used here never reaches the form's default button
    }

private:
    std::function<void()> m_agrego;
    std::function<void()> m_modifico;
    std::function<void()> m_elimino;
};

// Puts the focus on the first field of a window of the program that opens without it.
class FocoInicial : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // An application filter sees the events of every object, so the widget check must come
        // before the cast below.
        if (evento->type() != QEvent::Show || !objeto->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(objeto);
        if (!w->isWindow() || qobject_cast<QMainWindow*>(w) || !es_formulario_propio(w))
            return false;
        // After the dialog's own choice of focus (its default button), which runs once shown.
        QPointer<QWidget> ventana(w);
        // With the window as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, w, [ventana] {
            if (!ventana || !ventana->isVisible())
                return;
            QWidget* actual = ventana->focusWidget();
            // A focus already on a real field is respected; one on the window itself, a button or
            // a tab bar is replaced.
            if (actual && actual != ventana && !es_boton(actual) && !qobject_cast<QTabBar*>(actual))
                return;
            // The Tab reason makes a line edit select its text, as when the user tabs into it.
            if (QWidget* campo = primer_campo(ventana))
                campo->setFocus(Qt::TabFocusReason);
        });
        return false;
    }
};

}  // namespace

void boton_con_tecla(QAbstractButton* boton, const QKeySequence& tecla, QWidget* campo)
{
    // Also keeps a mouse click on the button from taking the focus out of the field.
    boton->setFocusPolicy(Qt::NoFocus);
    auto* atajo = new QShortcut(tecla, campo ? campo : boton);
    // Limited to the field and its children, the same key can serve several buttons of one form,
    // each beside its own field.
    atajo->setContext(campo ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
    QObject::connect(atajo, &QShortcut::activated, boton, [boton] {
        // A hidden button would still react to click(), so visibility is checked here.
        if (boton->isVisible() && boton->isEnabled())
            boton->click();
    });
    QString ayuda = boton->toolTip();
    if (ayuda.isEmpty())
        ayuda = boton->text();
    const QString nombre = tecla.toString(QKeySequence::NativeText);
    // A tooltip "Agregar" with F2 becomes "Agregar (F2)"; without tooltip or text, the key stands
    // alone. A second call would append again.
    boton->setToolTip(ayuda.isEmpty() ? nombre : ayuda + QStringLiteral(" (") + nombre + QLatin1Char(')'));
}

void teclas_lista(QAbstractItemView* lista, std::function<void()> agrego, std::function<void()> modifico,
                  std::function<void()> elimino)
{
    // The list owns the filter. Calling this twice adds a second one, which sees the keys first.
    lista->installEventFilter(new TeclasLista(lista, std::move(agrego), std::move(modifico), std::move(elimino)));
}

std::function<void()> preguntando_al_eliminar(QAbstractItemView* lista, std::function<void()> elimino)
{
    // The returned function may outlive the list, so it holds a guarded pointer.
    const QPointer<QAbstractItemView> vista(lista);
    return [vista, elimino = std::move(elimino)] {
        if (!vista || !elimino)
            return;
        bool con_datos = false;
        const QModelIndex actual = vista->currentIndex();
        // A current row that is not selected, or one with only blank cells, goes to `elimino`
        // without a question.
        if (actual.isValid() && vista->selectionModel() && vista->selectionModel()->isSelected(actual)) {
            const QAbstractItemModel* m = vista->model();
            for (int c = 0; c < m->columnCount(actual.parent()) && !con_datos; ++c)
                con_datos = !m->index(actual.row(), c, actual.parent()).data().toString().trimmed().isEmpty();
        }
        if (con_datos && !pregunto_confirmacion(QStringLiteral("¿Desea eliminar la fila seleccionada?")))
            return;
        elimino();
    };
}

void paginas_con_ctrl_tab(QTabWidget* paginas)
{
    // The window is looked up now, so `paginas` must already be placed in its form.
    QWidget* ventana = paginas->window();
    const QPointer<QTabWidget> p(paginas);
    const auto paso = [p](int n) {
        if (!p || p->count() == 0)
            return;
        // Pages switched off are passed over.
        for (int i = 1; i <= p->count(); ++i) {
            // Wraps both ways: with 4 pages, from page 0 and n = -1, the remainder is -1 and
            // adding 4 gives page 3.
            const int destino = ((p->currentIndex() + n * i) % p->count() + p->count()) % p->count();
            if (p->isTabEnabled(destino) && p->isTabVisible(destino)) {
                p->setCurrentIndex(destino);
                return;
            }
        }
    };
    // Qt may report Shift+Tab as Backtab, so going back needs both forms.
    for (const QKeySequence& tecla : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}) {
        auto* atajo = new QShortcut(tecla, ventana);
        atajo->setContext(Qt::WindowShortcut);
        const int n = tecla[0].key() == Qt::Key_Tab && !(tecla[0].keyboardModifiers() & Qt::ShiftModifier) ? 1 : -1;
        QObject::connect(atajo, &QShortcut::activated, paginas, [paso, n] { paso(n); });
    }
}

QWidget* primer_campo(QWidget* ventana)
{
    // The focus chain is a ring: coming back to the window means every widget was tried.
    for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain()) {
        if (w->window() != ventana || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget* destino = w;                      // a tab widget hands its focus to its bar
        while (destino->focusProxy())
            destino = destino->focusProxy();
        if (es_boton(destino) || qobject_cast<QTabBar*>(destino))
            continue;
        // The widget itself is returned, not its proxy, since setFocus follows the proxy.
        return w;
    }
    return nullptr;
}

void instalo_teclado_formularios(QApplication& app)
{
    // The mark lives on the application object, so it lasts exactly as long as the filter.
    if (app.property("dravolt_teclado_formularios").toBool())
        return;
    app.setProperty("dravolt_teclado_formularios", true);
    app.installEventFilter(new FocoInicial(&app));
}

}  // namespace dravolt
