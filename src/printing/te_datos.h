#pragma once
// The stored print values: the printed text of every field of every printed sheet of a document,
// kept in TR600023 so that printing, PDF export and the sheet editor show exactly what was
// assembled and what the user corrected afterwards. A field's text is encoded (line breaks,
// tabs and blanks written as "#13;", "#10;", "#09;", "#32;") and cut into chunks of 240
// characters, one row per chunk.
//
// Sheet kinds: 1 manifest cover, 2 CRT, 3 manifest continuation sheet (both CRT slots of a
// sheet; the second slot's names end in "B"). The sheet number is 0 for a cover and a CRT,
// 1, 2, ... for continuation sheets.

#include "base/coleccion.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace dravolt {

class ControlSql;

// One stored field of a sheet.
class Tdato {
public:
    QStringList datos;          // the field's text: one entry per loaded field, line breaks inside
    QString datos1;             // work buffer while loading: the chunks joined (empty once loaded)
    bool modificado = false;    // set by the sheet editor for the fields it changed
    QString nombre;             // the field name, e.g. "CAMPO4-0"
    QString NombrePlantilla;    // the template object that shows the field (sheet editor; not stored)

    // The text as printing reads it: every entry followed by a line break.
    QString texto() const;
};

// While one lives, the printed values saved on a connection that has a transaction open are
// written in that transaction with no savepoint of their own (and so are the assemblies that
// build them): its owner undoes all its work when any part fails, as the import of a manifest
// file does. On SQLite every page a save changes under a savepoint is first copied aside, and
// on a server each savepoint is a round trip. Outside a transaction a save still opens its own.
class GuardadoEnLaTransaccion {
public:
    GuardadoEnLaTransaccion();
    ~GuardadoEnLaTransaccion();
    GuardadoEnLaTransaccion(const GuardadoEnLaTransaccion&) = delete;
    GuardadoEnLaTransaccion& operator=(const GuardadoEnLaTransaccion&) = delete;
    // True while one lives and `db` has a transaction open: a save writes there as it is.
    static bool sin_punto_propio(const DBConn& db);
};

// The name of the lock (bloqueo_nombrado) a writer of the print values of document `codigo` of
// sheet kind `tipo` takes: a CRT's (kind 2) and a manifest's (every other kind) are locks of their
// own, so a CRT and a manifest of one key never wait on each other.
QString nombre_bloqueo_valores_impresion(int tipo, int codigo);

// One stored chunk row of a sheet of a document.
struct TrozoImpreso {
    int tipo = 0;
    int orden = 0;
    QString campo;
    QString texto;
    int orden_texto = 0;
};

class Tdatos : public Coleccion<Tdato> {
public:
    // Main connection first, customs reference connection second. Creates TR600023 and its
    // index when missing; a failing creation raises.
    Tdatos(DBConn& db, DBConn& DNA);
    Tdatos(const Tdatos&) = delete;
    Tdatos& operator=(const Tdatos&) = delete;

    static constexpr int kLargoTrozo = 240;    // characters of one stored chunk
    static constexpr int kLargoNombre = 50;    // width of the field name column

    // Keys set to 0 and the collection emptied.
    void inicializar();
    // The field with that name (exact case; the last one when names repeat); none when missing.
    Tdato* get_campo(const QString& campo);
    Tdato* get_campo_por_NombrePlantilla(const QString& campo);
    // The field with that name, appended with an empty text when missing.
    Tdato& add_campo(const QString& nombre);
    void Marcar_Modificados(bool Modificado);

