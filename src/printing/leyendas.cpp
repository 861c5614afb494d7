/*
 * Reads the legends of table Tr000036 into a list and writes them back. The three loading methods
 * differ only in the query they give lleno, which replaces the list's contents, and salvo inserts
 * every entry in one transaction. Loads and saves share the query object `cons`, so they must not
 * overlap.
 */
#include "printing/leyendas.h"

#include "base/bitacora.h"
#include "database/consultas.h"
#include "database/transaccion.h"

namespace dravolt {

std::unique_ptr<leyendas> gl_leyendas;

namespace {

QString tipo_texto(int tipo)
{
    if (tipo == 1)
        return QStringLiteral("MIC");
    if (tipo == 2)
        return QStringLiteral("CRT");
    // Any other number gives an empty text, which the loading queries still compare with leytip.
    return QString();
}

}  // namespace

bool leyenda::salvo(TVtxQuery& cons) const
{
    // A database error is logged and turned into false, which leyendas::salvo uses to stop. Only
    // an INSERT is issued: rows already stored are neither updated nor removed.
    try {
        ejecuto_sql(cons, {QStringLiteral("INSERT INTO Tr000036"),
                           QStringLiteral("VALUES (") + cons.StrQuoted(Tipo) + QLatin1Char(',') + QString::number(Numero)
                           + QLatin1Char(',') + cons.StrQuoted(Texto),
                           QStringLiteral(")")});
        return true;
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "No se guardó la leyenda" << Tipo << Numero << ":" << e.texto();
        return false;
    }
}

leyendas::leyendas(DBConn& db) : cons(db), m_db(db) {}

void leyendas::lleno(const QStringList& lineas, bool solo_primera)
{
    inicializar();
    cons.Close();
    cons.SQL.Clear();
    for (const QString& l : lineas)
        cons.SQL.Add(l);
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        leyenda& l = add();
        l.Tipo = cons.FieldByName(QStringLiteral("leytip")).AsString();
        l.Numero = cons.FieldByName(QStringLiteral("leynro")).AsInteger();
        l.Texto = cons.FieldByName(QStringLiteral("leydes")).AsString();
        // Leaves after one entry even if the query returns more rows.
        if (solo_primera)
            break;
    }
    cons.Close();
}

void leyendas::CargoXTipo(int Tipo)
{
    lleno({QStringLiteral("select leytip, leynro, leydes from Tr000036"),
           QStringLiteral("where leytip = ") + cons.StrQuoted(tipo_texto(Tipo)), QStringLiteral("order by leytip, leynro")},
          false);
}

void leyendas::CargoTodas()
{
    lleno({QStringLiteral("select leytip, leynro, leydes from Tr000036"), QStringLiteral("order by leytip, leynro")}, false);
}

void leyendas::cargo(int tipo, int nro)
{
    lleno({QStringLiteral("select leytip, leynro, leydes from Tr000036"),
           QStringLiteral("where leytip = ") + cons.StrQuoted(tipo_texto(tipo)),
           QStringLiteral("and leynro = ") + QString::number(nro)},
          true);
}

int leyendas::CantidadMarcadas() const
{
    int r = 0;
    for (const auto& l : *this)
        r += l->Marcada ? 1 : 0;
    return r;
}

QString leyendas::DoyLyendaXItemMarcado(int i) const
{
    // `k` counts marked entries only. With marks no, yes, yes and i = 1, the first is skipped, the
    // second raises k to 1 and the third is returned. An index outside the marked ones gives an
    // empty text.
    int k = 0;
    for (const auto& l : *this) {
        if (!l->Marcada)
            continue;
        if (k == i)
            return l->Texto;
        ++k;
    }
    return QString();
}

bool leyendas::salvo()
{
    // `cons` works on this same connection, so its inserts belong to this transaction. The early
    // return on a failed entry skips the commit for all of them.
    Transaccion tx(m_db);
    for (const auto& l : *this)
        if (!l->salvo(cons))
            return false;
    tx.commit();
    return true;
}

}  // namespace dravolt
