#include "crt/te_crt.h"

#include "common/bitacora.h"
#include "common/fechas.h"
#include "common/funciones.h"
#include "common/mensajes.h"
#include "common/transaccion.h"
#include "parties/maestro.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_ciudades.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dravolt {

std::unique_ptr<crt> gl_crt;
std::unique_ptr<afectaciones_crt> gl_afectaciones_crt;

namespace {

// Column widths of the texts the CRT writes.
constexpr int kNumero = 25;
constexpr int kOperacion = 3;
constexpr int kLugar = 100;
constexpr int kCondicion = 3;
constexpr int kFactura = 100;
constexpr int kTipoBulto = 3;
constexpr int kDescripcionCorta = 240;
constexpr int kPiezaDescripcion = 250;
constexpr int kOperacionImagen = 1;

QString n(int valor)
{
    return QString::number(valor);
}

// The yyyyMMdd text of a stored date; the unset date is "18991230".
QString texto_fecha(const QDate& d)
{
    return es_fecha_cero(d) ? QStringLiteral("18991230") : d.toString(QStringLiteral("yyyyMMdd"));
}

// Fixed point with two decimals, point separator, no grouping.
QString dos_decimales(double v)
{
    QString t = QString::number(v, 'f', 2).trimmed();
    if (t == QLatin1String("-0.00"))
        t = QStringLiteral("0.00");
    return t;
}

// A balance without the noise of floating sums (stored quantities carry six decimals at most).
double sin_ruido(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0.0 ? 0.0 : r;
}

// Runs the statement held in the query; any failure becomes `mensaje` (the cause goes to the log).
void ejecuto_o_falla(TVtxQuery& q, const QString& mensaje)
{
    try {
        q.ExecSQL();
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << mensaje << ":" << e.texto();
        throw ErrorBase(mensaje);
    }
}

void lineas_sql(TVtxQuery& q, std::initializer_list<QString> lineas)
{
    q.Close();
    q.SQL.Clear();
    for (const QString& l : lineas)
        q.SQL.Add(l);
}

// The names the lists show, from the global look-up objects (empty while one does not exist).
QString nombre_cliente(int cod)
{
    return gl_clientes && cod != 0 ? gl_clientes->doy_nombre(cod) : QString();
}

QString nombre_empresa(int cod)
{
    return gl_empresa && cod != 0 ? gl_empresa->doy_nombre(cod) : QString();
}

QString nombre_pais(int cod)
{
    return gl_paises && cod != 0 ? gl_paises->doy_nombre(cod) : QString();
}

QString nombre_ciudad(int cod)
{
    return gl_ciudades && cod != 0 ? gl_ciudades->Doy_nombre(cod) : QString();
}

QString nombre_moneda(int cod)
{
    return gl_monedas && cod != 0 ? gl_monedas->doy_nombre(cod) : QString();
}

// The text cut into consecutive pieces of at most `largo` characters, never splitting a
// character made of two UTF-16 units.
QStringList corto_en_piezas(const QString& texto, int largo)
{
    QStringList piezas;
    qsizetype i = 0;
    while (i < texto.size()) {
        qsizetype fin = std::min<qsizetype>(i + largo, texto.size());
        if (fin < texto.size() && fin > i + 1 && texto.at(fin - 1).isHighSurrogate())
            --fin;
        piezas << texto.mid(i, fin - i);
        i = fin;
    }
    return piezas;
}

// At position i of the text, one of the escapes of a stored long description ("&amp" in any
// case, then exactly 9, 10, 13 or 38, then ";"): its length and the character it stands for;
// 0 when there is none.
int escape_en(const QString& t, qsizetype i, QChar& c)
{
    static const QLatin1String prefijo("&amp");
    if (t.size() - i < 6 || QStringView(t).mid(i, 4).compare(prefijo, Qt::CaseInsensitive) != 0)
        return 0;
    static const struct { QLatin1String numero; char16_t caracter; } escapes[] = {
        {QLatin1String("9;"), u'\t'},
        {QLatin1String("10;"), u'\n'},
        {QLatin1String("13;"), u'\r'},
        {QLatin1String("38;"), u'&'},
    };
    const QStringView resto = QStringView(t).mid(i + 4);
    for (const auto& e : escapes) {
        if (resto.startsWith(e.numero)) {
            c = QChar(e.caracter);
            return static_cast<int>(4 + e.numero.size());
        }
    }
    return 0;
}

}  // namespace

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

QString codifico_descripcion(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + texto.size() / 8);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        QChar leido;
        if (c == QLatin1Char('\t'))
            r += QLatin1String("&amp9;");
        else if (c == QLatin1Char('\n'))
            r += QLatin1String("&amp10;");
        else if (c == QLatin1Char('\r'))
            r += QLatin1String("&amp13;");
        else if (c == QLatin1Char('&') && escape_en(texto, i, leido) > 0)
            r += QLatin1String("&amp38;");   // written text that would read back as an escape
        else
            r += c;
    }
    return r;
}

QString decodifico_descripcion(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size();) {
        QChar c;
        const int largo = texto.at(i) == QLatin1Char('&') ? escape_en(texto, i, c) : 0;
        if (largo > 0) {
            r += c;
            i += largo;
        } else {
            r += texto.at(i);
            ++i;
        }
    }
    return r;
}

QStringList piezas_descripcion(const QStringList& entradas)
{
    QString texto;
    for (const QString& e : entradas)
        texto += e + QStringLiteral("\r\n");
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

QString crt_lin::descripcion_corta() const
{
    // The first text line of the description as it is stored (trimmed), so that a line reads
    // the same whether its entries came from the editor (one per text line) or from a load
    // (one entry holding every line).
    const QString texto = recorto(descripcion());
    qsizetype fin = texto.size();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == QLatin1Char('\r') || texto.at(i) == QLatin1Char('\n')) {
            fin = i;
            break;
        }
    }
    const QString primera = corto_sin_partir_escape(texto.left(fin), kDescripcionCorta);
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

    // A city converted into another, or deleted, leaves no CRT naming it as destination.
    static const bool registrado = [] {
        agrego_reasignacion_ciudad([](int ciudad_origen, int ciudad_destino) {
            if (gl_crt)
                gl_crt->reasigno_ciudad(ciudad_origen, ciudad_destino);
        });
        return true;
    }();
    (void)registrado;
}

crt::~crt() = default;

namespace {

bool existe_columna(DBConn& db, TVtxQuery& q, const QString& tabla, const QString& columna)
{
    return intento(db, [&] {
        lineas_sql(q, {QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla,
                       QStringLiteral("where 1=0")});
        q.Open();
        q.Close();
    });
}

}  // namespace

void crt::verifico_tablas()
{
    // Each table is probed on its own, so a database that has the header table but lost the
    // lines table gets it back.
    const bool hay_cabezal = existe_columna(*m_db, cons, QStringLiteral("TR600004"), QStringLiteral("codigo"));
    const bool hay_lineas = existe_columna(*m_db, cons, QStringLiteral("TR600003"), QStringLiteral("numero"));
    if (!hay_cabezal || !hay_lineas)
        creo_tablas();
    struct Columna { const char* tabla; const char* nombre; TipoCampo tipo; };
    const Columna columnas[] = {
        {"TR600004", "monedaFlete", ftInteger},
        {"TR600004", "monedaSeguro", ftInteger},
        {"TR600003", "valorDeclarado", ftFloat},
    };
    for (const Columna& c : columnas) {
        const QString tabla = QString::fromLatin1(c.tabla);
        const QString nombre = QString::fromLatin1(c.nombre);
        if (!existe_columna(*m_db, cons, tabla, nombre))
            cons.verificar_campo(nombre, tabla, c.tipo, 0);
    }
}

