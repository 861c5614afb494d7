#pragma once
// Reading a customs answer (DAERespuesta): the safe load of its text and the records it holds,
// each with the references in force once it was read, and applying a manifest's answer
// (aplico_respuesta_dna, after the send). The consolidation's answers are read with the same
// record reader.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <functional>
#include <vector>

namespace dravolt {

class errores_dna;
class mic;
struct ObjetosOficializacion;

// The kind of each result an answer gives, as the sending screen's row shows it (its image).
inline constexpr int IMAGEN_SIN_RESPUESTA = 0;
inline constexpr int IMAGEN_ERROR = 2;
inline constexpr int IMAGEN_ACEPTADO = 3;
inline constexpr int IMAGEN_AVISO = 5;

// What the reader of a customs answer takes from one record (8 references are sticky: they keep
// their value for the following records of the same document; the CRT number and its customs
// number start empty at each record).
struct ReferenciasDna {
    QString recinto;
    QString fecha_arribo;
    QString respuesta_tipo;
    QString manifiesto_numero;
    QString conocimiento;       // CONOCIMIENTOORIGINALNUMERO
    int conocimiento_dna = 0;
    int linea = 0;
    int imagen_secuencial = 0;
    QString contenedor;
    QString vje;                // the consolidation's trip number
};

struct RegistroDna {
    QString tipo;
    QString codigo;
    QString descripcion;
    QString ayuda;
    bool con_referencias = false;   // a Referencias child
    bool con_detalle = false;       // a Detalle child
    QString texto_detalle;          // the Detalle element's text
};

// Reads one record's fields and references: the references come from Referencias, else from
// Detalle. `codigo_exacto`: the reference's Codigo is read by exact name (manifest answers);
// otherwise like the other fields (consolidation answers). Resets the per-record references.
RegistroDna leo_registro_dna(const QDomElement& registro, ReferenciasDna& refs, bool codigo_exacto);

// Loads an answer: the bytes decoded as UTF-8 whatever they declare (a byte-order mark skipped),
// with the program's safe loader. False, with the reason, for anything that is not well-formed
// XML or declares entities or an external definition.
bool cargo_respuesta_dna(const QByteArray& cuerpo, QDomDocument& doc, QString* error);

// What a manifest answer holds: its records in document order, each with the references in
// force once it was read. `con_respuestas`: the root has a Respuestas child (the records are the
// child elements of the first one).
struct RegistroLeidoDna {
    RegistroDna registro;
    ReferenciasDna referencias;
};
struct RespuestaLeidaDna {
    bool con_respuestas = false;
    std::vector<RegistroLeidoDna> registros;
};

// Reads a manifest answer in one pass over its text, with the safe reader's rules (no entity
// declarations, the nesting limit). What that pass does not take (not well-formed, refused, or
// laid out so the document loader might read it differently) is loaded by cargo_respuesta_dna
// and read from the document instead, so the reading and the reason given are always the
// loader's. False, with that reason, when the answer cannot be read.
bool leo_respuesta_dna(const QByteArray& cuerpo, RespuestaLeidaDna& leida, QString* error);
// The same from a loaded answer.
RespuestaLeidaDna leo_respuesta_dna(const QDomDocument& doc);
// The one pass alone: false when it leaves the answer to the document loader.
bool leo_respuesta_dna_en_una_pasada(const QByteArray& cuerpo, RespuestaLeidaDna& leida);

// Where applying an answer reports: each result for the manifest's row (by the manifest's number),
// and the folder that keeps the copy of an answer that could not be applied.
struct DestinoRespuestaDna {
    std::function<void(const QString& numero, const QString& status, const QString& detalle, int tipo)> resultado;
    std::function<QString()> carpeta_copias;
};

// Applies the customs answer to manifest `codigo` through `m` (one transaction) and reports each
// result to `destino`; the codes the answer brings that `catalogo` lacks are added to it (none
// when there is no catalogue). A malformed or refused answer, or a database failure, raises ErrorBase
// with nothing of the answer applied (a failure to apply also reports one error result and keeps
// a copy of the answer, named in the message).
// An answer that officializes a ballast manifest then posts its officialization, reading the
// objects `oficializacion` hands.
void aplico_respuesta_dna(mic& m, errores_dna* catalogo, const ObjetosOficializacion& oficializacion, int codigo,
                          const QByteArray& respuesta, const DestinoRespuestaDna& destino);

}  // namespace dravolt
