#pragma once
// Small code tables of the customs reference database read wholly into memory once, the first
// time each is looked at (TablaEnMemoria): currencies (D0000010), sale conditions (D0000026),
// container qualifiers (TR600119) and sizes (TR600120), and the tax office's document types
// (DGI00018). Their look-ups by code and by name and their combos walk that copy. The currency and document-type
// tables are created and seeded by the program when missing; the other three come with the
// reference database. A table that cannot be read leaves its copy empty: look-ups answer 0 or
// an empty text and combos stay empty.

#include "base/lista_items.h"
#include "database/obj_dataset.h"
#include "database/vtxquery.h"

#include <QDate>
#include <QString>

#include <memory>

namespace dravolt {

// Currencies: ISO 4217 numeric codes, except the euro, which the seeded table holds as 902.
class Tmonedas {
public:
    // Creates and seeds D0000010 when missing (25 currencies, in one transaction: a failure
    // leaves no table and raises); it is read at its first look. `Cod` shows each name after its
    // code.
    Tmonedas(DBConn& Db, bool Cod);

    int doy_codigo(const QString& nombre);
    QString doy_nombre(int codigo);
    void cargo_combo(ListaItems& combo);            // names with their codes, sorted

    bool existe(int codigo);
    QString doy_signo(const QString& nombre);
    QString doy_signo_codigo(int cod);
    int doy_codigo_signo(const QString& signo);
    int doy_codigo_latu(const QString& nom);
    int doy_codigo_latu_por_cod(int cod);
    QString doy_nombre_latu(int codigo);
    int doy_codigo_brou(const QString& nom);
    QString doy_codigo_dgi(int codigo);
    QString doy_codigo_dna(int codigo);
    QString doy_codigo_externo(int codigo);
    int doy_codigo_por_externo(const QString& letras);
    TVtxClientDataset& getData() { return *Data; }
    void cargo_monedas_fact(ListaItems& combo);     // mone_fact = 1, in table order
    void cargo_combo_latu(ListaItems& combo);       // cod_latu > 0, in table order
    // One row per currency except 840 (first column its name), from memory / from the database.
    void Cargo_Grid(ListaItems& arbitrajes);
    void cargo_stringGrig_arbitrajes(ListaItems& lista);
    void listoCodigoDescripcion(ListaItems& lista); // appends rows code, name by name
    void setFacturacion(int codigo);
    void set_codigo_externo(int codigo, const QString& cod_externo);
    void limpioFacturacion();                       // mone_fact = 0 on every row

private:
    void existe_tabla();

    TVtxQuery cons;
    TablaEnMemoria Data;   // read at its first look
    TVtxQuery cons1;
    TVtxDataSet m_ds;
};

// Sale conditions: which of freight, insurance and expenses a price includes, with a period.
class Tcondicion {
public:
    explicit Tcondicion(DBConn& db);

    // The conditions valid on that day (desde <= day <= hasta, as yyyyMMdd texts), in table order.
    void cargo_combo(ListaItems& combo, const QDate& fecha);
    bool cargo(const QString& cond);                // the last row of that name fills the fields
    QString doy_signo(const QString& cond);         // of the last row of that name
    QString doy_signo_por_cod(int cod);             // of the last row of that code
    int doy_codigo(const QString& cond);

    QString nombre;
    bool flete = false;
    bool seguro = false;
    bool gastos = false;

private:
    TablaEnMemoria Data;   // read at its first look
    TVtxDataSet m_ds;
};

class TCalificadores_Contenedores {
public:
    explicit TCalificadores_Contenedores(DBConn& db);

    QString doy_nombre(const QString& cod);
    QString doy_codigo(const QString& nom);
    void cargo_combo(ListaItems& combo);            // names carrying their text codes, sorted
    void cargoLista(ListaItems& lista);             // rows: code, name

private:
    TablaEnMemoria Data;   // read at its first look
    TVtxDataSet m_ds;
};

class TTamano_cont {
public:
    TTamano_cont(DBConn& db, bool Cod);

    QString doy_nombre(const QString& cod);
    QString doy_codigo(const QString& nom);
    void cargo_combo(ListaItems& combo);
    void cargo_combo_codigos(ListaItems& combo);
    void cargoLista(ListaItems& lista);
    bool existe(const QString& Codigo);
    bool es_frio(const QString& nom);               // the last row of that name has frio "T"
    int doy_teus(const QString& cod);               // of the last row of that code

private:
    TablaEnMemoria Data;   // read at its first look
    TVtxDataSet m_ds;
};

class TTipo_doc_DGI {
public:
    // Creates and seeds DGI00018 when missing (each statement may fail alone), then loads it by name.
    explicit TTipo_doc_DGI(DBConn& db);

    // Every name in name order with its code; nothing sorted again, nothing selected.
    void cargo_combo(ListaItems& combo);
    int doy_codigo(const QString& nombre);
    QString doy_nombre(int codigo);

private:
    void existe_tabla();

    TVtxQuery cons;
    TablaEnMemoria Data;   // read at its first look
    TVtxDataSet m_ds;
};

extern std::unique_ptr<Tmonedas> gl_monedas;
extern std::unique_ptr<Tcondicion> gl_condicion;
extern std::unique_ptr<TCalificadores_Contenedores> gl_calificadores_contenedores;
extern std::unique_ptr<TTamano_cont> gl_tamano_cont;
extern std::unique_ptr<TTipo_doc_DGI> gl_tipo_doc_dgi;

}  // namespace dravolt