void crt::creo_tablas()
{
    const QString dbl = QLatin1Char(' ') + cons.DoubleDef();
    if (!existe_columna(*m_db, cons, QStringLiteral("TR600004"), QStringLiteral("codigo"))) {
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
        cons.Close();
        cons.SQL.Clear();
        for (const QString& l : lineas)
            cons.SQL.Add(l);
        cons.ExecSQL();
    }
    if (!existe_columna(*m_db, cons, QStringLiteral("TR600003"), QStringLiteral("numero"))) {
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
        cons.Close();
        cons.SQL.Clear();
        for (const QString& l : lineas)
            cons.SQL.Add(l);
        cons.ExecSQL();
    }
}

// ---- The lines ----

crt_lin& crt::add()
{
    crt_lin& l = m_lineas.add();
    l.inicializo_linea();
    return l;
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

// ---- Load ----

void crt::inicializo()
{
    Codigo = 0;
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

void crt::leo_cabezal()
{
    auto entero = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
    auto real = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsFloat(); };
    auto texto = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
    auto marca = [&](const char* c) { return entero(c) == 1; };

    Codigo = entero("codigo");
    Monto_Flete = real("Monto_Flete");
    Monto_Seguro = real("Monto_Seguro");
    Prorrateo_Flete = entero("Prorrateo_Flete");
    Prorrateo_Seguro = entero("Prorrateo_Seguro");
    Numero = texto("numero");
    empresa = entero("empresa");
    consignatario = entero("Consignatario");
    remitente = entero("remitente");
    destinatario = entero("destinatario");
    PaisOrigen = entero("PaisOrigen");
    PaisDestino = entero("PaisDestino");
    numero_dna = entero("numero_dna");
    peligrosa = marca("peligrosa");
    destinatario_transito = entero("destinatario_transito");
    operacion = texto("operacion");
    transito = marca("transito");
    destino = entero("destino");
    imagen = entero("imagen");
    imagen_numerada = entero("imagen_numerada");
    origen_mercaderia = entero("origen_mercaderia");
    aduana_destino = entero("aduana_destino");
    aduana_origen = entero("aduana_origen");
    notificar = entero("notificar");
    lugar_emision = texto("lugar_emision");
    lugar_carga = texto("lugar_carga");
    lugar_flete = texto("lugar_flete");
    porc_nacional = real("porc_nacional");
    porc_internacional = real("porc_lim");
    porc_cruce = real("porc_cruce");
    condicion = texto("condicion");
    decl_valor = real("decl_valor");
    decl_condicion = texto("decl_condicion");
    incl_flete = real("incl_flete");
    flete_externo = real("flete_externo");
    reembolso = real("reembolso");
    factura = texto("factura");
    pagorigennac = marca("pagorigennac");
    pagorigenint = marca("pagorigenlim");
    pagorigencru = marca("pagorigencru");
    pagdestinonac = marca("pagdestinonac");
    pagdestinoint = marca("pagdestinolim");
    pagdestinocru = marca("pagdestinocru");
    val_nac_or = real("val_nac_or");
    val_nac_dest = real("val_nac_dest");
    val_cru_or = real("val_cru_or");
    val_cru_dest = real("val_cru_dest");
    val_int_or = real("val_int_or");
    val_int_dest = real("val_int_dest");
    monedaFlete = entero("monedaFlete");
    monedaSeguro = entero("monedaSeguro");
    // The three dates live in columns a schema upgrade adds: one that is missing leaves the
    // dates not yet read as they were.
    try {
        fecha_carga = doy_fecha_de_texto(texto("fechacarga"));
        fecha_emision = doy_fecha_de_texto(texto("fechaemision"));
        fecha_creado = doy_fecha_de_texto(texto("fecha_creado"));
    } catch (const ErrorBase&) {
    }
}

bool crt::cargo(int cod)
{
    inicializo();
    lineas_sql(cons, {QStringLiteral("select * from TR600004 where codigo=") + n(cod)});
    cons.Open();
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    leo_cabezal();
    cons.Close();

    const QString K = n(Codigo);
    // The long descriptions and images of every line, read once and handed to the lines.
    QHash<int, QString> textos;
    lineas_sql(cons2, {QStringLiteral("select linea, orden, texto from TR600127"),
                       QStringLiteral("where cod_crt = ") + K, QStringLiteral("order by linea, orden")});
    for (cons2.Open(); !cons2.Eof(); cons2.Next())
        textos[cons2.FieldByName(QStringLiteral("linea")).AsInteger()] +=
            cons2.FieldByName(QStringLiteral("texto")).AsString();
    cons2.Close();

    QHash<int, std::vector<imagen_lin_crt>> imagenes;
    lineas_sql(cons2, {QStringLiteral("select * from TR600126"), QStringLiteral("where codcrt = ") + n(cod),
                       QStringLiteral("order by linea, orden")});
    for (cons2.Open(); !cons2.Eof(); cons2.Next()) {
        imagen_lin_crt i;
        i.crt = cod;
        i.linea = cons2.FieldByName(QStringLiteral("linea")).AsInteger();
        i.orden = cons2.FieldByName(QStringLiteral("orden")).AsInteger();
        i.imagen = cons2.FieldByName(QStringLiteral("imagen")).AsInteger();
        i.secuencial = cons2.FieldByName(QStringLiteral("secuencial")).AsInteger();
        i.estado = cons2.FieldByName(QStringLiteral("estado")).AsInteger();
        i.operacion = cons2.FieldByName(QStringLiteral("operacion")).AsString();
        i.numerado = cons2.FieldByName(QStringLiteral("numerado")).AsInteger();
        imagenes[i.linea].push_back(i);
    }
    cons2.Close();

    lineas_sql(cons, {QStringLiteral("select * from TR600003 where numero=") + K, QStringLiteral("order by linea")});
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        crt_lin& l = add();
        l.linea = cons.FieldByName(QStringLiteral("linea")).AsInteger();
        l.descripcionEnvio = cons.FieldByName(QStringLiteral("descripcion")).AsString();
        l.tipobulto = cons.FieldByName(QStringLiteral("tipobulto")).AsString();
        l.volumen = cons.FieldByName(QStringLiteral("volumen")).AsFloat();
        l.valor = cons.FieldByName(QStringLiteral("valor")).AsFloat();
        l.bultos = cons.FieldByName(QStringLiteral("bultos")).AsFloat();
        l.pesobruto = cons.FieldByName(QStringLiteral("pesobruto")).AsFloat();
        l.pesoneto = cons.FieldByName(QStringLiteral("pesoneto")).AsFloat();
        l.moneda = cons.FieldByName(QStringLiteral("moneda")).AsInteger();
        l.valorDeclarado = cons.FieldByName(QStringLiteral("valorDeclarado")).AsFloat();
        const QString texto = decodifico_descripcion(textos.value(l.linea));
        if (texto.isEmpty() && !recorto(l.descripcionEnvio).isEmpty())
            l.LineasDescripcion << l.descripcionEnvio;
        else
            l.LineasDescripcion << texto;
        for (const imagen_lin_crt& i : imagenes.value(l.linea))
            l.imagenes.add() = i;
    }
    cons.Close();
    return true;
}

