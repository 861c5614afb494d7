// The dialect of each engine (dialecto.h), and what every dialect does unless its engine says
// otherwise. The engines act on the connection through its statements, transactions and query
// objects, so they sit above all of them; the rest of the folder asks them through dialecto.h.

#include "database/dialecto.h"

#include "database/dbobj.h"
#include "database/nivel_datos.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace dravolt {

namespace {

const QString& sqlite_nombre()
{
    static const QString n = QStringLiteral("SQLITE");
    return n;
}

const QString& postgresql_nombre()
{
    static const QString n = QStringLiteral("POSTGRESQL");
    return n;
}

QString claves_en_orden(QList<int> claves)
{
    std::sort(claves.begin(), claves.end());
    claves.erase(std::unique(claves.begin(), claves.end()), claves.end());
    QStringList l;
    for (const int c : claves)
        l << QString::number(c);
    return l.join(QLatin1Char(','));
}

QString ampliacion(const char* forma, const QString& tabla, const QString& columna, int ancho)
{
    return QString::fromLatin1(forma).arg(tabla, columna, QString::number(ancho));
}

// What is said when Qt lacks the SQL driver `driver`, which opens `que` and comes in `paquete`.
QString mensaje_falta_driver(const QString& driver, const QString& que, const QString& paquete)
{
    return QStringLiteral("Falta el driver %1 de Qt para %2 (instale el paquete %3)").arg(driver, que, paquete);
}

// SQLite keeps statistics of its memory, which the program never reads, under a lock it takes at
// every allocation and release: they are turned off once, before the first database opens (once
// SQLite has started they can no longer be, and the call changes nothing).
void sin_estadisticas_de_memoria()
{
    static const bool apagadas = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)apagadas;
}

// A savepoint inside a transaction (a save's rows written together, a statement allowed to fail)
// keeps the pages it changes as they were, to undo it: SQLite holds that record in memory only up
// to 64 KiB and then writes it to a new temporary file, a page per page the save changes (a CRT of
// 500 lines writes as many pages there as into the database). Kept in memory up to 8 MiB, set once
// before the first database opens like the statistics above. The record serves only to undo the
// savepoint while the transaction is open: what is committed, and how durably, does not change.
void deshacer_de_savepoints_en_memoria()
{
    constexpr int kBytes = 8 * 1024 * 1024;
    static const bool puesto = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kBytes) == SQLITE_OK;
    (void)puesto;
}

// A historical engine: the connection opens, nothing the program guards runs on it.
class DialectoOtro final : public Dialecto {};

// Keeps no empty text: an empty one is a single blank. Its number type is DOUBLE.
class DialectoAccess final : public Dialecto {
public:
    QString texto_vacio() const override { return QStringLiteral(" "); }
    QString tipo_doble() const override { return QStringLiteral("DOUBLE"); }
    std::optional<QString> ampliacion_columna(TVtxQuery&, const QString& tabla, const QString& columna,
                                              int ancho) const override
    {
        return ampliacion("ALTER TABLE %1 ALTER COLUMN %2 varchar(%3)", tabla, columna, ancho);
    }
};

class DialectoSqlServer final : public Dialecto {
public:
    std::optional<QString> ampliacion_columna(TVtxQuery&, const QString& tabla, const QString& columna,
                                              int ancho) const override
    {
        return ampliacion("ALTER TABLE %1 ALTER COLUMN %2 varchar(%3)", tabla, columna, ancho);
    }
};

// A backslash escapes inside quoted texts.
class DialectoMysql final : public Dialecto {
public:
    bool barra_escapa_en_textos() const override { return true; }
    std::optional<QString> ampliacion_columna(TVtxQuery&, const QString& tabla, const QString& columna,
                                              int ancho) const override
    {
        return ampliacion("ALTER TABLE %1 MODIFY %2 varchar(%3)", tabla, columna, ancho);
    }
};

class DialectoInterbase final : public Dialecto {
public:
    std::optional<QString> ampliacion_columna(TVtxQuery&, const QString& tabla, const QString& columna,
                                              int ancho) const override
    {
        return ampliacion("ALTER TABLE %1 ALTER %2 type varchar(%3)", tabla, columna, ancho);
    }
};

