/*
 * Gives each database test a private database: on SQLite a new file registered in the odbc.ini
 * that ODBCINI names, on PostgreSQL a new schema placed in the session's search_path. SetUp
 * chooses the data source, connects and prepares the schema; TearDown drops the schemas through
 * the main connection before closing it. Static counters keep names apart within a process, and
 * the process id keeps schema names apart on a shared server. The remaining functions load SQL
 * scripts and synchronise workstation processes through marker files.
 */
#include "support/bases_prueba.h"

#include "base/ajustes.h"
#include "database/roles_sql.h"
#include "support/espera_prueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

namespace dravolt::pruebas {

std::string nombre_motor(const ::testing::TestParamInfo<Motor>& info)
{
    return info.param == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

// GoogleTest finds this through argument-dependent lookup, so it has to stay in Motor's namespace
// for failures to show the engine's name.
void PrintTo(Motor m, std::ostream* os)
{
    *os << (m == Motor::SQLite ? "SQLite" : "PostgreSQL");
}

QString carpeta_temporal_pruebas()
{
    return QString::fromLocal8Bit(qgetenv("DRAVOLT_DATA_DIR"));
}

void registro_fuente_odbc(const QString& nombre, const QString& driver,
                          const QList<QPair<QString, QString>>& valores)
{
    const QString ini = QString::fromLocal8Bit(qgetenv("ODBCINI"));
    // A failed ASSERT only leaves this function and marks the test as failed; the caller carries
    // on.
    ASSERT_FALSE(ini.isEmpty()) << "ODBCINI no está definido";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::Append | QIODevice::Text));
    QTextStream s(&f);
    // The leading newline starts the section on its own line even when the file does not end with
    // one.
    s << "\n[" << nombre << "]\nDriver=" << driver << "\n";
    for (const auto& [k, v] : valores)
        s << k << "=" << v << "\n";
}

QString creo_fuente_sqlite(const QString& prefijo)
{
    static int n = 0;
    // The counter is shared by all prefixes: if the first call uses PRUEBA and the second DNA, the
    // names are PRUEBA_1 and DNA_2, with files prueba_1.db and dna_2.db.
    const QString nombre = QStringLiteral("%1_%2").arg(prefijo).arg(++n);
    const QString archivo = carpeta_temporal_pruebas() + QLatin1Char('/') + nombre.toLower() + QStringLiteral(".db");
    QFile::remove(archivo);
    registro_fuente_odbc(nombre, QStringLiteral("SQLite3"),
                         {{QStringLiteral("Database"), archivo},
                          {QStringLiteral("Timeout"), QStringLiteral("10000")},
                          {QStringLiteral("JournalMode"), QStringLiteral("WAL")}});
    return nombre;
}

