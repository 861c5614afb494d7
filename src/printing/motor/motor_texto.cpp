// The text engine: a memo's text laid out in its box, and the rule it is put on paper by.
#include "printing/motor/motor_texto.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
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

// Draws the memo's text inside its box; false when some of it did not fit (what does not fit is
// not drawn). With `dibuja` false nothing is drawn: only whether it fits is told.
bool dibujo_memo(QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto, bool dibuja = true)
{
    if (texto.isEmpty())
        return true;
    if (!(o.caja.width() > 0) || !(o.caja.height() > 0))
        return texto.trimmed().isEmpty();
    const QRectF caja = l.caja(o.caja);
    const double ancho = std::max(0.0, caja.width() - 2 * l.px(kMargenTextoHorizontal));
    QFont f(o.fuente, p.device());
    f.setPointSizeF(std::max(0.1, o.puntos * l.f));
    QTextOption opcion(o.alineacion);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Every paragraph runs in the direction its own first strong character gives (a Hebrew or
    // Arabic paragraph from the right), whatever the program's layout direction; a paragraph cut
    // before its end takes the same direction below.
    opcion.setTextDirection(Qt::LayoutDirectionAuto);

    p.save();
    p.setClipRect(caja, Qt::IntersectClip);
    p.setPen(o.color);
    double y = caja.top() + l.px(kMargenTextoSuperior);
    const double x = caja.left() + l.px(kMargenTextoHorizontal);
    const double interlineado = l.px(kInterlineadoExtra);
    const QFontMetricsF medidas(f, p.device());

    // Only what the box can show is laid out: a stored text may be far longer than its box, and
    // a line without a break point costs a pass over the rest of its paragraph. A paragraph is
    // cut to a first guess at the characters the box holds (its lines at the font's height, each
    // with four times the characters of average width); when its lines do not fill the box well
    // before the cut, the guess grows, up to a bound that keeps a page's time limited whatever
    // the text holds (only a text of zero-width characters gets near it).
    const double lineas_caja = caja.height() / std::max(medidas.height() / 2 + interlineado, 0.01) + 2;
    const double por_linea = 4 * ancho / std::max(medidas.averageCharWidth(), 0.01) + 2;
    const qsizetype primer_tope = static_cast<qsizetype>(std::min(lineas_caja * por_linea, 1e7)) + kMargenCorte;
    const qsizetype tope_maximo = std::max<qsizetype>(64 * primer_tope, qsizetype(1) << 16);

    auto es_salto = [&](qsizetype i) { return texto[i] == QLatin1Char('\r') || texto[i] == QLatin1Char('\n'); };
    // Where the paragraph that starts at `desde` ends (its line break or the text's end), looked
    // for no further than `hasta_mirar`: beyond that the paragraph is cut anyway.
    auto fin_parrafo = [&](qsizetype desde, qsizetype hasta_mirar) {
        qsizetype fin = desde;
        const qsizetype limite = std::min(texto.size(), hasta_mirar);
        while (fin < limite && !es_salto(fin))
            ++fin;
        return fin;
    };
    // The direction the whole paragraph takes from its first strong character, read from the
    // part laid out when that part has one.
    auto de_derecha = [&](qsizetype desde, qsizetype largo) {
        const QStringView parte = QStringView(texto).sliced(desde, largo);
        if (parte.isRightToLeft())
            return true;
        for (const QChar c : parte)
            if (c.direction() == QChar::DirL)
                return false;
        return QStringView(texto).sliced(desde, fin_parrafo(desde, texto.size()) - desde).isRightToLeft();
    };

    // Set when the box filled up with the whole paragraph, its last line shown: where the
    // paragraph ended.
    qsizetype fin_justo = -1;
    // Lays out the paragraph that starts at `desde` from y down, within the box, and draws its
    // lines. Returns where the paragraph ends, or -1 when the box is full.
    auto parrafo_en_caja = [&](qsizetype desde) -> qsizetype {
        qsizetype tope = primer_tope;
        for (;;) {
            qsizetype largo = fin_parrafo(desde, desde + tope + kMargenCorte + 1) - desde;
            const bool cortado = desde + largo < texto.size() && !es_salto(desde + largo);
            if (cortado) {
                largo = tope + kMargenCorte;
                if (texto[desde + largo - 1].isHighSurrogate())
                    --largo;
            }
            QTextLayout capa(texto.mid(desde, largo), f, p.device());
            QTextOption opcion_parrafo = opcion;
            if (cortado)
                opcion_parrafo.setTextDirection(de_derecha(desde, largo) ? Qt::RightToLeft : Qt::LeftToRight);
            capa.setTextOption(opcion_parrafo);
            capa.beginLayout();
            std::vector<double> alturas;
            double abajo = y;
            QTextLine ultima;
            // Lines that start below the box are not made; one cut by its bottom is clipped.
            while (abajo < caja.bottom()) {
                QTextLine linea = capa.createLine();
                if (!linea.isValid())
                    break;
                linea.setLineWidth(ancho);
                linea.setPosition(QPointF(0, 0));
                alturas.push_back(abajo);
                abajo += linea.height() + interlineado;
                ultima = linea;
            }
            capa.endLayout();
            const bool lleno = abajo >= caja.bottom() && ultima.isValid()
                               && ultima.textStart() + ultima.textLength() + kMargenCorte <= largo;
            if (cortado && !lleno && tope < tope_maximo) {
                tope = std::min(tope * 4, tope_maximo);
                continue;
            }
            if (dibuja)
                for (int i = 0; i < int(alturas.size()); ++i)
                    capa.lineAt(i).draw(&p, QPointF(x, alturas[size_t(i)]));
            y = abajo;
            if (y >= caja.bottom()) {
                // The last line counts as shown when its letters stand on their base line inside
                // the box (a descender may touch the border).
                if (!cortado && ultima.isValid() && ultima.textStart() + ultima.textLength() >= largo
                    && alturas.back() + ultima.ascent() <= caja.bottom() + 0.5)
                    fin_justo = desde + largo;
                return qsizetype(-1);
            }
            return cortado ? fin_parrafo(desde + largo, texto.size()) : desde + largo;
        }
    };

    // Paragraphs end at CR LF, CR or LF; an empty one is a blank line.
    qsizetype desde = 0;
    bool entero = false;
    while (y < caja.bottom()) {
        qsizetype hasta = desde;
        if (hasta < texto.size() && !es_salto(hasta))
            hasta = parrafo_en_caja(desde);
        else
            y += medidas.height() + interlineado;
        if (hasta < 0) {
            // Full: whole only when what is left is blank.
            entero = fin_justo >= 0 && QStringView(texto).sliced(fin_justo).trimmed().isEmpty();
            break;
        }
        if (hasta >= texto.size()) {
            entero = true;
            break;
        }
        desde = hasta + (texto[hasta] == QLatin1Char('\r') && hasta + 1 < texto.size() && texto[hasta + 1] == QLatin1Char('\n') ? 2 : 1);
    }
    // The box filled with blank lines only still shows all there is.
    if (!entero && desde < texto.size() && QStringView(texto).sliced(desde).trimmed().isEmpty())
        entero = true;
    p.restore();
    return entero;
}

// Whether the text may not fit its box at the memo's size: a cheap over-estimate (its paragraphs'
// lines at the average character width against half the lines the box holds: capitals and
// wrapping take more), so that only a text near or beyond its box's size is laid out once more
// before it is drawn. The count only grows, so the answer is known as soon as the lines counted
// so far pass the mark, within a paragraph too: a long text is read no further than its box.
bool quiza_no_cabe(const QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto)
{
    if (!(o.caja.width() > 0) || !(o.caja.height() > 0))
        return false;
    const QRectF caja = l.caja(o.caja);
    const double ancho = std::max(1.0, caja.width() - 2 * l.px(kMargenTextoHorizontal));
    QFont f(o.fuente, p.device());
    f.setPointSizeF(std::max(0.1, o.puntos * l.f));
    const QFontMetricsF medidas(f, p.device());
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

// The rule a document's text is put on paper by: whole in smaller type when its box cannot hold
// it at the template's size (a long route, a long address), the largest half point that holds it
// down to the smallest readable size; one that does not fit even then as the template says, cut.
// The size a memo's text is drawn at in smaller type; 0 when it is drawn at the template's size
// (a text the template fixes, one the box holds, or one too long even in the smallest type, which
// sets `no_entra`). With `busco_tamano` false the smallest size is told, without looking for the
// largest that holds the text: enough to know whether it fits.
double letra_menor(QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto, bool del_documento, bool busco_tamano,
                   bool* no_entra = nullptr)
{
    if (no_entra)
        *no_entra = false;
    if (!del_documento || o.puntos <= kPuntosMinimos || !quiza_no_cabe(p, o, l, texto) || dibujo_memo(p, o, l, texto, false))
        return 0;
    Objeto menor = o;
    menor.puntos = kPuntosMinimos;
    if (!dibujo_memo(p, menor, l, texto, false)) {
        if (no_entra)
            *no_entra = true;
        return 0;
    }
    if (!busco_tamano)
        return kPuntosMinimos;
    // Counted in half points above the smallest size, which holds the text; the template's does not.
    const qsizetype no_cabe = qsizetype(std::ceil((o.puntos - kPuntosMinimos) / kPasoPuntos));
    const qsizetype entra = ultimo_que_entra(0, no_cabe, [&](qsizetype medio) {
        menor.puntos = kPuntosMinimos + double(medio) * kPasoPuntos;
        return dibujo_memo(p, menor, l, texto, false);
    });
    return kPuntosMinimos + double(entra) * kPasoPuntos;
}

}  // namespace

// Draws a memo's text by that rule; false when it came out cut. The sheet's page and every screen
// that shows a sheet draw memos through this one rule, and the forms where such a text is typed
// measure it by the same (CasillaMotor).
bool dibujo_memo_ajustado(QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto, bool del_documento)
{
    if (const double puntos = letra_menor(p, o, l, texto, del_documento, true); puntos > 0) {
        Objeto menor = o;
        menor.puntos = puntos;
        dibujo_memo(p, menor, l, texto);
        return true;
    }
    return dibujo_memo(p, o, l, texto);
}

// How a memo's text stands by that rule, nothing drawn.
EncajeCasilla encaje_memo(QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto, bool del_documento)
{
    bool no_entra = false;
    if (letra_menor(p, o, l, texto, del_documento, false, &no_entra) > 0)
        return EncajeCasilla::EnLetraMasChica;
    if (no_entra)
        return EncajeCasilla::NoEntra;
    return dibujo_memo(p, o, l, texto, false) ? EncajeCasilla::EnSuLetra : EncajeCasilla::NoEntra;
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