bool crt::cargo_crt(const QString& numCrt, int emp)
{
    lineas_sql(cons, {QStringLiteral("select codigo"), QStringLiteral("from TR600004"),
                      QStringLiteral("where Numero=") + cons.StrQuoted(numCrt),
                      QStringLiteral("and empresa=") + n(emp)});
    cons.Open();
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
    imagen = 0;
    imagen_numerada = 0;
    for (auto& l : m_lineas)
        l->imagenes.inicializar();
}

QString crt::DoyDescLarga(int cod_crt, int linea)
{
    lineas_sql(cons, {QStringLiteral("select texto from TR600127"), QStringLiteral("where cod_crt = ") + n(cod_crt),
                      QStringLiteral("and linea = ") + n(linea), QStringLiteral("order by orden")});
    QString texto;
    for (cons.Open(); !cons.Eof(); cons.Next())
        texto += cons.FieldByName(QStringLiteral("texto")).AsString();
    cons.Close();
    return decodifico_descripcion(texto);
}

// ---- Save ----

bool crt::salvo()
{
    const int codigo_antes = Codigo;
    try {
        // Stored as the editor stores it, so that the number checks compare like with like.
        Numero = Numero.trimmed();
        maestro::verifico_ancho(Numero, kNumero, "numero");
        maestro::verifico_ancho(operacion, kOperacion, "operacion");
        maestro::verifico_ancho(lugar_emision, kLugar, "lugar_emision");
        maestro::verifico_ancho(lugar_carga, kLugar, "lugar_carga");
        maestro::verifico_ancho(lugar_flete, kLugar, "lugar_flete");
        maestro::verifico_ancho(condicion, kCondicion, "condicion");
        maestro::verifico_ancho(decl_condicion, kCondicion, "decl_condicion");
        maestro::verifico_ancho(factura, kFactura, "factura");

        Transaccion tx(*m_db);
        // The save opens with a write, so that it holds the database's write intent from its first
        // statement on every engine, and the key allocation's savepoint is never the
        // transaction's first statement (which the PostgreSQL driver does not keep).
        lineas_sql(cons, {QStringLiteral("delete from TR600004 where 1=0")});
        cons.ExecSQL();
        if (Codigo == 0)
            Codigo = cons.ProximoCodigo(QStringLiteral("TR600004"), 0, QStringLiteral("CODIGO"));
        escribo_cabezal();
        salvo_lineas();
        tx.commit();
        return true;
    } catch (const ErrorBase& e) {
        // Everything was undone: a new CRT has no key, since its key row is gone too.
        Codigo = codigo_antes;
        qCWarning(lcBD).noquote() << "No se guardó el crt" << Numero << ":" << e.texto();
        muestro_mensaje_error(QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ") + e.texto());
        return false;
    }
}

void crt::escribo_cabezal()
{
    auto q = [&](const QString& t) { return cons.StrQuoted(t); };
    auto f = [&](double v) { return cons.FloatToStr(v); };
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    // Dates are written as their eight digits, quoted so that a year below 1000 keeps its zeros.
    auto d = [&](const QDate& v) { return q(texto_fecha(v)); };
    const QString c = QStringLiteral(",");

    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("update TR600004 set "));
    cons.SQL.Add(QStringLiteral("Numero = ") + q(Numero) + c);
    cons.SQL.Add(QStringLiteral("empresa = ") + n(empresa) + c);
    cons.SQL.Add(QStringLiteral("remitente = ") + n(remitente) + c);
    cons.SQL.Add(QStringLiteral("consignatario = ") + n(consignatario) + c);
    cons.SQL.Add(QStringLiteral("destinatario = ") + n(destinatario) + c);
    cons.SQL.Add(QStringLiteral("peligrosa = ") + b(peligrosa) + c);
    cons.SQL.Add(QStringLiteral("PaisOrigen=") + n(PaisOrigen) + c);
    cons.SQL.Add(QStringLiteral("PaisDestino=") + n(PaisDestino) + c);
    cons.SQL.Add(QStringLiteral("Monto_Flete =") + f(Monto_Flete) + c);
    cons.SQL.Add(QStringLiteral("Monto_Seguro =") + f(Monto_Seguro) + c);
    cons.SQL.Add(QStringLiteral("Prorrateo_Flete=") + n(Prorrateo_Flete) + c);
    cons.SQL.Add(QStringLiteral("Prorrateo_Seguro= ") + n(Prorrateo_Seguro) + c);
    cons.SQL.Add(QStringLiteral("destinatario_transito=") + n(destinatario_transito) + c);
    cons.SQL.Add(QStringLiteral("Numero_dna= ") + n(numero_dna) + c);
    cons.SQL.Add(QStringLiteral("operacion=") + q(operacion) + c);
    cons.SQL.Add(QStringLiteral("imagen= ") + n(imagen) + c);
    cons.SQL.Add(QStringLiteral("imagen_numerada= ") + n(imagen_numerada) + c);
    cons.SQL.Add(QStringLiteral("transito=") + b(transito) + c);
    cons.SQL.Add(QStringLiteral("notificar=") + n(notificar) + c);
    cons.SQL.Add(QStringLiteral("lugar_emision=") + q(lugar_emision) + c);
    cons.SQL.Add(QStringLiteral("lugar_carga=") + q(lugar_carga) + c);
    cons.SQL.Add(QStringLiteral("lugar_flete=") + q(lugar_flete) + c);
    cons.SQL.Add(QStringLiteral("fechacarga=") + d(fecha_carga) + c);
    cons.SQL.Add(QStringLiteral("fechaemision=") + d(fecha_emision) + c);
    cons.SQL.Add(QStringLiteral("fecha_creado =") + d(fecha_creado) + c);
    cons.SQL.Add(QStringLiteral("porc_nacional=") + f(porc_nacional) + c);
    cons.SQL.Add(QStringLiteral("porc_lim=") + f(porc_internacional) + c);
    cons.SQL.Add(QStringLiteral("porc_cruce=") + f(porc_cruce) + c);
    cons.SQL.Add(QStringLiteral("condicion=") + q(condicion) + c);
    cons.SQL.Add(QStringLiteral("decl_valor=") + f(decl_valor) + c);
    cons.SQL.Add(QStringLiteral("decl_condicion=") + q(decl_condicion) + c);
    cons.SQL.Add(QStringLiteral("incl_flete=") + f(incl_flete) + c);
    cons.SQL.Add(QStringLiteral("flete_externo=") + f(flete_externo) + c);
    cons.SQL.Add(QStringLiteral("reembolso=") + f(reembolso) + c);
    cons.SQL.Add(QStringLiteral("factura=") + q(factura) + c);
    cons.SQL.Add(QStringLiteral("origen_mercaderia= ") + n(origen_mercaderia) + c);
    cons.SQL.Add(QStringLiteral("aduana_destino= ") + n(aduana_destino) + c);
    cons.SQL.Add(QStringLiteral("aduana_origen=") + n(aduana_origen) + c);
    cons.SQL.Add(QStringLiteral("pagorigennac=") + b(pagorigennac) + c);
    cons.SQL.Add(QStringLiteral("pagorigenlim=") + b(pagorigenint) + c);
    cons.SQL.Add(QStringLiteral("pagorigencru=") + b(pagorigencru) + c);
    cons.SQL.Add(QStringLiteral("pagdestinonac=") + b(pagdestinonac) + c);
    cons.SQL.Add(QStringLiteral("pagdestinolim=") + b(pagdestinoint) + c);
    cons.SQL.Add(QStringLiteral("pagdestinocru=") + b(pagdestinocru) + c);
    cons.SQL.Add(QStringLiteral("val_nac_or =") + f(val_nac_or) + c);
    cons.SQL.Add(QStringLiteral("val_nac_dest =") + f(val_nac_dest) + c);
    cons.SQL.Add(QStringLiteral("val_cru_or =") + f(val_cru_or) + c);
    cons.SQL.Add(QStringLiteral("val_cru_dest =") + f(val_cru_dest) + c);
    cons.SQL.Add(QStringLiteral("val_int_or =") + f(val_int_or) + c);
    cons.SQL.Add(QStringLiteral("val_int_dest =") + f(val_int_dest) + c);
    cons.SQL.Add(QStringLiteral("destino=") + n(destino));
    cons.SQL.Add(QStringLiteral(",monedaFlete=") + n(monedaFlete));
    cons.SQL.Add(QStringLiteral(",monedaSeguro=") + n(monedaSeguro));
    cons.SQL.Add(QStringLiteral("where codigo = ") + n(Codigo));
    cons.ExecSQL();
}

