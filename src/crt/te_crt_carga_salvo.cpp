#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "database/claves_en_lotes.h"
#include "database/dialecto.h"
#include "database/filas_enlazadas.h"
#include "database/filas_sql.h"
#include "database/filas_sqlite.h"
#include "database/resultados.h"
#include "database/sentencias_preparadas.h"
#include "database/sql_acotado.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_ciudades.h"
#include "parties/maestro.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "crt/guardado_crt.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "crt/te_crt_interno.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringBuilder>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace dravolt {

using namespace crt_interno;

crt_interno::BultosDeLineas crt_interno::bultos_por_linea(DBConn& db, const QList<int>& codigos)
{
    BultosDeLineas r;
    if (codigos.isEmpty())
        return r;
    // Each row says its part: 0 the lines' packages, 1 what the manifests allocate of them.
    leo_por_claves(db,
                   {{QStringLiteral("select 0, numero, linea, sum(bultos) from TR600003 where numero"),
                     QStringLiteral(" group by numero, linea")},
                    {QStringLiteral("select 1, cod_crt, linea, sum(bultos) from TR600009 where cod_crt"),
                     QStringLiteral(" group by cod_crt, linea")}},
                   codigos, [&](QSqlQuery& q) {
                       while (q.next())
                           (Campo(QStringLiteral("tabla"), q.value(0)).AsInteger() == 0 ? r.paquetes : r.asignados)
                               [Campo(QStringLiteral("numero"), q.value(1)).AsInteger()]
                               [Campo(QStringLiteral("linea"), q.value(2)).AsInteger()] =
                                   Campo(QStringLiteral("bultos"), q.value(3)).AsFloat();
                   });
    return r;
}

// ---- Load ----

void crt::inicializo()
{
    Codigo = 0;
    incierto = {};
    numero_libre_comprobado = false;
    con_saldos_guardados = false;
    saldos_guardados.reset();
    Monto_Flete = 0;
    Monto_Seguro = 0;
    Prorrateo_Flete = 0;
    Prorrateo_Seguro = 0;
    Numero.clear();
    empresa = 0;
    consignatario = 0;
    remitente = 0;
    destinatario = 0;
    PaisOrigen = 0;
    PaisDestino = 0;
    numero_dna = 0;
    peligrosa = false;
    saldo = 0;
    destinatario_transito = 0;
    operacion.clear();
    transito = false;
    destino = 0;
    imagen = 0;
    imagen_numerada = 0;
    numero_automatico = 0;
    frontera = 0;
    pornac = 0;
    porlim = 0;
    origen_mercaderia = 0;
    aduana_destino = 0;
    aduana_origen = 0;
    notificar = 0;
    lugar_emision.clear();
    lugar_carga.clear();
    lugar_flete.clear();
    // A new CRT never carries the previous one's dates, conditions, invoice or payment flags.
    fecha_carga = fecha_cero();
    fecha_creado = fecha_cero();
    creado_sin_desglose = false;
    fecha_emision = fecha_cero();
    porc_nacional = 0;
    porc_internacional = 0;
    porc_cruce = 0;
    condicion.clear();
    decl_valor = 0;
    decl_condicion.clear();
    incl_flete = 0;
    flete_externo = 0;
    reembolso = 0;
    factura.clear();
    pagorigennac = false;
    pagorigenint = false;
    pagorigencru = false;
    pagdestinonac = false;
    pagdestinoint = false;
    pagdestinocru = false;
    val_nac_or = 0;
    val_nac_dest = 0;
    val_cru_or = 0;
    val_cru_dest = 0;
    val_int_or = 0;
    val_int_dest = 0;
    monedaFlete = 0;
    monedaSeguro = 0;
    m_lineas.inicializar();
}

