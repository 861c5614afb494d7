#include "crt/forms/selector_numero.h"

#include "base/mensajes.h"
#include "widgets/listviewex.h"
#include "crt/forms/utiles_crt.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace dravolt {

QTreeWidgetItem* fila_del_numero(const TListViewEx* lista, const QString& numero)
{
    const QString buscado = numero.trimmed();
    if (buscado.isEmpty())
        return nullptr;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return lista->topLevelItem(i);
    return nullptr;
}

void marco_fila_del_numero(TListViewEx* lista, const QString& numero)
{
    if (QTreeWidgetItem* it = fila_del_numero(lista, numero)) {
        lista->setCurrentItem(it);
        it->setSelected(true);
        lista->scrollToItem(it);
        return;
    }
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
}

namespace {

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
        QKeyEvent copia(tecla->type(), tecla->key(), tecla->modifiers(), texto);
        QCoreApplication::sendEvent(m_numero, &copia);
        return true;
    }

private:
    QLineEdit* m_numero;
};

}  // namespace

void escritura_al_numero(TListViewEx* lista, QLineEdit* numero)
{
    lista->installEventFilter(new EscrituraAlNumero(lista, numero));
}

bool elijo_numero_escrito(TListViewEx* lista, QLineEdit* numero, const std::function<void()>& recargo,
                          const QString& mensaje)
{
    const QString buscado = numero->text().trimmed();
    QTreeWidgetItem* it = fila_del_numero(lista, buscado);
    if (!it) {
        const QList<int> marcados = codigos_marcados(lista);
        recargo();
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (marcados.contains(TListViewEx::codigo_de(lista->topLevelItem(i))))
                lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
        it = fila_del_numero(lista, buscado);
    }
    if (!it) {
        lista->clearSelection();
        lista->setCurrentItem(nullptr);
        muestro_mensaje_error(mensaje);
        numero->setFocus();
        numero->selectAll();
        return false;
    }
    lista->setCurrentItem(it);
    it->setSelected(true);
    lista->scrollToItem(it);
    if (lista->Checkboxes())
        it->setCheckState(0, Qt::Checked);
    return true;
}

}  // namespace dravolt
