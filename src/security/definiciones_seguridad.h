#pragma once
// The import of a system's security definitions (control rules, tasks and the links between
// them) from the file the central web server publishes:
//
//   <base>/seguridad/security<system name>.xml, else <base>/seguridad/security.xml
//
//   <any root>
//     <any NUM="1">                            one element per system, by key; the last one wins
//       <COMPONENTES>                          each section optional; the first of a name counts
//         <any NUM="10"><FORM/><COMPONENTE/><PROPIEDAD/><VALORSI/><VALORNO/><TEXTO/></any>
//       </COMPONENTES>
//       <TAREAS><any NUM="5"><NOMBRE/><PADRE/></any></TAREAS>
//       <TAREAS_COMPONENTES><any><TAREA/><COMPONENTE/></any></TAREAS_COMPONENTES>
//     </any>
//   </any>
//
// A section present in the file replaces the system's rows of its table (an empty one deletes
// them); an absent one leaves them. Every text is checked against its column before anything is
// written, and the whole import is one transaction, so a failure changes nothing. Elements that
// miss a child (or a link whose task or rule holds more than text) are skipped and counted.

#include "database/dbobj.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace dravolt {

class THttpsClientXII;

inline constexpr int LARGO_TEXTO_REGLA = 50;       // form, control, property and both values
inline constexpr int LARGO_TEXTO_LEYENDA = 100;    // TEXTO
inline constexpr int LARGO_NOMBRE_TAREA = 200;

struct DefinicionesSistema {
    struct Regla {
        int id = 0;
        QString form, componente, propiedad, valor_si, valor_no, texto;
    };
    struct Tarea {
        int id = 0;
        QString nombre;
        int padre = 0;
    };
    struct Vinculo {
        int tarea = 0;
        int componente = 0;
    };
    bool con_reglas = false;        // the sections the file holds
    bool con_tareas = false;
    bool con_vinculos = false;
    std::vector<Regla> reglas;
    std::vector<Tarea> tareas;
    std::vector<Vinculo> vinculos;
    int omitidos = 0;               // incomplete elements skipped
};

enum class LecturaDefiniciones {
    Invalida,        // not well-formed XML, or a document type that declares entities
    SinSistema,      // no element of the system's key
    Leida,
};
// Reads the definitions of system `sistema` from the file's bytes (walked once, nothing outside
// them loaded). Raises ErrorBase when a text of that system is longer than its column; `error`
// says why a file is not valid.
LecturaDefiniciones leo_definiciones(const QByteArray& datos, int sistema, DefinicionesSistema& d, QString* error = nullptr);

// The definitions of system `sistema` that come with the program (db/security.xml, built in):
// the control rules of the main window's actions, their tasks and links. Raises ErrorBase when
// the built-in file cannot be read.
DefinicionesSistema definiciones_propias(int sistema);

// Replaces the system's rows with the definitions, in one transaction. Raises ErrorBD.
void grabo_definiciones(DBConn& db, int sistema, const DefinicionesSistema& d);

// "Se importaron N reglas, M tareas y K vinculos" and, when some were skipped,
// ", se omitieron S elementos incompletos".
QString resumen_importacion(const DefinicionesSistema& d);

inline constexpr const char* MSJ_SIN_DEFINICION = "No se pudo obtener la definicion de seguridad: ";
inline constexpr const char* MSJ_SIN_SISTEMA = "No hay informacion para la seguridad de la aplicacion seleccionada";

// The whole import for system `sistema` named `nombre`: download through `pag` (the per-system
// file, else the shared one), parse, write, and the message that tells how it went. True when the
// definitions were written.
bool importo_definiciones_seguridad(DBConn& db, int sistema, const QString& nombre, THttpsClientXII& pag);

}  // namespace dravolt