namespace {

// The header row into the CRT, each column read by name through `campo` (a missing one raises as
// the query object's FieldByName does).
template <typename F>
void cabezal_de(crt& k, F&& campo)
{
    auto entero = [&](const char* c) { return campo(c).AsInteger(); };
    auto real = [&](const char* c) { return campo(c).AsFloat(); };
    auto texto = [&](const char* c) { return campo(c).AsString(); };
    auto marca = [&](const char* c) { return entero(c) == 1; };

    k.Codigo = entero("codigo");
    k.Monto_Flete = real("Monto_Flete");
    k.Monto_Seguro = real("Monto_Seguro");
    k.Prorrateo_Flete = entero("Prorrateo_Flete");
    k.Prorrateo_Seguro = entero("Prorrateo_Seguro");
    k.Numero = texto("numero");
    k.empresa = entero("empresa");
    k.consignatario = entero("Consignatario");
    k.remitente = entero("remitente");
    k.destinatario = entero("destinatario");
    k.PaisOrigen = entero("PaisOrigen");
    k.PaisDestino = entero("PaisDestino");
    k.numero_dna = entero("numero_dna");
    k.peligrosa = marca("peligrosa");
    k.destinatario_transito = entero("destinatario_transito");
    k.operacion = texto("operacion");
    k.transito = marca("transito");
    k.destino = entero("destino");
    k.imagen = entero("imagen");
    k.imagen_numerada = entero("imagen_numerada");
    k.origen_mercaderia = entero("origen_mercaderia");
    k.aduana_destino = entero("aduana_destino");
    k.aduana_origen = entero("aduana_origen");
    k.notificar = entero("notificar");
    k.lugar_emision = texto("lugar_emision");
    k.lugar_carga = texto("lugar_carga");
    k.lugar_flete = texto("lugar_flete");
    k.porc_nacional = real("porc_nacional");
    k.porc_internacional = real("porc_lim");
    k.porc_cruce = real("porc_cruce");
    k.condicion = texto("condicion");
    k.decl_valor = real("decl_valor");
    k.decl_condicion = texto("decl_condicion");
    k.incl_flete = real("incl_flete");
    k.flete_externo = real("flete_externo");
    k.reembolso = real("reembolso");
    k.factura = texto("factura");
    k.pagorigennac = marca("pagorigennac");
    k.pagorigenint = marca("pagorigenlim");
    k.pagorigencru = marca("pagorigencru");
    k.pagdestinonac = marca("pagdestinonac");
    k.pagdestinoint = marca("pagdestinolim");
    k.pagdestinocru = marca("pagdestinocru");
    k.val_nac_or = real("val_nac_or");
    k.val_nac_dest = real("val_nac_dest");
    k.val_cru_or = real("val_cru_or");
    k.val_cru_dest = real("val_cru_dest");
    k.val_int_or = real("val_int_or");
    k.val_int_dest = real("val_int_dest");
    k.monedaFlete = entero("monedaFlete");
    k.monedaSeguro = entero("monedaSeguro");
    // The three dates live in columns a schema upgrade adds: one that is missing leaves the
    // dates not yet read as they were.
    try {
        k.fecha_carga = doy_fecha_de_texto(texto("fechacarga"));
        k.fecha_emision = doy_fecha_de_texto(texto("fechaemision"));
        k.fecha_creado = doy_fecha_de_texto(texto("fecha_creado"));
    } catch (const ErrorBase&) {
    }
}

}  // namespace

void crt::leo_cabezal()
{
    cabezal_de(*this, [&](const char* c) { return cons.FieldByName(QLatin1String(c)); });
}

