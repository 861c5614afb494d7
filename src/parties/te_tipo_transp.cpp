#include "parties/te_tipo_transp.h"

#include "database/dialecto.h"

namespace dravolt {

std::unique_ptr<tipo_transp> gl_tipo_transp;

tipo_transp::tipo_transp(DBConn& db) : maestro(db)
{
}

// The manifest editor asks both at every opening and every "Aceptar", with the value as the
// dialect sends it inside a transaction. No row gives an empty name or code 0.
QString tipo_transp::doy_nombre(int cod)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select nombre from DUA00003 where codigo=?"));
    abro_con_valores(cons, {cod});
    const QString r = cons.Eof() ? QString() : cons.Fields(0).AsString();
    cons.Close();
    return r;
}

int tipo_transp::doy_codigo(const QString& nom)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo from DUA00003 where nombre=?"));
    abro_con_valores(cons, {nom});
    const int r = cons.Eof() ? 0 : cons.Fields(0).AsInteger();
    cons.Close();
    return r;
}

void tipo_transp::lleno(ListaItems& combo, const QStringList& lineas)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    for (const QString& l : lineas)
        cons.SQL.Add(l);
    cons.AbroPreparada({});   // parsed once per connection: editors fill the list at every opening
    for (; !cons.Eof(); cons.Next())
        combo.agrego(cons.Fields(0).AsString(), cons.Fields(1).AsInteger());
    cons.Close();
    combo.selecciono(combo.cantidad() == 1 ? 0 : -1);
}

void tipo_transp::cargo_combo_dravoltre(ListaItems& combo)
{
    lleno(combo, {QStringLiteral("select nombre, codigo from DUA00003"), QStringLiteral("where drav=1")});
}

void tipo_transp::cargo_combo(ListaItems& combo, bool costo)
{
    QStringList lineas{QStringLiteral("select nombre, codigo from DUA00003")};
    if (costo)
        lineas << QStringLiteral("where costo=1");
    lleno(combo, lineas);
}

}  // namespace dravolt
