// The text engine: a memo's text laid out in its box, and the rule it is put on paper by.
//
// A text is laid out once per type size the rule tries, and the layout of the size it keeps is
// the one drawn: nothing is laid out again to be drawn. The size the rule chose for a text in its
// box is remembered: drawn again (a screen repaints, the designer lays its page out anew after
// every change), the text is laid out at that size only.
#include "printing/motor/motor_texto.h"

#include <QCache>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace dravolt::motor::detalle {

namespace {

// Characters laid out past the end of a line before a cut paragraph: the glyphs near a cut may
// take other shapes, and the line that ends at the cut may end there only because of it.
constexpr qsizetype kMargenCorte = 32;

// A document's text its box cannot hold at the template's size comes out whole in smaller
// type, a half point at a time down to this size; only one that does not fit even so is cut.
constexpr double kPuntosMinimos = 6.0;
constexpr double kPasoPuntos = 0.5;

// A memo's text laid out in its box at one type size: the lines the box shows, each with the
// height it is drawn at, and whether they are the whole text (what does not fit is not there).
struct Composicion {
    struct Renglon {
        const QTextLayout* capa;
        int linea;
        double y;
    };
    std::vector<std::unique_ptr<QTextLayout>> capas;    // one per paragraph laid out
    std::vector<Renglon> renglones;
    bool entera = true;
};

// Lays out a memo's text in its box at one type size, paragraph after paragraph from the top
// while the box has room.
class Compositor {
public:
    Compositor(QPaintDevice* dispositivo, const Objeto& o, const Lienzo& l, const QString& texto, double puntos);
    Composicion compongo();

private:
    bool es_salto(qsizetype i) const { return m_texto[i] == QLatin1Char('\r') || m_texto[i] == QLatin1Char('\n'); }
    qsizetype fin_parrafo(qsizetype desde, qsizetype hasta_mirar) const;
    bool de_derecha(qsizetype desde, qsizetype largo) const;
    qsizetype parrafo_en_caja(qsizetype desde);
    double coloco_lineas(QTextLayout& capa, std::vector<double>& alturas, QTextLine& ultima) const;
    qsizetype guardo_parrafo(std::unique_ptr<QTextLayout> capa, const std::vector<double>& alturas, const QTextLine& ultima,
                             double abajo, qsizetype desde, qsizetype largo, bool cortado);