void crt::salvo_lineas()
{
    const QString K = n(Codigo);
    // The CRT's rows are rewritten whole: its lines, and the descriptions and images of every
    // line number, so that none is left behind for a line the CRT no longer has.
    lineas_sql(cons, {QStringLiteral("delete from TR600003 where numero=") + K});
    ejecuto_o_falla(cons, QStringLiteral("No se pueden eliminar las lineas"));
    lineas_sql(cons, {QStringLiteral("delete from TR600127"), QStringLiteral("where cod_crt = ") + K});
    ejecuto_o_falla(cons, QStringLiteral("No se pudo borrar la descripcion de la mercaderia"));
    lineas_sql(cons, {QStringLiteral("delete"), QStringLiteral("from TR600126"), QStringLiteral("where codcrt=") + K});
    ejecuto_o_falla(cons, QStringLiteral("No se pudieron borrar las imagenes"));

    for (int i = 0; i < Count(); ++i) {
        const crt_lin& l = *m_lineas.get_item(i);
        const QString N = n(i + 1);
        const QString L = n(l.linea);
        // The whole line in one row, so two lines of one number never overwrite each other.
        const QString msg_linea = QStringLiteral("No se pudo guardar la linea nro ") + N;
        if (l.tipobulto.size() > kTipoBulto) {
            qCWarning(lcBD).noquote() << msg_linea << ": el tipo de bulto tiene" << l.tipobulto.size() << "caracteres";
            throw ErrorBase(msg_linea);
        }
        try {
            lineas_sql(cons, {QStringLiteral("insert into TR600003 (numero,linea,tipobulto,moneda,valor,bultos,"
                                             "descripcion,pesobruto,volumen,pesoneto,valorDeclarado)"),
                              QStringLiteral("values (") + K + QLatin1Char(',') + L + QLatin1Char(','),
                              cons.StrQuoted(l.tipobulto) + QLatin1Char(',') + n(l.moneda) + QLatin1Char(','),
                              cons.FloatToStr(l.valor) + QLatin1Char(',') + cons.FloatToStr(l.bultos) + QLatin1Char(','),
                              cons.StrQuoted(l.descripcion_corta()) + QLatin1Char(','),
                              cons.FloatToStr(l.pesobruto) + QLatin1Char(',') + cons.FloatToStr(l.volumen)
                                  + QLatin1Char(',') + cons.FloatToStr(l.pesoneto) + QLatin1Char(','),
                              cons.FloatToStr(l.valorDeclarado) + QLatin1Char(')')});
        } catch (const ErrorBase& e) {
            qCWarning(lcBD).noquote() << msg_linea << ":" << e.texto();
            throw ErrorBase(msg_linea);
        }
        ejecuto_o_falla(cons, msg_linea);

        const QStringList piezas = piezas_descripcion(l.LineasDescripcion);
        for (int orden = 0; orden < piezas.size(); ++orden) {
            const QString msg = QStringLiteral("No se pudo guardar la posicion ") + n(orden + 1)
                                + QStringLiteral(" de la descripcion de la mercaderia");
            try {
                lineas_sql(cons, {QStringLiteral("insert into TR600127 (cod_crt,linea,orden,texto)"),
                                  QStringLiteral("values (") + K + QStringLiteral(", ") + L + QStringLiteral(", ")
                                      + n(orden),
                                  QStringLiteral(", ") + cons.StrQuoted(piezas[orden]) + QStringLiteral(")")});
            } catch (const ErrorBase& e) {
                qCWarning(lcBD).noquote() << msg << ":" << e.texto();
                throw ErrorBase(msg);
            }
            ejecuto_o_falla(cons, msg);
        }

        for (int j = 0; j < l.imagenes.Count(); ++j) {
            const imagen_lin_crt& im = *l.imagenes.get_item(j);
            const QString msg = QStringLiteral("No se pudo guardar la imagen ") + n(im.imagen)
                                + QStringLiteral(" de la linea ") + L;
            if (im.operacion.size() > kOperacionImagen) {
                qCWarning(lcBD).noquote() << msg << ": la operacion tiene" << im.operacion.size() << "caracteres";
                throw ErrorBase(msg);
            }
            try {
                // The stored position is the image's place in the list.
                lineas_sql(cons, {QStringLiteral("insert into TR600126 (linea,orden,imagen,secuencial,estado,"
                                                 "operacion,codcrt,numerado) values("),
                                  L, QStringLiteral(", ") + n(j), QStringLiteral(", ") + n(im.imagen),
                                  QStringLiteral(", ") + n(im.secuencial), QStringLiteral(", ") + n(im.estado),
                                  QStringLiteral(", ") + cons.StrQuoted(im.operacion), QStringLiteral(", ") + K,
                                  QStringLiteral(", ") + n(im.numerado) + QStringLiteral(")")});
            } catch (const ErrorBase& e) {
                qCWarning(lcBD).noquote() << msg << ":" << e.texto();
                throw ErrorBase(msg);
            }
            ejecuto_o_falla(cons, msg);
        }
    }
    actualizo_saldos_del_crt();
}

void crt::actualizo_saldos_del_crt()
{
    if (m_lineas.Count() == 0)
        return;
    // The balance marks of every line at once: the lines as stored and what the manifests
    // allocate of each, compared in thousandths.
    const QString K = n(Codigo);
    const int primera = m_lineas.get_item(0)->linea;
    QHash<int, double> paquetes;
    QHash<int, double> afectados;
    try {
        lineas_sql(cons, {QStringLiteral("select linea, sum(bultos) as bultos from TR600003"),
                          QStringLiteral("where numero=") + K, QStringLiteral("group by linea")});
        for (cons.Open(); !cons.Eof(); cons.Next())
            paquetes[cons.FieldByName(QStringLiteral("linea")).AsInteger()] =
                cons.FieldByName(QStringLiteral("bultos")).AsFloat();
        cons.Close();
        lineas_sql(cons, {QStringLiteral("select linea, sum(bultos) as bultos from TR600009"),
                          QStringLiteral("where cod_crt=") + K, QStringLiteral("group by linea")});
        for (cons.Open(); !cons.Eof(); cons.Next())
            afectados[cons.FieldByName(QStringLiteral("linea")).AsInteger()] =
                cons.FieldByName(QStringLiteral("bultos")).AsFloat();
        cons.Close();
    } catch (const ErrorBase& e) {
        cons.Close();
        const QString msg = QStringLiteral("No se pudieron cargar los datos de la linea ") + n(primera)
                            + QStringLiteral(" en la relacion con el crt");
        qCWarning(lcBD).noquote() << msg << ":" << e.texto();
        throw ErrorBase(msg);
    }
    QStringList con_saldo;
    QSet<int> vistas;
    for (const auto& l : m_lineas) {
        if (vistas.contains(l->linea))
            continue;
        vistas.insert(l->linea);
        if (milesimas(paquetes.value(l->linea)) - milesimas(afectados.value(l->linea)) > 0)
            con_saldo << n(l->linea);
    }
    const QString marca = con_saldo.isEmpty()
                              ? QStringLiteral("saldo=0")
                              : QStringLiteral("saldo=case when linea in (") + con_saldo.join(QLatin1Char(','))
                                    + QStringLiteral(") then 1 else 0 end");
    lineas_sql(cons, {QStringLiteral("update TR600003 set "), marca, QStringLiteral("where numero = ") + K});
    ejecuto_o_falla(cons, QStringLiteral("No se pudo actualizar el saldo de la linea ") + n(primera));
}

