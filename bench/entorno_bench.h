#pragma once
// What every benchmark that measures against a database sets up: SQLite data sources on files
// in a temporary folder (an odbc.ini there, ODBCINI pointing at it) and, when
// DRAVOLT_TEST_PG_DSN names a PostgreSQL data source, a connection to it, optionally working in
// a schema of its own that is dropped before and after. A database error ends the benchmark
// with its text on stderr and exit status 1.

#include "resumen_bench.h"

#include "app/objetos.h"
#include "app/tablas.h"
#include "database/dbobj.h"
#include "base/errores.h"
#include "database/roles_sql.h"
#include "database/vtxquery.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>
#include <algorithm>

namespace dravolt::bench {

// One SQLite data source: its name and the file (without .db) it keeps in the folder.
struct FuenteSqlite {
    const char* alias;
    const char* archivo;
};

// Writes the folder's odbc.ini with those data sources (each followed by a blank line when there
// are several) and points ODBCINI at it.
inline void fuentes_sqlite(const QTemporaryDir& dir, std::initializer_list<FuenteSqlite> fuentes)
{
    const QString ini = dir.path() + QStringLiteral("/odbc.ini");
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        QTextStream s(&f);
        for (const FuenteSqlite& fuente : fuentes) {
            s << "[" << fuente.alias << "]\nDriver=SQLite3\nDatabase=" << dir.path() << "/" << fuente.archivo
              << ".db\nTimeout=10000\nJournalMode=WAL\n";
            if (fuentes.size() > 1)
                s << "\n";
        }
    }
    qputenv("ODBCINI", ini.toLocal8Bit());
}

// The one data source most benchmarks use: BENCH on bench.db.
inline void fuente_sqlite(const QTemporaryDir& dir)
{
    fuentes_sqlite(dir, {{"BENCH", "bench"}});
}

// Connects to a data source of the odbc.ini; false when it cannot.
inline bool conecto(DBConn& db, const QString& alias)
{
    TDBParameters p;
    p.Alias = alias;
    return db.Connect(p);
}

// Runs `mido` on the PostgreSQL data source DRAVOLT_TEST_PG_DSN names, when it names one and a
// connection opens; nothing otherwise. The user is DRAVOLT_TEST_PG_USER ("dravolt" when
// unset); with `con_clave` the password is DRAVOLT_TEST_PG_PASSWORD. With an `esquema`, the
// schema is made anew before and dropped after, and the work is done inside it.
template <typename F>
void en_postgresql(F&& mido, const char* esquema = nullptr, bool con_clave = false)
{
    const QByteArray pg = qgetenv("DRAVOLT_TEST_PG_DSN");
    if (pg.isEmpty())
        return;
    DBConn c;
    TDBParameters p;
    p.Alias = QString::fromLocal8Bit(pg);
    p.Username = qEnvironmentVariable("DRAVOLT_TEST_PG_USER", QStringLiteral("dravolt"));
    if (con_clave)
        p.Password = qEnvironmentVariable("DRAVOLT_TEST_PG_PASSWORD");
    if (!c.Connect(p))
        return;
    {
        // The roles print queries and online updates run under, as scripts/setup --roles makes them.
        QSqlQuery q(c.base());
        if (q.exec(QStringLiteral("select session_user")) && q.next())
            for (const QString& s : sentencias_roles_servidor(q.value(0).toString()))
                c.ejecuto(s);
    }
    if (!esquema) {
        mido(c);
        return;
    }
    const QString nombre = QString::fromLatin1(esquema);
    c.ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS ") + nombre + QStringLiteral(" CASCADE"));
    c.ejecuto(QStringLiteral("CREATE SCHEMA ") + nombre);
    c.ejecuto(QStringLiteral("SET search_path TO ") + nombre);
    mido(c);
    c.ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS ") + nombre + QStringLiteral(" CASCADE"));
}

// Runs the SQL files of a folder (db/main or db/dna), in name order, on the connection: what a
// new installation's databases start with. One statement per ';' at a line end is enough for
// the shipped files.
inline void ejecuto_archivos(DBConn& db, const QString& carpeta)
{
    QDir dir(carpeta);
    for (const QString& nombre : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nombre));
        f.open(QIODevice::ReadOnly);
        for (const QString& s : QString::fromUtf8(f.readAll()).split(QStringLiteral(";\n"))) {
            QString limpio;
            for (const QString& l : s.split(QLatin1Char('\n')))
                if (!l.trimmed().startsWith(QLatin1String("--")))
                    limpio += l + QLatin1Char('\n');
            if (!limpio.trimmed().isEmpty())
                db.ejecuto(limpio);
        }
    }
}

