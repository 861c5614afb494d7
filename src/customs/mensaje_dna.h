#pragma once
// The customs declaration of a manifest (the DAE message with interchange code WS_MANIFIESTO)
// and the send queue of the sending screen, with the three exchange folders of the customs
// messaging.
//
// The writer is handed the objects it reads (ObjetosMensajeDna): it loads the manifest and the
// own company into theirs, and the customers, vehicles, owners and drivers one after the other
// into theirs, each keeping what was loaded last; what it writes of the carried CRTs it reads for
// all of them at once from the CRTs' database. Every value is written in one of the value forms
// of valores_dae.h, so every text is escaped.

#include "base/coleccion.h"
#include "parties/maestros.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt {

class crt;
class mic;
class Mic_CRT;
class Mic_linea;

// The objects the message is written from.
struct ObjetosMensajeDna {
    mic& manifiesto;                    // loaded with the manifest sent
    crt& crts;                          // its database holds the carried CRTs and their allocations
    // The companies (loaded with the one chosen on the sending screen), the CRTs' senders,
    // receivers and consignees, the truck and the trailer, their owners, the drivers and the
    // cities, which the builder requires. The others may be null: without the customs offices,
    // the operative places and the personal document types their customs codes are written
    // empty, and without the countries so are the authorised operators' countries.
    MaestrosSiExisten maestros;
};

// One manifest of the send queue.
class Mic_a_Enviar {
public:
    int codigo = 0;         // the manifest's key
    int empresa = 0;        // the key of the company chosen on the sending screen
    int estado = 0;         // 0 no validation error recorded, 1 at least one
    QString nro_mic;        // the manifest's own number, set when an error is recorded
    QStringList l;          // the validation error texts, one per line
};

class Mics_a_Enviar : public Coleccion<Mic_a_Enviar> {
public:
    // Reads the three exchange folders (see doy_directorio).
    Mics_a_Enviar();

    Mic_a_Enviar* Get_Item(int i) { return get_item(i); }     // none past the end

    // Deletes every file of the temporary, incoming and outgoing folders, in that order. A folder
    // shorter than 4 characters, or one that may not be emptied (empty, relative, missing, the
    // root or the home folder), shows "Directorio Temporal Incorrecto", "Directorio de Entrada
    // Incorrecto" or "Directorio de Salida Incorrecto" and stops there with false; true when all
    // three were emptied. No menu offers it.
    bool limpio_directorios();

    // Writes the whole declaration of manifest `codigo` for company `empresa` (its key) into `l`,
    // replacing its contents. Afterwards o.compania holds the company and o.manifiesto the manifest; a
    // manifest customs has not numbered has been marked new ("A" on itself, its CRTs and lines,
    // CRT customs numbers 0) and saved whole before its waybills are written. A manifest that
    // does not exist, a CRT that cannot be loaded or a manifest line without its CRT line raise
    // ErrorBase naming them, and so does a failing save (nothing of it stays written); `l` is
    // then left empty, so nothing partial is ever sent.
    void armo_mensaje_ws(const ObjetosMensajeDna& o, int empresa, int codigo, QStringList& l);

    QString dir_in;         // incoming exchange folder
    QString dir_out;        // outgoing exchange folder
    QString dir_temp;       // temporary folder (errores.log); never empty

    // The folder of "IN", "OUT" or "TEMP": the registry value DIR_<clave>; when it is empty, the
    // key ENTRADA, SALIDA or TEMPORAL of section VAN of DRAVOLT.INI, copied into that registry
    // value; else empty, except the temporary folder, which is then the configuration's default
    // temporary folder.
    static QString doy_directorio(const QString& clave);
    // The folders of several of those keys, each as doy_directorio gives it, the registry values
    // from one reading and the ini file's keys from another.
    static QStringList doy_directorios(const QStringList& claves);

private:
    // What one message looks up (document type codes, city names and codes, customs offices'
    // and operative places' codes), each asked once while it is written.
    struct Leidos;
    Leidos* m_leidos = nullptr;

    // The manifest, part by part in the message's order.
    void armo_manifiesto(const ObjetosMensajeDna& o, QStringList& l);
    void armo_cabezal_manifiesto(const ObjetosMensajeDna& o, bool oficializa, QStringList& l);
    // Whether the waybills go with the message; a manifest customs never numbered is marked new
    // and saved here.
    bool van_conocimientos(const ObjetosMensajeDna& o);
    void armo_recorrido(const ObjetosMensajeDna& o, bool oficializa, QStringList& l);
    void armo_vehiculos(const ObjetosMensajeDna& o, QStringList& l);
    void armo_conductor_y_ruta(const ObjetosMensajeDna& o, QStringList& l);
    void armo_extranjeros(const ObjetosMensajeDna& o, QStringList& l);
    // The second driver and the passengers.
    void armo_tripulacion(const ObjetosMensajeDna& o, QStringList& l);
    void armo_partes_manifiesto(const ObjetosMensajeDna& o, bool conocimientos, QStringList& l);
    void armo_conocimiento(const ObjetosMensajeDna& o, QStringList& l);
    // A manifest line, with what its CRT line declares.
    void armo_linea(const Mic_linea& linea, const QString& tipobulto, const QString& descripcion, int moneda, QStringList& l);
    void armo_contenedor_linea(const Mic_linea& linea, QStringList& l);
    void armo_contenedor(const ObjetosMensajeDna& o, QStringList& l);
    void armo_precinto(const ObjetosMensajeDna& o, QStringList& l);
    void armo_paises_paso(const ObjetosMensajeDna& o, QStringList& l);
};

// The route text of a manifest: the three parts joined by blanks, trimmed, runs of blanks made
// one, the stored line-break and tab codes turned back into characters.
QString texto_ruta_mic(const QString& ruta1, const QString& ruta2, const QString& ruta3);

extern std::unique_ptr<Mics_a_Enviar> gl_mics_a_enviar;

}  // namespace dravolt
