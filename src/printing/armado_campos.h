#pragma once
// The field assembly rules: how every printed field of a document kind is put together from
// parts (a column of the document's print query, a fixed text or a coded value looked up in a
// reference table), each with a format kind, joined on one line or broken into several. The
// rules are rows of TR600017: per company and destination country in the main database, a
// common default set (company -1) there too, and the last-resort defaults in the customs
// reference database. The field names come from the reference database's impte008.
//
// Document kinds: 1 manifest, 2 CRT, 3 the CRT slot of a continuation sheet; 4, the second slot
// of a continuation sheet, has the rules of kind 3 and the names of kind 4 (suffix "B").

#include "base/coleccion.h"
#include "base/lista_items.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "printing/contexto_impresion.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace dravolt {

class Mic_CRT;
class Mic_linea;

// The rules' field class shares its name with the in-memory tables' column class (database/
// obj_dataset.h); the rule items live in a namespace of their own.
namespace armado {

// Where a rule part last found a column of its print query: the column's index under the
// numbered set of the statement's names it was found in (0: not looked up yet).
struct ColumnaHallada {
    int version = 0;
    int indice = -1;
};

// One part of a field.
class TValor_campo {
public:
    QString campo;              // a column of the print query; any other name means a fixed text
    QString valor_fijo;         // the fixed text (also the text of the kinds TRUE and FALSE)
    QString tabla_referencia;   // reference table of a coded value
    QString campo_referencia;   // its column to print
    QString base_referencia;    // "DNA", "MIC", or anything else for no look-up
    bool baja_linea = false;    // the field's text breaks into a new line after this part
    QString tipo_formato;       // "FECHA", "FLOAT", "LISTA", ... or empty
    QString formato;            // the format kind's argument
    // The print query's columns of `campo` and of `formato`, as last found: the rules are read
    // and never changed while their documents are built, and a part finds its columns once for
    // each statement instead of for every row.
    mutable ColumnaHallada columna_campo;
    mutable ColumnaHallada columna_formato;
};

class TValores_campo : public Coleccion<TValor_campo> {};

// A document's row as a form holds it before it is saved, so that a field is built from it as it
// will be built from the stored document: the print query's columns the form knows and the rows
// of the lists its rules print (kind LISTA), by the rule's table and column. Names are matched
// in any case. A column the form does not know prints nothing; a list it does not give is empty.
class FilaEnEdicion {
public:
    void pongo_columna(const QString& nombre, const QString& valor);
    void pongo_lista(const QString& tabla, const QString& campo, const QStringList& valores);
    std::optional<QString> columna(const QString& nombre) const;
    QStringList lista(const QString& tabla, const QString& campo) const;

private:
    QHash<QString, QString> m_columnas;
    QHash<QString, QStringList> m_listas;
};

// One field: its number, its name and its parts in order, and the builders that turn the parts
// into the field's printed lines. Every part's text is followed by one blank, so every line
// ends with one. The builders append to `l` and never empty it; `cons` is the document's print
// query, `ctx` gives the look-up queries on the main and the reference database and the tables
// whose names the format kinds print.
class TCampo {
public:
    QString nro_campo;
    QString nombre_campo;
    bool tieneVariasLineas = false;     // one line per row of the print query
    TValores_campo valores;

    // The field built from the current row of the print query; a multi-line field walks every
    // row to the end and puts the query back on its first row, unless `solo_fila_actual`.
    // `clave_mic` is the manifest whose rows the kind LISTA lists (0: none, an empty text).
    // A missing column that a format kind needs, or a BUSCOCHAR count that is no integer,
    // raises with the field number and the part.
    void armo_contenido(QStringList& l, TVtxQuery& cons, const ContextoCampos& ctx, int clave_mic = 0,
                        bool solo_fila_actual = false) const;
    // The goods lines of one CRT of a manifest: one line group per manifest line of the CRT
    // (none when `crt` is none), lines cut at 240 characters on the last blank.
    void armo_contenidoCampo38(QStringList& l, TVtxQuery& cons, const ContextoCampos& ctx, const Mic_CRT* crt,
                               int clave_mic = 0) const;
    // The field built from a value the caller gives instead of a column (the package type).
    void armo_contenidoSinUsarConsImpr(const QString& valorCampoBD, QStringList& l, TVtxQuery& cons,
                                       const ContextoCampos& ctx, int clave_mic = 0) const;
    // The field built from a document a form holds, one row, as the first row of its print query
    // would build it once it is stored.
    void armo_contenido_en_edicion(QStringList& l, const FilaEnEdicion& fila, const ContextoCampos& ctx) const;