    const QString& m_texto;
    QPaintDevice* m_dispositivo;
    QRectF m_caja;
    double m_ancho = 0;
    double m_interlineado = 0;
    QFont m_fuente;
    QTextOption m_opcion;
    double m_renglon_vacio = 0;         // the height of an empty paragraph
    qsizetype m_primer_tope = 0;
    qsizetype m_tope_maximo = 0;
    double m_y = 0;                     // where the next paragraph starts
    // Set when the box filled up with the whole paragraph, its last line shown: where the
    // paragraph ended.
    qsizetype m_fin_justo = -1;
    Composicion m_hecha;
};

Compositor::Compositor(QPaintDevice* dispositivo, const Objeto& o, const Lienzo& l, const QString& texto, double puntos)
    : m_texto(texto), m_dispositivo(dispositivo), m_caja(l.caja(o.caja)), m_fuente(o.fuente, dispositivo),
      m_opcion(o.alineacion)
{
    m_ancho = std::max(0.0, m_caja.width() - 2 * l.px(kMargenTextoHorizontal));
    m_fuente.setPointSizeF(std::max(0.1, puntos * l.f));
    m_opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Every paragraph runs in the direction its own first strong character gives (a Hebrew or
    // Arabic paragraph from the right), whatever the program's layout direction; a paragraph cut
    // before its end takes the same direction (de_derecha).
    m_opcion.setTextDirection(Qt::LayoutDirectionAuto);
    m_interlineado = l.px(kInterlineadoExtra);
    m_y = m_caja.top() + l.px(kMargenTextoSuperior);
    const QFontMetricsF medidas(m_fuente, dispositivo);
    m_renglon_vacio = medidas.height() + m_interlineado;

    // Only what the box can show is laid out: a stored text may be far longer than its box, and
    // a line without a break point costs a pass over the rest of its paragraph. A paragraph is
    // cut to a first guess at the characters the box holds (the lines that start inside it at
    // the font's height, each with four times the characters of average width); when its lines
    // do not fill the box well before the cut, the guess grows, up to a bound that keeps a page's
    // time limited whatever the text holds (only a text of zero-width characters gets near it).
    const double alto_util = m_caja.height() - l.px(kMargenTextoSuperior);
    const double lineas_caja = std::max(1.0, std::ceil(alto_util / std::max(m_renglon_vacio, 0.01)));
    const double por_linea = 4 * m_ancho / std::max(medidas.averageCharWidth(), 0.01) + 2;
    m_primer_tope = static_cast<qsizetype>(std::min(lineas_caja * por_linea, 1e7)) + kMargenCorte;
    m_tope_maximo = std::max<qsizetype>(64 * m_primer_tope, qsizetype(1) << 16);
}

// Where the paragraph that starts at `desde` ends (its line break or the text's end), looked for
// no further than `hasta_mirar`: beyond that the paragraph is cut anyway.
qsizetype Compositor::fin_parrafo(qsizetype desde, qsizetype hasta_mirar) const
{
    qsizetype fin = desde;
    const qsizetype limite = std::min(m_texto.size(), hasta_mirar);
    while (fin < limite && !es_salto(fin))
        ++fin;
    return fin;
}

// The direction the whole paragraph takes from its first strong character, read from the part
// laid out when that part has one.
bool Compositor::de_derecha(qsizetype desde, qsizetype largo) const
{
    const QStringView parte = QStringView(m_texto).sliced(desde, largo);
    if (parte.isRightToLeft())
        return true;
    for (const QChar c : parte)
        if (c.direction() == QChar::DirL)
            return false;
    return QStringView(m_texto).sliced(desde, fin_parrafo(desde, m_texto.size()) - desde).isRightToLeft();
}

// Makes the lines of a paragraph's layout from the current height down while they start inside
// the box (one cut by its bottom is clipped when drawn); gives where the next line would start.
double Compositor::coloco_lineas(QTextLayout& capa, std::vector<double>& alturas, QTextLine& ultima) const
{
    capa.beginLayout();
    double abajo = m_y;
    while (abajo < m_caja.bottom()) {
        QTextLine linea = capa.createLine();
        if (!linea.isValid())
            break;
        linea.setLineWidth(m_ancho);
        linea.setPosition(QPointF(0, 0));
        alturas.push_back(abajo);
        abajo += linea.height() + m_interlineado;
        ultima = linea;
    }
    capa.endLayout();
    return abajo;
}

// Lays out the paragraph that starts at `desde`, within the box. Returns where the paragraph
// ends, or -1 when the box is full.
qsizetype Compositor::parrafo_en_caja(qsizetype desde)
{
    for (qsizetype tope = m_primer_tope;; tope = std::min(tope * 4, m_tope_maximo)) {
        qsizetype largo = fin_parrafo(desde, desde + tope + kMargenCorte + 1) - desde;
        const bool cortado = desde + largo < m_texto.size() && !es_salto(desde + largo);
        if (cortado) {
            largo = tope + kMargenCorte;
            if (m_texto[desde + largo - 1].isHighSurrogate())
                --largo;
        }
        auto capa = std::make_unique<QTextLayout>(m_texto.mid(desde, largo), m_fuente, m_dispositivo);
        // The glyphs stay with the layout: drawing it shapes nothing again.
        capa->setCacheEnabled(true);
        QTextOption opcion = m_opcion;
        if (cortado)
            opcion.setTextDirection(de_derecha(desde, largo) ? Qt::RightToLeft : Qt::LeftToRight);
        capa->setTextOption(opcion);
        std::vector<double> alturas;
        QTextLine ultima;
        const double abajo = coloco_lineas(*capa, alturas, ultima);
        const bool lleno = abajo >= m_caja.bottom() && ultima.isValid()
                           && ultima.textStart() + ultima.textLength() + kMargenCorte <= largo;
        if (cortado && !lleno && tope < m_tope_maximo)
            continue;
        return guardo_parrafo(std::move(capa), alturas, ultima, abajo, desde, largo, cortado);
    }
}

// Keeps a paragraph's lines for drawing and moves down past them; as parrafo_en_caja returns.
qsizetype Compositor::guardo_parrafo(std::unique_ptr<QTextLayout> capa, const std::vector<double>& alturas,
                                     const QTextLine& ultima, double abajo, qsizetype desde, qsizetype largo, bool cortado)
{
    for (size_t i = 0; i < alturas.size(); ++i)
        m_hecha.renglones.push_back({capa.get(), int(i), alturas[i]});
    m_y = abajo;
    qsizetype fin = -1;
    if (m_y < m_caja.bottom()) {
        fin = cortado ? fin_parrafo(desde + largo, m_texto.size()) : desde + largo;
    } else {
        // The last line counts as shown when its letters stand on their base line inside the
        // box (a descender may touch the border).
        if (!cortado && ultima.isValid() && ultima.textStart() + ultima.textLength() >= largo
            && alturas.back() + ultima.ascent() <= m_caja.bottom() + 0.5)
            m_fin_justo = desde + largo;
    }
    m_hecha.capas.push_back(std::move(capa));
    return fin;
}

Composicion Compositor::compongo()
{
    // Paragraphs end at CR LF, CR or LF; an empty one is a blank line.
    qsizetype desde = 0;
    bool entera = false;
    while (m_y < m_caja.bottom()) {
        qsizetype hasta = desde;
        if (hasta < m_texto.size() && !es_salto(hasta))
            hasta = parrafo_en_caja(desde);
        else
            m_y += m_renglon_vacio;
        if (hasta < 0) {
            // Full: whole only when what is left is blank.
            entera = m_fin_justo >= 0 && QStringView(m_texto).sliced(m_fin_justo).trimmed().isEmpty();
            break;
        }
        if (hasta >= m_texto.size()) {
            entera = true;
            break;
        }
        const bool crlf = m_texto[hasta] == QLatin1Char('\r') && hasta + 1 < m_texto.size() && m_texto[hasta + 1] == QLatin1Char('\n');
        desde = hasta + (crlf ? 2 : 1);
    }
    // The box filled with blank lines only still shows all there is.
    if (!entera && desde < m_texto.size() && QStringView(m_texto).sliced(desde).trimmed().isEmpty())
        entera = true;
    m_hecha.entera = entera;
    return std::move(m_hecha);
}

// The memo's text laid out in its box at `puntos` (before the scale mode's factor).
Composicion compongo(QPaintDevice* dispositivo, const Objeto& o, const Lienzo& l, const QString& texto, double puntos)
{
    Composicion c;
    if (texto.isEmpty())
        return c;
    if (!(o.caja.width() > 0) || !(o.caja.height() > 0)) {
        c.entera = texto.trimmed().isEmpty();
        return c;
    }
    return Compositor(dispositivo, o, l, texto, puntos).compongo();
}

// Draws the lines of a memo's layout, clipped to its box.
void dibujo_composicion(QPainter& p, const Objeto& o, const Lienzo& l, const Composicion& c)
{
    if (c.renglones.empty())
        return;
    const QRectF caja = l.caja(o.caja);
    const double x = caja.left() + l.px(kMargenTextoHorizontal);
    p.save();
    p.setClipRect(caja, Qt::IntersectClip);
    p.setPen(o.color);
    for (const Composicion::Renglon& r : c.renglones)
        r.capa->lineAt(r.linea).draw(&p, QPointF(x, r.y));
    p.restore();
}

// Whether the text may not fit its box at the memo's size: a cheap over-estimate (its paragraphs'
// lines at the average character width against half the lines the box holds: capitals and
// wrapping take more). Only a text it finds may not fit, and that does not fit, is tried in
// smaller type. The count only grows, so the answer is known as soon as the lines counted so far
// pass the mark, within a paragraph too: a long text is read no further than its box.
bool quiza_no_cabe(QPaintDevice* dispositivo, const Objeto& o, const Lienzo& l, const QString& texto)
{
    if (!(o.caja.width() > 0) || !(o.caja.height() > 0))
        return false;
    const QRectF caja = l.caja(o.caja);
    const double ancho = std::max(1.0, caja.width() - 2 * l.px(kMargenTextoHorizontal));
    QFont f(o.fuente, dispositivo);
    f.setPointSizeF(std::max(0.1, o.puntos * l.f));
    const QFontMetricsF medidas(f, dispositivo);
    const double alto_linea = std::max(medidas.height() + l.px(kInterlineadoExtra), 0.01);
    const double lineas_caja = (caja.height() - l.px(kMargenTextoSuperior)) / alto_linea;
    const double por_linea = std::max(1.0, ancho / std::max(medidas.averageCharWidth(), 0.01));
    const double mitad = 0.5 * lineas_caja;
    // Characters of a paragraph read between two looks at whether its lines so far pass the mark.
    constexpr qsizetype kTramo = 64;
    double lineas = 0;
    qsizetype largo = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i == texto.size() || texto[i] == QLatin1Char('\n') || texto[i] == QLatin1Char('\r')) {
            lineas += std::max(1.0, std::ceil(largo / por_linea));
            largo = 0;
            if (i + 1 < texto.size() && texto[i] == QLatin1Char('\r') && texto[i + 1] == QLatin1Char('\n'))
                ++i;
            if (lineas > mitad)
                return true;
        } else if (++largo % kTramo == 0 && lineas + std::ceil(largo / por_linea) > mitad) {
            return true;
        }
    }
    return lineas > mitad;
}