namespace {

// The columns of a line's images and of a line that a load reads, in the order it reads them.
constexpr const char* kColumnasImagen[] = {"linea", "orden", "imagen", "secuencial", "estado", "operacion", "numerado"};
constexpr const char* kColumnasLinea[] = {"linea",  "descripcion", "tipobulto", "volumen", "valor",
                                          "bultos", "pesobruto",   "pesoneto",  "moneda",  "valorDeclarado"};

// The statements of a CRT's load: header, long descriptions, images, lines, with `K` where the
// CRT's code goes (the code itself, or "?" for statements kept prepared).
QString sentencia_cabezal(const QString& K)
{
    return QStringLiteral("select * from TR600004 where codigo=") + K;
}
QStringList sentencia_textos(const QString& K)
{
    return {QStringLiteral("select linea, texto from TR600127"), QStringLiteral("where cod_crt = ") + K,
            QStringLiteral("order by linea, orden")};
}
QStringList sentencia_imagenes(const QString& K)
{
    return {seleccion(kColumnasImagen) + QLatin1String(" from TR600126"), QStringLiteral("where codcrt = ") + K,
            QStringLiteral("order by linea, orden")};
}
QStringList sentencia_lineas(const QString& K)
{
    return {seleccion(kColumnasLinea) + QLatin1String(" from TR600003 where numero=") + K,
            QStringLiteral("order by linea")};
}

// The long descriptions of every line, by line number, read back from rows of a line and one
// of its pieces (linea, texto), in their order.
template <typename R>
QHash<int, QString> leo_textos(R& filas)
{
    QHash<int, QString> textos;
    QString* texto = nullptr;   // the text of the line number of the previous row
    int linea = 0;
    while (filas.siguiente()) {
        const int esta = filas.entero(0);
        if (!texto || esta != linea) {
            texto = &textos[esta];
            linea = esta;
        }
        *texto += filas.texto(1);
    }
    for (QString& t : textos)
        t = decodifico_descripcion(std::move(t));
    return textos;
}

// The one entry a loaded line's description holds: its long text (as leo_textos reads it back)
// when it has one, else its short one `corta` when that is not blank, else empty.
const QString& descripcion_cargada(const QHash<int, QString>& textos, int linea, const QString& corta)
{
    static const QString vacia;
    const auto texto = textos.constFind(linea);
    if ((texto == textos.cend() || texto->isEmpty()) && !recorto(QStringView(corta)).isEmpty())
        return corta;
    return texto == textos.cend() ? vacia : *texto;
}

template <typename R>
QHash<int, std::vector<imagen_lin_crt>> leo_imagenes(R& filas, int cod)
{
    QHash<int, std::vector<imagen_lin_crt>> imagenes;
    cada_fila(filas, kColumnasImagen, [&](const R& f, const std::vector<int>& c) {
        imagen_lin_crt i;
        i.crt = cod;
        i.linea = f.entero(c[0]);
        i.orden = f.entero(c[1]);
        i.imagen = f.entero(c[2]);
        i.secuencial = f.entero(c[3]);
        i.estado = f.entero(c[4]);
        i.operacion = f.texto(c[5]);
        i.numerado = f.entero(c[6]);
        imagenes[i.linea].push_back(i);
    });
    return imagenes;
}

template <typename R>
void leo_lineas(R& filas, crt& k, const QHash<int, QString>& textos,
                const QHash<int, std::vector<imagen_lin_crt>>& imagenes)
{
    cada_fila(filas, kColumnasLinea, [&](const R& f, const std::vector<int>& c) {
        crt_lin& l = k.add();
        l.linea = f.entero(c[0]);
        l.linea_guardada = l.linea;
        l.descripcionEnvio = f.texto(c[1]);
        l.tipobulto = f.texto(c[2]);
        l.volumen = f.real(c[3]);
        l.valor = f.real(c[4]);
        l.bultos = f.real(c[5]);
        l.pesobruto = f.real(c[6]);
        l.pesoneto = f.real(c[7]);
        l.moneda = f.entero(c[8]);
        l.valorDeclarado = f.real(c[9]);
        l.LineasDescripcion << descripcion_cargada(textos, l.linea, l.descripcionEnvio);
        const auto suyas = imagenes.constFind(l.linea);
        if (suyas != imagenes.cend())
            for (const imagen_lin_crt& i : *suyas)
                l.imagenes.add() = i;
    });
}

}  // namespace

bool crt::cargo(int cod)
{
    inicializo();
    if (dialecto(*m_db).sentencias_en_un_envio())
        return cargo_en_un_envio(cod);
    // Header, texts, images and lines from one snapshot: never one version's header with
    // another's lines while a workstation re-saves the CRT.
    Transaccion lectura(*m_db, Transaccion::Modo::Lectura);
    if (dialecto(*m_db).filas_en_manejador()) {
        // SQLite: the four selects are kept prepared on the connection with the CRT's code
        // bound, so loading CRT after CRT (a manifest's, a voucher's) parses and plans them once,
        // not each time. The query objects are left holding the statements the plain load leaves.
        // The rows are read on SQLite's own handle when the connection gives it (ResultadoSqlite).
        const auto leo = [&](const QStringList& lineas, const QVariantList& valores, const auto& lector) {
            leo_guardada(*m_db, lineas.join(QLatin1Char('\n')), valores, cons.log, lector);
        };
        const QString marca = QStringLiteral("?");
        bool hay = false;
        leo({sentencia_cabezal(marca)}, {cod}, [&](auto& filas) {
            hay = filas.siguiente();
            if (hay)
                cabezal_de(*this, [&](const char* c) { return filas.por_nombre(c); });
        });
        lineas_sql(cons, {sentencia_cabezal(n(cod))});
        if (!hay)
            return false;
        QHash<int, QString> textos;
        leo(sentencia_textos(marca), {Codigo}, [&](auto& filas) { textos = leo_textos(filas); });
        QHash<int, std::vector<imagen_lin_crt>> imagenes;
        leo(sentencia_imagenes(marca), {cod},
            [&](auto& filas) { imagenes = leo_imagenes(filas, cod); });
        leo(sentencia_lineas(marca), {Codigo}, [&](auto& filas) { leo_lineas(filas, *this, textos, imagenes); });
        lineas_sql(cons2, sentencia_imagenes(n(cod)));
        lineas_sql(cons, sentencia_lineas(n(Codigo)));
        return true;
    }
    lineas_sql(cons, {sentencia_cabezal(n(cod))});
    cons.Open();
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    leo_cabezal();
    cons.Close();

    const QString K = n(Codigo);
    // The long descriptions and images of every line, read once and handed to the lines. The
    // rows are walked forward, each column read by position.
    QHash<int, QString> textos;
    {
        FilasSql filas(cons2, sentencia_textos(K));
        textos = leo_textos(filas);
    }
    QHash<int, std::vector<imagen_lin_crt>> imagenes;
    {
        FilasSql filas(cons2, sentencia_imagenes(n(cod)));
        imagenes = leo_imagenes(filas, cod);
    }
    FilasSql filas(cons, sentencia_lineas(K));
    leo_lineas(filas, *this, textos, imagenes);
    return true;
}

