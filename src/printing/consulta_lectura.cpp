#include "printing/consulta_lectura.h"

#include "base/ajustes.h"
#include "database/autorizador_sqlite.h"
#include "database/dialecto.h"
#include "database/roles_sql.h"
#include "database/sql_acotado.h"
#include "database/transaccion.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace dravolt {

namespace {

void ejecuto_si_hay(DBConn& db, const QString& sentencia)
{
    if (!sentencia.isEmpty())
        db.ejecuto(sentencia);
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

QString citado(const QString& nombre)
{
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString mensaje_tabla(const QString& t)
{
    return mensaje_tabla_no_admitida(t);
}

QString mensaje_columna(const QString& c)
{
    return mensaje_columna_secreta(c);
}

QString mensaje_funcion(const QString& f)
{
    return mensaje_funcion_no_admitida(f);
}

// The rows a PostgreSQL cursor hands over at a time.
constexpr int kFilasPorLote = 64;

// While it lives, SQLite refuses ("string or blob too big") any value or row longer than
// `bytes` of the connection before it is read into memory; then the limit is as it was.
class LimiteLargoSqlite {
public:
    LimiteLargoSqlite(::sqlite3* s, qint64 bytes) : m_s(s)
    {
        if (m_s)
            m_antes = sqlite3_limit(m_s, SQLITE_LIMIT_LENGTH, int(std::min<qint64>(bytes, m_maximo)));
    }
    ~LimiteLargoSqlite()
    {
        if (m_s)
            sqlite3_limit(m_s, SQLITE_LIMIT_LENGTH, m_antes);
    }
    LimiteLargoSqlite(const LimiteLargoSqlite&) = delete;
    LimiteLargoSqlite& operator=(const LimiteLargoSqlite&) = delete;

private:
    static constexpr qint64 m_maximo = 1000000000;
    ::sqlite3* m_s;
    int m_antes = 0;
};

// Whether the query stopped on a SQLite value longer than the limit above.
bool valor_demasiado_largo(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    return e.isValid()
           && (e.nativeErrorCode() == QString::number(SQLITE_TOOBIG) || e.databaseText().contains(QLatin1String("too big")));
}

// A name for each row taken whole in sentencia_medida: one that no name of the statement (its
// columns among them) is, so it cannot be read as one of its columns.
QString nombre_de_fila(const QString& sentencia)
{
    QSet<QString> usados;
    for (const TokenSql& t : leo_sql(sentencia, MotorSql::PostgreSQL).tokens)
        if (t.es_nombre())
            usados.insert(t.nombre.toLower());
    QString n = QStringLiteral("dravolt_fila");
    for (int i = 1; usados.contains(n); ++i)
        n = QStringLiteral("dravolt_fila%1").arg(i);
    return n;
}

// The statement as the PostgreSQL cursor reads it: its own columns, with their names and types,
// all NULL once the rows so far (this one included) take more than `limite` bytes as text, and a
// last column that says so. The server measures each row before it is sent, so no row past the
// cap (one huge value included) reaches this program. Each row is taken whole and spread back
// into its columns beside the measure, so the statement is planned once and its columns are
// told by the rows' own description, whatever their number.
QString sentencia_medida(const QString& sentencia, qint64 limite)
{
    const QString fila = nombre_de_fila(sentencia);
    return QStringLiteral("select dravolt_v.*, dravolt_s.dravolt_suma > %1 from (select %2, sum(octet_length(%2::text)) "
                          "over (rows unbounded preceding) as dravolt_suma from (%3\n) as %2) as dravolt_s left join "
                          "lateral (select (dravolt_s.%2).*) as dravolt_v on dravolt_s.dravolt_suma <= %1")
        .arg(limite)
        .arg(fila, sentencia);
}

// What a value read takes in memory, near enough to bound the rows kept.
qint64 bytes_de_valor(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: return 32 + 2 * qint64(v.toString().size());
    case QMetaType::QByteArray: return 32 + qint64(v.toByteArray().size());
    default: return 32;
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

void ModeloFilas::asigno(const QStringList& columnas, const QList<QVariantList>& filas, const QString& aviso)
{
    beginResetModel();
    m_columnas = columnas;
    m_filas = filas;
    m_aviso = aviso;
    endResetModel();
}

void ModeloFilas::vacio()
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
    const Dialecto& d = dialecto(db);
    ejecuto_si_hay(db, d.solo_lectura_conexion(true));
    try {
        Transaccion tx(db, Transaccion::Modo::Lectura);
        ejecuto_si_hay(db, d.solo_lectura_transaccion());
        trabajo();
        tx.rollback();
    } catch (...) {
        ejecuto_si_hay(db, d.solo_lectura_conexion(false));
        throw;
    }
    ejecuto_si_hay(db, d.solo_lectura_conexion(false));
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
    c.nombres = leo_nombres_motor(db, tablas_consulta_impresion());
    return c;
}

QString verifico_consulta_impresion(const QString& sentencia, MotorSql motor, const CatalogoConsulta* catalogo)
{
    if (verificacion_texto_sql_omitida())
        return sentencia;
    const LecturaSql l = leo_sql(sentencia, motor);
    if (!l.ok())
        throw ErrorBase(QStringLiteral("Consulta invalida: contiene ") + l.error);
    const QList<TokenSql>& t = l.tokens;
    const bool postgres = motor == MotorSql::PostgreSQL && catalogo;
    const QSet<qsizetype> ctes = postgres ? definiciones_cte(t) : QSet<qsizetype>();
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
            if (ctes.contains(i))
                continue;
            if (k.tipo != TokenSql::Tipo::Palabra || calificado || !es_funcion_de_valor(n))
                throw ErrorBase(mensaje_funcion(k.texto));
            continue;
        }
        // "t.f" is f(t) on PostgreSQL when t has no column f.
        if (calificado && !califica && !es_columna_posible(n, &catalogo->nombres))
            throw ErrorBase(mensaje_funcion(k.texto));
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

int limite_filas_consulta()
{
    const int n = leo_registro_entero(QString::fromLatin1(VALOR_CONSULTA_LIMITE_FILAS));
    return n > 0 ? n : 10000;
}

QString mensaje_filas_recortadas(int limite)
{
    return QStringLiteral("La consulta devolvió más de %1 filas: se muestran solo las primeras %1.").arg(limite);
}

int limite_mb_consulta()
{
    const int n = leo_registro_entero(QString::fromLatin1(VALOR_CONSULTA_LIMITE_MB));
    return n > 0 ? n : 64;
}

QString mensaje_bytes_recortados(int limite_mb, int filas)
{
    return QStringLiteral("La consulta devolvió más de %1 MB: se muestran solo las primeras %2 filas.").arg(limite_mb).arg(filas);
}

bool ejecuto_consulta_lectura(DBConn& db, const QString& texto, ModeloFilas& modelo, ControlSql* control, int limite_filas)
{
    SesionConsulta sesion;
    return ejecuto_consulta_lectura(sesion, db, texto, modelo, control, limite_filas);
}

namespace {

// One run of a typed query on the connection it is given: the columns and the rows kept while they
// fit both caps, and the notice that says a cap cut them.
class LecturaConsulta {
public:
    LecturaConsulta(MotorSql motor, ControlSql& control, int limite, int limite_mb)
        : m_motor(motor), c(control), m_limite(limite), m_limite_mb(limite_mb),
          m_limite_bytes(qint64(limite_mb) * 1024 * 1024),
          m_siguiente_lote(QStringLiteral("FETCH FORWARD %1 FROM dravolt_filas").arg(kFilasPorLote))
    {
    }

    QStringList columnas;
    QList<QVariantList> filas;
    bool recortada = false;
    QString aviso;

    // The run on `g` (`nueva`: a connection just opened, on which a run made again starts afresh)
    // of the text as given and as checked without the server's catalogue (all SQLite checks).
    void corro(SesionConsulta& sesion, DBConn& g, bool nueva, const QString& dada, const QString& verificada)
    {
        columnas.clear();
        filas.clear();
        recortada = false;
        aviso.clear();
        if (m_motor == MotorSql::PostgreSQL && (nueva || sesion.rol.isEmpty())) {
            sesion.rol.clear();
            // Refused before anything runs when the server lacks the query's role.
            const QString rol = preparo_rol_restringido(g, RolRestringido::Consulta, tablas_consulta_impresion());
            sesion.catalogo = leo_catalogo_consulta(g);
            sesion.rol = rol;
        }
        if (nueva)
            sesion.tablas = TablasSqlite();
        const QString sentencia =
            m_motor == MotorSql::PostgreSQL ? verifico_consulta_impresion(dada, m_motor, &sesion.catalogo) : verificada;
        AutorizadorSqlite autorizador(g, permitidas(), {}, &sesion.tablas);
        ejecuto_en_lectura(g, [&] { leo(g, sesion.rol, sentencia, autorizador); });
    }

private:
    // The statement run and its rows read, inside the read-only transaction.
    void leo(DBConn& g, const QString& rol, const QString& sentencia, AutorizadorSqlite& autorizador)
    {
        QSqlQuery q(g.base());
        q.setForwardOnly(true);
        m_columnas = 0;
        m_medida = false;
        // On SQLite no value longer than the cap is read into memory, while the rows are read.
        std::optional<LimiteLargoSqlite> largo;
        bool ok = false;
        if (m_motor == MotorSql::PostgreSQL) {
            ok = abro_cursor(g, q, rol, sentencia);
        } else {
            largo.emplace(manejador_sqlite(g), m_limite_bytes);
            ok = abro_sqlite(q, sentencia, autorizador);
            if (!ok && valor_demasiado_largo(q)) {
                recortada = true;
                aviso = mensaje_bytes_recortados(m_limite_mb, 0);
                c.termino_sentencia();
                return;
            }
        }
        if (!ok)
            throw g.error(q, sentencia);
        leo_filas(g, q, sentencia);
        if (!recortada && m_motor != MotorSql::PostgreSQL && valor_demasiado_largo(q)) {
            recortada = true;
            aviso = mensaje_bytes_recortados(m_limite_mb, int(filas.size()));
        }
        if (!recortada && q.lastError().isValid())
            throw g.error(q, sentencia);
        if (recortada && aviso.isEmpty())
            aviso = mensaje_filas_recortadas(m_limite);
        c.termino_sentencia();
    }

    // PostgreSQL: the statement behind a cursor, its first batch fetched.
    bool abro_cursor(DBConn& g, QSqlQuery& q, const QString& rol, const QString& sentencia)
    {
        // The server reads a whole message before it runs any of it: the quoting rule is set on
        // its own, before the message that holds the statement.
        g.ejecuto(QStringLiteral("SET LOCAL standard_conforming_strings = on"));
        // A cursor takes one query and nothing else, and the server makes only the rows fetched,
        // a batch at a time: a row past a cap tells that there were more. The role and the cursor
        // go in one message; the columns are those of the first batch, the measure's last one
        // aside.
        c.empiezo_sentencia();
        g.ejecuto(sentencia_rol(rol) + QStringLiteral(";\nDECLARE dravolt_filas NO SCROLL CURSOR FOR ")
                  + sentencia_medida(sentencia, m_limite_bytes));
        if (!q.exec(m_siguiente_lote))
            return false;
        const QSqlRecord reg = q.record();
        m_columnas = reg.count() - 1;
        for (int i = 0; i < m_columnas; ++i)
            columnas << reg.fieldName(i);
        m_medida = m_columnas >= 0;
        m_columnas = std::max(m_columnas, 0);
        return true;
    }

    // SQLite: the statement run under the connection's authorizer.
    bool abro_sqlite(QSqlQuery& q, const QString& sentencia, AutorizadorSqlite& autorizador)
    {
        autorizador.pongo();
        c.empiezo_sentencia();
        const bool ok = q.exec(sentencia);
        autorizador.quito();
        if (!autorizador.motivo().isEmpty())
            throw ErrorBase(autorizador.motivo());
        const QSqlRecord reg = q.record();
        m_columnas = reg.count();
        for (int i = 0; i < m_columnas; ++i)
            columnas << reg.fieldName(i);
        return ok;
    }

    // Rows are kept while they fit both caps; on PostgreSQL they come in small batches, so the
    // driver never holds more than a batch beyond them.
    void leo_filas(DBConn& g, QSqlQuery& q, const QString& sentencia)
    {
        qint64 bytes = 0;
        for (;;) {
            int leidas = 0;
            while (q.next()) {
                ++leidas;
                if (c.debo_parar())
                    throw ErrorBase(c.cancelado() ? mensaje_consulta_cancelada() : mensaje_consulta_vencida(c.limite_ms()));
                if (!tomo_fila(q, bytes))
                    break;
            }
            if (recortada || m_motor != MotorSql::PostgreSQL || leidas < kFilasPorLote)
                break;
            if (!q.exec(m_siguiente_lote))
                throw g.error(q, sentencia);
        }
    }

    // The current row kept, its size added to `bytes`; false when a cap cuts the rows there.
    bool tomo_fila(const QSqlQuery& q, qint64& bytes)
    {
        if (filas.size() >= m_limite) {
            recortada = true;
            return false;
        }
        QVariantList f;
        f.reserve(m_columnas);
        qint64 tam = 0;
        for (int i = 0; i < m_columnas; ++i) {
            f << q.value(i);
            tam += bytes_de_valor(f.last());
        }
        if (bytes + tam > m_limite_bytes || (m_medida && q.value(m_columnas).toBool())) {
            recortada = true;
            aviso = mensaje_bytes_recortados(m_limite_mb, int(filas.size()));
            return false;
        }
        bytes += tam;
        filas << f;
        return true;
    }

    const MotorSql m_motor;
    ControlSql& c;
    const int m_limite;
    const int m_limite_mb;
    const qint64 m_limite_bytes;
    const QString m_siguiente_lote;
    int m_columnas = 0;
    bool m_medida = false;      // the last column says the rows passed the byte cap
};

}  // namespace

bool ejecuto_consulta_lectura(SesionConsulta& sesion, DBConn& db, const QString& texto, ModeloFilas& modelo,
                              ControlSql* control, int limite_filas)
{
    // Only an engine with its own gate runs typed SQL.
    exijo_motor_con_guardia(db);
    const QString dada = consulta_de_lectura(texto);
    const MotorSql motor = motor_sql(db);
    if (db.nivel_transaccion() > 0)
        throw ErrorBase(QStringLiteral("Consulta invalida"));
    // Refused texts are told before any connection is opened.
    const QString verificada = verifico_consulta_impresion(dada, motor, nullptr);
    ControlSql propio;
    ControlSql& c = control ? *control : propio;
    LecturaConsulta lectura(motor, c, limite_filas > 0 ? limite_filas : limite_filas_consulta(), limite_mb_consulta());
    sesion.conexion.ejecuto(db, c, [&](DBConn& g, bool nueva) { lectura.corro(sesion, g, nueva, dada, verificada); });
    modelo.asigno(lectura.columnas, lectura.filas, lectura.aviso);
    return lectura.recortada;
}

}  // namespace dravolt
