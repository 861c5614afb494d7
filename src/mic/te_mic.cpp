#include "mic/te_mic.h"

#include "common/bitacora.h"
#include "common/fechas.h"
#include "common/funciones.h"
#include "common/mensajes.h"
#include "common/reloj.h"
#include "common/transaccion.h"
#include "app/objetos.h"
#include "crt/te_crt.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/utiles_referencia.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace dravolt {

std::unique_ptr<mic> gl_mic;

namespace {

QString n(int valor)
{
    return QString::number(valor);
}

QString b(bool valor)
{
    return valor ? QStringLiteral("1") : QStringLiteral("0");
}

// The global CRT object, through which the balances of the CRT lines are given back and
// recomputed; it works on the same connection as the manifests.
crt& crt_global()
{
    if (!gl_crt)
        throw ErrorBase(QStringLiteral("El objeto gl_crt no fue creado"));
    return *gl_crt;
}

template <typename T>
T& objeto(const std::unique_ptr<T>& global, const char* nombre)
{
    if (!global)
        throw ErrorBase(QStringLiteral("El objeto %1 no fue creado").arg(QLatin1String(nombre)));
    return *global;
}

// A stored date as its yyyyMMdd text; no date (or one the text cannot hold) is the zero date.
QString texto_fecha(const QDate& d)
{
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        return QStringLiteral("18991230");
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString hace_dias(int dias)
{
    return hoy().addDays(-dias).toString(QStringLiteral("yyyyMMdd"));
}

void prepara(TVtxQuery& q, const QStringList& lineas)
{
    q.Close();
    q.SQL.Clear();
    for (const QString& l : lineas)
        q.SQL.Add(l);
}

void ejecuta(TVtxQuery& q, const QStringList& lineas)
{
    prepara(q, lineas);
    q.ExecSQL();
}

void abre(TVtxQuery& q, const QStringList& lineas)
{
    prepara(q, lineas);
    q.Open();
}

QString t(const TVtxQuery& q, const char* c)
{
    return q.FieldByName(QLatin1String(c)).AsString();
}
int e(const TVtxQuery& q, const char* c)
{
    return q.FieldByName(QLatin1String(c)).AsInteger();
}
double f(const TVtxQuery& q, const char* c)
{
    return q.FieldByName(QLatin1String(c)).AsFloat();
}
bool uno(const TVtxQuery& q, const char* c)
{
    return q.FieldByName(QLatin1String(c)).AsInteger() == 1;
}

// A row whose image index the list may show.
void imagen_fila(ListaItems& lista, int indice)
{
    if (auto* im = dynamic_cast<ImagenesDeFilas*>(&lista))
        im->imagen_ultima_fila(indice);
}

// The values joined the way a delimited list writes them: one value followed by a line break;
// several separated by the separator, each that holds a blank or control character, a double
// quote or the separator written between double quotes with its inner quotes doubled.
QString junto_delimitado(const QStringList& valores, QChar separador)
{
    if (valores.isEmpty())
        return QString();
    if (valores.size() == 1)
        return valores.first() + QStringLiteral("\r\n");
    QStringList r;
    for (const QString& v : valores) {
        bool comillas = false;
        for (const QChar c : v)
            if (c.unicode() <= 32 || c == QLatin1Char('"') || c == separador)
                comillas = true;
        if (comillas) {
            QString w = v;
            w.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            r << QLatin1Char('"') + w + QLatin1Char('"');
        } else {
            r << v;
        }
    }
    return r.join(separador);
}

// A name looked up once per code while one list is filled.
class Nombres {
public:
    explicit Nombres(std::function<QString(int)> consulta) : m_consulta(std::move(consulta)) {}
    QString operator()(int codigo)
    {
        auto it = m_valores.find(codigo);
        if (it == m_valores.end())
            it = m_valores.insert(codigo, m_consulta(codigo));
        return it.value();
    }

private:
    std::function<QString(int)> m_consulta;
    QHash<int, QString> m_valores;
};

// The statement failed because its table does not exist (PostgreSQL 42P01, SQLite's "no such
// table").
bool tabla_inexistente(const ErrorBD& e)
{
    return e.sqlstate() == QLatin1String("42P01") || e.texto().contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

}  // namespace

QString operacion_a_guardar(const QString& operacion, const QString& operacion_dna)
{
    return operacion_dna == QLatin1String("X") ? operacion : operacion_dna;
}

QString doy_texto_estado_mic(int estado)
{
    switch (estado) {
    case 0: return QStringLiteral("Preparado");
    case 1: return QStringLiteral("Aceptado");
    case 2: return QStringLiteral("Enviado a DNA");
    case 3: return QStringLiteral("Con Errores");
    case 4: return QStringLiteral("Encolado DNA");
    default: return QString();
    }
}

QString doy_texto_tipo_error_mic(const QString& tipo)
{
    if (tipo == QLatin1String("M"))
        return QStringLiteral("Manifiesto");
    if (tipo == QLatin1String("C"))
        return QStringLiteral("Conocimiento");
    if (tipo == QLatin1String("L"))
        return QStringLiteral("Linea");
    if (tipo == QLatin1String("S"))
        return QStringLiteral("Pais de Paso");
    if (tipo == QLatin1String("I"))
        return QStringLiteral("Imagen de CRT");
    return tipo;
}

ImpresionMic& impresion_mic()
{
    static ImpresionMic i;
    return i;
}

CatalogoErroresMic& catalogo_errores_mic()
{
    static CatalogoErroresMic c;
    return c;
}

// ---- asos_Linea_conten ---------------------------------------------------------------------

void asos_Linea_conten::agregar_aso(const QString& contenedor, double bultos)
{
    if (get_contenedor(contenedor))
        return;
    aso_linea_conten& a = add();
    a.contenedor = contenedor;
    a.bultos = bultos;
    a.operacion = QStringLiteral("A");
    a.numerado = false;
}

aso_linea_conten* asos_Linea_conten::get_contenedor(const QString& contenedor)
{
    aso_linea_conten* r = nullptr;
    for (auto& a : m_items)
        if (a->contenedor == contenedor)
            r = a.get();
    return r;
}

// ---- Mic_lineas ----------------------------------------------------------------------------

Mic_linea* Mic_lineas::get_linea(int nro_linea)
{
    Mic_linea* r = nullptr;
    for (auto& l : m_items)
        if (l->linea == nro_linea)
            r = l.get();
    return r;
}

Mic_linea& Mic_lineas::agrego_linea(int nro_linea)
{
    if (Mic_linea* l = get_linea(nro_linea))
        return *l;
    Mic_linea& l = add();
    l.linea = nro_linea;
    return l;
}

void Mic_lineas::numero_lineas()
{
    for (auto& l : m_items) {
        l->numerado = true;
        l->operacion.clear();
    }
}

void Mic_lineas::desnumero_lineas()
{
    for (auto& l : m_items) {
        l->numerado = false;
        l->operacion = QStringLiteral("A");
    }
}

void Mic_lineas::marco_alta()
{
    desnumero_lineas();
}

bool Mic_lineas::tiene_cambios() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& l) { return !l->operacion.isEmpty(); });
}

bool Mic_lineas::tiene_lineas_sin_baja() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const auto& l) { return l->operacion != QLatin1String("B"); });
}

namespace {

void leo_linea(Mic_linea& l, const TVtxQuery& q, bool completa)
{
    l.linea = e(q, "linea");
    l.valor = f(q, "valor");
    l.bultos = f(q, "bultos");
    l.pesobruto = f(q, "pesobruto");
    l.monto_flete = f(q, "monto_flete");
    l.monto_seguro = f(q, "monto_seguro");
    l.numerado = uno(q, "numerado");
    l.operacion = recorto(t(q, "operacion"));
    if (completa) {
        l.tipoBulto = t(q, "tipobulto");
        l.operacion_dna = QStringLiteral("X");
    }
}

void leo_aso(asos_Linea_conten& asos, const TVtxQuery& q)
{
    aso_linea_conten& a = asos.add();
    a.contenedor = t(q, "contenedor");
    a.bultos = f(q, "bultos");
    a.operacion = t(q, "operacion");
    a.numerado = uno(q, "numerado");
}

}  // namespace

void Mic_lineas::cargo(int mic, int crt, TVtxQuery& cons)
{
    abre(cons, {QStringLiteral("select *"), QStringLiteral("from TR600009"), QStringLiteral("where codigo=") + n(mic),
                QStringLiteral("and cod_crt = ") + n(crt), QStringLiteral("order by orden")});
    for (; !cons.Eof(); cons.Next())
        leo_linea(add(), cons, true);
    cons.Close();
}

void Mic_lineas::Cargo_Aso_Contenedores(int codigoID, int conoc, TVtxQuery& cons)
{
    for (auto& l : m_items) {
        l->Asoc_Cont.inicializar();
        const bool leido = intento(cons.Database(), [&] {
            abre(cons, {QStringLiteral("select * from TR600019"), QStringLiteral("where codigo=") + n(codigoID),
                        QStringLiteral("and conocimiento=") + n(conoc), QStringLiteral("and linea=") + n(l->linea),
                        QStringLiteral("order by contenedor")});
        });
        if (!leido)
            continue;
        for (; !cons.Eof(); cons.Next())
            leo_aso(l->Asoc_Cont, cons);
        cons.Close();
    }
}

void Mic_lineas::salvo(int codigo, int cod_crt, TVtxQuery& cons)
{
    for (int i = 0; i < Count(); ++i) {
        const Mic_linea& l = *m_items[static_cast<size_t>(i)];
        ejecuta(cons, {QStringLiteral("insert into TR600009 (codigo,orden,cod_crt,linea,valor,bultos,pesobruto,"
                                      "monto_flete,monto_seguro,operacion,numerado,tipobulto) values ("),
                       n(codigo) + QLatin1Char(',') + n(i) + QLatin1Char(',') + n(cod_crt) + QLatin1Char(',')
                           + n(l.linea) + QLatin1Char(','),
                       cons.FloatToStr(l.valor) + QLatin1Char(',') + cons.FloatToStr(l.bultos) + QLatin1Char(',')
                           + cons.FloatToStr(l.pesobruto) + QLatin1Char(',') + cons.FloatToStr(l.monto_flete)
                           + QLatin1Char(',') + cons.FloatToStr(l.monto_seguro) + QLatin1Char(','),
                       cons.StrQuoted(operacion_a_guardar(l.operacion, l.operacion_dna)) + QLatin1Char(',')
                           + b(l.numerado) + QLatin1Char(',') + cons.StrQuoted(l.tipoBulto) + QLatin1Char(')')});
        crt_global().actualizo_saldo_de_la_linea(cod_crt, l.linea);
    }
    Salvo_Aso_Contenedores(codigo, cod_crt, cons);
}

