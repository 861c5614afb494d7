/*
 * Gives nested transactions over one connection and allocates row numbers with them. The
 * connection holds the current depth: the first Transaccion opens a real transaction and deeper
 * ones set savepoints, so they must end in reverse order of creation. An object destroyed without
 * a commit undoes its own level. inserto_proximo_numero relies on this to retry an insertion after
 * a duplicate key without losing the work around it.
 */
#include "common/transaccion.h"

#include "common/bitacora.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace dravolt {

namespace {

// Level 1 is the real transaction, so the first savepoint is dravolt_sp2. A name is used again
// once its level has ended.
QString punto(int nivel)
{
    return QStringLiteral("dravolt_sp%1").arg(nivel);
}

// Reads the connection's last error, so it must be called before any other operation on it.
ErrorBD error_transaccion(const QSqlDatabase& db, const QString& que)
{
    const QSqlError e = db.lastError();
    return ErrorBD(QStringLiteral("No se pudo %1 la transacción: %2").arg(que, e.text()),
                   QString(), e.nativeErrorCode(), que);
}

}  // namespace

Transaccion::Transaccion(DBConn& db) : m_db(db), m_nivel(db.m_nivel + 1)
{
    if (m_nivel == 1) {
        QSqlDatabase base = m_db.base();
        if (!base.transaction())
            throw error_transaccion(base, QStringLiteral("iniciar"));
        // The PostgreSQL driver opens the server's transaction lazily, with the first ordinary
        // statement; a SAVEPOINT sent first would land outside it. One plain statement opens it.
        if (m_db.TipoMotor == QLatin1String("POSTGRESQL")) {
            try {
                m_db.ejecuto(QStringLiteral("SELECT 1"));
            } catch (...) {
                // A constructor that throws gets no destructor call, so the transaction just
                // opened has to be undone here.
                base.rollback();
                throw;
            }
        }
    } else {
        m_db.ejecuto(QStringLiteral("SAVEPOINT ") + punto(m_nivel));
    }
    // Raised last, so that a failed start leaves the connection's depth as it was.
    m_db.m_nivel = m_nivel;
}

// An error must not leave the destructor, which may be running while another exception unwinds, so
// it is only logged.
Transaccion::~Transaccion()
{
    if (m_terminada)
        return;
    try {
        rollback();
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << "Fallo al deshacer una transacción:" << e.texto();
    }
}

void Transaccion::commit()
{
    if (m_terminada)
        return;
    // With an inner transaction still open the connection's depth is 2 while this object's is 1,
    // and the commit is refused.
    if (m_db.m_nivel != m_nivel)
        throw ErrorBase(QStringLiteral("Transacción cerrada fuera de orden"));
    if (m_nivel == 1) {
        QSqlDatabase base = m_db.base();
        if (!base.commit()) {
            // The error is built before the rollback, which would replace the connection's last
            // error.
            const ErrorBD e = error_transaccion(base, QStringLiteral("confirmar"));
            rollback();
            throw e;
        }
    } else {
        m_db.ejecuto(QStringLiteral("RELEASE SAVEPOINT ") + punto(m_nivel));
    }
    m_terminada = true;
    m_db.m_nivel = m_nivel - 1;
}

void Transaccion::rollback()
{
    if (m_terminada)
        return;
    // Marked as ended before the statements run, so that a failed rollback is not tried again by
    // the destructor.
    m_terminada = true;
    m_db.m_nivel = m_nivel - 1;
    if (m_nivel == 1) {
        QSqlDatabase base = m_db.base();
        if (!base.rollback())
            throw error_transaccion(base, QStringLiteral("deshacer"));
    } else {
        m_db.ejecuto(QStringLiteral("ROLLBACK TO SAVEPOINT ") + punto(m_nivel));
        // ROLLBACK TO undoes the changes but keeps the savepoint; the release removes it.
        m_db.ejecuto(QStringLiteral("RELEASE SAVEPOINT ") + punto(m_nivel));
    }
}

namespace {

// How many times an allocation moves past a number that another row already holds.
constexpr int kMaxReintentosNumero = 1000;

}  // namespace

// With a maximum of 41 the first try is 42, and if that key exists, 43. An empty table gives a
// null maximum and starts at 1.
int inserto_proximo_numero(DBConn& db, const QString& tabla, const QString& consulta_maximo,
                           const std::function<QString(int)>& insercion)
{
    return con_asignacion_de_claves(db, tabla, [&]() -> int {
        int n = 1;
        {
            QSqlQuery q(db.base());
            q.setForwardOnly(true);
            if (!q.exec(consulta_maximo))
                throw error_bd(q, consulta_maximo);
            if (q.next() && !q.value(0).isNull()) {
                bool ok = false;
                const double maximo = q.value(0).toDouble(&ok);
                if (!ok)
                    throw ErrorBD(QStringLiteral("El máximo de %1 no es un número").arg(tabla), QString(),
                                  QString(), consulta_maximo);
                n = static_cast<int>(maximo) + 1;
            }
        }
        for (int intento_n = 0;; ++intento_n) {
            try {
                // On PostgreSQL a failed statement blocks the rest of its transaction. This object
                // is destroyed before the catch block runs, undoing the failed insertion so that
                // the next number can be tried.
                Transaccion punto(db);
                db.ejecuto(insercion(n));
                punto.commit();
                return n;
            } catch (const ErrorBD& e) {
                if (!e.es_clave_duplicada() || intento_n >= kMaxReintentosNumero)
                    throw;
                ++n;
            }
        }
    });
}

// Call it inside an open transaction, since both locks last until that ends. The name is
// lower-cased, so any casing of a table gives the same PostgreSQL key.
void bloqueo_asignacion_claves(DBConn& db, const QString& tabla)
{
    if (db.TipoMotor == QLatin1String("POSTGRESQL")) {
        // A stable 63-bit key per table (FNV-1a of the lower-case name).
        quint64 h = 1469598103934665603ULL;
        for (const char c : (QStringLiteral("dravolt.claves.") + tabla.toLower()).toUtf8()) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ULL;
        }
        // Clearing the top bit keeps the key non-negative as a signed 64-bit number.
        const qint64 clave = static_cast<qint64>(h & 0x7fffffffffffffffULL);
        db.ejecuto(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(clave));
    } else if (db.TipoMotor == QLatin1String("SQLITE")) {
        // Any write statement takes the database's write lock until the transaction ends. A
        // missing table is left for the allocation's own read to report (SQLite keeps the
        // transaction usable after a failed statement).
        try {
            // The condition matches no row: the statement takes the lock and deletes nothing.
            db.ejecuto(QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE 1=0"));
        } catch (const ErrorBD&) {
        }
    }
}

}  // namespace dravolt
