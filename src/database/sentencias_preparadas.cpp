#include "database/sentencias_preparadas.h"

#include "database/dialecto.h"
#include "database/sello_pendiente.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>

namespace dravolt {

namespace {

// Whether a message of ejecuto_varias carries the stamp its transaction waits for, in front of
// `sentencias` (the stamp's own statement, sent alone before a commit, takes it as it is).
bool lleva_sello(const DBConn& db, const QString& sentencias)
{
    return sello_por_tomar(db) && sentencias != sentencia_sello();
}

QString con_sello(const QString& sentencias)
{
    return sentencia_sello() + QLatin1Char(';') + sentencias;
}

// The rows of the last result of an executed query that gives rows, each as its values (nothing
// when none gives rows); raises a failure met on the way, naming `texto`. With `sello`, the first
// result that gives rows is the stamp's (sentencia_sello), taken once the whole message has run: a
// message that failed may have ended the transaction that number belonged to. With `solo_primera`
// only the first row of each result is kept.
QList<QVariantList> ultimas_filas(DBConn& db, QSqlQuery& q, const QString& texto, bool sello, bool solo_primera)
{
    QList<QVariantList> ultimas;
    std::optional<QVariantList> del_sello;
    do {
        if (q.isSelect()) {
            QList<QVariantList> filas;
            while (q.next()) {
                QVariantList fila;
                for (int i = 0, n = q.record().count(); i < n; ++i)
                    fila.append(q.value(i));
                filas.append(std::move(fila));
                if (solo_primera || (sello && !del_sello))
                    break;
            }
            if (sello && !del_sello)
                del_sello = filas.value(0);
            else
                ultimas = std::move(filas);
        }
    } while (q.nextResult());
    if (q.lastError().isValid())
        throw db.error(q, texto);
    db.anoto_envio();
    if (sello)
        tomo_sello(db, del_sello.value_or(QVariantList{}));
    return ultimas;
}

}  // namespace

namespace {

// The prepared statements of one connection, by statement text, each with the tick of its last
// use: a full connection drops the one used longest ago.
struct Guardada {
    std::shared_ptr<QSqlQuery> q;
    quint64 uso = 0;
};
struct Preparadas {
    QHash<QString, Guardada> por_texto;
    quint64 reloj = 0;
};
// The prepared statements of every open connection. Made once and never destroyed, so a
// connection closed during the program's exit still finds it.
std::mutex& candado_preparadas()
{
    static std::mutex* m = new std::mutex;
    return *m;
}
std::unordered_map<const DBConn*, Preparadas>& preparadas()
{
    static auto* p = new std::unordered_map<const DBConn*, Preparadas>;
    return *p;
}
// At most this many statements are kept per connection; the one used longest ago makes room.
constexpr qsizetype kMaxPreparadas = 64;

// The statements prepared on each connection's server session, by text: their names, and when
// each was last used.
struct EnServidor {
    struct Nombre {
        QString nombre;
        quint64 uso = 0;
    };
    QHash<QString, Nombre> por_texto;
    quint64 reloj = 0;
};
std::unordered_map<const DBConn*, EnServidor>& en_servidor()
{
    static auto* p = new std::unordered_map<const DBConn*, EnServidor>;
    return *p;
}

}  // namespace

QString sentencia_en_servidor(DBConn& db, const QString& texto, bool* nueva, QString* a_soltar)
{
    // Names are never used twice in the program's life: a name whose PREPARE may or may not
    // have reached the server is never asked for again.
    static quint64 ultimo = 0;
    std::lock_guard<std::mutex> l(candado_preparadas());
    EnServidor& mias = en_servidor()[&db];
    const auto it = mias.por_texto.find(texto);
    if (it != mias.por_texto.end()) {
        it->uso = ++mias.reloj;
        *nueva = false;
        return it->nombre;
    }
    // Statements of many shapes (a record's rows of every count) would pile up on the server for
    // the session's life: past the cap, the one used longest ago is let go, by the caller, in
    // the message that prepares the new one.
    if (a_soltar && mias.por_texto.size() >= kMaxPreparadas) {
        auto vieja = mias.por_texto.begin();
        for (auto v = mias.por_texto.begin(); v != mias.por_texto.end(); ++v)
            if (v->uso < vieja->uso)
                vieja = v;
        *a_soltar = vieja->nombre;
        mias.por_texto.erase(vieja);
    }
    const QString nombre = QStringLiteral("dravolt_sentencia_%1").arg(++ultimo);
    mias.por_texto.insert(texto, EnServidor::Nombre{nombre, ++mias.reloj});
    *nueva = true;
    return nombre;
}

void olvido_sentencia_en_servidor(DBConn& db, const QString& texto)
{
    std::lock_guard<std::mutex> l(candado_preparadas());
    const auto it = en_servidor().find(&db);
    if (it != en_servidor().end())
        it->second.por_texto.remove(texto);
}

namespace {

// The connection's kept statement of `texto` (prepared now when it has none), its values bound.
// It is kept under `clave`, the text itself unless the caller keeps it under more than its text.
std::shared_ptr<QSqlQuery> preparada(DBConn& db, const QString& texto, const QVariantList& valores,
                                     const QString& clave_dada = QString())
{
    db.verifico_conexion();
    const QString& clave = clave_dada.isNull() ? texto : clave_dada;
    std::shared_ptr<QSqlQuery> q;
    {
        std::lock_guard<std::mutex> l(candado_preparadas());
        Preparadas& mias = preparadas()[&db];
        const auto it = mias.por_texto.find(clave);
        if (it != mias.por_texto.end()) {
            it->uso = ++mias.reloj;
            q = it->q;
        }
    }
    if (!q) {
        const QString sentencia = texto_para_sql(texto);
        q = std::make_shared<QSqlQuery>(db.base());
        q->setForwardOnly(true);
        if (!q->prepare(sentencia))
            throw db.error(*q, texto);
        std::shared_ptr<QSqlQuery> sale;   // ends outside the lock
        std::lock_guard<std::mutex> l(candado_preparadas());
        Preparadas& mias = preparadas()[&db];
        if (mias.por_texto.size() >= kMaxPreparadas && !mias.por_texto.contains(clave)) {
            auto vieja = mias.por_texto.begin();
            for (auto it = mias.por_texto.begin(); it != mias.por_texto.end(); ++it)
                if (it->uso < vieja->uso)
                    vieja = it;
            sale = std::move(vieja->q);
            mias.por_texto.erase(vieja);
        }
        mias.por_texto.insert(clave, Guardada{q, ++mias.reloj});
    }
    for (qsizetype i = 0; i < valores.size(); ++i)
        q->bindValue(static_cast<int>(i), valores[i]);
    return q;
}

// Finishes a statement however the work on it ends: a statement left stepping holds the
// connection's read.
struct TerminoAlSalir {
    QSqlQuery& q;
    ~TerminoAlSalir() { q.finish(); }
};

}  // namespace

void leo_preparada(DBConn& db, const QString& texto, const QVariantList& valores,
                   const std::function<void(QSqlQuery&)>& lector)
{
    const std::shared_ptr<QSqlQuery> q = preparada(db, texto, valores);
    const TerminoAlSalir fin{*q};
    {
        GuardiaSentencia guardia(db);
        if (!q->exec())
            throw db.error(*q, texto);
    }
    lector(*q);
}

namespace {

// SQLite: ejecuto_preparada on the engine's own handle, the connection's kept statement bound and
// stepped there, its first row made as the driver makes it; none when the connection, the
// statement or a value's kind does not allow it (the driver runs it then). The statement is left
// reset with no values bound. A failure raises the driver's own error.
std::optional<QVariantList> ejecuto_en_sqlite(DBConn& db, const QString& texto, const QVariantList& valores,
                                              int* afectadas)
{
    std::shared_ptr<QSqlQuery> guardada;
    sqlite3_stmt* st = sentencia_sqlite_guardada(db, texto, int(valores.size()), guardada);
    // A text as its UTF-16, which the value holds while the statement runs.
    const auto utf16 = [st](int i, const QString& t) {
        return sqlite3_bind_text16(st, i + 1, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_STATIC);
    };
    if (!st || !enlazo_valores_sqlite(st, valores, utf16))
        return std::nullopt;
    const ReinicioSqlite termino{st};
    sqlite3* s = manejador_sqlite(db);
    const int r = sqlite3_step(st);
    if (r != SQLITE_ROW && r != SQLITE_DONE)
        throw error_sqlite(s, texto);
    QVariantList primera;
    if (r == SQLITE_ROW) {
        // Each value as the driver makes it: a whole number as a 64-bit one, a real as a double,
        // null as a null text, a blob as bytes, anything else as its UTF-16 text.
        const int columnas = sqlite3_column_count(st);
        primera.reserve(columnas);
        for (int i = 0; i < columnas; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: primera.append(static_cast<qlonglong>(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: primera.append(sqlite3_column_double(st, i)); break;
            case SQLITE_NULL: primera.append(QVariant(QMetaType::fromType<QString>())); break;
            case SQLITE_BLOB:
                primera.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
                break;
            default:
                primera.append(QString(static_cast<const QChar*>(sqlite3_column_text16(st, i)),
                                       sqlite3_column_bytes16(st, i) / qsizetype(sizeof(QChar))));
            }
        }
    }
    if (afectadas)
        *afectadas = sqlite3_changes(s);
    return primera;
}

}  // namespace

QVariantList ejecuto_preparada(DBConn& db, const QString& texto, const QVariantList& valores, int* afectadas)
{
    if (dialecto(db).filas_en_manejador())
        if (auto r = ejecuto_en_sqlite(db, texto, valores, afectadas))
            return std::move(*r);
    const std::shared_ptr<QSqlQuery> q = preparada(db, texto, valores);
    QVariantList primera;
    {
        GuardiaSentencia guardia(db);
        if (!q->exec()) {
            const ErrorBD e = db.error(*q, texto);
            q->finish();
            throw e;
        }
        if (q->isSelect() && q->next())
            for (int i = 0, n = q->record().count(); i < n; ++i)
                primera.append(q->value(i));
    }
    if (afectadas)
        *afectadas = q->numRowsAffected();
    q->finish();
    return primera;
}

namespace {

// How a statement sent with values is kept on the connection: by its text, or by its text and the
// kinds of its values (a statement kept on PostgreSQL keeps the kinds of its first values).
enum class Guardado { PorTexto, PorTextoYTipos };

// The key of `texto` kept with the kinds of `valores`: the text, a character no statement holds,
// and each value's kind.
QString clave_con_tipos(const QString& texto, const QVariantList& valores)
{
    QString clave = texto + QChar(0);
    for (const QVariant& v : valores)
        clave += QString::number(v.typeId()) + QLatin1Char(',');
    return clave;
}

// `sentencias` sent as one message, the stamp in front when the transaction waits for it: run as
// they stand without `valores`, prepared and bound by position with them, the prepared statement
// kept on the connection as `guardado` says. The rows of the last result that gives rows (only its
// first row with `solo_primera`).
QList<QVariantList> envio_varias(DBConn& db, const QString& sentencias, const QVariantList* valores, bool solo_primera,
                                 Guardado guardado = Guardado::PorTexto)
{
    const bool sello = lleva_sello(db, sentencias);
    const QString texto = sentencia_enviable(sello ? con_sello(sentencias) : sentencias);
    if (valores) {
        const std::shared_ptr<QSqlQuery> q =
            preparada(db, texto, *valores,
                      guardado == Guardado::PorTextoYTipos ? clave_con_tipos(texto, *valores) : QString());
        const TerminoAlSalir fin{*q};
        GuardiaSentencia guardia(db);
        if (!q->exec())
            throw db.error(*q, texto);
        return ultimas_filas(db, *q, texto, sello, solo_primera);
    }
    db.verifico_conexion();
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    const TerminoAlSalir fin{q};
    GuardiaSentencia guardia(db);
    if (!q.exec(texto))
        throw db.error(q, texto);
    return ultimas_filas(db, q, texto, sello, solo_primera);
}

}  // namespace

QVariantList ejecuto_varias(DBConn& db, const QString& sentencias)
{
    return envio_varias(db, sentencias, nullptr, true).value(0);
}

QVariantList ejecuto_varias(DBConn& db, const QString& sentencias, const QVariantList& valores)
{
    return envio_varias(db, sentencias, &valores, true).value(0);
}

QList<QVariantList> filas_de_varias(DBConn& db, const QString& sentencias, const QVariantList& valores)
{
    return envio_varias(db, sentencias, valores.isEmpty() ? nullptr : &valores, false);
}

QList<QVariantList> filas_por_tipos(DBConn& db, const QString& sentencias, const QVariantList& valores)
{
    return envio_varias(db, sentencias, valores.isEmpty() ? nullptr : &valores, false, Guardado::PorTextoYTipos);
}

std::shared_ptr<QSqlQuery> sentencia_preparada(DBConn& db, const QString& texto)
{
    try {
        return preparada(db, texto, {});
    } catch (const ErrorBase&) {
        return nullptr;
    }
}

::sqlite3_stmt* sentencia_sqlite_guardada(DBConn& db, const QString& texto, int parametros,
                                          std::shared_ptr<QSqlQuery>& guardada)
{
    ::sqlite3* s = manejador_sqlite(db);
    if (!s)
        return nullptr;
    std::shared_ptr<QSqlQuery> q = sentencia_preparada(db, texto);
    if (!q || !q->result())
        return nullptr;
    const QVariant h = q->result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    ::sqlite3_stmt* st = *static_cast<::sqlite3_stmt* const*>(h.constData());
    if (!st || sqlite3_db_handle(st) != s || sqlite3_bind_parameter_count(st) != parametros)
        return nullptr;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    guardada = std::move(q);
    return st;
}

ErrorBD error_sqlite(::sqlite3* s, const QString& sentencia)
{
    const int codigo = sqlite3_extended_errcode(s);
    const char* archivo = sqlite3_db_filename(s, "main");
    return ErrorBD(texto_error_sqlite(codigo, QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(s))).trimmed(),
                                      archivo ? QString::fromLocal8Bit(archivo) : QString()),
                   sqlstate_sqlite(codigo), QString::number(codigo), sentencia);
}