void Mic_lineas::Salvo_Aso_Contenedores(int codigoID, int conoc, TVtxQuery& cons)
{
    for (const auto& l : m_items) {
        for (int j = 0; j < l->Asoc_Cont.Count(); ++j) {
            const aso_linea_conten& a = *l->Asoc_Cont.get_item(j);
            ejecuta(cons, {QStringLiteral("insert into TR600019 (codigo,conocimiento,linea,contenedor,operacion,bultos,"
                                          "numerado) values ("),
                           n(codigoID) + QLatin1Char(',') + n(conoc) + QLatin1Char(',') + n(l->linea) + QLatin1Char(','),
                           cons.StrQuoted(a.contenedor) + QLatin1Char(',') + cons.StrQuoted(a.operacion)
                               + QLatin1Char(',') + cons.FloatToStr(a.bultos) + QLatin1Char(',') + b(a.numerado)
                               + QLatin1Char(')')});
        }
    }
}

// ---- Mic_CRT -------------------------------------------------------------------------------

void Mic_CRT::inicializar()
{
    cod_crt = 0;
    empresa = 0;
    paisOrigen = 0;
    remitente = 0;
    paisDestino = 0;
    destino = 0;
    ciudadDestino = 0;
    destinatario = 0;
    destinatario_transito = 0;
    consignatario = 0;
    notificar = 0;
    transito = false;
    transito_destinatario = 0;
    flete = 0;
    seguro = 0;
    operacion = QStringLiteral("A");
    operacion_dna = QStringLiteral("A");
    numero_dna = 0;
    Prorrateo_Flete = 0;
    Prorrateo_Seguro = 0;
    lineas.inicializar();
    imagenes.inicializar();
}

namespace {

template <typename F>
double suma(const Mic_lineas& lineas, F campo)
{
    double s = 0;
    for (int i = 0; i < lineas.Count(); ++i)
        s += campo(*lineas.get_item(i));
    return s;
}

}  // namespace

double Mic_CRT::cant_bultos() const
{
    return suma(lineas, [](const Mic_linea& l) { return l.bultos; });
}

double Mic_CRT::peso_bruto() const
{
    return suma(lineas, [](const Mic_linea& l) { return l.pesobruto; });
}

double Mic_CRT::monto_flete() const
{
    return suma(lineas, [](const Mic_linea& l) { return l.monto_flete; });
}

double Mic_CRT::monto_seguro() const
{
    return suma(lineas, [](const Mic_linea& l) { return l.monto_seguro; });
}

QString Mic_CRT::doyTipoDeBultoSiEsUnico() const
{
    if (lineas.Count() == 0)
        return QString();
    const QString tipo = lineas.get_item(0)->tipoBulto;
    for (int i = 1; i < lineas.Count(); ++i)
        if (lineas.get_item(i)->tipoBulto != tipo)
            return QString();
    return tipo;
}

bool Mic_CRT::tiene_cambioImagen(int img) const
{
    return !(img == imagen && img == imagen_num);
}

// ---- Mic_CRTS ------------------------------------------------------------------------------

Mic_CRT& Mic_CRTS::add()
{
    Mic_CRT& c = Coleccion<Mic_CRT>::add();
    c.inicializar();
    return c;
}

Mic_CRT& Mic_CRTS::agrego_crt(int cod_crt)
{
    if (Mic_CRT* c = get_cod_crt(cod_crt))
        return *c;
    Mic_CRT& c = add();
    c.cod_crt = cod_crt;
    c.operacion = QStringLiteral("A");
    c.numero_dna = 0;
    return c;
}

Mic_CRT* Mic_CRTS::get_cod_crt(int codigo)
{
    for (auto& c : m_items)
        if (c->cod_crt == codigo)
            return c.get();
    return nullptr;
}

Mic_CRT* Mic_CRTS::get_numero_crt(const QString& numero)
{
    for (auto& c : m_items)
        if (c->numero_crt == numero)
            return c.get();
    return nullptr;
}

Mic_CRT* Mic_CRTS::get_numero_dna(int nro_dna)
{
    Mic_CRT* r = nullptr;
    for (auto& c : m_items)
        if (c->numero_dna == nro_dna)
            r = c.get();
    return r;
}

void Mic_CRTS::marco_alta()
{
    for (auto& c : m_items) {
        c->operacion = QStringLiteral("A");
        c->numero_dna = 0;
        c->lineas.marco_alta();
    }
}

bool Mic_CRTS::tiene_cambios() const
{
    for (const auto& c : m_items)
        if (!c->operacion.isEmpty() || c->lineas.tiene_cambios())
            return true;
    return false;
}

QString Mic_CRTS::operacion_de_crts() const
{
    QString parte_crts;
    QString parte_lineas;
    for (const auto& c : m_items) {
        if (!c->operacion.isEmpty())
            parte_crts = c->operacion == QLatin1String("I") ? QStringLiteral("Imagen de Crts") : QStringLiteral("Crts");
        if (c->lineas.tiene_cambios())
            parte_lineas = QStringLiteral("Lineas");
    }
    QString r = QStringLiteral("Modificacion de ") + parte_crts;
    if (!parte_lineas.isEmpty())
        r += (parte_crts.isEmpty() ? QString() : QStringLiteral(" y ")) + parte_lineas;
    return r;
}

void Mic_CRTS::ordeno(const std::function<bool(const Mic_CRT&, const Mic_CRT&)>& antes)
{
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const std::unique_ptr<Mic_CRT>& a, const std::unique_ptr<Mic_CRT>& c) { return antes(*a, *c); });
}

void Mic_CRTS::ordenar_por_nro_dna()
{
    int mayor = 0;
    for (auto& c : m_items) {
        c->numero_armado = c->numero_dna > 0 ? c->numero_dna : 999;
        mayor = std::max(mayor, c->numero_dna);
    }
    ordeno([](const Mic_CRT& a, const Mic_CRT& c) { return a.numero_armado < c.numero_armado; });
    for (auto& c : m_items)
        if (c->numero_dna == 0)
            c->numero_armado = ++mayor;
}

void Mic_CRTS::seteo_operacion(int mic, int crt, const QString& oper, TVtxQuery& cons)
{
    verifico_largo(oper, mic::kOperacion, QStringLiteral("El código de operación"));
    Transaccion tx(cons.Database());
    ejecuta(cons, {QStringLiteral("update TR600007 set"), QStringLiteral("modificado=1"),
                   QStringLiteral("where codigo=") + n(mic)});
    ejecuta(cons, {QStringLiteral("update TR600008 set"), QStringLiteral("operacion=") + cons.StrQuoted(oper),
                   QStringLiteral("where codigo=") + n(mic), QStringLiteral("and cod_crt=") + n(crt)});
    tx.commit();
}

bool Mic_CRTS::cargo(int mic, TVtxQuery& cons)
{
    return cargo_filas(mic, 0, cons);
}

bool Mic_CRTS::cargo_por_crt(int mic, int c, TVtxQuery& cons)
{
    return cargo_filas(mic, c, cons);
}

bool Mic_CRTS::cargo_filas(int mic, int c, TVtxQuery& cons)
{
    QStringList lineas = {QStringLiteral("select a.*, c.numero as numero_crt"),
                          QStringLiteral("from TR600008 a left join TR600004 c on c.codigo = a.cod_crt"),
                          QStringLiteral("where a.codigo = ") + n(mic)};
    if (c != 0)
        lineas << QStringLiteral("and a.cod_crt = ") + n(c);
    lineas << QStringLiteral("order by a.orden");
    abre(cons, lineas);
    for (; !cons.Eof(); cons.Next()) {
        Mic_CRT& m = agrego_crt(e(cons, "cod_crt"));
        m.operacion = recorto(t(cons, "operacion"));
        m.numero_crt = t(cons, "numero_crt");
        m.numero_dna = e(cons, "numero_dna");
        m.imagen = e(cons, "imagen");
        m.sec_imagen = e(cons, "sec_imagen");
        m.imagen_num = e(cons, "imagen_num");
        m.sec_imagen_num = e(cons, "sec_imagen_num");
        m.operacion_dna = QStringLiteral("X");
    }
    cons.Close();

    // The lines of every entry in one read, each entry's in their order.
    for (auto& m : m_items)
        m->lineas.inicializar();
    abre(cons, {QStringLiteral("select *"), QStringLiteral("from TR600009"), QStringLiteral("where codigo=") + n(mic),
                QStringLiteral("order by cod_crt, orden")});
    for (; !cons.Eof(); cons.Next())
        if (Mic_CRT* m = get_cod_crt(e(cons, "cod_crt")))
            leo_linea(m->lineas.add(), cons, true);
    cons.Close();

    for (auto& m : m_items) {
        m->imagenes.inicializar();
        m->imagenes.cargo(mic, m->cod_crt, cons);
    }
    return true;
}

bool Mic_CRTS::salvo(int codigo, TVtxQuery& cons)
{
    // The balance of every line the stored manifest allocated comes back first.
    abre(cons, {QStringLiteral("select cod_crt,linea"), QStringLiteral("from TR600009"),
                QStringLiteral("where codigo=") + n(codigo)});
    // A line the manifest still carries has its mark recomputed below, which decides it
    // whatever it was set to here; each of the others is given its balance back once.
    QSet<QPair<int, int>> hechas;
    for (const auto& m : m_items)
        for (int j = 0; j < m->lineas.Count(); ++j)
            hechas.insert({m->cod_crt, m->lineas.get_item(j)->linea});
    std::vector<std::pair<int, int>> anteriores;
    for (; !cons.Eof(); cons.Next()) {
        const QPair<int, int> par(e(cons, "cod_crt"), e(cons, "linea"));
        if (!hechas.contains(par)) {
            hechas.insert(par);
            anteriores.emplace_back(par.first, par.second);
        }
    }
    cons.Close();
    for (const auto& [c, l] : anteriores)
        crt_global().seteo_con_saldo_a_la_linea(c, l);

    for (const char* tabla : {"TR600008", "TR600009", "TR600019"})
        ejecuta(cons, {QStringLiteral("delete"), QStringLiteral("from ") + QLatin1String(tabla),
                       QStringLiteral("where codigo=") + n(codigo)});
    QStringList borro_imagenes = {QStringLiteral("delete"), QStringLiteral("from TR600128"),
                                  QStringLiteral("where mic = ") + n(codigo)};
    if (Count() > 0) {
        QStringList claves;
        for (const auto& m : m_items)
            claves << n(m->cod_crt);
        borro_imagenes << QStringLiteral("and crt NOT IN (") + claves.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    ejecuta(cons, borro_imagenes);

    for (int i = 0; i < Count(); ++i) {
        const Mic_CRT& m = *m_items[static_cast<size_t>(i)];
        ejecuta(cons, {QStringLiteral("insert into TR600008 (codigo,orden,cod_crt,numero_dna,imagen,sec_imagen,"
                                      "imagen_num,sec_imagen_num,operacion) values ("),
                       n(codigo) + QLatin1Char(',') + n(i) + QLatin1Char(',') + n(m.cod_crt) + QLatin1Char(',')
                           + n(m.numero_dna) + QLatin1Char(','),
                       n(m.imagen) + QLatin1Char(',') + n(m.sec_imagen) + QLatin1Char(',') + n(m.imagen_num)
                           + QLatin1Char(',') + n(m.sec_imagen_num) + QLatin1Char(','),
                       cons.StrQuoted(operacion_a_guardar(m.operacion, m.operacion_dna)) + QLatin1Char(')')});
    }
    for (auto& m : m_items) {
        m->lineas.salvo(codigo, m->cod_crt, cons);
        m->imagenes.salvo(codigo, m->cod_crt, cons);
    }
    return true;
}

// ---- containers, seals, countries of passage ------------------------------------------------

QString& Contenedor::precinto_n(int i)
{
    QString* p[] = {&precinto1, &precinto2, &precinto3, &precinto4, &precinto5,
                    &precinto6, &precinto7, &precinto8, &precinto9};
    if (i < 1 || i > 9)
        throw ErrorBase(QStringLiteral("El contenedor tiene los precintos 1 a 9"));
    return *p[i - 1];
}

const QString& Contenedor::precinto_n(int i) const
{
    return const_cast<Contenedor*>(this)->precinto_n(i);
}

bool contenedores::Contenedor_Existe(const QString& Num) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& c) { return c->numero == Num; });
}

