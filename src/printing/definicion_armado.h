#pragma once
// The field assembly rules as the rules window shows them: a field's definition is text, one
// line per printed line, where a query column stands as its code in square brackets ("[CODIGO]")
// and anything else is fixed text. These functions turn that text into the parts of a field and
// back, check what the window lets the user type, and name the template object whose font size
// the window changes.

#include "database/dbobj.h"
#include "printing/armado_campos.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dravolt {

// Lines of a definition must be shorter than this.
inline constexpr int LARGO_MAXIMO_LINEA_ARMADO = 200;

// The reference settings a tag of the definition carries.
struct ReferenciaTag {
    QString tag;
    QString valor;          // fixed value
    QString tablaRef;
    QString campoRef;
    QString baseRef;        // "DNA", "MIC" or empty
    QString tipoformato;
    QString formato;
};

// One line cut into its parts: a tag "[...]" from its "[" to the first "]" after it, and the
// texts between tags as they are (blanks kept). A rest without "[" or without "]" is one part.
QStringList separo_partes(const QString& linea);

// The definition text of a field: tags as "[campo]", fixed parts ("VALOR FIJO", any case) as
// their text, a new line after every part that breaks the line; a last line without a break is
// kept when it is not empty.
QStringList texto_definicion(const armado::TCampo& campo);

// The 1-based number of the last line of LARGO_MAXIMO_LINEA_ARMADO characters or more; 0 when
// every line is shorter.
int linea_demasiado_larga(const QStringList& lineas);

// The parts of a definition: every line split by separo_partes; a part holding no "[" or no "]"
// is a fixed text ("VALOR FIJO"); any other part is a tag (trimmed, brackets removed), whose
// settings come from `referencia` (the reference the user gave the tag) or else from
// `por_defecto` (the default references of the tag). The last part of each line breaks it.
// An empty line gives no part.
TValores_campo partes_definicion(const QStringList& lineas,
                                 const std::function<std::optional<ReferenciaTag>(const QString& tag)>& referencia,
                                 const std::function<ReferenciaTag(const QString& tag)>& por_defecto);

// The default references of the tags of field `nro_campo` of kind `tipo` (CargoReferencias of
// the rules object), each tag looked up once however often the definition names it.
std::function<ReferenciaTag(const QString& tag)> referencias_por_defecto(TArmado_campos& reglas, const QString& nro_campo,
                                                                         int tipo);

// The settings of a tag's reference as the rules store them: the base trimmed and in capitals.
// Empty when they are valid, else the message that refuses them: "Base de referencia no valida"
// (a base other than "DNA", "MIC" or empty), "Tabla de referencia no valida" or "Campo de
// referencia no valido" (a name that is not a plain identifier, or that the database the base
// names does not have: the reference database for "DNA", the main one otherwise). A reference
// without table and column is valid.
QString valido_referencia(ReferenciaTag& r, DBConn& principal, DBConn& referencia);

// The reference template and the object name whose font size "Tamaño de letra" changes for a
// field of a document ("CRT", "MIC", "MIC LINEAS"): the prefix of the document's data set and
// "CAMPO", the code without a trailing letter, and a digit: 1 to 9 for a trailing "A" to "I", 0
// for a code ending in a digit or another letter. Nothing for another document or no code.
struct ObjetoTamanoLetra {
    int plantilla = 0;
    QString nombre;
};
std::optional<ObjetoTamanoLetra> objeto_tamano_letra(const QString& documento, const QString& codigo);

// The document kind of a "Documento" combo text: "MIC" 1, "CRT" 2, "MIC LINEAS" 3, else 0.
int doy_tipo_documento(const QString& texto);

// The number mask of the thousands separator choice: "Punto" "#.##0,00", "Coma" "#,##0.00";
// empty for another text.
QString mascara_separador_miles(const QString& eleccion);

}  // namespace dravolt
