// Applying a customs answer (DAERespuesta) to the manifest it answers: its records, read in
// order with their sticky references, change the manifest, its CRTs, lines, images, containers
// and line-container links, store the customs errors and report each answer on the result row.
//
// The answer is applied to the object in memory and written once at the end, in one
// transaction: the whole save (or the header's) of the final object, then the stored-only
// values (state, pending flag, numbered flag) that were written after the last save the answer
// asked for. The stored result is the same as saving after every record.
#include "customs/respuesta_dna.h"

#include "platform/carpetas.h"
#include "base/errores.h"
#include "base/funciones.h"
#include "base/reloj.h"
#include "database/transaccion.h"
#include "xml/funciones_xml.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "customs/ob_errores_dna.h"

#include <QDateTime>
#include <QDir>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace dravolt {

namespace {

// The answer's text: the bytes decoded as UTF-8 whatever they declare, or as UTF-16 or UTF-32 when
// their byte-order mark or first characters show it (as the other loaders read them), a
// byte-order mark and the XML declaration (which may name another encoding) left out.
QString texto_respuesta(const QByteArray& cuerpo)
{
    QString texto;
    const auto codificacion = QStringConverter::encodingForData(cuerpo, u'<');
    if (codificacion && *codificacion != QStringConverter::Utf8 && *codificacion != QStringConverter::Latin1) {
        texto = QStringDecoder(*codificacion).decode(cuerpo);
    } else {
        QByteArray datos = cuerpo;
        if (datos.startsWith("\xEF\xBB\xBF"))
            datos.remove(0, 3);
        texto = QString::fromUtf8(datos);
    }
    if (texto.startsWith(QLatin1String("<?xml"))) {
        const int fin = texto.indexOf(QLatin1String("?>"));
        if (fin > 0)
            texto.remove(0, fin + 2);
    }
    return texto;
}

void asigno_referencia(ReferenciasDna& refs, const QString& nombre, const QString& valor)
{
    if (nombre == QLatin1String("RECINTO"))
        refs.recinto = valor;
    else if (nombre == QLatin1String("FECHAARRIBO"))
        refs.fecha_arribo = valor;
    else if (nombre == QLatin1String("RESPUESTATIPO"))
        refs.respuesta_tipo = valor;
    else if (nombre == QLatin1String("MANIFIESTONUMERO"))
        refs.manifiesto_numero = valor;
    else if (nombre == QLatin1String("CONOCIMIENTOORIGINALNUMERO"))
        refs.conocimiento = valor;
    else if (nombre == QLatin1String("CONOCIMIENTONUMERODNA"))
        refs.conocimiento_dna = entero_estricto(valor);
    else if (nombre == QLatin1String("LINEANUMERO"))
        refs.linea = entero_estricto(valor);
    else if (nombre == QLatin1String("IMAGENNUMEROSECUENCIAL"))
        refs.imagen_secuencial = entero_estricto(valor);
    else if (nombre == QLatin1String("CONTENEDORNUMERO"))
        refs.contenedor = valor;
    else if (nombre == QLatin1String("VJE"))
        refs.vje = valor;
}

// The bytes the reader may take as they come and read as the text texto_respuesta gives: what is
// left after the byte-order mark and the declaration, when nothing in it could make the reader
// take another encoding (a second mark or declaration, a NUL among the first bytes). Invalid
// UTF-8 stops the reader there, where the decoded text has replacement characters.
std::optional<QByteArray> bytes_respuesta(const QByteArray& cuerpo)
{
    QByteArray datos = cuerpo;
    if (datos.startsWith("\xEF\xBB\xBF"))
        datos.remove(0, 3);
    if (datos.startsWith("<?xml")) {
        const qsizetype fin = datos.indexOf("?>");
        if (fin > 0)
            datos.remove(0, fin + 2);
    }
    if (datos.isEmpty() || datos.startsWith("<?") || datos.startsWith("\xEF\xBB\xBF") || datos.startsWith("\xFE\xFF")
        || datos.startsWith("\xFF\xFE") || datos.left(4).contains('\0'))
        return std::nullopt;
    return datos;
}

// An element of a record as the one pass keeps it: the record's children, their children and
// theirs (deeper elements count only for the text inside these), in document order.
struct NodoRegistro {
    QString nombre;          // with its prefix, as the document model names it
    QString mayusculas;      // without prefix, upper-cased
    int nivel = 0;           // 1: a child of the record
    bool solo_texto = true;  // no child but text (the document model's text and CDATA nodes)
    bool quiero_texto = false;
    bool quiero_todo = false;
    QString texto;           // its text children, joined (only when the reading asks for it)
    QString todo;            // all the text inside it (QDomElement::text; likewise)
};

// The texts RegistroEnNodos::leo asks for, so the pass keeps no other: the record's fields and
// its Detalle; a reference's Codigo and Valor.
void marco_textos(NodoRegistro& n)
{
    if (n.nivel == 1) {
        n.quiero_texto = n.mayusculas == QLatin1String("TIPO") || n.mayusculas == QLatin1String("CODIGO")
                         || n.mayusculas == QLatin1String("DESCRIPCION") || n.mayusculas == QLatin1String("AYUDA");
        n.quiero_todo = n.nombre == QLatin1String("Detalle");
    } else if (n.nivel == 3) {
        n.quiero_texto = n.mayusculas == QLatin1String("VALOR");
        n.quiero_todo = n.nombre == QLatin1String("Codigo");
    }
}

class RegistroEnNodos {
public:
    explicit RegistroEnNodos(const std::vector<NodoRegistro>& n) : n(n) {}

