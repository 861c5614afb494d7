#pragma once
// Online updates of the customs reference database. The central web server publishes numbered
// updates, each a list of SQL statements, one per line; the number of the last one applied is
// kept in the reference database itself (config01.ult_online, one row).
//
// The main window uses it like this:
// - every hour (and once at its first activation), while its update button is disabled:
//       const auto e = ActualizacionOnline(*gl_db_dna).verifico();
//       show the button when e.muestro_boton(); enable it and start the blink when e.hay_pendientes();
// - when the button is pressed:
//       AvisosActualizacion avisos;
//       avisos.progreso = [&](int, int, const QString& texto) {
//           status panel 0 := texto (empty at the end); repaint and let pending events run; };
//       avisos.error = [&](const QString& texto) { muestro_mensaje_error(texto); };
//       ActualizacionOnline(*gl_db_dna).aplico_pendientes(avisos);
//       then disable the button and stop the blink; the next hourly check finds what is left.
//
// An update counts as applied only when the server answered it with 200 and well-formed text
// and every one of its statements ran: its statements and the new number are one transaction,
// so a failure leaves the database and the number as they were, and the update is tried again
// next time. Updates apply strictly in order; the first that fails stops the run.

#include "database/dbobj.h"
#include "database/lector_sql.h"
#include "database/vtxquery.h"
#include "network/servidor_central.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dravolt {

// The tables of the customs reference database that an online update may change (upper case).
const QStringList& tablas_actualizacion_online();

// Why a line of an online update may not run; empty when it may. A line may only be one
// INSERT, one UPDATE with its own WHERE or one DELETE with its own WHERE (not one inside a
// sub-select), on one of the tables above, with no function call, read with the engine's quoting
// rules (with both engines' when none is given): comments, string literals and names never count
// as SQL, and what the engines read differently (nested comments, escape strings, backslashes in
// texts on PostgreSQL, quoted names) is refused. Every table the line reads, in its sub-selects
// too, must be one of the tables above (or a name of its own WITH list); ON CONFLICT (...) and
// RETURNING (...) are clauses, not calls. With `nombres` (PostgreSQL), "x.f" passes only when f
// can only be a column.
QString motivo_linea_rechazada(const QString& linea, std::optional<MotorSql> motor = std::nullopt,
                               const NombresMotor* nombres = nullptr);

// "Procesando " pass " de " pending " actualizaciones".
QString texto_procesando_actualizaciones(int pasada, int pendientes);

// What the hourly check found.
struct EstadoActualizacionOnline {
    int publicada = 0;        // latest number published; 0 when none or the server did not answer
    int aplicada = 0;         // config01.ult_online
    QString error;            // why the applied number could not be read; empty when it was

    bool muestro_boton() const { return publicada > 0; }
    bool hay_pendientes() const { return publicada > 0 && error.isEmpty() && aplicada < publicada; }
};

struct AvisosActualizacion {
    // Before each download: the pass (from 1), the number of pending updates and the text
    // "Procesando i de N actualizaciones". Once more at the end with 0, 0 and an empty text.
    std::function<void(int pasada, int pendientes, const QString& texto)> progreso;
    // Why the run stopped, in Spanish. Without it the text goes to muestro_mensaje_error.
    std::function<void(const QString& texto)> error;
    // While an update downloads (off the calling thread), a few times a second on the calling
    // thread: the bytes received so far and the announced size (0 when unknown).
    std::function<void(qint64 recibidos, qint64 total)> descarga;
};

struct ResultadoActualizacionOnline {
    int publicada = 0;        // latest number published at the start of the run
    int aplicada = 0;         // config01.ult_online at the end of the run
    int aplicadas = 0;        // updates applied by this run
    QString error;            // why the run stopped early; empty when it did not
};

// What the user is told at the end of a run started from the menu: the server did not answer
// (or publishes nothing), nothing new, or how many updates were applied. Empty when the run
// stopped on an error, which was reported already.
QString resumen_actualizacion_online(const ResultadoActualizacionOnline& r);

class ActualizacionOnline {
public:
    // Works on the customs reference connection (gl_db_dna in the program).
    explicit ActualizacionOnline(DBConn& dna);

    // config01.ult_online; 0 when the table has no row. Raises ErrorBD when it cannot be read.
    int doy_ult_online();
    // Stores n as config01.ult_online (the row is added when the table has none). Raises ErrorBD.
    void salvo_ult_online(int n);

    // Applies update n: when ult_online is already n or more, nothing (false). Otherwise every
    // line is checked first (motivo_linea_rechazada): one line refused refuses the whole update
    // before anything runs, raising ErrorBase with the update's number and the line. Then every
    // line, trimmed, that is not empty runs as one statement, then n is stored, all in one
    // transaction (true), on a connection of its own off the calling thread (which keeps handling
    // its events), each statement within the time limit. A statement that fails or runs out of
    // time undoes the whole update and raises ErrorBase naming the line. Two workstations
    // applying at once apply each update once.
    bool aplico_actualizacion_online(int n, const QStringList& lista);

    // The hourly check: latest number published (waiting at most `espera_ms`) and the applied
    // one. Raises nothing and shows nothing.
    EstadoActualizacionOnline verifico(int espera_ms = ESPERA_CONSULTA_ONLINE_MS);

    // Downloads and applies the pending updates in order, reporting progress and the error that
    // stopped the run through `avisos`. Every request runs off the calling thread, which keeps
    // handling its events meanwhile. Raises nothing.
    ResultadoActualizacionOnline aplico_pendientes(const AvisosActualizacion& avisos = {});

    QString programa;         // the program name sent to the server; empty: the program's own
    int limite_ms = 0;        // the longest one statement may run; 0: the statement time-out setting

private:
    DBConn& m_db;
    TVtxQuery cons;
};

}  // namespace dravolt
