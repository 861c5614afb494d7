#pragma once
// A small synthetic print reference set for tests, written into a customs reference database:
// the three print data sets (IMPTE004, IMPTE005), the field names of the manifest, the CRT and
// both slots of a continuation sheet (impte008, with a multi-line CRT field and the second
// slot's "B" names), and default assembly rules (TR600017) that use every format kind.

#include "common/dbobj.h"

namespace dravolt::pruebas {

void cargo_referencia_impresion(DBConn& dna);

}  // namespace dravolt::pruebas