    // The children of node `padre` (-1: the record).
    template <typename F>
    void hijos(int padre, F f) const
    {
        const int nivel = padre < 0 ? 1 : n[padre].nivel + 1;
        for (int i = padre + 1; i < int(n.size()) && n[i].nivel >= nivel; ++i)
            if (n[i].nivel == nivel)
                f(i);
    }
    // The first child named exactly `nombre` (prefix included); -1 when none.
    int primero(int padre, const QString& nombre) const
    {
        int hallado = -1;
        hijos(padre, [&](int i) {
            if (hallado < 0 && n[i].nombre == nombre)
                hallado = i;
        });
        return hallado;
    }
    // doy_texto_nodo on a child (`mayusculas`: the name upper-cased).
    QString texto(int padre, const QString& nombre, const QString& mayusculas) const
    {
        int exacto = -1;
        int parecido = -1;
        hijos(padre, [&](int i) {
            if (exacto < 0 && nombre_nodo_exacto(n[i].nombre, nombre))
                exacto = i;
            if (n[i].mayusculas == mayusculas)
                parecido = i;
        });
        const int e = exacto >= 0 ? exacto : parecido;
        return e < 0 || !n[e].solo_texto ? QString() : recorto(n[e].texto);
    }

    // leo_registro_dna with the exact Codigo.
    RegistroDna leo(ReferenciasDna& refs) const
    {
        RegistroDna r;
        refs.conocimiento.clear();
        refs.conocimiento_dna = 0;
        r.tipo = texto(-1, QStringLiteral("Tipo"), QStringLiteral("TIPO"));
        r.codigo = texto(-1, QStringLiteral("Codigo"), QStringLiteral("CODIGO"));
        r.descripcion = texto(-1, QStringLiteral("Descripcion"), QStringLiteral("DESCRIPCION"));
        r.ayuda = texto(-1, QStringLiteral("Ayuda"), QStringLiteral("AYUDA"));
        int contenedor = primero(-1, QStringLiteral("Referencias"));
        r.con_referencias = contenedor >= 0;
        const int detalle = primero(-1, QStringLiteral("Detalle"));
        r.con_detalle = detalle >= 0;
        if (r.con_detalle)
            r.texto_detalle = n[detalle].todo.trimmed();
        if (contenedor < 0)
            contenedor = detalle;
        if (contenedor < 0)
            return r;
        hijos(contenedor, [&](int ref) {
            const int c = primero(ref, QStringLiteral("Codigo"));
            if (c < 0)
                return;
            asigno_referencia(refs, n[c].todo.trimmed().toUpper(), texto(ref, QStringLiteral("Valor"), QStringLiteral("VALOR")));
        });
        return r;
    }

private:
    const std::vector<NodoRegistro>& n;
};

// The one pass's reading of the document's body: the level it is at, whether it is among the
// answers, the record being read as its kept elements, and the sticky references so far.
class UnaPasada {
public:
    UnaPasada(QXmlStreamReader& x, RespuestaLeidaDna& leida) : x(x), leida(leida) {}

