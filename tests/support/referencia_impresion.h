#pragma once
// A small synthetic print reference set for tests, written into a customs reference database:
// the three print data sets (IMPTE004, IMPTE005), the field names of the manifest, the CRT and
// both slots of a continuation sheet (impte008, with a multi-line CRT field and the second
// slot's "B" names), and default assembly rules (TR600017) that use every format kind.

#include "database/dbobj.h"

namespace dravolt::pruebas {

// Replaces whatever print data sets, field names and rules the database holds (the shipped
// sample data included) with the synthetic set.
void cargo_referencia_impresion(DBConn& dna);

// The template tables of a reference database (IMPTE001, 002, 003, 006, 009), empty.
void creo_tablas_plantillas_referencia(DBConn& dna);

}  // namespace dravolt::pruebas