// dBase files keep ten characters of a column's name.
class DialectoDbf final : public Dialecto {
public:
    int largo_nombre_columna() const override { return 10; }
};

// The width a varchar column of a PostgreSQL table has now, the table found as an unquoted name
// is; a column without a limit (text, varchar) counts as unlimited, a missing one as 0.
int ancho_columna_postgres(TVtxQuery& query, const QString& table, const QString& column)
{
    TVtxQuery q(query.Database());
    q.SQL.Add(QStringLiteral("select a.atttypmod, t.typname from pg_catalog.pg_attribute a"));
    q.SQL.Add(QStringLiteral("join pg_catalog.pg_type t on t.oid = a.atttypid"));
    q.SQL.Add(QStringLiteral("where a.attrelid = to_regclass(lower(") + q.StrQuoted(table) + QStringLiteral("))"));
    q.SQL.Add(QStringLiteral("and a.attname = lower(") + q.StrQuoted(column) + QStringLiteral(") and not a.attisdropped"));
    q.Open();
    if (q.Eof())
        return 0;
    const int modificador = q.Fields(0).AsInteger();
    const QString tipo = q.Fields(1).AsString();
    if (tipo == QLatin1String("text") || modificador < 0)
        return std::numeric_limits<int>::max();
    if (tipo != QLatin1String("varchar") && tipo != QLatin1String("bpchar"))
        return 0;
    return modificador - 4;
}

// A name SQLite takes for a row's own key, which is no column table_info lists.
bool clave_de_fila(const QString& nombre)
{
    const qsizetype n = nombre.size();
    if (n != 3 && n != 5 && n != 7)
        return false;
    const char16_t c = nombre.at(0).toLower().unicode();
    return (c == u'r' || c == u'o' || c == u'_')
           && (nombre.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0
               || nombre.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0
               || nombre.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0);
}

// `nombre` in UTF-8 into `destino`, reusing its room: the code's names are plain ASCII.
void en_utf8(const QString& nombre, QByteArray& destino)
{
    destino.resize(nombre.size());
    char* d = destino.data();
    for (const QChar c : nombre) {
        if (c.unicode() >= 0x80) {
            destino = nombre.toUtf8();
            return;
        }
        *d++ = static_cast<char>(c.unicode());
    }
}

class DialectoSqlite final : public Dialecto {
public:
    bool conocido() const override { return true; }
    bool filas_en_manejador() const override { return true; }
    bool preparadas_en_transaccion() const override { return true; }
    bool leo_resultados_enteros() const override { return true; }
    bool anchos_del_driver() const override { return false; }
    bool sin_espacio_termina_la_transaccion() const override { return true; }
    bool clave_bajo_escritura_propia(const DBConn& db) const override { return sqlite_con_escritura(db); }

    // No named locks: a writing transaction holds the whole database from its BEGIN IMMEDIATE.
    // Where a server would take one, the data set's level is checked all the same.
    void bloqueo_nombrado(DBConn& db, const QString&) const override { verifico_nivel_guardado(db); }

