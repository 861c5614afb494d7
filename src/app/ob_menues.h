#pragma once
// The menu model: the rows of the menu tables of the customs reference database, from which the
// main window builds its menu bar, its stacked toolbars and their buttons at start-up.
//
// TRMENU01 holds one row per menu item, toolbar or toolbar button, arranged as a tree by `padre`
// (0 for a top-level row); each row names the main window's action it runs (`evento`). TRMENU02
// holds the captions by language. The model keeps the rows in model order: first every row under
// 0 by id, then, for each of them in turn, its children by id followed by the groups below
// those children in the same manner. Every row comes after its parent.

#include "database/vtxquery.h"

#include <QHash>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

namespace dravolt {

// One loaded row.
class item_menu {
public:
    QString caption;        // the caption in the loaded language, or "Cod " and the id
    int id = 0;
    int padre = 0;          // the parent id the row was loaded under
    QString nombre;         // component name of the built element
    QString accion;         // the action it runs, upper-cased
    QString tipo;           // "TMENUITEM", "TTOOLBAR" or "TTOOLBUTTON" (upper-cased)
    bool visible = false;   // `visible` equal to 1
    int imagen = 0;         // image index; for a toolbar the image list (1, 2 or 3)
    int imagen_disab = 0;   // for a toolbar: image of its leading blank button
    int barra_hija = 0;     // for a button: id of the toolbar it opens; 0 or less for none
    int fila = 0;           // for a toolbar: its row in the stack of bars
};

inline const QString kTipoItemMenu = QStringLiteral("TMENUITEM");
inline const QString kTipoBarra = QStringLiteral("TTOOLBAR");
inline const QString kTipoBoton = QStringLiteral("TTOOLBUTTON");

// The rows in model order.
class items_menu {
public:
    item_menu& add();
    item_menu& get_item(int i) { return m_items.at(static_cast<size_t>(i)); }
    const item_menu& get_item(int i) const { return m_items.at(static_cast<size_t>(i)); }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

    // The last row in model order whose action is `evento` (without regard to case); nullptr
    // when none.
    const item_menu* get_item_por_evento(const QString& evento) const;
    // The last row in model order with that id; nullptr when none.
    const item_menu* get_item_por_id(int id) const;
    // The `nombre` of the last row whose id is `id_padre`; empty when none.
    QString nombre_del_padre(int id_padre) const;

private:
    std::deque<item_menu> m_items;
};

// The menu model on a connection to the customs reference database.
class menu {
public:
    // Makes sure that the web-officialization menu item exists (below), then waits for cargo.
    // Menu tables that cannot be read are logged here and reported by cargo.
    explicit menu(DBConn& db);

    // Loads the subtree under `padre` with the captions of language `idioma`, appending to
    // `items`. A row that is its own ancestor (a loop in the table) is left out. Raises ErrorBD
    // when the tables cannot be read.
    void cargo(int padre, const QString& idioma);
    QString nombre_del_padre(int id_padre) const { return items.nombre_del_padre(id_padre); }

    items_menu items;

    // The menu item "Envio Oficializacion Web" (action EnvioOfiWeb under row 2) is added when no
    // row names that action: as row 2000 when that id is free, otherwise under the next free id
    // above it, so an existing row is never overwritten. Each statement ignores its failure.
    // Returns the id written, or 0 when the row was already there or TRMENU01 cannot be read.
    int verifico_envio_oficializacion_web();

private:
    void cargo_rama(int padre, const QString& idioma, std::vector<int>& ancestros);
    QString caption_de(int id, const QString& idioma);

    TVtxQuery cons;
    TVtxQuery cons1;
    bool m_captions_leidas = false;
    QString m_idioma_captions;                 // the language whose captions are in m_captions
    QHash<int, QString> m_captions;            // TRMENU02 of that language, by id
};

// The model of the program, created at start-up on the customs reference connection.
extern std::unique_ptr<menu> gl_menu;

}  // namespace dravolt