// ---- Balances and shares ----

void crt::saldo_de_la_linea(int CodCrt, int linea, double& valor, double& peso, double& bultos)
{
    lineas_sql(cons, {QStringLiteral("select sum(bultos) as bultos, sum(valor) as valor, sum(pesobruto) as pesobruto "
                                     "from TR600003"),
                      QStringLiteral("where numero=") + n(CodCrt), QStringLiteral("and linea=") + n(linea)});
    cons.Open();
    const double b = cons.FieldByName(QStringLiteral("bultos")).AsFloat();
    const double v = cons.FieldByName(QStringLiteral("valor")).AsFloat();
    const double p = cons.FieldByName(QStringLiteral("pesobruto")).AsFloat();
    lineas_sql(cons, {QStringLiteral("select sum(valor) as valor, sum(bultos) as bultos, sum(pesobruto) as pesobruto "
                                     "from TR600009"),
                      QStringLiteral("where cod_crt=") + n(CodCrt), QStringLiteral("and linea=") + n(linea)});
    cons.Open();
    valor = sin_ruido(v - cons.FieldByName(QStringLiteral("valor")).AsFloat());
    peso = sin_ruido(p - cons.FieldByName(QStringLiteral("pesobruto")).AsFloat());
    bultos = sin_ruido(b - cons.FieldByName(QStringLiteral("bultos")).AsFloat());
    cons.Close();
}

void crt::actualizo_saldo_de_la_linea(int codigo, int linea)
{
    // Asked on this object's own connection, so that a save in progress sees its own rows.
    const bool con_saldo = m_afectaciones->linea_de_crt_con_saldo(codigo, linea);
    lineas_sql(cons, {QStringLiteral("update TR600003 set "),
                      con_saldo ? QStringLiteral("saldo=1") : QStringLiteral("saldo=0"),
                      QStringLiteral("where numero = ") + n(codigo), QStringLiteral("and linea=") + n(linea)});
    ejecuto_o_falla(cons, QStringLiteral("No se pudo actualizar el saldo de la linea ") + n(linea));
}

void crt::seteo_con_saldo_a_la_linea(int CodCrt, int linea)
{
    lineas_sql(cons, {QStringLiteral("update TR600003"), QStringLiteral("set saldo = 1"),
                      QStringLiteral("where numero=") + n(CodCrt), QStringLiteral("and linea=") + n(linea)});
    cons.ExecSQL();
}

double crt::prorrateo(int tipo, double monto, double valor, double bultos, double peso) const
{
    double W = 0, P = 0, V = 0;
    for (const auto& l : m_lineas) {
        W += l->pesobruto;
        P += l->bultos;
        V += l->valor;
    }
    double factor = 0;
    if (tipo == 1 && milesimas(W) > 0)
        factor = peso / W;
    else if (tipo == 2 && milesimas(P) > 0)
        factor = bultos / P;
    else if (tipo == 3 && milesimas(V) > 0)
        factor = valor / V;
    return monto * factor;
}

double crt::flete_prorrateado(double valor, double bultos, double peso) const
{
    return prorrateo(Prorrateo_Flete, Monto_Flete, valor, bultos, peso);
}

double crt::seguro_prorrateado(double valor, double bultos, double peso) const
{
    return prorrateo(Prorrateo_Seguro, Monto_Seguro, valor, bultos, peso);
}

double crt::Doy_Saldo(const char* columna, int crt, int LinCrt)
{
    const QString c = QLatin1String(columna);
    auto suma = [&](const QString& tabla, const QString& clave) {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select sum(") + c + QStringLiteral(") as Suma from ") + tabla);
        cons.SQL.Add(QStringLiteral("where ") + clave + QStringLiteral("=") + n(crt));
        if (LinCrt > 0)
            cons.SQL.Add(QStringLiteral("and linea=") + n(LinCrt));
        cons.Open();
        const double r = cons.FieldByName(QStringLiteral("Suma")).AsFloat();
        cons.Close();
        return r;
    };
    const double total = suma(QStringLiteral("TR600003"), QStringLiteral("numero"));
    const double afectado = suma(QStringLiteral("TR600009"), QStringLiteral("cod_Crt"));
    const double r = total - afectado;
    return milesimas(r) < 1 ? 0.0 : sin_ruido(r);
}

double crt::Doy_Saldo_Bultos(int crt, int LinCrt)
{
    return Doy_Saldo("bultos", crt, LinCrt);
}

double crt::Doy_Saldo_Peso(int crt, int LinCrt)
{
    return Doy_Saldo("pesobruto", crt, LinCrt);
}

double crt::Doy_Saldo_Valor(int crt, int LinCrt)
{
    return Doy_Saldo("valor", crt, LinCrt);
}

bool crt::tiene_saldo(int cod_crt)
{
    lineas_sql(cons2, {QStringLiteral("select * from TR600004 c, TR600003 l"),
                       QStringLiteral("where c.codigo=") + n(cod_crt), QStringLiteral("and l.numero=c.codigo"),
                       QStringLiteral("and l.saldo=1")});
    cons2.Open();
    const bool r = !cons2.Eof();
    cons2.Close();
    return r;
}

// ---- Look-ups ----

namespace {

Campo primer_campo(TVtxQuery& q)
{
    q.Open();
    const Campo c = q.Eof() ? Campo() : q.Fields(0);
    q.Close();
    return c;
}

}  // namespace

QString crt::doy_numero(int codigo)
{
    lineas_sql(cons, {QStringLiteral("select numero"), QStringLiteral("from TR600004"),
                      QStringLiteral("where codigo = ") + n(codigo)});
    return primer_campo(cons).AsString();
}

int crt::doy_imagen(int codigo)
{
    lineas_sql(cons, {QStringLiteral("select imagen"), QStringLiteral("from TR600004"),
                      QStringLiteral("where codigo = ") + n(codigo)});
    return primer_campo(cons).AsInteger();
}

int crt::doy_empresa(int cod)
{
    lineas_sql(cons, {QStringLiteral("select empresa"), QStringLiteral("from TR600004"),
                      QStringLiteral("where codigo = ") + n(cod)});
    return primer_campo(cons).AsInteger();
}

int crt::doy_codigo(const QString& crt, int empresa)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo from TR600004 where numero=") + cons.StrQuoted(crt));
    if (empresa > 0)
        cons.SQL.Add(QStringLiteral("and empresa=") + n(empresa));
    cons.SQL.Add(QStringLiteral("order by codigo"));
    return primer_campo(cons).AsInteger();
}

