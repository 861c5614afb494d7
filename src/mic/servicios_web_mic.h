#pragma once
// The central web server's manifest services: the manifest data service, which gives as XML what
// customs holds for a manifest given its customs number, and the officialization service of
// numbered ballast manifests (the POST and the date query live on the manifest object:
// mic::WebServiceOficializacion and mic::Lastre_Anterior_Sin_Oficializar).
//
//   manifest data          GET  <base>/ws/afmtexml.exe?<customs number, percent-encoded>
//   officialization        POST <base>/ws/ofimic.exe/in
//   officialization date   GET  <base>/ws/ofimic.exe/fechaofi?NroDna=<customs number>
//
// Every request waits at most espera_servicios_mic_ms() (30 seconds) under the busy cursor of the
// installed hooks; the base address is the machine setting SERVIDOR_CENTRAL.

#include "parties/maestros.h"

#include <QList>
#include <QString>

#include <functional>

namespace dravolt {

// What the services show while they wait: the busy cursor (on, then off on every exit). The
// forms install them; without them nothing is shown.
struct GanchosServiciosMic {
    std::function<void()> cursor_ocupado;
    std::function<void()> cursor_normal;
};
void instalo_ganchos_servicios_mic(GanchosServiciosMic ganchos);

// The longest wait of one request, in milliseconds (30000 unless changed).
int& espera_servicios_mic_ms();

// Turns the busy cursor on for the life of the object.
class CursorServiciosMic {
public:
    CursorServiciosMic();
    ~CursorServiciosMic();
    CursorServiciosMic(const CursorServiciosMic&) = delete;
    CursorServiciosMic& operator=(const CursorServiciosMic&) = delete;
};

// One CRT of the manifest as customs numbered it (the entries of CONOCIMIENTO_DRAVOLTRE).
struct ConocimientoDna {
    QString conoc;              // CONOC: the CRT number
    int nro_dna = 0;            // NRO_DNA: the CRT's order number within the customs manifest
    QList<int> lineas;          // NROLIN of each FILA_LINEA: the CRT lines customs numbered
};

// The root's children of a manifest data answer, checked: texts trimmed and within their
// columns, codes whole numbers (0 when missing or not a whole number), dates valid or empty.
struct DatosMicDna {
    QString nro_dna;            // NRO_DNA, at most 50
    QString nro_original;       // NRO_ORIGINAL, at most 50; empty: customs does not know it
    QString nom_emp_transp;     // NOM_EMP_TRANSP
    QString fecha_num;          // CTFCHNUM as yyyyMMdd when it is a valid date, else empty
    QString deposito;           // CTDEPO, at most 4
    int aduana_ingreso = 0;     // CTADUING
    int aduana_salida = 0;      // CTADUSAL
    bool hay_aduana_ingreso = false;    // the element holds text
    bool hay_aduana_salida = false;
    int tipo = 0;               // CTTPOMIC: 0 entry, 1 exit, 2 international
    int tipo_transp = 0;        // CTTPOTTRANSP
    QString lastre;             // CTLASTRE: "S" ballast, "N" loaded
    int pais_origen = 0;        // CTPAISORI
    int pais_destino = 0;       // CTPAISDEST
    QString camion;             // CTCAMION: the truck's plate
    QString semi;               // CTSEMI: the trailer's plate
    QString lugar_partida;      // CTLUGPARTI: the departure place's name
    QString lugar_destino;      // CTLUGDESTI
    QString fecha_oficializacion;   // CTFCHOFI, at most 14
    QList<ConocimientoDna> conocimientos;
};

enum class FalloDatosMic {
    Ninguno,
    NumeroInvalido,   // a blank number, one longer than 50 characters or holding control characters
    SinRespuesta,     // no answer in time, or a status other than 200
    MalFormado,       // not well-formed XML, entities declared, or a value wider than its column
};

struct LecturaDatosMic {
    FalloDatosMic fallo = FalloDatosMic::Ninguno;
    int estado_http = 0;        // 0 when no answer came
    QString motivo;             // why it failed, for the log (never a secret)
    DatosMicDna datos;          // filled only when fallo is Ninguno

    bool correcta() const { return fallo == FalloDatosMic::Ninguno; }
};

// Why a read failed, in words for the user: what went wrong and, for a request, the central
// server's address it went to (never a password). Empty when the read is correct.
QString explico_fallo_datos_mic(const LecturaDatosMic& r);

// Asks the manifest data service for the customs number (trimmed) and reads its answer.
LecturaDatosMic leo_datos_mic_dna(const QString& numero_dna);
// Reads an answer already received (the same checks as above, without the request).
LecturaDatosMic leo_respuesta_datos_mic(const QByteArray& cuerpo);

class mic;

// The authorization entry's reading of an answer into the manifest (cleared by the caller): the
// own number, numbering date, offices (each only when its element holds text), type, depot,
// transport type, ballast (anything but "N" is ballast), countries, truck and trailer by plate
// (the fleet of `maestros`; each only when its element holds text), the customs number asked,
// numbered, modified, accepted (state 1) and pending change "M".
void lleno_mic_autorizacion(mic& m, const Maestros& maestros, const QString& numero_dna, const DatosMicDna& d);
// The download's reading of an answer into the manifest (cleared by the caller): customs and own
// number, the own company named exactly NOM_EMP_TRANSP (companies of `maestros`; 0 when none), type,
// transport type, state 5, depot, numbering date and with it the crossing date, no pending
// change, truck and trailer by plate, countries, departure and destination cities by name in
// their countries (cities of `maestros`), offices, numbered, officialization date, ballast only for "S".
void lleno_mic_descarga(mic& m, const Maestros& maestros, const DatosMicDna& d);
// Stores the manifest as a new numbered one, in one transaction: with `reemplazo`, first deletes
// the stored manifest of the same customs number and company (unless it is this manifest itself,
// stored by an earlier save whose outcome was unknown); then the whole save and the numbered
// mark. A failure raises with nothing changed.
void guardo_mic_numerado(mic& m, bool reemplazo);

// A whole number written with an optional sign and digits only (blanks around it allowed); 0 for
// anything else, or when it does not fit.
int entero_estricto(const QString& texto);
// Eight digits forming a valid date yyyyMMdd.
bool es_fecha_yyyymmdd(const QString& texto);

}  // namespace dravolt