    // False for a token where the document loader would stop.
    bool leo(QXmlStreamReader::TokenType t)
    {
        switch (t) {
        case QXmlStreamReader::StartElement:
            abro_elemento();
            return true;
        case QXmlStreamReader::EndElement:
            cierro_elemento();
            return true;
        case QXmlStreamReader::Characters:
            return leo_texto();
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            marco_no_texto();
            return true;
        case QXmlStreamReader::EndDocument:
            return true;
        default:
            return false;
        }
    }

    int nivel = 0;

private:
    bool en_registro() const { return en_respuestas && nivel >= 3; }
    void marco_no_texto()
    {
        if (en_registro() && abiertos.back() >= 0)
            nodos[abiertos.back()].solo_texto = false;
    }

    void abro_elemento()
    {
        marco_no_texto();
        ++nivel;
        if (nivel == 2 && !leida.con_respuestas && x.qualifiedName() == QLatin1String("Respuestas")) {
            leida.con_respuestas = true;
            en_respuestas = true;
        } else if (en_registro()) {
            if (nivel == 3) {
                nodos.clear();
                abiertos.assign(1, -1);
            } else if (nivel <= 6) {
                nodos.push_back(nodo_del_elemento());
                abiertos.push_back(int(nodos.size()) - 1);
            } else {
                abiertos.push_back(-1);
            }
        }
    }

    // The element just opened as the record keeps it, its name as met before when it was.
    NodoRegistro nodo_del_elemento()
    {
        NodoRegistro nodo;
        const QStringView nombre = x.qualifiedName();
        const auto visto = std::find_if(nombres.begin(), nombres.end(), [&](const auto& n) { return n.first == nombre; });
        if (visto != nombres.end()) {
            nodo.nombre = visto->first;
            nodo.mayusculas = visto->second;
        } else {
            nodo.nombre = nombre.toString();
            nodo.mayusculas = quito_prefijo_nodo(nodo.nombre).toUpper();
            if (nombres.size() < 64)
                nombres.emplace_back(nodo.nombre, nodo.mayusculas);
        }
        nodo.nivel = nivel - 3;
        marco_textos(nodo);
        return nodo;
    }

    void cierro_elemento()
    {
        if (en_respuestas) {
            if (nivel == 2) {
                en_respuestas = false;
            } else if (nivel == 3) {
                RegistroDna r = RegistroEnNodos(nodos).leo(refs);
                leida.registros.push_back({std::move(r), refs});
            } else if (nivel > 3) {
                abiertos.pop_back();
            }
        }
        --nivel;
    }

    bool leo_texto()
    {
        // The document model keeps no text made only of blanks, except in CDATA.
        if (x.isWhitespace() || (!x.isCDATA() && x.text().trimmed().isEmpty()))
            return true;
        if (nivel == 0)
            return false;
        if (en_registro()) {
            const QStringView s = x.text();
            if (abiertos.back() >= 0 && nodos[abiertos.back()].quiero_texto)
                nodos[abiertos.back()].texto += s;
            for (const int i : abiertos)
                if (i >= 0 && nodos[i].quiero_todo)
                    nodos[i].todo += s;
        }
        return true;
    }