    // True when the document holds stored values of that kind, whatever the sheet.
    bool Existen_Datos_Cargados(int tipoID, int codigoID);
    // Deletes the stored values of these documents (kind 1: manifests with their continuation
    // sheets; 2: CRTs), after a change removed data they show: every print, preview and export
    // assembles a document without stored values again from its data.
    void olvido_documentos(int tipoID, const QList<int>& codigos);
    // Loads one sheet: the collection emptied, one entry per field holding its decoded text
    // without the one line break that saving adds after the last entry. A sheet without rows
    // leaves an empty collection with that sheet's keys.
    void cargo(int tipoID, int codigoID, int ordenID);
    // Rewrites the loaded sheet (codigo, tipo, orden) in one transaction under the table's write
    // lock. Saving a manifest cover (kind 1) removes every continuation sheet of the manifest.
    // A failure raises and leaves the stored sheet as it was (inside a GuardadoEnLaTransaccion,
    // the transaction's owner undoes it).
    void salvo();
    // Several sheets of one document saved in one pass: junto_hoja appends the loaded sheet's
    // rows (codigo, tipo, orden as they stand) to `filas`; salvo_hojas then rewrites, as salvo
    // of a sheet of kind `tipo_hoja` and number `orden_hoja` of document `cod` would (kind 1
    // removes every continuation sheet), with all those rows, in one transaction.
    // While saves are held (RetengoValores) and a GuardadoEnLaTransaccion lets them write in the
    // open transaction, a save is held instead, to be written with the others.
    void junto_hoja(std::vector<TrozoImpreso>& filas) const;
    void salvo_hojas(int cod, int tipo_hoja, int orden_hoja, const std::vector<TrozoImpreso>& filas);
    // Writes the held saves now, together, as each would have written itself: every document's
    // lock in key order, their old rows deleted with one statement per kind of sheet, the new
    // rows in multi-row statements. Nothing when none is held. Every other read or write of the
    // stored values through this object calls it first, so it never meets them unwritten.
    void escribo_retenidos();
    // The same when a held save is of a manifest's sheets (a read of those alone needs no more).
    void escribo_retenidos_de_manifiestos();
    // Adds the raw (still encoded) chunks of sheet (tipoDoc, ord) of document codACopiar, keyed
    // as document codDestino; the collection is not emptied first.
    void copia_limpia_deDatos(int tipoDoc, int ord, int codACopiar, int codDestino);

    // Write one stored value in place: in one transaction every sheet of the document that
    // already holds the field gets it replaced by the new text (for kind 1, the cover and every
    // continuation sheet); sheets without the field are left alone.
    void seteo_numDNA_enImpresion(int cod, int tipoDoc, const QString& numDNA);          // "CAMPO4-0"
    void seteo_fecEmision_enImpresion(int cod, int tipoDoc, const QString& fecEmision);  // "CAMPO6-0"
    // Any field of the sheets of exactly that kind; nothing when the name is blank.
    void seteo_dato_enImpresion(int cod, int tipoDoc, const QString& campo, const QString& valor);

    // The print query of kind `tipo` (1 manifest, 2 CRT, 3 and 4 the manifest's CRTs) for
    // document `cod`, opened in cons_impr; nothing for another kind. A query the database
    // refuses raises "Error al intentar ejecutar consulta de impresion. ERROR: " and its message.
    void cargo_consulta_impresion(int tipo, int cod);
    // The print-query administration: the built-in text of a kind as one entry; a test run of
    // an edited text (checked as the print-query window checks it, run read-only on a connection
    // of its own off the calling thread; its rows are not kept); and the store
    // of an edited text in the reference database's IMPTE007.
    void cargoConsultaDeImpresion(QStringList& lres, int tipoDoc) const;
    void ejecutarConsultaDeImpresion(const QStringList& query, ControlSql* control = nullptr);
    void modificarConsultaDeImpresion(const QStringList& newQuery, int tipoDoc);
    // The number of continuation sheets stored for a manifest (its highest kind-3 sheet); the
    // count that printing, PDF export and the sheet editor walk.
    int cantidad_hojas_continuacion(int codigoMic);

    // The stored chunks of a text: encoded, then cut into pieces of 240 characters (at least
    // one; a character outside the basic plane is never split between two pieces).
    static QStringList trozos(const QString& texto);
    // The same for a text already encoded.
    static QStringList trozos_de_codificado(const QString& codificado);
    // A field's text as a sheet shows it once stored and read back, from its stored chunks joined
    // (or from its lines, each ending in a line end, as Tdato::texto gives them): breaks written
    // as codes are breaks again, and the last line's end is gone.
    static QString texto_en_hoja(QString guardado);

