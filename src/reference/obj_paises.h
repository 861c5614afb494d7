#pragma once
// The countries of the program: the customs reference table DUA00007 (ISO 3166 numeric code in
// `codigo`, 858 is the home country), kept in memory for the frequent look-ups and the country
// combos, and queried for the rarer ones. The object also owns DUA00007R, one free reference
// text per country, and adds the short-code column `codigo_pais` to DUA00007.

#include "base/lista_items.h"
#include "database/obj_dataset.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class TPaises {
public:
    // Makes sure DUA00007R and the column codigo_pais exist. The table is read into memory
    // ("select * from DUA00007", the condition when given, ordered by name) at its first look.
    // `where` is a condition written in code, never text typed by a user. A missing DUA00007
    // leaves the copy empty.
    explicit TPaises(DBConn& Db, const QString& where = QString());

    // From memory.
    QString doy_nombre(int codigo) const;                   // empty when none
    int doy_codigo(const QString& n) const;                 // exact name, case included; 0 when none
    void cargo_combo(ListaItems& combo) const;              // every name with its code, sorted
    // The countries offered by the forms (tipo = 1), in name order, their names with the letters
    // a to z in capitals; each item carries its country code, so that a name stored in small
    // letters still gives its code.
    void cargo_combo_tipo_1(ListaItems& combo) const;
    void listoCodigoDescripcion(ListaItems& lista) const;   // rows: code, name

    // One query each.
    QString doy_nombre_latu(int codigo);
    QString doy_codigo_pais_DGI(int codigo);
    int doy_codigo_latu(const QString& n);
    int doy_cod_latu_por_cod(int cod);
    bool es_oriente(int cod);                               // region 2
    bool es_mercosur(int cod);                              // region 1
    int doy_codigo_por_pais(const QString& pais);
    int doy_codigo_por_Codigo_Pais(const QString& pais);
    int doy_codigo_por_Codigo_Pais_ISO(const QString& pais);
    int doy_codigo_por_prefijo(const QString& prefijo);
    QString doy_prefijo(int codigo);
    // The country's short code: the optional text column `pais` when the table has it, else
    // `codigo_pais`; empty for a code that is not in the table.
    QString doy_codigo_pais(int pais);

    void cargo_combo_latu(ListaItems& combo);               // appends, without clearing
    void cargo_combo_region(ListaItems& combo, int region); // every country when region <= 0

    // Completes a country name being typed: when a stored name starts with the text, `texto`
    // becomes that name and the selection (start, length) covers the part after what was typed.
    // False, with nothing changed, for an empty text or when no name starts with it.
    bool Pais(QString& texto, int& inicio_seleccion, int& largo_seleccion);

    // The free reference text of a country (DUA00007R).
    QString doy_referencia(int Cod);
    int doy_referencia(const QString& Referencia);          // the country of a text; 0 when none
    // Replaces the country's text; an empty text only removes it. Texts longer than 100
    // characters are refused with ErrorBase before anything is written.
    void salvo_referencia(int cod, const QString& Referencia);

    TVtxClientDataset& getData() { return *Data; }

    QString nombre;     // not used by the object

private:
    void existe_tabla();
    void existe_campo_codigo_pais();
    QString texto_de(const QString& sentencia, const QString& columna);
    int entero_de(const QString& sentencia, const QString& columna);

    TVtxQuery cons;
    TablaEnMemoria Data;   // read at its first look
    mutable TVtxDataSet m_ds;
};

extern std::unique_ptr<TPaises> gl_paises;

}  // namespace dravolt
