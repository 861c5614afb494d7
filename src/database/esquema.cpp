#include "database/esquema.h"

#include "base/bitacora.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/esquema_bloqueos.h"
#include "database/filas_sql.h"
#include "database/filas_sqlite.h"
#include "database/nombres_sql.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace dravolt::esquema {

namespace {

// The catalogue is asked in each engine's own terms (the dialect's selects).
bool con_catalogo(const DBConn& db) { return dialecto(db).conocido(); }

// A name of the code, as a literal of a catalogue query (never a value from outside).
QString literal(const QString& nombre) { return literal_texto_sql(nombre, QString()); }

int cuento(DBConn& db, const QString& consulta)
{
    TVtxQuery q(db);
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

bool sondeo(DBConn& db, const QString& consulta)
{
    return intento(db, [&] {
        TVtxQuery q(db);
        q.SQL.Add(consulta);
        q.Open();
    });
}

// The parts of a parenthesised list split at its top-level commas, each trimmed.
QStringList partes(const QString& lista)
{
    QStringList r;
    int nivel = 0;
    QString actual;
    for (const QChar c : lista) {
        if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')'))
            --nivel;
        if (c == QLatin1Char(',') && nivel == 0) {
            r << actual.simplified();
            actual.clear();
        } else {
            actual += c;
        }
    }
    if (!actual.simplified().isEmpty())
        r << actual.simplified();
    return r;
}

// The first word of a column definition, its name; empty for a table constraint.
QString nombre_columna(const QString& definicion)
{
    const QString nombre = definicion.section(QLatin1Char(' '), 0, 0);
    static const QStringList restricciones = {QStringLiteral("primary"), QStringLiteral("constraint"),
                                              QStringLiteral("unique"), QStringLiteral("foreign"),
                                              QStringLiteral("check")};
    if (restricciones.contains(nombre.toLower()))
        return QString();
    return nombre;
}