    int codigo = 0;
    int tipo = 0;
    int orden = 0;

    TVtxQuery cons;         // TR600023
    TVtxQuery consDNA;      // the stored print queries of the reference database
    TVtxQuery cons_impr;    // the print query of a document

private:
    friend class HojasDocumento;
    friend class RetengoValores;
    // A save held: the sheet it rewrites and its rows.
    struct HojasRetenidas {
        int codigo = 0;
        int tipo_hoja = 0;
        int orden_hoja = 0;
        std::vector<TrozoImpreso> filas;
    };
    void retengo(int cod, int tipo_hoja, int orden_hoja, const std::vector<TrozoImpreso>& filas);
    // The saves' writing, inside the save protocol's transaction.
    void escribo_hojas(const std::vector<HojasRetenidas>& hojas);
    // cargo's work on the rows of one sheet (field name, chunk), each field's chunks in order.
    void lleno_hoja(int tipoID, int codigoID, int ordenID, const std::vector<std::pair<QString, QString>>& filas);
    void reemplazo_campo(int cod, const QList<int>& tipos, const QString& campo, const QString& valor);
    void creo_tabla();

    DBConn& m_db;
    bool m_reteniendo = false;
    std::vector<HojasRetenidas> m_retenidos;
};

// While one lives, the sheet saves of `datos` that write in the caller's open transaction
// (GuardadoEnLaTransaccion) are held, and escribo() writes them all together (Tdatos::
// escribo_retenidos): the assembly of a whole import file writes its print values with a few
// statements instead of a lock, a delete and inserts per document. Ending without escribo() (a
// failure, whose transaction the caller undoes) forgets what is held.
class RetengoValores {
public:
    explicit RetengoValores(Tdatos& datos);
    ~RetengoValores();
    RetengoValores(const RetengoValores&) = delete;
    RetengoValores& operator=(const RetengoValores&) = delete;
    void escribo();

private:
    Tdatos& m_datos;
    bool m_antes;
};

// The sheets of one document saved as the sheet editor saves them, in the caller's open
// transaction, which undoes all of it when any part fails: each sheet given to agrego is saved as
// its salvo would save it, in that order, and escribo writes them all together through
// `escritor` (Tdatos::escribo_retenidos: the document's lock and its old rows' delete in one
// message on a server, the new rows in multi-row statements). Without an open transaction each
// sheet is saved at once, in a transaction of its own.
class GuardoHojasJuntas {
public:
    explicit GuardoHojasJuntas(Tdatos& escritor);
    GuardoHojasJuntas(const GuardoHojasJuntas&) = delete;
    GuardoHojasJuntas& operator=(const GuardoHojasJuntas&) = delete;
    // The loaded sheet of `hoja` (codigo, tipo, orden as they stand); a long field name raises
    // before anything is held.
    void agrego(const Tdatos& hoja);
    void escribo();

private:
    Tdatos& m_escritor;
    GuardadoEnLaTransaccion m_en_la_transaccion;
    RetengoValores m_retengo;
};

// The stored sheets of one document read with one select, for a print or export that walks them
// all; kept only as long as that print (the next one reads them again).
class HojasDocumento {
public:
    // Kind 1: a manifest's cover and continuation sheets; 2: a CRT's sheet.
    HojasDocumento(Tdatos& datos, int tipoDoc, int codigo);
    // Loads sheet (tipo, orden) of the document into the Tdatos, as Tdatos::cargo would.
    void cargo(int tipo, int orden);

private:
    Tdatos& m_datos;
    int m_codigo;
    std::map<std::pair<int, int>, std::vector<std::pair<QString, QString>>> m_hojas;   // (tipo, orden): rows
};

// Copies the stored values of CRT `codViejo` (kind 2, sheet 0) to the CRT `codNuevo`, with
// "CAMPO2-0" (when present) holding the new CRT's number. Nothing when the old CRT has none.
void copio_datos_impresion_crt(Tdatos& datos, int codViejo, int codNuevo, const QString& numeroNuevo);

extern std::unique_ptr<Tdatos> gl_datos;

}  // namespace dravolt
