#include "printing/te_datos.h"

#include "base/bitacora.h"
#include "base/funciones.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/esquema.h"
#include "database/filas_enlazadas.h"
#include "database/guardado_confirmado.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "printing/consulta_lectura.h"
#include "printing/consultas_impresion.h"
#include "printing/crts_del_armado.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace dravolt {

std::unique_ptr<Tdatos> gl_datos;

namespace {

const QString kSaltoLinea = QStringLiteral("\r\n");

QString n(int v) { return QString::number(v); }

// A document's print values are written by one workstation at a time; other documents' are
// written meanwhile. Inside a Transaccion, until it ends (on SQLite the write transaction holds
// the database already).
void bloqueo_documento(DBConn& db, int tipo, int codigo)
{
    bloqueo_nombrado(db, nombre_bloqueo_valores_impresion(tipo, codigo));
}

// Every write of the print values (a sheet's save, a field written in place, a document's values
// forgotten) runs through the one save protocol, whose transaction carries its stamp: a commit
// whose answer is lost is asked of the server instead of being reported as unknown.
bool guardo_valores(DBConn& db, const std::function<bool()>& escribo)
{
    const PuntoGuardado punto =
        GuardadoEnLaTransaccion::sin_punto_propio(db) ? PuntoGuardado::DelQueLlama : PuntoGuardado::Propio;
    return guardo_sellado(db, std::nullopt, escribo, punto);
}

void verifico_nombre(const QString& nombre)
{
    if (nombre.size() > Tdatos::kLargoNombre)
        throw ErrorBase(QStringLiteral("El nombre del campo de impresion \"%1\" tiene mas de %2 caracteres")
                            .arg(nombre)
                            .arg(Tdatos::kLargoNombre));
}

const QString& cabeza_insercion()
{
    static const QString s = QStringLiteral("insert into TR600023 (codigo,tipo,orden,campo,texto,orden_texto) values");
    return s;
}

// The chunk rows of documents, written through `q`, which records every statement as its own
// (SQL trace, change stamps).
std::vector<QVariantList> filas_de_trozos(const std::vector<std::pair<int, const std::vector<TrozoImpreso>*>>& documentos)
{
    std::vector<QVariantList> filas;
    for (const auto& [codigo, trozos] : documentos)
        for (const TrozoImpreso& t : *trozos)
            filas.push_back({codigo, t.tipo, t.orden, t.campo,
                             t.texto.isEmpty() ? QStringLiteral("") : t.texto,   // never NULL
                             t.orden_texto});
    return filas;
}

void inserto_trozos(TVtxQuery& q, const std::vector<std::pair<int, const std::vector<TrozoImpreso>*>>& documentos)
{
    const std::vector<QVariantList> filas = filas_de_trozos(documentos);
    if (filas.empty())
        return;
    // SQLite runs inside the program: each row through one statement bound straight on its
    // handle costs less than binding a many-row statement's values through the driver.
    if (FilasEnlazadas::se_usan(q)) {
        const FilasEnlazadas filas_sqlite(q, cabeza_insercion(), 6);
        for (const QVariantList& f : filas)
            filas_sqlite.inserto(f);
        return;
    }
    inserto_lotes_enlazados(q, cabeza_insercion(), 6, filas);
}

// The rows a save of sheet (tipo_hoja, orden_hoja) replaces: a cover's (kind 1) replaces the
// manifest's cover, continuation sheets and their CRT slots.
bool reemplaza(int tipo_hoja, int orden_hoja, const TrozoImpreso& t)
{
    return tipo_hoja == 1 ? (t.tipo == 1 || t.tipo == 3 || t.tipo == 4) : (t.tipo == tipo_hoja && t.orden == orden_hoja);
}

// The keys as a statement's markers: "=?" for one, " in (?,...)" for several.
QString marcas_claves(qsizetype claves)
{
    return claves == 1 ? QStringLiteral("=?")
                       : QStringLiteral(" in (") + QStringList(claves, QStringLiteral("?")).join(QLatin1Char(','))
                             + QLatin1Char(')');
}

}  // namespace

QString nombre_bloqueo_valores_impresion(int tipo, int codigo)
{
    // A CRT's sheets and a manifest's (cover, continuation sheets and their CRTs) under keys of
    // their own tables: one key is two documents.
    return (tipo == 2 ? QStringLiteral("valores_impresion.crt.") : QStringLiteral("valores_impresion.mic.")) + n(codigo);
}

