#include "crt/te_crt.h"

#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "database/esquema.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "parties/maestro.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "crt/te_crt_interno.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dravolt {

using namespace crt_interno;

std::unique_ptr<crt> gl_crt;
std::unique_ptr<afectaciones_crt> gl_afectaciones_crt;

long long milesimas(double cantidad)
{
    const double m = cantidad * 1000.0;
    // Far below one thousandth, yet above the error a floating sum of such quantities carries.
    const double tolerancia = std::clamp(std::fabs(m) * 1e-13, 1e-6, 1e-2);
    return static_cast<long long>(std::trunc(m + (m < 0 ? -tolerancia : tolerancia)));
}

QStringList ListaRegistrosEnMemoria::textos() const
{
    QStringList r;
    for (const auto& f : filas)
        r << f.columnas.value(0);
    return r;
}

// ---- Long descriptions ----

QString codifico_descripcion(QStringView texto)
{
    // Tab, line feed, carriage return and "&", the only characters that may change.
    constexpr quint64 kEspeciales = (1ull << u'\t') | (1ull << u'\n') | (1ull << u'\r') | (1ull << u'&');
    QString r;
    r.reserve(texto.size() + texto.size() / 8);
    const QChar* d = texto.data();
    const qsizetype n = texto.size();
    qsizetype desde = 0;   // the start of the run of characters copied as they are
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (!((c < 64) & ((kEspeciales >> (c & 63)) & 1)))
            continue;
        QLatin1String cambio;
        QChar leido;
        if (c == u'\t')
            cambio = QLatin1String("&amp9;");
        else if (c == u'\n')
            cambio = QLatin1String("&amp10;");
        else if (c == u'\r')
            cambio = QLatin1String("&amp13;");
        else if (escape_en(texto, i, leido) > 0)
            cambio = QLatin1String("&amp38;");   // written text that would read back as an escape
        else
            continue;
        r.append(d + desde, i - desde);
        r += cambio;
        desde = i + 1;
    }
    r.append(d + desde, n - desde);
    return r;
}

QString decodifico_descripcion(QString&& texto)
{
    const qsizetype primero = texto.indexOf(QLatin1Char('&'));
    if (primero < 0)
        return std::move(texto);
    // Read back in place: every escape is longer than its character, so what is written never
    // reaches what is still to be read.
    QChar* d = texto.data();
    const qsizetype n = texto.size();
    qsizetype escrito = primero;
    for (qsizetype i = primero; i < n;) {
        QChar c;
        const int largo = d[i] == QLatin1Char('&') ? escape_en(texto, i, c) : 0;
        if (largo > 0) {
            d[escrito++] = c;
            i += largo;
        } else {
            d[escrito++] = d[i++];
        }
    }
    texto.truncate(escrito);
    return std::move(texto);
}

QString decodifico_descripcion(const QString& texto)
{
    return decodifico_descripcion(QString(texto));
}

QStringList piezas_descripcion(const QStringList& entradas)
{
    // The entries joined, each followed by a line break, then trimmed. One entry (the usual
    // case) is trimmed where it is: its line break is trimmed away.
    QString unidas;
    QStringView texto;
    if (entradas.size() == 1) {
        texto = entradas.front();
    } else {
        qsizetype largo = 0;
        for (const QString& e : entradas)
            largo += e.size() + 2;
        unidas.reserve(largo);
        for (const QString& e : entradas) {
            unidas += e;
            unidas += QLatin1String("\r\n");
        }
        texto = unidas;
    }
    return corto_en_piezas(codifico_descripcion(recorto(texto)), kPiezaDescripcion);
}

// ---- imagen_lin_crt / imagenes_lin_crt ----

void imagen_lin_crt::inicializo_imagen()
{
    *this = imagen_lin_crt();
}

imagen_lin_crt* imagenes_lin_crt::get_item_por_imagen(int num)
{
    for (auto& i : m_items)
        if (i->imagen == num)
            return i.get();
    return nullptr;
}

imagen_lin_crt* imagenes_lin_crt::get_item_por_ult_alta(int num)
{
    for (auto& i : m_items)
        if (i->imagen == num && i->operacion == QLatin1String("A"))
            return i.get();
    return nullptr;
}

imagen_lin_crt& imagenes_lin_crt::agrego_nueva(int num)
{
    imagen_lin_crt& i = add();
    i.imagen = num;
    i.secuencial = Count();
    i.estado = 0;
    i.operacion = QStringLiteral("A");
    i.numerado = 0;
    return i;
}

imagen_lin_crt& imagenes_lin_crt::AgregoImagen(int num)
{
    if (imagen_lin_crt* i = get_item_por_imagen(num))
        return *i;
    return agrego_nueva(num);
}

imagen_lin_crt& imagenes_lin_crt::add_img_por_ult_alta(int num)
{
    if (imagen_lin_crt* i = get_item_por_ult_alta(num))
        return *i;
    return agrego_nueva(num);
}

// ---- crt_lin ----

