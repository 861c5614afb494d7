#pragma once
// Small code tables kept wholly in memory. A reference-data object reads its table once, the
// first time it is looked at (TablaEnMemoria), into a TVtxClientDataset; look-ups by code and by
// name and the filling of combo boxes then walk that copy without going back to the database.
// TVtxDataSet is the loader and holds the look-ups; one global instance, gl_dataset, serves every
// code table.
//
// A column is reached by a logical name, matched without regard to case; at first it is the
// column's own name. Cambio_Nombre_Campo gives a column another logical name, so that a table
// whose name column is called otherwise (currencies: "Moneda") answers the shared look-ups,
// which always ask for "codigo" and "nombre".

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dravolt {

// One column of an in-memory table.
class TCampo {
public:
    QString Nombre;         // the logical name, in capitals
    QString FieldName;      // the physical column name (in capitals)
    QMetaType FieldType;    // not filled by the loader
    int Largo = 0;          // the column's size as the database reports it (0 when unknown)
};

class TCampos {
public:
    TCampo& add();
    TCampo& get_item(int i) { return m_items.at(static_cast<size_t>(i)); }
    const TCampo& get_item(int i) const { return m_items.at(static_cast<size_t>(i)); }
    int Count() const { return static_cast<int>(m_items.size()); }
    // The physical name of the last column whose logical name equals `nombre` in capitals;
    // empty when none.
    QString Doy_Nombre(const QString& nombre) const;

private:
    std::deque<TCampo> m_items;
};

// The in-memory copy of one table, rows in the order of the loading select.
class TVtxClientDataset {
public:
    bool activa = false;        // the load succeeded; every look-up gives its empty result otherwise
    bool usar_Codigo = false;   // names are stored as the code, " - " and the name
    int Largo_Codigo = 0;       // when above 0, that code is padded on the left with "0" to this length
    QString TableName;
    QString Query;              // the select that loaded it, trimmed
    TVtxQuery* ConsData = nullptr;  // the query that loaded it, kept for reloading (not owned)
    TCampos campos;

    // The value of a column of the current row by logical name; nothing when no column answers
    // to that name (no error). At the end of the rows the value is empty.
    std::optional<Campo> FieldByName(const QString& nombre) const;
    // The same for any row (0-based), without moving the current row.
    std::optional<Campo> valor(int fila, const QString& nombre) const;
    bool Cambio_Nombre_Campo(const QString& CampoAnterior, const QString& Campo_Actual);

    // Walking the rows in load order. An unloaded table has no rows.
    void First() { m_actual = 0; }
    void Next() { if (m_actual < RecordCount()) ++m_actual; }
    bool Eof() const { return m_actual >= RecordCount(); }
    int RecordCount() const { return activa ? static_cast<int>(m_filas.size()) : 0; }

private:
    friend class TVtxDataSet;
    int columna(const QString& logico) const;   // position of the physical column, -1 when none

    std::vector<QString> m_columnas;            // physical names in capitals, in result order
    std::vector<std::vector<QVariant>> m_filas;
    int m_actual = 0;
    QString m_codigo_field;                     // the code column used for the name prefix
};

class TVtxDataSet {
public:
    // The code column whose value goes in front of the names; "codigo" while it is not set.
    QString CodigoField() const;
    void setCodigoField(const QString& nombre) { fcodigoField = nombre; }

    // Loads `Tabla` through `Cons`: "select * from " + Tabla, "where " + where when given,
    // "order by " + orden when given. `where` and `orden` are fragments written in code, never
    // text from outside. Always returns a table; it is unloaded (activa false) when the select
    // fails, and nothing is shown.
    std::unique_ptr<TVtxClientDataset> CreateDataSet(const QString& Tabla, TVtxQuery& Cons,
                                                     const QString& orden = QString(), bool Cod = false,
                                                     int largo = 0, const QString& where = QString(),
                                                     const QString& CodigoField = QString());

    // The integer code of the first row whose name equals `nombre` (with case); 0 when none or
    // when the code is not a whole number. With names shown with their codes, both sides are
    // compared after their first "-", trimmed.
    int doy_codigo(const QString& nombre, TVtxClientDataset& data);
    // The same, the code as text; empty when none.
    QString doy_codigo_String(const QString& nombre, TVtxClientDataset& data);
    // The stored name of the first row with that code; empty when none.
    QString doy_nombre(int codigo, TVtxClientDataset& data);
    QString doy_nombre(const QString& codigo, TVtxClientDataset& data);   // reloads first when stale

    // Clears the combo and adds every row's name carrying its code: an integer code whatever
    // integer type the driver reports, or a text code; rows whose code is of another kind are
    // left out. Then sorts, and selects the item when there is exactly one. An unloaded table
    // leaves the combo as it was.
    void cargo_combo_nombre(ListaItems& combo, TVtxClientDataset& data);
    // Clears the combo and adds the code of every row whose code is text; sorts; selects the
    // only item when there is one.
    void cargo_combo_codigo(ListaItems& combo, TVtxClientDataset& data);

    bool Cambio_Nombre_Campo(const QString& CampoAnterior, const QString& Campo_Actual,
                             TVtxClientDataset& data);

    // A value of another column: the first row whose search column equals the value and whose
    // result column is not 0 (not empty); 0 (empty) when no row gives one.
    int Doy_Valor_Int(const QString& Campo_busqueda, const QString& Campo_Resultante, int Valor_Busqueda,
                      TVtxClientDataset& data);
    int Doy_Valor_Int(const QString& Campo_busqueda, const QString& Campo_Resultante,
                      const QString& Valor_Busqueda, TVtxClientDataset& data);
    QString Doy_Valor_Str(const QString& Campo_busqueda, const QString& Campo_Resultante, int Valor_Busqueda,
                          TVtxClientDataset& data);
    QString Doy_Valor_Str(const QString& Campo_busqueda, const QString& Campo_Resultante,
                          const QString& Valor_Busqueda, TVtxClientDataset& data);

    // Reloads the table when its query says that it changed since it was loaded (only while
    // that query stamps its changes; otherwise a table is never reloaded).
    void ValidData(TVtxClientDataset& data);

private:
    void copio_filas(TVtxClientDataset& data, TVtxQuery& cons);

    QString fcodigoField;
};

// A code table's in-memory copy, read the first time it is looked at rather than when its object
// is made: the start-up makes every object, and a run looks at a few of the tables. `carga` makes
// the copy (CreateDataSet and what follows it) through the query it is handed, one of the copy's
// own, since the owner's query may be open on another select at that moment. A read that fails (a
// missing table, a connection lost meanwhile) leaves the copy unloaded, its look-ups giving their
// empty results, and is made again at the next look. The copy keeps its place in memory across
// reads, so a reference to it stays good.
class TablaEnMemoria {
public:
    using Carga = std::function<std::unique_ptr<TVtxClientDataset>(TVtxQuery&)>;
    TablaEnMemoria(DBConn& db, Carga carga) : m_db(db), m_carga(std::move(carga)) {}
    TablaEnMemoria(const TablaEnMemoria&) = delete;
    TablaEnMemoria& operator=(const TablaEnMemoria&) = delete;

    TVtxClientDataset& operator*() const { return datos(); }
    TVtxClientDataset* operator->() const { return &datos(); }

private:
    TVtxClientDataset& datos() const;

    DBConn& m_db;
    Carga m_carga;
    mutable std::unique_ptr<TVtxQuery> m_cons;
    mutable std::unique_ptr<TVtxClientDataset> m_datos;
};

// The loader shared by every code table.
extern std::unique_ptr<TVtxDataSet> gl_dataset;

}  // namespace dravolt