    void bloqueo_claves(DBConn& db, const QString& tabla) const override
    {
        verifico_nivel_guardado(db);
        // Any write statement takes the database's write lock until the transaction ends. A
        // missing table is left for the allocation's own read to report (SQLite keeps the
        // transaction usable after a failed statement). A writing transaction holds it already.
        if (sqlite_con_escritura(db))
            return;
        try {
            db.ejecuto(QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE 1=0"));
        } catch (const ErrorBD&) {
        }
    }

    void bloqueo_tabla(DBConn& db, const QString& tabla) const override { bloqueo_claves(db, tabla); }

    // The rows are held with the whole database: the write lock is all there is.
    void bloqueo_filas(DBConn& db, const QString& tabla, const QString&, QList<int> claves) const override
    {
        if (!claves.isEmpty())
            bloqueo_claves(db, tabla);
    }

    QString columna_plegada(const QString& columna, const QString&, const QString&) const override
    {
        return QStringLiteral("dravolt_pliegue(") + columna + QLatin1Char(')');
    }

    bool decimales_ligados_como_texto() const override { return true; }
    // A declared width SQLite does not enforce.
    std::optional<QString> ampliacion_columna(TVtxQuery&, const QString&, const QString&, int) const override
    {
        return QString();
    }

    // The names alone: SQLite read every creating statement as the connection opened, and
    // answers for a table's columns from what it read (columna_en_esquema_abierto).
    QString consulta_catalogo() const override
    {
        return QStringLiteral("select type = 'table', name from sqlite_master");
    }
    bool catalogo_de_nombres() const override { return true; }
    QList<bool> columnas_en_esquema_abierto(DBConn& db, const QString& tabla, const QStringList& columnas) const override
    {
        QList<bool> r(columnas.size(), false);
        sqlite3* s = manejador_sqlite(db);
        if (!s)
            return r;
        const QByteArray t = tabla.toUtf8();
        QByteArray c;
        for (qsizetype i = 0; i < columnas.size(); ++i) {
            const QString& nombre = columnas.at(i);
            if (nombre.isEmpty() || clave_de_fila(nombre))
                continue;
            en_utf8(nombre, c);
            r[i] = sqlite3_table_column_metadata(s, "main", t.constData(), c.constData(), nullptr, nullptr, nullptr,
                                                 nullptr, nullptr)
                   == SQLITE_OK;
        }
        return r;
    }
    QString consulta_cuenta_tablas(const QString& literal) const override
    {
        return QStringLiteral("select count(*) from sqlite_master where type = 'table' and lower(name) = lower(%1)")
            .arg(literal);
    }
    QString consulta_columnas(const QString& literal) const override
    {
        return QStringLiteral("select name from pragma_table_info(%1)").arg(literal);
    }
    QString consulta_cuenta_nombres(const QString& literal) const override
    {
        return QStringLiteral("select count(*) from sqlite_master where lower(name) = lower(%1)").arg(literal);
    }
    QString consulta_tablas_de_nombre(const QString& minusculas) const override
    {
        return QStringLiteral("select name from sqlite_master where type = 'table' and lower(name) = '%1'")
            .arg(minusculas);
    }
    bool nombres_sin_caso() const override { return true; }

    bool abre_archivo_de_fuente() const override { return true; }
    QString driver_qt() const override { return QStringLiteral("QSQLITE"); }
    QString falta_driver_qt() const override
    {
        return mensaje_falta_driver(driver_qt(), QStringLiteral("bases SQLite"), QStringLiteral("libqt6sql6-sqlite"));
    }
    void nombro_archivo(QSqlDatabase& db, const QString& archivo) const override
    {
        sin_estadisticas_de_memoria();
        deshacer_de_savepoints_en_memoria();
        db.setDatabaseName(archivo);
        // The wait for another connection's lock is set as the file opens.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(segundos_ocupada_bd() * 1000));
    }
    void preparo_conexion(DBConn& db, bool de_fuente) const override
    {
        // Every SQLite file, a data source's too, is opened with its wait for another
        // connection's lock already set (nombro_archivo); a data source's file works in the WAL
        // journal.
        if (de_fuente) {
            QSqlQuery q(db.base());
            q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        }
        registro_funciones_del_programa(db.base());
    }

    GuardiaSql guardia_sql() const override { return GuardiaSql::Manejador; }
    QString solo_lectura_conexion(bool activa) const override
    {
        return activa ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF");
    }
    QString solo_lectura_transaccion() const override { return QString(); }
};

class DialectoPostgresql final : public Dialecto {
public:
    bool conocido() const override { return true; }
    bool filas_en_lotes() const override { return true; }
    bool transaccion_perezosa() const override { return true; }
    bool bloqueos_de_sesion() const override { return true; }
    bool clave_y_fila_juntas() const override { return true; }
    bool es_servidor() const override { return true; }
    bool sentencias_en_un_envio() const override { return true; }
    qsizetype valores_por_envio() const override { return 8192; }

