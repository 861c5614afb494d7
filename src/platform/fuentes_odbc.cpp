#include "platform/fuentes_odbc.h"

#include <QByteArray>
#include <QtGlobal>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <utility>
#include <vector>

namespace dravolt {

namespace {

// The data sources listed so far from one environment handle: the user's, then the system's. A
// list is read on from where it stopped; the system's is begun only once the user's has ended,
// as SQLDataSources keeps one position per handle.
struct Listado {
    enum Estado { SinEmpezar, Empezado, Terminado };
    struct Lista {
        explicit Lista(SQLUSMALLINT p) : primera(p) {}
        SQLUSMALLINT primera;
        Estado estado = SinEmpezar;
        std::vector<std::pair<QString, QString>> vistas;   // name, driver description
    };
    SQLHENV env = SQL_NULL_HENV;
    bool sin_entorno = false;
    Lista usuario{SQL_FETCH_FIRST_USER};
    Lista sistema{SQL_FETCH_FIRST_SYSTEM};

    Listado() = default;
    Listado(const Listado&) = delete;
    Listado& operator=(const Listado&) = delete;
    ~Listado()
    {
        if (env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    bool entorno()
    {
        if (env == SQL_NULL_HENV && !sin_entorno) {
            if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
                SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            else
                sin_entorno = true;
        }
        return !sin_entorno;
    }

    // The description of the first source of that name in the list; empty when none.
    QString busco_en(Lista& lista, const QString& nombre)
    {
        for (const auto& [n, d] : lista.vistas)
            if (n.compare(nombre, Qt::CaseInsensitive) == 0)
                return d;
        SQLCHAR dsn[SQL_MAX_DSN_LENGTH * 4 + 1];
        SQLCHAR desc[1024];
        SQLSMALLINT l1 = 0, l2 = 0;
        while (lista.estado != Terminado) {
            const SQLUSMALLINT dir = lista.estado == SinEmpezar ? lista.primera : SQL_FETCH_NEXT;
            if (!SQL_SUCCEEDED(SQLDataSources(env, dir, dsn, sizeof dsn, &l1, desc, sizeof desc, &l2))) {
                lista.estado = Terminado;
                break;
            }
            lista.estado = Empezado;
            lista.vistas.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(dsn)),
                                      QString::fromUtf8(reinterpret_cast<const char*>(desc)));
            if (lista.vistas.back().first.compare(nombre, Qt::CaseInsensitive) == 0)
                return lista.vistas.back().second;
        }
        return {};
    }

    QString descripcion(const QString& nombre)
    {
        if (!entorno())
            return {};
        QString d = busco_en(usuario, nombre);
        if (d.isEmpty()) {
            busco_en(usuario, QString());          // to its end, before the system's list moves the position
            d = busco_en(sistema, nombre);
        }
        return d;
    }
};

thread_local Listado* listado_activo = nullptr;

}  // namespace

QString descripcion_fuente_odbc(const QString& nombre)
{
    if (nombre.isEmpty())
        return {};
    if (listado_activo)
        return listado_activo->descripcion(nombre);
    Listado solo;
    return solo.descripcion(nombre);
}

ListadoFuentesOdbc::ListadoFuentesOdbc()
{
    if (!listado_activo) {
        listado_activo = new Listado;
        m_propio = true;
    }
}

ListadoFuentesOdbc::~ListadoFuentesOdbc()
{
    if (m_propio) {
        delete listado_activo;
        listado_activo = nullptr;
    }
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
