#pragma once
// The kinds of personal and company documents per country (TR600112 of the customs reference
// database): a name for the user and the code the customs messages use. Read with a query on
// every call; the program adds rows of its own.

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class Tipo_Doc_Personal {
public:
    explicit Tipo_Doc_Personal(DBConn& db);

    int Id() const { return Codigo; }

    void inicializo();
    bool Cargo(int cod);                        // false, fields untouched, when none
    // A new code while Codigo is 0, then the row, in one transaction; returns Codigo. Texts longer
    // than their columns are refused with ErrorBase before anything is written; after a failure
    // Codigo is what it was.
    int salvo();
    // An empty first item (code 0), then the country's names by name, each carrying its code.
    void cargo_combo(ListaItems& combo, int CodPais);
    int doy_codigo(const QString& nombre, int pais);
    QString doy_nombre(int codigo);
    int doy_codigo_por_cod_doc(const QString& cod_doc);
    QString doy_cod_doc_por_codigo(int codigo);
    // The widths of the name and code columns as the database declares them (0: unknown), so
    // that the form limits its edits to them.
    int largo_nombre();
    int largo_cod_doc();

    int Codigo = 0;
    int Cod_Pais = 0;
    QString Cod_Doc;
    QString Nombre;

private:
    TVtxQuery cons;
};

extern std::unique_ptr<Tipo_Doc_Personal> gl_tipo_doc_personal;

}  // namespace dravolt