    // Each column's values as one array, its elements in quotes (a text's quotes and backslashes
    // escaped) or whole numbers, spread back into rows by unnest.
    std::optional<SentenciaConValores> insercion_por_columnas(const QString& tabla, const QStringList& columnas,
                                                              const std::vector<bool>& de_texto,
                                                              const std::vector<QVariantList>& filas) const override
    {
        if (filas.empty() || columnas.isEmpty() || de_texto.size() != size_t(columnas.size()))
            return std::nullopt;
        SentenciaConValores s;
        QStringList marcas;
        for (qsizetype c = 0; c < columnas.size(); ++c) {
            const bool texto = de_texto[size_t(c)];
            marcas << (texto ? QStringLiteral("?::text[]") : QStringLiteral("?::bigint[]"));
            QString arreglo = QStringLiteral("{");
            for (size_t f = 0; f < filas.size(); ++f) {
                if (filas[f].size() != columnas.size())
                    return std::nullopt;
                if (f > 0)
                    arreglo += QLatin1Char(',');
                const QVariant& v = filas[f][c];
                if (v.isNull()) {
                    arreglo += QStringLiteral("NULL");
                } else if (texto) {
                    QString t = v.toString();
                    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
                    arreglo += QLatin1Char('"') + t + QLatin1Char('"');
                } else {
                    bool ok = false;
                    const qlonglong n = v.toLongLong(&ok);
                    if (!ok)
                        return std::nullopt;
                    arreglo += QString::number(n);
                }
            }
            arreglo += QLatin1Char('}');
            s.valores << arreglo;
        }
        s.texto = QStringLiteral("insert into ") + tabla + QStringLiteral(" (") + columnas.join(QLatin1Char(','))
                  + QStringLiteral(") select * from unnest(") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        return s;
    }

    void bloqueo_nombrado(DBConn& db, const QString& nombre) const override { bloqueos_juntos(db, {nombre}); }

    void bloqueo_varios_nombrados(DBConn& db, const QStringList& nombres) const override
    {
        bloqueos_juntos(db, nombres);
    }

    void bloqueo_claves(DBConn& db, const QString& tabla) const override
    {
        bloqueo_nombrado(db, nombre_bloqueo_claves(tabla));
    }

    // The named locks, in the order given, in one statement.
    static void bloqueos_juntos(DBConn& db, const QStringList& nombres)
    {
        try {
            db.ejecuto(sentencia_bloqueos_nombrados(db, nombres));
        } catch (const ErrorBD& e) {
            relanzo_si_nivel_datos(db, e);
            throw;
        }
    }

    // The locks and the statement in one message.
    QVariantList consulta_tras_bloqueos(DBConn& db, const QList<Bloqueo>& bloqueos, const QString& sentencia,
                                        const QVariantList& valores) const override
    {
        const QString texto =
            bloqueos.isEmpty() ? sentencia : sentencia_bloqueos(db, bloqueos) + QStringLiteral("; ") + sentencia;
        try {
            // The statement's row, if any, is the last result's.
            return valores.isEmpty() ? ejecuto_varias(db, texto) : ejecuto_varias(db, texto, valores);
        } catch (const ErrorBD& e) {
            relanzo_si_nivel_datos(db, e);
            throw;
        }
    }

    // The statements in one message that carries their savepoint; when it fails and the caller
    // asks which statement failed, they run again one by one under a savepoint of their own.
    QList<QVariantList> ejecuto_bajo_un_punto(DBConn& db, const std::vector<SentenciaConValores>& sentencias,
                                              qsizetype* fallida) const override
    {
        if (fallida)
            *fallida = -1;
        QStringList textos;
        QVariantList valores;
        for (const SentenciaConValores& s : sentencias) {
            textos << s.texto;
            valores += s.valores;
        }
        // Many rows go one statement at a time.
        if (valores.size() > valores_por_envio())
            return Dialecto::ejecuto_bajo_un_punto(db, sentencias, fallida);
        try {
            return envio_bajo_un_punto(db, textos.join(QStringLiteral("; ")), valores);
        } catch (const ErrorBD& e) {
            if (!fallida || db.perdida() || conexion_perdida(e.sqlstate()))
                throw;
        }
        return Dialecto::ejecuto_bajo_un_punto(db, sentencias, fallida);
    }