bool crt::cargo_en_un_envio(int cod)
{
    // PostgreSQL: the four selects reach the server in one message, which outside a transaction
    // also opens and ends the snapshot they share (REPEATABLE READ READ ONLY), so a load costs
    // one trip instead of six. Inside the caller's transaction they read as its statements do.
    const bool propia = m_db->nivel_transaccion() == 0;
    const QString K = n(cod);
    QString texto;
    if (propia)
        texto = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;\n");
    texto += sentencia_cabezal(K) + QStringLiteral(";\n") + sentencia_textos(K).join(QLatin1Char('\n'))
             + QStringLiteral(";\n") + sentencia_imagenes(K).join(QLatin1Char('\n')) + QStringLiteral(";\n")
             + sentencia_lineas(K).join(QLatin1Char('\n'));
    if (propia)
        texto += QStringLiteral(";\nCOMMIT");
    else
        texto = con_punto_en_el_envio(*m_db, texto);   // a failure leaves the caller's transaction usable
    lineas_sql(cons, {texto});
    try {
        const std::unique_ptr<QSqlQuery> q = abro_lectura(*m_db, texto_para_sql(texto), cons.log);
        bool hay = false;
        QHash<int, QString> textos;
        QHash<int, std::vector<imagen_lin_crt>> imagenes;
        leo_resultados(*m_db, *q, texto, 4, QStringLiteral("La carga del CRT no devolvió todas sus filas"),
                       [&](int parte, Resultado& filas) {
                           switch (parte) {
                           case 0:
                               hay = filas.siguiente();
                               if (hay)
                                   cabezal_de(*this, [&](const char* c) { return filas.por_nombre(c); });
                               break;
                           case 1: textos = leo_textos(filas); break;
                           case 2: imagenes = leo_imagenes(filas, cod); break;
                           default: leo_lineas(filas, *this, textos, imagenes); break;
                           }
                       });
        if (!hay) {
            inicializo();
            return false;
        }
        return true;
    } catch (...) {
        // A failed statement leaves the snapshot's transaction open and aborted on the server.
        if (propia && !m_db->perdida()) {
            QSqlQuery fin(m_db->base());
            fin.exec(QStringLiteral("ROLLBACK"));
        } else if (!propia) {
            deshago_punto_del_envio(*m_db);
        }
        inicializo();
        throw;
    }
}

bool crt::cargo_crt(const QString& numCrt, int emp)
{
    lineas_sql(cons, {QStringLiteral("select codigo"), QStringLiteral("from TR600004"), QStringLiteral("where Numero=?"),
                      QStringLiteral("and empresa=?")});
    cons.AbroPreparada({texto_ligado(cons, numCrt), emp});
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    const int codigo = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
    cons.Close();
    return cargo(codigo);
}

bool crt::cargo_crt_activo()
{
    const QString numero = Numero;
    return cargo_crt(numero, empresa);
}

void crt::poner_id_cero()
{
    Codigo = 0;
    incierto = {};
    imagen = 0;
    imagen_numerada = 0;
    for (auto& l : m_lineas) {
        l->imagenes.inicializar();
        l->linea_guardada = 0;
    }
}

