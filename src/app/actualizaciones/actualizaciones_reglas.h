#pragma once
// What the upgrade steps that write field-assembly rules (TR600017) share: a rule row built
// column by column with every text checked against its column, the rows of a read taken whole
// before the step writes, the previous version's rules, and the pieces of the rebuilt waybill
// fields 18 and 22.

#include "database/vtxquery.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace dravolt {

class Tt;

namespace pasos {

// The width of a text column of TR600017.
int ancho_regla(const QString& columna);

// One insert into TR600017 naming exactly the columns it sets; the others stay NULL.
class FilaRegla {
public:
    explicit FilaRegla(TVtxQuery& q) : m_q(q) {}
    FilaRegla& n(const char* columna, int valor);
    FilaRegla& s(const char* columna, const QString& valor);       // quoted by the query
    FilaRegla& plano(const char* columna, const QString& valor);   // plain quoting: '' stays empty
    FilaRegla& vacios(std::initializer_list<const char*> columnas);
    QStringList sentencia() const;
    void inserto();                 // a failure raises
    bool inserto_tolerante();       // a failure is undone and answered false

private:
    TVtxQuery& m_q;
    QStringList m_columnas;
    QStringList m_valores;
};

// One row of a read of TR600017; the columns the read does not return stay 0 or empty.
struct FilaLeida {
    int empresa = 0;
    int pais = 0;
    int tipo = 0;
    QString nro_campo;
    int orden = 0;
    QString campo;
    QString valor;
    QString def;
};
std::vector<FilaLeida> leo_filas(TVtxQuery& q, const QStringList& lineas);

// A rule of the previous version's table tr000017, as read.
struct ReglaLegado {
    QString empresa;    // the company's name, or "Predeterminado"
    int pais = 0;
    QString tipo;       // a word: "CRT", "LINCRT", "LASTRE", "MIC", "MICCRT"
    QString nro_campo;
    int orden = 0;
    QString campo;
    int baja_linea = 0;
    QString valor;
    QString def;
};
// Every rule of tr000017 ordered by company, country, kind, field and order; false (and no
// rule) when the table is missing or cannot be read.
bool leo_reglas_legado(DBConn& db, std::vector<ReglaLegado>& reglas);

// Step 17's work: the table created when missing, emptied, and filled from the previous
// version's rules of the companies that exist; the companies get their city column.
void creo_y_cargo_reglas(Tt& t);

// The pieces of waybill field 18 (place of loading, destination, border crossing) and of field
// 22 (freight payable) of one company and country.
void inserto_campo_18(TVtxQuery& q, int empresa, int pais);
void inserto_campo_22(TVtxQuery& q, int empresa, int pais);

// The rule work that the company steps do on every rule set and the default-set step does on
// the default set only. `filtro` is appended to the read's condition: empty, or
// " and empresa = -1". Every read is taken whole before the inserts, so the rows a loop adds
// are never walked by it.
// Three route lines for every field holding "CRT_18", the commercial invoice (orders 98, 99)
// for every field holding "CRT_17".
void agrego_rutas_y_factura(Tt& t, const QString& filtro);
// The semi-trailer marks "15A" (FALSE) and "15B" (TRUE) for every manifest rule set of field 15.
void agrego_marcas_semi(Tt& t, const QString& filtro);
// " - " (order 2) and the destination country (order 3) for every piece of field 8 of kind `tipo`.
void agrego_pais_destino_campo_8(Tt& t, int tipo, const QString& filtro);
// The commercial invoice after every piece of waybill field 17.
void agrego_factura_campo_17(Tt& t, const QString& filtro);
// No piece of waybill field 8 ends a line.
void sin_baja_linea_campo_8(Tt& t, const QString& filtro);
// Waybill field `nro` of every company and country that has it deleted and built again.
void rehago_campo(Tt& t, const QString& nro, void (*inserto)(TVtxQuery&, int, int), const QString& filtro);
// " / " and the destination border after every "FRONTERA" piece of waybill field 18.
void agrego_frontera_destino(Tt& t, const QString& filtro);

}  // namespace pasos
}  // namespace dravolt
