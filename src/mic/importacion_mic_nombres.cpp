// The names a file's CRTs and associations give (customers, destination cities, kinds of
// package), asked of the database together before the entries are read one by one.
#include "mic/importacion_mic.h"
#include "mic/importacion_mic_interno.h"

#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/vtxquery.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace dravolt {

using namespace importacion_mic_interno;

namespace {

// One look-up of the batch: the statement its owner runs for one name (each of its rows gives
// the code in its second column), and the key importacion_mic_interno remembers its answer under.
struct Busqueda {
    DBConn* base;
    QString clave;        // as una_vez keeps it in the file's names
    QString desde;        // "<table> where <condition> = ", the value written after it as a literal
    QString valor;
    QString columna;      // what the row gives: the code, or 1 for a row that exists
    bool sin_fila_es_cero;   // no row answers 0 (else the owner is asked again: it looks further)
};

}  // namespace

void ImportacionMic::busco_nombres_juntos(const ElementoXml& crts, const ElementoXml& asociaciones)
{
    // Only where each statement is a round trip to a server: an engine inside the program answers
    // the owners' own look-ups, one by one, for less than the statement that joins them.
    const auto servidor = [](DBConn& db) { return dialecto(db).es_servidor(); };
    if (!servidor(ctx.maestros.clientela.base()) && !servidor(ctx.maestros.ciudades.base())
        && !servidor(ctx.maestros.embalajes.base()))
        return;
    std::vector<Busqueda> busquedas;
    QSet<QString> pedidas;
    auto agrego = [&](DBConn& db, const QString& clave, const QString& desde, const QString& valor, const char* columna,
                      bool cero) {
        if (!servidor(db) || m_vistos.contains(clave) || pedidas.contains(clave))
            return;
        pedidas.insert(clave);
        busquedas.push_back({&db, clave, desde, valor, QLatin1String(columna), cero});
    };
    const auto bulto = [&](const HijosXml& e) {
        // A code longer than a code is refused by tipo_bulto before any look-up.
        const QString cod = texto(e, "TIPOBULTO");
        if (!cod.isEmpty() && cod.size() <= kTipoBultoCrt)
            agrego(ctx.maestros.embalajes.base(), QStringLiteral("bulto|") + cod,
                   QStringLiteral("DUA00016 where codigo = "), cod, "1", true);
    };
    for (ElementoXml elemento = crts.primer_hijo(); !elemento.isNull(); elemento = elemento.siguiente()) {
        const HijosXml e(elemento);
        // As clientes::doy_codigo asks first; a name it does not find there it looks for further.
        for (const char* campo : {"REMITENTE", "DESTINATARIO", "CONSIGNATARIO", "DESTINATARIOTRANSITO"})
            if (const QString nombre = texto(e, campo); !nombre.isEmpty())
                agrego(ctx.maestros.clientela.base(), QStringLiteral("cliente|") + nombre,
                       QStringLiteral("iclientes where nombre="), nombre, "codigo", false);
        // As Ciudades::doy_Codigo_Por_Pais_y_Nombre asks, in the country the entry's read gives.
        const QString pais_destino = texto(e, "PAISDESTINO");
        const int p = pais_destino.isEmpty() ? 0 : pais(ctx.maestros.paises, pais_destino, m_vistos);
        if (const QString ciudad_ = texto(e, "CIUDADDESTINO"); !ciudad_.isEmpty())
            agrego(ctx.maestros.ciudades.base(), QStringLiteral("ciudad|%1|").arg(p) + ciudad_,
                   QStringLiteral("TR600098 where pais = %1 and nombre = ").arg(p), ciudad_, "codigo", true);
        if (const ElementoXml lineas = lista(e, "LINEAS"); !lineas.isNull())
            for (ElementoXml l = lineas.primer_hijo(); !l.isNull(); l = l.siguiente())
                bulto(HijosXml(l));
    }
    if (!asociaciones.isNull())
        for (ElementoXml a = asociaciones.primer_hijo(); !a.isNull(); a = a.siguiente())
            bulto(HijosXml(a));

    // One statement per connection: each look-up a part of it, its rows tagged with its place.
    QHash<DBConn*, QList<int>> por_base;
    QList<DBConn*> bases;
    for (int i = 0; i < int(busquedas.size()); ++i) {
        if (!por_base.contains(busquedas[size_t(i)].base))
            bases << busquedas[size_t(i)].base;
        por_base[busquedas[size_t(i)].base] << i;
    }
    std::vector<bool> halladas(busquedas.size(), false);
    for (DBConn* db : std::as_const(bases)) {
        TVtxQuery c(*db);   // each value quoted as its own connection's engine reads it
        QStringList partes;
        for (const int i : por_base.value(db)) {
            const Busqueda& b = busquedas[size_t(i)];
            partes << QStringLiteral("select %1, %2 from ").arg(i).arg(b.columna) + b.desde + c.StrQuoted(b.valor);
        }
        lineas_sql(c, {partes.join(QStringLiteral(" union all "))});
        for (c.Open(); !c.Eof(); c.Next()) {
            const size_t i = size_t(c.Fields(0).AsInteger());
            if (i >= busquedas.size() || halladas[i])
                continue;   // the first row answers, as the owner reads it
            halladas[i] = true;
            m_vistos.insert(busquedas[i].clave, c.Fields(1).AsInteger());
        }
        c.Close();
    }
    for (size_t i = 0; i < busquedas.size(); ++i)
        if (!halladas[i] && busquedas[i].sin_fila_es_cero)
            m_vistos.insert(busquedas[i].clave, 0);
}

}  // namespace dravolt