Contenedor* contenedores::Get_Contenedor(const QString& Num)
{
    Contenedor* r = nullptr;
    for (auto& c : m_items)
        if (c->numero == Num)
            r = c.get();
    return r;
}

bool precintos::Precinto_Existe(const QString& Num) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& p) { return p->precinto == Num; });
}

// ---- mic: construction and schema ---------------------------------------------------------

mic::mic(DBConn& db)
    : OEA(db), m_db(&db), cons(db), cons_envio(db), cons_err(db), cons_cuenta(db)
{
    // Every result is read whole, so one connection can walk a list while the rows it names
    // are loaded or counted.
    cons.LeoCompleto = true;
    cons_envio.LeoCompleto = true;
    cons_err.LeoCompleto = true;
    cons_cuenta.LeoCompleto = true;
    inicializo();
    verifico_tablas();

    // A city that is merged into another, or deleted, leaves no manifest naming it.
    static const bool registrado = [] {
        agrego_reasignacion_ciudad([](int ciudad_origen, int ciudad_destino) {
            if (gl_mic)
                gl_mic->reasigno_ciudad(ciudad_origen, ciudad_destino);
        });
        return true;
    }();
    (void)registrado;
}

mic::~mic() = default;

void mic::verifico_tablas()
{
    const QString prueba = QStringLiteral("select codigo from TR600007\nwhere codigo=0");
    try {
        Transaccion punto(*m_db);
        m_db->ejecuto(prueba);
        punto.commit();
    } catch (const ErrorBase& err) {
        // A new database simply lacks the table; any other failure of the probe is reported
        // before the tables are created.
        const auto* bd = dynamic_cast<const ErrorBD*>(&err);
        if (!(bd && tabla_inexistente(*bd)))
            muestro_error_sistema(QStringLiteral("te_mic"), QStringLiteral("Error al comprobar si existe tabla MIC"),
                                  &err, prueba);
        creo_tablas();
    }

    if (!existe_columna(*m_db, QStringLiteral("TR600128"), QStringLiteral("mic"))) {
        const QString quien = QStringLiteral("Manifiesto");
        ejecuto_tolerante(*m_db,
                          QStringLiteral("create table TR600128 (mic integer, crt integer, orden integer, "
                                         "imagen integer, secuencial integer, operacion varchar(1))"),
                          quien);
        ejecuto_tolerante(*m_db, QStringLiteral("CREATE UNIQUE INDEX TR600128PX on TR600128 (mic,crt,orden)"), quien);
    }

    struct Columna {
        const char* tabla;
        const char* nombre;
        TipoCampo tipo;
        int largo;
    };
    const Columna columnas[] = {
        {"TR600008", "linea", ftInteger, 0},
        {"TR600008", "valor", ftFloat, 0},
        {"TR600008", "pesobruto", ftFloat, 0},
        {"TR600009", "tipobulto", ftString, kTipoBulto},
    };
    for (const Columna& c : columnas)
        if (!existe_columna(*m_db, QLatin1String(c.tabla), QLatin1String(c.nombre)))
            cons.verificar_campo(QLatin1String(c.nombre), QLatin1String(c.tabla), c.tipo, c.largo);

    if (!existe_campo_lastre())
        agrego_campos_lastre();

    for (const char* columna : {"ruta1", "ruta2", "ruta3"})
        amplio_columna(QStringLiteral("TR600007"), QLatin1String(columna), kRuta, cons);
}

void mic::creo_tablas()
{
    const QString d = cons.DoubleDef();
    // All the tables or none, so that a failure here is found again at the next start.
    Transaccion tx(*m_db);
    m_db->ejecuto(QStringLiteral(
        "create table TR600007 (codigo integer, numero varchar(50), tipo integer, tipo_transp integer, "
        "estado integer, empresa integer, numero_dna varchar(50), deposito varchar(4), fecha_manif varchar(8), "
        "fecha_cruce varchar(8), fecha_llegada varchar(8), fecha_emision varchar(8), dias integer, "
        "tipo_reg varchar(1), observaciones varchar(240), camion integer, semi integer, numerado integer, "
        "transito integer, ciudad_partida integer, ciudad_destino integer, ciudad_salida integer, "
        "ciudad_entrada integer, aduana_ingreso integer, aduana_partida integer, aduana_entrada integer, "
        "aduana_destino integer, pais_origen integer, pais_destino integer, lugar_op_entrada integer, "
        "lugar_op_destino integer, mic_aut integer, lastre_aut integer, ruta1 varchar(100), ruta2 varchar(100), "
        "ruta3 varchar(100), chofer integer, segundoChofer integer, cantidadPasajeros integer, modificado integer)"));
    const QString quien = QStringLiteral("Manifiesto");
    ejecuto_tolerante(*m_db, QStringLiteral("create unique index TR600007PX on TR600007 (codigo)"), quien);
    ejecuto_tolerante(*m_db, QStringLiteral("create index TR600007X01 on TR600007 (numero,empresa)"), quien);
    const QStringList resto = {
        QStringLiteral("create table TR600008 (codigo integer, orden integer, cod_crt integer, numero_dna integer, "
                       "operacion varchar(1), imagen integer, sec_imagen integer, imagen_num integer, "
                       "sec_imagen_num integer, despachante integer)"),
        QStringLiteral("create index TR600008PX on TR600008 (CODIGO,orden)"),
        QStringLiteral("create index TR600008X01 on TR600008 (codigo,cod_crt)"),
        QStringLiteral("create table TR600009 (codigo integer, orden integer, cod_crt integer, linea integer, "
                       "numerado integer, operacion varchar(1), valor %1, bultos %1, monto_flete %1, "
                       "monto_seguro %1, pesobruto %1)")
            .arg(d),
        QStringLiteral("create index TR600009PX on TR600009 (CODIGO,orden,cod_crt)"),
        QStringLiteral("create index TR600009X01 on TR600009 (codigo,cod_crt,linea)"),
        QStringLiteral("create table TR600013 (codigo integer, orden integer, precinto varchar(25))"),
        QStringLiteral("create index TR600013X01 on TR600013 (codigo)"),
        QStringLiteral("create table TR600012 (codigo integer, orden integer, tipo varchar(1), texto varchar(100), "
                       "error integer)"),
        QStringLiteral("create index TR600012X01 on TR600012 (codigo)"),
        QStringLiteral("create table TR600016 (codigo integer, orden integer, pais integer, ciudad_entrada integer, "
                       "aduana_entrada integer, lugar_entrada integer, ciudad_salida integer, "
                       "aduana_salida integer, lugar_salida integer, operacion varchar(1), numerado integer)"),
        QStringLiteral("create index TR600016PX on TR600016 (codigo,orden)"),
    };
    for (const QString& s : resto)
        m_db->ejecuto(s);
    tx.commit();
}

void mic::agrego_campos_lastre()
{
    const QString quien = QStringLiteral("Manifiesto");
    ejecuto_tolerante(*m_db, QStringLiteral("alter table TR600007 add lastre integer"), quien);
    ejecuto_tolerante(*m_db, QStringLiteral("alter table TR600007 add oficializacion varchar(14)"), quien);
    ejecuto_tolerante(*m_db, QStringLiteral("alter table TR600007 add oficializaweb integer"), quien);
    ejecuto_tolerante(*m_db, QStringLiteral("update TR600007 set lastre=1\nwhere 1=1"), quien);
    ejecuto_tolerante(*m_db,
                      QStringLiteral("update TR600007 set lastre=0 where codigo in (\n"
                                     "select m.codigo from TR600007 m, TR600008 a\n"
                                     "where a.codigo=m.codigo)"),
                      quien);
}

bool mic::existe_campo_lastre()
{
    return existe_columna(*m_db, QStringLiteral("TR600007"), QStringLiteral("lastre"));
}

// ---- small statements -----------------------------------------------------------------------

void mic::ejecuto(const QStringList& lineas)
{
    ejecuta(cons, lineas);
}

int mic::primer_entero(const QStringList& lineas)
{
    abre(cons, lineas);
    const int r = cons.Eof() ? 0 : cons.Fields(0).AsInteger();
    cons.Close();
    return r;
}

QString mic::primer_texto(const QStringList& lineas)
{
    abre(cons, lineas);
    const QString r = cons.Eof() ? QString() : cons.Fields(0).AsString();
    cons.Close();
    return r;
}

bool mic::hay_filas(const QStringList& lineas)
{
    abre(cons, lineas);
    const bool r = !cons.Eof();
    cons.Close();
    return r;
}

// ---- load, save, delete, state ------------------------------------------------------------

void mic::inicializo()
{
    codigoID = 0;
    m_para_impresion = false;
    numero.clear();
    numero_dna.clear();
    deposito.clear();
    fecha_manif.clear();
    tipo_reg.clear();
    Observaciones.clear();
    ruta1.clear();
    ruta2.clear();
    ruta3.clear();
    FechaOficializacion.clear();
    empresa = 0;
    tipo = 0;
    tipo_transp = 0;
    estado = 0;
    camion = 0;
    semi = 0;
    ciudad_partida = 0;
    ciudad_destino = 0;
    aduana_ingreso = 0;
    aduana_partida = 0;
    pais_origen = 0;
    pais_destino = 0;
    chofer = 0;
    segundoChofer = 0;
    cantidadPasajeros = 0;
    mic_aut = 0;
    lastre_aut = 0;
    fecha_cruce = hoy();
    fecha_emision = hoy();
    fecha_llegada = hoy().addDays(1);
    dias = 1;
    transito = false;
    numerado = false;
    tiene_cambios = false;
    modificado = true;
    // A new manifest inherits nothing from the one held before.
    ciudad_salida = 0;
    ciudad_entrada = 0;
    aduana_entrada = 0;
    aduana_destino = 0;
    lugar_op_entrada = 0;
    lugar_op_destino = 0;
    celular.clear();
    numero_automatico = 0;
    tipo_doc_pre = 0;
    tipo_transp_doc_pre = 0;
    tipo_mic_doc_pre = 0;
    nro_mic_doc_pre.clear();
    depo_mic_doc_pre.clear();
    fecha_mic_doc_pre = fecha_cero();
    gex_doc_pre.clear();
    OficializaWeb = false;
    crts.inicializar();
    Precintos.inicializar();
    Paises_Paso.inicializar();
    Contenedores.inicializar();
    OEA.inicializar();
}

