#include "crt/te_crt_salvo_filas.h"

#include "base/bitacora.h"
#include "base/funciones.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/filas_enlazadas.h"
#include "database/transaccion.h"
#include "crt/guardado_crt.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt_interno.h"
#include "crt/te_crt_saldos.h"

#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <cmath>

namespace dravolt::crt_interno {

namespace {

// The rows in multi-row INSERTs of up to 100 rows each, the same statements inserto_filas
// writes, each built in one piece and sent straight to the connection: an INSERT needs none of
// ExecSQL's checks, which read the whole text again.
void inserto_lotes(TVtxQuery& q, const QString& cabeza, const QStringList& filas)
{
    constexpr qsizetype kLote = 100;
    for (qsizetype i = 0; i < filas.size(); i += kLote) {
        const qsizetype fin = std::min(filas.size(), i + kLote);
        qsizetype largo = cabeza.size() + 1;
        for (qsizetype j = i; j < fin; ++j)
            largo += filas[j].size() + 2;
        QString sentencia;
        sentencia.reserve(largo);
        sentencia += cabeza;
        sentencia += QLatin1Char('\n');
        for (qsizetype j = i; j < fin; ++j) {
            if (j > i)
                sentencia += QLatin1String(",\n");
            sentencia += filas[j];
        }
        q.Close();
        q.Database().ejecuto(sentencia);
        q.anoto_escritura(sentencia, {}, i == 0);
    }
}

std::vector<int> marcas_de_saldo_previas(const std::optional<QHash<int, double>>& afectados,
                                         const Coleccion<crt_lin>& lineas, const std::vector<QString>& textos_bultos)
{
    // The balance marks the rows would get after being written (actualizo_saldos_del_crt), known
    // beforehand when the stored packages of each line number are: each number is one line (a
    // repeated number's sum is the engine's, in an order of its own), and each line's packages,
    // the decimal text written for them as the engine reads it back, lie far enough from a
    // thousandth's edge that a reading a few units off in the last digit falls on the same side.
    // What the manifests allocate (`afectados`, read with the old rows' deletes) is as it is
    // there: the save does not change it. Empty when not known.
    std::vector<int> marcas;
    if (!afectados || !numeros_propios(lineas))
        return marcas;
    marcas.reserve(lineas.Count());
    for (int i = 0; i < lineas.Count(); ++i) {
        const crt_lin* l = lineas.get_item(i);
        double paquetes = 0;
        if (!leo_decimal(textos_bultos[i], paquetes) || !std::isfinite(paquetes))
            return {};
        // About 45 units in the last place either side, far more than any engine's reading of a
        // decimal text is off; milesimas never decreases as the quantity grows, so both ends on
        // one side put every reading in between on it too.
        constexpr double kMargen = 1e-14;
        const long long m = milesimas(paquetes);
        if (milesimas(paquetes * (1 - kMargen)) != m || milesimas(paquetes * (1 + kMargen)) != m)
            return {};
        marcas.push_back(hay_saldo(paquetes, afectados->value(l->linea)) ? 1 : 0);
    }
    return marcas;
}

// The heads of the statements that write the rows, as inserto_filas takes them.
const QString& cabeza_lineas(bool con_saldo)
{
    static const QString columnas = QStringLiteral("numero,linea,tipobulto,moneda,valor,bultos,descripcion,pesobruto,"
                                                   "volumen,pesoneto,valorDeclarado");
    static const QString sin_marca = QStringLiteral("insert into TR600003 (") + columnas + QStringLiteral(") values");
    // With the balance marks, when they are known before the rows are written.
    static const QString con_marca =
        QStringLiteral("insert into TR600003 (") + columnas + QStringLiteral(",saldo) values");
    return con_saldo ? con_marca : sin_marca;
}
int columnas_lineas(bool con_saldo)
{
    return con_saldo ? 12 : 11;
}
const QString& cabeza_piezas()
{
    static const QString s = QStringLiteral("insert into TR600127 (cod_crt,linea,orden,texto) values");
    return s;
}
const QString& cabeza_imagenes()
{
    static const QString s = QStringLiteral("insert into TR600126 (linea,orden,imagen,secuencial,estado,"
                                            "operacion,codcrt,numerado) values");
    return s;
}

// A text no row of its column holds: the rows go one by one, which says which row it is. Raised
// with no text, so nothing is logged for it.
void sin_lugar_si(bool demasiado_largo)
{
    if (demasiado_largo)
        throw ErrorBase(QString());
}

}  // namespace

const QString& lectura_asignados(bool ligada)
{
    static const QString s = QStringLiteral("select linea, sum(bultos) from TR600009 where cod_crt = %1 group by linea");
    static const QString l = s.arg(QLatin1Char('?'));
    return ligada ? l : s;
}

bool numeros_propios(const Coleccion<crt_lin>& lineas)
{
    if (lineas.Count() == 0)
        return false;
    QSet<int> numeros;
    for (const auto& l : lineas) {
        if (numeros.contains(l->linea))
            return false;
        numeros.insert(l->linea);
    }
    return true;
}

FilasDelCrt::FilasDelCrt(TVtxQuery& cons, int codigo, const Coleccion<crt_lin>& lineas)
    : m_cons(cons), m_codigo(codigo), m_k(n(codigo)), m_lineas(lineas)
{
    m_textos_bultos.reserve(lineas.Count());
    for (const auto& l : lineas)
        m_textos_bultos.push_back(FilasEnlazadas::decimal(cons, l->bultos));
}

bool FilasDelCrt::guardo_juntas()
{
    m_marcas = marcas_de_saldo_previas(m_afectados, m_lineas, m_textos_bultos);
    try {
        if (dialecto(m_cons.Database()).filas_en_lotes() && !FilasEnlazadas::se_usan(m_cons)) {
            en_lotes_enlazados();   // under the savepoint its message carries
            return true;
        }
        Transaccion lote(m_cons.Database());
        if (FilasEnlazadas::se_usan(m_cons))
            enlazadas();
        else
            en_lotes();
        lote.commit();
        return true;
    } catch (const ErrorBase& e) {
        relanzo_si_es_de_la_base(e);
        // SQLite may end the whole transaction itself when its disk is full: nothing more may run
        // then, or it would be stored outside the save's transaction.
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        if (bd && bd->es_sin_espacio() && dialecto(m_cons.Database()).sin_espacio_termina_la_transaccion())
            throw ErrorBase(con_motivo(m_paso, e));
        if (!e.texto().isEmpty())
            qCWarning(lcBD).noquote() << "Las lineas se guardan una por una:" << e.texto();
        return false;
    }
}

void FilasDelCrt::enlazadas()
{
    // Each row's values bound as its literal stores it (FilasEnlazadas).
    for (const auto& l : m_lineas) {
        sin_lugar_si(l->tipobulto.size() > kTipoBulto);
        for (int j = 0; j < l->imagenes.Count(); ++j)
            sin_lugar_si(l->imagenes.get_item(j)->operacion.size() > kOperacionImagen);
    }
    QVariantList valores;   // one row's values, its room kept from row to row
    lineas_enlazadas(valores);
    m_paso = QStringLiteral("No se pudieron guardar las descripciones de la mercaderia");
    piezas_enlazadas(valores);
    m_paso = QStringLiteral("No se pudieron guardar las imagenes de las lineas");
    // Prepared only for lines that have images.
    if (std::any_of(m_lineas.begin(), m_lineas.end(), [](const auto& l) { return l->imagenes.Count() > 0; }))
        imagenes_enlazadas();
}

void FilasDelCrt::lineas_enlazadas(QVariantList& valores)
{
    using F = FilasEnlazadas;
    const bool con_saldo = marcas_escritas();
    const F lineas(m_cons, cabeza_lineas(con_saldo), columnas_lineas(con_saldo));
    for (int i = 0; i < m_lineas.Count(); ++i) {
        const crt_lin& l = *m_lineas.get_item(i);
        valores.clear();
        valores << m_codigo << l.linea << F::texto(l.tipobulto) << l.moneda << lineas.numero(l.valor)
                << m_textos_bultos[i] << F::texto(l.descripcion_corta()) << lineas.numero(l.pesobruto)
                << lineas.numero(l.volumen) << lineas.numero(l.pesoneto) << lineas.numero(l.valorDeclarado);
        if (con_saldo)
            valores << m_marcas[i];
        m_paso = QStringLiteral("No se pudo guardar la linea nro ") + n(i + 1);
        lineas.inserto(valores);
    }
}

void FilasDelCrt::piezas_enlazadas(QVariantList& valores)
{
    using F = FilasEnlazadas;
    const F piezas_(m_cons, cabeza_piezas(), 4);
    for (const auto& l : m_lineas) {
        const QStringList piezas = piezas_descripcion(l->LineasDescripcion);
        for (int orden = 0; orden < piezas.size(); ++orden) {
            valores.clear();
            valores << m_codigo << l->linea << orden << F::texto(piezas[orden]);
            piezas_.inserto(valores);
        }
    }
}

void FilasDelCrt::imagenes_enlazadas()
{
    using F = FilasEnlazadas;
    const F imagenes(m_cons, cabeza_imagenes(), 8);
    for (const auto& l : m_lineas) {
        for (int j = 0; j < l->imagenes.Count(); ++j) {
            const imagen_lin_crt& im = *l->imagenes.get_item(j);
            imagenes.inserto({l->linea, j, im.imagen, im.secuencial, im.estado, F::texto(im.operacion), m_codigo,
                              im.numerado});
        }
    }
}

FilasDelCrt::Lotes FilasDelCrt::lotes_enlazados() const
{
    using F = FilasEnlazadas;
    const bool como_texto = dialecto(m_cons.Database()).decimales_ligados_como_texto();   // asked once for every row
    const auto numero = [&](double v) { return F::numero_ligado(m_cons, v, como_texto); };
    Lotes r;
    r.lineas.reserve(size_t(m_lineas.Count()));
    for (int i = 0; i < m_lineas.Count(); ++i) {
        const crt_lin& l = *m_lineas.get_item(i);
        sin_lugar_si(l.tipobulto.size() > kTipoBulto);
        QVariantList v{m_codigo, l.linea, F::texto(l.tipobulto), l.moneda, numero(l.valor),
                       numero(l.bultos), F::texto(l.descripcion_corta()),
                       numero(l.pesobruto), numero(l.volumen), numero(l.pesoneto), numero(l.valorDeclarado)};
        if (marcas_escritas())
            v << m_marcas[size_t(i)];
        r.lineas.push_back(std::move(v));
        const QStringList piezas = piezas_descripcion(l.LineasDescripcion);
        for (int orden = 0; orden < piezas.size(); ++orden)
            r.descripciones.push_back({m_codigo, l.linea, orden, F::texto(piezas[orden])});
        for (int j = 0; j < l.imagenes.Count(); ++j) {
            const imagen_lin_crt& im = *l.imagenes.get_item(j);
            sin_lugar_si(im.operacion.size() > kOperacionImagen);
            r.imagenes.push_back({l.linea, j, im.imagen, im.secuencial, im.estado, F::texto(im.operacion), m_codigo,
                                  im.numerado});
        }
    }
    return r;
}

// The same rows in multi-row statements, only when every row's values can be written; otherwise
// the rows go one by one, which fails with the message of the first row that cannot be saved.
// On PostgreSQL their values are bound as the literals store them, as the header's.
void FilasDelCrt::en_lotes_enlazados()
{
    const Lotes lotes = lotes_enlazados();
    m_paso = QStringLiteral("No se pudieron guardar las lineas");
    // The three tables' statements together; each table's first statement stamps the change.
    std::vector<SentenciaConValores> sentencias;
    std::vector<bool> estampa;
    const auto agrego = [&](const QString& cabeza, int columnas, const std::vector<QVariantList>& filas) {
        const size_t antes = sentencias.size();
        agrego_lotes_enlazados(sentencias, cabeza, columnas, filas);
        for (size_t i = antes; i < sentencias.size(); ++i)
            estampa.push_back(i == antes);
    };
    agrego(cabeza_lineas(marcas_escritas()), columnas_lineas(marcas_escritas()), lotes.lineas);
    agrego(cabeza_piezas(), 4, lotes.descripciones);
    agrego(cabeza_imagenes(), 8, lotes.imagenes);
    m_cons.Close();
    dialecto(m_cons.Database()).ejecuto_bajo_un_punto(m_cons.Database(), sentencias);
    for (size_t i = 0; i < sentencias.size(); ++i)
        m_cons.anoto_escritura(sentencias[i].texto, sentencias[i].valores, estampa[i]);
}

std::optional<std::vector<TVtxQuery::InsercionConLaClave>> FilasDelCrt::con_el_cabezal()
{
    m_marcas = marcas_de_saldo_previas(QHash<int, double>(), m_lineas, m_textos_bultos);
    if (!marcas_escritas())
        return std::nullopt;
    Lotes lotes;
    try {
        lotes = lotes_enlazados();
    } catch (const ErrorBase& e) {
        relanzo_si_es_de_la_base(e);
        m_marcas.clear();
        return std::nullopt;
    }
    // Each table's rows as guardo_juntas sends them; the key is each line's and each piece's
    // first value and each image's seventh.
    std::vector<TVtxQuery::InsercionConLaClave> inserciones;
    const auto agrego = [&](const QString& cabeza, int columnas, int clave, const std::vector<QVariantList>& filas) {
        std::vector<SentenciaConValores> sentencias;
        agrego_lotes_enlazados(sentencias, cabeza, columnas, filas);
        for (size_t i = 0; i < sentencias.size(); ++i)
            inserciones.push_back({std::move(sentencias[i]), columnas, clave, i == 0});
    };
    agrego(cabeza_lineas(true), columnas_lineas(true), 0, lotes.lineas);
    agrego(cabeza_piezas(), 4, 0, lotes.descripciones);
    agrego(cabeza_imagenes(), 8, 6, lotes.imagenes);
    return inserciones;
}

std::optional<QHash<int, double>> FilasDelCrt::saldos_sin_asignaciones() const
{
    if (!m_afectados || !m_afectados->isEmpty() || !numeros_propios(m_lineas))
        return std::nullopt;
    // What saldos_bultos_de_lineas reads back: each line's stored packages to the millionth. As
    // with the marks, both ends of a margin far wider than any engine's reading of the decimal
    // text is off give the same millionths, so every reading in between does too.
    constexpr double kMargen = 1e-14;
    QHash<int, double> saldos;
    saldos.reserve(m_lineas.Count());
    for (int i = 0; i < m_lineas.Count(); ++i) {
        double paquetes = 0;
        if (!leo_decimal(m_textos_bultos[size_t(i)], paquetes) || !std::isfinite(paquetes))
            return std::nullopt;
        const double saldo = sin_ruido(paquetes);
        if (sin_ruido(paquetes * (1 - kMargen)) != saldo || sin_ruido(paquetes * (1 + kMargen)) != saldo)
            return std::nullopt;
        saldos.insert(m_lineas.get_item(i)->linea, saldo);
    }
    return saldos;
}

bool FilasDelCrt::marcas_siguen(const QHash<int, double>& afectados) const
{
    return afectados.isEmpty() || marcas_de_saldo_previas(afectados, m_lineas, m_textos_bultos) == m_marcas;
}

void FilasDelCrt::en_lotes()
{
    QStringList lineas;
    QStringList descripciones;
    QStringList imagenes;
    for (int i = 0; i < m_lineas.Count(); ++i) {
        const crt_lin& l = *m_lineas.get_item(i);
        const QString L = n(l.linea);
        sin_lugar_si(l.tipobulto.size() > kTipoBulto);
        lineas << valores_linea(l, marcas_escritas() ? m_marcas[i] : -1);
        const QStringList piezas = piezas_descripcion(l.LineasDescripcion);
        for (int orden = 0; orden < piezas.size(); ++orden)
            descripciones << valores_pieza(L, orden, piezas[orden]);
        for (int j = 0; j < l.imagenes.Count(); ++j) {
            const imagen_lin_crt& im = *l.imagenes.get_item(j);
            sin_lugar_si(im.operacion.size() > kOperacionImagen);
            imagenes << valores_imagen(L, j, im);
        }
    }
    m_paso = QStringLiteral("No se pudieron guardar las lineas");
    inserto_lotes(m_cons, cabeza_lineas(marcas_escritas()), lineas);
    inserto_lotes(m_cons, cabeza_piezas(), descripciones);
    inserto_lotes(m_cons, cabeza_imagenes(), imagenes);
}

namespace {

// `sentencias`, the deletes and maybe a read after them, under one savepoint; the read's rows in
// `filas`. A failed delete raises its own message; false when the read failed, which undid the
// deletes with it.
bool borro_bajo_un_punto(DBConn& db, const std::vector<SentenciaConValores>& sentencias, QList<QVariantList>& filas)
{
    qsizetype fallida = -1;
    try {
        filas = dialecto(db).ejecuto_bajo_un_punto(db, sentencias, &fallida);
        return true;
    } catch (const ErrorBase& e) {
        relanzo_si_es_de_la_base(e);
        if (fallida < 0)
            throw;
        if (fallida >= kCuantosBorrados) {
            qCWarning(lcBD).noquote() << "Lo asignado a las lineas se lee tras guardarlas:" << e.texto();
            return false;
        }
        const QString mensaje = QString::fromLatin1(kBorrados[fallida].mensaje);
        qCWarning(lcBD).noquote() << mensaje << ":" << e.texto();
        throw ErrorBase(con_motivo(mensaje, e));
    }
}

}  // namespace

void FilasDelCrt::borro_guardadas()
{
    std::vector<SentenciaConValores> sentencias;
    for (const Borrado& b : kBorrados)
        sentencias.push_back({QStringLiteral("delete from ") + QLatin1String(b.tabla) + QStringLiteral(" where ")
                                  + QLatin1String(b.columna) + QStringLiteral(" = ?"),
                              {m_codigo}});
    const bool leo = numeros_propios(m_lineas);
    if (leo)
        sentencias.push_back({lectura_asignados(true), {m_codigo}});
    DBConn& db = m_cons.Database();
    m_cons.Close();
    QList<QVariantList> filas;
    const bool leidas = borro_bajo_un_punto(db, sentencias, filas) && leo;
    if (leo && !leidas) {
        // The deletes again, alone: the marks are then set on the stored rows.
        sentencias.pop_back();
        borro_bajo_un_punto(db, sentencias, filas);
    }
    for (qsizetype i = 0; i < kCuantosBorrados; ++i)
        m_cons.anoto_escritura(sentencias[size_t(i)].texto, sentencias[size_t(i)].valores);
    if (!leidas)
        return;
    QHash<int, double> afectados;
    for (const QVariantList& f : std::as_const(filas))
        afectados.insert(Campo(QStringLiteral("linea"), f.value(0)).AsInteger(),
                         Campo(QStringLiteral("bultos"), f.value(1)).AsFloat());
    m_afectados = std::move(afectados);
}

// One statement per row: each failure names its line, description piece or image.
void FilasDelCrt::guardo_una_a_una()
{
    for (int i = 0; i < m_lineas.Count(); ++i) {
        linea_sola(i);
        piezas_solas(*m_lineas.get_item(i));
        imagenes_solas(*m_lineas.get_item(i));
    }
}

void FilasDelCrt::linea_sola(int i)
{
    const crt_lin& l = *m_lineas.get_item(i);
    // The whole line in one row, so two lines of one number never overwrite each other.
    const QString msg_linea = QStringLiteral("No se pudo guardar la linea nro ") + n(i + 1);
    if (l.tipobulto.size() > kTipoBulto) {
        qCWarning(lcBD).noquote() << msg_linea << ": el tipo de bulto tiene" << l.tipobulto.size() << "caracteres";
        throw ErrorBase(msg_linea);
    }
    try {
        lineas_sql(m_cons, {cabeza_lineas(false), valores_linea(l)});
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << msg_linea << ":" << e.texto();
        throw ErrorBase(msg_linea);
    }
    ejecuto_o_falla(m_cons, msg_linea);
}

void FilasDelCrt::piezas_solas(const crt_lin& l)
{
    const QString L = n(l.linea);
    const QStringList piezas = piezas_descripcion(l.LineasDescripcion);
    for (int orden = 0; orden < piezas.size(); ++orden) {
        const QString msg = QStringLiteral("No se pudo guardar la posicion ") + n(orden + 1)
                            + QStringLiteral(" de la descripcion de la mercaderia");
        try {
            lineas_sql(m_cons, {cabeza_piezas(), valores_pieza(L, orden, piezas[orden])});
        } catch (const ErrorBase& e) {
            qCWarning(lcBD).noquote() << msg << ":" << e.texto();
            relanzo_si_es_de_la_base(e);
            throw ErrorBase(msg);
        }
        ejecuto_o_falla(m_cons, msg);
    }
}

void FilasDelCrt::imagenes_solas(const crt_lin& l)
{
    const QString L = n(l.linea);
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
            lineas_sql(m_cons, {cabeza_imagenes(), valores_imagen(L, j, im)});
        } catch (const ErrorBase& e) {
            qCWarning(lcBD).noquote() << msg << ":" << e.texto();
            relanzo_si_es_de_la_base(e);
            throw ErrorBase(msg);
        }
        ejecuto_o_falla(m_cons, msg);
    }
}

