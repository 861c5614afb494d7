#pragma once
// The names the parties and fleet lists show for codes of the reference data: a country (the
// in-memory country table) and a personal document type. Asked of the reference-data objects;
// "" when the object has not been created or has no such code.

#include <QString>

namespace dravolt {

QString nombre_pais_referencia(int codigo);
QString nombre_tipo_doc_personal_referencia(int codigo);

}  // namespace dravolt
