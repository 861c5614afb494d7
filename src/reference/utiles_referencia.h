#pragma once
// Small helpers shared by the reference-data objects: the table and column probes their
// constructors run, the statements they let fail, the reading of tables that come with the
// customs reference database, and the checks of texts against their columns.

#include "base/bitacora.h"
#include "base/errores.h"
#include "database/dbobj.h"
#include "database/transaccion.h"

#include <QString>

namespace dravolt {

// Only the letters a to z in capitals; accented letters and the rest stay as they are.
QString mayusculas_az(const QString& texto);

// True when "select <columna> from <tabla> where 1=0" runs: the table (and the column) exist.
// Runs under a savepoint when a transaction is open, so a failure spoils nothing.
bool existe_columna(DBConn& db, const QString& tabla, const QString& columna);

// Runs a statement that may fail (an index that exists, a seed row); a failure is undone, logged
// with `quien` and answered false.
bool ejecuto_tolerante(DBConn& db, const QString& sentencia, const QString& quien);

// Raises ErrorBase with a Spanish message when `texto` is longer than `largo` characters.
// `que` names the value with its article ("el nombre de la ciudad"); the message is
// "El nombre de la ciudad no puede tener más de 50 caracteres (tiene 61).".
void verifico_largo(const QString& texto, int largo, const QString& que);

// The width a text column was declared with, as the database reports it; 0 when it cannot tell.
int largo_columna(DBConn& db, const QString& tabla, const QString& columna);

// Raises when the text is longer than the declared width of the column (nothing is checked when
// the width is unknown).
void verifico_largo_columna(DBConn& db, const QString& tabla, const QString& columna,
                            const QString& texto, const QString& que);

// Reads a table that comes with the customs reference database and that the program does not
// create. When the read fails (the table or a column is missing, the database refuses it) the
// failure is logged and false returned: the caller answers as for a missing row and its combo
// stays empty. A savepoint protects an open transaction.
template <typename F>
bool leo_referencia(DBConn& db, const QString& tabla, F&& lectura)
{
    try {
        lectura_protegida(db, std::forward<F>(lectura));
        return true;
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << "No se pudo leer" << tabla << ":" << e.texto();
        return false;
    }
}

}  // namespace dravolt
