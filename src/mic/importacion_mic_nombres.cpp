// The names a file's header, CRTs and associations give (the driver, customers, destination
// cities, kinds of package) and which of its CRTs are stored, asked of the database together
// before the entries are read one by one.
#include "mic/importacion_mic.h"
#include "mic/importacion_mic_interno.h"

#include "crt/numeros_crt.h"
#include "crt/te_crt.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/filas_sqlite.h"
#include "database/nivel_datos.h"
#include "database/resultados.h"
#include "database/vtxquery.h"
#include "parties/te_chofer.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <memory>
#include <optional>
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
    int posicion_crt = 0;    // for an entry of CRTS (from 1): a row says its CRT is stored
    QPair<int, QString> crt; // and its company and number
};

// The look-ups of the CRTs (those with posicion_crt) among `indices` read again after the locks
// their creation takes, in the message of the look-ups on a server: the entries found then
// marked in `tomadas`. The first read is the one that tells stored CRTs from new ones, as before
// the locks: a number stored by another workstation meanwhile is then seen taken, as
// verifico_numeros_crt_libres would see it.
void leo_con_bloqueos(DBConn& db, const TVtxQuery& c, const std::vector<Busqueda>& busquedas, const QList<int>& indices,
                      const QString& lectura, const QList<Bloqueo>& bloqueos, std::vector<std::optional<int>>& r,
                      std::vector<bool>& tomadas)
{
    QStringList repaso;
    for (const int i : indices)
        if (busquedas[size_t(i)].posicion_crt > 0)
            repaso << QStringLiteral("select %1, codigo from ").arg(i) + busquedas[size_t(i)].desde
                          + c.StrQuoted(busquedas[size_t(i)].valor);
    const QString texto = lectura + QStringLiteral(";\n") + sentencia_bloqueos(db, bloqueos) + QStringLiteral(";\n")
                          + repaso.join(QStringLiteral(" union all "));
    try {
        const std::unique_ptr<QSqlQuery> q = abro_lectura(db, texto_para_sql(texto), c.log);
        leo_resultados(db, *q, texto, 3, QStringLiteral("La búsqueda de los nombres del archivo no devolvió todas sus filas"),
                       [&](int parte, Resultado& filas) {
                           while (filas.siguiente()) {
                               const size_t i = size_t(filas.entero(0));
                               if (parte == 0 && i < r.size() && !r[i])
                                   r[i] = filas.entero(1);   // the first row answers, as the owner reads it
                               else if (parte == 2 && i < tomadas.size())
                                   tomadas[i] = true;
                           }
                       });
    } catch (const ErrorBD& e) {
        relanzo_si_nivel_datos(db, e);
        throw;
    }
}

// The answer of each look-up (the first row's, as its owner reads it; none without a row): one
// statement per connection, each look-up a part of it, its rows tagged with its place. With
// `bloqueos`, on `base_bloqueos` (see leo_con_bloqueos).
std::vector<std::optional<int>> leo_busquedas(const std::vector<Busqueda>& busquedas, const DBConn* base_bloqueos,
                                              const QList<Bloqueo>& bloqueos, std::vector<bool>& tomadas)
{
    QHash<DBConn*, QList<int>> por_base;
    QList<DBConn*> bases;
    for (int i = 0; i < int(busquedas.size()); ++i) {
        if (!por_base.contains(busquedas[size_t(i)].base))
            bases << busquedas[size_t(i)].base;
        por_base[busquedas[size_t(i)].base] << i;
    }
    std::vector<std::optional<int>> r(busquedas.size());
    for (DBConn* db : std::as_const(bases)) {
        TVtxQuery c(*db);   // each value quoted as its own connection's engine reads it
        QStringList partes;
        for (const int i : por_base.value(db)) {
            const Busqueda& b = busquedas[size_t(i)];
            partes << QStringLiteral("select %1, %2 from ").arg(i).arg(b.columna) + b.desde + c.StrQuoted(b.valor);
        }
        if (db == base_bloqueos && !bloqueos.isEmpty()) {
            leo_con_bloqueos(*db, c, busquedas, por_base.value(db), partes.join(QStringLiteral(" union all ")), bloqueos, r,
                             tomadas);
            continue;
        }
        lineas_sql(c, {partes.join(QStringLiteral(" union all "))});
        for (c.Open(); !c.Eof(); c.Next()) {
            const size_t i = size_t(c.Fields(0).AsInteger());
            if (i < r.size() && !r[i])
                r[i] = c.Fields(1).AsInteger();   // the first row answers, as the owner reads it
        }
        c.Close();
    }
    return r;
}

