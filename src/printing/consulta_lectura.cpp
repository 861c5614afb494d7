#include "printing/consulta_lectura.h"

#include "common/sql_acotado.h"
#include "common/transaccion.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace dravolt {

namespace {

bool es_sqlite(const DBConn& db)
{
    return db.TipoMotor == QLatin1String("SQLITE");
}

QSet<QString> en_minusculas(const QStringList& l)
{
    QSet<QString> r;
    for (const QString& s : l)
        r.insert(s.toLower());
    return r;
}

const QSet<QString>& permitidas()
{
    static const QSet<QString> s = en_minusculas(tablas_consulta_impresion());
    return s;
}

// Words after a table that are not its alias.
bool termina_tabla(const TokenSql& t)
{
    static const QSet<QString> s = {
        QStringLiteral("where"), QStringLiteral("join"), QStringLiteral("inner"), QStringLiteral("left"),
        QStringLiteral("right"), QStringLiteral("full"), QStringLiteral("cross"), QStringLiteral("natural"),
        QStringLiteral("on"), QStringLiteral("using"), QStringLiteral("group"), QStringLiteral("order"),
        QStringLiteral("having"), QStringLiteral("limit"), QStringLiteral("offset"), QStringLiteral("union"),
        QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("window"), QStringLiteral("fetch"),
        QStringLiteral("for"), QStringLiteral("tablesample"), QStringLiteral("outer"),
    };
    return t.tipo != TokenSql::Tipo::Palabra || s.contains(t.nombre);
}

QString citado(const QString& nombre)
{
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString mensaje_tabla(const QString& t)
{
    return QStringLiteral("La consulta no puede leer %1: solo se leen las tablas de documentos, partes y datos de "
                          "referencia.")
        .arg(t);
}

QString mensaje_columna(const QString& c)
{
    return QStringLiteral("La consulta no puede leer la columna %1, que guarda una clave.").arg(c);
}

QString mensaje_funcion(const QString& f)
{
    return QStringLiteral("La consulta no puede usar la función %1.").arg(f);
}

// SQLite's authorizer while the user's statement is prepared.
struct Autorizador {
    QSet<QString> reales;     // the tables and views of the database (lower case)
    QString motivo;           // the first refusal
};

int autorizo(void* dato, int accion, const char* a1, const char* a2, const char* base, const char*)
{
    auto* a = static_cast<Autorizador*>(dato);
    auto niego = [a](const QString& motivo) {
        if (a->motivo.isEmpty())
            a->motivo = motivo;
        return SQLITE_DENY;
    };
    switch (accion) {
    case SQLITE_SELECT:
    case SQLITE_TRANSACTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ: {
        const QString tabla = QString::fromUtf8(a1 ? a1 : "");
        const QString t = tabla.toLower();
        // A name that is not a table of the database and belongs to no schema is a common table
        // expression's; the built-in virtual tables belong to "main".
        const bool real = a->reales.contains(t);
        if (t.startsWith(QLatin1String("sqlite_")) || (real && !permitidas().contains(t)) || (!real && base))
            return niego(mensaje_tabla(tabla));
        if (es_columna_secreta(QString::fromUtf8(a2 ? a2 : "")))
            return SQLITE_IGNORE;   // reads as NULL
        return SQLITE_OK;
    }
    case SQLITE_FUNCTION: {
        const QString f = QString::fromUtf8(a2 ? a2 : "");
        return es_funcion_de_valor(f.toLower()) ? SQLITE_OK : niego(mensaje_funcion(f));
    }
    default:
        return niego(QStringLiteral("La consulta solo puede leer."));
    }
}

}  // namespace

// --- the model ---------------------------------------------------------------------------------

int ModeloFilas::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(m_filas.size());
}

int ModeloFilas::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(m_columnas.size());
}

QVariant ModeloFilas::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::EditRole) || i.row() >= m_filas.size())
        return {};
    const QVariantList& f = m_filas.at(i.row());
    return i.column() < f.size() ? f.at(i.column()) : QVariant();
}

