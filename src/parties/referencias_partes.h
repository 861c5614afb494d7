#pragma once
// The names the parties and fleet lists show for codes of the reference data: a country (the
// in-memory country table) and a personal document type. Asked of the reference-data object the
// caller hands; "" when it has no such code.

#include <QString>

namespace dravolt {

class Tipo_Doc_Personal;
class TPaises;

QString nombre_pais_referencia(TPaises& paises, int codigo);
QString nombre_tipo_doc_personal_referencia(Tipo_Doc_Personal& tipos_documento, int codigo);

}  // namespace dravolt
