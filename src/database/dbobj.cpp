#include "database/dbobj.h"

#include "platform/fuentes_odbc.h"
#include "platform/registro.h"
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/funciones.h"
#include "database/causas_conexion.h"
#include "database/dialecto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dravolt {

TDBParameters gl_parametros_db;
std::unique_ptr<DBConn> gl_db_mic;
std::unique_ptr<DBConn> gl_db_dna;
std::unique_ptr<DBConn> gl_db_anterior;

// The built-in database credentials are user settings (owner-only hive) with the historical
// values as their defaults.
QString usuario_bd_por_defecto() { return usuario_bd_configurado(); }
QString clave_bd_por_defecto() { return clave_bd_defecto_configurada(); }

namespace {

// One thread watches the deadlines of the statements that run on server connections.
class Vigia {
public:
    static Vigia& instancia()
    {
        static Vigia v;
        return v;
    }
    quint64 agrego(std::chrono::steady_clock::time_point limite, QList<int> fds)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (!m_hilo.joinable())
            m_hilo = std::thread([this] { vigilo(); });
        const quint64 id = ++m_ultimo;
        m_guardias[id] = {limite, std::move(fds)};
        // The watcher is woken only when this deadline comes before the moment it already
        // wakes at; a statement's guard usually ends long before, and waking a thread for every
        // statement costs more than the statement's own work on the client.
        if (limite < m_despierta)
            m_cv.notify_all();
        return id;
    }
    void quito(quint64 id)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_guardias.erase(id);
    }
    ~Vigia()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fin = true;
            m_cv.notify_all();
        }
        if (m_hilo.joinable())
            m_hilo.join();
    }

private:
    struct Guardia {
        std::chrono::steady_clock::time_point limite;
        QList<int> fds;
    };
    void vigilo()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        while (!m_fin) {
            const auto ahora = std::chrono::steady_clock::now();
            auto proximo = ahora + std::chrono::seconds(3600);
            for (auto it = m_guardias.begin(); it != m_guardias.end();) {
                if (it->second.limite <= ahora) {
                    for (const int fd : it->second.fds)
                        ::shutdown(fd, SHUT_RDWR);
                    it = m_guardias.erase(it);
                } else {
                    proximo = std::min(proximo, it->second.limite);
                    ++it;
                }
            }
            m_despierta = proximo;
            m_cv.wait_until(l, proximo);
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_hilo;
    std::map<quint64, Guardia> m_guardias;
    // When the watcher wakes next (the latest possible before it first waits).
    std::chrono::steady_clock::time_point m_despierta = std::chrono::steady_clock::time_point::max();
    quint64 m_ultimo = 0;
    bool m_fin = false;
};

// Folds a text for searches the same way on every engine: ASCII letters to upper case and the
// accented Latin letters to their plain upper-case letter. Nothing else changes, so SQL's
// translate() can do exactly the same on a server.
void pliegue_sqlite(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString r = pliego_texto_busqueda(QString::fromUtf16(t, bytes / 2));
    sqlite3_result_text16(ctx, r.utf16(), static_cast<int>(r.size() * 2), SQLITE_TRANSIENT);
}

// The file of an SQLite connection; empty for one in memory.
QString archivo_sqlite(sqlite3* s)
{
    const char* nombre = s ? sqlite3_db_filename(s, "main") : nullptr;
    return nombre ? QFile::decodeName(nombre) : QString();
}

}  // namespace