// A column definition as it can be added to a table that already has rows.
QString definicion_agregada(const QString& definicion)
{
    QString d = definicion;
    static const QRegularExpression no_nulo(QStringLiteral("\\s+not\\s+null\\b|\\s+primary\\s+key\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    d.remove(no_nulo);
    return d.simplified();
}

// The copies of the catalogues while a CatalogoEnMemoria exists. Names as the catalogue
// queries below compare them: on PostgreSQL the stored name against the lower-cased one asked
// for; on SQLite both lower-cased. Column names always lower-cased.
struct Catalogo {
    // A table's columns are read from the catalogue when first asked for (nullopt until then).
    QHash<QString, std::optional<QSet<QString>>> tablas;
    QSet<QString> nombres;
    // Unique indexes found kept out by repeated rows: each is looked at, and logged, once.
    QSet<QString> impedidos;
};

struct Copias {
    int niveles = 0;
    QHash<const DBConn*, Catalogo> por_conexion;
};

Copias& copias()
{
    static Copias c;
    return c;
}

QString clave_nombre(const QString& nombre)
{
    return nombre.toLower();
}

// Tables of PostgreSQL's own catalogue are not copied; a name of that form is asked for.
bool fuera_de_copia(const DBConn& db, const QString& nombre)
{
    return dialecto(db).nombre_del_catalogo_propio(nombre);
}

Catalogo leo_catalogo(DBConn& db)
{
    const Dialecto& d = dialecto(db);
    if (d.catalogo_de_nombres()) {
        // One row for each table, index, view and trigger; a table's columns are asked for when
        // first needed. Read on the engine's own handle where the connection gives it.
        Catalogo c;
        TVtxQuery q(db);
        leo_guardada(db, d.consulta_catalogo(), {}, q.log, [&](auto& filas) {
            while (filas.siguiente()) {
                const QString nombre = filas.texto(1).toLower();
                c.nombres.insert(nombre);
                if (filas.entero(0) == 1)
                    c.tablas.insert(nombre, std::nullopt);
            }
        });
        return c;
    }
    // Its tables with their columns, and every name of the schema.
    Catalogo c;
    TVtxQuery q(db);
    // Some thousand rows (a column each): read forward without a record per row.
    FilasSql filas(q, {d.consulta_catalogo()});
    while (filas.siguiente()) {
        const QString tipo = filas.texto(0);
        const QString nombre = filas.texto(1);
        const Campo columna = filas.campo(2);
        if (tipo == QLatin1String("n"))
            c.nombres.insert(nombre);
        if (tipo == QLatin1String("t")) {
            auto& cols = c.tablas[nombre];
            if (!cols)
                cols = QSet<QString>();
            if (!columna.IsNull())
                cols->insert(columna.AsString().toLower());
        }
    }
    return c;
}

// The copy of this connection's catalogue, read now when missing; nullptr when no copy is kept
// (no CatalogoEnMemoria, or a dialect without a catalogue read).
Catalogo* copia(DBConn& db)
{
    Copias& c = copias();
    if (c.niveles == 0 || !con_catalogo(db))
        return nullptr;
    auto it = c.por_conexion.find(&db);
    if (it == c.por_conexion.end())
        it = c.por_conexion.insert(&db, leo_catalogo(db));
    return &*it;
}

Catalogo* copia_existente(const DBConn& db)
{
    Copias& c = copias();
    auto it = c.por_conexion.find(&db);
    return it == c.por_conexion.end() ? nullptr : &*it;
}

}  // namespace

CatalogoEnMemoria::CatalogoEnMemoria()
{
    ++copias().niveles;
}

CatalogoEnMemoria::~CatalogoEnMemoria()
{
    if (--copias().niveles == 0)
        copias().por_conexion.clear();
}

namespace {

// The tables tabla_presente found, by Qt connection name (new at every opening, so a closed or
// reopened connection never finds the answers of another one). Beyond this many connections the
// answers are dropped and asked again.
struct Presentes {
    std::mutex candado;
    QHash<QString, QSet<QString>> por_conexion;
};
Presentes& presentes()
{
    static Presentes p;
    return p;
}
constexpr qsizetype kMaxConexionesPresentes = 256;

}  // namespace

void olvido_catalogo(const DBConn& db)
{
    olvido_sentencias_por_esquema(db);
    copias().por_conexion.remove(&db);
    Presentes& p = presentes();
    std::lock_guard<std::mutex> l(p.candado);
    p.por_conexion.remove(db.nombre_conexion());
}

bool tabla_presente(DBConn& db, const QString& tabla)
{
    const QString clave = clave_nombre(tabla);
    Presentes& p = presentes();
    {
        std::lock_guard<std::mutex> l(p.candado);
        const auto it = p.por_conexion.constFind(db.nombre_conexion());
        if (it != p.por_conexion.constEnd() && it->contains(clave))
            return true;
    }
    if (!existe_tabla(db, tabla))
        return false;
    std::lock_guard<std::mutex> l(p.candado);
    if (p.por_conexion.size() >= kMaxConexionesPresentes && !p.por_conexion.contains(db.nombre_conexion()))
        p.por_conexion.clear();
    p.por_conexion[db.nombre_conexion()].insert(clave);
    return true;
}

bool tabla_inexistente(const ErrorBD& e)
{
    return e.sqlstate() == QLatin1String("42P01") || e.texto().contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

bool existe_tabla(DBConn& db, const QString& tabla)
{
    if (!fuera_de_copia(db, tabla))
        if (const Catalogo* c = copia(db))
            return c->tablas.contains(clave_nombre(tabla));
    if (const QString consulta = dialecto(db).consulta_cuenta_tablas(literal(tabla)); !consulta.isEmpty())
        return cuento(db, consulta) > 0;
    return sondeo(db, QStringLiteral("select * from ") + tabla + QStringLiteral(" where 1=0"));
}

namespace {

// The columns as the catalogue holds them now.
QSet<QString> leo_columnas(DBConn& db, const QString& tabla)
{
    QSet<QString> r;
    const QString consulta = dialecto(db).consulta_columnas(literal(tabla));
    if (consulta.isEmpty())
        return r;
    TVtxQuery q(db);
    q.SQL.Add(consulta);
    q.Open();
    for (; !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsString().toLower());
    return r;
}

}  // namespace

QSet<QString> columnas(DBConn& db, const QString& tabla)
{
    if (fuera_de_copia(db, tabla))
        return leo_columnas(db, tabla);
    Catalogo* c = copia(db);
    if (!c)
        return leo_columnas(db, tabla);
    const QString clave = clave_nombre(tabla);
    const auto it = c->tablas.find(clave);
    if (it == c->tablas.end())
        return {};
    if (!*it)
        *it = leo_columnas(db, tabla);
    return **it;
}

bool existe_columna(DBConn& db, const QString& tabla, const QString& columna)
{
    if (con_catalogo(db))
        return dialecto(db).columnas_en_esquema_abierto(db, tabla, {columna}).at(0)
               || columnas(db, tabla).contains(columna.toLower());
    return sondeo(db, QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla + QStringLiteral(" where 1=0"));
}

bool se_lee_columna(DBConn& db, const QString& tabla, const QString& columna)
{
    if (es_identificador_sql(tabla)) {
        if (columna == QLatin1String("*") ? existe_tabla(db, tabla)
                                          : es_identificador_sql(columna) && existe_columna(db, tabla, columna))
            return true;
    }
    return sondeo(db, QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla + QStringLiteral(" where 1=0"));
}

bool existe_nombre(DBConn& db, const QString& nombre)
{
    if (!fuera_de_copia(db, nombre))
        if (const Catalogo* c = copia(db))
            return c->nombres.contains(clave_nombre(nombre));
    if (const QString consulta = dialecto(db).consulta_cuenta_nombres(literal(nombre)); !consulta.isEmpty())
        return cuento(db, consulta) > 0;
    return false;
}

bool hay_repetidas(DBConn& db, const QString& tabla, const QStringList& columnas, const QString& donde)
{
    QStringList no_nulas;
    for (const QString& c : columnas)
        no_nulas << c + QStringLiteral(" is not null");
    if (!donde.isEmpty())
        no_nulas << QLatin1Char('(') + donde + QLatin1Char(')');
    const QString lista = columnas.join(QStringLiteral(", "));
    return cuento(db, QStringLiteral("select count(*) from (select %1 from %2 where %3 group by %1 having count(*) > 1) r")
                          .arg(lista, tabla, no_nulas.join(QStringLiteral(" and "))))
           > 0;
}

namespace {

Sentencia leo_sentencia_ahora(const QString& texto)
{
    static const QRegularExpression tabla(
        QStringLiteral("^\\s*create\\s+table\\s+(\\w+)\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression indice(
        QStringLiteral("^\\s*create\\s+(unique\\s+)?index\\s+(\\w+)\\s+on\\s+(\\w+)\\s*\\(([^)]*)\\)"
                       "(?:\\s+where\\s+(.*?))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression columna(
        QStringLiteral("^\\s*alter\\s+table\\s+(\\w+)\\s+add\\s+(?:column\\s+)?((\\w+)\\s+.*?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    Sentencia s;
    s.texto = texto;
    QRegularExpressionMatch m = tabla.match(texto);
    if (m.hasMatch()) {
        s.tipo = Sentencia::Tipo::Tabla;
        s.tabla = m.captured(1);
        s.columnas = partes(m.captured(2));
        return s;
    }
    m = indice.match(texto);
    if (m.hasMatch()) {
        s.tipo = Sentencia::Tipo::Indice;
        s.unico = !m.captured(1).isEmpty();
        s.nombre = m.captured(2);
        s.tabla = m.captured(3);
        s.columnas = partes(m.captured(4));
        s.donde = m.captured(5).trimmed();
        return s;
    }
    m = columna.match(texto);
    if (m.hasMatch()) {
        s.tipo = Sentencia::Tipo::Columna;
        s.tabla = m.captured(1);
        s.nombre = m.captured(3);
        s.columnas = {m.captured(2).simplified()};
        return s;
    }
    return s;
}

// A statement as aseguro_tablas reads it, with the names of the columns it defines (the name
// of each piece of a "create table", empty for a table constraint).
struct SentenciaLeida {
    Sentencia s;
    QStringList nombres;
    QStringList minusculas;   // the same names in lower case
};

// Each statement text is read once in the program's life: the objects give the same ones at
// every start. Beyond this many texts the readings are dropped and made again.
constexpr qsizetype kMaxSentenciasLeidas = 4096;

std::shared_ptr<const SentenciaLeida> sentencia_leida(const QString& texto)
{
    static std::mutex candado;
    static QHash<QString, std::shared_ptr<const SentenciaLeida>> leidas;
    {
        std::lock_guard<std::mutex> l(candado);
        if (const auto it = leidas.constFind(texto); it != leidas.constEnd())
            return it.value();
    }
    auto r = std::make_shared<SentenciaLeida>();
    r->s = leo_sentencia_ahora(texto);
    if (r->s.tipo == Sentencia::Tipo::Tabla)
        for (const QString& definicion : r->s.columnas)
            r->nombres << nombre_columna(definicion);
    for (const QString& n : r->nombres)
        r->minusculas << n.toLower();
    std::lock_guard<std::mutex> l(candado);
    if (leidas.size() >= kMaxSentenciasLeidas)
        leidas.clear();
    leidas.insert(texto, r);
    return r;
}

}  // namespace

Sentencia leo_sentencia(const QString& texto)
{
    return sentencia_leida(texto)->s;
}

namespace {

// Adds to the copy of the catalogue (when one is kept) what a statement of aseguro_tablas made.
void anoto_en_copia(const DBConn& db, const Sentencia& s, const QString& columna = QString())
{
    Catalogo* c = copia_existente(db);
    if (!c)
        return;
    if (db.nivel_transaccion() > 1) {
        // Inside a transaction of the caller's, which may still be undone.
        olvido_catalogo(db);
        return;
    }
    switch (s.tipo) {
    case Sentencia::Tipo::Tabla:
        if (columna.isEmpty()) {
            c->tablas.insert(clave_nombre(s.tabla), std::nullopt);
            c->nombres.insert(clave_nombre(s.tabla));
            break;
        }
        [[fallthrough]];
    case Sentencia::Tipo::Columna: {
        auto it = c->tablas.find(clave_nombre(s.tabla));
        if (it != c->tablas.end() && *it)
            (*it)->insert(columna.toLower());
        break;
    }
    case Sentencia::Tipo::Indice:
        c->nombres.insert(clave_nombre(s.nombre));
        break;
    case Sentencia::Tipo::Otra:
        olvido_catalogo(db);
        break;
    }
}

// What going through the statements found.
struct Recorrido {
    bool primera_creada = false;    // the first table named was missing
    bool falta = false;             // some statement is to run
};

// Going through the statements against what the database holds. `solo_miro`: runs nothing and
// stops at the first statement that would run; otherwise each runs in the writing transaction
// `tx` (opened with the first one when not open yet).
class Recorredor {
public:
    Recorredor(DBConn& db, bool solo_miro, std::optional<Transaccion>& tx) : db(db), solo_miro(solo_miro), tx(tx) {}

    // One statement; false where only looking and something is to run: the walk stops there.
    bool sentencia(const QString& texto)
    {
        const auto leida = sentencia_leida(texto);
        const Sentencia& s = leida->s;
        switch (s.tipo) {
        case Sentencia::Tipo::Tabla:
            return tabla(texto, *leida);
        case Sentencia::Tipo::Columna:
            return existe_columna(db, s.tabla, s.nombre) || corro(texto, s, s.nombre);
        case Sentencia::Tipo::Indice:
            return indice(texto, s);
        case Sentencia::Tipo::Otra:
            return corro(texto, s);
        }
        return true;
    }

    Recorrido r;

private:
    // A missing table is made; of one that exists, the columns it lacks are added.
    bool tabla(const QString& texto, const SentenciaLeida& leida)
    {
        const Sentencia& s = leida.s;
        const bool existe = existe_tabla(db, s.tabla);
        if (!primera_vista) {
            primera_vista = true;
            r.primera_creada = !existe;
        }
        if (!existe)
            return corro(texto, s);
        // The catalogue's columns are asked for only when the engine's own schema does not answer.
        const QList<bool> en_esquema = con_catalogo(db) ? dialecto(db).columnas_en_esquema_abierto(db, s.tabla, leida.nombres)
                                                        : QList<bool>();
        std::optional<QSet<QString>> hay;
        for (qsizetype i = 0; i < s.columnas.size(); ++i) {
            const QString& nombre = leida.nombres.at(i);
            if (nombre.isEmpty())
                continue;
            if (!con_catalogo(db)) {
                if (existe_columna(db, s.tabla, nombre))
                    continue;
            } else if (en_esquema.at(i)) {
                continue;
            } else {
                if (!hay)
                    hay = columnas(db, s.tabla);
                if (hay->contains(leida.minusculas.at(i)))
                    continue;
            }
            if (!hace_falta())
                return false;
            qCInfo(lcInicio).noquote() << "Se agrega la columna" << nombre << "que faltaba en" << s.tabla;
            ejecuto(QStringLiteral("alter table ") + s.tabla + QStringLiteral(" add ") + definicion_agregada(s.columnas.at(i)));
            anoto_en_copia(db, s, nombre);
        }
        return true;
    }

    // An index made when its name is free, and not when repeated rows keep a unique one out.
    bool indice(const QString& texto, const Sentencia& s)
    {
        if (!con_catalogo(db)) {
            // Without a catalogue to ask, an index that already exists makes the statement fail.
            if (!hace_falta())
                return false;
            if (!tx)
                tx.emplace(db);
            intento(db, [&] { db.ejecuto(texto); });
            return true;
        }
        if (existe_nombre(db, s.nombre))
            return true;
        if (s.unico) {
            Catalogo* c = copia_existente(db);
            if (c && c->impedidos.contains(clave_nombre(s.nombre)))
                return true;
            if (hay_repetidas(db, s.tabla, s.columnas, s.donde)) {
                if (!solo_miro)
                    qCWarning(lcInicio).noquote() << "Filas repetidas en" << s.tabla << "impiden el índice único" << s.nombre;
                if (c)
                    c->impedidos.insert(clave_nombre(s.nombre));
                return true;
            }
        }
        return corro(texto, s);
    }

    // Something is to run: false when only looking.
    bool hace_falta()
    {
        r.falta = true;
        return !solo_miro;
    }

    void ejecuto(const QString& sentencia)
    {
        if (!tx)
            tx.emplace(db);
        db.ejecuto(sentencia);
    }

    // The statement run as it is and noted in the copy of the catalogue; false when only looking.
    bool corro(const QString& texto, const Sentencia& s, const QString& columna = QString())
    {
        if (!hace_falta())
            return false;
        ejecuto(texto);
        anoto_en_copia(db, s, columna);
        return true;
    }

    DBConn& db;
    const bool solo_miro;
    std::optional<Transaccion>& tx;
    bool primera_vista = false;
};

Recorrido recorro(DBConn& db, const QStringList& sentencias, bool solo_miro, std::optional<Transaccion>& tx)
{
    Recorredor recorredor(db, solo_miro, tx);
    for (const QString& texto : sentencias)
        if (!recorredor.sentencia(texto))
            break;
    return recorredor.r;
}

// The names of the objects these statements make or change, each once, in order: the tables
// (an index is its table's), or the statement itself when it names none.
QStringList objetos_de(const QStringList& sentencias)
{
    QStringList objetos;
    for (const QString& texto : sentencias) {
        const Sentencia& s = sentencia_leida(texto)->s;
        objetos << (s.tabla.isEmpty() ? texto.simplified().toLower() : clave_nombre(s.tabla));
    }
    objetos.removeDuplicates();
    objetos.sort();
    return objetos;
}

bool aseguro_tablas_reintentando(DBConn& db, const QStringList& sentencias, bool en_transaccion_ajena);

// PostgreSQL, inside a transaction of the caller's: what is missing is made on a connection of
// its own and committed there. A table the caller's transaction already holds a lock on cannot
// be changed from another connection (it would wait for the caller, which waits for it): refused.
bool aseguro_tablas_aparte(DBConn& db, const QStringList& sentencias)
{
    for (const QString& texto : sentencias) {
        const Sentencia& s = sentencia_leida(texto)->s;
        if (s.tabla.isEmpty())
            continue;
        const int en_uso = cuento(db, QStringLiteral("select count(*) from pg_locks where pid = pg_backend_pid() "
                                                     "and locktype = 'relation' and relation = to_regclass(%1)")
                                          .arg(literal(s.tabla)));
        if (en_uso > 0) {
            const QString motivo = QStringLiteral("A la tabla %1 le falta parte de su estructura y no puede completarse "
                                                  "mientras esta misma operación la usa. Se completará al iniciar el "
                                                  "programa; cierre y vuelva a abrirlo.")
                                       .arg(s.tabla);
            qCWarning(lcBD).noquote() << "Cambio de estructura pedido dentro de una transacción que usa la tabla"
                                      << s.tabla << ":" << texto;
            throw ErrorBD(motivo, QString(), QString(), texto);
        }
    }
    QString ruta;
    {
        TVtxQuery q(db);
        q.SQL.Add(QStringLiteral("select current_setting('search_path')"));
        q.Open();
        ruta = q.Fields(0).AsString();
    }
    TDBParameters p;
    p.Alias = db.Alias;
    p.Username = db.Usuario;
    p.Password = db.Password;
    p.Tipo = db.tipo;
    p.UniDirectional = db.UniDirectional;
    DBConn aparte;
    if (!aparte.Connect(p, db.nombre_conexion() + QStringLiteral("-esquema"))) {
        qCWarning(lcBD).noquote() << "No se pudo abrir una conexión para completar las tablas:" << aparte.ultimo_error();
        throw ErrorBD(QStringLiteral("No se pudo completar la estructura de la base de datos: no se pudo abrir otra "
                                     "conexión con ella."),
                      QStringLiteral("08001"), QString(), QString());
    }
    aparte.ejecuto(QStringLiteral("select set_config('search_path', %1, false)").arg(literal(ruta)));
    const bool creada = aseguro_tablas_reintentando(aparte, sentencias, false);
    // What the caller's connection remembered of the catalogue is out of date.
    olvido_catalogo(db);
    return creada;
}

bool aseguro_tablas_en(DBConn& db, const QStringList& sentencias)
{
    std::optional<Transaccion> tx;
    if (!copia(db)) {
        // Looking takes no lock: a database that holds everything already (every start but the
        // first, every object a screen makes) is only read, and a reader never waits for
        // another workstation's save. What is missing is made in one writing transaction, and
        // looked at again there (on SQLite under its write lock), since another workstation may
        // have made it in between.
        const Recorrido visto = recorro(db, sentencias, true, tx);
        if (!visto.falta)
            return visto.primera_creada;
        tx.emplace(db);
        // On PostgreSQL one connection at a time makes or changes each object: the others wait
        // on its lock and then, looking again, find it made. The locks are taken in name order
        // and end with this short transaction.
        if (dialecto(db).bloqueos_nombrados()) {
            for (const QString& objeto : objetos_de(sentencias))
                bloqueo_nombrado(db, nombre_bloqueo_objeto(db, objeto));
        }
    }
    // With a copy of the catalogue (the start-up, under its own lock) the probes answer from
    // the copy and the transaction opens with the first statement, so an up-to-date database
    // costs no transaction at all.
    const Recorrido hecho = recorro(db, sentencias, false, tx);
    if (tx) {
        tx->commit();
        olvido_sentencias_por_esquema(db);
    }
    return hecho.primera_creada;
}

}  // namespace

namespace {

// The object a schema statement makes is already there (PostgreSQL 42P07 and 42710, SQLite's
// "already exists"): another workstation made it first.
bool objeto_existente(const ErrorBD& e)
{
    return e.sqlstate() == QLatin1String("42P07") || e.sqlstate() == QLatin1String("42710")
           || e.texto().contains(QLatin1String("already exists"), Qt::CaseInsensitive);
}

}  // namespace

QString nombre_bloqueo_objeto(DBConn&, const QString& objeto)
{
    // The same table name in two schemas (two companies' databases on one server) is two objects:
    // every named lock is taken in its connection's data set (dialecto.h).
    return QStringLiteral("esquema:") + objeto.toLower();
}

int& intentos_por_otra_estacion()
{
    static int intentos = 4;
    return intentos;
}

bool aseguro_tablas(DBConn& db, const QStringList& sentencias)
{
    return aseguro_tablas_reintentando(db, sentencias,
                                       db.nivel_transaccion() > 0 && dialecto(db).esquema_aparte_en_transaccion());
}

namespace {

bool aseguro_tablas_reintentando(DBConn& db, const QStringList& sentencias, bool en_transaccion_ajena)
{
    if (en_transaccion_ajena) {
        // Nothing missing: answered by looking, inside the caller's transaction.
        std::optional<Transaccion> ninguna;
        const Recorrido visto = recorro(db, sentencias, true, ninguna);
        if (!visto.falta)
            return visto.primera_creada;
        return aseguro_tablas_aparte(db, sentencias);
    }
    // Another workstation making the same object at the same moment (an object made meanwhile,
    // a lock conflict) is met by looking again, a few times; then the clerk reads why in Spanish
    // and the log keeps the server's text.
    const int kIntentos = std::max(1, intentos_por_otra_estacion());
    for (int intento_n = 1;; ++intento_n) {
        try {
            return aseguro_tablas_en(db, sentencias);
        } catch (const ErrorBD& e) {
            // What was made is undone: the copy no longer tells what the database holds.
            olvido_catalogo(db);
            // A busy SQLite database has waited already and says so itself.
            const bool otra_estacion = objeto_existente(e) || e.es_clave_duplicada()
                                       || (es_conflicto_estaciones(e) && e.texto() != mensaje_base_ocupada());
            if (!otra_estacion || db.perdida())
                throw;
            qCInfo(lcBD).noquote() << "Otra estación modificaba las tablas a la vez; intento" << intento_n << ":"
                                   << e.texto();
            if (intento_n >= kIntentos) {
                const QString tabla = sentencias.isEmpty() ? QString() : leo_sentencia(sentencias.first()).tabla;
                throw ErrorBD(QStringLiteral("Otra estación estaba preparando la tabla %1 al mismo tiempo y no se "
                                             "pudo completar. Intente nuevamente en unos momentos.")
                                  .arg(tabla),
                              e.sqlstate(), e.codigo_nativo(), e.sentencia());
            }
        } catch (...) {
            olvido_catalogo(db);
            throw;
        }
    }
}

}  // namespace

bool aseguro_tablas_tolerante(DBConn& db, const QStringList& sentencias, const QString& quien)
{
    try {
        aseguro_tablas(db, sentencias);
        return true;
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << quien << ": no se pudieron completar sus tablas:" << e.texto();
        return false;
    }
}

}  // namespace dravolt::esquema
