#include "widgets/estado_inicial.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWidget>

namespace dravolt {

namespace {

// A control the window made and named. Qt names most of the parts it makes inside its controls
// "qt_…"; a tab bar's scroll buttons it names "ScrollLeftButton" and "ScrollRightButton" and
// shows, hides and enables as the tabs need, so whatever is inside a tab bar is Qt's.
bool propio(const QWidget* w, const QWidget& ventana)
{
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))
        || qobject_cast<const QStackedWidget*>(w->parentWidget()))
        return false;
    for (const QWidget* p = w->parentWidget(); p && p != &ventana; p = p->parentWidget())
        if (qobject_cast<const QTabBar*>(p))
            return false;
    return true;
}

// The text a box shows for `texto` after setPlainText: its line ends ("\r\n", a lone "\r") read
// back as "\n", as the box gives its text.
QString como_lo_muestra(const QString& texto)
{
    QTextDocument d;
    d.setPlainText(texto);
    return d.toPlainText();
}

}  // namespace

void EstadoInicial::guardo(QWidget& ventana)
{
    m_ventana = &ventana;
    m_tamano = ventana.size();
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        if (!propio(w, ventana))
            continue;
        m_controles.push_back({w, w->testAttribute(Qt::WA_Disabled), w->isHidden(), w->testAttribute(Qt::WA_SetPalette), w->palette()});
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(e->parent())) {
            const QSignalBlocker b(e);
            e->setText(e->text());   // where restauro's setText leaves the cursor
            m_ediciones.push_back({e, e->text(), e->cursorPosition()});
        }
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            m_textos.push_back({t, t->toPlainText(), false});
        else if (auto* l = qobject_cast<QLabel*>(w))
            m_etiquetas.emplace_back(l, l->text());
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            m_marcas.emplace_back(c, c->isChecked());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            m_combos.emplace_back(c, c->count() > 0 ? c->currentIndex() : -2);
        else if (auto* g = qobject_cast<QTreeWidget*>(w); g && g->topLevelItemCount() == 0)
            m_grillas.emplace_back(g);
    }
    for (QAction* a : ventana.findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            m_acciones.push_back({a, {a->isEnabled(), a->isVisible()}});
    for (QScrollArea* a : ventana.findChildren<QScrollArea*>())
        m_areas.emplace_back(a);
}

void EstadoInicial::conservo_texto(QPlainTextEdit* caja)
{
    for (Texto& x : m_textos)
        if (x.t == caja)
            x.conservado = true;
}

void pongo_texto(QPlainTextEdit* caja, const QString& texto)
{
    // setPlainText always marks the document as changed on the way, so a box that already shows
    // the text must not be given it again (nor a window that follows its changes told of one).
    const QTextDocument* d = caja->document();
    const QTextCursor cursor = caja->textCursor();
    if (!d->isUndoAvailable() && !d->isRedoAvailable() && !d->isModified() && cursor.position() == 0 && !cursor.hasSelection()
        && caja->verticalScrollBar()->value() == 0 && caja->horizontalScrollBar()->value() == 0
        && caja->toPlainText() == como_lo_muestra(texto))
        return;
    caja->setPlainText(texto);
}

void EstadoInicial::conservo_lista(QComboBox* combo)
{
    for (auto& [c, indice] : m_combos)
        if (c == combo && indice == -2)
            indice = -3;
}

void EstadoInicial::restauro()
{
    for (const Control& c : m_controles) {
        if (!c.w)
            continue;
        if (c.w->testAttribute(Qt::WA_Disabled) != c.deshabilitado)
            c.w->setEnabled(!c.deshabilitado);
        if (c.w->isHidden() != c.oculto)
            c.w->setHidden(c.oculto);
        if (c.paleta_propia)
            c.w->setPalette(c.paleta);
        else if (c.w->testAttribute(Qt::WA_SetPalette))
            c.w->setPalette(QPalette());
    }
    for (const Edicion& x : m_ediciones) {
        QLineEdit* e = x.e;
        if (!e)
            continue;
        // A field already as setText leaves it (its text, no undo history, not changed by
        // hand, nothing selected, its cursor at setText's place) is left alone.
        if (e->text() == x.texto && !e->isUndoAvailable() && !e->isRedoAvailable() && !e->isModified() && !e->hasSelectedText()
            && e->cursorPosition() == x.cursor)
            continue;
        const QSignalBlocker b(e);
        e->setText(x.texto);   // also forgets the field's undo history
    }
    for (const Texto& x : m_textos)
        if (x.t && !x.conservado) {
            const QSignalBlocker b(x.t);
            pongo_texto(x.t, x.texto);   // the same
        }
    for (const auto& [l, texto] : m_etiquetas)
        if (l && l->text() != texto)
            l->setText(texto);
    for (const auto& [c, marcada] : m_marcas)
        if (c) {
            const QSignalBlocker b(c);
            c->setChecked(marcada);
        }
    for (const auto& [c, indice] : m_combos) {
        if (!c)
            continue;
        const QSignalBlocker b(c);
        if (indice == -2)
            c->clear();
        else
            c->setCurrentIndex(indice == -3 ? -1 : indice);
    }
    for (const QPointer<QTreeWidget>& g : m_grillas)
        if (g)
            g->clear();
    for (const auto& [a, estado] : m_acciones)
        if (a) {
            a->setEnabled(estado.first);
            a->setVisible(estado.second);
        }
    if (m_ventana) {
        for (const QPointer<QScrollArea>& a : m_areas)
            if (a)
                a->ensureVisible(0, 0);
        m_ventana->resize(m_tamano);
    }
    for (MiembroInicial* m : m_miembros)
        m->restauro();
}

}  // namespace dravolt
