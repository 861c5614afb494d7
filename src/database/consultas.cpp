/*
 * Shortens the usual work with a query object: setting its text and running it, fetching one field
 * or asking whether a row exists, inserting rows in batches, and building folded text conditions.
 * The helpers that take SQL lines pass them through lineas_sql, which closes the query and
 * replaces its text; those that return an answer close it again afterwards. The last functions
 * sort out which database errors travel on unchanged and which become a message for the user.
 */
#include "database/consultas.h"

#include "base/bitacora.h"
#include "base/errores.h"
#include "database/dialecto.h"
#include "database/sentencias_preparadas.h"

#include <algorithm>

namespace dravolt {

void lineas_sql(TVtxQuery& q, const QStringList& lineas)
{
    q.Close();
    q.SQL.Clear();
    for (const QString& l : lineas)
        q.SQL.Add(l);
}

void ejecuto_sql(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    q.ExecSQL();
}

void abro_sql(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    q.Open();
}

Campo primer_campo(TVtxQuery& q)
{
    q.Open();
    // The field is taken before Close(). No row gives a default Campo, so use hay_fila where the
    // absence of a row has to be told apart.
    const Campo c = q.Eof() ? Campo() : q.Fields(0);
    q.Close();
    return c;
}

Campo primer_campo(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    return primer_campo(q);
}

bool hay_fila(TVtxQuery& q)
{
    q.Open();
    const bool r = !q.Eof();
    q.Close();
    return r;
}

bool hay_fila(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    return hay_fila(q);
}

Campo primer_campo(TVtxQuery& q, const QStringList& lineas, const QVariantList& valores)
{
    lineas_sql(q, lineas);
    q.AbroPreparada(valores);
    const Campo c = q.Eof() ? Campo() : q.Fields(0);
    q.Close();
    return c;
}

bool hay_fila(TVtxQuery& q, const QStringList& lineas, const QVariantList& valores)
{
    lineas_sql(q, lineas);
    q.AbroPreparada(valores);
    const bool r = !q.Eof();
    q.Close();
    return r;
}

QVariant texto_ligado(const TVtxQuery& q, const QString& texto)
{
    if (texto.contains(QChar(0)))
        q.StrQuoted(texto);   // raises its message
    if (texto.isEmpty())
        return Dialecto::de(q.Driver()).texto_vacio();
    return texto_para_sql(texto);
}

void inserto_filas(TVtxQuery& q, const QString& cabeza, const QStringList& filas, int por_lote)
{
    // Keeps the step at 1 or more; with zero the loop below would not advance.
    const qsizetype lote = std::max(1, por_lote);
    // Each element is a complete "(...)" group placed in the statement as it stands, so the caller
    // has already quoted its values. An empty list runs nothing.
    for (qsizetype i = 0; i < filas.size(); i += lote)
        ejecuto_sql(q, {cabeza, filas.mid(i, lote).join(QStringLiteral(",\n"))});
}

void agrego_lotes_enlazados(std::vector<SentenciaConValores>& sentencias, const QString& cabeza, int columnas,
                            const std::vector<QVariantList>& filas)
{
    constexpr size_t kLote = 100;
    // Three columns give "(?,?,?)". The values are bound by position, so each row must bring
    // exactly `columnas` of them, or the later ones shift.
    const QString fila = QLatin1Char('(') + QStringList(columnas, QStringLiteral("?")).join(QLatin1Char(','))
                         + QLatin1Char(')');
    // 250 rows make statements of 100, 100 and 50; the first two share one text, so a single
    // preparation can serve both.
    for (size_t i = 0; i < filas.size(); i += kLote) {
        const size_t fin = std::min(filas.size(), i + kLote);
        SentenciaConValores s;
        s.valores.reserve(qsizetype(fin - i) * columnas);
        for (size_t j = i; j < fin; ++j)
            s.valores += filas[j];
        s.texto = cabeza + QLatin1Char('\n') + QStringList(qsizetype(fin - i), fila).join(QStringLiteral(",\n"));
        sentencias.push_back(std::move(s));
    }
}

void inserto_lotes_enlazados(TVtxQuery& q, const QString& cabeza, int columnas, const std::vector<QVariantList>& filas)
{
    std::vector<SentenciaConValores> sentencias;
    // The statements are all built before the first one runs. No transaction is opened here, so
    // whether earlier batches survive a later failure depends on the caller's.
    agrego_lotes_enlazados(sentencias, cabeza, columnas, filas);
    q.Close();
    for (size_t i = 0; i < sentencias.size(); ++i) {
        ejecuto_preparada(q.Database(), sentencias[i].texto, sentencias[i].valores);
        q.anoto_escritura(sentencias[i].texto, sentencias[i].valores, i == 0);
    }
}

namespace {

// The column folded in SQL as pliego_texto_busqueda folds a text.
QString columna_plegada(const TVtxQuery& q, const QString& columna)
{
    return dialecto(q.Database()).columna_plegada(columna, q.StrQuoted(letras_pliegue_origen()),
                                                   q.StrQuoted(letras_pliegue_destino()));
}

}  // namespace

QString condicion_igual_plegada(const TVtxQuery& q, const QString& columna, const QString& texto)
{
    return QStringLiteral("trim(") + columna_plegada(q, columna) + QStringLiteral(") = ")
           + q.StrQuoted(pliego_texto_busqueda(texto).trimmed());
}

QString condicion_contiene(const TVtxQuery& q, const QString& columna, const QString& texto)
{
    QString literal;
    for (const QChar c : pliego_texto_busqueda(texto)) {
        // "!" is the escape character named at the end of the condition, so it is doubled as well:
        // "50%_a!" becomes "50!%!_a!!" and matches literally.
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            literal += QLatin1Char('!');
        literal += c;
    }
    const QString plegada = columna_plegada(q, columna);
    // An empty text gives the pattern "%%", which matches any value except NULL.
    return plegada + QStringLiteral(" like ") + q.StrQuoted(QLatin1Char('%') + literal + QLatin1Char('%'))
           + QStringLiteral(" escape '!'");
}

// To be called only inside a catch block: the bare throw sends on the exception being handled with
// its real type, and outside a handler it would end the program.
void relanzo_si_es_de_la_base(const ErrorBase& e)
{
    const auto* bd = dynamic_cast<const ErrorBD*>(&e);
    // A busy database is recognised by its exact text, so that message must arrive unaltered from
    // mensaje_base_ocupada().
    if (bd && (conexion_perdida(bd->sqlstate()) || bd->texto() == mensaje_base_ocupada()))
        throw;
}

QString con_motivo(const QString& mensaje, const ErrorBase& e)
{
    const auto* bd = dynamic_cast<const ErrorBD*>(&e);
    // Only lack of space adds its cause to the message; other errors keep `mensaje` alone.
    return bd && bd->es_sin_espacio() ? mensaje + QStringLiteral(": ") + e.texto() : mensaje;
}

void ejecuto_o_falla(TVtxQuery& q, const QString& mensaje)
{
    try {
        q.ExecSQL();
    } catch (const ErrorBase& e) {
        // Logged first because the next call may leave the handler, and the message thrown after
        // it usually omits the detail.
        qCWarning(lcBD).noquote() << mensaje << ":" << e.texto();
        relanzo_si_es_de_la_base(e);
        throw ErrorBase(con_motivo(mensaje, e));
    }
}

}  // namespace dravolt