void mic::leo_cabezal()
{
    codigoID = e(cons, "codigo");
    numero = t(cons, "numero");
    nro_mic_doc_pre = t(cons, "nro_mic_doc_pre");
    depo_mic_doc_pre = t(cons, "depo_mic_doc_pre");
    gex_doc_pre = t(cons, "gex_doc_pre");
    FechaOficializacion = t(cons, "oficializacion");
    numero_dna = recorto(t(cons, "numero_dna"));
    deposito = recorto(t(cons, "deposito"));
    fecha_manif = recorto(t(cons, "fecha_manif"));
    tipo_reg = recorto(t(cons, "tipo_reg"));
    Observaciones = recorto(t(cons, "observaciones"));
    ruta1 = recorto(t(cons, "ruta1"));
    ruta2 = recorto(t(cons, "ruta2"));
    ruta3 = recorto(t(cons, "ruta3"));
    celular = recorto(t(cons, "celular"));
    tipo = e(cons, "tipo");
    tipo_transp = e(cons, "tipo_transp");
    estado = e(cons, "estado");
    empresa = e(cons, "empresa");
    dias = e(cons, "dias");
    camion = e(cons, "camion");
    semi = e(cons, "semi");
    ciudad_partida = e(cons, "ciudad_partida");
    ciudad_destino = e(cons, "ciudad_destino");
    ciudad_salida = e(cons, "ciudad_salida");
    ciudad_entrada = e(cons, "ciudad_entrada");
    aduana_ingreso = e(cons, "aduana_ingreso");
    aduana_partida = e(cons, "aduana_partida");
    aduana_entrada = e(cons, "aduana_entrada");
    aduana_destino = e(cons, "aduana_destino");
    pais_origen = e(cons, "pais_origen");
    pais_destino = e(cons, "pais_destino");
    lugar_op_entrada = e(cons, "lugar_op_entrada");
    lugar_op_destino = e(cons, "lugar_op_destino");
    mic_aut = e(cons, "mic_aut");
    lastre_aut = e(cons, "lastre_aut");
    chofer = e(cons, "chofer");
    segundoChofer = e(cons, "segundoChofer");
    cantidadPasajeros = e(cons, "cantidadPasajeros");
    tipo_doc_pre = e(cons, "tipo_doc_pre");
    tipo_transp_doc_pre = e(cons, "tipo_transp_doc_pre");
    tipo_mic_doc_pre = e(cons, "tipo_mic_doc_pre");
    fecha_cruce = TVtxQuery::strYYYYMMDDtodate(t(cons, "fecha_cruce"));
    fecha_llegada = TVtxQuery::strYYYYMMDDtodate(t(cons, "fecha_llegada"));
    fecha_emision = TVtxQuery::strYYYYMMDDtodate(t(cons, "fecha_emision"));
    fecha_mic_doc_pre = TVtxQuery::strYYYYMMDDtodate(t(cons, "fecha_mic_doc_pre"));
    transito = uno(cons, "transito");
    numerado = uno(cons, "numerado");
    modificado = uno(cons, "modificado");
    OficializaWeb = uno(cons, "oficializaweb");
    tiene_cambios = false;
}

void mic::cargo_detalles_de_crts()
{
    // The line-container links of every line in one read; without the links table (a database
    // the upgrades have not reached) the lines have none.
    for (int i = 0; i < crts.Count(); ++i) {
        Mic_CRT& m = *crts.get_item(i);
        for (int j = 0; j < m.lineas.Count(); ++j)
            m.lineas.get_item(j)->Asoc_Cont.inicializar();
    }
    const bool leido = intento(*m_db, [&] {
        abre(cons, {QStringLiteral("select * from TR600019"), QStringLiteral("where codigo=") + n(codigoID),
                    QStringLiteral("order by conocimiento, linea, contenedor")});
    });
    if (!leido)
        return;
    for (; !cons.Eof(); cons.Next()) {
        Mic_CRT* m = crts.get_cod_crt(e(cons, "conocimiento"));
        if (!m)
            continue;
        const int linea = e(cons, "linea");
        for (int j = 0; j < m->lineas.Count(); ++j)
            if (m->lineas.get_item(j)->linea == linea)
                leo_aso(m->lineas.get_item(j)->Asoc_Cont, cons);
    }
    cons.Close();
}

void mic::cargo_precintos()
{
    Precintos.inicializar();
    abre(cons, {QStringLiteral("select * from TR600013 where codigo=") + n(codigoID), QStringLiteral("order by orden")});
    for (; !cons.Eof(); cons.Next())
        Precintos.add().precinto = t(cons, "precinto");
    cons.Close();
}

void mic::cargo_paises_paso()
{
    Paises_Paso.inicializar();
    abre(cons, {QStringLiteral("select * from TR600016 where codigo=") + n(codigoID), QStringLiteral("order by orden")});
    for (; !cons.Eof(); cons.Next()) {
        pais_paso& p = Paises_Paso.add();
        p.pais = e(cons, "pais");
        p.ciudad_entrada = e(cons, "ciudad_entrada");
        p.aduana_entrada = e(cons, "aduana_entrada");
        p.lugar_entrada = e(cons, "lugar_entrada");
        p.ciudad_salida = e(cons, "ciudad_salida");
        p.aduana_salida = e(cons, "aduana_salida");
        p.lugar_salida = e(cons, "lugar_salida");
        p.operacion = recorto(t(cons, "operacion"));
        p.numerado = uno(cons, "numerado");
    }
    cons.Close();
}

void mic::cargo_contenedores()
{
    Contenedores.inicializar();
    const bool leido = intento(*m_db, [&] {
        abre(cons, {QStringLiteral("select * from TR600015 where codigo=") + n(codigoID),
                    QStringLiteral("order by orden")});
    });
    if (!leido)
        return;
    for (; !cons.Eof(); cons.Next()) {
        Contenedor& c = Contenedores.add();
        c.numero = t(cons, "numero");
        c.calificador = t(cons, "calificador");
        c.operacion = t(cons, "operacion");
        c.tamano = t(cons, "tamano");
        c.Peso_Bruto = f(cons, "peso");
        c.lleno = uno(cons, "lleno");
        for (int i = 1; i <= 9; ++i)
            c.precinto_n(i) = cons.FieldByName(QStringLiteral("precinto%1").arg(i)).AsString();
    }
    cons.Close();
}

bool mic::cargo(int cod)
{
    inicializo();
    abre(cons, {QStringLiteral("select *"), QStringLiteral("from TR600007"), QStringLiteral("where codigo=") + n(cod)});
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    try {
        leo_cabezal();
        cons.Close();
        crts.cargo(codigoID, cons);
        cargo_detalles_de_crts();
        cargo_precintos();
        cargo_paises_paso();
        cargo_contenedores();
        OEA.Cargo(codigoID);
    } catch (...) {
        // Never half a manifest in memory.
        inicializo();
        throw;
    }
    return true;
}

bool mic::CargoXImpresion(int cod)
{
    const bool r = cargo(cod);
    crts.inicializar();
    abre(cons, {QStringLiteral("select a.*, c.numero as numero_crt"),
                QStringLiteral("from TR600008 a left join TR600004 c on c.codigo = a.cod_crt"),
                QStringLiteral("where a.codigo=") + n(cod), QStringLiteral("and a.operacion <> ") + cons.StrQuoted(QStringLiteral("B")),
                QStringLiteral("order by a.orden")});
    for (; !cons.Eof(); cons.Next()) {
        Mic_CRT& m = crts.agrego_crt(e(cons, "cod_crt"));
        m.cod_crt = e(cons, "cod_crt");
        m.operacion = recorto(t(cons, "operacion"));
        m.numero_crt = t(cons, "numero_crt");
        m.numero_dna = e(cons, "numero_dna");
        m.imagen = e(cons, "imagen");
        m.sec_imagen = e(cons, "sec_imagen");
        m.imagen_num = e(cons, "imagen_num");
        m.sec_imagen_num = e(cons, "sec_imagen_num");
    }
    cons.Close();
    abre(cons, {QStringLiteral("select * from TR600009 where codigo=") + n(cod), QStringLiteral("order by cod_crt, orden")});
    for (; !cons.Eof(); cons.Next())
        if (Mic_CRT* m = crts.get_cod_crt(e(cons, "cod_crt")))
            leo_linea(m->lineas.add(), cons, false);
    cons.Close();
    m_para_impresion = true;
    return r;
}

bool mic::cargo_por_numero_y_empresa(const QString& numero_, int empresa_)
{
    abre(cons, {QStringLiteral("select codigo from TR600007"), QStringLiteral("where numero=") + cons.StrQuoted(numero_),
                QStringLiteral("and empresa=") + n(empresa_)});
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    const int cod = cons.Fields(0).AsInteger();
    cons.Close();
    return cargo(cod);
}

bool mic::cargo_por_dna(const QString& numero_dna_)
{
    abre(cons, {QStringLiteral("select codigo from TR600007"),
                QStringLiteral("where numero_dna=") + cons.StrQuoted(numero_dna_)});
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    const int cod = cons.Fields(0).AsInteger();
    cons.Close();
    return cargo(cod);
}

bool mic::existe_mic(const QString& numero_, int empresa_, int codigo)
{
    return hay_filas({QStringLiteral("select * from TR600007 where numero=") + cons.StrQuoted(numero_),
                      QStringLiteral("and empresa=") + n(empresa_), QStringLiteral("and codigo<>") + n(codigo)});
}

bool mic::existe_mic_dna(const QString& numero_)
{
    return hay_filas({QStringLiteral("select * from TR600007 where numero_dna=") + cons.StrQuoted(numero_)});
}