QVariant ModeloFilas::headerData(int s, Qt::Orientation o, int rol) const
{
    if (rol != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return s >= 0 && s < m_columnas.size() ? QVariant(m_columnas.at(s)) : QVariant();
    return s + 1;
}

void ModeloFilas::asigno(const QStringList& columnas, const QList<QVariantList>& filas)
{
    beginResetModel();
    m_columnas = columnas;
    m_filas = filas;
    endResetModel();
}

void ModeloFilas::clear()
{
    asigno({}, {});
}

// --- the text ----------------------------------------------------------------------------------

QString consulta_de_lectura(const QString& texto)
{
    QString s = texto.trimmed();
    if (s.endsWith(QLatin1Char(';'))) {
        s.chop(1);
        s = s.trimmed();
    }
    static const QRegularExpression inicio(QStringLiteral("^(select|with)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (s.isEmpty() || s.contains(QLatin1Char(';')) || !inicio.match(s).hasMatch())
        throw ErrorBase(QStringLiteral("Consulta invalida"));
    return s;
}

void ejecuto_en_lectura(DBConn& db, const std::function<void()>& trabajo)
{
    if (db.nivel_transaccion() > 0)
        throw ErrorBase(QStringLiteral("Consulta invalida"));
    const bool sqlite = es_sqlite(db);
    if (sqlite)
        db.ejecuto(QStringLiteral("PRAGMA query_only = ON"));
    try {
        Transaccion tx(db, Transaccion::Modo::Lectura);
        if (!sqlite)
            db.ejecuto(QStringLiteral("SET TRANSACTION READ ONLY"));
        trabajo();
        tx.rollback();
    } catch (...) {
        if (sqlite)
            db.ejecuto(QStringLiteral("PRAGMA query_only = OFF"));
        throw;
    }
    if (sqlite)
        db.ejecuto(QStringLiteral("PRAGMA query_only = OFF"));
}

const QStringList& tablas_consulta_impresion()
{
    static const QStringList tablas = [] {
        QStringList l = {
            QStringLiteral("D0000010"), QStringLiteral("D0000026"), QStringLiteral("DGI00018"),
            QStringLiteral("DUA00002"), QStringLiteral("DUA00003"), QStringLiteral("DUA00007"),
            QStringLiteral("DUA00007R"), QStringLiteral("DUA00016"), QStringLiteral("DUA00047"),
            QStringLiteral("DUA00132"), QStringLiteral("DUA00207"), QStringLiteral("IMPTE008"),
            QStringLiteral("OPECOAUTORIZ"), QStringLiteral("PAIS_ISO_COD"), QStringLiteral("TR000015"),
            QStringLiteral("TR000021"), QStringLiteral("TR000024"), QStringLiteral("TR000036"),
            QStringLiteral("TRASOCCRTBULTOS"), QStringLiteral("ICLIENTES"), QStringLiteral("ICLIENTESADENDAS"),
            QStringLiteral("CARGA037"), QStringLiteral("CARGA038"),
        };
        // The documents, parties and their reference tables: TR600001 to TR600029, TR600098 and
        // TR600099, TR600110 to TR600128.
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 23, 28, 29, 98, 99,
                      110, 111, 112, 113, 114, 115, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128})
            l << QStringLiteral("TR600%1").arg(n, 3, 10, QLatin1Char('0'));
        return l;
    }();
    return tablas;
}

bool es_columna_secreta(const QString& nombre)
{
    static const QRegularExpression secreta(QStringLiteral("pass|pwd|clave|hash|secret|token|contrase|llave"),
                                            QRegularExpression::CaseInsensitiveOption);
    return secreta.match(nombre).hasMatch();
}

bool es_funcion_de_valor(const QString& nombre)
{
    static const QSet<QString> s = {
        // aggregates
        QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("min"), QStringLiteral("max"),
        QStringLiteral("avg"), QStringLiteral("total"), QStringLiteral("group_concat"), QStringLiteral("string_agg"),
        QStringLiteral("row_number"), QStringLiteral("rank"), QStringLiteral("dense_rank"),
        // values
        QStringLiteral("coalesce"), QStringLiteral("nullif"), QStringLiteral("ifnull"), QStringLiteral("iif"),
        QStringLiteral("greatest"), QStringLiteral("least"), QStringLiteral("abs"), QStringLiteral("round"),
        QStringLiteral("trunc"), QStringLiteral("floor"), QStringLiteral("ceil"), QStringLiteral("ceiling"),
        QStringLiteral("mod"), QStringLiteral("power"), QStringLiteral("sign"), QStringLiteral("sqrt"),
        QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("trim"), QStringLiteral("ltrim"),
        QStringLiteral("rtrim"), QStringLiteral("btrim"), QStringLiteral("substr"), QStringLiteral("substring"),
        QStringLiteral("length"), QStringLiteral("char_length"), QStringLiteral("character_length"),
        QStringLiteral("replace"), QStringLiteral("lpad"), QStringLiteral("rpad"), QStringLiteral("left"),
        QStringLiteral("right"), QStringLiteral("instr"), QStringLiteral("strpos"), QStringLiteral("position"),
        QStringLiteral("concat"), QStringLiteral("split_part"), QStringLiteral("initcap"), QStringLiteral("reverse"),
        QStringLiteral("translate"), QStringLiteral("typeof"), QStringLiteral("cast"), QStringLiteral("extract"),
        QStringLiteral("date"), QStringLiteral("strftime"), QStringLiteral("julianday"), QStringLiteral("date_part"),
        QStringLiteral("date_trunc"), QStringLiteral("to_char"), QStringLiteral("to_date"), QStringLiteral("to_number"),
        QStringLiteral("to_timestamp"), QStringLiteral("dravolt_pliegue"),
        // type names with a length or precision
        QStringLiteral("varchar"), QStringLiteral("char"), QStringLiteral("character"), QStringLiteral("varying"),
        QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("timestamp"), QStringLiteral("time"),
        QStringLiteral("interval"),
    };
    return s.contains(nombre);
}

CatalogoConsulta leo_catalogo_consulta(DBConn& db)
{
    CatalogoConsulta c;
    auto leo = [&db](const QString& sql, const std::function<void(const QSqlQuery&)>& fila) {
        QSqlQuery q(db.base());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw db.error(q, sql);
        while (q.next())
            fila(q);
    };
    leo(QStringLiteral("select relname from pg_class where relkind in ('r','v','m','f','p','S') and pg_table_is_visible(oid)"),
        [&](const QSqlQuery& q) { c.relaciones.insert(q.value(0).toString()); });
    leo(QStringLiteral("select nspname from pg_namespace"), [&](const QSqlQuery& q) { c.esquemas.insert(q.value(0).toString()); });
    QHash<QString, QStringList> columnas;
    QSet<QString> con_secretas;
    leo(QStringLiteral("select c.relname, a.attname from pg_attribute a join pg_class c on c.oid = a.attrelid "
                       "where c.relkind = 'r' and pg_table_is_visible(c.oid) and a.attnum > 0 and not a.attisdropped "
                       "order by c.relname, a.attnum"),
        [&](const QSqlQuery& q) {
            const QString t = q.value(0).toString();
            if (!permitidas().contains(t))
                return;
            const QString col = q.value(1).toString();
            if (es_columna_secreta(col))
                con_secretas.insert(t);
            else
                columnas[t] << col;
        });
    for (const QString& t : std::as_const(con_secretas))
        c.columnas_libres.insert(t, columnas.value(t));
    return c;
}

QString verifico_consulta_impresion(const QString& sentencia, MotorSql motor, const CatalogoConsulta* catalogo)
{
    const LecturaSql l = leo_sql(sentencia, motor);
    if (!l.ok())
        throw ErrorBase(QStringLiteral("Consulta invalida: contiene ") + l.error);
    const QList<TokenSql>& t = l.tokens;
    const bool postgres = motor == MotorSql::PostgreSQL && catalogo;
    QString r;
    qsizetype copiado = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const TokenSql& k = t[i];
        if (!k.es_nombre())
            continue;
        const QString& n = k.nombre;
        const bool llamada = i + 1 < t.size() && t[i + 1].es_simbolo('(');
        const bool calificado = i > 0 && t[i - 1].es_simbolo('.');
        const bool califica = i + 1 < t.size() && t[i + 1].es_simbolo('.');
        if (es_columna_secreta(n))
            throw ErrorBase(mensaje_columna(k.texto));
        if (!postgres)
            continue;   // SQLite: the authorizer decides tables and functions
        if (n.startsWith(QLatin1String("pg_")) || n == QLatin1String("information_schema") || catalogo->esquemas.contains(n))
            throw ErrorBase(QStringLiteral("La consulta no puede nombrar %1.").arg(k.texto));
        if (llamada) {
            if (k.tipo == TokenSql::Tipo::Palabra && palabra_ante_parentesis(n))
                continue;
            if (es_definicion_cte(t, i))
                continue;
            if (k.tipo != TokenSql::Tipo::Palabra || calificado || !es_funcion_de_valor(n))
                throw ErrorBase(mensaje_funcion(k.texto));
            continue;
        }
        if (catalogo->relaciones.contains(n) && !permitidas().contains(n))
            throw ErrorBase(mensaje_tabla(k.texto));
        const auto libre = catalogo->columnas_libres.constFind(n);
        if (libre == catalogo->columnas_libres.cend() || califica)
            continue;
        if (calificado)
            throw ErrorBase(QStringLiteral("La consulta no puede nombrar %1 con su esquema.").arg(k.texto));
        // A table with key columns is read through the rest of its columns, under its own name
        // when the query gives it no alias.
        QStringList cols;
        for (const QString& c : libre.value())
            cols << citado(c);
        QString sub = QStringLiteral("(select ") + (cols.isEmpty() ? QStringLiteral("1 as sin_columnas") : cols.join(QStringLiteral(", ")))
                      + QStringLiteral(" from ") + citado(n) + QLatin1Char(')');
        bool con_alias = false;
        if (i + 1 < t.size()) {
            const TokenSql& s = t[i + 1];
            con_alias = s.es("as") || s.tipo == TokenSql::Tipo::NombreCitado
                        || (s.tipo == TokenSql::Tipo::Palabra && !termina_tabla(s));
        }
        if (!con_alias)
            sub += QLatin1Char(' ') + citado(n);
        r += sentencia.mid(copiado, k.inicio - copiado) + sub;
        copiado = k.inicio + k.largo;
    }
    r += sentencia.mid(copiado);
    return r;
}

