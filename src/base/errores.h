#pragma once
// Exceptions that travel inside the program: every failure carries a Spanish text (ErrorBase),
// and database failures also the driver's SQLSTATE, native code and the statement that failed.

#include "platform/errores.h"

#include <QString>

#include <memory>

namespace dravolt {

class ErrorBD : public ErrorBase {
public:
    ErrorBD(const QString& texto, const QString& sqlstate, const QString& codigo_nativo,
            const QString& sentencia);

    const QString& sqlstate() const { return m_sqlstate; }
    const QString& codigo_nativo() const { return m_codigo_nativo; }
    const QString& sentencia() const { return m_sentencia; }

    // A unique index or primary key refused the row: PostgreSQL 23505, SQLite's
    // "UNIQUE constraint failed", and the generic integrity class 23000 when it names a key.
    bool es_clave_duplicada() const;
    // The database had no room left for the write (PostgreSQL disk_full; SQLite's full database
    // or disk is reported with the same SQLSTATE).
    bool es_sin_espacio() const { return m_sqlstate == QLatin1String("53100"); }

private:
    QString m_sqlstate;
    QString m_codigo_nativo;
    QString m_sentencia;
};

// The program-wide object `global` the start-up makes; ErrorBase "El objeto <nombre> no fue creado"
// when it does not exist (yet).
template <typename T>
T& objeto_creado(const std::unique_ptr<T>& global, const char* nombre)
{
    if (!global)
        throw ErrorBase(QStringLiteral("El objeto %1 no fue creado").arg(QLatin1String(nombre)));
    return *global;
}

}  // namespace dravolt