bool crt::existe(const QString& crt, int empresa, int id)
{
    lineas_sql(cons, {QStringLiteral("select * from TR600004 where empresa=") + n(empresa)
                          + QStringLiteral(" and numero=") + cons.StrQuoted(crt.trimmed()),
                      QStringLiteral("and codigo<>") + n(id)});
    cons.Open();
    const bool r = !cons.Eof();
    cons.Close();
    return r;
}

bool crt::existe_dna(const QString& crt, int empresa, int dna, int id)
{
    lineas_sql(cons, {QStringLiteral("select * from TR600004 where empresa=") + n(empresa)
                          + QStringLiteral(" and numero=") + cons.StrQuoted(crt.trimmed()),
                      QStringLiteral("and codigo<>") + n(id), QStringLiteral("and numero_dna=") + n(dna)});
    cons.Open();
    const bool r = !cons.Eof();
    cons.Close();
    return r;
}

int crt::doy_codigo_dna(const QString& crt, int dna, int empresa)
{
    lineas_sql(cons, {QStringLiteral("select codigo from TR600004 where numero=") + cons.StrQuoted(crt),
                      QStringLiteral("and empresa=") + n(empresa), QStringLiteral("and numero_dna=") + n(dna)});
    return primer_campo(cons).AsInteger();
}

QString crt::descripcion_de_la_linea(int cod_crt, int linea)
{
    lineas_sql(cons, {QStringLiteral("select descripcion from TR600003"), QStringLiteral("where numero=") + n(cod_crt),
                      QStringLiteral("and linea=") + n(linea)});
    return primer_campo(cons).AsString();
}

int crt::doy_cantidad_mics_afectados(int codCrt)
{
    lineas_sql(cons1, {QStringLiteral("SELECT COUNT(codigo)"), QStringLiteral("FROM TR600008"),
                       QStringLiteral("WHERE cod_crt = ") + n(codCrt)});
    return primer_campo(cons1).AsInteger();
}

bool crt::afectado_a_mic_numerado(int cod)
{
    lineas_sql(cons, {QStringLiteral("SELECT mc.codigo,m.numerado"), QStringLiteral("FROM TR600008 mc, TR600007 m"),
                      QStringLiteral("WHERE m.codigo = mc.codigo"), QStringLiteral("AND mc.cod_crt = ") + n(cod),
                      QStringLiteral("AND m.numerado = 1")});
    cons.Open();
    const bool r = !cons.Eof();
    cons.Close();
    return r;
}

int crt::doy_imagen_por_secuencial(int codCRT, int secuencial)
{
    lineas_sql(cons, {QStringLiteral("select imagen from TR600126"), QStringLiteral("where codcrt = ") + n(codCRT),
                      QStringLiteral("and secuencial = ") + n(secuencial), QStringLiteral("order by linea, orden")});
    return primer_campo(cons).AsInteger();
}

// ---- Combos and lists ----

void crt::cargo_crts_con_saldo(int empresa, ListaItems& combo)
{
    combo.limpio();
    lineas_sql(cons1, {QStringLiteral("select c.codigo,c.numero"), QStringLiteral("from TR600004 c, TR600003 l"),
                       QStringLiteral("where c.codigo = l.numero"), QStringLiteral("and c.empresa=") + n(empresa),
                       QStringLiteral("and l.saldo = 1"), QStringLiteral("group by c.codigo,c.numero"),
                       QStringLiteral("ORDER BY c.numero")});
    for (cons1.Open(); !cons1.Eof(); cons1.Next())
        agrego_item_combo(combo, cons1.FieldByName(QStringLiteral("numero")).AsString(),
                          cons1.FieldByName(QStringLiteral("codigo")).AsInteger());
    cons1.Close();
}

void crt::cargo_combo(int emp, ListaItems& combo)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600004"));
    if (emp > 0)
        cons.SQL.Add(QStringLiteral("where empresa=") + n(emp));
    cons.SQL.Add(QStringLiteral(" order by numero"));
    for (cons.Open(); !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.FieldByName(QStringLiteral("numero")).AsString(), 0);
    cons.Close();
}

void crt::cargo_lista_por_empresa(ListaRegistros& lista, const QString& numero, int empresa, int total,
                                  bool con_saldo)
{
    lista.comienzo_cambios();
    lista.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select c.codigo, c.numero, c.remitente, c.destinatario"));
    cons.SQL.Add(QStringLiteral("from TR600004 c, TR600003 l"));
    cons.SQL.Add(QStringLiteral("where c.codigo = l.numero"));
    if (empresa > 0)
        cons.SQL.Add(QStringLiteral("and c.empresa=") + n(empresa));
    // Matched without regard to case on every engine.
    if (!numero.isEmpty())
        cons.SQL.Add(QStringLiteral("and upper(c.numero) like upper(")
                     + cons.StrQuoted(QLatin1Char('%') + numero + QLatin1Char('%')) + QLatin1Char(')'));
    if (con_saldo)
        cons.SQL.Add(QStringLiteral("and l.saldo = 1"));
    cons.SQL.Add(QStringLiteral("group by c.codigo,c.numero,c.remitente,c.destinatario"));
    cons.SQL.Add(QStringLiteral("order by c.codigo desc"));
    CacheNombres clientes_(nombre_cliente);
    int fila = 0;
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        ++fila;
        if (total != 0 && fila > total)
            break;
        id_en_lista r;
        r.codigo = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        r.cod_remitente = cons.FieldByName(QStringLiteral("remitente")).AsInteger();
        r.cod_destinatario = cons.FieldByName(QStringLiteral("destinatario")).AsInteger();
        lista.agrego({cons.FieldByName(QStringLiteral("numero")).AsString(), clientes_(r.cod_remitente),
                      clientes_(r.cod_destinatario)},
                     r);
    }
    cons.Close();
    lista.termino_cambios();
}

void crt::cargo_lista_descripciones(int Cod, ListaRegistros& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    lineas_sql(cons, {QStringLiteral("select *"), QStringLiteral("from TR600003"),
                      QStringLiteral("where numero = ") + n(Cod), QStringLiteral("order by linea")});
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        id_en_lista r;
        r.codigo = Cod;
        r.linea = cons.FieldByName(QStringLiteral("linea")).AsInteger();
        r.saldo = cons.FieldByName(QStringLiteral("saldo")).AsInteger();
        r.tipoDeBulto = cons.FieldByName(QStringLiteral("tipobulto")).AsString();
        lista.agrego({n(r.linea), cons.FieldByName(QStringLiteral("descripcion")).AsString()}, r);
    }
    cons.Close();
    lista.termino_cambios();
}

namespace {

// The row of a CRT line in the listings: the CRT number, then its line, manifests, parties,
// places and goods; the row carries the CRT key.
struct NombresListado {
    CacheNombres empresas{nombre_empresa};
    CacheNombres paises{nombre_pais};
    CacheNombres clientes{nombre_cliente};
    CacheNombres ciudades{nombre_ciudad};
    CacheNombres monedas{nombre_moneda};
};

}  // namespace

void crt::cargo_lv_crts_de_mic(ListaItems& lv, int codMic)
{
    lineas_sql(cons, {QStringLiteral("SELECT c.codigo,c.numero, l.linea, c.empresa, c.paisorigen, c.remitente, "
                                     "c.paisdestino,"),
                      QStringLiteral("c.destino, c.destinatario, c.consignatario, c.monto_flete,"),
                      QStringLiteral("c.lugar_flete, l.descripcion, l.tipobulto, l.bultos, l.pesobruto,"),
                      QStringLiteral("l.pesoneto, l.valor, l.moneda"),
                      QStringLiteral("FROM TR600004 c, TR600003 l,TR600008 mc"),
                      QStringLiteral("WHERE mc.cod_crt = c.codigo"), QStringLiteral("AND c.codigo = l.numero"),
                      QStringLiteral("AND mc.codigo = ") + n(codMic),
                      QStringLiteral("ORDER BY mc.orden, l.linea")});
    lleno_listado_lineas(lv);
}

