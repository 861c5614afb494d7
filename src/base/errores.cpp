/*
 * Builds the database exception and recognises duplicate-key failures from its SQLSTATE or,
 * failing that, its message text.
 */
#include "base/errores.h"

namespace dravolt {

ErrorBD::ErrorBD(const QString& texto, const QString& sqlstate, const QString& codigo_nativo,
                 const QString& sentencia)
    : ErrorBase(texto), m_sqlstate(sqlstate), m_codigo_nativo(codigo_nativo), m_sentencia(sentencia)
{
}

bool ErrorBD::es_clave_duplicada() const
{
    if (m_sqlstate == QLatin1String("23505"))
        return true;
    const QString t = texto().toLower();
    if (t.contains(QLatin1String("unique constraint failed")))
        return true;
    // 23000 also covers other integrity failures, such as a null in a required column, so the text
    // must confirm it.
    if (m_sqlstate == QLatin1String("23000")
        && (t.contains(QLatin1String("duplicate")) || t.contains(QLatin1String("unique"))))
        return true;
    return false;
}

}  // namespace dravolt
