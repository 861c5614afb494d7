#include "platform/instalacion.h"

#include "platform/carpetas.h"
#include "platform/fuentes_odbc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>
#include <pwd.h>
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

class Sqlite {
public:
    explicit Sqlite(const QString& archivo)
    {
        if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &m_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            m_error = m_s ? QString::fromUtf8(sqlite3_errmsg(m_s)) : QStringLiteral("sin memoria");
    }
    ~Sqlite() { sqlite3_close(m_s); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    bool abierta() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    bool ejecuto(const QByteArray& sql)
    {
        char* texto = nullptr;
        if (sqlite3_exec(m_s, sql.constData(), nullptr, nullptr, &texto) == SQLITE_OK)
            return true;
        m_error = texto ? QString::fromUtf8(texto) : QString::fromUtf8(sqlite3_errmsg(m_s));
        sqlite3_free(texto);
        return false;
    }

    // Whether the table exists (its name without regard to case).
    int tiene_tabla(const QString& tabla)
    {
        sqlite3_stmt* st = nullptr;
        const char* sql = "select count(*) from sqlite_master where type = 'table' and lower(name) = lower(?1)";
        if (sqlite3_prepare_v2(m_s, sql, -1, &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_s));
            return -1;
        }
        const QByteArray nombre = tabla.toUtf8();
        sqlite3_bind_text(st, 1, nombre.constData(), static_cast<int>(nombre.size()), SQLITE_TRANSIENT);
        int n = -1;
        if (sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        else
            m_error = QString::fromUtf8(sqlite3_errmsg(m_s));
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3* m_s = nullptr;
    QString m_error;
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

// Builds the database from the folder's .sql files, in name order, in a side file that takes the
// final name only when every file ran whole.
bool creo_base(const QString& archivo, const QString& carpeta_sql, PreparacionEmbebida& r)
{
    if (QFileInfo::exists(archivo))
        return true;
    const QStringList sql = QDir(carpeta_sql).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (sql.isEmpty()) {
        r.error = QStringLiteral("No se encuentran los archivos SQL de la base en %1").arg(carpeta_sql);
        return false;
    }
    const QString nuevo = archivo + QStringLiteral(".new");
    QFile::remove(nuevo);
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
                r.error = QStringLiteral("Error en %1: %2").arg(QDir(carpeta_sql).filePath(nombre), s.error());
                bien = false;
            }
        }
        if (bien && !(s.ejecuto("COMMIT") && s.ejecuto("PRAGMA journal_mode = WAL"))) {
            r.error = QStringLiteral("No se pudo crear la base %1: %2").arg(archivo, s.error());
            bien = false;
        }
        if (!s.abierta() && r.error.isEmpty())
            r.error = QStringLiteral("No se pudo crear la base %1: %2").arg(archivo, s.error());
    }
    if (bien) {
        QFile::setPermissions(nuevo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        bien = QFile::rename(nuevo, archivo);
        if (!bien)
            r.error = QStringLiteral("No se pudo dejar la base en %1").arg(archivo);
    }
    if (!bien) {
        for (const char* resto : {"", "-wal", "-shm", "-journal"})
            QFile::remove(nuevo + QLatin1String(resto));
        return false;
    }
    r.hechos << QStringLiteral("Creada la base %1").arg(archivo);
    return true;
}

bool agrego_tablas_faltantes(const QString& archivo, const QString& carpeta_archivos, PreparacionEmbebida& r)
{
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

bool registro_fuentes(const QStringList& nombres, const QStringList& bases, PreparacionEmbebida& r)
{
    const QString ini = archivo_fuentes_usuario();
    QFile f(ini);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append)) {
        r.error = QStringLiteral("No se pudo escribir %1: %2").arg(ini, f.errorString());
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.seek(0);
    const QByteArray contenido = f.readAll();
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        if (seccion_en_archivo(contenido, nombres[i]))
            continue;
        const QString seccion = QStringLiteral("\n[%1]\nDriver=SQLite3\nDatabase=%2\nTimeout=10000\nJournalMode=WAL\n")
                                    .arg(nombres[i], bases[i]);
        const QByteArray bytes = seccion.toUtf8();
        if (f.write(bytes) != bytes.size() || !f.flush()) {
            r.error = QStringLiteral("No se pudo escribir %1: %2").arg(ini, f.errorString());
            return false;
        }
        r.hechos << QStringLiteral("Registrada la fuente de datos %1").arg(nombres[i]);
    }
    return true;
}

}  // namespace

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

PreparacionEmbebida preparo_base_embebida(const QString& carpeta_archivos)
{
    PreparacionEmbebida r;
    const QString datos = carpeta_datos();
    if (!creo_carpeta_privada(datos)) {
        r.error = QStringLiteral("No se pudo crear la carpeta de datos %1").arg(datos);
        return r;
    }
    QFile::setPermissions(datos, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString mic = QDir(datos).filePath(QStringLiteral("mic.db"));
    const QString dna = QDir(datos).filePath(QStringLiteral("dna.db"));
    const QDir raiz(carpeta_archivos);
    if (!creo_base(mic, raiz.filePath(QStringLiteral("db/main")), r)
        || !creo_base(dna, raiz.filePath(QStringLiteral("db/dna")), r)
        || !agrego_tablas_faltantes(dna, carpeta_archivos, r)
        || !registro_fuentes({QStringLiteral("MIC"), QStringLiteral("DNA")}, {mic, dna}, r))
        return r;
    r.bien = true;
    return r;
}

}  // namespace dravolt
