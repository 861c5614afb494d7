#include "database/transaccion.h"

#include "base/bitacora.h"
#include "database/dialecto.h"
#include "database/sello_guardado.h"
#include "database/sello_pendiente.h"
#include "database/nivel_datos.h"
#include "database/sentencias_preparadas.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <mutex>
#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <utility>

namespace dravolt {

namespace {

QString punto(int nivel)
{
    return QStringLiteral("dravolt_sp%1").arg(nivel);
}

// A savepoint's statement. On SQLite (a database file) it is prepared once per connection and run
// again, as every nested save opens and releases its own; elsewhere sent as text.
void ejecuto_punto(DBConn& db, const QString& sentencia)
{
    if (db.archivo().isEmpty())
        db.ejecuto(sentencia);
    else
        ejecuto_preparada(db, sentencia);
}

// `sentencias` inside the savepoint of level `nivel`, taken in front and let go at the end.
QString envuelto_en_punto(int nivel, const QString& sentencias)
{
    return QStringLiteral("SAVEPOINT ") + punto(nivel) + QStringLiteral("; ") + sentencias
           + QStringLiteral("; RELEASE SAVEPOINT ") + punto(nivel);
}

// Back to the savepoint of level `nivel`, which is then let go.
void vuelvo_al_punto(DBConn& db, int nivel)
{
    ejecuto_punto(db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + punto(nivel));
    ejecuto_punto(db, QStringLiteral("RELEASE SAVEPOINT ") + punto(nivel));
}

ErrorBD error_transaccion(const QSqlDatabase& db, const QString& que)
{
    const QSqlError e = db.lastError();
    return ErrorBD(QStringLiteral("No se pudo %1 la transacción: %2").arg(que, e.text()),
                   QString(), e.nativeErrorCode(), que);
}

}  // namespace

namespace {

// The stamps of each connection: of its open transaction, once a save took one, and of its last
// commit whose outcome stayed unknown. Both are emptied when a transaction begins on it, so a
// connection made later at the same place inherits nothing.
struct Sellos {
    SelloGuardado abierto;
    SelloGuardado incierto;
    bool pedido = false;   // the open transaction's stamp asked for and not yet taken
};
std::mutex g_sellos_mutex;
QHash<const DBConn*, Sellos> g_sellos;

Sellos sellos_de(const DBConn& db)
{
    std::lock_guard<std::mutex> l(g_sellos_mutex);
    return g_sellos.value(&db);
}

void anoto_sellos(const DBConn& db, const Sellos& s)
{
    std::lock_guard<std::mutex> l(g_sellos_mutex);
    if (s.abierto.vacio() && s.incierto.vacio() && !s.pedido)
        g_sellos.remove(&db);
    else
        g_sellos.insert(&db, s);
}

// The SQLSTATE of the connection's last failed call (an ODBC commit leaves its diagnostics on
// the connection handle); empty where the driver keeps none.
QString sqlstate_conexion(const QSqlDatabase& base)
{
    const QSqlDriver* driver = base.driver();
    if (!driver || driver->dbmsType() == QSqlDriver::SQLite)
        return {};
    const QVariant h = driver->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "void*") != 0)
        return {};
    SQLHANDLE conexion = *static_cast<SQLHANDLE const*>(h.constData());
    if (!conexion)
        return {};
    SQLCHAR estado[6] = {0};
    SQLINTEGER nativo = 0;
    SQLCHAR texto[8];
    SQLSMALLINT largo = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, conexion, 1, estado, &nativo, texto, sizeof texto, &largo)))
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(estado));
}

