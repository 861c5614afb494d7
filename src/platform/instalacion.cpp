#include "platform/instalacion.h"

#include "platform/carpeta_abierta.h"
#include "platform/carpetas.h"
#include "platform/fuentes_odbc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dravolt {

namespace {

// The tables a reference database made before they existed receives, each from its own file.
struct TablaAgregada {
    const char* tabla;
    const char* archivo;
};
constexpr TablaAgregada kTablasAgregadas[] = {
    {"DUA00047", "db/dna/15_errores_dna.sql"},
    {"IMPTE004", "db/dna/40_impresion.sql"},
    {"IMPTE001", "db/dna/41_plantillas.sql"},
};

// The file in the data folder that one preparation at a time holds locked (hidden, kept).
constexpr const char* kArchivoCerrojo = ".preparacion.lock";

QString carpeta_de(const QString& archivo)
{
    return QFileInfo(archivo).absolutePath();
}

QString mensaje_sin_espacio(const QString& carpeta)
{
    return QStringLiteral("No hay espacio en el disco para preparar las bases de datos en la carpeta %1. "
                          "Libere espacio en ese disco y vuelva a iniciar el programa.")
        .arg(carpeta);
}

QString mensaje_solo_lectura(const QString& carpeta)
{
    return QStringLiteral("No se puede escribir en la carpeta %1 (es de solo lectura o esta cuenta no tiene permiso). "
                          "Pida a quien administra el equipo que le dé permiso de escritura y vuelva a iniciar el programa.")
        .arg(carpeta);
}

// A system error while writing in `carpeta`: full disk and read-only folder in words the user
// can act on, anything else with what was being done and the system's text.
QString mensaje_errno(int e, const QString& carpeta, const QString& que)
{
    if (e == ENOSPC || e == EDQUOT)
        return mensaje_sin_espacio(carpeta);
    if (e == EROFS || e == EACCES || e == EPERM)
        return mensaje_solo_lectura(carpeta);
    return QStringLiteral("%1: %2").arg(que, QString::fromLocal8Bit(std::strerror(e)));
}

QString mensaje_enlace(const QString& ruta)
{
    return QStringLiteral("%1 es un enlace a otro lugar y el programa no lo sigue. Bórrelo o muévalo, "
                          "y vuelva a iniciar el programa para que lo prepare de nuevo.")
        .arg(ruta);
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

class Sqlite {
public:
    explicit Sqlite(const QString& archivo)
    {
        // A link at the database's place is never opened through.
        if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &m_s,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr)
            != SQLITE_OK)
            anoto_error();
        // A start that finished preparing may be writing its start-up work in the database
        // while a later one looks at it here: this one waits for it.
        if (m_s)
            sqlite3_busy_timeout(m_s, 120000);
    }
    ~Sqlite() { sqlite3_close(m_s); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    bool abierta() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    // The error in the user's words when it is a full disk or a folder that cannot be written;
    // empty otherwise.
    QString error_de_carpeta(const QString& carpeta) const
    {
        if (m_codigo == SQLITE_FULL || m_errno == ENOSPC || m_errno == EDQUOT)
            return mensaje_sin_espacio(carpeta);
        if (m_codigo == SQLITE_READONLY || m_errno == EROFS || m_errno == EACCES)
            return mensaje_solo_lectura(carpeta);
        return {};
    }

    bool ejecuto(const QByteArray& sql)
    {
        char* texto = nullptr;
        if (sqlite3_exec(m_s, sql.constData(), nullptr, nullptr, &texto) == SQLITE_OK)
            return true;
        anoto_error(texto);
        sqlite3_free(texto);
        return false;
    }

    // Whether the table exists (its name without regard to case).
    int tiene_tabla(const QString& tabla)
    {
        sqlite3_stmt* st = nullptr;
        const char* sql = "select count(*) from sqlite_master where type = 'table' and lower(name) = lower(?1)";
        if (sqlite3_prepare_v2(m_s, sql, -1, &st, nullptr) != SQLITE_OK) {
            anoto_error();
            return -1;
        }
        const QByteArray nombre = tabla.toUtf8();
        sqlite3_bind_text(st, 1, nombre.constData(), static_cast<int>(nombre.size()), SQLITE_TRANSIENT);
        int n = -1;
        if (sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        else
            anoto_error();
        sqlite3_finalize(st);
        return n;
    }

private:
    void anoto_error(const char* texto = nullptr)
    {
        if (!m_s) {
            m_error = QStringLiteral("sin memoria");
            return;
        }
        m_error = QString::fromUtf8(texto ? texto : sqlite3_errmsg(m_s));
        m_codigo = sqlite3_errcode(m_s) & 0xff;
        m_errno = sqlite3_system_errno(m_s);
    }

    sqlite3* m_s = nullptr;
    QString m_error;
    int m_codigo = SQLITE_OK;
    int m_errno = 0;
};

bool leo_archivo(const QString& archivo, QByteArray& datos, QString& error)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo leer %1: %2").arg(archivo, f.errorString());
        return false;
    }
    datos = f.readAll();
    return true;
}

