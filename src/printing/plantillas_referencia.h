#pragma once
// The reference templates that come with the customs reference database (MIC, CRT,
// continuation sheet and the three back sides) are kept in the repository as readable report
// definitions, db/plantillas/*.fr3, and shipped as SQL rows (db/dna/41_plantillas.sql). This
// turns the former into the latter; the program tools/plantillas_sql writes the file.
//
// In a source file every object is one element of the report page with the attributes the
// template tables keep; a memo's Text is the template's text as stored (blanks, not quotes), and
// Font.Size is kept as the object's font size.

#include <QString>

#include <vector>

namespace dravolt {

struct PlantillaDeReferencia {
    int codigo;
    const char* nombre;     // the name the configuration forms look the template up by
    const char* tipo;       // the document type of its assignment
    const char* archivo;    // the source file in db/plantillas
};

// 1 "MIC", 2 "CRT", 3 "CONTINUACION", 5 "DORSO MIC", 6 "DORSO CRT", 7 "DORSO CONT".
const std::vector<PlantillaDeReferencia>& plantillas_de_referencia();

// The SQL that creates the reference template tables and fills them from the sources in
// `carpeta`. Raises ErrorBase naming the file when a source cannot be read or parsed, or holds
// a value longer than its column.
QString sql_plantillas_de_referencia(const QString& carpeta);

}  // namespace dravolt