// A memo's text as the rule puts it in its box: the layout drawn, and whether it is in smaller
// type than the template's.
struct Ajuste {
    Composicion composicion;
    bool achicada = false;
};

// The sizes the rule chose for the texts it had to search a size for, by everything the layout
// depends on: the text, the font, the template's size, the box on the device, the scale and the
// device's resolution. Only texts up to kLargoRecordado characters are remembered (a box rarely
// shows more; a longer text is searched again, as before).
class TamanosElegidos {
public:
    static constexpr qsizetype kLargoRecordado = 2048;
    // What the remembered keys may take together: the oldest are forgotten past it.
    static constexpr qsizetype kBytesRecordados = 4 * 1024 * 1024;

    static QByteArray clave(QPaintDevice* dispositivo, const Objeto& o, const Lienzo& l, const QString& texto)
    {
        const QRectF caja = l.caja(o.caja);
        const double medidas[] = {o.puntos,      caja.x(), caja.y(), caja.width(), caja.height(), l.f, l.puntos_por_mm,
                                  double(dispositivo->logicalDpiX()), double(dispositivo->logicalDpiY()),
                                  double(dispositivo->devType()), double(o.alineacion.toInt()), double(o.fuente.kerning()),
                                  double(int(o.fuente.hintingPreference()))};
        QByteArray k(reinterpret_cast<const char*>(medidas), sizeof medidas);
        k += o.fuente.toString().toUtf8();
        k += '\0';
        k += QByteArray(reinterpret_cast<const char*>(texto.constData()), texto.size() * qsizetype(sizeof(QChar)));
        return k;
    }
    // The size chosen for that key, if it was searched.
    static bool busco(const QByteArray& clave, double& puntos)
    {
        QMutexLocker l(&mutex());
        const double* p = cache().object(clave);
        if (p)
            puntos = *p;
        return p != nullptr;
    }
    static void guardo(const QByteArray& clave, double puntos)
    {
        QMutexLocker l(&mutex());
        cache().insert(clave, new double(puntos), clave.size());
    }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QCache<QByteArray, double>& cache()
    {
        static QCache<QByteArray, double> c(kBytesRecordados);
        return c;
    }
};

