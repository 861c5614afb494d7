/*
 * Keeps the full list of entries in Datos and shows a sorted part of it as the combo's items.
 * Adding an entry writes to both; a key released in the edit field goes through eventFilter and
 * tecla_soltada to filtro, which rebuilds the items from Datos. Each item carries its own code as
 * data, so the getters read the right one however far the list is narrowed.
 */
#include "widgets/comboboxvtx.h"

#include "base/reglas_listas.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace dravolt {

namespace {

// What a visible item carries: the text code when the entry has one, else its integer code.
QVariant dato_de(const TDatoComboVtx& d)
{
    // The variant's type matters later: GetClave recognises a text code by its being a string.
    return d.clave.isEmpty() ? QVariant(d.codigo) : QVariant(d.clave);
}

}  // namespace

TDatoComboVtx& TDatosComboVtx::add()
{
    // Growing a deque at the end leaves references to its elements valid, so callers may fill in
    // the entry afterwards.
    m_items.emplace_back();
    return m_items.back();
}

TComboBoxVtx::TComboBoxVtx(QWidget* parent) : QComboBox(parent)
{
    SetSmart(true);
    // activated comes from the user's choice, not from setCurrentIndex, so selecting an item from
    // the program does not emit cambio here.
    connect(this, &QComboBox::activated, this, [this](int) { emit cambio(); });
}

void TComboBoxVtx::SetSmart(bool Smart)
{
    if (Smart) {
        setEditable(true);
        setCompleter(nullptr);                      // the control narrows its entries itself
        setInsertPolicy(QComboBox::NoInsert);
        // Leaving editable mode deletes the line edit, so the new one needs the filter installed
        // again.
        lineEdit()->installEventFilter(this);
    } else {
        setEditable(false);                         // a drop-down list: typing jumps to an item
    }
}

void TComboBoxVtx::inserto_visible(const QString& nombre, const QVariant& dato)
{
    // The position after every item that sorts before or with the new one.
    int desde = 0, hasta = count();
    // Binary search, which relies on the items being sorted already. With A, C, C, E and a new C,
    // desde goes 0, 3 and stops at 3: after its equals, before E.
    while (desde < hasta) {
        const int medio = (desde + hasta) / 2;
        if (compara_textos_lista(itemText(medio), nombre) <= 0)
            desde = medio + 1;
        else
            hasta = medio;
    }
    // Qt may make the first item added to an empty combo current, replacing the typed text; both
    // are noted here to be put back.
    const int antes = currentIndex();
    const QString edicion = isEditable() ? currentText() : QString();
    const QSignalBlocker bloqueo(this);
    insertItem(desde, nombre, dato);
    if (antes < 0 && currentIndex() >= 0) {      // adding an item selects nothing
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(edicion);
    }
}

void TComboBoxVtx::AddItem(const QString& s)
{
    Datos.add().nombre = s;
    inserto_visible(s, QVariant());                 // a visible item without code
}

void TComboBoxVtx::AddItem(const QString& s, int Cod)
{
    TDatoComboVtx& d = Datos.add();
    d.nombre = s;
    d.codigo = Cod;
    inserto_visible(d.nombre, dato_de(d));
}

void TComboBoxVtx::agrego_clave(const QString& texto_item, const QString& clave)
{
    TDatoComboVtx& d = Datos.add();
    d.nombre = texto_item;
    d.clave = clave;
    // A clave that is not a whole number gives 0; "007" gives 7.
    d.codigo = clave.toInt();
    inserto_visible(d.nombre, dato_de(d));
}

void TComboBoxVtx::AddStrings(const QList<QPair<QString, int>>& Source)
{
    for (const auto& linea : Source)
        AddItem(linea.first, linea.second);
}

void TComboBoxVtx::AddData(const TComboBoxVtx& Source)
{
    Clear();
    // Reads the entries, not the visible items, so a narrowed Source is still copied whole.
    for (int i = 0; i < Source.Datos.Count(); ++i) {
        const TDatoComboVtx& d = Source.Datos.get_item(i);
        if (d.clave.isEmpty())
            AddItem(d.nombre, d.codigo);
        else
            agrego_clave(d.nombre, d.clave);
    }
}

void TComboBoxVtx::Clear()
{
    Datos.Clear();
    QComboBox::clear();
    if (isEditable())
        clearEditText();
}

int TComboBoxVtx::GetCodigo() const
{
    if (currentIndex() < 0)
        return -1;
    // An item without a code, or with a clave that is not a number, gives 0, distinct from the -1
    // of no selection.
    return itemData(currentIndex()).toInt();
}

QString TComboBoxVtx::GetClave() const
{
    if (currentIndex() < 0)
        return QString();
    const QVariant v = itemData(currentIndex());
    // Without the type check an integer code 12 would come back as the text "12".
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool TComboBoxVtx::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyRelease && isEditable() && objeto == lineEdit()) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // A key held down sends repeated releases; the list is filtered once, at the real one.
        if (!tecla->isAutoRepeat())
            tecla_soltada(tecla->key());
    }
    return QComboBox::eventFilter(objeto, evento);
}

void TComboBoxVtx::tecla_soltada(int tecla)
{
    if (view() && view()->isVisible())
        return;                                     // the list is dropped down
    if (!isEditable())
        return;                                     // a drop-down list does its own search
    // Filtering ends by placing the cursor or a selection, which would undo what Home has just
    // done.
    if (tecla == Qt::Key_Home || tecla == Qt::Key_Shift || tecla == Qt::Key_Down)
        return;
    texto_anterior = lineEdit()->text();
    texto = texto_anterior;
    filtro(texto);
    if (count() == 1) {
        const int inicio = inicio_seleccion_completada(texto_anterior, texto);
        // With "Madrid" completed and inicio at 3, the last 6 - 3 = 3 characters are selected, so
        // the next letter typed replaces "rid".
        lineEdit()->setSelection(inicio, static_cast<int>(texto.size()) - inicio);
    } else {
        // Rebuilding the items can empty the edit field, so the typed text is written back.
        lineEdit()->setText(texto);
        lineEdit()->setCursorPosition(static_cast<int>(texto.size()));
    }
}

void TComboBoxVtx::filtro(const QString& buscado)
{
    // buscado may be the member texto itself, as tecla_soltada passes it: do not read it after
    // texto is assigned below.
    QStringList nombres;
    for (int i = 0; i < Datos.Count(); ++i)
        nombres << Datos.get_item(i).nombre;
    const std::vector<int> quedan = filtro_combo(nombres, buscado);
    QStringList visibles;
    for (int i : quedan)
        visibles << nombres[i];
    const std::vector<int> orden = orden_textos_lista(visibles);

    {
        const QSignalBlocker bloqueo(this);
        setUpdatesEnabled(false);
        QComboBox::clear();
        QStringList textos;
        for (int k : orden)
            textos << visibles[k];
        insertItems(0, textos);
        // orden indexes visibles, whose positions match quedan, which indexes Datos. If quedan is
        // {0, 2} and orden is {1, 0}, the first item takes its data from entry 2.
        for (int j = 0; j < static_cast<int>(orden.size()); ++j)
            setItemData(j, dato_de(Datos.get_item(quedan[static_cast<size_t>(orden[static_cast<size_t>(j)])])));
        if (count() == 1) {
            texto = itemText(0);
            setCurrentIndex(0);
            setEditText(texto);
        } else {
            setCurrentIndex(-1);
        }
        setUpdatesEnabled(true);
    }
    // Emitted after the blocker's scope has ended, or the signal would be lost.
    if (count() == 1)
        emit cambio();
}

}  // namespace dravolt
