#pragma once
// A first start on an account: the program runs on its default data sources and one of them is
// registered nowhere, so the embedded default (platform/instalacion.h) is made before connecting.

#include <QStringList>

namespace dravolt {

// Whether the start with these command-line arguments is a first start: no /ALIAS or
// /ALIAS_ADUANA switch names other data sources, and "MIC" or "DNA" is registered neither for
// the user nor for the machine.
bool es_primer_inicio(const QStringList& argumentos);

}  // namespace dravolt