// What stands at `ruta`: nothing (false, no error), or a plain file of this account (true);
// anything else (a link, dangling or not, a folder, another account's file) is an error.
bool miro_archivo(const QString& ruta, bool& existe, QString& error)
{
    struct stat st {};
    existe = false;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        error = mensaje_errno(errno, carpeta_de(ruta), QStringLiteral("No se pudo ver %1").arg(ruta));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        error = mensaje_enlace(ruta);
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        error = mensaje_lugar_ocupado(ruta, st, QStringLiteral("un archivo común"));
        return false;
    }
    existe = true;
    return true;
}

// A new, empty file beside `ruta` with a name no other process uses ("<ruta>.XXXXXX", made with
// O_EXCL, owner only); its name, or empty with `error` set.
QString archivo_de_trabajo(const QString& ruta, QString& error)
{
    QByteArray plantilla = QFile::encodeName(ruta) + ".XXXXXX";
    const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd < 0) {
        error = mensaje_errno(errno, carpeta_de(ruta), QStringLiteral("No se pudo crear un archivo junto a %1").arg(ruta));
        return {};
    }
    ::close(fd);
    return QFile::decodeName(plantilla);
}

void borro_trabajo(const QString& trabajo)
{
    for (const char* resto : {"", "-wal", "-shm", "-journal"})
        ::unlink(QFile::encodeName(trabajo + QLatin1String(resto)).constData());
}

// Builds the database from the folder's .sql files, in name order, in a work file of its own
// that takes the final name only when every file ran whole (and never over anything that stands
// there, a link included).
bool creo_base(const QString& archivo, const QString& carpeta_sql, PreparacionEmbebida& r)
{
    bool existe = false;
    if (!miro_archivo(archivo, existe, r.error))
        return false;
    if (existe)
        return true;
    const QStringList sql = QDir(carpeta_sql).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (sql.isEmpty()) {
        r.error = QStringLiteral("No se encuentran los archivos SQL de la base en %1").arg(carpeta_sql);
        return false;
    }
    const QString carpeta = carpeta_de(archivo);
    const QString nuevo = archivo_de_trabajo(archivo, r.error);
    if (nuevo.isEmpty())
        return false;
    bool bien = true;
    {
        Sqlite s(nuevo);
        bien = s.abierta() && s.ejecuto("PRAGMA synchronous = OFF; BEGIN");
        for (const QString& nombre : sql) {
            if (!bien)
                break;
            QByteArray datos;
            if (!leo_archivo(QDir(carpeta_sql).filePath(nombre), datos, r.error))
                bien = false;
            else if (!s.ejecuto(datos)) {
                r.error = s.error_de_carpeta(carpeta);
                if (r.error.isEmpty())
                    r.error = QStringLiteral("Error en %1: %2").arg(QDir(carpeta_sql).filePath(nombre), s.error());
                bien = false;
            }
        }
        if (bien && !(s.ejecuto("COMMIT") && s.ejecuto("PRAGMA journal_mode = WAL"))) {
            r.error = s.error_de_carpeta(carpeta);
            if (r.error.isEmpty())
                r.error = QStringLiteral("No se pudo crear la base %1: %2").arg(archivo, s.error());
            bien = false;
        }
        if (!s.abierta() && r.error.isEmpty()) {
            r.error = s.error_de_carpeta(carpeta);
            if (r.error.isEmpty())
                r.error = QStringLiteral("No se pudo crear la base %1: %2").arg(archivo, s.error());
        }
    }
    if (bien) {
        // link() makes the final name only where nothing stands, and never follows a link there.
        if (::link(QFile::encodeName(nuevo).constData(), QFile::encodeName(archivo).constData()) != 0) {
            const int e = errno;
            r.error = e == EEXIST ? QStringLiteral("Otro proceso dejó un archivo en %1 mientras se preparaba la base. "
                                                   "Vuelva a iniciar el programa.")
                                        .arg(archivo)
                                  : mensaje_errno(e, carpeta, QStringLiteral("No se pudo dejar la base en %1").arg(archivo));
            bien = false;
        }
    }
    borro_trabajo(nuevo);
    if (!bien)
        return false;
    r.hechos << QStringLiteral("Creada la base %1").arg(archivo);
    return true;
}