QString Tdato::texto() const
{
    QString t;
    for (const QString& e : datos)
        t += e + kSaltoLinea;
    return t;
}

Tdatos::Tdatos(DBConn& db, DBConn& DNA) : cons(db), consDNA(DNA), cons_impr(db), m_db(db)
{
    creo_tabla();
}

void Tdatos::creo_tabla()
{
    esquema::aseguro_tablas(m_db, {QStringLiteral("create table TR600023 (codigo integer, tipo integer, orden integer, "
                                                  "campo varchar(50), texto varchar(240), orden_texto integer)"),
                                   QStringLiteral("create index TR600023PX on TR600023 (codigo,tipo,orden)")});
}

void Tdatos::inicializar()
{
    codigo = 0;
    tipo = 0;
    orden = 0;
    Coleccion<Tdato>::inicializar();
}

Tdato* Tdatos::get_campo(const QString& campo)
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->nombre == campo)
            return it->get();
    return nullptr;
}

Tdato* Tdatos::get_campo_por_NombrePlantilla(const QString& campo)
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->NombrePlantilla == campo)
            return it->get();
    return nullptr;
}

Tdato& Tdatos::add_campo(const QString& nombre)
{
    if (Tdato* d = get_campo(nombre))
        return *d;
    Tdato& d = add();
    d.nombre = nombre;
    return d;
}

void Tdatos::Marcar_Modificados(bool Modificado)
{
    for (auto& d : m_items)
        d->modificado = Modificado;
}

bool Tdatos::Existen_Datos_Cargados(int tipoID, int codigoID)
{
    escribo_retenidos();
    return hay_fila(cons, {QStringLiteral("select codigo from TR600023"), QStringLiteral("where tipo=") + n(tipoID),
                           QStringLiteral("and codigo=") + n(codigoID)});
}