void mic::verifico_anchos(bool solo_cabezal) const
{
    struct Texto {
        const QString& valor;
        int ancho;
        const char* que;
    };
    const QString tdp = n(tipo_doc_pre), ttdp = n(tipo_transp_doc_pre), tmdp = n(tipo_mic_doc_pre);
    const Texto cabezal[] = {
        {numero, kNumero, "El número del manifiesto"},
        {numero_dna, kNumeroDna, "El número DNA del manifiesto"},
        {deposito, kDeposito, "El depósito"},
        {fecha_manif, kFechaManif, "La fecha del manifiesto"},
        {tipo_reg, kTipoReg, "El tipo de registro"},
        {Observaciones, kObservaciones, "Las observaciones"},
        {ruta1, kRuta, "La ruta (1)"},
        {ruta2, kRuta, "La ruta (2)"},
        {ruta3, kRuta, "La ruta (3)"},
        {celular, kCelular, "El celular"},
        {tdp, kTipoDocPre, "El tipo de documento precedente"},
        {ttdp, kTipoTranspDocPre, "El tipo de transporte del documento precedente"},
        {tmdp, kTipoMicDocPre, "El tipo de manifiesto del documento precedente"},
        {nro_mic_doc_pre, kNroMicDocPre, "El número del documento precedente"},
        {depo_mic_doc_pre, kDepoMicDocPre, "El depósito del documento precedente"},
        {gex_doc_pre, kGexDocPre, "La referencia GEX del documento precedente"},
        {FechaOficializacion, kOficializacion, "La fecha de oficialización"},
    };
    for (const Texto& x : cabezal)
        verifico_largo(x.valor, x.ancho, QString::fromUtf8(x.que));
    if (solo_cabezal)
        return;
    const QString op = QStringLiteral("El código de operación");
    for (int i = 0; i < crts.Count(); ++i) {
        const Mic_CRT& m = *crts.get_item(i);
        verifico_largo(operacion_a_guardar(m.operacion, m.operacion_dna), kOperacion, op);
        for (int j = 0; j < m.imagenes.Count(); ++j)
            verifico_largo(m.imagenes.get_item(j)->operacion, kOperacion, op);
        for (int j = 0; j < m.lineas.Count(); ++j) {
            const Mic_linea& l = *m.lineas.get_item(j);
            verifico_largo(operacion_a_guardar(l.operacion, l.operacion_dna), kOperacion, op);
            verifico_largo(l.tipoBulto, kTipoBulto, QStringLiteral("El tipo de bulto"));
            for (int k = 0; k < l.Asoc_Cont.Count(); ++k) {
                const aso_linea_conten& a = *l.Asoc_Cont.get_item(k);
                verifico_largo(a.contenedor, kContenedor, QStringLiteral("El número de contenedor"));
                verifico_largo(a.operacion, kOperacion, op);
            }
        }
    }
    for (int i = 0; i < Precintos.Count(); ++i)
        verifico_largo(Precintos.get_item(i)->precinto, kPrecinto, QStringLiteral("El precinto"));
    for (int i = 0; i < Paises_Paso.Count(); ++i)
        verifico_largo(Paises_Paso.get_item(i)->operacion, kOperacion, op);
    for (int i = 0; i < Contenedores.Count(); ++i) {
        const Contenedor& c = *Contenedores.get_item(i);
        verifico_largo(c.numero, kContenedor, QStringLiteral("El número de contenedor"));
        verifico_largo(c.calificador, kCalificador, QStringLiteral("El calificador del contenedor"));
        verifico_largo(c.tamano, kTamano, QStringLiteral("El tamaño del contenedor"));
        verifico_largo(c.operacion, kOperacion, op);
        for (int p = 1; p <= 9; ++p)
            verifico_largo(c.precinto_n(p), kPrecintoContenedor, QStringLiteral("El precinto del contenedor"));
    }
}

void mic::escribo_cabezal()
{
    auto q = [&](const QString& s) { return cons.StrQuoted(s); };
    const QString c = QStringLiteral(",");
    ejecuto({QStringLiteral("update TR600007 set "),
             QStringLiteral("numero=") + q(numero) + c,
             QStringLiteral("tipo=") + n(tipo) + c,
             QStringLiteral("tipo_transp=") + n(tipo_transp) + c,
             QStringLiteral("estado=") + n(estado) + c,
             QStringLiteral("empresa=") + n(empresa) + c,
             QStringLiteral("numero_dna=") + q(numero_dna) + c,
             QStringLiteral("deposito=") + q(deposito) + c,
             QStringLiteral("fecha_manif=") + q(fecha_manif) + c,
             QStringLiteral("fecha_cruce=") + texto_fecha(fecha_cruce) + c,
             QStringLiteral("fecha_llegada=") + texto_fecha(fecha_llegada) + c,
             QStringLiteral("fecha_emision=") + texto_fecha(fecha_emision) + c,
             QStringLiteral("dias=") + n(dias) + c,
             QStringLiteral("tipo_reg=") + q(tipo_reg) + c,
             QStringLiteral("observaciones=") + q(Observaciones) + c,
             QStringLiteral("camion=") + n(camion) + c,
             QStringLiteral("semi=") + n(semi) + c,
             QStringLiteral("transito=") + b(transito) + c,
             QStringLiteral("modificado=") + b(modificado) + c,
             QStringLiteral("oficializaweb=") + b(OficializaWeb) + c,
             QStringLiteral("ciudad_partida=") + n(ciudad_partida) + c,
             QStringLiteral("ciudad_destino=") + n(ciudad_destino) + c,
             QStringLiteral("ciudad_salida=") + n(ciudad_salida) + c,
             QStringLiteral("ciudad_entrada=") + n(ciudad_entrada) + c,
             QStringLiteral("aduana_ingreso=") + n(aduana_ingreso) + c,
             QStringLiteral("aduana_partida=") + n(aduana_partida) + c,
             QStringLiteral("aduana_entrada=") + n(aduana_entrada) + c,
             QStringLiteral("aduana_destino=") + n(aduana_destino) + c,
             QStringLiteral("lugar_op_entrada=") + n(lugar_op_entrada) + c,
             QStringLiteral("lugar_op_destino=") + n(lugar_op_destino) + c,
             QStringLiteral("pais_origen=") + n(pais_origen) + c,
             QStringLiteral("pais_destino=") + n(pais_destino) + c,
             QStringLiteral("oficializacion=") + q(FechaOficializacion) + c,
             QStringLiteral("mic_aut=") + n(mic_aut) + c,
             QStringLiteral("lastre_aut=") + n(lastre_aut) + c,
             crts.Count() > 0 ? QStringLiteral("lastre=0,") : QStringLiteral("lastre=1,"),
             QStringLiteral("ruta1=") + q(ruta1) + c,
             QStringLiteral("ruta2=") + q(ruta2) + c,
             QStringLiteral("ruta3=") + q(ruta3) + c,
             QStringLiteral("celular=") + q(celular) + c,
             QStringLiteral("tipo_doc_pre=") + n(tipo_doc_pre) + c,
             QStringLiteral("tipo_transp_doc_pre=") + n(tipo_transp_doc_pre) + c,
             QStringLiteral("tipo_mic_doc_pre=") + n(tipo_mic_doc_pre) + c,
             QStringLiteral("nro_mic_doc_pre=") + q(nro_mic_doc_pre) + c,
             QStringLiteral("depo_mic_doc_pre=") + q(depo_mic_doc_pre) + c,
             QStringLiteral("fecha_mic_doc_pre=") + q(texto_fecha(fecha_mic_doc_pre)) + c,
             QStringLiteral("gex_doc_pre=") + q(gex_doc_pre) + c,
             QStringLiteral("chofer=") + n(chofer) + c,
             QStringLiteral("segundoChofer=") + n(segundoChofer) + c,
             QStringLiteral("cantidadPasajeros=") + n(cantidadPasajeros),
             QStringLiteral("where codigo=") + n(codigoID)});
}

void mic::salvo_precintos()
{
    ejecuto({QStringLiteral("delete from TR600013 where codigo=") + n(codigoID)});
    for (int i = 0; i < Precintos.Count(); ++i)
        ejecuto({QStringLiteral("insert into TR600013 (codigo,orden,precinto) values ("),
                 n(codigoID) + QLatin1Char(',') + n(i + 1) + QLatin1Char(','),
                 cons.StrQuoted(Precintos.get_item(i)->precinto) + QLatin1Char(')')});
}

void mic::salvo_paises_paso()
{
    ejecuto({QStringLiteral("delete from TR600016 where codigo=") + n(codigoID)});
    for (int i = 0; i < Paises_Paso.Count(); ++i) {
        const pais_paso& p = *Paises_Paso.get_item(i);
        ejecuto({QStringLiteral("insert into TR600016 (codigo,orden,pais,ciudad_entrada,aduana_entrada,"
                                "lugar_entrada,ciudad_salida,aduana_salida,lugar_salida,operacion,numerado) values ("),
                 n(codigoID) + QLatin1Char(',') + n(i) + QLatin1Char(',') + n(p.pais) + QLatin1Char(','),
                 n(p.ciudad_entrada) + QLatin1Char(',') + n(p.aduana_entrada) + QLatin1Char(',') + n(p.lugar_entrada)
                     + QLatin1Char(','),
                 n(p.ciudad_salida) + QLatin1Char(',') + n(p.aduana_salida) + QLatin1Char(',') + n(p.lugar_salida)
                     + QLatin1Char(','),
                 cons.StrQuoted(p.operacion) + QLatin1Char(',') + b(p.numerado) + QLatin1Char(')')});
    }
}

void mic::salvo_contenedores()
{
    // Without the containers table (a database the upgrades have not reached) the containers
    // are left unwritten, and the rest of the save goes on.
    if (!intento(*m_db, [&] { ejecuto({QStringLiteral("delete from TR600015 where codigo=") + n(codigoID)}); }))
        return;
    for (int i = 0; i < Contenedores.Count(); ++i) {
        const Contenedor& c = *Contenedores.get_item(i);
        QStringList precintos_;
        for (int p = 1; p <= 9; ++p)
            precintos_ << cons.StrQuoted(c.precinto_n(p));
        ejecuto({QStringLiteral("insert into TR600015 (codigo,orden,numero,calificador,peso,tamano,lleno,precinto1,"
                                "precinto2,precinto3,precinto4,precinto5,precinto6,precinto7,precinto8,precinto9,"
                                "operacion) values ("),
                 n(codigoID) + QLatin1Char(',') + n(i + 1) + QLatin1Char(',') + cons.StrQuoted(c.numero)
                     + QLatin1Char(','),
                 cons.StrQuoted(c.calificador) + QLatin1Char(',') + cons.FloatToStr(c.Peso_Bruto) + QLatin1Char(',')
                     + cons.StrQuoted(c.tamano) + QLatin1Char(',') + b(c.lleno) + QLatin1Char(','),
                 precintos_.join(QLatin1Char(',')) + QLatin1Char(','),
                 cons.StrQuoted(c.operacion) + QLatin1Char(')')});
    }
}

bool mic::salvo(bool solo_cabezal)
{
    if (m_para_impresion)
        throw ErrorBase(QStringLiteral("Un manifiesto cargado para imprimir no puede guardarse"));
    verifico_anchos(solo_cabezal);
    const int codigo_antes = codigoID;
    try {
        Transaccion tx(*m_db);
        // A statement before the key allocation's savepoint: the PostgreSQL ODBC driver loses a
        // savepoint that opens a transaction, and the allocation rolls back to it on a clash.
        m_db->ejecuto(QStringLiteral("select codigo from TR600007 where 1=0"));
        if (codigoID == 0)
            codigoID = cons.ProximoCodigo(QStringLiteral("TR600007"), 0, QStringLiteral("CODIGO"));
        escribo_cabezal();
        OEA.Salvo(codigoID);
        if (!solo_cabezal) {
            crts.salvo(codigoID, cons);
            salvo_precintos();
            salvo_paises_paso();
            salvo_contenedores();
        }
        tx.commit();
    } catch (...) {
        codigoID = codigo_antes;    // the key row went with the rolled-back work
        throw;
    }
    return true;
}