    // Column `Campo` of table `Tabla` for the row whose codigo is `codigo` (bound as an integer
    // when it reads as one, else as a text). Names that are not plain identifiers of that
    // database's catalogue give the empty text and one log line (naming the rule, field
    // `nro_campo` part `parte`, when given); so does no row.
    static QString Doy_Valor_Codificado(TVtxQuery& Consulta, const QString& Tabla, const QString& Campo,
                                        const QString& codigo, const QString& nro_campo = QString(), int parte = -1);
    // Every row's value of column `Campo` for that codigo, as comma text (values holding a
    // blank, a comma or a double quote quoted, inner quotes doubled).
    static QString Doy_Lista_Valores(TVtxQuery& Consulta, const QString& Tabla, const QString& Campo, int codigo,
                                     const QString& nro_campo = QString(), int parte = -1);
    // The same rows read as country codes, printed by their names in `paises`, separated by ", ".
    static QString Doy_Lista_Nombres_Paises(const TPaises& paises, TVtxQuery& Consulta, const QString& Tabla,
                                            const QString& Campo,
                                            int codigo, const QString& nro_campo = QString(), int parte = -1);
    // The long description of a CRT line, its stored escapes turned back into tabs and breaks.
    static QString Doy_Renglones_CRT(TVtxQuery& Consulta, const QString& Linea, int codigo);
    // The short description of a CRT line; empty when none.
    static QString Doy_Renglones_CRTSHORT(TVtxQuery& Consulta, const QString& Linea, int codigo);

private:
    // Where a part's values come from: the print query's current row; a goods line of a CRT
    // beside it; a value the caller gives, the query beside it; or a row a form holds.
    enum class Modo { Consulta, Mercaderia, Dado, Edicion };
    struct Fuente {
        Modo modo = Modo::Consulta;
        TVtxQuery* cons = nullptr;
        const QString* dado = nullptr;
        const Mic_linea* linea = nullptr;
        const FilaEnEdicion* fila = nullptr;
    };
    QString texto_parte(int j, const TValor_campo& v, const Fuente& fuente, const ContextoCampos& ctx,
                        int clave_mic) const;
    // The steps of texto_parte. A column of the source's current row: the print query's, or the
    // one a form gives (null when the form does not know it).
    static bool leo_de_fuente(const Fuente& fuente, const QString& nombre, ColumnaHallada* hallada, Campo& k);
    // The part's value before its format: the given one, the column or the fixed text, the goods
    // line's own, then coded in its reference table.
    QString valor_de_parte(int j, const TValor_campo& v, const Fuente& fuente, const ContextoCampos& ctx) const;
    // The kinds that look a value up (a list, a CRT line's description, an office's or a place's
    // name); none for the other kinds.
    std::optional<QString> texto_de_referencia(int j, const TValor_campo& v, const Fuente& fuente,
                                               const ContextoCampos& ctx, int clave_mic, const QString& valor,
                                               int N) const;
    // The kinds that write the value or a column in a form of their own (a date, a flag's text, a
    // character, a number, an amount in words); none for the other kinds.
    std::optional<QString> texto_con_formato(int j, const TValor_campo& v, const Fuente& fuente,
                                             const ContextoCampos& ctx, QString valor, bool es_entero, int N) const;
    void armo_fila(QStringList& l, TVtxQuery& cons, const ContextoCampos& ctx, int clave_mic) const;
};

// 0 while no CacheDescripciones lives; otherwise a number that stays the same until the outermost
// one ends (a new one gives a new number): what an assembly keeps is keyed on it.
int generacion_armado();

}  // namespace armado