QString FilasDelCrt::valores_linea(const crt_lin& l, int marca) const
{
    const QLatin1Char c(',');
    const TVtxQuery& q = m_cons;
    const QString cierre = marca < 0 ? QStringLiteral(")") : c + n(marca) + QLatin1Char(')');
    return QLatin1Char('(') % m_k % c % n(l.linea) % c % q.StrQuoted(l.tipobulto) % c % n(l.moneda) % c
           % q.FloatToStr(l.valor) % c % q.FloatToStr(l.bultos) % c % q.StrQuoted(l.descripcion_corta()) % c
           % q.FloatToStr(l.pesobruto) % c % q.FloatToStr(l.volumen) % c % q.FloatToStr(l.pesoneto) % c
           % q.FloatToStr(l.valorDeclarado) % cierre;
}

QString FilasDelCrt::valores_pieza(const QString& L, int orden, const QString& texto) const
{
    const QLatin1String cs(", ");
    return QLatin1Char('(') % m_k % cs % L % cs % n(orden) % cs % m_cons.StrQuoted(texto) % QLatin1Char(')');
}

QString FilasDelCrt::valores_imagen(const QString& L, int j, const imagen_lin_crt& im) const
{
    const QLatin1String cs(", ");
    return QLatin1Char('(') % L % cs % n(j) % cs % n(im.imagen) % cs % n(im.secuencial) % cs % n(im.estado) % cs
           % m_cons.StrQuoted(im.operacion) % cs % m_k % cs % n(im.numerado) % QLatin1Char(')');
}

}  // namespace dravolt::crt_interno