namespace {

// The guard's time limit: the statement and connection time-outs of the settings, read again
// only when the settings file is another one or has changed (every write replaces the file), so
// a statement does not parse the settings twice.
int segundos_guardia()
{
    struct Visto {
        QByteArray archivo;
        bool existe = false;
        dev_t dispositivo = 0;
        ino_t nodo = 0;
        off_t largo = 0;
        timespec cambio{};
        int segundos = 0;
    };
    static std::mutex candado;
    static std::optional<Visto> visto;
    Visto ahora;
    ahora.archivo = QFile::encodeName(Registro(Colmena::Usuario).archivo());
    struct stat st {};
    if (::stat(ahora.archivo.constData(), &st) == 0) {
        ahora.existe = true;
        ahora.dispositivo = st.st_dev;
        ahora.nodo = st.st_ino;
        ahora.largo = st.st_size;
        ahora.cambio = st.st_mtim;
    }
    std::lock_guard<std::mutex> l(candado);
    if (visto && visto->archivo == ahora.archivo && visto->existe == ahora.existe
        && visto->dispositivo == ahora.dispositivo && visto->nodo == ahora.nodo && visto->largo == ahora.largo
        && visto->cambio.tv_sec == ahora.cambio.tv_sec && visto->cambio.tv_nsec == ahora.cambio.tv_nsec)
        return visto->segundos;
    ahora.segundos = segundos_sentencia_bd() + segundos_conexion_bd();
    visto = ahora;
    return ahora.segundos;
}

}  // namespace

GuardiaSentencia::GuardiaSentencia(const DBConn& db)
{
    if (db.sockets.isEmpty())
        return;
    const int segundos = segundos_guardia();
    m_id = Vigia::instancia().agrego(std::chrono::steady_clock::now() + std::chrono::seconds(segundos), db.sockets);
}

GuardiaSentencia::~GuardiaSentencia()
{
    if (m_id)
        Vigia::instancia().quito(m_id);
}

const QString& letras_pliegue_origen()
{
    static const QString s = QStringLiteral("abcdefghijklmnopqrstuvwxyzáàâäãåéèêëíìîïóòôöõúùûüñçýÿÁÀÂÄÃÅÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÑÇÝ");
    return s;
}

const QString& letras_pliegue_destino()
{
    static const QString s = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZAAAAAAEEEEIIIIOOOOOUUUUNCYYAAAAAAEEEEIIIIOOOOOUUUUNCY");
    return s;
}

QString pliego_texto_busqueda(const QString& texto)
{
    const QString& de = letras_pliegue_origen();
    const QString& a = letras_pliegue_destino();
    QString r = texto;
    for (QChar& c : r) {
        const qsizetype i = de.indexOf(c);
        if (i >= 0)
            c = a[i];
    }
    return r;
}

void registro_funciones_del_programa(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    if (s)
        sqlite3_create_function_v2(s, "dravolt_pliegue", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                                   pliegue_sqlite, nullptr, nullptr, nullptr);
}

namespace {

// Whether an ODBC driver holds its connection for dead (SQL_ATTR_CONNECTION_DEAD): the socket
// failed or the server ended the session. False for SQLite and where the driver cannot say.
bool driver_sin_conexion(const QSqlDriver* driver)
{
    if (!driver || driver->dbmsType() == QSqlDriver::SQLite)
        return false;
    const QVariant h = driver->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "void*") != 0)
        return false;
    SQLHANDLE conexion = *static_cast<SQLHANDLE const*>(h.constData());
    if (!conexion)
        return false;
    SQLUINTEGER muerta = SQL_CD_FALSE;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(conexion, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr)))
        return false;
    return muerta == SQL_CD_TRUE;
}

}  // namespace

bool conexion_perdida(const QString& sqlstate, const QSqlDriver* driver)
{
    if (sqlstate.startsWith(QLatin1String("08")) || sqlstate == QLatin1String("57P01")
        || sqlstate == QLatin1String("57P02") || sqlstate == QLatin1String("57P03"))
        return true;
    return driver_sin_conexion(driver);
}