// A new installation's main and reference databases on M and D: the shipped SQL files, then
// `referencia` on D (when given), the start-up objects made and every upgrade step run.
inline void instalacion_nueva(DBConn& M, DBConn& D, const std::function<void(DBConn&)>& referencia = {})
{
    ejecuto_archivos(M, QStringLiteral(DRAVOLT_SOURCE_DIR "/db/main"));
    ejecuto_archivos(D, QStringLiteral(DRAVOLT_SOURCE_DIR "/db/dna"));
    if (referencia)
        referencia(D);
    creo_objetos(M, D);
    Tt t;
    t.cons_act = std::make_unique<TVtxQuery>(M);
    t.cons_act1 = std::make_unique<TVtxQuery>(M);
    t.cons_act_exec = std::make_unique<TVtxQuery>(M);
    t.ult_act = t.doy_ultima_actualizacion();
    for (int n = 16; n <= 80; ++n)
        if (t.ult_act == n - 1)
            t.ejecutarActualizacion(n, true);
}

// The floor of a write: `filas` inserted with multi-row INSERT statements of up to `por_lote`
// rows each, values bound, inside the caller's transaction. The fewest round trips that store
// those rows.
inline void inserto_en_lotes(DBConn& db, const QString& tabla, const QStringList& columnas,
                             const std::vector<QVariantList>& filas, int por_lote = 100,
                             QHash<QString, QSqlQuery>* guardadas = nullptr)
{
    const QString fila = QLatin1Char('(') + QStringList(columnas.size(), QStringLiteral("?")).join(QLatin1Char(','))
                         + QLatin1Char(')');
    const QString cabeza = QStringLiteral("insert into ") + tabla + QStringLiteral(" (")
                           + columnas.join(QLatin1Char(',')) + QStringLiteral(") values ");
    QSqlQuery propia(db.base());
    QSqlQuery* q = &propia;
    int preparado = -1;
    for (size_t i = 0; i < filas.size(); i += static_cast<size_t>(por_lote)) {
        const int cuantas = static_cast<int>(std::min(filas.size() - i, static_cast<size_t>(por_lote)));
        if (cuantas != preparado) {
            const QString texto = cabeza + QStringList(cuantas, fila).join(QLatin1Char(','));
            // A caller that keeps its statements (as the program keeps its own per connection)
            // prepares each text once.
            if (guardadas) {
                auto it = guardadas->find(texto);
                if (it == guardadas->end()) {
                    it = guardadas->insert(texto, QSqlQuery(db.base()));
                    it->prepare(texto);
                }
                q = &*it;
            } else {
                q->prepare(texto);
            }
            preparado = cuantas;
        }
        int p = 0;
        for (int j = 0; j < cuantas; ++j)
            for (const QVariant& v : filas[i + static_cast<size_t>(j)])
                q->bindValue(p++, v);
        if (!q->exec())
            throw db.error(*q, q->lastQuery());
    }
}

// Runs the benchmark's body; a database error is printed on stderr and gives 1.
template <typename F>
int corro(F&& cuerpo)
{
    try {
        return cuerpo();
    } catch (const ErrorBase& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// The databases of a benchmark that works through the program's global connections: SQLite data
// sources BENCH_MIC (mic.db) and BENCH_DNA (dna.db) in a temporary folder, which also holds the
// configuration and data folders, gl_db_mic and gl_db_dna open on them, then `cuerpo` run with
// the folder (its result is the exit code). Afterwards the start-up objects are freed and both connections closed, also when
// a database error ended the body: a global connection left open would be closed at exit, after
// Qt's database registry is gone. 1 when a database does not open or a database error ends it.
template <typename F>
int corro_con_bases_globales(F&& cuerpo)
{
    QTemporaryDir dir;
    qputenv("DRAVOLT_CONFIG_DIR", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("DRAVOLT_DATA_DIR", dir.path().toLocal8Bit());
    fuentes_sqlite(dir, {{"BENCH_MIC", "mic"}, {"BENCH_DNA", "dna"}});
    struct Cierre {
        ~Cierre() { libero_objetos(); }
    } cierre;
    return corro([&] {
        gl_db_mic = std::make_unique<DBConn>();
        gl_db_dna = std::make_unique<DBConn>();
        if (!conecto(*gl_db_mic, QStringLiteral("BENCH_MIC")) || !conecto(*gl_db_dna, QStringLiteral("BENCH_DNA")))
            return 1;
        return cuerpo(dir);
    });
}

// The databases of a benchmark that works on a connection of its own against the shipped
// reference data: SQLite data sources BENCH (bench.db) and BENCH_DNA (dna.db, loaded with the
// files of db/dna) in a temporary folder; `mido(motor, M, D)` runs on SQLite, then on PostgreSQL
// in the schema `esquema` with the same reference database. The exit code.
template <typename F>
int corro_con_referencia(const char* esquema, F&& mido)
{
    QTemporaryDir dir;
    fuentes_sqlite(dir, {{"BENCH", "bench"}, {"BENCH_DNA", "dna"}});
    return corro([&] {
        DBConn s;
        DBConn d;
        if (!conecto(s, QStringLiteral("BENCH")) || !conecto(d, QStringLiteral("BENCH_DNA")))
            return 1;
        ejecuto_archivos(d, QStringLiteral(DRAVOLT_SOURCE_DIR "/db/dna"));
        mido("SQLite", s, d);
        en_postgresql([&](DBConn& c) { mido("PostgreSQL", c, d); }, esquema);
        return 0;
    });
}

}  // namespace dravolt::bench