// The failure of a server's commit as the caller hears it: a connection lost meanwhile (closed,
// or lost as conexion_perdida tells from the driver's state and the SQLSTATE) is
// SQLSTATE 08007 (the work may have been stored, the caller may look); the server's text goes
// to the log, and its words never decide.
ErrorBD error_confirmacion(const DBConn& db, const QSqlDatabase& base)
{
    const QSqlError e = base.lastError();
    qCWarning(lcBD).noquote() << "No se pudo confirmar la transacción en" << db.Alias << ":" << e.text();
    const QString estado = sqlstate_conexion(base);
    if (!base.isOpen() || conexion_perdida(estado, base.driver())) {
        // The answer to the commit was lost with the connection: the server may have stored the
        // work or not (SQLSTATE 08007, transaction resolution unknown).
        return ErrorBD(mensaje_incierto_confirmacion(), QStringLiteral("08007"), e.nativeErrorCode(),
                       QStringLiteral("COMMIT"));
    }
    // The server's SQLSTATE is kept, so that a conflict with another workstation is known as one.
    if (estado == QLatin1String("40001") || estado == QLatin1String("40P01"))
        return ErrorBD(QStringLiteral("Otra estación estaba modificando los mismos datos al mismo tiempo y la operación "
                                      "se deshizo; intente nuevamente."),
                       estado, e.nativeErrorCode(), QStringLiteral("COMMIT"));
    return ErrorBD(QStringLiteral("La base de datos no confirmó los cambios; no se guardó nada."), estado,
                   e.nativeErrorCode(), QStringLiteral("COMMIT"));
}

}  // namespace

Transaccion::Transaccion(DBConn& db, Modo modo) : Transaccion(db, modo, true)
{
}