ErrorBD error_bd(const QSqlQuery& q, const QString& sentencia)
{
    const QSqlError e = q.lastError();
    QString sqlstate;
    if (const QSqlResult* r = q.result()) {
        const QVariant h = r->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "void*") == 0 && q.driver()
            && q.driver()->handle().isValid() && q.driver()->dbmsType() != QSqlDriver::SQLite) {
            // QODBC: the statement handle still holds the diagnostics of the failed call.
            SQLHANDLE hs = *static_cast<SQLHANDLE const*>(h.constData());
            if (hs) {
                SQLCHAR estado[6] = {0};
                SQLINTEGER nativo = 0;
                SQLCHAR texto[8];
                SQLSMALLINT largo = 0;
                if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, hs, 1, estado, &nativo, texto,
                                                sizeof texto, &largo)))
                    sqlstate = QString::fromLatin1(reinterpret_cast<const char*>(estado));
            }
        }
    }
    QString texto = e.databaseText().trimmed();
    if (texto.isEmpty())
        texto = e.text().trimmed();
    if (q.driver() && q.driver()->dbmsType() == QSqlDriver::SQLite) {
        const QVariant h = q.driver()->handle();
        sqlite3* s = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData())
                                                                             : nullptr;
        texto = texto_error_sqlite(e.nativeErrorCode().toInt(), texto, archivo_sqlite(s));
        sqlstate = sqlstate_sqlite(e.nativeErrorCode().toInt());
    } else if (sqlstate == QLatin1String("53100")
               || (sqlstate.isEmpty() && texto.contains(QLatin1String("No space left on device")))) {
        // The server's own text names its files: it goes to the log, the user reads why.
        qCWarning(lcBD).noquote() << "Sin espacio en el servidor de base de datos:" << texto;
        texto = mensaje_sin_espacio();
        sqlstate = QStringLiteral("53100");
    } else if (conexion_perdida(sqlstate, q.driver())) {
        // Whatever the driver reported (its own savepoint failing on a dead socket), the
        // connection is gone: the driver's text goes to the log, the clerk reads what happened.
        qCWarning(lcBD).noquote() << "Falló una sentencia sin conexión:" << texto;
        texto = mensaje_conexion_perdida();
        sqlstate = QStringLiteral("08006");
    }
    return ErrorBD(texto, sqlstate, e.nativeErrorCode(), sentencia);
}

DBConn::DBConn() = default;

DBConn::~DBConn()
{
    cierro();
}

void DBConn::cierro()
{
    if (m_nombre_qt.isEmpty())
        return;
    olvido_sentencias_preparadas(*this);
    {
        QSqlDatabase db = QSqlDatabase::database(m_nombre_qt, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nombre_qt);
    m_nombre_qt.clear();
    m_nivel = 0;
}

QSqlDatabase DBConn::base() const
{
    return QSqlDatabase::database(m_nombre_qt, false);
}

bool DBConn::IsConnected() const
{
    return !m_nombre_qt.isEmpty() && base().isOpen();
}

void DBConn::DeConnect()
{
    cierro();
}

namespace {

int segundos(const char* valor, int defecto)
{
    const int n = leo_registro_entero(QString::fromLatin1(valor));
    return n > 0 ? n : defecto;
}

// The socket descriptors the process holds now.
QSet<int> sockets_abiertos()
{
    QSet<int> r;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : fds) {
        char destino[128] = {0};
        const QByteArray ruta = QByteArrayLiteral("/proc/self/fd/") + fd.toLatin1();
        const ssize_t n = ::readlink(ruta.constData(), destino, sizeof destino - 1);
        if (n > 0 && qstrncmp(destino, "socket:", 7) == 0)
            r.insert(fd.toInt());
    }
    return r;
}

}  // namespace

QString mensaje_base_ocupada()
{
    return QStringLiteral("La base de datos está ocupada por otra estación; intente nuevamente.");
}

QString mensaje_base_solo_lectura(const QString& archivo)
{
    return QStringLiteral("La base de datos %1 es de solo lectura").arg(archivo);
}