void crt_lin::inicializo_linea()
{
    linea = 0;
    tipobulto.clear();
    valor = 0;
    valorDeclarado = 0;
    bultos = 0;
    descripcionEnvio.clear();
    pesobruto = 0;
    pesoneto = 0;
    moneda = 0;
    saldo = false;
    volumen = 0;
    imagenes.inicializar();
    LineasDescripcion.clear();
    linea_guardada = 0;
}

QString crt_lin::descripcion() const
{
    QString r;
    for (const QString& e : LineasDescripcion)
        r += e + QStringLiteral("\r\n");
    return r;
}

void crt_lin::setDescripcion(const QString& texto)
{
    LineasDescripcion.clear();
    LineasDescripcion << texto;
}

namespace {

// The first text line of the entries joined, each followed by a line break, and trimmed (the
// first line of crt_lin::descripcion() trimmed), found in the entries themselves: a line never
// spans two entries.
QStringView primera_linea(const QStringList& entradas)
{
    for (qsizetype k = 0; k < entradas.size(); ++k) {
        const QStringView e = entradas[k];
        qsizetype desde = 0;
        while (desde < e.size() && es_blanco(e[desde]))
            ++desde;
        if (desde == e.size())
            continue;   // blank, and so is its line break
        qsizetype fin = desde;
        while (fin < e.size() && e[fin] != QLatin1Char('\r') && e[fin] != QLatin1Char('\n'))
            ++fin;
        // The line keeps its trailing blanks only when something else follows it; otherwise the
        // trim took them.
        bool sigue = std::any_of(e.begin() + fin, e.end(), [](QChar c) { return !es_blanco(c); });
        for (qsizetype j = k + 1; j < entradas.size() && !sigue; ++j)
            sigue = std::any_of(entradas[j].begin(), entradas[j].end(), [](QChar c) { return !es_blanco(c); });
        if (!sigue)
            while (fin > desde && es_blanco(e[fin - 1]))
                --fin;
        return e.mid(desde, fin - desde);
    }
    return {};
}

// The CRTs' table as first made; `dbl` the engine's type for amounts, after a blank.
QString tabla_crts(const QString& dbl)
{
    const QStringList lineas = {
        QStringLiteral("create table TR600004("),
        QStringLiteral("codigo integer,"),
        QStringLiteral("numero varchar(25),"),
        QStringLiteral("empresa integer,"),
        QStringLiteral("numero_dna integer,"),
        QStringLiteral("operacion varchar(3),"),
        QStringLiteral("Consignatario integer,"),
        QStringLiteral("remitente integer,"),
        QStringLiteral("destinatario integer,"),
        QStringLiteral("peligrosa integer,"),
        QStringLiteral("Monto_Flete") + dbl + QLatin1Char(','),
        QStringLiteral("Monto_Seguro") + dbl + QLatin1Char(','),
        QStringLiteral("Prorrateo_Flete integer,"),
        QStringLiteral("Prorrateo_Seguro integer,"),
        QStringLiteral("PaisDestino integer,"),
        QStringLiteral("PaisOrigen integer,"),
        QStringLiteral("imagen integer,"),
        QStringLiteral("imagen_numerada integer,"),
        QStringLiteral("notificar integer,"),
        QStringLiteral("lugar_emision varchar(100),"),
        QStringLiteral("lugar_carga varchar(100),"),
        QStringLiteral("lugar_flete varchar(100),"),
        QStringLiteral("fecha_carga varchar(8),"),
        QStringLiteral("porc_nacional float,"),
        QStringLiteral("porc_lim float,"),
        QStringLiteral("porc_cruce float,"),
        QStringLiteral("condicion varchar(3),"),
        QStringLiteral("decl_valor") + dbl + QLatin1Char(','),
        QStringLiteral("decl_condicion varchar(3),"),
        QStringLiteral("incl_flete") + dbl + QLatin1Char(','),
        QStringLiteral("flete_externo") + dbl + QLatin1Char(','),
        QStringLiteral("reembolso") + dbl + QLatin1Char(','),
        QStringLiteral("factura varchar(100),"),
        QStringLiteral("pagorigennac integer,"),
        QStringLiteral("pagorigenlim integer,"),
        QStringLiteral("pagorigencru integer,"),
        QStringLiteral("origen_mercaderia integer,"),
        QStringLiteral("aduana_destino integer,"),
        QStringLiteral("aduana_origen integer,"),
        QStringLiteral("pagdestinonac integer,"),
        QStringLiteral("pagdestinolim integer,"),
        QStringLiteral("pagdestinocru integer,"),
        QStringLiteral("val_nac_or") + dbl + QLatin1Char(','),
        QStringLiteral("val_nac_dest") + dbl + QLatin1Char(','),
        QStringLiteral("val_cru_or") + dbl + QLatin1Char(','),
        QStringLiteral("val_cru_dest") + dbl + QLatin1Char(','),
        QStringLiteral("val_int_or") + dbl + QLatin1Char(','),
        QStringLiteral("val_int_dest") + dbl + QLatin1Char(','),
        QStringLiteral("destinatario_transito integer,"),
        QStringLiteral("transito integer,"),
        QStringLiteral("destino integer)"),
    };
    return lineas.join(QLatin1Char('\n'));
}

// The CRT lines' table as first made.
QString tabla_lineas(const QString& dbl)
{
    const QStringList lineas = {
        QStringLiteral("create table TR600003 ("),
        QStringLiteral("numero integer,"),
        QStringLiteral("valor") + dbl + QLatin1Char(','),
        QStringLiteral("bultos") + dbl + QLatin1Char(','),
        QStringLiteral("descripcion varchar(240),"),
        QStringLiteral("pesobruto") + dbl + QLatin1Char(','),
        QStringLiteral("pesoneto") + dbl + QLatin1Char(','),
        QStringLiteral("moneda integer,"),
        QStringLiteral("codorigen integer,"),
        QStringLiteral("linea integer,"),
        QStringLiteral("linea_dna integer,"),
        QStringLiteral("tipobulto varchar(3),"),
        QStringLiteral("saldo integer,"),
        QStringLiteral("volumen") + dbl + QLatin1Char(','),
        QStringLiteral("posicion varchar(240))"),
    };
    return lineas.join(QLatin1Char('\n'));
}

}  // namespace