    void ejecuto_tras_bloqueos(DBConn& db, const QList<Bloqueo>& bloqueos,
                               const std::vector<SentenciaConValores>& sentencias) const override
    {
        std::vector<SentenciaConValores> todas;
        todas.reserve(sentencias.size() + 1);
        if (!bloqueos.isEmpty())
            todas.push_back({sentencia_bloqueos(db, bloqueos), {}});
        todas.insert(todas.end(), sentencias.begin(), sentencias.end());
        try {
            ejecuto_bajo_un_punto(db, todas, nullptr);
        } catch (const ErrorBD& e) {
            relanzo_si_nivel_datos(db, e);
            throw;
        }
    }

    void bloqueo_tabla(DBConn& db, const QString& tabla) const override
    {
        db.ejecuto(QStringLiteral("lock table ") + tabla + QStringLiteral(" in share row exclusive mode"));
    }

    void bloqueo_filas(DBConn& db, const QString& tabla, const QString& columna, QList<int> claves) const override
    {
        // Rows the transaction holds already stay held: only the others are asked for, in key
        // order, and nothing is sent when none is left (a manifest's save after the import
        // locked its CRTs).
        claves = db.claves_sin_bloquear(tabla, columna, claves);
        if (claves.isEmpty())
            return;
        db.ejecuto(QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla + QStringLiteral(" where ")
                   + columna + QStringLiteral(" in (") + claves_en_orden(claves) + QStringLiteral(") order by ") + columna
                   + QStringLiteral(" for update"));
        db.anoto_filas_bloqueadas(tabla, columna, claves);
    }

    QString columna_plegada(const QString& columna, const QString& origen, const QString& destino) const override
    {
        return QStringLiteral("translate(") + columna + QStringLiteral(", ") + origen + QStringLiteral(", ") + destino
               + QLatin1Char(')');
    }

    QString sentencia_direccion_cliente() const override
    {
        return QStringLiteral("select coalesce(host(inet_client_addr()), 'local')");
    }

    MotorSql reglas_sql() const override { return MotorSql::PostgreSQL; }
    std::optional<QString> ampliacion_columna(TVtxQuery& q, const QString& tabla, const QString& columna,
                                              int ancho) const override
    {
        // A column already this wide, or wider, is left alone: the statement would lock the whole
        // table against every reader until the transaction ends, at every start and inside any
        // transaction that makes the object.
        int actual = 0;
        intento_lectura(q.Database(), [&] { actual = ancho_columna_postgres(q, tabla, columna); });
        if (actual >= ancho)
            return QString();
        return ampliacion("ALTER TABLE %1 ALTER COLUMN %2 TYPE varchar(%3)", tabla, columna, ancho);
    }

    QString consulta_catalogo() const override
    {
        return QStringLiteral(
            "select 't', c.relname, a.attname from pg_catalog.pg_class c left join pg_catalog.pg_attribute a "
            "on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
            "where c.relkind in ('r', 'p') and pg_catalog.pg_table_is_visible(c.oid) "
            "and c.relnamespace <> 'pg_catalog'::regnamespace "
            "union all select 'n', c.relname, null from pg_catalog.pg_class c join pg_catalog.pg_namespace n "
            "on n.oid = c.relnamespace where n.nspname = current_schema()");
    }
    bool nombre_del_catalogo_propio(const QString& nombre) const override
    {
        return nombre.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive);
    }
    QString consulta_cuenta_tablas(const QString& literal) const override
    {
        return QStringLiteral("select count(*) from pg_catalog.pg_class c where c.relname = lower(%1) "
                              "and c.relkind in ('r', 'p') and pg_catalog.pg_table_is_visible(c.oid)")
            .arg(literal);
    }
    QString consulta_columnas(const QString& literal) const override
    {
        return QStringLiteral("select a.attname from pg_catalog.pg_attribute a join pg_catalog.pg_class c "
                              "on c.oid = a.attrelid where c.relname = lower(%1) and c.relkind in ('r', 'p') "
                              "and pg_catalog.pg_table_is_visible(c.oid) and a.attnum > 0 and not a.attisdropped")
            .arg(literal);
    }
    QString consulta_cuenta_nombres(const QString& literal) const override
    {
        return QStringLiteral("select count(*) from pg_catalog.pg_class c join pg_catalog.pg_namespace n "
                              "on n.oid = c.relnamespace where n.nspname = current_schema() "
                              "and c.relname = lower(%1)")
            .arg(literal);
    }
    QString consulta_tablas_de_nombre(const QString& minusculas) const override
    {
        return QStringLiteral("select table_name from information_schema.tables"
                              " where table_schema = current_schema() and lower(table_name) = '%1'")
            .arg(minusculas);
    }
    bool bloqueos_nombrados() const override { return true; }
    bool esquema_aparte_en_transaccion() const override { return true; }