    QXmlStreamReader& x;
    RespuestaLeidaDna& leida;
    bool en_respuestas = false;
    std::vector<NodoRegistro> nodos;
    std::vector<int> abiertos;   // per open element of the record: its node, -1 when not kept
    std::vector<std::pair<QString, QString>> nombres;   // names met, and upper-cased without prefix
    ReferenciasDna refs;
};

// The one pass. False for anything it leaves to the document loader: a reader error or
// refusal, or a token where the document loader would stop (a second document type, one after
// the prolog, text outside the root).
bool una_pasada(LectorXmlSeguro& l, qsizetype largo, RespuestaLeidaDna& leida)
{
    leida = RespuestaLeidaDna();
    QXmlStreamReader& x = l.lector();
    x.setNamespaceProcessing(false);
    bool en_cuerpo = false;
    bool con_dtd = false;
    leida.registros.reserve(largo / 200 + 8);
    UnaPasada pasada(x, leida);
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = l.siguiente();
        if (x.hasError())
            return false;
        if (!en_cuerpo) {
            if (t == QXmlStreamReader::StartDocument || t == QXmlStreamReader::Comment
                || t == QXmlStreamReader::ProcessingInstruction)
                continue;
            if (t == QXmlStreamReader::DTD) {
                if (con_dtd)
                    return false;
                con_dtd = true;
                continue;
            }
            en_cuerpo = true;
        }
        if (!pasada.leo(t))
            return false;
    }
    return !x.hasError() && pasada.nivel == 0 && en_cuerpo;
}

}  // namespace

bool cargo_respuesta_dna(const QByteArray& cuerpo, QDomDocument& doc, QString* error)
{
    return cargo_documento_xml(doc, texto_respuesta(cuerpo), error);
}

RegistroDna leo_registro_dna(const QDomElement& registro, ReferenciasDna& refs, bool codigo_exacto)
{
    RegistroDna r;
    refs.conocimiento.clear();
    refs.conocimiento_dna = 0;
    r.tipo = doy_texto_nodo(registro, QStringLiteral("Tipo"));
    r.codigo = doy_texto_nodo(registro, QStringLiteral("Codigo"));
    r.descripcion = doy_texto_nodo(registro, QStringLiteral("Descripcion"));
    r.ayuda = doy_texto_nodo(registro, QStringLiteral("Ayuda"));
    QDomElement contenedor = registro.firstChildElement(QStringLiteral("Referencias"));
    r.con_referencias = !contenedor.isNull();
    const QDomElement detalle = registro.firstChildElement(QStringLiteral("Detalle"));
    r.con_detalle = !detalle.isNull();
    if (r.con_detalle)
        r.texto_detalle = detalle.text().trimmed();
    if (contenedor.isNull())
        contenedor = detalle;
    for (QDomElement ref = contenedor.firstChildElement(); !ref.isNull(); ref = ref.nextSiblingElement()) {
        QString nombre;
        if (codigo_exacto) {
            const QDomElement c = ref.firstChildElement(QStringLiteral("Codigo"));
            if (c.isNull())
                continue;
            nombre = c.text().trimmed();
        } else {
            nombre = doy_texto_nodo(ref, QStringLiteral("Codigo"));
        }
        asigno_referencia(refs, nombre.toUpper(), doy_texto_nodo(ref, QStringLiteral("Valor")));
    }
    return r;
}

RespuestaLeidaDna leo_respuesta_dna(const QDomDocument& doc)
{
    RespuestaLeidaDna leida;
    const QDomElement respuestas = doc.documentElement().firstChildElement(QStringLiteral("Respuestas"));
    leida.con_respuestas = !respuestas.isNull();
    ReferenciasDna refs;
    for (QDomElement e = respuestas.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        RegistroDna r = leo_registro_dna(e, refs, true);
        leida.registros.push_back({std::move(r), refs});
    }
    return leida;
}

bool leo_respuesta_dna_en_una_pasada(const QByteArray& cuerpo, RespuestaLeidaDna& leida)
{
    // Bytes that are not UTF-8 stop the reader; the decoded text (which replaces them) is read then.
    if (const auto datos = bytes_respuesta(cuerpo)) {
        LectorXmlSeguro l(*datos);
        if (una_pasada(l, datos->size(), leida))
            return true;
    }
    const QString texto = texto_respuesta(cuerpo);
    LectorXmlSeguro l(texto);
    return una_pasada(l, texto.size(), leida);
}