QString crt_lin::descripcion_corta() const
{
    // The first text line of the description as it is stored (trimmed), so that a line reads
    // the same whether its entries came from the editor (one per text line) or from a load
    // (one entry holding every line). Only that line is read and cleaned.
    const QString primera = corto_sin_partir_escape(primera_linea(LineasDescripcion), kDescripcionCorta).toString();
    // Cleaning turns "&" into "&amp;": cut again so the column never overflows.
    return quito_acentos(primera, kDescripcionCorta);
}

// ---- crt ----

crt::crt(DBConn& db)
    : m_db(&db), cons(db), cons1(db), cons2(db), m_afectaciones(std::make_unique<afectaciones_crt>(db))
{
    // Results are read whole, so a query may be walked while the object writes or reads more.
    cons.LeoCompleto = true;
    cons1.LeoCompleto = true;
    cons2.LeoCompleto = true;
    verifico_tablas();
}

crt::~crt() = default;

void crt::uso_maestros(const Maestros* maestros)
{
    if (maestros)
        m_maestros.emplace(*maestros);
    else
        m_maestros.reset();
}

void crt::verifico_tablas()
{
    // Both tables and their later columns in one transaction; a table or column that is
    // missing (a database that lost the lines table, a start stopped half-way) is made again.
    creo_tablas();
}

void crt::creo_tablas()
{
    const QString dbl = QLatin1Char(' ') + cons.DoubleDef();
    QStringList sentencias;
    sentencias << tabla_crts(dbl) << tabla_lineas(dbl);
    // A CRT is looked up by its number and company (saves, imports, the number checks).
    sentencias << QStringLiteral("create index TR600004X01 on TR600004 (numero,empresa)");
    sentencias << QStringLiteral("alter table TR600004 add monedaFlete integer")
               << QStringLiteral("alter table TR600004 add monedaSeguro integer")
               << QStringLiteral("alter table TR600003 add valorDeclarado") + dbl
               // 1 while an imported CRT waits for its freight split (see falta_desglose)
               << QStringLiteral("alter table TR600004 add falta_desglose integer")
               // 1 from its settlement ("Saldar CRT") until a save of the CRT opens it again
               << QStringLiteral("alter table TR600004 add saldado integer");
    cons.Close();
    esquema::aseguro_tablas(*m_db, sentencias);
}

// ---- The lines ----

crt_lin& crt::add()
{
    crt_lin& l = m_lineas.add();
    l.inicializo_linea();
    return l;
}

std::vector<crt_lin> crt::copia_lineas() const
{
    std::vector<crt_lin> r;
    r.reserve(static_cast<std::size_t>(m_lineas.Count()));
    for (const auto& l : m_lineas)
        r.push_back(*l);
    return r;
}

void crt::reemplazo_lineas(const std::vector<crt_lin>& lineas)
{
    m_lineas.inicializar();
    for (const crt_lin& l : lineas)
        m_lineas.add() = l;
}

crt_lin* crt::get_linea(int linea)
{
    crt_lin* r = nullptr;
    for (auto& l : m_lineas)
        if (l->linea == linea)
            r = l.get();
    return r;
}

crt_lin& crt::agrego_lineas_para_aso(int linea_mayor)
{
    crt_lin& l = add();
    l.linea = linea_mayor;
    return l;
}

QString crt::tipo_de_bulto_de_la_linea(int linea) const
{
    const crt_lin* r = nullptr;
    for (const auto& l : m_lineas)
        if (l->linea == linea)
            r = l.get();
    return r ? r->tipobulto : QString();
}

bool crt::hay_lineas_con_bultos_cero() const
{
    return std::any_of(m_lineas.begin(), m_lineas.end(),
                       [](const auto& l) { return milesimas(l->bultos) <= 0; });
}

}  // namespace dravolt