    void nombro_fuente_odbc(QSqlDatabase& db, const QString& alias) const override
    {
        // Bounded connection and keepalives that notice a vanished server. The driver's own
        // rollback on errors is off (Protocol's "-0"): by default it wraps every statement
        // inside a transaction in a savepoint of its own, two more messages each; a statement
        // the program lets fail runs under the program's own savepoint (Transaccion) instead,
        // and any other failure undoes the whole transaction.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(segundos_conexion_bd()));
        db.setDatabaseName(alias
                           + QStringLiteral(";pqopt={connect_timeout=%1 keepalives=1 keepalives_idle=10 "
                                            "keepalives_interval=5 keepalives_count=3};Protocol=7.4-0")
                                 .arg(segundos_conexion_bd()));
    }
    bool vigila_sockets() const override { return true; }
    void preparo_conexion(DBConn& db, bool) const override
    {
        // Quoting doubles single quotes only; that is safe only while backslashes are plain.
        auto conforme = [&db] {
            QSqlQuery q(db.base());
            return q.exec(QStringLiteral("SHOW standard_conforming_strings")) && q.next()
                   && q.value(0).toString().compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        };
        if (!conforme()) {
            db.ejecuto(QStringLiteral("SET standard_conforming_strings = on"));
            if (!conforme())
                throw ErrorBase(QStringLiteral("El servidor no admite standard_conforming_strings"));
        }
        db.ejecuto(QStringLiteral("SET statement_timeout = %1").arg(segundos_sentencia_bd() * 1000));
    }
    QString identidad_servidor(const QSqlDatabase& base) const override
    {
        QSqlQuery q(base);
        if (q.exec(QStringLiteral("select coalesce(host(inet_server_addr()), 'local'), inet_server_port(), "
                                  "current_database(), current_schema()"))
            && q.next())
            return QStringLiteral("pg:%1:%2/%3/%4")
                .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return QString();
    }

    GuardiaSql guardia_sql() const override { return GuardiaSql::Servidor; }
};

}  // namespace

const Dialecto& Dialecto::de(const QString& nombre)
{
    static const DialectoSqlite sqlite;
    static const DialectoPostgresql postgresql;
    static const DialectoAccess access;
    static const DialectoSqlServer sqlserver;
    static const DialectoMysql mysql;
    static const DialectoInterbase interbase;
    static const DialectoDbf dbf;
    static const DialectoOtro otro;
    // A connection's name of its engine is the text dialecto_de_descripcion hands out, shared: the
    // two engines in use are known by its address (a text shared is never changed in place)
    // before any is compared.
    if (nombre.constData() == sqlite_nombre().constData() && nombre.size() == sqlite_nombre().size())
        return sqlite;
    if (nombre.constData() == postgresql_nombre().constData() && nombre.size() == postgresql_nombre().size())
        return postgresql;
    if (nombre == sqlite_nombre())
        return sqlite;
    if (nombre == postgresql_nombre())
        return postgresql;
    if (nombre == QLatin1String("ACCESS"))
        return access;
    if (nombre == QLatin1String("SQLSERVER"))
        return sqlserver;
    if (nombre == QLatin1String("MYSQL"))
        return mysql;
    if (nombre == QLatin1String("INTERBASE"))
        return interbase;
    if (nombre == QLatin1String("DBF"))
        return dbf;
    return otro;
}