// While one lives, the long descriptions of CRT lines are read once per CRT (all its lines in
// one query) instead of once per printed line, and the rules of a document kind, the checks of
// a reference table's column and the values coded there are read once: the assembly of one
// document holds one, and so does the import of one manifest file around all its documents.
// Nothing read is kept after the outermost one ends.
class CacheDescripciones {
public:
    CacheDescripciones();
    ~CacheDescripciones();
    CacheDescripciones(const CacheDescripciones&) = delete;
    CacheDescripciones& operator=(const CacheDescripciones&) = delete;
};

using armado::TValor_campo;
using armado::TValores_campo;


class TArmado_campos : public Coleccion<armado::TCampo> {
public:
    using TCampo = armado::TCampo;

    // Main connection first, customs reference connection second. Creates no tables.
    TArmado_campos(DBConn& db, DBConn& DNA);
    TArmado_campos(const TArmado_campos&) = delete;
    TArmado_campos& operator=(const TArmado_campos&) = delete;

    // Loads the rules that apply to a document: the company's set for the destination country,
    // else the company's set for every country, else the common default set, else every rule of
    // the kind in the reference database. A company code of 0 or less reads company 0's rules.
    // A step that fails is logged and the next one runs; only the last step's failure raises.
    // Fields stand in the byte order of their numbers ("10" before "9"), parts in their order.
    void cargo(int tipo, int empresa, int pais_destino, bool filtroCamposMic);
    // The field with that number (the last one), appended when missing.
    TCampo& get_campo(const QString& nro_campo);
    TCampo& get_nombre_campo(const QString& nombre);

    QString doy_nombre_campo_por_codigo_campo(int tipo_doc, const QString& nro_campo);
    // Name and multi-line flag from impte008; left as they were when no row matches.
    void cargoDatosRestantesDelCampo(int tipo_doc, const QString& nro_campo, TCampo& c);
    // Adds the reference database's rules of the kind (the defaults), with their names.
    void cargo_dna(int tipo);

    // Rewrites the rule set of (empresa, pais, tipo) from the collection in one transaction; a
    // set left without rows keeps one placeholder row so that the defaults are not used.
    void salvo(int empresa, int pais, int tipo);
    // The same for one field: every part of the collection is written under `nrocampo`.
    void SalvoXEmpDocPais(int empresa, int pais, int tipo, const QString& nrocampo);
    // Deletes every rule set of the company and kind, all countries.
    void EliminoCFG(int cod_emp, int tipo);
    // Sets the number mask of every FLOAT part of the set.
    void cambio_separador_de_miles(int empresa, int pais, int tipo, const QString& separador);
    // The distinct field numbers of the set, in byte order; each item carries its number as key.
    void cargo_campos(int cod_emp, int cod_pais, int tipo, ListaItems& combo);
    // The descriptions of the print query's columns (TR600022): code, then description.
    void cargo_lv_descripcion_datos(int tipodoc, ListaItems& lv);
    // The default reference and format settings of a query column, from the reference rules:
    // by column, field number and kind, else by column and kind, else by column alone. Values
    // found earlier are kept; nothing is emptied first.
    void CargoReferencias(const QString& NomCampo, const QString& nro_campo, int tipodoc, QString& tabla,
                          QString& campo, QString& base, QString& tipof, QString& formato, QString& valor);

    TVtxQuery cons;         // main database
    TVtxQuery consDNA;      // reference database
    TVtxQuery consDNA1;     // reference database: field names

private:
    void reescribo(int empresa, int pais, int tipo, const QString* nrocampo);

    DBConn& m_db;
    DBConn& m_dna;
};

extern std::unique_ptr<TArmado_campos> gl_armado_campos;

}  // namespace dravolt