QString texto_error_sqlite(int codigo, const QString& texto, const QString& archivo)
{
    // SQLITE_BUSY (5), SQLITE_LOCKED (6) and SQLITE_READONLY (8), in the low byte of an
    // extended code too.
    const int basico = codigo & 0xff;
    if (basico == 5 || basico == 6)
        return mensaje_base_ocupada();
    if (basico == 8)
        return mensaje_base_solo_lectura(archivo);
    if (basico == 13) {
        qCWarning(lcBD).noquote() << "Sin espacio para escribir en" << archivo << ":" << texto;
        return mensaje_sin_espacio();
    }
    return texto;
}

QString mensaje_sin_espacio()
{
    return QStringLiteral("No hay espacio en el servidor de base de datos para guardar los datos. Libere espacio en "
                          "el disco de la base de datos (o avise a quien la administra) e intente nuevamente.");
}

QString sqlstate_sqlite(int codigo)
{
    return (codigo & 0xff) == 13 ? QStringLiteral("53100") : QString();
}


QString mensaje_conexion_perdida()
{
    return QStringLiteral("Se perdió la conexión con la base de datos; intente nuevamente.");
}

int segundos_conexion_bd() { return segundos(VALOR_BD_TIEMPO_CONEXION, 15); }
int segundos_sentencia_bd() { return segundos(VALOR_BD_TIEMPO_SENTENCIA, 60); }
int segundos_ocupada_bd() { return segundos(VALOR_BD_TIEMPO_OCUPADA, 5); }

namespace {

// Whether a text holds no surrogate code unit at all, as nearly every statement: four units at a
// time (a unit is a surrogate when its top five bits are 11011: those bits turned to zero, a lane
// of zero is looked for).
bool sin_surrogates(const QString& texto)
{
    const char16_t* d = reinterpret_cast<const char16_t*>(texto.utf16());
    const qsizetype n = texto.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 v;
        std::memcpy(&v, d + i, sizeof v);
        const quint64 x = (v & 0xF800F800F800F800ull) ^ 0xD800D800D800D800ull;
        if (((x - 0x0001000100010001ull) & ~x & 0x8000800080008000ull) != 0)
            return false;
    }
    for (; i < n; ++i)
        if ((d[i] & 0xF800) == 0xD800)
            return false;
    return true;
}

}  // namespace

QString texto_para_sql(const QString& texto)
{
    if (sin_surrogates(texto))
        return texto;
    const qsizetype n = texto.size();
    const QChar* d = texto.constData();
    qsizetype i = 0;
    for (; i < n; ++i) {
        if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate())
            ++i;
        else if (d[i].isSurrogate())
            break;
    }
    if (i >= n)
        return texto;
    QString r = texto;
    for (; i < n; ++i) {
        if (r[i].isHighSurrogate() && i + 1 < n && r[i + 1].isLowSurrogate())
            ++i;
        else if (r[i].isSurrogate())
            r[i] = QChar::ReplacementCharacter;
    }
    return r;
}

namespace {

QString mensaje_conflicto_estaciones()
{
    return QStringLiteral("Otra estación estaba modificando los mismos datos al mismo tiempo y la operación se "
                          "deshizo; intente nuevamente.");
}

}  // namespace

bool es_conflicto_estaciones(const ErrorBase& e)
{
    if (dynamic_cast<const ConflictoEstaciones*>(&e))
        return true;
    const auto* bd = dynamic_cast<const ErrorBD*>(&e);
    if (!bd)
        return false;
    const QString& estado = bd->sqlstate();
    if (estado == QLatin1String("40P01") || estado == QLatin1String("40001") || estado == QLatin1String("55P03"))
        return true;
    const QString t = bd->texto().toLower();
    return bd->texto() == mensaje_base_ocupada() || t.contains(QLatin1String("deadlock detected"))
           || t.contains(QLatin1String("database is locked")) || t.contains(QLatin1String("database table is locked"));
}