void crt::cargo_crts_listado_completo(int empresa, const QString& desde, const QString& hasta, ListaItems& lista,
                                      bool con_saldo, const QString& num)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("SELECT c.codigo, c.numero, l.linea, c.empresa, c.paisorigen, c.remitente, "
                                "c.paisdestino,"));
    cons.SQL.Add(QStringLiteral("c.destino, c.destinatario, c.consignatario, c.monto_flete,"));
    cons.SQL.Add(QStringLiteral("c.lugar_flete, l.descripcion, l.tipobulto, l.bultos, l.pesobruto,"));
    cons.SQL.Add(QStringLiteral("l.pesoneto, l.valor, l.moneda"));
    cons.SQL.Add(QStringLiteral("FROM TR600004 c, TR600003 l"));
    cons.SQL.Add(QStringLiteral("WHERE c.codigo = l.numero"));
    const QString cero = QStringLiteral("18991230");
    if (!num.isEmpty()) {
        cons.SQL.Add(QStringLiteral("AND upper(c.numero) like upper(")
                     + cons.StrQuoted(QLatin1Char('%') + num + QLatin1Char('%')) + QLatin1Char(')'));
    } else {
        if (desde > cero)
            cons.SQL.Add(QStringLiteral("and c.fecha_creado >= ") + cons.StrQuoted(desde));
        if (hasta > cero)
            cons.SQL.Add(QStringLiteral("and c.fecha_creado <= ") + cons.StrQuoted(hasta));
    }
    if (empresa > 0)
        cons.SQL.Add(QStringLiteral("and c.empresa=") + n(empresa));
    if (con_saldo)
        cons.SQL.Add(QStringLiteral("and l.saldo = 1"));
    cons.SQL.Add(QStringLiteral("order by c.numero, c.codigo, l.linea"));
    lleno_listado_lineas(lista);
}

void crt::lleno_listado_lineas(ListaItems& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    NombresListado nombres;
    QHash<int, int> mics;
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        auto e = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
        auto f = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsFloat(); };
        auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
        const int codigo = e("codigo");
        if (!mics.contains(codigo))
            mics.insert(codigo, doy_cantidad_mics_afectados(codigo));
        lista.agrego_fila({t("numero"), n(e("linea")), n(mics.value(codigo)), nombres.empresas(e("empresa")),
                           nombres.paises(e("paisorigen")), nombres.clientes(e("remitente")),
                           nombres.paises(e("paisdestino")), nombres.ciudades(e("destino")),
                           nombres.clientes(e("destinatario")), nombres.clientes(e("consignatario")),
                           dos_decimales(f("monto_flete")), t("lugar_flete"), t("descripcion"), t("tipobulto"),
                           dos_decimales(f("bultos")), dos_decimales(f("pesobruto")), dos_decimales(f("valor")),
                           nombres.monedas(e("moneda"))},
                          codigo, false);
    }
    cons.Close();
    lista.termino_cambios();
}

void crt::cargo_lv_mics_asociados_crt(ListaItems& lv, int codCrt)
{
    lineas_sql(cons, {QStringLiteral("SELECT m.numero,m.empresa,mcl.*"), QStringLiteral("FROM TR600007 m, TR600009 mcl"),
                      QStringLiteral("WHERE m.codigo = mcl.codigo"), QStringLiteral("AND mcl.cod_crt = ") + n(codCrt),
                      QStringLiteral("ORDER BY m.codigo, mcl.linea")});
    lv.comienzo_cambios();
    lv.limpio();
    CacheNombres empresas(nombre_empresa);
    const QString dos = QStringLiteral("0.00");
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        auto f = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsFloat(); };
        lv.agrego_fila({cons.FieldByName(QStringLiteral("numero")).AsString(),
                        n(cons.FieldByName(QStringLiteral("linea")).AsInteger()),
                        empresas(cons.FieldByName(QStringLiteral("empresa")).AsInteger()),
                        formateo_numero(dos, f("valor")), formateo_numero(QStringLiteral("0"), f("bultos")),
                        formateo_numero(dos, f("monto_flete")), formateo_numero(dos, f("pesobruto")),
                        formateo_numero(dos, f("monto_seguro"))},
                       cons.FieldByName(QStringLiteral("codigo")).AsInteger(), false);
    }
    cons.Close();
    lv.termino_cambios();
}

// ---- Changes to stored CRTs ----

void crt::elimino(int codigo)
{
    const QString K = n(codigo);
    Transaccion tx(*m_db);
    lineas_sql(cons, {QStringLiteral("delete from TR600004 where codigo=") + K});
    cons.ExecSQL();
    lineas_sql(cons, {QStringLiteral("delete from TR600003 where numero=") + K});
    cons.ExecSQL();
    // The long descriptions and line images go too, so that a later CRT given the same key never
    // inherits them. A database whose upgrades have not made these tables yet has none to delete.
    intento(*m_db, [&] {
        lineas_sql(cons, {QStringLiteral("delete from TR600127 where cod_crt=") + K});
        cons.ExecSQL();
    });
    intento(*m_db, [&] {
        lineas_sql(cons, {QStringLiteral("delete from TR600126 where codcrt=") + K});
        cons.ExecSQL();
    });
    tx.commit();
}

void crt::saldar(int codigo)
{
    lineas_sql(cons, {QStringLiteral("update TR600003 set saldo=0 where numero=") + n(codigo)});
    cons.ExecSQL();
}

void crt::reasigno_ciudad(int ciudad_origen, int ciudad_destino)
{
    lineas_sql(cons, {QStringLiteral("update TR600004 set "), QStringLiteral("destino=") + n(ciudad_destino),
                      QStringLiteral("where destino=") + n(ciudad_origen)});
    cons.ExecSQL();
}

void crt::elimino_cliente(int cod_cli)
{
    // Every party column, the consignee and the party to notify included: a customer created
    // later under the same key must not appear on these CRTs.
    const char* columnas[] = {"destinatario", "remitente", "destinatario_transito", "Consignatario", "notificar"};
    Transaccion tx(*m_db);
    for (const char* c : columnas) {
        const QString col = QLatin1String(c);
        lineas_sql(cons2, {QStringLiteral("update TR600004 set ") + col + QStringLiteral("=0"),
                           QStringLiteral("where ") + col + QStringLiteral("=") + n(cod_cli)});
        cons2.ExecSQL();
    }
    tx.commit();
}

void crt::cambio_tipo_bulto_linea(int cod_crt, int linea, const QString& cod_bulto)
{
    maestro::verifico_ancho(cod_bulto, kTipoBulto, "tipobulto");
    lineas_sql(cons, {QStringLiteral("update TR600003 set "), QStringLiteral("tipobulto = ") + cons.StrQuoted(cod_bulto),
                      QStringLiteral("where numero = ") + n(cod_crt), QStringLiteral("and linea=") + n(linea)});
    cons.ExecSQL();
}

void crt::cambio_moneda_linea(int cod_crt, int linea, int cod_moneda)
{
    lineas_sql(cons, {QStringLiteral("update TR600003 set "), QStringLiteral("moneda = ") + n(cod_moneda),
                      QStringLiteral("where numero = ") + n(cod_crt), QStringLiteral("and linea=") + n(linea)});
    cons.ExecSQL();
}