Transaccion::Transaccion(DBConn& db, Modo modo, bool abro_punto) : m_db(db), m_nivel(db.m_nivel + 1)
{
    if (modo == Modo::Lectura && m_nivel > 1) {
        // Already inside a transaction: its view is the snapshot.
        m_terminada = true;
        return;
    }
    if (m_nivel == 1) {
        ++m_db.m_transacciones;     // row locks noted in an earlier transaction are no longer held
        m_db.verifico_conexion();
        anoto_sellos(m_db, {});     // a document took the unknown one right after its save failed
        QSqlDatabase base = m_db.base();
        if (!m_db.archivo().isEmpty()) {
            // SQLite: a writer takes the write lock at BEGIN (waiting up to the busy time-out),
            // a reader's first read fixes its snapshot.
            m_db.ejecuto(modo == Modo::Escritura ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        } else {
            if (!base.transaction())
                throw error_transaccion(base, QStringLiteral("iniciar"));
            // The PostgreSQL driver opens the server's transaction lazily, sending BEGIN in front of
            // the first statement; a plain statement goes first when that would be a savepoint of
            // this helper's. A reading transaction sets its level at once; a writing one is opened
            // by its first statement, or by a plain statement just before its first savepoint.
            m_db.m_tx_en_servidor = false;
            if (dialecto(m_db).transaccion_perezosa() && modo == Modo::Lectura) {
                try {
                    m_db.ejecuto(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
                } catch (...) {
                    base.rollback();
                    throw;
                }
            }
        }
    } else if (abro_punto) {
        if (dialecto(m_db).transaccion_perezosa() && !m_db.m_tx_en_servidor)
            m_db.ejecuto(QStringLiteral("SELECT 1"));
        ejecuto_punto(m_db, QStringLiteral("SAVEPOINT ") + punto(m_nivel));
    }
    m_db.m_nivel = m_nivel;
}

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

QList<QVariantList> Transaccion::envio_en_un_viaje(const QString& sentencias, const QVariantList& valores)
{
    // Inside an open transaction the message carries this transaction's savepoint in front of the
    // work and lets it go at its end, so that success costs no message of its own; a failed
    // message is rolled back to the savepoint at once, and the caller's transaction stays usable
    // (the server aborts the whole transaction on any error otherwise). A transaction of its own
    // is rolled back whole when its message fails, and commits otherwise.
    const bool con_punto = m_nivel > 1;
    // A savepoint is never the first statement of the server's transaction, which the driver
    // opens only in front of other statements (a stamp still to take goes in front of it).
    if (con_punto && dialecto(m_db).transaccion_perezosa() && !m_db.m_tx_en_servidor && !sello_por_tomar(m_db))
        m_db.ejecuto(QStringLiteral("SELECT 1"));
    const QString texto = con_punto ? envuelto_en_punto(m_nivel, sentencias) : sentencias;
    QList<QVariantList> filas;
    try {
        filas = filas_de_varias(m_db, texto, valores);
    } catch (...) {
        try {
            rollback();
        } catch (const ErrorBase& e) {
            qCWarning(lcBD).noquote() << "Fallo al deshacer un envío:" << e.texto();
        }
        throw;
    }
    m_db.m_tx_en_servidor = true;
    if (con_punto) {
        m_terminada = true;
        m_db.m_nivel = m_nivel - 1;
    } else {
        commit();
    }
    return filas;
}

void Transaccion::fin_sqlite(const QString& sentencia)
{
    QSqlQuery q(m_db.base());
    if (!q.exec(sentencia))
        throw m_db.error(q, sentencia);
}

void Transaccion::commit()
{
    if (m_terminada)
        return;
    if (m_db.m_nivel != m_nivel)
        throw ErrorBase(QStringLiteral("Transacción cerrada fuera de orden"));
    if (m_nivel == 1) {
        // A stamp asked for and not taken with the save's messages is taken before the commit,
        // whose answer may be lost.
        if (sello_por_tomar(m_db))
            tomo_sello(m_db, ejecuto_varias(m_db, sentencia_sello()));
        QSqlDatabase base = m_db.base();
        std::optional<ErrorBD> fallo;
        if (!m_db.archivo().isEmpty()) {
            try {
                fin_sqlite(QStringLiteral("COMMIT"));
            } catch (const ErrorBD& e) {
                fallo = e;
            }
        } else if (!base.commit()) {
            fallo = error_confirmacion(m_db, base);
            if (fallo->sqlstate() == QLatin1String("08007"))
                m_db.m_perdida = true;
        }
        const SelloGuardado sello = sellos_de(m_db).abierto;
        anoto_sellos(m_db, {});
        if (fallo) {
            // The commit's own failure is what the caller hears; undoing is best effort.
            try {
                rollback();
            } catch (const ErrorBase& e) {
                qCWarning(lcBD).noquote() << "Tras fallar la confirmación no se pudo deshacer:" << e.texto();
            }
            if (fallo->sqlstate() == QLatin1String("08007") && !sello.vacio()) {
                // What the server stored decides, never what the object holds.
                switch (busco_sello(m_db, sello)) {
                case ResultadoSello::Guardado:
                    qCWarning(lcBD).noquote() << "Los cambios quedaron guardados aunque se perdió la respuesta al "
                                                 "confirmarlos (transacción"
                                              << sello.transaccion << ")";
                    return;
                case ResultadoSello::NoGuardado:
                    qCWarning(lcBD).noquote() << "Los cambios no quedaron guardados al perderse la conexión (transacción"
                                              << sello.transaccion << ")";
                    throw ErrorBD(mensaje_no_guardado_confirmacion(), QStringLiteral("08006"), fallo->codigo_nativo(),
                                  QStringLiteral("COMMIT"));
                case ResultadoSello::NoSeSabe:
                    anoto_sellos(m_db, {SelloGuardado{}, sello});
                    break;
                }
            }
            throw *fallo;
        }
    } else {
        ejecuto_punto(m_db, QStringLiteral("RELEASE SAVEPOINT ") + punto(m_nivel));
    }
    m_terminada = true;
    m_db.m_nivel = m_nivel - 1;
}

void Transaccion::rollback()
{
    if (m_terminada)
        return;
    m_terminada = true;
    m_db.m_nivel = m_nivel - 1;
    if (m_nivel == 1) {
        const Sellos sellos = sellos_de(m_db);
        if (!sellos.abierto.vacio() || sellos.pedido)
            anoto_sellos(m_db, {});
        if (!m_db.archivo().isEmpty()) {
            // SQLite may already have ended the transaction itself (a full disk, an I/O error).
            QSqlQuery q(m_db.base());
            if (!q.exec(QStringLiteral("ROLLBACK"))
                && !q.lastError().text().contains(QLatin1String("no transaction is active")))
                throw m_db.error(q, QStringLiteral("ROLLBACK"));
            return;
        }
        QSqlDatabase base = m_db.base();
        if (!base.rollback() && !m_db.perdida())
            throw error_transaccion(base, QStringLiteral("deshacer"));
    } else {
        vuelvo_al_punto(m_db, m_nivel);
    }
}

QList<QVariantList> envio_bajo_un_punto(DBConn& db, const QString& sentencias, const QVariantList& valores)
{
    Transaccion t(db, Transaccion::Modo::Escritura, false);
    return t.envio_en_un_viaje(sentencias, valores);
}

QList<QVariantList> filas_de_lectura_protegida(DBConn& db, const QString& sentencia, const QVariantList& valores)
{
    if (db.nivel_transaccion() > 0)
        return dialecto(db).ejecuto_bajo_un_punto(db, {SentenciaConValores{sentencia, valores}});
    return filas_por_tipos(db, sentencia, valores);   // nothing to undo outside a transaction
}

QString con_punto_en_el_envio(const DBConn& db, const QString& sentencias)
{
    return db.nivel_transaccion() > 0 ? envuelto_en_punto(db.nivel_transaccion() + 1, sentencias) : sentencias;
}

void deshago_punto_del_envio(DBConn& db)
{
    if (db.nivel_transaccion() == 0 || db.perdida())
        return;
    try {
        vuelvo_al_punto(db, db.nivel_transaccion() + 1);
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << "Fallo al deshacer un envío:" << e.texto();
    }
}

void sello_guardado(DBConn& db)
{
    // Only a server's answer can be lost on the way back.
    if (!dialecto(db).es_servidor() || db.nivel_transaccion() == 0)
        return;
    Sellos s = sellos_de(db);
    if (!s.abierto.vacio() || s.pedido)
        return;
    s.pedido = true;
    anoto_sellos(db, s);
}

QString sentencia_sello()
{
    // The transaction's own number (assigned now if it had none yet) and its session.
    return QStringLiteral("select txid_current(), pg_backend_pid()");
}

bool sello_por_tomar(const DBConn& db)
{
    return db.nivel_transaccion() > 0 && sellos_de(db).pedido;
}

void tomo_sello(const DBConn& db, const QVariantList& fila)
{
    if (fila.size() < 2 || fila[0].toLongLong() == 0)
        throw ErrorBD(QStringLiteral("No se pudo marcar el guardado"), QString(), QString(), QStringLiteral("txid_current"));
    anoto_sellos(db, {SelloGuardado{fila[0].toLongLong(), fila[1].toInt()}, SelloGuardado{}});
}

SelloGuardado sello_incierto(const DBConn& db)
{
    return sellos_de(db).incierto;
}

namespace {

// How many times an allocation moves past a number that another row already holds.
constexpr int kMaxReintentosNumero = 1000;

}  // namespace

namespace {

// The first number after the maximum `consulta_maximo` reads (1 when it is NULL).
int maximo_mas_uno(DBConn& db, const QString& tabla, const QString& consulta_maximo)
{
    const QVariantList fila = ejecuto_preparada(db, consulta_maximo);
    if (fila.isEmpty() || fila[0].isNull())
        return 1;
    bool ok = false;
    const double maximo = fila[0].toDouble(&ok);
    if (!ok)
        throw ErrorBD(QStringLiteral("El máximo de %1 no es un número").arg(tabla), QString(), QString(),
                      consulta_maximo);
    return static_cast<int>(maximo) + 1;
}

// The number `inserto(n)` took, tried from the first after the maximum on: a refusal as a
// duplicate moves on to the next number while `tomada(n)` says that number is really taken, a
// bounded number of times; any other failure raises.
int pruebo_numeros(DBConn& db, const QString& tabla, const QString& consulta_maximo,
                   const std::function<void(int)>& inserto, const std::function<bool(int)>& tomada)
{
    int n = maximo_mas_uno(db, tabla, consulta_maximo);
    for (int intento_n = 0;; ++intento_n) {
        try {
            inserto(n);
            return n;
        } catch (const ErrorBD& e) {
            if (!e.es_clave_duplicada() || intento_n >= kMaxReintentosNumero || !tomada(n))
                throw;
            ++n;
        }
    }
}

}  // namespace

int asigno_proximo_numero(DBConn& db, const QString& tabla, const QString& consulta_maximo,
                          const std::function<QString(int)>& insercion, const QString& insercion_preparada)
{
    // On SQLite a failed statement undoes only itself and leaves the transaction usable, so an
    // insert refused for a duplicate needs no savepoint of its own; on a server it does.
    const bool sqlite = !db.archivo().isEmpty();
    const auto inserto = [&](int n) {
        if (!sqlite) {
            Transaccion punto(db);
            db.ejecuto(insercion(n));
            punto.commit();
        } else if (insercion_preparada.isEmpty()) {
            db.ejecuto(insercion(n));
        } else {
            try {
                ejecuto_preparada(db, insercion_preparada, {n});
            } catch (const ErrorBD& e) {
                // Named as the statement that ran, with its number written in.
                throw ErrorBD(e.texto(), e.sqlstate(), e.codigo_nativo(), insercion(n));
            }
        }
    };
    // Here the key is the only unique column: a duplicate is always the number taken.
    auto paso = [&]() -> int { return pruebo_numeros(db, tabla, consulta_maximo, inserto, [](int) { return true; }); };
    // Inside a transaction that already holds SQLite's write lock nobody else can allocate, and
    // no step leaves a change half made (the maximum only reads, the insert is one statement):
    // no savepoint is needed, and the lock, which the write lock is, sends no statement.
    if (sqlite && sqlite_con_escritura(db)) {
        bloqueo_asignacion_claves(db, tabla);
        return paso();
    }
    return con_asignacion_de_claves(db, tabla, paso);
}

int inserto_fila_con_proximo_numero(DBConn& db, const QString& tabla, const QString& consulta_maximo,
                                    const QString& insercion, const QString& clave_tomada,
                                    const QVariantList& valores, int* afectadas)
{
    if (!dialecto(db).clave_bajo_escritura_propia(db))
        throw ErrorBase(QStringLiteral("Clave y fila juntas fuera de una escritura propia"));
    // The allocation's lock, which the write lock is, still checks the data set's level.
    bloqueo_asignacion_claves(db, tabla);
    QVariantList todos;
    todos.reserve(valores.size() + 1);
    todos << 0;
    todos += valores;
    const auto inserto = [&](int n) {
        todos[0] = n;
        ejecuto_preparada(db, insercion, todos, afectadas);
    };
    // Another unique column refusing the row is no reason to move on.
    const auto tomada = [&](int n) { return !ejecuto_preparada(db, clave_tomada, {n}).isEmpty(); };
    return pruebo_numeros(db, tabla, consulta_maximo, inserto, tomada);
}

int inserto_proximo_numero(DBConn& db, const QString& tabla, const QString& consulta_maximo,
                           const std::function<QString(int)>& insercion)
{
    return asigno_proximo_numero(db, tabla, consulta_maximo, insercion, QString());
}

void bloqueo_asignacion_claves(DBConn& db, const QString& tabla)
{
    dialecto(db).bloqueo_claves(db, tabla);
}

void bloqueo_nombrado(DBConn& db, const QString& nombre)
{
    dialecto(db).bloqueo_nombrado(db, nombre);
}

void bloqueo_varios_nombrados(DBConn& db, const QStringList& nombres)
{
    dialecto(db).bloqueo_varios_nombrados(db, nombres);
}

QVariantList con_asignacion_en_un_viaje(DBConn& db, const QString& tabla, const QString& sentencia,
                                        const QVariantList& valores)
{
    return filas_con_asignacion_en_un_viaje(db, tabla, sentencia, valores).value(0);
}

QList<QVariantList> filas_con_asignacion_en_un_viaje(DBConn& db, const QString& tabla, const QString& sentencia,
                                                     const QVariantList& valores)
{
    if (!dialecto(db).clave_y_fila_juntas())
        throw ErrorBase(QStringLiteral("Asignación de claves en un solo envío sin PostgreSQL"));
    // The statement is prepared on the server, in the same message the first time, and run by
    // name after that, so the server neither parses nor plans it again.
    bool nueva = false;
    QString a_soltar;
    const QString nombre = sentencia_en_servidor(db, sentencia, &nueva, &a_soltar);
    QString texto = sentencia_bloqueo_nombrado(db, nombre_bloqueo_claves(tabla)) + QStringLiteral("; ");
    if (!a_soltar.isEmpty())
        texto += QStringLiteral("DEALLOCATE ") + a_soltar + QStringLiteral("; ");
    if (nueva)
        texto += QStringLiteral("PREPARE ") + nombre + QStringLiteral(" AS ") + sentencia + QStringLiteral("; ");
    texto += QStringLiteral("EXECUTE ") + nombre;
    if (!valores.isEmpty())
        texto += QLatin1Char('(') + QStringList(valores.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    Transaccion t(db, Transaccion::Modo::Escritura, false);
    try {
        return t.envio_en_un_viaje(texto, valores);
    } catch (const ErrorBase& e) {
        // Prepared again, under another name, the next time.
        olvido_sentencia_en_servidor(db, sentencia);
        if (const auto* bd = dynamic_cast<const ErrorBD*>(&e))
            relanzo_si_nivel_datos(db, *bd);
        throw;
    }
}

}  // namespace dravolt