ReinicioSqlite::~ReinicioSqlite()
{
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

bool enlazo_valores_sqlite(::sqlite3_stmt* st, const QVariantList& valores,
                           const std::function<int(int, const QString&)>& texto)
{
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores[i];
        int r = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            r = sqlite3_bind_null(st, i + 1);
            break;
        case QMetaType::QString: {
            const QString* t = static_cast<const QString*>(v.constData());
            r = t->isNull() ? sqlite3_bind_null(st, i + 1) : texto(i, *t);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            r = v.isNull() ? sqlite3_bind_null(st, i + 1) : sqlite3_bind_int(st, i + 1, v.toInt());
            break;
        case QMetaType::LongLong:
        case QMetaType::UInt:
            r = v.isNull() ? sqlite3_bind_null(st, i + 1) : sqlite3_bind_int64(st, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            r = v.isNull() ? sqlite3_bind_null(st, i + 1) : sqlite3_bind_double(st, i + 1, v.toDouble());
            break;
        default:
            r = SQLITE_MISUSE;
            break;
        }
        if (r != SQLITE_OK) {
            sqlite3_clear_bindings(st);
            return false;
        }
    }
    return true;
}

void olvido_sentencias_preparadas(const DBConn& db)
{
    Preparadas mias;
    {
        std::lock_guard<std::mutex> l(candado_preparadas());
        // The server session ends with the connection, and its prepared statements with it.
        en_servidor().erase(&db);
        auto it = preparadas().find(&db);
        if (it == preparadas().end())
            return;
        mias = std::move(it->second);
        preparadas().erase(it);
    }
    // The statements end here, before the connection is removed.
}

void olvido_sentencias_por_esquema(const DBConn& db)
{
    // As before a close. The statements prepared on the server session under their names stay
    // there unused until the session ends: the next use prepares each again under a new name.
    olvido_sentencias_preparadas(db);
}

bool sentencia_guardada(const DBConn& db, const QString& texto)
{
    std::lock_guard<std::mutex> l(candado_preparadas());
    const auto it = preparadas().find(&db);
    return it != preparadas().end() && it->second.por_texto.contains(texto);
}

qsizetype sentencias_guardadas(const DBConn& db)
{
    std::lock_guard<std::mutex> l(candado_preparadas());
    const auto it = preparadas().find(&db);
    return it == preparadas().end() ? 0 : it->second.por_texto.size();
}

bool sqlite_con_escritura(const DBConn& db)
{
    if (db.archivo().isEmpty() || db.nivel_transaccion() == 0)
        return false;
    const QSqlDatabase base = db.base();
    if (!base.driver())
        return false;
    const QVariant h = base.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    return s && sqlite3_txn_state(s, "main") == SQLITE_TXN_WRITE;
}

}  // namespace dravolt