bool agrego_tablas_faltantes(const QString& archivo, const QString& carpeta_archivos, PreparacionEmbebida& r)
{
    bool existe = false;
    if (!miro_archivo(archivo, existe, r.error))
        return false;
    Sqlite s(archivo);
    if (!s.abierta()) {
        r.error = QStringLiteral("No se pudo abrir la base %1: %2").arg(archivo, s.error());
        return false;
    }
    for (const TablaAgregada& t : kTablasAgregadas) {
        const int n = s.tiene_tabla(QLatin1String(t.tabla));
        if (n < 0) {
            r.error = QStringLiteral("No se pudo leer la base %1: %2").arg(archivo, s.error());
            return false;
        }
        if (n > 0)
            continue;
        QByteArray datos;
        const QString sql = QDir(carpeta_archivos).filePath(QLatin1String(t.archivo));
        if (!leo_archivo(sql, datos, r.error))
            return false;
        // One transaction: a table that fails to load is not left half made.
        if (!s.ejecuto("BEGIN") || !s.ejecuto(datos) || !s.ejecuto("COMMIT")) {
            r.error = s.error_de_carpeta(carpeta_de(archivo));
            if (r.error.isEmpty())
                r.error = QStringLiteral("Error en %1: %2").arg(sql, s.error());
            s.ejecuto("ROLLBACK");
            return false;
        }
        r.hechos << QStringLiteral("Creada la tabla %1 en %2").arg(QLatin1String(t.tabla), archivo);
    }
    return true;
}

// The section of this name in the user's data-source file (without regard to case).
bool seccion_en_archivo(const QByteArray& contenido, const QString& nombre)
{
    const QRegularExpression re(QStringLiteral("^\\[%1\\]").arg(QRegularExpression::escape(nombre)),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(contenido)).hasMatch();
}