void crt::seteo_imagen(int cod, int img)
{
    lineas_sql(cons, {QStringLiteral("update TR600004 set"), QStringLiteral("imagen = ") + n(img),
                      QStringLiteral("where codigo = ") + n(cod)});
    cons.ExecSQL();
}

void crt::cambio_estado_img(int codCrt, int nroImagen, int nroCambioEstado, int numerado, int secuencial,
                            const QString& operacion)
{
    maestro::verifico_ancho(operacion, kOperacionImagen, "operacion");
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("UPDATE TR600126 SET"));
    cons.SQL.Add(QStringLiteral("estado = ") + n(nroCambioEstado) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral("operacion = ") + cons.StrQuoted(operacion) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral("numerado = ") + n(numerado));
    cons.SQL.Add(QStringLiteral("WHERE codcrt = ") + n(codCrt));
    cons.SQL.Add(QStringLiteral("AND imagen = ") + n(nroImagen));
    if (secuencial > 0)
        cons.SQL.Add(QStringLiteral("AND secuencial = ") + n(secuencial));
    cons.ExecSQL();
}

void crt::elimino_imagenes(int codCRT)
{
    Transaccion tx(*m_db);
    lineas_sql(cons, {QStringLiteral("delete from TR600126"), QStringLiteral("where codcrt = ") + n(codCRT),
                      QStringLiteral("and imagen <> ") + n(imagen)});
    cons.ExecSQL();
    cambio_estado_img(codCRT, imagen, 0, 0, 0, QStringLiteral("A"));
    tx.commit();
}

void crt::elimino_imagen(int codCRT, int imagen_)
{
    lineas_sql(cons, {QStringLiteral("delete from TR600126"), QStringLiteral("where codcrt = ") + n(codCRT),
                      QStringLiteral("and imagen = ") + n(imagen_)});
    cons.ExecSQL();
}

// ---- afectaciones_crt ----

afectaciones_crt::afectaciones_crt(DBConn& db) : cons(db)
{
    cons.LeoCompleto = true;
}

bool afectaciones_crt::linea_de_crt_con_saldo(int crt, int linea)
{
    double paquetes = 0;
    double afectados = 0;
    try {
        lineas_sql(cons, {QStringLiteral("select sum(valor) as valor, sum(bultos) as bultos, "
                                         "sum(pesobruto) as pesobruto from TR600003"),
                          QStringLiteral("where numero=") + n(crt), QStringLiteral("and linea=") + n(linea)});
        cons.Open();
        paquetes = cons.FieldByName(QStringLiteral("bultos")).AsFloat();
        cons.Close();
        lineas_sql(cons, {QStringLiteral("select sum(valor) as valor, sum(bultos) as bultos, "
                                         "sum(pesobruto) as pesobruto from TR600009"),
                          QStringLiteral("where cod_crt=") + n(crt), QStringLiteral("and linea=") + n(linea)});
        cons.Open();
        afectados = cons.FieldByName(QStringLiteral("bultos")).AsFloat();
        cons.Close();
    } catch (const ErrorBase& e) {
        cons.Close();
        const QString msg = QStringLiteral("No se pudieron cargar los datos de la linea ") + n(linea)
                            + QStringLiteral(" en la relacion con el crt");
        qCWarning(lcBD).noquote() << msg << ":" << e.texto();
        throw ErrorBase(msg);
    }
    return milesimas(paquetes) - milesimas(afectados) > 0;
}

bool afectaciones_crt::crt_es_parcial(int cod_crt)
{
    lineas_sql(cons, {QStringLiteral("select count(*) from TR600008"), QStringLiteral("where cod_crt=") + n(cod_crt)});
    if (primer_campo(cons).AsInteger() > 1)
        return true;
    lineas_sql(cons, {QStringLiteral("select sum(bultos) from TR600009"), QStringLiteral("where cod_crt=") + n(cod_crt)});
    const double afectado = primer_campo(cons).AsFloat();
    lineas_sql(cons, {QStringLiteral("select sum(bultos) from TR600003"), QStringLiteral("where numero=") + n(cod_crt)});
    const double total = primer_campo(cons).AsFloat();
    return milesimas(afectado) != milesimas(total);
}

void afectaciones_crt::cargo_empresas_con_crts_con_saldo(ListaItems& combo)
{
    combo.limpio();
    lineas_sql(cons, {QStringLiteral("select e.codigo,e.nombre"), QStringLiteral("from TR600110 e, TR600004 c, TR600003 l"),
                      QStringLiteral("where e.codigo = c.empresa"), QStringLiteral("and l.numero = c.codigo"),
                      QStringLiteral("and l.saldo = 1"), QStringLiteral("group by e.codigo, e.nombre"),
                      QStringLiteral("order by e.nombre")});
    for (cons.Open(); !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.FieldByName(QStringLiteral("nombre")).AsString(),
                          cons.FieldByName(QStringLiteral("codigo")).AsInteger());
    cons.Close();
}

void afectaciones_crt::cargo_crts_con_saldo(int empresa, ListaRegistros& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    lineas_sql(cons, {QStringLiteral("select c.codigo,c.numero,c.remitente,c.destinatario from TR600004 c, TR600003 l"),
                      QStringLiteral("where c.empresa=") + n(empresa), QStringLiteral("and c.codigo=l.numero"),
                      QStringLiteral("and l.saldo=1"),
                      QStringLiteral("group by c.codigo,c.numero,c.remitente,c.destinatario"),
                      QStringLiteral("order by c.numero")});
    CacheNombres clientes_(nombre_cliente);
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        id_en_lista r;
        r.codigo = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        lista.agrego({cons.FieldByName(QStringLiteral("numero")).AsString(),
                      clientes_(cons.FieldByName(QStringLiteral("remitente")).AsInteger()),
                      clientes_(cons.FieldByName(QStringLiteral("destinatario")).AsInteger())},
                     r);
    }
    cons.Close();
    lista.termino_cambios();
}

void afectaciones_crt::cargo_crts_no_afectados(int empresa, ListaRegistros& lista, const QString& fechaDesde,
                                               const QString& fechaHasta)
{
    lista.comienzo_cambios();
    lista.limpio();
    lineas_sql(cons, {QStringLiteral("select c.codigo, c.numero, c.remitente, c.destinatario, c.fecha_creado"),
                      QStringLiteral("from TR600004 c"), QStringLiteral("where c.empresa =") + n(empresa),
                      QStringLiteral("and c.fecha_creado >=") + cons.StrQuoted(fechaDesde),
                      QStringLiteral("and c.fecha_creado <=") + cons.StrQuoted(fechaHasta),
                      QStringLiteral("group by c.codigo, c.numero, c.remitente, c.destinatario, c.fecha_creado"),
                      QStringLiteral("HAVING (SELECT count(cod_crt) FROM TR600008 WHERE cod_crt = c.codigo) = 0"),
                      QStringLiteral("order by c.numero")});
    CacheNombres clientes_(nombre_cliente);
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        id_en_lista r;
        r.codigo = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        lista.agrego({cons.FieldByName(QStringLiteral("numero")).AsString(),
                      clientes_(cons.FieldByName(QStringLiteral("remitente")).AsInteger()),
                      clientes_(cons.FieldByName(QStringLiteral("destinatario")).AsInteger()),
                      formateo_fecha(cons.FieldByName(QStringLiteral("fecha_creado")).AsString(),
                                     QStringLiteral("dd/MM/yyyy"))},
                     r);
    }
    cons.Close();
    lista.termino_cambios();
}

}  // namespace dravolt