// The rule a document's text is put on paper by: whole in smaller type when its box cannot hold
// it at the template's size (a long route, a long address), the largest half point that holds it
// down to the smallest readable size; one that does not fit even then as the template says, cut.
// A text the template fixes stays at its size. With `busco_tamano` false a text that fits in
// smaller type is laid out in the smallest, without looking for the largest size that holds it:
// enough to know whether it fits.
Ajuste ajusto(QPaintDevice* dispositivo, const Objeto& o, const Lienzo& l, const QString& texto, bool del_documento,
              bool busco_tamano)
{
    // A size already searched for this text in this box is the one laid out, alone.
    const bool recordable = busco_tamano && del_documento && o.puntos > kPuntosMinimos && !texto.isEmpty()
                            && texto.size() <= TamanosElegidos::kLargoRecordado;
    const QByteArray clave = recordable ? TamanosElegidos::clave(dispositivo, o, l, texto) : QByteArray();
    double elegido = 0;
    if (recordable && TamanosElegidos::busco(clave, elegido))
        return {compongo(dispositivo, o, l, texto, elegido), elegido != o.puntos};

    Ajuste a{compongo(dispositivo, o, l, texto, o.puntos)};
    if (a.composicion.entera || !del_documento || o.puntos <= kPuntosMinimos || !quiza_no_cabe(dispositivo, o, l, texto))
        return a;
    Composicion menor = compongo(dispositivo, o, l, texto, kPuntosMinimos);
    if (!menor.entera) {
        if (recordable)
            TamanosElegidos::guardo(clave, o.puntos);
        return a;
    }
    if (busco_tamano) {
        // Counted in half points above the smallest size, which holds the text; the template's
        // does not. The layout of each size that holds it replaces the smaller one's.
        const qsizetype no_cabe = qsizetype(std::ceil((o.puntos - kPuntosMinimos) / kPasoPuntos));
        const qsizetype mayor = ultimo_que_entra(0, no_cabe, [&](qsizetype medio) {
            Composicion c = compongo(dispositivo, o, l, texto, kPuntosMinimos + double(medio) * kPasoPuntos);
            if (!c.entera)
                return false;
            menor = std::move(c);
            return true;
        });
        if (recordable)
            TamanosElegidos::guardo(clave, kPuntosMinimos + double(mayor) * kPasoPuntos);
    }
    return {std::move(menor), true};
}

}  // namespace

bool dibujo_memo_ajustado(QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto, bool del_documento)
{
    const Ajuste a = ajusto(p.device(), o, l, texto, del_documento, true);
    dibujo_composicion(p, o, l, a.composicion);
    return a.composicion.entera;
}

EncajeCasilla encaje_memo(QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto, bool del_documento)
{
    const Ajuste a = ajusto(p.device(), o, l, texto, del_documento, false);
    if (a.achicada)
        return EncajeCasilla::EnLetraMasChica;
    return a.composicion.entera ? EncajeCasilla::EnSuLetra : EncajeCasilla::NoEntra;
}

bool es_del_documento(const Objeto& o)
{
    return !o.campo.isEmpty() || o.texto.contains(QLatin1Char('['));
}

QString casilla_de(const Objeto& o)
{
    static const QRegularExpression campo(QStringLiteral("CAMPO(\\d+)-"), QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = campo.match(o.campo);
    if (!m.hasMatch())
        m = campo.match(o.texto);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace dravolt::motor::detalle