// Writes the whole file anew through a work file beside it that takes its name when complete:
// a reader never finds it half written, and a link that stood at its place is replaced, never
// written through.
bool reemplazo_archivo(const QString& ruta, const QByteArray& datos, QString& error)
{
    const QString carpeta = carpeta_de(ruta);
    const QString trabajo = archivo_de_trabajo(ruta, error);
    if (trabajo.isEmpty())
        return false;
    const QByteArray t = QFile::encodeName(trabajo);
    Descriptor fd(::open(t.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    int e = fd.fd() < 0 ? errno : 0;
    for (qsizetype hecho = 0; e == 0 && hecho < datos.size();) {
        const ssize_t n = ::write(fd.fd(), datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno != EINTR)
            e = errno;
        else if (n > 0)
            hecho += n;
    }
    if (e == 0 && ::fsync(fd.fd()) != 0)
        e = errno;
    if (e == 0 && ::rename(t.constData(), QFile::encodeName(ruta).constData()) != 0)
        e = errno;
    if (e != 0) {
        ::unlink(t.constData());
        error = mensaje_errno(e, carpeta, QStringLiteral("No se pudo escribir %1").arg(ruta));
        return false;
    }
    return true;
}

bool registro_fuentes(const QStringList& nombres, const QStringList& bases, PreparacionEmbebida& r)
{
    const QString ini = archivo_fuentes_usuario();
    bool existe = false;
    if (!miro_archivo(ini, existe, r.error))
        return false;
    QByteArray contenido;
    if (existe) {
        Descriptor fd(::open(QFile::encodeName(ini).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        QFile f;
        if (fd.fd() < 0 || !f.open(fd.fd(), QIODevice::ReadOnly)) {
            r.error = mensaje_errno(errno, carpeta_de(ini), QStringLiteral("No se pudo leer %1").arg(ini));
            return false;
        }
        contenido = f.readAll();
    }
    QByteArray nuevo = contenido;
    QStringList registradas;
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        if (seccion_en_archivo(nuevo, nombres[i]))
            continue;
        nuevo += QStringLiteral("\n[%1]\nDriver=SQLite3\nDatabase=%2\nTimeout=10000\nJournalMode=WAL\n")
                     .arg(nombres[i], bases[i])
                     .toUtf8();
        registradas << QStringLiteral("Registrada la fuente de datos %1").arg(nombres[i]);
    }
    if (registradas.isEmpty())
        return true;
    if (!reemplazo_archivo(ini, nuevo, r.error))
        return false;
    r.hechos << registradas;
    return true;
}

}  // namespace

namespace {

QString mensaje_datos_ajena(const QString& datos)
{
    return QStringLiteral("La carpeta de datos %1 pertenece a otra cuenta del equipo y el programa no la usa. "
                          "Bórrela o muévala (o inicie el programa con la cuenta dueña), y vuelva a iniciarlo.")
        .arg(datos);
}

// Why the data folder could not be opened, with what to do.
QString mensaje_datos_rechazada(const QString& datos, const FalloCarpeta& fallo)
{
    struct stat st {};
    const bool esta = ::lstat(QFile::encodeName(datos).constData(), &st) == 0;
    if (fallo.tipo == FalloCarpeta::EnlaceFinal || (fallo.tipo == FalloCarpeta::Cambiable && esta && S_ISLNK(st.st_mode)))
        return QStringLiteral("La carpeta de datos %1 es un enlace a otro lugar y el programa no la usa. Bórrela o "
                              "muévala, y vuelva a iniciar el programa: la creará de nuevo, sólo para esta cuenta.")
            .arg(datos);
    // Where the folder itself is another account's, that is what the user is told.
    if (fallo.tipo == FalloCarpeta::Cambiable && esta && st.st_uid != ::geteuid())
        return mensaje_datos_ajena(datos);
    switch (fallo.tipo) {
    case FalloCarpeta::Cambiable:
    case FalloCarpeta::EnlaceAjeno:
        return QStringLiteral("La carpeta de datos %1 no es sólo de esta cuenta: %2. El programa no la usa así; "
                              "elija una carpeta de datos dentro de una carpeta propia, y vuelva a iniciar el programa.")
            .arg(datos, fallo.texto());
    case FalloCarpeta::NoEsCarpeta:
        return QStringLiteral("%1 no es una carpeta. Bórrelo o muévalo, y vuelva a iniciar el programa.").arg(fallo.donde);
    default:
        return fallo.error_sistema ? mensaje_errno(fallo.error_sistema, fallo.donde,
                                                   QStringLiteral("No se pudo abrir la carpeta de datos %1").arg(datos))
                                   : QStringLiteral("No se pudo abrir la carpeta de datos %1: %2").arg(datos, fallo.texto());
    }
}

}  // namespace

CarpetaAbierta abro_carpeta_datos(QString& error)
{
    const QString datos = carpeta_datos();
    FalloCarpeta fallo;
    CarpetaAbierta carpeta = abro_carpeta(datos, fallo, {.creo_faltantes = true, .sin_enlace_final = true, .camino_estable = true});
    if (!carpeta.abierta()) {
        error = mensaje_datos_rechazada(datos, fallo);
        return {};
    }
    struct stat st {};
    if (::fstat(carpeta.fd(), &st) != 0 || st.st_uid != ::geteuid()) {
        error = mensaje_datos_ajena(datos);
        return {};
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        error = QStringLiteral("Otras cuentas del equipo pueden modificar la carpeta de datos %1 y el programa no la usa así. "
                               "Quite esos permisos (chmod 700 %1) y vuelva a iniciar el programa.")
                    .arg(datos);
        return {};
    }
    return carpeta;
}

QString carpeta_archivos_programa()
{
    const QString v = QString::fromLocal8Bit(qgetenv("DRAVOLT_SHARE_DIR"));
    if (!v.isEmpty())
        return QDir(v).absolutePath();
    const QString programa = QCoreApplication::applicationDirPath();
    return QDir::cleanPath(programa + QStringLiteral("/../share/dravolt"));
}

QString archivo_fuentes_usuario()
{
    const QString v = QString::fromLocal8Bit(qgetenv("ODBCINI"));
    if (!v.isEmpty())
        return v;
    // unixODBC takes the account's home from the password database, not from $HOME.
    const passwd* cuenta = getpwuid(getuid());
    const QString casa = cuenta && cuenta->pw_dir ? QFile::decodeName(cuenta->pw_dir) : QDir::homePath();
    return casa + QStringLiteral("/.odbc.ini");
}

bool fuente_odbc_registrada(const QString& nombre)
{
    return !descripcion_fuente_odbc(nombre).isEmpty();
}

namespace {

// Whether the folder open at `fd` still stands at `ruta` (not a link, the same file).
bool misma_carpeta(int fd, const QString& ruta)
{
    struct stat abierta {}, ahora {};
    return ::fstat(fd, &abierta) == 0 && ::lstat(QFile::encodeName(ruta).constData(), &ahora) == 0
           && abierta.st_dev == ahora.st_dev && abierta.st_ino == ahora.st_ino;
}

}  // namespace

PreparacionEmbebida preparo_base_embebida(const QString& carpeta_archivos)
{
    PreparacionEmbebida r;
    const QString datos = carpeta_datos();
    const CarpetaAbierta carpeta = abro_carpeta_datos(r.error);
    if (!carpeta.abierta())
        return r;
    // One preparation at a time: a second start waits here and then finds everything made.
    const Descriptor cerrojo(abro_archivo_propio(carpeta, kArchivoCerrojo, O_RDWR, r.error));
    if (cerrojo.fd() < 0)
        return r;
    while (::flock(cerrojo.fd(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            r.error = QStringLiteral("No se pudo esperar a otro inicio del programa en %1: %2")
                          .arg(datos, QString::fromLocal8Bit(std::strerror(errno)));
            return r;
        }
    }
    const QString mic = QDir(datos).filePath(QStringLiteral("mic.db"));
    const QString dna = QDir(datos).filePath(QStringLiteral("dna.db"));
    const QDir raiz(carpeta_archivos);
    const bool hecha = creo_base(mic, raiz.filePath(QStringLiteral("db/main")), r)
                       && creo_base(dna, raiz.filePath(QStringLiteral("db/dna")), r)
                       && agrego_tablas_faltantes(dna, carpeta_archivos, r)
                       && registro_fuentes({QStringLiteral("MIC"), QStringLiteral("DNA")}, {mic, dna}, r);
    // The folder's name taken by another folder meanwhile (moved away, replaced): what failed,
    // or what was made, was not in the folder that was checked and locked.
    if (!misma_carpeta(carpeta.fd(), datos)) {
        r.error = QStringLiteral("La carpeta de datos %1 fue reemplazada por otra mientras se preparaban las bases de datos. "
                                 "Compruebe que ningún otro programa la mueva, y vuelva a iniciar el programa.")
                      .arg(datos);
        return r;
    }
    r.bien = hecha;
    return r;
}

}  // namespace dravolt
