/*
 * Gives the upgrade steps their building blocks on top of the query, dialect and schema helpers.
 * Statements go through a strict runner that raises or a tolerant one that wraps the execution in
 * `intento` and answers false. The schema functions first probe for tables, columns, names or
 * repeated rows, then hand the statement to the tolerant runner, so their false means either "not
 * applicable" or "failed". The functions given a query reuse the caller's object, replacing
 * whatever statement it held. The remaining functions check and quote texts and translate names
 * and words from the previous version's data.
 */
#include "database/actualizaciones_sql.h"

#include "base/bitacora.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/esquema.h"
#include "database/transaccion.h"

namespace dravolt::pasos {

void ejecuto(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    q.ExecSQL();
}

bool ejecuto_tolerante(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    const bool ok = intento(q.Database(), [&] { q.ExecSQL(); });
    if (!ok)
        qCDebug(lcInicio).noquote() << "Sentencia de actualización omitida:" << lineas.join(QLatin1Char(' '));
    return ok;
}

void abro(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    // The caller's reading mode is put back on both exits; otherwise a failed open would leave the
    // shared query reading whole results in later steps.
    const bool antes = q.LeoCompleto;
    q.LeoCompleto = true;
    try {
        q.Open();
    } catch (...) {
        q.LeoCompleto = antes;
        throw;
    }
    q.LeoCompleto = antes;
}

bool abro_tolerante(TVtxQuery& q, const QStringList& lineas)
{
    const bool ok = intento(q.Database(), [&] { abro(q, lineas); });
    // Closed here because the caller goes on using the same query after a false.
    if (!ok)
        q.Close();
    return ok;
}

int primer_entero(TVtxQuery& q, const QStringList& lineas)
{
    abro(q, lineas);
    const int r = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return r;
}

bool existe_tabla(DBConn& db, const QString& tabla) { return esquema::existe_tabla(db, tabla); }

bool existe_columna(DBConn& db, const QString& tabla, const QString& columna)
{
    return esquema::existe_columna(db, tabla, columna);
}

bool existe_columnas(DBConn& db, const QString& tabla, const QStringList& columnas)
{
    // With an empty column list the answer is simply whether the table exists.
    if (!existe_tabla(db, tabla))
        return false;
    for (const QString& c : columnas)
        if (!existe_columna(db, tabla, c))
            return false;
    return true;
}

bool existe_nombre(DBConn& db, const QString& nombre) { return esquema::existe_nombre(db, nombre); }

bool hay_repetidas(DBConn& db, const QString& tabla, const QStringList& columnas)
{
    return esquema::hay_repetidas(db, tabla, columnas);
}

bool creo_tabla(TVtxQuery& q, const QString& tabla, const QStringList& lineas)
{
    if (existe_tabla(q.Database(), tabla))
        return false;
    return ejecuto_tolerante(q, lineas);
}

bool agrego_columna(TVtxQuery& q, const QString& tabla, const QString& columna, const QString& tipo,
                    const QString& palabra_add)
{
    DBConn& db = q.Database();
    // A repeated upgrade ends here with false, which therefore doesn't signal an error.
    if (!existe_tabla(db, tabla) || existe_columna(db, tabla, columna))
        return false;
    return ejecuto_tolerante(q, {QStringLiteral("alter table ") + tabla + QLatin1Char(' ') + palabra_add + QLatin1Char(' ')
                                 + columna + QLatin1Char(' ') + tipo});
}

bool creo_indice(TVtxQuery& q, const QString& sentencia, const QString& nombre, const QString& tabla,
                 const QStringList& columnas, bool unico)
{
    DBConn& db = q.Database();
    // On an unknown dialect the name isn't probed; a clash then surfaces as a failed statement,
    // which the tolerant run turns into false.
    if (dialecto(db).conocido() && existe_nombre(db, nombre))
        return false;
    // Must precede the search for repeated rows, which reads these same columns.
    if (!existe_columnas(db, tabla, columnas))
        return false;
    if (unico && hay_repetidas(db, tabla, columnas)) {
        qCInfo(lcInicio).noquote() << "Filas repetidas en" << tabla << "impiden el índice único" << nombre;
        return false;
    }
    return ejecuto_tolerante(q, {sentencia});
}

bool ejecuto_si_existen(TVtxQuery& q, const QString& tabla, const QStringList& columnas, const QStringList& lineas)
{
    if (!existe_columnas(q.Database(), tabla, columnas))
        return false;
    return ejecuto_tolerante(q, lineas);
}

namespace {

void verifico_ancho(const QString& valor, int ancho, const QString& tabla, const QString& columna)
{
    // A value exactly `ancho` long passes: with a width of 10, 10 is accepted and 11 raises.
    if (valor.size() > ancho)
        throw ErrorBase(QStringLiteral("La columna %1 de %2 admite como máximo %3 caracteres (el valor tiene %4)")
                            .arg(columna, tabla)
                            .arg(ancho)
                            .arg(valor.size()));
}

}  // namespace

QString texto(const TVtxQuery& q, const QString& valor, int ancho, const QString& tabla, const QString& columna)
{
    // Measured before quoting, so the added quotes don't count: D'Or fits a column 4 wide.
    verifico_ancho(valor, ancho, tabla, columna);
    return q.StrQuoted(valor);
}

QString texto_plano(const QString& valor, int ancho, const QString& tabla, const QString& columna)
{
    verifico_ancho(valor, ancho, tabla, columna);
    return literal_texto_sql(valor, QString());
}

QString tabla_legado(DBConn& db, const QString& nombre)
{
    const QString buscado = nombre.toLower();
    const Dialecto& d = dialecto(db);
    const QString consulta = d.consulta_tablas_de_nombre(buscado);
    // Without a catalogue query for this dialect, only the spelling given can be probed; a failed
    // catalogue read falls back the same way.
    if (consulta.isEmpty())
        return existe_tabla(db, nombre) ? nombre : QString();

    QStringList nombres;
    const bool leida = intento(db, [&] {
        TVtxQuery q(db);
        q.LeoCompleto = true;
        q.SQL.Add(consulta);
        q.Open();
        for (; !q.Eof(); q.Next())
            nombres << q.Fields(0).AsString();
    });
    if (!leida)
        return existe_tabla(db, nombre) ? nombre : QString();
    if (nombres.isEmpty())
        return QString();
    // SQLite finds a table by its name in any case; PostgreSQL folds a bare name to lower case,
    // so a table whose catalogue name has capitals was created quoted and is named quoted.
    if (d.nombres_sin_caso() || nombres.contains(buscado))
        return nombre;
    // Several spellings may coexist; sorting makes the choice independent of row order. Of
    // "Clientes" and "CLIENTES", the second wins, since capitals sort first.
    nombres.sort();
    QString n = nombres.first();
    // An inner quote is doubled to stay part of the identifier: a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Reads the table once, so companies added or renamed afterwards aren't seen by `codigo`.
EmpresasPorNombre::EmpresasPorNombre(DBConn& db)
{
    TVtxQuery q(db);
    q.LeoCompleto = true;
    q.SQL.Add(QStringLiteral("select codigo, nombre from TR600110 order by codigo"));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const QString clave = q.Fields(1).AsString().trimmed().toUpper();
        // Rows arrive by ascending code and `insert` would overwrite, so the first is kept:
        // "Norte" under 3 and " NORTE" under 7 give 3.
        if (!m_codigos.contains(clave))
            m_codigos.insert(clave, q.Fields(0).AsInteger());
    }
}

int EmpresasPorNombre::codigo(const QString& nombre) const
{
    // The key must be normalised exactly as in the constructor, or stored names would stop
    // matching.
    return m_codigos.value(nombre.trimmed().toUpper(), 0);
}

int tipo_regla_legado(const QString& palabra)
{
    // For example, " lincrt " becomes "LINCRT" and gives 2, while an empty word gives 0.
    const QString p = palabra.trimmed().toUpper();
    if (p == QLatin1String("CRT") || p == QLatin1String("LINCRT"))
        return 2;
    if (p == QLatin1String("LASTRE") || p == QLatin1String("MIC"))
        return 1;
    if (p == QLatin1String("MICCRT"))
        return 3;
    return 0;
}

bool es_predeterminado(const QString& nombre)
{
    return nombre.trimmed().compare(QLatin1String("Predeterminado"), Qt::CaseInsensitive) == 0;
}

}  // namespace dravolt::pasos