QString crt::DoyDescLarga(int cod_crt, int linea)
{
    // The line's long description read back as the load reads every line's.
    QHash<int, QString> textos;
    leo_guardada(
        *m_db,
        QStringLiteral("select linea, texto from TR600127 where cod_crt = ? and linea = ? order by linea, orden"),
        {cod_crt, linea}, cons.log, [&](auto& filas) { textos = leo_textos(filas); });
    return textos.value(linea);
}

bool crt::leo_resumen(int cod, ResumenCrt& r)
{
    QHash<int, ResumenCrt> leidos = leo_resumenes({cod});
    const auto it = leidos.find(cod);
    r = it == leidos.end() ? ResumenCrt() : std::move(*it);
    return it != leidos.end();
}

namespace {

// At most this many CRT keys go in one read of the summaries.
constexpr qsizetype kCrtsPorLectura = 64;

// The long descriptions of every line of the rows' CRTs (key, line, text, in their order), by CRT
// key and line number, read back as leo_textos reads one CRT's.
template <typename R>
void leo_textos_de_crts(R& filas, QHash<int, QHash<int, QString>>& textos)
{
    QString* texto = nullptr;   // the text of the CRT and line of the previous row
    int crt = 0, linea = 0;
    while (filas.siguiente()) {
        const int este = filas.entero(0), esta = filas.entero(1);
        if (!texto || este != crt || esta != linea) {
            texto = &textos[este][esta];
            crt = este;
            linea = esta;
        }
        *texto += filas.texto(2);
    }
}

}  // namespace

QHash<int, ResumenCrt> crt::leo_resumenes(const QList<int>& cods)
{
    QHash<int, ResumenCrt> r;
    QList<int> claves;
    for (const int c : cods)
        if (!claves.contains(c))
            claves << c;
    if (claves.isEmpty())
        return r;
    // The headers, texts and lines from one snapshot, as cargo reads them; on both engines
    // through statements kept prepared on the connection, each reading only what a summary shows.
    Transaccion lectura(*m_db, Transaccion::Modo::Lectura);
    for (qsizetype desde = 0; desde < claves.size(); desde += kCrtsPorLectura) {
        const QList<int> estas = claves.mid(desde, kCrtsPorLectura);
        QVariantList valores;
        const QString en = lugares_en(estas, valores);
        const auto leo = [&](const QString& texto, const auto& lector) {
            leo_guardada(*m_db, texto, valores, cons.log, lector);
        };
        // A key may hold more than one header row: the first one read counts.
        leo(QStringLiteral("select codigo, numero, remitente, destinatario from TR600004 where codigo") + en, [&](auto& filas) {
            while (filas.siguiente()) {
                const int cod = filas.entero(0);
                if (r.contains(cod))
                    continue;
                ResumenCrt& x = r[cod];
                x.numero = filas.texto(1);
                x.remitente = filas.entero(2);
                x.destinatario = filas.entero(3);
            }
        });
        QHash<int, QHash<int, QString>> textos;
        leo(QStringLiteral("select cod_crt, linea, texto from TR600127\nwhere cod_crt") + en
                + QStringLiteral("\norder by cod_crt, linea, orden"),
            [&](auto& filas) { leo_textos_de_crts(filas, textos); });
        for (QHash<int, QString>& t : textos)
            for (QString& x : t)
                x = decodifico_descripcion(std::move(x));
        // The lines of a key with no header are none of a summary's.
        leo(QStringLiteral("select numero, linea, tipobulto, descripcion from TR600003 where numero") + en
                + QStringLiteral("\norder by numero, linea"),
            [&](auto& filas) {
                ResumenCrt* x = nullptr;
                int cod = 0;
                const QHash<int, QString>* del_crt = nullptr;
                static const QHash<int, QString> ninguno;
                while (filas.siguiente()) {
                    const int este = filas.entero(0);
                    if (!x || este != cod) {
                        cod = este;
                        const auto it = r.find(cod);
                        x = it == r.end() ? nullptr : &*it;
                        const auto t = textos.constFind(cod);
                        del_crt = t == textos.cend() ? &ninguno : &*t;
                    }
                    if (!x)
                        continue;
                    ResumenCrt::Linea& l = x->lineas.emplace_back();
                    l.linea = filas.entero(1);
                    l.tipobulto = filas.texto(2);
                    l.descripcion = descripcion_cargada(*del_crt, l.linea, filas.texto(3));
                }
            });
    }
    return r;
}

}  // namespace dravolt