bool leo_respuesta_dna(const QByteArray& cuerpo, RespuestaLeidaDna& leida, QString* error)
{
    if (leo_respuesta_dna_en_una_pasada(cuerpo, leida)) {
        if (error)
            error->clear();
        return true;
    }
    QDomDocument doc;
    if (!cargo_respuesta_dna(cuerpo, doc, error)) {
        leida = RespuestaLeidaDna();
        return false;
    }
    leida = leo_respuesta_dna(doc);
    return true;
}

namespace {

// What one answer does to the manifest, kept until it is written.
class AplicoRespuesta {
public:
    explicit AplicoRespuesta(mic& m) : m(m) {}

    struct Fila {
        QString status, detalle;
        int tipo = 0;
    };
    std::vector<Fila> filas;
    std::vector<std::pair<int, QString>> altas_catalogo;
    bool oficializo = false;

    void aplico(const RespuestaLeidaDna& leida);
    void escribo();

private:
    enum class Salvado { Nada, Cabezal, Todo };
    void salvo(bool solo_cabezal)
    {
        m_salvo = solo_cabezal ? std::max(m_salvo, Salvado::Cabezal) : Salvado::Todo;
        m_estado_directo.reset();
        m_modificado_directo.reset();
    }
    void seteo_estado(int e) { m_estado_directo = e; }
    void seteo_modificado(bool v) { m_modificado_directo = v; }
    void seteo_numerado(bool v) { m_numerado = v; }
    void fila(const QString& status, const QString& detalle, int tipo) { filas.push_back({status, detalle, tipo}); }
    void error(int codigo, const QString& tipo, const QString& texto, const QString& descripcion)
    {
        m.salvo_error(m.id(), codigo, tipo, texto);
        altas_catalogo.emplace_back(codigo, descripcion);
    }
    void rechazo_total(const QString& descripcion, const QString& detalle);
    // One record of the answer, by the kind of thing it answers for.
    void registro(const RegistroDna& r, const ReferenciasDna& refs);
    void fallo(const RegistroDna& r, const ReferenciasDna& refs);
    void exito_con(const QString& status, const QString& ayuda);
    void exito_manifiesto(const ReferenciasDna& refs, const QString& ayuda);
    void exito_conocimiento(Mic_CRT* item, const ReferenciasDna& refs, const QString& ayuda);
    void exito_linea(Mic_CRT* item, const ReferenciasDna& refs, const QString& ayuda);
    void exito_imagen(Mic_CRT* item, mic_crt_imagen* imagen, const QString& ayuda);
    void exito_contenedor(const ReferenciasDna& refs, const QString& ayuda);
    void exito_asociacion(Mic_CRT* item, const ReferenciasDna& refs, const QString& ayuda);