// Scans one character at a time, with comilla holding the open quote or null outside a literal.
// For "SELECT 'a;b'; -- x;y", a newline and "SELECT 2", it returns SELECT 'a;b' and SELECT 2. A
// doubled quote closes the literal and reopens it at once, so it needs no special case. Block
// comments and dollar quoting are not recognised, so scripts must keep semicolons out of them.
QStringList sentencias_sql(const QString& guion)
{
    QStringList r;
    QString actual;
    QChar comilla;
    for (int i = 0; i < guion.size(); ++i) {
        const QChar c = guion[i];
        if (!comilla.isNull()) {
            actual += c;
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < guion.size() && guion[i + 1] == QLatin1Char('-')) {
            while (i < guion.size() && guion[i] != QLatin1Char('\n'))
                ++i;
            // The inner loop stops on the newline and the outer ++i steps over it, so it is added
            // here; otherwise the words on both sides of the comment could join.
            actual += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            comilla = c;
        if (c == QLatin1Char(';')) {
            if (!actual.trimmed().isEmpty())
                r << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    // The last statement may come without a semicolon.
    if (!actual.trimmed().isEmpty())
        r << actual.trimmed();
    return r;
}

void cargo_sql_inicial(DBConn& db, const QString& carpeta)
{
    const QDir dir(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/") + carpeta);
    const QStringList archivos = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& nombre : archivos) {
        QFile f(dir.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorBase(QStringLiteral("No se puede leer ") + f.fileName());
        for (const QString& s : sentencias_sql(QString::fromUtf8(f.readAll())))
            db.ejecuto(s);
    }
}

void creo_roles_restringidos(DBConn& db)
{
    // Test processes share the server: one at a time.
    db.ejecuto(QStringLiteral("SELECT pg_advisory_lock(4242001)"));
    // The advisory lock belongs to the session, so a failed statement does not release it. Both
    // paths must unlock, or other processes would wait until this connection closes.
    try {
        QSqlQuery q(db.base());
        if (!q.exec(QStringLiteral("select session_user")) || !q.next())
            throw ErrorBase(QStringLiteral("No se pudo leer el rol de la sesión"));
        for (const QString& s : sentencias_roles_servidor(q.value(0).toString()))
            db.ejecuto(s);
    } catch (...) {
        db.ejecuto(QStringLiteral("SELECT pg_advisory_unlock(4242001)"));
        throw;
    }
    db.ejecuto(QStringLiteral("SELECT pg_advisory_unlock(4242001)"));
}

void PruebaBD::SetUp()
{
    if (GetParam() == Motor::SQLite) {
        alias = creo_fuente_sqlite();
    } else {
        alias = QString::fromLocal8Bit(qgetenv("DRAVOLT_TEST_PG_DSN"));
        // Skipping returns from SetUp with m_db still null, which is why TearDown tests the
        // pointer.
        if (alias.isEmpty())
            GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
        static int n = 0;
        m_esquema = QStringLiteral("prueba_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    }
    m_db = conecto();
    ASSERT_TRUE(m_db) << "no se pudo conectar a " << alias.toStdString();
    if (!m_esquema.isEmpty()) {
        // The roles typed and downloaded SQL runs under, made once per test process the way
        // scripts/setup makes them for an installation.
        static bool con_roles = false;
        // The flag is set only after success, so a failed attempt is repeated by the next test.
        if (!con_roles) {
            creo_roles_restringidos(*m_db);
            con_roles = true;
        }
        // Process ids are reused, so an interrupted run may have left a schema with this name.
        m_db->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_esquema));
        m_db->ejecuto(QStringLiteral("CREATE SCHEMA %1").arg(m_esquema));
        // search_path holds for this session alone; otra_conexion has to set it again on its own
        // connection.
        m_db->ejecuto(QStringLiteral("SET search_path TO %1").arg(m_esquema));
    }
}

void PruebaBD::TearDown()
{
    if (m_db && m_db->IsConnected()) {
        for (const QString& e : std::as_const(m_esquemas_segundas)) {
            // Each drop has its own try so that one failure stops neither the other drops nor the
            // closing of m_db.
            try {
                m_db->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(e));
            } catch (...) {
            }
        }
    }
    m_esquemas_segundas.clear();
    if (m_db && !m_esquema.isEmpty() && m_db->IsConnected()) {
        try {
            m_db->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_esquema));
        } catch (...) {
        }
    }
    m_db.reset();
}

// Returns null when the connection fails. It leaves the schema unselected because SetUp calls it
// before the schema exists.
std::unique_ptr<DBConn> PruebaBD::conecto()
{
    auto c = std::make_unique<DBConn>();
    TDBParameters p;
    p.Alias = alias;
    if (GetParam() == Motor::PostgreSQL) {
        const QByteArray u = qgetenv("DRAVOLT_TEST_PG_USER");
        p.Username = u.isEmpty() ? QStringLiteral("dravolt") : QString::fromLocal8Bit(u);
        p.Password = QString::fromLocal8Bit(qgetenv("DRAVOLT_TEST_PG_PASSWORD"));
    }
    if (!c->Connect(p))
        return nullptr;
    return c;
}

std::unique_ptr<DBConn> PruebaBD::otra_conexion()
{
    auto c = conecto();
    if (c && !m_esquema.isEmpty())
        c->ejecuto(QStringLiteral("SET search_path TO %1").arg(m_esquema));
    return c;
}

std::unique_ptr<DBConn> PruebaBD::segunda_base(const QString& prefijo)
{
    std::unique_ptr<DBConn> c;
    if (es_postgres()) {
        static int n = 0;
        const QString esquema = QStringLiteral("%1_%2_%3").arg(prefijo).arg(QCoreApplication::applicationPid()).arg(++n);
        c = otra_conexion();
        if (!c)
            throw ErrorBase(QStringLiteral("No se pudo abrir la segunda base de la prueba"));
        // Noted before the schema is created, so TearDown drops it even if a later statement
        // throws.
        m_esquemas_segundas << esquema;
        c->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(esquema));
        c->ejecuto(QStringLiteral("CREATE SCHEMA %1").arg(esquema));
        c->ejecuto(QStringLiteral("SET search_path TO %1").arg(esquema));
    } else {
        c = std::make_unique<DBConn>();
        TDBParameters p;
        // The prefijo argument names PostgreSQL schemas only; SQLite sources here start with DNA.
        p.Alias = creo_fuente_sqlite(QStringLiteral("DNA"));
        if (!c->Connect(p))
            throw ErrorBase(QStringLiteral("No se pudo abrir la segunda base de la prueba"));
    }
    return c;
}