ErrorBD DBConn::error(const QSqlQuery& q, const QString& sentencia)
{
    ErrorBD e = error_bd(q, sentencia);
    // The connection is gone (its own savepoint failing on a dead socket counts too): the
    // server's words never decide it.
    if (conexion_perdida(e.sqlstate(), base().driver())) {
        m_perdida = true;
        qCWarning(lcBD).noquote() << "Conexión perdida con" << Alias << ":" << e.texto();
        return ErrorBD(mensaje_conexion_perdida(), QStringLiteral("08006"), e.codigo_nativo(), sentencia);
    }
    if (dialecto(*this).es_servidor() && es_conflicto_estaciones(e)) {
        // A deadlock or a serialization failure: the server's text goes to the log, the clerk
        // reads what happened; the state stays, so that a caller may try the work again.
        qCWarning(lcBD).noquote() << "Conflicto con otra conexión en" << Alias << ":" << e.texto();
        return ErrorBD(mensaje_conflicto_estaciones(), e.sqlstate(), e.codigo_nativo(), sentencia);
    }
    return e;
}

void DBConn::verifico_conexion()
{
    if (!m_perdida || m_nivel > 0)
        return;
    qCInfo(lcBD).noquote() << "Se abre de nuevo la conexión con" << Alias;
    const TDBParameters p = m_parametros;
    if (!abro(p, m_nombre_pedido)) {
        // Still lost (the server is not back yet): the next operation tries to open it again.
        m_perdida = true;
        throw ErrorBD(mensaje_conexion_perdida(), QStringLiteral("08001"), QString(), QString());
    }
}

QString DBConn::identidad()
{
    if (!m_archivo.isEmpty())
        return QStringLiteral("sqlite:") + QFileInfo(m_archivo).canonicalFilePath();
    if (const QString servidor = dialecto(*this).identidad_servidor(base()); !servidor.isEmpty())
        return servidor;
    return QStringLiteral("fuente:") + Alias.trimmed().toUpper();
}

bool DBConn::Connect(const TDBParameters& p, const QString& dbName)
{
    m_parametros = p;
    m_nombre_pedido = dbName;
    return abro(p, dbName);
}