void ejecuto_consulta_lectura(DBConn& db, const QString& texto, ModeloFilas& modelo, ControlSql* control)
{
    const QString dada = consulta_de_lectura(texto);
    const MotorSql motor = motor_sql(db.TipoMotor);
    if (db.nivel_transaccion() > 0)
        throw ErrorBase(QStringLiteral("Consulta invalida"));
    // Refused texts are told before any connection is opened.
    verifico_consulta_impresion(dada, motor, nullptr);
    ControlSql propio;
    ControlSql& c = control ? *control : propio;
    QStringList columnas;
    QList<QVariantList> filas;
    ejecuto_acotado(db, c, [&](DBConn& g) {
        CatalogoConsulta catalogo;
        if (motor == MotorSql::PostgreSQL)
            catalogo = leo_catalogo_consulta(g);
        const QString sentencia = verifico_consulta_impresion(dada, motor, motor == MotorSql::PostgreSQL ? &catalogo : nullptr);
        Autorizador autorizador;
        if (manejador_sqlite(g)) {
            QSqlQuery q(g.base());
            const QString tablas = QStringLiteral("select lower(name) from sqlite_master where type in ('table','view')");
            if (!q.exec(tablas))
                throw g.error(q, tablas);
            while (q.next())
                autorizador.reales.insert(q.value(0).toString());
        }
        ejecuto_en_lectura(g, [&] {
            if (motor == MotorSql::PostgreSQL)
                g.ejecuto(QStringLiteral("SET LOCAL standard_conforming_strings = on"));
            ::sqlite3* s = manejador_sqlite(g);
            struct Quito {
                ::sqlite3* s;
                ~Quito()
                {
                    if (s)
                        sqlite3_set_authorizer(s, nullptr, nullptr);
                }
            } quito{s};
            if (s)
                sqlite3_set_authorizer(s, &autorizo, &autorizador);
            QSqlQuery q(g.base());
            q.setForwardOnly(true);
            c.empiezo_sentencia();
            const bool ok = q.exec(sentencia);
            if (s)
                sqlite3_set_authorizer(s, nullptr, nullptr);
            if (!autorizador.motivo.isEmpty())
                throw ErrorBase(autorizador.motivo);
            if (!ok)
                throw g.error(q, sentencia);
            const QSqlRecord reg = q.record();
            for (int i = 0; i < reg.count(); ++i)
                columnas << reg.fieldName(i);
            while (q.next()) {
                if (c.debo_parar())
                    throw ErrorBase(c.cancelado() ? mensaje_consulta_cancelada() : mensaje_consulta_vencida(c.limite_ms()));
                QVariantList f;
                f.reserve(reg.count());
                for (int i = 0; i < reg.count(); ++i)
                    f << q.value(i);
                filas << f;
            }
            if (q.lastError().isValid())
                throw g.error(q, sentencia);
            c.termino_sentencia();
        });
    });
    modelo.asigno(columnas, filas);
}

}  // namespace dravolt
