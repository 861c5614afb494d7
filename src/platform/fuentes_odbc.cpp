#include "platform/fuentes_odbc.h"

#include <odbcinst.h>
#include <QByteArray>
#include <QtGlobal>

#include <sql.h>
#include <sqlext.h>

#include <clocale>
#include <cstring>
#include <langinfo.h>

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

void caracteres_odbc_utf8()
{
    const char* juego = nl_langinfo(CODESET);
    if (juego && std::strcmp(juego, "UTF-8") == 0)
        return;
    // Some drivers set the locale again from the environment when they load, so the environment
    // says it too: LC_ALL is spread over the other categories, and LC_CTYPE is C.UTF-8.
    const QByteArray todas = qgetenv("LC_ALL");
    if (!todas.isEmpty()) {
        for (const char* categoria : {"LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES",
                                      "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT",
                                      "LC_IDENTIFICATION"})
            if (qEnvironmentVariableIsEmpty(categoria))
                qputenv(categoria, todas);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_CTYPE", "C.UTF-8");
    std::setlocale(LC_CTYPE, "C.UTF-8");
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