void mic::eliminar(int codigo)
{
    Transaccion tx(*m_db);
    const QString clave = n(codigo);
    ejecuto({QStringLiteral("delete from TR600007 where codigo=") + clave});
    ejecuto({QStringLiteral("delete from TR600013 where codigo=") + clave});
    abre(cons, {QStringLiteral("select cod_crt,linea from TR600009 where codigo=") + clave});
    std::vector<std::pair<int, int>> lineas;
    for (; !cons.Eof(); cons.Next())
        lineas.emplace_back(e(cons, "cod_crt"), e(cons, "linea"));
    cons.Close();
    for (const auto& [c, l] : lineas)
        crt_global().seteo_con_saldo_a_la_linea(c, l);
    ejecuto({QStringLiteral("delete from TR600008 where codigo=") + clave});
    ejecuto({QStringLiteral("delete from TR600009 where codigo=") + clave});
    // Nothing of the deleted manifest is left for a later one that receives the same key.
    ejecuto({QStringLiteral("delete from TR600012 where codigo=") + clave});
    ejecuto({QStringLiteral("delete from TR600016 where codigo=") + clave});
    ejecuto({QStringLiteral("delete from TR600128 where mic=") + clave});
    for (const char* tabla : {"TR600015", "TR600019"})
        intento(*m_db, [&] { ejecuto({QStringLiteral("delete from ") + QLatin1String(tabla) + QStringLiteral(" where codigo=") + clave}); });
    TOperadoresEconomicosAutorizados sin_operadores(*m_db);
    sin_operadores.Salvo(codigo);
    tx.commit();
}

void mic::seteo_estado(int codigo, int Estado)
{
    ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set estado=") + n(Estado),
             QStringLiteral("where codigo=") + n(codigo)});
}

void mic::seteo_oficializacion_por_dna(const QString& numero_dna_, const QString& fecha)
{
    verifico_largo(fecha, kOficializacion, QStringLiteral("La fecha de oficialización"));
    ejecuta(cons_envio, {QStringLiteral("update TR600007 set"), QStringLiteral("oficializacion=") + cons_envio.StrQuoted(fecha),
                         QStringLiteral("where numero_dna=") + cons_envio.StrQuoted(numero_dna_)});
}

// ---- lists and print hooks ----------------------------------------------------------------

void mic::cargo_lista_leer(const QString& numero_, int empresa_, int estado_, int tipo_carga, ListaItems& lista,
                           int fecha, const QString& dna, int matricula, bool, int)
{
    lista.comienzo_cambios();
    lista.limpio();
    QString desde;
    switch (fecha) {
    case 0: desde = hace_dias(30); break;
    case 1: desde = hace_dias(90); break;
    case 2: desde = hace_dias(180); break;
    case 3: desde = hace_dias(365); break;
    default: desde = fecha_cero().addDays(10).toString(QStringLiteral("yyyyMMdd")); break;
    }
    // Only the columns the list shows: a picker reads thousands of rows.
    QStringList s = {QStringLiteral("select codigo, numero, numero_dna, empresa, estado, fecha_cruce, camion from TR600007"),
                     QStringLiteral("where 1=1")};
    if (dna.isEmpty() && numero_.isEmpty() && matricula == 0)
        s << QStringLiteral("and fecha_cruce>=") + cons.StrQuoted(desde);
    if (estado_ != 6)
        s << QStringLiteral("and estado=") + n(estado_);
    if (!dna.isEmpty())
        s << QStringLiteral("and numero_dna like ") + cons.StrQuoted(QLatin1Char('%') + dna + QLatin1Char('%'));
    if (!numero_.isEmpty())
        s << QStringLiteral("and numero like ") + cons.StrQuoted(QLatin1Char('%') + numero_ + QLatin1Char('%'));
    if (matricula > 0)
        s << QStringLiteral("and camion=") + n(matricula);
    if (empresa_ > 0)
        s << QStringLiteral("and empresa=") + n(empresa_);
    if (tipo_carga == 1)
        s << QStringLiteral("and lastre=0");
    else if (tipo_carga == 2)
        s << QStringLiteral("and lastre=1");
    s << QStringLiteral("order by fecha_cruce desc");
    Nombres empresas_([](int c) { return objeto(gl_empresa, "gl_empresa").doy_nombre(c); });
    Nombres matriculas([](int c) { return objeto(gl_camiones, "gl_camiones").doy_matricula(c); });
    try {
        abre(cons, s);
        for (; !cons.Eof(); cons.Next()) {
            const int est = e(cons, "estado");
            lista.agrego_fila({t(cons, "numero"), t(cons, "numero_dna"), empresas_(e(cons, "empresa")),
                               doy_texto_estado_mic(est), formateo_fecha(t(cons, "fecha_cruce"), QStringLiteral("dd/MM/yyyy")),
                               matriculas(e(cons, "camion"))},
                              e(cons, "codigo"), false);
            imagen_fila(lista, est);
        }
        cons.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

void mic::cargo_lista_pendientes_de_envio(int empresa_, bool todos, ListaItems& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    try {
        abre(cons_envio, {QStringLiteral("select m.codigo,m.numero,c.matricula,m.numero_dna,m.tipo_reg from "),
                          QStringLiteral("TR600007 m, TR600005 c "), QStringLiteral("where m.empresa=") + n(empresa_),
                          QStringLiteral("and c.codigo=m.camion"), QStringLiteral("and m.modificado=1"),
                          QStringLiteral("order by m.numero")});
        for (; !cons_envio.Eof(); cons_envio.Next()) {
            const int cod = e(cons_envio, "codigo");
            cargo(cod);
            lista.agrego_fila({t(cons_envio, "numero"), t(cons_envio, "matricula"), t(cons_envio, "numero_dna"),
                               doy_descripcion_operacion()},
                              cod, todos);
        }
        cons_envio.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

int mic::doy_cantidad_crts_asociados(int codMic)
{
    abre(cons_cuenta, {QStringLiteral("SELECT COUNT(cod_crt)"), QStringLiteral("FROM TR600008"),
                       QStringLiteral("WHERE codigo = ") + n(codMic)});
    const int r = cons_cuenta.Eof() ? 0 : cons_cuenta.Fields(0).AsInteger();
    cons_cuenta.Close();
    return r;
}

int mic::calculo_tipo_impresion()
{
    const int aduana = tipo == 1 ? aduana_partida : aduana_ingreso;
    const auto& ganchos = impresion_mic();
    return ganchos.doy_tipo ? ganchos.doy_tipo(1, tipo, aduana, hoy()) : 0;
}

int mic::doy_tipoImpresion()
{
    return calculo_tipo_impresion();
}

void mic::modifico_datos_impresion()
{
    if (calculo_tipo_impresion() != 1)
        return;
    const auto& ganchos = impresion_mic();
    if (ganchos.seteo_numDNA_enImpresion)
        ganchos.seteo_numDNA_enImpresion(codigoID, 1, numero_dna.isEmpty() ? numero : numero_dna);
    if (ganchos.seteo_fecEmision_enImpresion) {
        const QString fecha = !fecha_manif.isEmpty() ? formateo_fecha(fecha_manif, QStringLiteral("dd/MM/yyyy"))
                                                     : formateo_fecha_hora(QStringLiteral("dd/mm/yyyy"), fecha_emision);
        ganchos.seteo_fecEmision_enImpresion(codigoID, 1, fecha);
    }
}

// ---- queries and lists ---------------------------------------------------------------------

bool mic::esta_Crt_en_las_lineas(int CodCrt, int linea) const
{
    for (int i = 0; i < crts.Count(); ++i) {
        const Mic_CRT& m = *crts.get_item(i);
        if (m.cod_crt != CodCrt)
            continue;
        for (int j = 0; j < m.lineas.Count(); ++j)
            if (m.lineas.get_item(j)->linea == linea)
                return true;
    }
    return false;
}

int mic::doy_codigo_por_nro_dna(const QString& numero_dna_)
{
    return primer_entero({QStringLiteral("select codigo from TR600007"),
                          QStringLiteral("where numero_dna = ") + cons.StrQuoted(numero_dna_)});
}

int mic::doy_codigo_por_nro_dna_empresa(const QString& numero_dna_, int empresa_)
{
    return primer_entero({QStringLiteral("select codigo from TR600007"),
                          QStringLiteral("where numero_dna=") + cons.StrQuoted(numero_dna_),
                          QStringLiteral("and empresa=") + n(empresa_)});
}

int mic::doy_codigo_por_numero(const QString& mic_original, int empresa_)
{
    QStringList s = {QStringLiteral("select codigo from TR600007"),
                     QStringLiteral("where numero=") + cons.StrQuoted(mic_original)};
    if (empresa_ > 0)
        s << QStringLiteral("and empresa=") + n(empresa_);
    s << QStringLiteral("order by codigo desc");
    return primer_entero(s);
}

QString mic::es_consolidado() const
{
    return crts.Count() == 0 ? QStringLiteral("N") : QStringLiteral("S");
}

void mic::numero_conocimientos()
{
    crts.ordeno([](const Mic_CRT& a, const Mic_CRT& c) { return a.numero_crt < c.numero_crt; });
    for (int i = 0; i < crts.Count(); ++i)
        crts.get_item(i)->numero_dna = i + 1;
}

void mic::cargo_mics_para_enviar(int aduana, int empresa_, int fecha, ListaItems& lsvlineas)
{
    QString limite;
    switch (fecha) {
    case 0: limite = hace_dias(30); break;
    case 1: limite = hace_dias(180); break;
    case 2: limite = hace_dias(365); break;
    default: break;
    }
    QStringList s = {QStringLiteral("select * from TR600007 where numerado=1"),
                     QStringLiteral("and fecha_cruce>=") + cons.StrQuoted(limite)};
    if (aduana > 0)
        s << QStringLiteral(" and (aduana_ingreso=") + n(aduana) + QStringLiteral(" or aduana_partida=") + n(aduana)
                 + QLatin1Char(')');
    if (empresa_ > 0)
        s << QStringLiteral("and empresa=") + n(empresa_);
    s << QStringLiteral(" order by numero");
    lsvlineas.comienzo_cambios();
    lsvlineas.limpio();
    try {
        abre(cons, s);
        for (; !cons.Eof(); cons.Next()) {
            // The company is loaded into the global company object, which keeps the last one.
            auto& emp = objeto(gl_empresa, "gl_empresa");
            const QString nombre = emp.cargo(e(cons, "empresa")) ? emp.nombre : QString();
            lsvlineas.agrego_fila({t(cons, "numero"), nombre, t(cons, "numero_dna")}, e(cons, "codigo"), false);
        }
        cons.Close();
    } catch (...) {
        lsvlineas.termino_cambios();
        throw;
    }
    lsvlineas.termino_cambios();
}

void mic::reasigno_ciudad(int ciudad_origen, int ciudad_destino)
{
    Transaccion tx(*m_db);
    for (const char* columna : {"ciudad_partida", "ciudad_destino", "ciudad_salida", "ciudad_entrada"})
        ejecuto({QStringLiteral("update TR600007 set "), QLatin1String(columna) + QLatin1Char('=') + n(ciudad_destino),
                 QStringLiteral("where ") + QLatin1String(columna) + QLatin1Char('=') + n(ciudad_origen)});
    for (const char* columna : {"ciudad_entrada", "ciudad_salida"})
        ejecuto({QStringLiteral("update TR600016 set "), QLatin1String(columna) + QLatin1Char('=') + n(ciudad_destino),
                 QStringLiteral("where ") + QLatin1String(columna) + QLatin1Char('=') + n(ciudad_origen)});
    tx.commit();
}

void mic::cargo_dnas_de_empresa(int empresa_, bool todos, ListaItems& combo)
{
    combo.limpio();
    QStringList s = {QStringLiteral("select numero_dna from TR600007 where empresa=") + n(empresa_),
                     QStringLiteral("and numero_dna>") + cons.StrQuoted(QString())};
    if (!todos)
        s << QStringLiteral("and fecha_cruce>") + cons.StrQuoted(hace_dias(30));
    abre(cons, s);
    for (; !cons.Eof(); cons.Next())
        combo.agrego(t(cons, "numero_dna"), 0);
    cons.Close();
}

int mic::doy_empresa(int codigo)
{
    return primer_entero({QStringLiteral("select empresa from TR600007 where codigo=") + n(codigo)});
}

QString mic::doy_numero(int cod)
{
    return primer_texto({QStringLiteral("select numero from TR600007 where codigo = ") + n(cod)});
}

QString mic::doy_numero_por_dna(const QString& numero_dna_)
{
    return primer_texto({QStringLiteral("select numero from TR600007 where numero_dna=") + cons.StrQuoted(numero_dna_)});
}

QString mic::doy_numero_dna_por_codigo(int codigo)
{
    return primer_texto({QStringLiteral("select numero_dna from TR600007 where codigo=") + n(codigo)});
}

QString mic::doy_numero_dna_por_numMic(const QString& numMic)
{
    return primer_texto({QStringLiteral("SELECT numero_dna"), QStringLiteral("FROM TR600007"),
                         QStringLiteral("WHERE numero = ") + cons.StrQuoted(numMic)});
}

int mic::doy_cantidad_documentos_impresion(int cod)
{
    return primer_entero({QStringLiteral("select count(*) as CantDocs from TR600009"),
                          QStringLiteral("where codigo = ") + n(cod)});
}

int mic::doy_cantidad_continuacion() const
{
    const int c = crts.Count();
    return c <= 1 ? 0 : c / 2;
}

int mic::doy_aduana_del_mic() const
{
    return aduana_ingreso != 0 ? aduana_ingreso : aduana_partida;
}

int mic::frontera_segun_crt(int id_crt)
{
    abre(cons, {QStringLiteral("select m.aduana_ingreso,m.aduana_partida from TR600007 m, TR600008 c"),
                QStringLiteral("where m.codigo=c.codigo"), QStringLiteral("and c.cod_crt=") + n(id_crt),
                QStringLiteral("order by m.codigo desc")});
    int r = 0;
    if (!cons.Eof()) {
        r = e(cons, "aduana_ingreso");
        if (r == 0)
            r = e(cons, "aduana_partida");
    }
    cons.Close();
    return r;
}

int mic::getTipoDeCarga(int cantCrts)
{
    return cantCrts <= 0 ? 2 : 1;
}

int mic::camion_segun_crt(int id_crt)
{
    return primer_entero({QStringLiteral("select m.camion from TR600007 m, TR600008 c"),
                          QStringLiteral("where m.codigo=c.codigo"), QStringLiteral("and c.cod_crt=") + n(id_crt),
                          QStringLiteral("order by m.codigo desc")});
}

bool mic::crt_esta_afectado_solo_a_este_mic(int id_mic, int id_crt)
{
    return !hay_filas({QStringLiteral("select * from TR600008"), QStringLiteral("where codigo<>") + n(id_mic),
                       QStringLiteral("and cod_crt=") + n(id_crt)});
}

void mic::modifico_afectaciones_a_totales_crt(crt& _crt)
{
    for (int i = 0; i < crts.Count(); ++i) {
        Mic_CRT& m = *crts.get_item(i);
        if (m.cod_crt != _crt.Codigo)
            continue;
        for (int j = 0; j < m.lineas.Count(); ++j) {
            Mic_linea& l = *m.lineas.get_item(j);
            if (l.linea < 1 || l.linea > _crt.Count())
                continue;
            const auto& c = *_crt.get_item(l.linea - 1);
            l.valor = c.valor;
            l.bultos = c.bultos;
            l.pesobruto = c.pesobruto;
            l.operacion = l.numerado ? QStringLiteral("M") : QStringLiteral("A");
        }
    }
}

void mic::eliminar_camion(int cod_camion)
{
    ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set camion=0"),
             QStringLiteral("where camion=") + n(cod_camion)});
}

void mic::eliminar_semi(int cod_semi)
{
    ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set semi=0"), QStringLiteral("where semi=") + n(cod_semi)});
}

void mic::elimino_chofer(int cod)
{
    Transaccion tx(*m_db);
    ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set chofer=0"), QStringLiteral("where chofer=") + n(cod)});
    ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set segundoChofer=0"),
             QStringLiteral("where segundoChofer=") + n(cod)});
    tx.commit();
}

