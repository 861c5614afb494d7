/*
 * Turns a typed number into one row of a picker's list, without ever settling for a near match.
 * The functions rest on filas_del_numero(), which collects the exact matches.
 * marco_fila_del_numero() follows the typing as it happens, while elijo_numero_escrito() makes the
 * final choice, loading the list again if needed. A key filter on the list sends printable
 * characters to the number field, so typing has the same effect in either place.
 */
#include "crt/forms/selector_numero.h"

#include "base/mensajes.h"
#include "widgets/listviewex.h"
#include "crt/forms/utiles_crt.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace dravolt {

QList<QTreeWidgetItem*> filas_del_numero(const TListViewEx* lista, const QString& numero)
{
    QList<QTreeWidgetItem*> r;
    const QString buscado = numero.trimmed();
    if (buscado.isEmpty())
        return r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            r << lista->topLevelItem(i);
    return r;
}

// With two rows numbered 100 and the second selected, the result is that row and a count of 2;
// with neither selected nor ticked, it is a null row and a count of 2. Callers need the count to
// tell that case from a number not listed at all.
FilaDelNumero fila_del_numero(const TListViewEx* lista, const QString& numero)
{
    const QList<QTreeWidgetItem*> filas = filas_del_numero(lista, numero);
    FilaDelNumero r;
    r.cuantas = int(filas.size());
    QTreeWidgetItem* actual = lista->currentItem();
    // Being current is not enough: sin_fila_elegida() leaves a row current but unselected, and
    // that row must not count as the clerk's choice.
    if (actual && actual->isSelected() && filas.contains(actual))
        r.fila = actual;
    else if (lista->Checkboxes()) {
        for (QTreeWidgetItem* f : filas)
            if (f->checkState(0) == Qt::Checked) {
                r.fila = f;
                break;
            }
    }
    if (!r.fila && filas.size() == 1)
        r.fila = filas.front();
    return r;
}

namespace {

// No row chosen; with `mostrada`, that row is the one the list stands on and shows, unchosen, so
// that the arrows start from it.
void sin_fila_elegida(TListViewEx* lista, QTreeWidgetItem* mostrada)
{
    lista->clearSelection();
    if (!mostrada) {
        lista->setCurrentItem(nullptr);
        return;
    }
    // NoUpdate moves the current index without touching the selection. setCurrentItem() would
    // select the row and so choose it.
    lista->selectionModel()->setCurrentIndex(lista->indexFromItem(mostrada), QItemSelectionModel::NoUpdate);
    lista->scrollToItem(mostrada);
}

void elijo_fila(TListViewEx* lista, QTreeWidgetItem* it)
{
    lista->setCurrentItem(it);
    it->setSelected(true);
    lista->scrollToItem(it);
}

}  // namespace

void marco_fila_del_numero(TListViewEx* lista, const QString& numero)
{
    const QList<QTreeWidgetItem*> filas = filas_del_numero(lista, numero);
    // Matches are whole numbers: typing 12 on the way to 123 does not choose row 123. With no
    // match, value(0) gives a null pointer and the list is left without a current row.
    if (filas.size() == 1)
        elijo_fila(lista, filas.front());
    else
        sin_fila_elegida(lista, filas.value(0));
}

namespace {

// Event filter owned by the list it watches, so it goes when the list goes.
class EscrituraAlNumero : public QObject {
public:
    EscrituraAlNumero(TListViewEx* lista, QLineEdit* numero) : QObject(lista), m_numero(numero) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const QString texto = tecla->text();
        // Arrows carry no text, Enter and space count as blanks, and Backspace is not printable,
        // so they all stay with the list, as do shortcuts with Ctrl, Alt or Meta.
        if (texto.isEmpty() || texto.at(0).isSpace() || !texto.at(0).isPrint()
            || (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        // The first character starts a new number (the field may show the row stood on); the
        // next ones are added to it.
        if (!m_numero->hasFocus()) {
            m_numero->setFocus(Qt::ShortcutFocusReason);
            m_numero->selectAll();
        } else {
            m_numero->end(false);
        }
        // Sending a key press, instead of setting the text, makes the field emit textEdited, and
        // the row then follows. Returning true keeps the list from using the same key for its own
        // search.
        QKeyEvent copia(tecla->type(), tecla->key(), tecla->modifiers(), texto);
        QCoreApplication::sendEvent(m_numero, &copia);
        return true;
    }

private:
    // Not owned; it must remain valid while the list can receive keys.
    QLineEdit* m_numero;
};

}  // namespace

void escritura_al_numero(TListViewEx* lista, QLineEdit* numero)
{
    lista->installEventFilter(new EscrituraAlNumero(lista, numero));
}

bool elijo_numero_escrito(TListViewEx* lista, QLineEdit* numero, const std::function<void()>& recargo,
                          const QString& documento, const QString& ninguna)
{
    const QString buscado = numero->text().trimmed();
    FilaDelNumero elegida = fila_del_numero(lista, buscado);
    if (elegida.cuantas == 0) {
        // Ticks are remembered by code because the reload replaces the items; no row pointer taken
        // before recargo() may be used after it.
        const QList<int> marcados = codigos_marcados(lista);
        recargo();
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (marcados.contains(TListViewEx::codigo_de(lista->topLevelItem(i))))
                lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
        elegida = fila_del_numero(lista, buscado);
    }
    if (!elegida.fila) {
        sin_fila_elegida(lista, elegida.cuantas > 1 ? filas_del_numero(lista, buscado).front() : nullptr);
        // The count is put in first, then both texts in a single arg() call, so a percent sign in
        // the typed number is not taken for a placeholder. Two matches for 100 read "Hay 2 CRT con
        // el número 100...".
        if (elegida.cuantas > 1)
            muestro_mensaje_error(QStringLiteral("Hay %1 %2 con el número %3 en la lista: elija en ella el que desea y acepte.")
                                      .arg(elegida.cuantas)
                                      .arg(documento, buscado));
        else
            muestro_mensaje_error(ninguna);
        numero->setFocus();
        // A number not found is selected so that the next key replaces it; one that has several
        // rows is right and stays as typed.
        if (elegida.cuantas == 0)
            numero->selectAll();
        return false;
    }
    elijo_fila(lista, elegida.fila);
    if (lista->Checkboxes())
        elegida.fila->setCheckState(0, Qt::Checked);
    return true;
}

}  // namespace dravolt
