#include "platform/fuentes_odbc.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

namespace dravolt {

namespace {

QString busco_en(SQLHENV env, SQLUSMALLINT primera, const QString& nombre)
{
    SQLCHAR dsn[SQL_MAX_DSN_LENGTH * 4 + 1];
    SQLCHAR desc[1024];
    SQLSMALLINT l1 = 0, l2 = 0;
    SQLUSMALLINT dir = primera;
    while (SQL_SUCCEEDED(SQLDataSources(env, dir, dsn, sizeof dsn, &l1, desc, sizeof desc, &l2))) {
        dir = SQL_FETCH_NEXT;
        if (QString::fromUtf8(reinterpret_cast<const char*>(dsn)).compare(nombre, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(reinterpret_cast<const char*>(desc));
    }
    return {};
}

}  // namespace

QString descripcion_fuente_odbc(const QString& nombre)
{
    if (nombre.isEmpty())
        return {};
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return {};
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    QString d = busco_en(env, SQL_FETCH_FIRST_USER, nombre);
    if (d.isEmpty())
        d = busco_en(env, SQL_FETCH_FIRST_SYSTEM, nombre);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return d;
}

QString valor_fuente_odbc(const QString& nombre, const QString& clave)
{
    if (nombre.isEmpty() || clave.isEmpty())
        return {};
    char valor[4096] = {0};
    const QByteArray n = nombre.toUtf8(), k = clave.toUtf8();
    const int largo = SQLGetPrivateProfileString(n.constData(), k.constData(), "", valor, sizeof valor, "odbc.ini");
    if (largo <= 0)
        return {};
    return QString::fromUtf8(valor).trimmed();
}

}  // namespace dravolt
