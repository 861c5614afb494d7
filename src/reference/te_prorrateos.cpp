/*
 * Translates between the codes and names of TR000015 and fills a combo from it. Every method runs
 * its query inside leo_referencia, on the one query object the instance keeps. A failed read is
 * therefore logged and the caller gets the same answer as for a missing row: 0 or an empty text.
 */
#include "reference/te_prorrateos.h"

#include "reference/utiles_referencia.h"

namespace dravolt {

std::unique_ptr<prorrateos> gl_prorrateos;

namespace {

const QString kTabla = QStringLiteral("TR000015");

}  // namespace

prorrateos::prorrateos(DBConn& db) : cons(db)
{
}

void prorrateos::Cargo_combo(ListaItems& combo)
{
    // Cleared outside the guarded read, so that a query that fails does not leave the items of an
    // earlier fill behind.
    combo.limpio();
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select codigo, nombre from TR000015"));
        cons.SQL.Add(QStringLiteral("order by codigo"));
        cons.Open();
        for (; !cons.Eof(); cons.Next())
            combo.agrego(cons.FieldByName(QStringLiteral("nombre")).AsString(),
                         cons.FieldByName(QStringLiteral("codigo")).AsInteger());
        cons.Close();
    });
}

QString prorrateos::doy_nombre(int codigo)
{
    QString r;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select nombre from TR000015"));
        cons.SQL.Add(QStringLiteral("where codigo=?"));
        cons.AbroPreparada({codigo});
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("nombre")).AsString();
        cons.Close();
    });
    return r;
}

int prorrateos::doy_codigo(const QString& nombre)
{
    int r = 0;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select codigo from TR000015"));
        // The name is written into the statement as a quoted literal, so StrQuoted must stay
        // around it. A name that is not in the table answers 0.
        cons.SQL.Add(QStringLiteral("where nombre=") + cons.StrQuoted(nombre));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        cons.Close();
    });
    return r;
}

}  // namespace dravolt