void Tdatos::olvido_documentos(int tipoID, const QList<int>& codigos)
{
    if (codigos.isEmpty())
        return;
    escribo_retenidos();
    QList<int> orden_claves = codigos;
    std::sort(orden_claves.begin(), orden_claves.end());
    orden_claves.erase(std::unique(orden_claves.begin(), orden_claves.end()), orden_claves.end());
    guardo_valores(m_db, [&] {
        // Each document's lock, in key order as every writer of several takes them.
        QStringList claves;
        for (const int c : orden_claves) {
            bloqueo_documento(m_db, tipoID, c);
            claves << n(c);
        }
        const QString tipos = tipoID == 1 ? QStringLiteral("tipo in (1,3,4)") : QStringLiteral("tipo=") + n(tipoID);
        lineas_sql(cons, {QStringLiteral("delete from TR600023"),
                          QStringLiteral("where codigo in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')'),
                          QStringLiteral("and ") + tipos});
        cons.ExecSQL();
        return true;
    });
}

void Tdatos::cargo(int tipoID, int codigoID, int ordenID)
{
    escribo_retenidos();
    // A document's sheets are read one after the other: the statement is prepared once per
    // connection and its values read straight from the driver.
    std::vector<std::pair<QString, QString>> filas;
    leo_preparada(m_db,
                  QStringLiteral("select campo, texto, orden_texto from TR600023\n"
                                 "where tipo=? and codigo=? and orden=?\n"
                                 "order by campo,orden_texto"),
                  {tipoID, codigoID, ordenID}, [&](QSqlQuery& q) {
                      while (q.next())
                          filas.emplace_back(q.value(0).toString(), q.value(1).toString());
                  });
    lleno_hoja(tipoID, codigoID, ordenID, filas);
}

void Tdatos::lleno_hoja(int tipoID, int codigoID, int ordenID, const std::vector<std::pair<QString, QString>>& filas)
{
    Coleccion<Tdato>::inicializar();
    codigo = codigoID;
    tipo = tipoID;
    orden = ordenID;
    // Each name's chunks go to its one field: the collection starts empty and the names met are
    // kept here, so a new name is added without looking through the fields.
    // A field's chunks come one after the other, so the names are looked up only when the name
    // changes from the row before.
    QHash<QString, Tdato*> por_nombre;
    por_nombre.reserve(static_cast<qsizetype>(filas.size()));
    Tdato* d = nullptr;
    for (const auto& [campo, texto] : filas) {
        if (!d || d->nombre != campo) {
            Tdato*& de_nombre = por_nombre[campo];
            if (!de_nombre) {
                de_nombre = &add();
                de_nombre->nombre = campo;
            }
            d = de_nombre;
        }
        d->datos1 += texto;
    }
    // The engines order names by their own collations; the fields stand in byte order (which
    // SQLite's order already is).
    const auto antes = [](const auto& a, const auto& b) { return a->nombre < b->nombre; };
    if (!std::is_sorted(m_items.begin(), m_items.end(), antes))
        std::stable_sort(m_items.begin(), m_items.end(), antes);
    // Only the joined text is decoded: a chunk boundary may cut "#13;" in two. It is decoded
    // where it was joined.
    for (auto& campo : m_items)
        campo->datos = QStringList{texto_en_hoja(std::move(campo->datos1))};
}

QString Tdatos::texto_en_hoja(QString guardado)
{
    decodifico_saltos(guardado);
    if (guardado.endsWith(kSaltoLinea))
        guardado.chop(kSaltoLinea.size());
    return guardado;
}

HojasDocumento::HojasDocumento(Tdatos& datos, int tipoDoc, int codigo) : m_datos(datos), m_codigo(codigo)
{
    datos.escribo_retenidos();
    const QString tipos = tipoDoc == 1 ? QStringLiteral("tipo in (1,3)") : QStringLiteral("tipo=") + n(tipoDoc);
    leo_preparada(datos.m_db,
                  QStringLiteral("select tipo, orden, campo, texto from TR600023\n"
                                 "where codigo=? and ") + tipos + QStringLiteral("\n"
                                 "order by tipo,orden,campo,orden_texto"),
                  {codigo}, [&](QSqlQuery& q) {
                      std::vector<std::pair<QString, QString>>* hoja = nullptr;
                      int tipo = 0, orden = 0;
                      while (q.next()) {
                          // Read as the engines hand integers over (no conversion on SQLite).
                          const int t = static_cast<int>(q.value(0).toLongLong());
                          const int o = static_cast<int>(q.value(1).toLongLong());
                          if (!hoja || t != tipo || o != orden) {
                              hoja = &m_hojas[{t, o}];
                              tipo = t;
                              orden = o;
                          }
                          hoja->emplace_back(q.value(2).toString(), q.value(3).toString());
                      }
                  });
}

void HojasDocumento::cargo(int tipo, int orden)
{
    static const std::vector<std::pair<QString, QString>> ninguna;
    const auto it = m_hojas.find({tipo, orden});
    m_datos.lleno_hoja(tipo, m_codigo, orden, it == m_hojas.end() ? ninguna : it->second);
}

QStringList Tdatos::trozos(const QString& texto)
{
    return trozos_de_codificado(codifico_saltos(QStringLiteral("OUT"), texto));
}

QStringList Tdatos::trozos_de_codificado(const QString& codificado)
{
    QStringList r;
    int desde = 0;
    while (codificado.size() - desde > kLargoTrozo) {
        int largo = kLargoTrozo;
        if (codificado.at(desde + largo - 1).isHighSurrogate())
            --largo;
        r << codificado.mid(desde, largo);
        desde += largo;
    }
    r << codificado.mid(desde);
    return r;
}

void Tdatos::salvo()
{
    std::vector<TrozoImpreso> filas;
    junto_hoja(filas);
    salvo_hojas(codigo, tipo, orden, filas);
}

void Tdatos::junto_hoja(std::vector<TrozoImpreso>& filas) const
{
    // The stored text of a field is its lines, each with its line end, encoded: each line is
    // encoded straight into it, with the line end's code after it, instead of joining the lines
    // and encoding the joined text anew.
    static const QString salto_codificado = codifico_saltos(QStringLiteral("OUT"), kSaltoLinea);
    for (const auto& d : m_items) {
        verifico_nombre(d->nombre);
        QString codificado;
        for (const QString& e : d->datos) {
            agrego_codificado(codificado, e);
            codificado += salto_codificado;
        }
        const QStringList partes = trozos_de_codificado(codificado);
        for (int j = 0; j < partes.size(); ++j)
            filas.push_back({tipo, orden, d->nombre, partes[j], j});
    }
}

namespace {

// Per thread: a scope covers the work of the thread that opened it.
thread_local int g_guardados_en_la_transaccion = 0;

}  // namespace

GuardadoEnLaTransaccion::GuardadoEnLaTransaccion()
{
    ++g_guardados_en_la_transaccion;
}

GuardadoEnLaTransaccion::~GuardadoEnLaTransaccion()
{
    --g_guardados_en_la_transaccion;
}

bool GuardadoEnLaTransaccion::sin_punto_propio(const DBConn& db)
{
    return g_guardados_en_la_transaccion > 0 && db.nivel_transaccion() > 0;
}

void Tdatos::salvo_hojas(int cod, int tipo_hoja, int orden_hoja, const std::vector<TrozoImpreso>& filas)
{
    if (m_reteniendo && GuardadoEnLaTransaccion::sin_punto_propio(m_db)) {
        retengo(cod, tipo_hoja, orden_hoja, filas);
        return;
    }
    escribo_retenidos();
    const std::vector<HojasRetenidas> hoja{{cod, tipo_hoja, orden_hoja, filas}};
    guardo_valores(m_db, [&] {
        escribo_hojas(hoja);
        return true;
    });
}

void Tdatos::retengo(int cod, int tipo_hoja, int orden_hoja, const std::vector<TrozoImpreso>& filas)
{
    // A held save's rows that this one replaces are gone, as its delete would remove them.
    for (HojasRetenidas& h : m_retenidos)
        if (h.codigo == cod)
            std::erase_if(h.filas, [&](const TrozoImpreso& t) { return reemplaza(tipo_hoja, orden_hoja, t); });
    m_retenidos.push_back({cod, tipo_hoja, orden_hoja, filas});
}

void Tdatos::escribo_retenidos()
{
    if (m_retenidos.empty())
        return;
    const std::vector<HojasRetenidas> hojas = std::move(m_retenidos);
    m_retenidos.clear();
    guardo_valores(m_db, [&] {
        escribo_hojas(hojas);
        return true;
    });
}

void Tdatos::escribo_retenidos_de_manifiestos()
{
    if (std::any_of(m_retenidos.begin(), m_retenidos.end(), [](const HojasRetenidas& h) { return h.tipo_hoja != 2; }))
        escribo_retenidos();
}

namespace {

// The deletes of the rows a save of `hojas` replaces: one statement for the covers' documents,
// one per other sheet saved. A sheet of a manifest whose cover is saved with it needs none:
// every delete runs before the inserts, and the cover's removes that sheet's stored rows (a held
// save's rows that a later one replaces are gone already, see retengo).
template <typename Hojas>
std::vector<SentenciaConValores> borrados_de(const Hojas& hojas)
{
    std::set<int> con_caratula;
    for (const auto& h : hojas)
        if (h.tipo_hoja == 1)
            con_caratula.insert(h.codigo);
    std::map<std::pair<int, int>, QVariantList> borrados;   // (tipo_hoja, orden_hoja) -> keys
    for (const auto& h : hojas) {
        TrozoImpreso de_la_hoja;
        de_la_hoja.tipo = h.tipo_hoja;
        if (h.tipo_hoja != 1 && con_caratula.count(h.codigo) && reemplaza(1, 0, de_la_hoja))
            continue;
        QVariantList& claves = borrados[{h.tipo_hoja, h.tipo_hoja == 1 ? 0 : h.orden_hoja}];
        if (!claves.contains(h.codigo))
            claves << h.codigo;
    }
    std::vector<SentenciaConValores> sentencias;
    for (const auto& [hoja, claves] : borrados) {
        SentenciaConValores s{QStringLiteral("delete from TR600023 where codigo") + marcas_claves(claves.size()), claves};
        if (hoja.first == 1) {
            s.texto += QStringLiteral(" and (tipo = 1 or tipo = 3 or tipo = 4)");
        } else {
            s.texto += QStringLiteral(" and tipo=? and orden=?");
            s.valores << hoja.first << hoja.second;
        }
        sentencias.push_back(std::move(s));
    }
    return sentencias;
}

// A server's save of sheets in one message: the locks, the deletes and the inserts, under one
// savepoint, recorded through `q` as when each ran on its own.
void escribo_en_un_envio(TVtxQuery& q, const QList<Bloqueo>& bloqueos, const std::vector<SentenciaConValores>& borrados,
                         const std::vector<std::pair<int, const std::vector<TrozoImpreso>*>>& documentos)
{
    std::vector<SentenciaConValores> sentencias = borrados;
    const std::vector<QVariantList> filas = filas_de_trozos(documentos);
    // The rows in one statement of six values where the engine has one: the same text for any
    // number of rows, which the server reads and plans quickly, where a manifest's hundreds of rows
    // bound one value each make a long text read and planned anew on every save.
    static const QStringList columnas{QStringLiteral("codigo"), QStringLiteral("tipo"), QStringLiteral("orden"),
                                      QStringLiteral("campo"), QStringLiteral("texto"), QStringLiteral("orden_texto")};
    static const std::vector<bool> de_texto{false, false, false, true, true, false};
    const std::optional<SentenciaConValores> juntas =
        dialecto(q.Database()).insercion_por_columnas(QStringLiteral("TR600023"), columnas, de_texto, filas);
    if (juntas)
        sentencias.push_back(*juntas);
    else
        agrego_lotes_enlazados(sentencias, cabeza_insercion(), 6, filas);
    q.Close();
    dialecto(q.Database()).ejecuto_tras_bloqueos(q.Database(), bloqueos, sentencias);
    // Traced and stamped as when each ran on its own: every delete, and the inserts' first.
    for (size_t i = 0; i < sentencias.size(); ++i)
        q.anoto_escritura(sentencias[i].texto, sentencias[i].valores, i <= borrados.size());
}

}  // namespace

void Tdatos::escribo_hojas(const std::vector<HojasRetenidas>& hojas)
{
    if (hojas.empty())
        return;
    // Two workstations saving one document's sheets at once wait for each other instead of
    // mixing rows; several documents' locks are taken in key order, as every writer of several
    // takes them, on a server in the message of the first delete.
    std::vector<std::pair<int, QString>> nombres;
    for (const HojasRetenidas& h : hojas)
        nombres.emplace_back(h.codigo, nombre_bloqueo_valores_impresion(h.tipo_hoja, h.codigo));
    std::sort(nombres.begin(), nombres.end());
    nombres.erase(std::unique(nombres.begin(), nombres.end()), nombres.end());
    QList<Bloqueo> bloqueos;
    for (const auto& b : nombres)
        bloqueos << Bloqueo::nombrado(b.second);
    const std::vector<SentenciaConValores> borrados = borrados_de(hojas);
    std::vector<std::pair<int, const std::vector<TrozoImpreso>*>> documentos;
    for (const HojasRetenidas& h : hojas)
        documentos.emplace_back(h.codigo, &h.filas);
    if (dialecto(m_db).sentencias_en_un_envio()) {
        // A server takes the locks, the deletes and the inserts in one message.
        escribo_en_un_envio(cons, bloqueos, borrados, documentos);
        return;
    }
    for (const SentenciaConValores& b : borrados) {
        if (bloqueos.isEmpty()) {
            cons.EjecutoPreparada(b.texto, b.valores);
        } else {
            cons.Close();
            dialecto(m_db).consulta_tras_bloqueos(m_db, bloqueos, b.texto, b.valores);
            cons.anoto_escritura(b.texto, b.valores);
            bloqueos.clear();
        }
    }
    inserto_trozos(cons, documentos);
}

RetengoValores::RetengoValores(Tdatos& datos) : m_datos(datos), m_antes(datos.m_reteniendo)
{
    m_datos.m_reteniendo = true;
}

RetengoValores::~RetengoValores()
{
    m_datos.m_reteniendo = m_antes;
    if (!m_antes)
        m_datos.m_retenidos.clear();
}

void RetengoValores::escribo()
{
    m_datos.escribo_retenidos();
}

GuardoHojasJuntas::GuardoHojasJuntas(Tdatos& escritor) : m_escritor(escritor), m_retengo(escritor)
{
}

void GuardoHojasJuntas::agrego(const Tdatos& hoja)
{
    std::vector<TrozoImpreso> filas;
    hoja.junto_hoja(filas);
    m_escritor.salvo_hojas(hoja.codigo, hoja.tipo, hoja.orden, filas);
}

void GuardoHojasJuntas::escribo()
{
    m_retengo.escribo();
}

void Tdatos::copia_limpia_deDatos(int tipoDoc, int ord, int codACopiar, int codDestino)
{
    escribo_retenidos();
    codigo = codDestino;
    tipo = tipoDoc;
    orden = ord;
    abro_sql(cons, {QStringLiteral("SELECT campo, texto FROM TR600023"),
                    QStringLiteral("WHERE tipo = ") + n(tipoDoc),
                    QStringLiteral("AND codigo = ") + n(codACopiar),
                    QStringLiteral("AND orden = ") + n(ord),
                    QStringLiteral("ORDER BY campo, orden_texto")});
    for (; !cons.Eof(); cons.Next())
        add_campo(cons.Fields(0).AsString()).datos << cons.Fields(1).AsString();
    cons.Close();
}

void Tdatos::reemplazo_campo(int cod, const QList<int>& tipos, const QString& campo, const QString& valor)
{
    verifico_nombre(campo);
    escribo_retenidos();
    QStringList kinds;
    for (int t : tipos)
        kinds << n(t);
    guardo_valores(m_db, [&] {
        bloqueo_documento(m_db, tipos.value(0), cod);
        // The sheets that hold the field.
        TVtxQuery q(m_db);
        q.LeoCompleto = true;
        q.SQL.Add(QStringLiteral("select distinct tipo, orden from TR600023"));
        q.SQL.Add(QStringLiteral("where codigo = ") + n(cod));
        q.SQL.Add(QStringLiteral("and tipo in (") + kinds.join(QLatin1Char(',')) + QLatin1Char(')'));
        q.SQL.Add(QStringLiteral("and campo = ") + q.StrQuoted(campo));
        q.Open();
        QList<QPair<int, int>> hojas;
        for (; !q.Eof(); q.Next())
            hojas << qMakePair(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
        q.Close();
        if (hojas.isEmpty())
            return false;
        const QStringList partes = trozos(valor + kSaltoLinea);
        for (const auto& [t, o] : hojas) {
            std::vector<TrozoImpreso> filas;
            for (int j = 0; j < partes.size(); ++j)
                filas.push_back({t, o, campo, partes[j], j});
            lineas_sql(cons, {QStringLiteral("delete from TR600023"),
                              QStringLiteral("where codigo = ") + n(cod) + QStringLiteral(" and tipo = ") + n(t)
                                  + QStringLiteral(" and orden = ") + n(o),
                              QStringLiteral("and campo = ") + cons.StrQuoted(campo)});
            cons.ExecSQL();
            inserto_trozos(cons, {{cod, &filas}});
        }
        return true;
    });
}

void Tdatos::seteo_numDNA_enImpresion(int cod, int tipoDoc, const QString& numDNA)
{
    reemplazo_campo(cod, tipoDoc == 1 ? QList<int>{1, 3} : QList<int>{tipoDoc}, QStringLiteral("CAMPO4-0"), numDNA);
}

void Tdatos::seteo_fecEmision_enImpresion(int cod, int tipoDoc, const QString& fecEmision)
{
    reemplazo_campo(cod, tipoDoc == 1 ? QList<int>{1, 3} : QList<int>{tipoDoc}, QStringLiteral("CAMPO6-0"),
                    fecEmision);
}

void Tdatos::seteo_dato_enImpresion(int cod, int tipoDoc, const QString& campo, const QString& valor)
{
    if (campo.trimmed().isEmpty())
        return;
    reemplazo_campo(cod, {tipoDoc}, campo, valor);
}

void Tdatos::cargo_consulta_impresion(int tipo, int cod)
{
    // Each kind's text and its form with markers, built once: the texts are the program's own.
    struct Consulta {
        QString texto;
        QString preparable;
        int marcas = 0;
    };
    static const auto consultas = [] {
        QHash<int, Consulta> r;
        for (int t = 1; t <= 4; ++t) {
            Consulta c;
            c.texto = doy_consulta_impresion(t);
            c.preparable = consulta_con_marcas(c.texto, &c.marcas);
            r.insert(t, c);
        }
        return r;
    }();
    const auto guardada = consultas.constFind(tipo);
    if (guardada == consultas.cend() || guardada->texto.isEmpty())
        return;
    const QString& texto = guardada->texto;
    try {
        // Parsing a print query costs more than running it: it is prepared once per connection,
        // the document's key bound to its markers. A text whose markers cannot be bound keeps
        // the key written in.
        const int marcas = guardada->marcas;
        const QString& preparable = guardada->preparable;
        // A CRT announced to the assembly scope: its rows were read with the other CRTs'.
        std::optional<armado::FilasDeConsulta> leidas;
        if (tipo == 2)
            leidas = armado::consulta_anunciada(m_db, cod);
        if (leidas) {
            lineas_sql(cons_impr, {reemplazo_codigo(texto, cod)});
            cons_impr.AbroLeido(leidas->registro, std::move(leidas->valores));
        } else if (!preparable.isEmpty()) {
            lineas_sql(cons_impr, {preparable});
            cons_impr.AbroPreparada(QVariantList(marcas, cod));
        } else {
            lineas_sql(cons_impr, {reemplazo_codigo(texto, cod)});
            cons_impr.Open();
        }
    } catch (const ErrorBase& e) {
        throw ErrorBase(QStringLiteral("Error al intentar ejecutar consulta de impresion. ERROR: ") + e.texto());
    }
}

void Tdatos::cargoConsultaDeImpresion(QStringList& lres, int tipoDoc) const
{
    lres = QStringList{doy_consulta_impresion(tipoDoc)};
}

void Tdatos::ejecutarConsultaDeImpresion(const QStringList& query, ControlSql* control)
{
    // A test run reads and never writes, and reads only what print queries may read.
    cons_impr.Close();
    ModeloFilas filas;
    try {
        ejecuto_consulta_lectura(cons_impr.Database(), query.join(QLatin1Char('\n')), filas, control);
    } catch (const ErrorBD& e) {
        throw ErrorBase(QStringLiteral("Error al ejecutar la consulta. Error: ") + e.texto());
    }
}

void Tdatos::modificarConsultaDeImpresion(const QStringList& newQuery, int tipoDoc)
{
    DBConn& dna = consDNA.Database();
    Transaccion tx(dna);
    const auto ejecuto = [&](const QStringList& lineas, const QString& error) {
        try {
            consDNA.Close();
            consDNA.SQL.Clear();
            for (const QString& l : lineas)
                consDNA.SQL.Add(l);
            consDNA.ExecSQL();
        } catch (const ErrorBase& e) {
            throw ErrorBase(error + QStringLiteral(": ") + e.texto());
        }
    };
    const QString borrar = QStringLiteral("No se pudo borrar la consulta de impresion del tipo ");
    ejecuto({QStringLiteral("delete from IMPTE007 where tipo = -9999")}, borrar + QStringLiteral("-9999"));
    for (int i = 0; i < newQuery.size(); ++i) {
        const QString error = QStringLiteral("No se pudo guardar la nueva consulta de impresion (1)");
        ejecuto({QStringLiteral("insert into IMPTE007 (tipo, orden)"), QStringLiteral("values(-9999,") + n(i) + QLatin1Char(')')},
                error);
        ejecuto({QStringLiteral("update IMPTE007 set"), QStringLiteral("texto = ") + consDNA.StrQuoted(newQuery[i]),
                 QStringLiteral("where tipo = -9999"), QStringLiteral("and orden = ") + n(i)},
                error);
    }
    ejecuto({QStringLiteral("delete from IMPTE007 where tipo = ") + n(tipoDoc)}, borrar + n(tipoDoc));
    ejecuto({QStringLiteral("update IMPTE007 set"), QStringLiteral("tipo = ") + n(tipoDoc),
             QStringLiteral("where tipo = -9999")},
            QStringLiteral("No se pudo guardar la nueva consulta de impresion (2)"));
    tx.commit();
}

int Tdatos::cantidad_hojas_continuacion(int codigoMic)
{
    escribo_retenidos();
    abro_sql(cons, {QStringLiteral("select max(orden) from TR600023"),
                    QStringLiteral("where codigo = ") + n(codigoMic) + QStringLiteral(" and tipo = 3")});
    const int r = cons.Eof() || cons.Fields(0).IsNull() ? 0 : cons.Fields(0).AsInteger();
    cons.Close();
    return r;
}

void copio_datos_impresion_crt(Tdatos& datos, int codViejo, int codNuevo, const QString& numeroNuevo)
{
    if (!datos.Existen_Datos_Cargados(2, codViejo))
        return;
    datos.cargo(2, codViejo, 0);
    datos.codigo = codNuevo;
    if (Tdato* d = datos.get_campo(QStringLiteral("CAMPO2-0")))
        d->datos = QStringList{numeroNuevo};
    datos.salvo();
}

}  // namespace dravolt