void conecto_estacion(DBConn& db, const QString& archivo, const QString& esquema)
{
    TDBParameters parametros;
    if (!archivo.isEmpty()) {
        // A workstation waits for the database's write lock as long as the test waits for it.
        // Several processes writing at once on a busy machine can hold the lock longer than the
        // program's five seconds; these tests are about what the writers leave, and the message
        // of a database busy for too long has tests of its own.
        grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_OCUPADA), kLimiteEspera / 1000);
        parametros.Alias = QStringLiteral("ESTACION");
        registro_fuente_odbc(parametros.Alias, QStringLiteral("SQLite3"), {{QStringLiteral("Database"), archivo}});
    } else {
        parametros.Alias = qEnvironmentVariable("DRAVOLT_TEST_PG_DSN");
        parametros.Username = QStringLiteral("dravolt");
    }
    ASSERT_TRUE(db.Connect(parametros)) << db.ultimo_error().toStdString();
    if (!esquema.isEmpty())
        db.ejecuto(QStringLiteral("SET search_path TO ") + esquema);
}

void aviso_listo_y_espero(const QString& carpeta, const QString& estacion)
{
    // The existence of the file is the whole signal, so it stays empty.
    QFile listo(carpeta + QStringLiteral("/listo") + estacion);
    ASSERT_TRUE(listo.open(QIODevice::WriteOnly));
    listo.close();
    ASSERT_TRUE(espero_que([&] { return QFile::exists(carpeta + QStringLiteral("/ya")); }, 120000))
        << "la prueba no dio la salida";
}

void doy_la_salida(const QString& carpeta, const std::vector<std::unique_ptr<QProcess>>& estaciones)
{
    // Stations are numbered from 1: three processes must leave listo1, listo2 and listo3, so the
    // estacion each one passes has to match.
    auto listas = [&] {
        for (size_t e = 1; e <= estaciones.size(); ++e)
            if (!QFile::exists(carpeta + QStringLiteral("/listo%1").arg(e)))
                return false;
        return true;
    };
    // The result is dropped because the wait also ends when a process stops early; listas() is
    // asked again below and decides.
    static_cast<void>(espero_que(
        [&] {
            for (const auto& p : estaciones)
                if (p->state() == QProcess::NotRunning)
                    return true;
            return listas();
        },
        120000));
    for (const auto& p : estaciones)
        ASSERT_TRUE(listas()) << p->readAll().toStdString();
    QFile ya(carpeta + QStringLiteral("/ya"));
    ASSERT_TRUE(ya.open(QIODevice::WriteOnly));
    ya.close();
}

bool termino_bien(QProcess& p, int limite_ms)
{
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(limite_ms))
        return false;
    // NormalExit only means the process did not crash; a caller that needs its test result must
    // also look at the exit code.
    return p.exitStatus() == QProcess::NormalExit;
}

}  // namespace dravolt::pruebas