// The look-ups of the CRTs of `numeros` (company, number), the entries of CRTS at `posiciones`,
// as crts_existentes asks, on their connection.
void agrego_crts(std::vector<Busqueda>& busquedas, DBConn& db, const QList<QPair<int, QString>>& numeros,
                 const QList<int>& posiciones)
{
    for (qsizetype i = 0; i < numeros.size(); ++i)
        busquedas.push_back({&db, QString(), desde_crt_existente(numeros[i].first), numeros[i].second.trimmed(),
                             QStringLiteral("codigo"), false, posiciones[i], numeros[i]});
}

}  // namespace

void ImportacionMic::busco_nombres_juntos(const ElementoXml& raiz, const ElementoXml& crts, const ElementoXml& asociaciones)
{
    // Only where each statement is a round trip to a server: an engine inside the program answers
    // the owners' own look-ups, one by one, for less than the statement that joins them.
    const auto servidor = [](DBConn& db) { return dialecto(db).es_servidor(); };
    if (!servidor(ctx.maestros.clientela.base()) && !servidor(ctx.maestros.ciudades.base())
        && !servidor(ctx.maestros.embalajes.base()) && !servidor(ctx.maestros.choferes.base())
        && !servidor(ctx.carta_porte.base()))
        return;
    std::vector<Busqueda> busquedas;
    QSet<QString> pedidas;
    auto agrego = [&](DBConn& db, const QString& clave, const QString& desde, const QString& valor, const char* columna,
                      bool cero) {
        if (!servidor(db) || m_vistos.contains(clave) || pedidas.contains(clave))
            return;
        pedidas.insert(clave);
        busquedas.push_back({&db, clave, desde, valor, QLatin1String(columna), cero, 0, {}});
    };
    const auto bulto = [&](const HijosXml& e) {
        // A code longer than a code is refused by tipo_bulto before any look-up.
        const QString cod = texto(e, "TIPOBULTO");
        if (!cod.isEmpty() && cod.size() <= kTipoBultoCrt)
            agrego(ctx.maestros.embalajes.base(), QStringLiteral("bulto|") + cod,
                   QStringLiteral("DUA00016 where codigo = "), cod, "1", true);
    };
    // As chofer::doy_codigo asks.
    if (const QString chofer_ = texto(HijosXml(raiz), "CHOFER"); !chofer_.isEmpty())
        agrego(ctx.maestros.choferes.base(), QStringLiteral("chofer|") + chofer_, QStringLiteral("TR600028 where nombre="),
               chofer_.trimmed().toUpper(), "codigo", true);
    for (ElementoXml elemento = crts.isNull() ? ElementoXml() : crts.primer_hijo(); !elemento.isNull();
         elemento = elemento.siguiente()) {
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

    // Which entries of CRTS are stored, as crts_existentes asks: with the file's names, in the
    // same statement. Where the engine takes several statements in one message, the same message
    // then takes the locks of the new ones' numbers and reads them again under them (else their
    // creation checks them under its locks).
    DBConn& base_crts = ctx.carta_porte.base();
    QList<Bloqueo> bloqueos;
    if (!crts.isNull() && servidor(base_crts)) {
        QList<QPair<int, QString>> numeros;
        QList<int> posiciones;
        numeros_de_crts(crts, numeros, posiciones);
        agrego_crts(busquedas, base_crts, numeros, posiciones);
        m_crts_guardados_leidos.emplace();
        if (!numeros.isEmpty() && dialecto(base_crts).sentencias_en_un_envio()) {
            QList<int> empresas;
            for (const auto& x : std::as_const(numeros))
                empresas << x.first;
            bloqueos = bloqueos_numeros_crt(empresas);
            m_crts_tomados_bajo_bloqueos.emplace();
        }
    }
    std::vector<bool> tomadas(busquedas.size(), false);
    const std::vector<std::optional<int>> respuestas = leo_busquedas(busquedas, &base_crts, bloqueos, tomadas);
    for (size_t i = 0; i < busquedas.size(); ++i) {
        const Busqueda& b = busquedas[i];
        if (b.posicion_crt > 0) {
            if (tomadas[i])
                m_crts_tomados_bajo_bloqueos->insert(b.crt);
            if (respuestas[i])
                m_crts_guardados_leidos->insert(b.posicion_crt);
        } else if (respuestas[i] || b.sin_fila_es_cero) {
            m_vistos.insert(b.clave, respuestas[i].value_or(0));
        }
    }
}

}  // namespace dravolt
