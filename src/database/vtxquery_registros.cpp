// The query object's key allocation and record saves: the next key of a table, a record's row
// written under its key (GuardoRegistro), and a new record with the rows that take its key in one
// statement where the engine has one (NuevoConFilasDeLaClave).
#include "database/vtxquery.h"

#include "base/bitacora.h"
#include "base/mensajes.h"
#include "database/dialecto.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"

#include <QSqlQuery>

#include <algorithm>

namespace dravolt {
namespace {

// The key an allocating statement returned (RETURNING): its first value, a number above 0.
int clave_devuelta(const QVariantList& fila, const QString& tabla, const QString& sentencia)
{
    bool ok = false;
    const double n = fila.isEmpty() ? 0 : fila[0].toDouble(&ok);
    if (!ok || n <= 0)
        throw ErrorBD(QStringLiteral("No se pudo leer la clave asignada en %1").arg(tabla), QString(), QString(),
                      sentencia);
    return static_cast<int>(n);
}

// The read of a table's highest key.
QString maximo_de(const QString& tabla, const QString& clave)
{
    return QStringLiteral("SELECT MAX(") + clave + QStringLiteral(") AS MaxCodigo From ") + tabla;
}

// PostgreSQL: the maximum read and the key row inserted by one plain statement, sent with the
// allocation lock in one message; it returns the key. A number that another connection's row
// already holds (a unique index, and a row written outside the allocation that this statement's
// snapshot did not see) makes it fail as a duplicate: the caller then allocates again step by
// step, moving past taken numbers. A plain insert costs the server less than one that checks for
// a conflict first (ON CONFLICT), and that check pays off only on that rare path.
int proximo_en_una_sentencia(DBConn& db, const QString& tabla, const QString& clave)
{
    const QString sentencia = QStringLiteral("INSERT INTO %1 (%2) SELECT CAST(TRUNC(COALESCE(MAX(%2), 0)) AS INTEGER) + 1 "
                                             "FROM %1 RETURNING %2")
                                  .arg(tabla, clave);
    return clave_devuelta(con_asignacion_en_un_viaje(db, tabla, sentencia), tabla, sentencia);
}

}  // namespace

int TVtxQuery::ProximoCodigo(const QString& Tabla, int ValorID, const QString& nombre_clave)
{
    Close();
    DBConn& db = *m_db;
    const QString max = maximo_de(Tabla, nombre_clave);
    auto insercion = [&](int clave) {
        return QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + nombre_clave
               + QStringLiteral(") Values (\n") + QString::number(clave) + QLatin1Char(')');
    };
    try {
        if (ValorID != 0) {
            // Re-saving under the key it has: the row is made again holding only the key.
            return con_asignacion_de_claves(db, Tabla, [&]() -> int {
                db.ejecuto(QStringLiteral("delete from ") + Tabla + QStringLiteral("\nwhere ") + nombre_clave
                           + QStringLiteral(" = ") + QString::number(ValorID));
                db.ejecuto(insercion(ValorID));
                return ValorID;
            });
        }
        if (dialecto(db).clave_y_fila_juntas()) {
            try {
                return proximo_en_una_sentencia(db, Tabla, nombre_clave);
            } catch (const ErrorBD& e) {
                if (conexion_perdida(e.sqlstate()) || db.perdida())
                    throw;
                // The one statement cannot tell whether the maximum or the insert failed, and a
                // duplicate moves on to the next number: the allocation is done again step by
                // step, so a duplicate is passed over and any other failure names its step.
            }
        }
        return asigno_proximo_numero(db, Tabla, max, insercion,
                                     QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + nombre_clave
                                         + QStringLiteral(") Values (\n?)"));
    } catch (const ErrorBD& e) {
        if (VerMensajeError && ValorID == 0) {
            const bool del_maximo = e.sentencia() == max;
            muestro_error_sistema(QStringLiteral("VtxQuery"),
                                  del_maximo ? QStringLiteral("Error al obtener el MAX")
                                             : QStringLiteral("Error al intentar hacer el insert"),
                                  &e, e.sentencia());
        }
        throw;
    }
}

namespace {

// The UPDATE of a record's columns, its values bound.
QString actualizacion_enlazada(const QString& tabla, const QString& clave, const QStringList& columnas)
{
    return QStringLiteral("update ") + tabla + QStringLiteral(" set ") + columnas.join(QStringLiteral("=?, "))
           + QStringLiteral("=? where ") + clave + QStringLiteral(" = ?");
}

// PostgreSQL: a new record's key and row in one statement, its values the parameters $1, $2...
// in the order of `columnas`: the maximum read after the lock is granted (the statement's own
// snapshot), the row inserted whole; it returns the key.
QString insercion_con_clave(const QString& tabla, const QString& clave, const QStringList& columnas)
{
    QStringList marcas;
    for (qsizetype i = 1; i <= columnas.size(); ++i)
        marcas << QLatin1Char('$') + QString::number(i);
    return QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ((SELECT CAST(TRUNC(COALESCE(MAX(%2), 0)) AS INTEGER) + 1 "
                          "FROM %1), %4) RETURNING %2")
        .arg(tabla, clave, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
}

QString borrado_de_la_clave(const TVtxQuery::FilasDeLaClave& f)
{
    return QStringLiteral("delete from ") + f.tabla + QStringLiteral(" where ") + f.columna + QStringLiteral(" = ?");
}

}  // namespace

int TVtxQuery::GuardoRegistro(const QString& Tabla, const QString& nombre_clave, int codigo,
                              const QStringList& columnas, const QVariantList& valores)
{
    Close();
    DBConn& db = *m_db;
    if (columnas.isEmpty() || columnas.size() != valores.size())
        throw ErrorBase(QStringLiteral("Registro de %1 sin columnas o con valores de menos").arg(Tabla));
    if (codigo == 0 && dialecto(db).clave_y_fila_juntas()) {
        // The key and the row in one statement: the maximum read after the lock is granted (the
        // statement's own snapshot), the row inserted whole. A number that another connection's
        // row holds fails as a duplicate, and the allocation goes the step-by-step way below.
        const QString insercion = insercion_con_clave(Tabla, nombre_clave, columnas);
        try {
            const int clave =
                clave_devuelta(con_asignacion_en_un_viaje(db, Tabla, insercion, valores), Tabla, insercion);
            anoto_escritura(insercion, valores);
            return clave;
        } catch (const ErrorBD& e) {
            if (conexion_perdida(e.sqlstate()) || db.perdida() || !e.es_clave_duplicada())
                throw;
        }
    }
    if (codigo == 0 && dialecto(db).clave_bajo_escritura_propia(db)) {
        // Nobody else allocates until this transaction ends: the row goes whole with its key.
        const QString insercion = QStringLiteral("insert into %1 (%2, %3) values (?%4)")
                                      .arg(Tabla, nombre_clave, columnas.join(QStringLiteral(", ")),
                                           QStringLiteral(", ?").repeated(columnas.size()));
        const QString tomada = QStringLiteral("select 1 from %1 where %2 = ?").arg(Tabla, nombre_clave);
        const int clave = inserto_fila_con_proximo_numero(db, Tabla, maximo_de(Tabla, nombre_clave), insercion, tomada,
                                                          valores, &m_afectadas);
        anoto_escritura(insercion, QVariantList{clave} + valores);
        return clave;
    }
    const int clave = codigo != 0 ? codigo : ProximoCodigo(Tabla, 0, nombre_clave);
    QVariantList todos = valores;
    todos << clave;
    const QString sentencia = actualizacion_enlazada(Tabla, nombre_clave, columnas);
    ejecuto_preparada(db, sentencia, todos, &m_afectadas);
    anoto_escritura(sentencia, todos);
    return clave;
}

namespace {

// An insert of rows that take a new record's key, for the record's statement: each '?' numbered
// on from `siguiente` ($n) and its value added to `valores`, but the key's place in each row,
// which takes `clave`.
QString insercion_numerada(const TVtxQuery::InsercionConLaClave& f, const QString& clave, int& siguiente,
                           QVariantList& valores)
{
    const QString& texto = f.insercion.texto;
    const QVariantList& propios = f.insercion.valores;
    if (f.columnas < 1 || f.columna_clave < 0 || f.columna_clave >= f.columnas || propios.size() % f.columnas != 0)
        throw ErrorBase(QStringLiteral("Filas con la clave sin columnas o con valores de menos"));
    QString r;
    r.reserve(texto.size() + 4 * propios.size() + clave.size() * (propios.size() / f.columnas));
    qsizetype marca = 0;
    for (const QChar c : texto) {
        if (c != QLatin1Char('?')) {
            r += c;
            continue;
        }
        if (marca >= propios.size())
            throw ErrorBase(QStringLiteral("Filas con la clave con valores de menos"));
        if (marca % f.columnas == f.columna_clave) {
            r += clave;
        } else {
            r += QLatin1Char('$') + QString::number(siguiente++);
            valores << propios[marca];
        }
        ++marca;
    }
    if (marca != propios.size())
        throw ErrorBase(QStringLiteral("Filas con la clave con valores de más"));
    return r;
}

// The values of an insert of rows with the key in its place in each row, as the trace shows them.
QVariantList valores_con_la_clave(const TVtxQuery::InsercionConLaClave& f, int clave)
{
    QVariantList v = f.insercion.valores;
    for (qsizetype i = f.columna_clave; i < v.size(); i += f.columnas)
        v[i] = clave;
    return v;
}

// PostgreSQL: the statement of NuevoConFilasDeLaClave, its values (the record's, then the rows')
// in `valores`.
QString sentencia_con_filas(const QString& insercion, const QString& nombre_clave,
                            const std::vector<TVtxQuery::FilasDeLaClave>& borrados, const QString& lectura,
                            const std::vector<TVtxQuery::InsercionConLaClave>& inserciones, QVariantList& valores)
{
    // The deletes and the read take the key the insert returns, and all of them see the rows as
    // they stood when the statement began, after the lock was granted. The rows written take the
    // key once every delete has run (they count the rows each deleted): no row left under the key
    // stands in the way of a new one.
    const QString clave = QStringLiteral("(SELECT ") + nombre_clave + QStringLiteral(" FROM nueva)");
    const QString retorno = inserciones.empty() ? QString() : QStringLiteral(" RETURNING 1");
    QString sentencia = QStringLiteral("WITH nueva AS (") + insercion + QLatin1Char(')');
    QStringList cuentas;
    for (size_t i = 0; i < borrados.size(); ++i) {
        const QString b = QStringLiteral("b") + QString::number(i);
        sentencia += QStringLiteral(", ") + b + QStringLiteral(" AS (DELETE FROM ") + borrados[i].tabla
                     + QStringLiteral(" WHERE ") + borrados[i].columna + QStringLiteral(" = ") + clave + retorno
                     + QLatin1Char(')');
        cuentas << QStringLiteral("(SELECT count(*) FROM ") + b + QLatin1Char(')');
    }
    if (!inserciones.empty()) {
        sentencia += QStringLiteral(", clave AS (SELECT ") + nombre_clave + QStringLiteral(" FROM nueva");
        if (!cuentas.isEmpty())
            sentencia += QStringLiteral(" WHERE ") + cuentas.join(QStringLiteral(" + ")) + QStringLiteral(" >= 0");
        sentencia += QLatin1Char(')');
        const QString clave_escrita = QStringLiteral("(SELECT ") + nombre_clave + QStringLiteral(" FROM clave)");
        int siguiente = int(valores.size()) + 1;
        for (size_t i = 0; i < inserciones.size(); ++i)
            sentencia += QStringLiteral(", i") + QString::number(i) + QStringLiteral(" AS (")
                         + insercion_numerada(inserciones[i], clave_escrita, siguiente, valores) + QLatin1Char(')');
    }
    sentencia += QStringLiteral(" SELECT nueva.") + nombre_clave;
    if (lectura.isEmpty())
        sentencia += QStringLiteral(" FROM nueva");
    else
        sentencia += QStringLiteral(", l.* FROM nueva LEFT JOIN (") + lectura.arg(clave) + QStringLiteral(") l ON true");
    return sentencia;
}

}  // namespace

bool TVtxQuery::CabenEnUnEnvio(qsizetype valores, const std::vector<InsercionConLaClave>& inserciones) const
{
    const qsizetype limite = dialecto(*m_db).valores_por_envio();
    if (limite <= 0)
        return true;
    qsizetype cuantos = valores;
    for (const InsercionConLaClave& f : inserciones)   // the key's places are not sent
        cuantos += f.insercion.valores.size() - f.insercion.valores.size() / std::max(1, f.columnas);
    return cuantos <= limite;
}

std::optional<QList<QVariantList>> TVtxQuery::NuevoConFilasDeLaClave(const QString& Tabla, const QString& nombre_clave,
                                                                   const QStringList& columnas,
                                                                   const QVariantList& valores,
                                                                   const std::vector<FilasDeLaClave>& borrados,
                                                                   const QString& lectura,
                                                                   const std::vector<InsercionConLaClave>& inserciones)
{
    Close();
    DBConn& db = *m_db;
    const Dialecto& d = dialecto(db);
    if (!d.clave_y_fila_juntas() || columnas.isEmpty() || columnas.size() != valores.size())
        throw ErrorBase(QStringLiteral("Registro nuevo de %1 con sus filas sin PostgreSQL o sin columnas").arg(Tabla));
    // The insert, the deletes, the rows and the read are one statement: a failure of any undoes
    // all of them.
    const QString insercion = insercion_con_clave(Tabla, nombre_clave, columnas);
    QVariantList todos = valores;
    const QString sentencia = sentencia_con_filas(insercion, nombre_clave, borrados, lectura, inserciones, todos);
    if (d.valores_por_envio() > 0 && todos.size() > d.valores_por_envio())
        throw ErrorBase(QStringLiteral("Registro nuevo de %1 con más valores de los que van en un envío").arg(Tabla));
    QList<QVariantList> filas;
    try {
        filas = filas_con_asignacion_en_un_viaje(db, Tabla, sentencia, todos);
    } catch (const ErrorBD& e) {
        if (conexion_perdida(e.sqlstate()) || db.perdida() || es_conflicto_estaciones(e))
            throw;
        qCWarning(lcBD).noquote() << "El registro nuevo de" << Tabla << "y sus filas van paso a paso:" << e.texto();
        return std::nullopt;
    }
    const int k = clave_devuelta(filas.value(0), Tabla, sentencia);
    anoto_escritura(insercion, valores);
    for (const FilasDeLaClave& b : borrados)
        anoto_escritura(borrado_de_la_clave(b), {k});
    for (const InsercionConLaClave& f : inserciones)
        anoto_escritura(f.insercion.texto, valores_con_la_clave(f, k), f.estampa);
    return filas;
}

}  // namespace dravolt
