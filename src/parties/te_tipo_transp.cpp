#include "parties/te_tipo_transp.h"

namespace dravolt {

std::unique_ptr<tipo_transp> gl_tipo_transp;

tipo_transp::tipo_transp(DBConn& db) : maestro(db)
{
}

QString tipo_transp::doy_nombre(int cod)
{
    return primer_texto({QStringLiteral("select nombre from DUA00003 where codigo=") + numero(cod)});
}

int tipo_transp::doy_codigo(const QString& nom)
{
    return primer_entero({QStringLiteral("select codigo from DUA00003 where nombre=") + comillas(nom)});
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