namespace {

// Why a connection cannot be tried before any driver is asked: empty when nothing stands in the
// way. `descripcion` is the description of its data source's driver.
QString causa_antes_de_abrir(const DBConn& c, const TDBParameters& p, const QString& descripcion)
{
    // A database file: SQLite would create a missing one, so a missing file fails here.
    if (!p.Path.isEmpty())
        return QFileInfo::exists(p.Path) ? QString() : QStringLiteral("No se encuentra ") + p.Path;
    // The driver manager would fall back to a default data source.
    if (c.Alias.trimmed().isEmpty())
        return QStringLiteral("Falta el nombre de la fuente de datos");
    if (descripcion.isEmpty())
        return QStringLiteral("No está registrada la fuente de datos ODBC \"%1\"").arg(c.Alias);
    // Without a dialect nothing guards keys or savepoints: the program does not run on it.
    if (c.TipoMotor.isEmpty())
        return QStringLiteral("La fuente de datos \"%1\" usa un driver sin dialecto SQL conocido (%2); "
                              "el programa no puede trabajar con ella")
            .arg(c.Alias, descripcion);
    return QString();
}

// The Qt connection `nombre`, made through the driver of the connection's dialect and named on
// its database file or its data source; not valid, with `causa`, when Qt lacks that driver (it
// is named, with its package). `antes`: the sockets open before, where the dialect watches them.
QSqlDatabase base_qt_nueva(const DBConn& c, const QString& archivo, const QString& nombre, QSet<int>& antes,
                           QString& causa)
{
    const Dialecto& d = dialecto(c);
    if (!hay_driver_sql(d.driver_qt())) {
        causa = d.falta_driver_qt();
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(d.driver_qt(), nombre);
    if (d.abre_archivo_de_fuente()) {
        d.nombro_archivo(db, archivo);
        return db;
    }
    d.nombro_fuente_odbc(db, c.Alias);
    if (d.vigila_sockets())
        antes = sockets_abiertos();
    db.setUserName(c.Usuario);
    db.setPassword(c.Password);
    return db;
}

// Takes the parameters of a connection on `c`: its kind, the dialect its data source's driver
// gives, the data source and the credentials (the settings' when none are given). Returns the
// description of the data source's driver.
QString tomo_parametros(DBConn& c, const TDBParameters& p)
{
    c.tipo = p.Tipo;
    const QString descripcion = descripcion_fuente_odbc(p.Alias.toUpper());
    c.TipoMotor = c.tipo == BDParadox ? Dialecto::nombre_paradox() : dialecto_de_descripcion(descripcion);
    c.Alias = p.Alias;
    c.Usuario = p.Username.isEmpty() ? usuario_bd_por_defecto() : p.Username;
    c.Password = p.Password.isEmpty() ? clave_bd_por_defecto() : p.Password;
    c.UniDirectional = p.UniDirectional;
    return descripcion;
}

// The database file a connection opens: the one given by its path, or the one its data source
// names where its dialect opens files (a data source whose driver is SQLite is opened through
// Qt's own SQLite driver on its file: the SQLite ODBC driver does not carry every text whole).
// Empty for a data source opened through ODBC, or with `causa` when the data source names none.
QString archivo_de_conexion(const DBConn& c, const TDBParameters& p, QString& causa)
{
    if (!p.Path.isEmpty() || !dialecto(c).abre_archivo_de_fuente())
        return p.Path;
    const QString archivo = valor_fuente_odbc(c.Alias, QStringLiteral("Database"));
    if (archivo.isEmpty()) {
        causa = QStringLiteral("La fuente de datos \"%1\" no indica su archivo de base de datos").arg(c.Alias);
        qCWarning(lcBD).noquote() << causa;
    }
    return archivo;
}

// Opens the Qt connection `nombre` of `c` on `archivo` or its data source; false, with `causa`,
// when it cannot. `antes`: the sockets open before, where the dialect watches them.
bool abro_base_qt(const DBConn& c, const TDBParameters& p, const QString& descripcion, const QString& archivo,
                  const QString& nombre, QSet<int>& antes, QString& causa)
{
    causa = causa_antes_de_abrir(c, p, descripcion);
    QSqlDatabase db;
    if (causa.isEmpty())
        db = base_qt_nueva(c, archivo, nombre, antes, causa);
    if (!db.isValid()) {
        if (causa.isEmpty())
            causa = QStringLiteral("No se pudo abrir la conexión con \"%1\"").arg(c.Alias);
        return false;
    }
    if (db.open())
        return true;
    // What stood in the way of a database file is said by name (the folder, the permission); the
    // driver's own text would be "unable to open database file".
    const QString causa_archivo = archivo.isEmpty() ? QString() : causa_archivo_sqlite(archivo);
    causa = causa_archivo.isEmpty() ? db.lastError().text() : causa_archivo;
    return false;
}

}  // namespace

bool DBConn::abro(const TDBParameters& p, const QString& dbName)
{
    const QString descripcion = tomo_parametros(*this, p);
    m_ultimo_error.clear();
    if (tipo != BDFireDac) {
        m_ultimo_error = QStringLiteral("Este tipo de motor de base de datos no está disponible");
        return false;
    }

    cierro();
    m_perdida = false;
    m_archivo.clear();
    sockets.clear();
    static int secuencia = 0;
    const QString nombre = (dbName.isEmpty() ? QStringLiteral("_") + Alias : dbName)
                           + QLatin1Char('#') + QString::number(++secuencia);
    const QString archivo = archivo_de_conexion(*this, p, m_ultimo_error);
    if (!m_ultimo_error.isEmpty())
        return false;
    // A file given by its path has the file's dialect.
    if (!p.Path.isEmpty())
        TipoMotor = Dialecto::nombre_archivo();

    QSet<int> antes;
    if (!abro_base_qt(*this, p, descripcion, archivo, nombre, antes, m_ultimo_error)) {
        if (QSqlDatabase::contains(nombre))
            QSqlDatabase::removeDatabase(nombre);
        qCWarning(lcBD).noquote() << "No se pudo conectar a" << (archivo.isEmpty() ? Alias : archivo)
                                  << ":" << m_ultimo_error;
        return false;
    }
    m_nombre_qt = nombre;
    m_archivo = archivo;
    const Dialecto& abierto = dialecto(*this);
    if (abierto.vigila_sockets())
        sockets = (sockets_abiertos() - antes).values();

    try {
        abierto.preparo_conexion(*this, p.Path.isEmpty());
    } catch (const ErrorBase& e) {
        m_ultimo_error = e.texto();
        qCWarning(lcBD).noquote() << "Conexión rechazada:" << Alias << ":" << e.texto();
        cierro();
        return false;
    }
    qCInfo(lcBD).noquote() << "Conectado a" << (archivo.isEmpty() ? Alias : archivo)
                           << "dialecto" << TipoMotor;
    return true;
}

QString sentencia_enviable(const QString& dada)
{
    const QString sentencia = texto_para_sql(dada);
    if (sentencia.contains(QChar(0)))
        throw ErrorBD(QStringLiteral("La sentencia contiene un carácter nulo, que la base de datos no admite"),
                      QString(), QString(), QString(sentencia).replace(QChar(0), QStringLiteral("\\0")));
    return sentencia;
}

int DBConn::ejecuto(const QString& sentencia_dada)
{
    const QString sentencia = sentencia_enviable(sentencia_dada);
    verifico_conexion();
    QSqlQuery q(base());
    GuardiaSentencia guardia(*this);
    if (!q.exec(sentencia))
        throw error(q, sentencia);
    if (m_nivel > 0)
        m_tx_en_servidor = true;
    return q.numRowsAffected();
}

QList<int> DBConn::claves_sin_bloquear(const QString& tabla, const QString& columna, const QList<int>& claves) const
{
    if (m_nivel == 0 || m_tx_de_bloqueos != m_transacciones)
        return claves;
    const auto it = m_filas_bloqueadas.constFind(tabla.toUpper() + QLatin1Char('.') + columna.toUpper());
    if (it == m_filas_bloqueadas.cend())
        return claves;
    QList<int> r;
    for (const int c : claves)
        if (!it->contains(c))
            r << c;
    return r;
}

void DBConn::anoto_filas_bloqueadas(const QString& tabla, const QString& columna, const QList<int>& claves)
{
    if (m_nivel != 1)
        return;
    if (m_tx_de_bloqueos != m_transacciones) {
        m_filas_bloqueadas.clear();
        m_tx_de_bloqueos = m_transacciones;
    }
    QSet<int>& filas = m_filas_bloqueadas[tabla.toUpper() + QLatin1Char('.') + columna.toUpper()];
    for (const int c : claves)
        filas.insert(c);
}

::sqlite3* manejador_sqlite(const DBConn& db)
{
    const QSqlDatabase base = db.base();
    if (!base.driver() || base.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QVariant h = base.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<::sqlite3* const*>(h.constData());
}

QString entrecomillo(const QString& texto, bool comillas_dobles, bool recorto)
{
    QString s = texto;
    s.remove(QLatin1Char('`'));
    s.remove(QLatin1Char('\''));
    if (comillas_dobles)
        s.replace(QLatin1Char('"'), QLatin1Char(' '));
    if (recorto && !s.trimmed().isEmpty())
        s = s.trimmed();
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString cambio_blancos_por_ceros_db(const QString& texto)
{
    return cambio_blancos_por_ceros(texto);
}

}  // namespace dravolt
