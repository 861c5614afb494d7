#pragma once
// Questions and changes about a CRT's stored lines that need no loaded CRT: the packages balance
// of all its lines at once, a line's currency and package type in one statement, and the
// manifests that carry each line, which keep a carried line from being deleted or renumbered.

#include "database/dbobj.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace dravolt {

class Resultado;
struct SumasDeLineas;

// The packages balance of every line of the CRT by line number, as crt::saldo_de_la_linea gives
// it, read with one grouped statement per table. A line missing here has no stored rows and no
// allocations: its balance is 0.
QHash<int, double> saldos_bultos_de_lineas(DBConn& db, int cod_crt);
// The same for several CRTs at once, by CRT key (every one asked is there, with no lines when it
// has none), read with one grouped statement per table for all of them.
QHash<int, QHash<int, double>> saldos_bultos_de_lineas(DBConn& db, const QList<int>& crts);

// The packages of the CRT line that the manifests other than `mic` leave to it: the line's
// packages less what those allocate, as stored now (a manifest's line editor shows it).
double bultos_libres_de_linea(DBConn& db, int cod_crt, int linea, int mic);

// The goods of one stored CRT line as a writer means to store them; what is not given stays as
// it is.
struct MercaderiaLinea {
    int linea = 0;
    std::optional<QString> descripcion;   // the short description
    std::optional<QString> texto;         // the long description's stored pieces, joined
    std::optional<QString> tipobulto;
    std::optional<int> moneda;
};

// The one rule of a carried line's goods, which every writer of them calls (the CRT's save, the
// manifest line editor, the import): a stored line that a manifest other than `mic` (0: none)
// carries keeps its description, package type and currency. Under the CRT's lock, taken before
// the lines are read, it compares `lineas` with the stored ones and raises naming the manifests
// of the first carried line that would change. A long description is compared only where one is
// stored (a line stored without it keeps its text while the short one stays). Returns the numbers
// of the lines whose goods change; a line that is not stored is left out. Must run inside a
// Transaccion.
QList<int> verifico_mercaderia_lineas(DBConn& db, int cod_crt, const std::vector<MercaderiaLinea>& lineas, int mic);

// The CRTs of these that were settled ("Saldar CRT") and not opened again by a save of the CRT:
// their lines keep no balance mark whatever the manifests allocate of them.
QSet<int> crts_saldados(DBConn& db, const QList<int>& crts);
// Its statement (`crts` not empty), for a message of several statements; the first column of each
// row is a settled CRT.
QString sentencia_crts_saldados(const QList<int>& crts);

// leo_paquetes_de_lineas (te_crt.h) of `crts` (not empty) with `salvo_mic`, as one statement with the
// keys written in, for a message of several statements; anoto_paquetes_de_lineas reads its rows
// into `sumas` (whose con_marcas is the statement's).
QString sentencia_paquetes_de_lineas(const QList<int>& crts, bool con_marcas, int salvo_mic);
void anoto_paquetes_de_lineas(Resultado& filas, SumasDeLineas& sumas);

class crt_lin;

// A manifest that carries lines of a CRT.
struct MicQueLleva {
    int codigo = 0;
    QString numero;
    QString numero_dna;     // the customs number; empty while customs has not numbered it
};
using MicsPorLinea = QMap<int, std::vector<MicQueLleva>>;

// The stored lines of the CRT that manifests carry, by line number, each with the manifests that
// carry it: those customs numbered first, by customs number, then the others by number.
MicsPorLinea lineas_afectadas(DBConn& db, int cod_crt);
// The manifests that carry the CRT or any of its lines, in the same order.
std::vector<MicQueLleva> mics_del_crt(DBConn& db, int cod_crt);
// The manifests as a message names them: "M-1 (DNA 26001MIC000123X), M-2".
QString nombro_mics(const std::vector<MicQueLleva>& mics);

// Why the line at `indice` of these lines (in their order, numbered from 1 by position) may not
// be removed: manifests carry it, or they carry a line after it, which would take another
// number. Empty when it may.
QString motivo_para_no_eliminar_linea(const MicsPorLinea& afectadas, const std::vector<crt_lin>& lineas,
                                      std::size_t indice);
// Whether the line holds anything: a description, a package type or a quantity.
bool linea_con_datos(const crt_lin& l);
// The question asked before the packages, gross weight or value of a carried line change; empty
// when manifests do not carry the line or none of the three changed.
QString pregunta_cambio_linea_afectada(const MicsPorLinea& afectadas, const crt_lin& antes, const crt_lin& despues);

}  // namespace dravolt
