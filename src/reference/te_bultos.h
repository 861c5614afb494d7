#pragma once
// Package types: a code table of codes of up to three characters that CRT and manifest lines
// refer to. The customs reference database delivers the list (DUA00016); the program keeps its
// own working copy, a table of the same name and layout in the main database, tops it up from
// the reference list at every start, and lets the user add, change and delete types and set the
// customs code printed on manifests and the bulk flag.
//
// Crt_Bultos owns TRAsocCrtBultos of the customs reference database: the national package code
// of an international waybill's package text per country (nothing fills it yet).

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class bultos {
public:
    // db: the main database; dbDna: the customs reference database. Creates the main table when
    // missing and copies into it every reference row whose code it lacks. A reference row that
    // cannot be copied (a text longer than its column, a refused statement) is logged and
    // skipped; an unreadable reference table is logged and copies nothing.
    bultos(DBConn& db, DBConn& dbDna);

    DBConn& base() const { return cons.Database(); }   // the main database, where existe reads
    void inicializar();
    bool cargo(const QString& cod);             // false, fields untouched, when none
    // Inserts the record. False, with the reason in ultimo_error and nothing written, when the
    // code is empty or already used, when a text is longer than its column, or when the
    // database refuses it.
    bool alta();
    // Rewrites the record of its code; false as for alta.
    bool modificar();
    bool eliminar(const QString& cod);
    bool existe(const QString& cod);
    QString doy_nombre(const QString& c);       // a single blank when none
    QString doy_codigo(const QString& n);       // empty when none
    void cargo_combo_nombre(ListaItems& combo); // names by name, each carrying its code
    void cargo_combo_codigo(ListaItems& combo); // codes
    // Both combos filled in step: the same position holds the same row.
    void cargo_combo_codigoNombre(ListaItems& cboCod, ListaItems& cboNom);
    // The customs code of the type: from the reference list when desdeDNA, else the one printed
    // on manifests (main database). Empty when none.
    QString doy_cod_aduana(const QString& cod, bool desdeDNA);
    // The customs code printed on manifests: updates name, customs code and bulk flag of the
    // record's code (keeping its external code), or adds the type with an empty external code.
    // False as for alta.
    bool salvo_codigo_aduana();

    bool es_granel(const QString& tipo_bulto);
    QString doy_codigo_ext(const QString& nom); // three blanks when none
    void grabo_cod_ext(const QString& cod, const QString& cod_ext);
    QString doy_nombre_ext(const QString& cod);

    QString codigo;
    QString nombre;
    QString codExterno;
    QString codAduana;
    bool granel = false;

    QString ultimo_error;       // why the last alta, modificar, eliminar or salvo_codigo_aduana failed

    // Column widths of DUA00016.
    static constexpr int largo_codigo = 3;
    static constexpr int largo_nombre = 42;
    static constexpr int largo_cod_externo = 3;
    static constexpr int largo_cod_aduana = 255;

private:
    void existe_tabla();
    void sincronizo_bultos();
    void verifico_largos() const;
    template <typename F> bool ejecuto(F&& escritura);

    TVtxQuery cons;
    TVtxQuery consDNA;
};

class Crt_Bultos {
public:
    explicit Crt_Bultos(DBConn& db);

    void inicializo() {}
    QString DoyCodigoNacional(const QString& cod, int Pais);

    int Codigo = 0;
    bool se_creo_tabla = false;     // the constructor found the table missing and created it

private:
    TVtxQuery cons;
};

extern std::unique_ptr<bultos> gl_bultos;
extern std::unique_ptr<Crt_Bultos> gl_crt_bultos;

}  // namespace dravolt