    mic& m;
    Salvado m_salvo = Salvado::Nada;
    std::optional<int> m_estado_directo;
    std::optional<bool> m_modificado_directo;
    std::optional<bool> m_numerado;
    bool m_datos_impresion = false;
    QString m_status;   // the previous record's status text
};

void AplicoRespuesta::rechazo_total(const QString& descripcion, const QString& detalle)
{
    m.estado = 3;
    seteo_estado(3);
    error(-1, QStringLiteral("S"), descripcion, descripcion);
    // Still pending, whatever earlier records stored.
    m.modificado = true;
    seteo_modificado(true);
    fila(QStringLiteral("Con Errores"), descripcion + QLatin1Char(' ') + detalle, IMAGEN_ERROR);
}

void AplicoRespuesta::aplico(const RespuestaLeidaDna& leida)
{
    if (!leida.con_respuestas) {
        rechazo_total(QStringLiteral("La respuesta de la aduana no trae Respuestas"), QString());
        return;
    }
    for (const auto& [r, refs] : leida.registros) {
        if (r.tipo == QLatin1String("S") && !r.con_referencias
            && (r.con_detalle || refs.respuesta_tipo.isEmpty())) {
            rechazo_total(r.descripcion, r.texto_detalle);
            return;
        }
        registro(r, refs);
    }
    // End step.
    m.modificado = false;
    seteo_modificado(false);
    if (!m.numero_dna.isEmpty()) {
        m.numerado = true;
        m.estado = 1;
        m.tipo_reg.clear();
        salvo(false);
        seteo_numerado(true);
    }
}

void AplicoRespuesta::registro(const RegistroDna& r, const ReferenciasDna& refs)
{
    const bool exito = r.codigo == QLatin1String("1450");
    const bool falla = !exito && r.tipo == QLatin1String("S");
    const bool aviso = r.codigo == QLatin1String("1409") && r.tipo != QLatin1String("S");
    const QString& tipo = refs.respuesta_tipo;

    if (tipo == QLatin1String("M")) {
        m.modificado = false;
        salvo(true);
    }
    Mic_CRT* item = nullptr;
    if (tipo == QLatin1String("C") || tipo == QLatin1String("L") || tipo == QLatin1String("I") || tipo == QLatin1String("R"))
        item = m.crts.get_numero_crt(refs.conocimiento);
    mic_crt_imagen* imagen = nullptr;
    if (tipo == QLatin1String("I")) {
        if (!item || item->imagenes.Count() == 0)
            return;
        imagen = item->imagenes.get_imagen_ultima();
        if (!imagen || imagen->secuencial != refs.imagen_secuencial)
            return;
    }

    if (falla) {
        fallo(r, refs);
        return;
    }
    if (aviso) {
        fila(QStringLiteral("Aviso: ") + r.descripcion, r.descripcion + r.ayuda, IMAGEN_AVISO);
        return;
    }
    if (!exito)
        return;
    if (tipo == QLatin1String("M"))
        exito_manifiesto(refs, r.ayuda);
    else if (tipo == QLatin1String("C"))
        exito_conocimiento(item, refs, r.ayuda);
    else if (tipo == QLatin1String("L"))
        exito_linea(item, refs, r.ayuda);
    else if (tipo == QLatin1String("I"))
        exito_imagen(item, imagen, r.ayuda);
    else if (tipo == QLatin1String("K"))
        exito_contenedor(refs, r.ayuda);
    else if (tipo == QLatin1String("R"))
        exito_asociacion(item, refs, r.ayuda);
}

// A record that failed: the manifest has errors, the error is stored and reported.
void AplicoRespuesta::fallo(const RegistroDna& r, const ReferenciasDna& refs)
{
    const QString& tipo = refs.respuesta_tipo;
    m.estado = 3;
    seteo_estado(3);
    const int codigo = entero_estricto(r.codigo);
    if (tipo == QLatin1String("I")) {
        error(codigo, tipo, r.ayuda.left(100), r.descripcion);
        fila(QStringLiteral("Con Errores"), r.descripcion + r.ayuda + QStringLiteral(" - ") + refs.conocimiento, IMAGEN_ERROR);
    } else {
        error(codigo, tipo, r.ayuda, r.descripcion);
        fila(QStringLiteral("Con Errores"), r.descripcion + r.ayuda, IMAGEN_ERROR);
    }
}

// A record that succeeded: its status, kept for the records after it that bring none.
void AplicoRespuesta::exito_con(const QString& status, const QString& ayuda)
{
    m_status = status;
    fila(status, ayuda, IMAGEN_ACEPTADO);
}

// The manifest numbered, removed, changed or made official, as its registration asked.
void AplicoRespuesta::exito_manifiesto(const ReferenciasDna& refs, const QString& ayuda)
{
    QString status;
    if (m.tipo_reg == QLatin1String("A")) {
        m.numerado = true;
        m.deposito = refs.recinto;
        m.fecha_manif = refs.fecha_arribo;
        m.numero_dna = refs.manifiesto_numero;
        m.estado = 1;
        m.tipo_reg.clear();
        salvo(false);
        oficializo = true;
        seteo_numerado(true);
        status = QStringLiteral("Numerado OK - Nro Dna: ") + m.numero_dna;
    }
    if (m.tipo_reg == QLatin1String("B")) {
        m.numerado = false;
        m.deposito.clear();
        m.fecha_manif.clear();
        m.numero_dna.clear();
        m.estado = 0;
        m.tipo_reg.clear();
        m.desnumero_crts();
        salvo(false);
        seteo_numerado(false);
        status = QStringLiteral("Eliminado OK");
    }
    if (m.tipo_reg == QLatin1String("M")) {
        m.estado = 1;
        m.tipo_reg.clear();
        salvo(false);
        oficializo = true;
        status = QStringLiteral("Modificado OK");
    }
    if (m.tipo_reg == QLatin1String("O")) {
        m.estado = 1;
        m.tipo_reg.clear();
        m.FechaOficializacion = ahora().toString(QStringLiteral("yyyyMMddHHmmss"));
        salvo(false);
        status = QStringLiteral("Oficializado OK");
    }
    exito_con(status.isEmpty() ? m_status : status, ayuda);
    m_datos_impresion = true;
}

// A waybill entered, removed or changed.
void AplicoRespuesta::exito_conocimiento(Mic_CRT* item, const ReferenciasDna& refs, const QString& ayuda)
{
    if (!item)
        return;
    if (item->operacion == QLatin1String("A")) {
        item->numero_dna = refs.conocimiento_dna;
        item->operacion_dna.clear();
        exito_con(QStringLiteral("Conocimiento Ingresado OK"), ayuda);
        salvo(false);
    } else if (item->operacion == QLatin1String("B")) {
        item->numero_dna = 0;
        item->operacion_dna = QStringLiteral("A");
        salvo(false);
        exito_con(QStringLiteral("Conocimiento Eliminado OK"), ayuda);
    } else if (item->operacion == QLatin1String("M")) {
        item->operacion_dna.clear();
        salvo(false);
        exito_con(QStringLiteral("Conocimiento Modificado OK"), ayuda);
    }
}

// A waybill's line entered, removed or changed.
void AplicoRespuesta::exito_linea(Mic_CRT* item, const ReferenciasDna& refs, const QString& ayuda)
{
    Mic_linea* l = item ? item->lineas.get_linea(refs.linea) : nullptr;
    if (!l)
        return;
    if (l->operacion == QLatin1String("A")) {
        l->numerado = true;
        l->operacion_dna.clear();
        salvo(false);
        exito_con(QStringLiteral("Linea Ingresada OK"), ayuda);
    } else if (l->operacion == QLatin1String("B")) {
        l->numerado = false;
        l->operacion_dna = QStringLiteral("A");
        salvo(false);
        exito_con(QStringLiteral("Linea Eliminada OK"), ayuda);
    } else if (l->operacion == QLatin1String("M")) {
        l->operacion_dna.clear();
        salvo(false);
        exito_con(QStringLiteral("Linea Modificada OK"), ayuda);
    }
}

// The waybill's last image removed or entered.
void AplicoRespuesta::exito_imagen(Mic_CRT* item, mic_crt_imagen* imagen, const QString& ayuda)
{
    item->operacion_dna.clear();
    imagen->operacion.clear();
    QString status = m_status;
    if (ayuda.startsWith(QLatin1String("Baja"))) {
        item->imagen_num = 0;
        item->sec_imagen = imagen->orden;
        item->sec_imagen_num = imagen->secuencial;
        status = QStringLiteral("Imagen Eliminado OK");
    } else if (ayuda.startsWith(QLatin1String("Alta"))) {
        item->imagen_num = imagen->imagen;
        item->imagen = imagen->imagen;
        item->sec_imagen = imagen->orden;
        item->sec_imagen_num = imagen->secuencial;
        status = QStringLiteral("Imagen Ingresada OK");
    }
    exito_con(status, ayuda);
    m.modificado = false;
    salvo(false);
}

// A container entered, removed or changed.
void AplicoRespuesta::exito_contenedor(const ReferenciasDna& refs, const QString& ayuda)
{
    Contenedor* c = m.Contenedores.Get_Contenedor(refs.contenedor);
    if (!c)
        return;
    if (c->operacion == QLatin1String("A")) {
        c->operacion.clear();
        salvo(false);
        exito_con(QStringLiteral("Contenedor Ingresado OK"), ayuda);
    } else if (c->operacion == QLatin1String("B")) {
        c->operacion = QStringLiteral("A");
        salvo(false);
        exito_con(QStringLiteral("Contenedor Eliminado OK"), ayuda);
    } else if (c->operacion == QLatin1String("M")) {
        c->operacion.clear();
        salvo(false);
        exito_con(QStringLiteral("Contenedor Modificado OK"), ayuda);
    }
}

// A line's container link entered, removed or changed.
void AplicoRespuesta::exito_asociacion(Mic_CRT* item, const ReferenciasDna& refs, const QString& ayuda)
{
    Mic_linea* l = item ? item->lineas.get_linea(refs.linea) : nullptr;
    aso_linea_conten* a = l ? l->Asoc_Cont.get_contenedor(refs.contenedor) : nullptr;
    if (!a)
        return;
    if (a->operacion == QLatin1String("A")) {
        a->numerado = true;
        a->operacion.clear();
        salvo(false);
        exito_con(QStringLiteral("Asociacion Linea-Contenedor Ingresada OK"), ayuda);
    } else if (a->operacion == QLatin1String("B")) {
        a->numerado = false;
        a->operacion = QStringLiteral("A");
        salvo(false);
        exito_con(QStringLiteral("Asociacion Linea-Contenedor Eliminada OK"), ayuda);
    } else if (a->operacion == QLatin1String("M")) {
        a->numerado = true;
        a->operacion.clear();
        salvo(false);
        exito_con(QStringLiteral("Asociacion Linea-Contenedor Modificada OK"), ayuda);
    }
}

void AplicoRespuesta::escribo()
{
    if (m_salvo != Salvado::Nada)
        m.salvo(m_salvo == Salvado::Cabezal);
    if (m_estado_directo)
        m.seteo_estado(m.id(), *m_estado_directo);
    if (m_modificado_directo)
        m.seteo_modificado(m.id(), *m_modificado_directo);
    if (m_numerado)
        m.seteo_numerado(m.id(), *m_numerado);
    if (m_datos_impresion)
        m.modifico_datos_impresion();
}

}  // namespace