QString mic::doy_mic_por_crt_afectado(int cod_crt)
{
    abre(cons, {QStringLiteral("select m.numero"), QStringLiteral("from TR600007 m, TR600008 a"),
                QStringLiteral("where m.codigo=a.codigo"), QStringLiteral("and a.cod_crt=") + n(cod_crt),
                QStringLiteral("order by m.codigo desc")});
    QStringList r;
    for (; !cons.Eof(); cons.Next())
        r << t(cons, "numero");
    cons.Close();
    return r.join(QChar(13));
}

void mic::cargo_mics_para_granel(int empresa_, int, ListaItems& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    try {
        abre(cons, {QStringLiteral("select m.numero as nmic, m.numero_dna, c.numero as ncrt"),
                    QStringLiteral("from TR600007 m,TR600008 l,TR600004 c,TR600003 s"),
                    QStringLiteral("where m.empresa = ") + n(empresa_), QStringLiteral("and m.codigo = l.codigo"),
                    QStringLiteral("and l.cod_crt = c.codigo"), QStringLiteral("and c.codigo = s.numero"),
                    QStringLiteral("and m.numero_dna <>") + QStringLiteral("''"), QStringLiteral("and s.saldo=1")});
        for (; !cons.Eof(); cons.Next())
            lista.agrego_fila({t(cons, "nmic"), t(cons, "numero_dna"), t(cons, "ncrt")}, 0, false);
        cons.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

void mic::cargo_mics_listado_completo(int empresa_, int estado_, const QString& desde, const QString& hasta,
                                      ListaItems& lista, const QString& num)
{
    lista.comienzo_cambios();
    lista.limpio();
    QStringList s = {QStringLiteral("select * from TR600007"), QStringLiteral("where fecha_cruce >= ") + cons.StrQuoted(desde),
                     QStringLiteral("and fecha_cruce <= ") + cons.StrQuoted(hasta)};
    if (estado_ != 6)
        s << QStringLiteral("and estado=") + n(estado_);
    if (empresa_ > 0)
        s << QStringLiteral("and empresa=") + n(empresa_);
    if (!num.isEmpty())
        s << QStringLiteral("and numero like ") + cons.StrQuoted(QLatin1Char('%') + num + QLatin1Char('%'));
    Nombres empresas_([](int c) { return objeto(gl_empresa, "gl_empresa").doy_nombre(c); });
    Nombres paises([](int c) { return objeto(gl_paises, "gl_paises").doy_nombre(c); });
    Nombres ciudades([](int c) { return objeto(gl_ciudades, "gl_ciudades").Doy_nombre(c); });
    Nombres camiones_([](int c) { return objeto(gl_camiones, "gl_camiones").doy_matricula(c); });
    Nombres semis_([](int c) { return c > 0 ? objeto(gl_semis, "gl_semis").doy_matricula(c) : QString(); });
    Nombres choferes([](int c) { return c > 0 ? objeto(gl_chofer, "gl_chofer").doy_nombre(c) : QString(); });
    Nombres aduanas_([](int c) { return objeto(gl_aduanas, "gl_aduanas").doy_Nombre(c); });
    Nombres lugares([](int c) {
        return c > 0 ? objeto(gl_lugar_operativo, "gl_lugar_operativo").doy_nombre(c) : QString();
    });
    try {
        abre(cons, s);
        for (; !cons.Eof(); cons.Next()) {
            const int cod = e(cons, "codigo");
            lista.agrego_fila({t(cons, "numero"),
                               t(cons, "numero_dna"),
                               n(doy_cantidad_crts_asociados(cod)),
                               empresas_(e(cons, "empresa")),
                               paises(e(cons, "pais_origen")),
                               ciudades(e(cons, "ciudad_partida")),
                               paises(e(cons, "pais_destino")),
                               ciudades(e(cons, "ciudad_destino")),
                               camiones_(e(cons, "camion")),
                               semis_(e(cons, "semi")),
                               QString(),
                               choferes(e(cons, "chofer")),
                               aduanas_(e(cons, "aduana_ingreso")),
                               aduanas_(e(cons, "aduana_partida")),
                               ciudades(e(cons, "ciudad_salida")),
                               ciudades(e(cons, "ciudad_entrada")),
                               aduanas_(e(cons, "aduana_entrada")),
                               lugares(e(cons, "lugar_op_entrada")),
                               aduanas_(e(cons, "aduana_destino")),
                               lugares(e(cons, "lugar_op_destino")),
                               formateo_fecha(t(cons, "fecha_cruce"), QStringLiteral("dd/MM/yyyy"))},
                              cod, false);
            imagen_fila(lista, cod);
        }
        cons.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

QString mic::Doy_lista_crt_por_codigo(int CodMic, QChar separador)
{
    abre(cons_envio, {QStringLiteral("select c.numero"), QStringLiteral("from TR600004 c, TR600008 a"),
                      QStringLiteral("where a.cod_crt = c.codigo and a.codigo=") + n(CodMic)});
    QStringList v;
    for (; !cons_envio.Eof(); cons_envio.Next())
        v << cons_envio.Fields(0).AsString();
    cons_envio.Close();
    return junto_delimitado(v, separador);
}

QString mic::Doy_lista_Mercaderias_por_codigo(int CodMic, QChar separador)
{
    abre(cons_envio, {QStringLiteral("select l.descripcion"), QStringLiteral("from TR600003 l, TR600004 c, TR600008 m"),
                      QStringLiteral("where c.codigo=m.cod_crt and c.codigo = l.numero and m.codigo = ") + n(CodMic)});
    QStringList v;
    for (; !cons_envio.Eof(); cons_envio.Next())
        v << cons_envio.Fields(0).AsString();
    cons_envio.Close();
    return junto_delimitado(v, separador);
}

QStringList mic::lista_envios_pendientes()
{
    abre(cons, {QStringLiteral("SELECT codigo"), QStringLiteral("FROM TR600007"), QStringLiteral("WHERE modificado=1")});
    QStringList r;
    for (; !cons.Eof(); cons.Next())
        r << cons.Fields(0).AsString();
    cons.Close();
    return r;
}

void mic::cargoListaMICListado(ListaItems& lista, int cliente, const QString& desde, const QString& hasta)
{
    lista.comienzo_cambios();
    lista.limpio();
    try {
        abre(cons, {QStringLiteral("SELECT m.codigo, m.numero as mic, m.fecha_cruce, v.matricula, l.linea, l.bultos, "
                                   "l.pesobruto, c.numero as crt"),
                    QStringLiteral("FROM TR600007 m, TR600005 v, TR600009 l, TR600004 c"),
                    QStringLiteral("where m.camion = v.codigo"), QStringLiteral("and m.codigo = l.codigo"),
                    QStringLiteral("and l.cod_crt = c.codigo"), QStringLiteral("and v.propietario = ") + n(cliente),
                    QStringLiteral("and m.fecha_cruce >= ") + cons.StrQuoted(desde),
                    QStringLiteral("and m.fecha_cruce <= ") + cons.StrQuoted(hasta),
                    QStringLiteral("ORDER BY v.matricula, m.fecha_cruce")});
        for (; !cons.Eof(); cons.Next()) {
            const int cod = e(cons, "codigo");
            lista.agrego_fila({t(cons, "matricula"), formateo_fecha(t(cons, "fecha_cruce"), QStringLiteral("dd/MM/yyyy")),
                               t(cons, "mic"), t(cons, "crt"), t(cons, "linea"),
                               doy_numero_3_decimales(f(cons, "pesobruto")), doy_numero_3_decimales(f(cons, "bultos"))},
                              cod, false);
            imagen_fila(lista, cod);
        }
        cons.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

bool mic::micTieneCrt(int codMic)
{
    return hay_filas({QStringLiteral("SELECT codigo  FROM TR600009"), QStringLiteral("where codigo = ") + n(codMic)});
}

void mic::doyDatosDeCrtAfectados(ListaItems& lista, int codMic)
{
    lista.comienzo_cambios();
    lista.limpio();
    try {
        abre(cons, {QStringLiteral("SELECT c.numero, l.linea, l.bultos, l.pesobruto FROM TR600004 c, TR600009 l "),
                    QStringLiteral("where l.codigo = ") + n(codMic), QStringLiteral("and c.codigo = l.cod_crt")});
        for (; !cons.Eof(); cons.Next())
            lista.agrego_fila({t(cons, "numero"), t(cons, "linea"), doy_numero_3_decimales(f(cons, "bultos")),
                               doy_numero_3_decimales(f(cons, "pesobruto"))},
                              0, false);
        cons.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

void mic::cargo_lv_mercaderias_por_camion(ListaItems& lv, int emp, int cam, int sem, int tip)
{
    QStringList s = {QStringLiteral("SELECT m.codigo,m.numero, m.numero_dna, m.tipo, m.empresa, m.camion, m.semi, "
                                    "mc.orden, mc.cod_crt, mcl.linea"),
                     QStringLiteral("FROM TR600007 m,TR600008 mc,TR600009 mcl"), QStringLiteral("WHERE m.codigo = mc.codigo"),
                     QStringLiteral("AND mc.codigo = mcl.codigo"),
                     // Each allocated line under its own CRT.
                     QStringLiteral("AND mc.cod_crt = mcl.cod_crt")};
    if (emp > 0)
        s << QStringLiteral("AND m.empresa = ") + n(emp);
    if (tip >= 0)
        s << QStringLiteral("AND m.tipo = ") + n(tip);
    if (cam > 0)
        s << QStringLiteral("AND m.camion = ") + n(cam);
    if (sem > 0)
        s << QStringLiteral("AND m.semi = ") + n(sem);
    s << QStringLiteral("ORDER BY m.codigo");
    Nombres empresas_([](int c) { return objeto(gl_empresa, "gl_empresa").doy_nombre(c); });
    Nombres camiones_([](int c) { return objeto(gl_camiones, "gl_camiones").doy_matricula(c); });
    Nombres semis_([](int c) { return objeto(gl_semis, "gl_semis").doy_matricula(c); });
    Nombres numeros_crt([](int c) { return crt_global().doy_numero(c); });
    lv.comienzo_cambios();
    lv.limpio();
    try {
        abre(cons, s);
        for (; !cons.Eof(); cons.Next()) {
            const int cod_crt = e(cons, "cod_crt");
            const int linea = e(cons, "linea");
            lv.agrego_fila({camiones_(e(cons, "camion")), semis_(e(cons, "semi")), t(cons, "numero"),
                            t(cons, "numero_dna"), doy_tipo_mic(e(cons, "tipo")), empresas_(e(cons, "empresa")),
                            numeros_crt(cod_crt), n(linea), crt_global().descripcion_de_la_linea(cod_crt, linea)},
                           e(cons, "codigo"), false);
        }
        cons.Close();
    } catch (...) {
        lv.termino_cambios();
        throw;
    }
    lv.termino_cambios();
}

// ---- flags, errors, images -----------------------------------------------------------------

bool mic::tiene_errores(int codigo)
{
    return hay_filas({QStringLiteral("select * from TR600012"), QStringLiteral("where codigo=") + n(codigo)});
}

bool mic::borro_errores(int codigo)
{
    ejecuto({QStringLiteral("delete from TR600012"), QStringLiteral("where codigo=") + n(codigo)});
    return cons.FilasAfectadas() > 0;
}

void mic::cargo_errores(int codigo, ListaItems& lista)
{
    const auto& cat = catalogo_errores_mic();
    lista.comienzo_cambios();
    lista.limpio();
    try {
        abre(cons_err, {QStringLiteral("select * from TR600012"), QStringLiteral("where codigo=") + n(codigo),
                        QStringLiteral("order by orden")});
        for (; !cons_err.Eof(); cons_err.Next()) {
            const int error = e(cons_err, "error");
            const QString nombre = cat.doy_nombre ? cat.doy_nombre(error) : QStringLiteral("Codigo de error no determinado");
            const QString tranca = cat.doy_tranca ? cat.doy_tranca(error) : QStringLiteral("N");
            lista.agrego_fila({doy_texto_tipo_error_mic(t(cons_err, "tipo")), nombre, t(cons_err, "texto")}, error, false);
            imagen_fila(lista, tranca == QLatin1String("S") ? 0 : 1);
        }
        cons_err.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

void mic::salvo_error(int cod, int error, const QString& tipo_, const QString& texto)
{
    verifico_largo(tipo_, kTipoError, QStringLiteral("El tipo de error"));
    // The column held 100 characters before an upgrade widened it to 240; the text is cut to
    // what this database holds. SQLite keeps the declared width of a column it cannot widen
    // and does not enforce it: there the widened width holds.
    int ancho = largo_columna(*m_db, QStringLiteral("TR600012"), QStringLiteral("texto"));
    if (ancho <= 0)
        ancho = 100;
    if (m_db->TipoMotor == QLatin1String("SQLITE"))
        ancho = std::max(ancho, 240);
    // The message number is the manifest's highest plus one, allocated so that two
    // workstations storing answers at once never share one.
    const QString texto_guardado = cons_err.StrQuoted(texto.left(ancho));
    const QString tipo_guardado = cons_err.StrQuoted(tipo_);
    inserto_proximo_numero(*m_db, QStringLiteral("TR600012"),
                           QStringLiteral("select max(orden) from TR600012\nwhere codigo=") + n(cod), [&](int orden) {
                               return QStringLiteral("insert into TR600012 (codigo,orden,error,tipo,texto) values (\n")
                                      + n(cod) + QStringLiteral(",\n") + n(orden) + QStringLiteral(",\n") + n(error)
                                      + QStringLiteral(",\n") + tipo_guardado + QStringLiteral(",\n") + texto_guardado
                                      + QLatin1Char(')');
                           });
}

void mic::seteo_numerado(int codigo, bool numerado_)
{
    ejecuto({QStringLiteral("update TR600007"), numerado_ ? QStringLiteral("set numerado=1") : QStringLiteral("set numerado=0"),
             QStringLiteral("where codigo=") + n(codigo)});
}

void mic::desnumero_crts()
{
    for (int i = 0; i < crts.Count(); ++i) {
        Mic_CRT& m = *crts.get_item(i);
        crt& c = crt_global();
        c.cargo(m.cod_crt);
        c.elimino_imagenes(m.cod_crt);
        m.numero_dna = 0;
        m.operacion = QStringLiteral("A");
        m.imagen = c.imagen;
        m.imagen_num = 0;
        m.sec_imagen = 0;
        m.sec_imagen_num = 1;
        if (auto* ultima = m.imagenes.get_imagen_ultima())
            ultima->operacion = QStringLiteral("A");
        m.lineas.desnumero_lineas();
    }
}

void mic::seteo_operacion(int codigo, const QString& operacion)
{
    verifico_largo(operacion, kTipoReg, QStringLiteral("El tipo de registro"));
    ejecuto({QStringLiteral("update TR600007 set tipo_reg=") + cons.StrQuoted(operacion),
             QStringLiteral("where codigo=") + n(codigo)});
}

void mic::seteo_modificado(int codigo, bool modif)
{
    ejecuto({QStringLiteral("update TR600007 set "), modif ? QStringLiteral("modificado=1") : QStringLiteral("modificado=0"),
             QStringLiteral("where codigo=") + n(codigo)});
}

void mic::seteo_valorModificado(int codigo, int valor)
{
    ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set modificado=") + n(valor),
             QStringLiteral("where codigo=") + n(codigo)});
}

void mic::marcar_como_alta()
{
    tipo_reg = QStringLiteral("A");
    crts.marco_alta();
}

QString mic::doy_descripcion_operacion() const
{
    if (mic_aut == 1)
        return QStringLiteral("Autorizacion de Mic");
    if (tipo_reg == QLatin1String("A"))
        return QStringLiteral("Alta de Manifiesto");
    if (tipo_reg == QLatin1String("M"))
        return QStringLiteral("Modificacion de Manifiesto");
    if (tipo_reg == QLatin1String("B"))
        return QStringLiteral("Baja de Manifiesto");
    if (tipo_reg == QLatin1String("O"))
        return QStringLiteral("Oficializacion de Manifiesto");
    return crts.operacion_de_crts();
}

namespace {

QStringList imagenes_crt(const QStringList& sets, int cod_mic, int cod_crt)
{
    QStringList s = {QStringLiteral("update TR600008")};
    s << sets;
    s << QStringLiteral("where cod_crt=") + n(cod_crt);
    if (cod_mic > 0)
        s << QStringLiteral("and codigo=") + n(cod_mic);
    return s;
}

}  // namespace

void mic::seteo_imagen(int cod_mic, int cod_crt, int imagen, int secuencial)
{
    ejecuto(imagenes_crt({QStringLiteral("set imagen=") + n(imagen) + QLatin1Char(','),
                          QStringLiteral("sec_imagen=") + n(secuencial)},
                         cod_mic, cod_crt));
}

void mic::seteo_imagen_numerada(int cod_mic, int cod_crt, int imagen, int secuencial)
{
    ejecuto(imagenes_crt({QStringLiteral("set imagen_num=") + n(imagen) + QLatin1Char(','),
                          QStringLiteral("sec_imagen_num=") + n(secuencial)},
                         cod_mic, cod_crt));
}

void mic::seteo_imagen_todas(int cod_mic, int cod_crt, int imagen, int secuencial)
{
    ejecuto(imagenes_crt({QStringLiteral("set imagen=") + n(imagen) + QLatin1Char(','),
                          QStringLiteral("sec_imagen=") + n(secuencial) + QLatin1Char(','),
                          QStringLiteral("imagen_num=") + n(imagen) + QLatin1Char(','),
                          QStringLiteral("sec_imagen_num=") + n(secuencial)},
                         cod_mic, cod_crt));
}

}  // namespace dravolt
