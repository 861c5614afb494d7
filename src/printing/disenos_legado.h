#pragma once
// The page layouts of the previous version (TR000024, one per company, country and document
// type) and their positioned fields (TR000021), read the same way by the schema upgrade that
// converts them and by the import from the previous version's database.

#include "database/dbobj.h"
#include "printing/te_impresion.h"

#include <QString>

#include <vector>

namespace dravolt {

// A page layout of the previous version; sizes in millimetres.
struct PaginaLegado {
    QString empresa;
    int pais = 0;
    QString tipo;
    double ancho = 0, alto = 0, mizquierdo = 0, mderecho = 0, msuperior = 0, minferior = 0;
};

// A positioned field of a page layout; position and size in millimetres.
struct CampoLegado {
    QString empresa;
    QString tipo;
    QString campo;
    int pais = 0;
    double x = 0, y = 0, ancho = 0, alto = 0;
    QString fuente;
    int numero = 0;
};

// Every layout of `tabla`, ordered by company, country and type.
std::vector<PaginaLegado> leo_paginas_legado(DBConn& db, const QString& tabla);
// Every field of `tabla`, ordered by number.
std::vector<CampoLegado> leo_campos_legado(DBConn& db, const QString& tabla);
// The field belongs to the layout: same company and type (trimmed, without regard to case) and
// same country.
bool es_campo_de_pagina(const CampoLegado& c, const PaginaLegado& p);
// The data set a layout's type prints: "XMLCabezalCRT", "XMLCabezalMIC", "XMLMicCrt"; empty
// for any other type.
QString conjunto_de_datos_legado(const QString& tipo);
// The text object of a legacy field without its text and print field: millimetres become
// screen units (3.779 per millimetre), the font is the field's, bound to data set `conjunto`.
void memo_legado(CampoPlantilla& o, const CampoLegado& c, const QString& conjunto);

}  // namespace dravolt
