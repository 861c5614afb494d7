/*
 * Does the database work that master-data objects share: probing and making tables, running and
 * reading SQL, checking text widths and saving a record. Reads and writes go largely through one
 * query object, cons, so opening a new read ends the one before it, and a caller takes its fields
 * out first. A save passes from guardo to guardo_registro, which runs the writing under the save
 * protocol, and from there to escribo_registro, which writes the row and returns its key. Failures
 * travel as exceptions, except in the probe, which turns them into false.
 */
#include "parties/maestro.h"

#include "base/fechas.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/esquema.h"
#include "database/filas_sqlite.h"
#include "database/guardado_confirmado.h"
#include "database/transaccion.h"

#include <QSqlQuery>

namespace dravolt {

maestro::maestro(DBConn& db) : cons(db), m_db(&db)
{
}

// The condition 1=0 matches no row, yet the engine must still resolve the table and column names,
// so the probe costs nothing on a large table. It runs on a query of its own, leaving the SQL text
// held in cons alone.
bool maestro::sondeo(const QString& tabla, const QString& columna)
{
    cons.Close();
    const QString sentencia = QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla
                              + QStringLiteral(" where 1=0");
    return intento(*m_db, [&] {
        TVtxQuery q(*m_db);
        q.SQL.Add(sentencia);
        q.Open();
    });
}

bool maestro::aseguro_tablas(const QStringList& sentencias)
{
    cons.Close();
    return esquema::aseguro_tablas(*m_db, sentencias);
}

void maestro::ejecuto(const QStringList& lineas)
{
    ejecuto_sql(cons, lineas);
}

void maestro::ejecuto(const QString& sentencia)
{
    ejecuto(QStringList{sentencia});
}

void maestro::ejecuto_juntas(const QStringList& sentencias)
{
    Transaccion t(*m_db);
    for (const QString& s : sentencias)
        ejecuto(s);
    // Reached only when each statement has run, since ejecuto raises on the first that fails.
    t.commit();
}

void maestro::abro(const QStringList& lineas)
{
    abro_sql(cons, lineas);
}

int maestro::primer_entero(const QStringList& lineas)
{
    return primer_campo(cons, lineas).AsInteger();
}

QString maestro::primer_texto(const QStringList& lineas)
{
    return primer_campo(cons, lineas).AsString();
}

QString maestro::texto_por_clave(const QString& sentencia, int clave)
{
    return texto_guardado(*m_db, sentencia, clave, cons.log);
}

bool maestro::hay_filas(const QStringList& lineas)
{
    return hay_fila(cons, lineas);
}

bool maestro::abro_fila(const QStringList& lineas)
{
    abro(lineas);
    // Eof straight after opening means the query gave no row at all.
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    return true;
}

bool maestro::abro_fila(const QString& tabla, int clave)
{
    // A record read again and again (an editor's fill and checks), its key sent as the dialect
    // sends a statement's values (on SQLite parsed once per table, not once per read).
    lineas_sql(cons, {QStringLiteral("select * from ") + tabla + QStringLiteral(" where codigo=?")});
    abro_con_valores(cons, {clave});
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    return true;
}

// The bool keeps "no row" apart from a row whose code is 0, which primer_entero cannot do.
bool maestro::primer_codigo(const QStringList& lineas, int& codigo)
{
    if (!abro_fila(lineas))
        return false;
    codigo = cons.Fields(0).AsInteger();
    cons.Close();
    return true;
}

void maestro::verifico_ancho(const QString& valor, int ancho, const char* columna)
{
    // A text of exactly the width passes: with ancho 240, 240 characters are accepted and 241
    // refused. size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (valor.size() > ancho)
        throw ErrorBase(QStringLiteral("El campo %1 admite como máximo %2 caracteres (tiene %3)")
                            .arg(QLatin1String(columna))
                            .arg(ancho)
                            .arg(valor.size()));
}

QString maestro::texto(const QString& valor, int ancho, const char* columna) const
{
    verifico_ancho(valor, ancho, columna);
    return cons.StrQuoted(valor);
}

void maestro::escribo_oculto(const QString& tabla, const QString& columna, const QString& valor, int ancho,
                             int clave)
{
    verifico_ancho(valor, ancho, columna.toLatin1().constData());
    if (valor.contains(QChar(0)))
        throw ErrorBase(QStringLiteral("El texto contiene un carácter nulo (código 0), que no puede guardarse"));
    cons.Close();
    const QString sentencia = QStringLiteral("update ") + tabla + QStringLiteral(" set ") + columna
                              + QStringLiteral("=? where codigo=") + numero(clave);
    // A plain QSqlQuery is used instead of cons so that the value does not pass through cons and
    // its log. The statement text, which error_bd receives, holds only "?" in the value's place.
    QSqlQuery q(m_db->base());
    q.setForwardOnly(true);
    if (!q.prepare(sentencia))
        throw error_bd(q, sentencia);
    q.addBindValue(valor.isEmpty() ? QStringLiteral("") : valor);   // an empty text, never NULL
    if (!q.exec())
        throw error_bd(q, sentencia);
}

QString maestro::fecha(const QDate& valor) const
{
    // Built on valor_fecha so that a date written into a statement and one bound as a value have
    // the same text.
    return cons.StrQuoted(valor_fecha(valor).toString());
}

QVariant maestro::valor_texto(const QString& valor, int ancho, const char* columna)
{
    verifico_ancho(valor, ancho, columna);
    return valor_texto_sql(valor);
}

QVariant maestro::valor_fecha(const QDate& valor)
{
    // 15 March 2025 becomes "20250315". Year, month and day have fixed widths, so comparing these
    // texts also compares the dates.
    const QDate d = valor.isValid() ? valor : fecha_cero();
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString maestro::contiene(const QString& columna, const QString& texto) const
{
    return condicion_contiene(cons, columna, texto);
}

void maestro::guardo(int& codigo, const QString& tabla, const std::function<Columnas()>& columnas,
                     const std::function<void(int)>& despues)
{
    const Columnas valores = columnas();     // refuses a text too long for its column before any SQL
    // The key is assigned before despues runs, so rows that depend on a new record can already use
    // it. An error raised in despues undoes the record's row too.
    guardo_registro(codigo, [&] {
        codigo = escribo_registro(tabla, codigo, valores);
        if (despues)
            despues(codigo);
    });
}

void maestro::guardo_registro(int& codigo, const std::function<void()>& escribo)
{
    // The key and the pending outcome go together into the protocol, which needs both to recognise
    // a new record whose earlier save may already be stored.
    guardo_sellado(*m_db, ClaveGuardada{codigo, m_incierto}, [&] {
        escribo();
        return true;
    });
}

int maestro::escribo_registro(const QString& tabla, int codigo, const Columnas& columnas)
{
    QStringList nombres;
    QVariantList valores;
    for (const Columna& c : columnas) {
        nombres << c.nombre;
        valores << c.valor;
    }
    // Names and values are matched by position, so the loop above must add one of each per column.
    // With codigo 0 the call allocates the key it returns.
    const int clave = cons.GuardoRegistro(tabla, QStringLiteral("CODIGO"), codigo, nombres, valores);
    // A record another workstation deleted while this one had it open has no row left: nothing
    // is written for it (the caller's transaction is undone).
    if (codigo != 0 && cons.FilasAfectadas() == 0)
        throw ErrorBase(QStringLiteral("Este registro ya no existe: otra estación lo eliminó. No se guardó nada."));
    return clave;
}

void agrego_item_combo(ListaItems& combo, const QString& texto, int codigo)
{
    if (!texto.isEmpty())
        combo.agrego(texto, codigo);
}

QString CacheNombres::operator()(int codigo)
{
    // An empty answer is remembered as well, so a code without a name is also asked for once.
    // Entries are not refreshed: a name changed later is seen only by a new cache.
    auto it = m_valores.constFind(codigo);
    if (it != m_valores.constEnd())
        return *it;
    const QString v = m_consulta ? m_consulta(codigo) : QString();
    m_valores.insert(codigo, v);
    return v;
}

}  // namespace dravolt