void aplico_respuesta_dna(mic& m, errores_dna* catalogo, const ObjetosOficializacion& oficializacion, int codigo,
                          const QByteArray& respuesta, const DestinoRespuestaDna& destino)
{
    const QString numero = m.doy_numero(codigo);
    RespuestaLeidaDna leida;
    QString motivo;
    if (!leo_respuesta_dna(respuesta, leida, &motivo))
        throw ErrorBase(QStringLiteral("No se pudo enviar el MIC ") + numero
                        + QStringLiteral(". La respuesta de la aduana no se pudo leer: ") + motivo);
    AplicoRespuesta a(m);
    try {
        Transaccion t(m.base());
        if (!m.cargo(codigo))
            throw ErrorBase(QStringLiteral("No se encontro el MIC"));
        m.borro_errores(codigo);
        a.aplico(leida);
        a.escribo();
        t.commit();
    } catch (const ErrorBase& e) {
        QString archivo;
        try {
            archivo = QDir(destino.carpeta_copias())
                          .filePath(QStringLiteral("respuesta_mic_%1_%2.xml").arg(codigo).arg(ahora().toString(QStringLiteral("yyyyMMddHHmmss"))));
            if (!escribo_archivo_privado(archivo, respuesta))
                archivo.clear();
        } catch (const ErrorBase&) {
            archivo.clear();
        }
        m.cargo(codigo);
        destino.resultado(numero, QStringLiteral("Con Errores"), e.texto(), IMAGEN_ERROR);
        throw ErrorBase(QStringLiteral("No se pudo aplicar la respuesta del MIC ") + numero
                        + QStringLiteral(". La respuesta quedo en ") + QDir::toNativeSeparators(archivo)
                        + QStringLiteral(". Error: ") + e.texto());
    }
    for (const auto& f : a.filas)
        destino.resultado(m.numero, f.status, f.detalle, f.tipo);
    if (catalogo) {
        for (const auto& [cod, texto] : a.altas_catalogo) {
            try {
                if (!catalogo->existe_error(cod))
                    catalogo->alta_de_error(cod, texto);
            } catch (const ErrorBase&) {
                // The catalogue grows by itself; a failure here loses only a name.
            }
        }
    }
    if (a.oficializo)
        m.WebServiceOficializacion(oficializacion, m.OficializaWeb, false);
}

}  // namespace dravolt
