#pragma once
// The items of a combo box or a list view, seen from the business objects. An object that
// fills a combo or a list (`cargo_combo`, `cargo_lista` ...) writes into this interface; the
// forms' combo boxes and list views implement it, and tests use ListaEnMemoria. So the core
// never includes a widget header.
//
// An item has a text (for a list view: its columns, the first being the item's text), an
// integer code or a text code that travels with it, and for list views a check state.

#include <QString>
#include <QStringList>

#include <vector>

namespace dravolt {

class ListaItems {
public:
    virtual ~ListaItems() = default;

    // Removes every item (and with it the selection).
    virtual void limpio() = 0;
    // Adds an item showing `texto` that carries the integer `codigo`.
    virtual void agrego(const QString& texto, int codigo) = 0;
    // Adds an item showing `texto` that carries a text code (tables keyed by text).
    virtual void agrego_clave(const QString& texto, const QString& clave) = 0;
    // Adds a row of several columns (the first is the item's text) with its code and its check
    // box. A combo box shows only the first column and has no check box.
    virtual void agrego_fila(const QStringList& columnas, int codigo, bool marcado) = 0;
    // Puts the items in the order of their texts (a sorted combo box keeps that order anyway).
    virtual void ordeno() = 0;
    virtual int cantidad() const = 0;
    // Selects the item at 0-based `indice`; -1 selects nothing.
    virtual void selecciono(int indice) = 0;

    // Around a long fill, so that a widget repaints once.
    virtual void comienzo_cambios() {}
    virtual void termino_cambios() {}
};

// One item of ListaEnMemoria.
struct ItemLista {
    QStringList columnas;       // the first one is the item's text
    int codigo = 0;
    QString clave;              // the text code, when the item carries one
    bool marcado = false;

    QString texto() const { return columnas.value(0); }
};

// Items kept in memory, in the order added (ordeno() sorts them by text, as a sorted combo box
// shows them). Business-object tests fill one and look at what they got.
class ListaEnMemoria : public ListaItems {
public:
    void limpio() override;
    void agrego(const QString& texto, int codigo) override;
    void agrego_clave(const QString& texto, const QString& clave) override;
    void agrego_fila(const QStringList& columnas, int codigo, bool marcado) override;
    void ordeno() override;
    int cantidad() const override { return static_cast<int>(items.size()); }
    void selecciono(int indice) override { seleccionado = indice; }

    QStringList textos() const;
    std::vector<int> codigos() const;

    std::vector<ItemLista> items;
    int seleccionado = -1;
    int limpiezas = 0;          // how many times limpio() ran
};

}  // namespace dravolt