QString dialecto_de_descripcion(const QString& descripcion)
{
    static const struct { const char* palabra; const char* dialecto; } tabla[] = {
        {"ACCESS", "ACCESS"},       {"INTERBASE", "INTERBASE"}, {"ADAPTIVE", "SYBASE"},
        {"IB7", "INTERBASE"},       {"SQL SERVER", "SQLSERVER"}, {"ORACLE", "ORACLE"},
        {"MYSQL", "MYSQL"},         {"DBASE", "DBF"},           {"SQLITE", "SQLITE"},
        {"POSTGRES", "POSTGRESQL"}, {"PSQL", "POSTGRESQL"},
    };
    const QString d = descripcion.toUpper();
    QString dialecto;
    for (const auto& f : tabla)
        if (d.contains(QLatin1String(f.palabra)))
            dialecto = QLatin1String(f.dialecto);
    // The two engines in use by the texts Dialecto::de knows by their address.
    for (const QString* comun : {&sqlite_nombre(), &postgresql_nombre()})
        if (dialecto == *comun)
            return *comun;
    return dialecto;
}

QString nombre_bloqueo_claves(const QString& tabla)
{
    return QStringLiteral("claves.") + tabla;
}

QString expresion_clave_bloqueo(const QString& nombre)
{
    // The names are the program's own texts; quoted all the same.
    QString texto = QStringLiteral(":dravolt.") + nombre.toLower();
    texto.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("hashtextextended(coalesce(current_schema(), '') || '") + texto + QStringLiteral("', 0)");
}

QString sentencia_bloqueo_nombrado(const DBConn& db, const QString& nombre)
{
    return sentencia_bloqueos_nombrados(db, {nombre});
}

QString sentencia_bloqueos_nombrados(const DBConn& db, const QStringList& nombres)
{
    QStringList llamadas;
    for (const QString& nombre : nombres)
        llamadas << QStringLiteral("pg_advisory_xact_lock(") + expresion_clave_bloqueo(nombre) + QLatin1Char(')');
    return QStringLiteral("SELECT ") + llamadas.join(QStringLiteral(", ")) + condicion_nivel_datos(db);
}

QString sentencia_bloqueos(const DBConn& db, const QList<Bloqueo>& bloqueos)
{
    QStringList nombres;
    for (const Bloqueo& b : bloqueos)
        nombres << (b.tabla.isEmpty() ? b.nombre : nombre_bloqueo_claves(b.tabla));
    return sentencia_bloqueos_nombrados(db, nombres);
}

const Dialecto& dialecto(const DBConn& db) { return Dialecto::de(db.TipoMotor); }

void abro_con_valores(TVtxQuery& q, const QVariantList& valores)
{
    if (dialecto(q.Database()).preparadas_en_transaccion()) {
        q.AbroPreparada(valores);
        return;
    }
    const QString texto = q.SQL.Text();
    QString escrito;
    escrito.reserve(texto.size() + 16 * valores.size());
    qsizetype i = 0;
    bool en_texto = false;
    for (const QChar c : texto) {
        if (c == QLatin1Char('\''))
            en_texto = !en_texto;
        if (c != QLatin1Char('?') || en_texto) {
            escrito += c;
            continue;
        }
        if (i >= valores.size())
            throw ErrorBase(QStringLiteral("Faltan valores para la sentencia: ") + texto);
        const QVariant& v = valores.at(i++);
        const int tipo = v.metaType().id();
        if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong)
            escrito += v.toString();
        else if (tipo == QMetaType::QString)
            escrito += q.StrQuoted(v.toString());
        else
            throw ErrorBase(QStringLiteral("Valor de un tipo que no se escribe en la sentencia: ") + texto);
    }
    if (i != valores.size())
        throw ErrorBase(QStringLiteral("Sobran valores para la sentencia: ") + texto);
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(escrito);
    q.Open();
}

