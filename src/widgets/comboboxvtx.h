#pragma once
// A combo box whose entries carry integer codes and narrow while the user types. Besides its
// visible items it keeps every entry added through its own operations (Datos, in the order
// added); at each key released in the edit field the visible items become the entries whose
// name contains the typed text, without regard to case, kept sorted. When one entry is left it
// is completed and selected, and the rest of its name after the typed part is selected.
// Items added straight to QComboBox are not entries and disappear at the first filtering.

#include "base/lista_items.h"

#include <QComboBox>
#include <QList>
#include <QPair>
#include <QString>

#include <deque>

class QLabel;

namespace dravolt {

// One entry of a TComboBoxVtx.
class TDatoComboVtx {
public:
    int codigo = 0;
    QString nombre;         // the visible text
    QString clave;          // the text code of an entry that carries one (empty otherwise)
};

class TDatosComboVtx {
public:
    TDatoComboVtx& add();
    TDatoComboVtx& get_item(int i) { return m_items.at(static_cast<size_t>(i)); }
    const TDatoComboVtx& get_item(int i) const { return m_items.at(static_cast<size_t>(i)); }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::deque<TDatoComboVtx> m_items;
};

class TComboBoxVtx : public QComboBox, public ListaItems {
    Q_OBJECT
public:
    explicit TComboBoxVtx(QWidget* parent = nullptr);

    void AddItem(const QString& s);                 // an entry without code (0)
    void AddItem(const QString& s, int Cod);
    void AddStrings(const QList<QPair<QString, int>>& Source);
    void AddData(const TComboBoxVtx& Source);       // replaces the entries by those of Source
    void Clear();                                   // entries, visible items and edit text
    int GetCodigo() const;                          // of the selected item; -1 when none
    QString GetClave() const;                       // text code of the selected item; empty when none
    // On: the typing field that narrows the entries. Off: a drop-down list (no typing).
    void SetSmart(bool Smart);

    // ListaItems
    void limpio() override { Clear(); }
    void agrego(const QString& texto, int codigo) override { AddItem(texto, codigo); }
    void agrego_clave(const QString& texto, const QString& clave) override;
    void agrego_fila(const QStringList& columnas, int codigo, bool) override { AddItem(columnas.value(0), codigo); }
    void ordeno() override {}                       // the items are kept sorted
    int cantidad() const override { return count(); }
    void selecciono(int indice) override { setCurrentIndex(indice); }
    void comienzo_cambios() override { setUpdatesEnabled(false); }
    void termino_cambios() override { setUpdatesEnabled(true); }

    TDatosComboVtx Datos;
    int cont = 0;                   // not used by the control
    QString texto;                  // the edit text after the last filtering
    QString texto_anterior;         // the edit text as typed, before the last filtering
    QLabel* Lbl = nullptr;          // not used by the control

signals:
    // The change event: an entry was chosen, by completion of the typed text or from the list.
    void cambio();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void tecla_soltada(int tecla);
    void filtro(const QString& buscado);
    void inserto_visible(const QString& nombre, const QVariant& dato);
};

}  // namespace dravolt