QString Dialecto::nombre_archivo() { return sqlite_nombre(); }

QString Dialecto::nombre_paradox() { return QStringLiteral("PARADOX"); }

void Dialecto::bloqueo_nombrado(DBConn&, const QString&) const {}

void Dialecto::bloqueo_varios_nombrados(DBConn& db, const QStringList& nombres) const
{
    for (const QString& nombre : nombres)
        bloqueo_nombrado(db, nombre);
}

void Dialecto::bloqueo_claves(DBConn&, const QString&) const {}

namespace {

// `bloqueos` taken in the order given, each by its own statement.
void tomo_uno_a_uno(const Dialecto& d, DBConn& db, const QList<Bloqueo>& bloqueos)
{
    for (const Bloqueo& b : bloqueos) {
        if (b.tabla.isEmpty())
            d.bloqueo_nombrado(db, b.nombre);
        else
            d.bloqueo_claves(db, b.tabla);
    }
}

}  // namespace

QVariantList Dialecto::consulta_tras_bloqueos(DBConn& db, const QList<Bloqueo>& bloqueos, const QString& sentencia,
                                              const QVariantList& valores) const
{
    tomo_uno_a_uno(*this, db, bloqueos);
    return ejecuto_preparada(db, sentencia, valores);
}

QList<QVariantList> Dialecto::ejecuto_bajo_un_punto(DBConn& db, const std::vector<SentenciaConValores>& sentencias,
                                                    qsizetype* fallida) const
{
    // Each statement prepared once per connection, its values bound.
    if (fallida)
        *fallida = -1;
    QList<QVariantList> filas;
    Transaccion punto(db);
    for (size_t i = 0; i < sentencias.size(); ++i) {
        try {
            leo_preparada(db, sentencias[i].texto, sentencias[i].valores, [&filas](QSqlQuery& q) {
                if (!q.isSelect())
                    return;
                filas.clear();
                while (q.next()) {
                    QVariantList fila;
                    for (int c = 0, n = q.record().count(); c < n; ++c)
                        fila.append(q.value(c));
                    filas.append(std::move(fila));
                }
            });
        } catch (const ErrorBase&) {
            if (fallida)
                *fallida = qsizetype(i);
            throw;
        }
    }
    punto.commit();
    return filas;
}

void Dialecto::ejecuto_tras_bloqueos(DBConn& db, const QList<Bloqueo>& bloqueos,
                                     const std::vector<SentenciaConValores>& sentencias) const
{
    tomo_uno_a_uno(*this, db, bloqueos);
    ejecuto_bajo_un_punto(db, sentencias);
}

std::optional<SentenciaConValores> Dialecto::insercion_por_columnas(const QString&, const QStringList&,
                                                                    const std::vector<bool>&,
                                                                    const std::vector<QVariantList>&) const
{
    return std::nullopt;
}

void Dialecto::bloqueo_tabla(DBConn&, const QString&) const {}

void Dialecto::bloqueo_filas(DBConn&, const QString&, const QString&, QList<int>) const {}

QString Dialecto::limite_filas(int filas) const
{
    return conocido() ? QStringLiteral("limit ") + QString::number(filas) : QString();
}

QString Dialecto::columna_plegada(const QString& columna, const QString&, const QString&) const
{
    return QStringLiteral("upper(") + columna + QLatin1Char(')');
}

std::optional<QString> Dialecto::ampliacion_columna(TVtxQuery&, const QString&, const QString&, int) const
{
    return std::nullopt;
}

QString Dialecto::driver_qt() const { return QStringLiteral("QODBC"); }

QString Dialecto::falta_driver_qt() const
{
    return mensaje_falta_driver(driver_qt(), QStringLiteral("fuentes de datos ODBC"), QStringLiteral("libqt6sql6-odbc"));
}

void Dialecto::nombro_fuente_odbc(QSqlDatabase& db, const QString& alias) const
{
    db.setDatabaseName(alias);
}

void Dialecto::nombro_archivo(QSqlDatabase& db, const QString& archivo) const
{
    db.setDatabaseName(archivo);
}

}  // namespace dravolt
