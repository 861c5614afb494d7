#include "printing/motor/motor.h"

#include "printing/definicion_fr3.h"
#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor_convenciones.h"

#include <QFont>
#include <QImage>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dravolt::motor {

Q_LOGGING_CATEGORY(lcMotor, "dravolt.motor")

QSizeF Hoja::milimetros() const
{
    const QSizeF s = papel.size(QPageSize::Millimeter);
    return orientacion == QPageLayout::Landscape ? s.transposed() : s;
}

namespace {

constexpr double kMmPorPixel = kMilimetrosPorPulgada / kPixelesPorPulgada;

enum class Clase { Memo, Forma, Linea, Imagen, Otra };

struct Objeto {
    Clase clase = Clase::Otra;
    QRectF caja;                    // pixels from the margin corner
    // memo
    QString texto;
    QString conjunto;               // DataSetName, else DataSet
    QString campo;                  // DataField
    QFont fuente;
    double puntos = kPuntosFuentePagina;
    QColor color = Qt::black;
    Qt::Alignment alineacion = Qt::AlignLeft;
    // shape and line
    QString forma;
    bool diagonal = false;
    double ancho_marco = kAnchoMarcoPorDefecto;
    QColor color_marco = Qt::black;
    // picture
    QString imagen;
};

struct PaginaMotor {
    double ancho_mm = 0, alto_mm = 0;
    double margen_izq = 0, margen_arr = 0;
    QString fondo;
    QList<Objeto> objetos;
};

double real(const ElementoFr3& e, const char* nombre, double por_defecto = 0)
{
    bool ok = false;
    const double v = e.valor(QLatin1String(nombre)).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : por_defecto;
}

int entero(const ElementoFr3& e, const char* nombre, int por_defecto = 0)
{
    bool ok = false;
    const int v = e.valor(QLatin1String(nombre)).trimmed().toInt(&ok);
    return ok ? v : por_defecto;
}

// A colour as the definitions write it: 0x00BBGGRR; negative (system) colours are black.
QColor color_tcolor(qint64 v)
{
    if (v < 0 || v > 0xFFFFFF)
        return Qt::black;
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QColor color_texto(const QString& texto)
{
    const QString t = texto.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok)
        return color_tcolor(v);
    if (t.startsWith(QLatin1Char('$'))) {
        const qint64 h = t.mid(1).toLongLong(&ok, 16);
        return ok ? color_tcolor(h) : QColor(Qt::black);
    }
    static const QHash<QString, qint64> nombres{
        {QStringLiteral("clblack"), 0x000000},  {QStringLiteral("clmaroon"), 0x000080},
        {QStringLiteral("clgreen"), 0x008000},  {QStringLiteral("clolive"), 0x008080},
        {QStringLiteral("clnavy"), 0x800000},   {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x808000},   {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0}, {QStringLiteral("clred"), 0x0000FF},
        {QStringLiteral("cllime"), 0x00FF00},   {QStringLiteral("clyellow"), 0x00FFFF},
        {QStringLiteral("clblue"), 0xFF0000},   {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0xFFFF00},   {QStringLiteral("clwhite"), 0xFFFFFF},
    };
    return color_tcolor(nombres.value(t.toLower(), 0));
}

// The installed family that stands for a font name of the definitions; unknown names are logged
// once each.
QString familia(const QString& nombre)
{
    const QString n = nombre.trimmed().toLower();
    static const QHash<QString, QString> mapa{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("liberation sans"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("liberation serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("liberation mono"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
    };
    static QMutex mutex;
    static QSet<QString> avisadas;
    const auto it = mapa.constFind(n);
    const QString elegida = it != mapa.constEnd() ? *it : QStringLiteral("Liberation Sans");
    QMutexLocker l(&mutex);
    if (it == mapa.constEnd() && !avisadas.contains(n)) {
        avisadas.insert(n);
        qCWarning(lcMotor).noquote() << "Fuente desconocida en la definición:" << nombre << "- se usa Liberation Sans";
    }
    // The stand-in fonts come with fonts-liberation2 and fonts-dejavu-core (scripts/install-deps).
    static QSet<QString> comprobadas;
    if (!comprobadas.contains(elegida)) {
        comprobadas.insert(elegida);
        if (!QFontDatabase::hasFamily(elegida))
            qCWarning(lcMotor).noquote() << "La fuente" << elegida << "no está instalada; el texto sale con otra";
    }
    return elegida;
}

Qt::Alignment alineacion(const QString& h)
{
    if (h == QLatin1String("haRight"))
        return Qt::AlignRight;
    if (h == QLatin1String("haCenter"))
        return Qt::AlignHCenter;
    if (h == QLatin1String("haBlock"))
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

Objeto objeto(const ElementoFr3& e)
{
    Objeto o;
    if (e.clase == QLatin1String("TfrxMemoView"))
        o.clase = Clase::Memo;
    else if (e.clase == QLatin1String("TfrxShapeView"))
        o.clase = Clase::Forma;
    else if (e.clase == QLatin1String("TfrxLineView"))
        o.clase = Clase::Linea;
    else if (e.clase == QLatin1String("TfrxPictureView"))
        o.clase = Clase::Imagen;
    if (e.valor(QStringLiteral("Visible")).trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        o.clase = Clase::Otra;
    o.caja = QRectF(real(e, "Left"), real(e, "Top"), real(e, "Width"), real(e, "Height"));

    const double marco = real(e, "Frame.Width", kAnchoMarcoPorDefecto);
    o.ancho_marco = marco > 0 ? marco : kAnchoMarcoPorDefecto;
    if (e.tiene(QStringLiteral("Frame.Color")))
        o.color_marco = color_texto(e.valor(QStringLiteral("Frame.Color")));
    o.forma = e.valor(QStringLiteral("Shape"), QStringLiteral("skRectangle")).trimmed();
    o.diagonal = e.valor(QStringLiteral("Diagonal")).trimmed().toUpper() == QLatin1String("TRUE");
    o.imagen = e.valor(QStringLiteral("Picture.PropData"));

    if (o.clase == Clase::Memo) {
        o.texto = e.valor(QStringLiteral("Text"));
        o.campo = e.valor(QStringLiteral("DataField")).trimmed();
        o.conjunto = e.valor(QStringLiteral("DataSetName")).trimmed();
        if (o.conjunto.isEmpty())
            o.conjunto = e.valor(QStringLiteral("DataSet")).trimmed();
        o.alineacion = alineacion(e.valor(QStringLiteral("HAlign")).trimmed());
        const bool padre = e.valor(QStringLiteral("ParentFont")).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        QString nombre = QLatin1String(kFuentePagina);
        int estilo = 0;
        if (!padre) {
            if (!e.valor(QStringLiteral("Font.Name")).trimmed().isEmpty())
                nombre = e.valor(QStringLiteral("Font.Name"));
            estilo = entero(e, "Font.Style");
            o.color = color_tcolor(entero(e, "Font.Color"));
            const double tamano = real(e, "Font.Size");
            const double alto = std::abs(real(e, "Font.Height"));
            if (tamano > 0)
                o.puntos = tamano;
            else if (alto > 0)
                o.puntos = alto * 72.0 / kPixelesPorPulgada;
        }
        o.fuente = QFont(familia(nombre));
        o.fuente.setBold(estilo & 1);
        o.fuente.setItalic(estilo & 2);
        o.fuente.setUnderline(estilo & 4);
        o.fuente.setStrikeOut(estilo & 8);
        o.fuente.setKerning(false);
        o.fuente.setHintingPreference(QFont::PreferNoHinting);
    }
    return o;
}

// The page's paper in mm; false, with the reason, when it has no usable size.
bool papel(const ElementoFr3& pagina, double& ancho_mm, double& alto_mm, QString* error)
{
    ancho_mm = real(pagina, "PaperWidth");
    alto_mm = real(pagina, "PaperHeight");
    if (!(ancho_mm > 0) || !(alto_mm > 0)) {
        if (error)
            *error = QStringLiteral("la página no tiene un tamaño de papel válido (%1 x %2 mm)")
                         .arg(pagina.valor(QStringLiteral("PaperWidth")), pagina.valor(QStringLiteral("PaperHeight")));
        return false;
    }
    return true;
}

bool interpreto(const QByteArray& definicion, PaginaMotor& pagina, QString* error)
{
    DefinicionFr3 d;
    if (!leo_definicion_fr3(definicion, d, error))
        return false;
    if (!papel(d.pagina, pagina.ancho_mm, pagina.alto_mm, error))
        return false;
    pagina.margen_izq = real(d.pagina, "LeftMargin");
    pagina.margen_arr = real(d.pagina, "TopMargin");
    pagina.fondo = d.pagina.valor(QStringLiteral("BackPicture.PropData"));
    pagina.objetos.reserve(d.objetos.size());
    for (const ElementoFr3& e : d.objetos) {
        Objeto o = objeto(e);
        if (o.clase != Clase::Otra)
            pagina.objetos.append(std::move(o));
    }
    return true;
}

Hoja hoja_de(double ancho_mm, double alto_mm)
{
    Hoja h;
    const bool apaisada = ancho_mm > alto_mm;
    h.orientacion = apaisada ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QSizeF erguida = apaisada ? QSizeF(alto_mm, ancho_mm) : QSizeF(ancho_mm, alto_mm);
    h.papel = QPageSize(erguida, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return h;
}

// ---- Data ----

class Datos {
public:
    explicit Datos(const DatosInforme& d)
    {
        for (auto it = d.constBegin(); it != d.constEnd(); ++it)
            m_conjuntos.insert(it.key().toLower(), &it.value());
    }
    // The value of a field; false when the set or the field is not there.
    bool valor(const QString& conjunto, const QString& campo, QString& v) const
    {
        const CamposDatos* c = m_conjuntos.value(conjunto.trimmed().toLower());
        if (!c)
            return false;
        auto it = c->constFind(campo);
        if (it == c->constEnd()) {
            for (it = c->constBegin(); it != c->constEnd(); ++it)
                if (it.key().compare(campo, Qt::CaseInsensitive) == 0)
                    break;
            if (it == c->constEnd())
                return false;
        }
        v = *it;
        return true;
    }

private:
    QHash<QString, const CamposDatos*> m_conjuntos;
};

// The memo's text with its bracket expressions replaced; expressions that name no field are
// added to `sin_campo` and print nothing. A "[" without a later "]" prints as it is.
QString expando(const Objeto& o, const Datos& datos, QStringList* sin_campo)
{
    auto anoto = [&](const QString& e) {
        if (sin_campo && !sin_campo->contains(e))
            sin_campo->append(e);
    };
    if (!o.campo.isEmpty()) {
        QString v;
        if (datos.valor(o.conjunto, o.campo, v))
            return v;
        anoto(QStringLiteral("[%1.\"%2\"]").arg(o.conjunto, o.campo));
        return QString();
    }
    static const QRegularExpression referencia(QStringLiteral(R"re(^\s*([^."\[\]]+?)\s*\.\s*(?:"([^"]*)"|([^"\[\]]*?))\s*$)re"));
    QString r;
    const QString& t = o.texto;
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype a = t.indexOf(QLatin1Char('['), i);
        const qsizetype c = a < 0 ? -1 : t.indexOf(QLatin1Char(']'), a + 1);
        if (a < 0 || c < 0) {
            r += QStringView(t).mid(i);
            break;
        }
        r += QStringView(t).mid(i, a - i);
        const QString dentro = t.mid(a + 1, c - a - 1);
        const QRegularExpressionMatch m = referencia.match(dentro);
        QString v;
        if (m.hasMatch() && datos.valor(m.captured(1), m.hasCaptured(2) ? m.captured(2) : m.captured(3).trimmed(), v))
            r += v;
        else
            anoto(t.mid(a, c - a + 1));
        i = c + 1;
    }
    return r;
}

// ---- Drawing ----

// From definition measures to the device: mm or pixels of the page, scaled by `f` (scale mode)
// at the device's resolution.
struct Lienzo {
    double puntos_por_mm = 1;       // device units per mm of the page, scale included
    double f = 1;                   // scale mode's factor
    QPointF origen;                 // the margin corner, device units

    double px(double pixeles) const { return pixeles * kMmPorPixel * puntos_por_mm; }
    QRectF caja(const QRectF& r) const
    {
        return QRectF(origen.x() + px(r.x()), origen.y() + px(r.y()), px(r.width()), px(r.height()));
    }
    QPointF punto(double x, double y) const { return QPointF(origen.x() + px(x), origen.y() + px(y)); }
};

QPen pluma(const Objeto& o, const Lienzo& l)
{
    QPen p(o.color_marco);
    p.setWidthF(std::max(l.px(o.ancho_marco), 0.01));
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

void dibujo_forma(QPainter& p, const Objeto& o, const Lienzo& l)
{
    if (!(o.caja.width() > 0) || !(o.caja.height() > 0))
        return;
    const QRectF r = l.caja(o.caja);
    p.setPen(pluma(o, l));
    p.setBrush(Qt::NoBrush);
    const QString& s = o.forma;
    if (s == QLatin1String("skRoundRectangle")) {
        const double radio = std::min(r.width(), r.height()) * kRadioRectanguloRedondeado;
        p.drawRoundedRect(r, radio, radio);
    } else if (s == QLatin1String("skEllipse")) {
        p.drawEllipse(r);
    } else if (s == QLatin1String("skTriangle")) {
        const QPointF t[] = {r.bottomLeft(), QPointF(r.center().x(), r.top()), r.bottomRight()};
        p.drawPolygon(t, 3);
    } else if (s == QLatin1String("skDiamond")) {
        const QPointF d[] = {QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                             QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())};
        p.drawPolygon(d, 4);
    } else if (s == QLatin1String("skDiagonal1")) {
        p.drawLine(r.bottomLeft(), r.topRight());
    } else if (s == QLatin1String("skDiagonal2")) {
        p.drawLine(r.topLeft(), r.bottomRight());
    } else {
        p.drawRect(r);
    }
}

void dibujo_linea(QPainter& p, const Objeto& o, const Lienzo& l)
{
    const QRectF& c = o.caja;
    QPointF desde = l.punto(c.x(), c.y());
    QPointF hasta;
    if (o.diagonal)
        hasta = l.punto(c.x() + c.width(), c.y() + c.height());
    else if (c.width() == 0)
        hasta = l.punto(c.x(), c.y() + c.height());
    else
        hasta = l.punto(c.x() + c.width(), c.y());
    if (desde == hasta)
        return;
    QPen pen = pluma(o, l);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(desde, hasta);
}

void dibujo_imagen(QPainter& p, const QImage& img, const QRectF& caja)
{
    if (img.isNull() || !(caja.width() > 0) || !(caja.height() > 0))
        return;
    QSizeF s = img.size();
    s.scale(caja.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(caja.topLeft(), s), img);
}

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

// The last of `si` to `no` - 1 that `entra` holds for, by halving: it holds for `si` and not
// for `no`, and holds up to some point and not after it.
template <typename Entra>
qsizetype ultimo_que_entra(qsizetype si, qsizetype no, Entra&& entra)
{
    while (no - si > 1) {
        const qsizetype medio = (si + no) / 2;
        (entra(medio) ? si : no) = medio;
    }
    return si;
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

// Whether a memo's text is one the document brings (a field), not one the template fixes.
bool es_del_documento(const Objeto& o)
{
    return !o.campo.isEmpty() || o.texto.contains(QLatin1Char('['));
}

// The number of the form's box a memo fills ("40" for "CAMPO40-0", "24" for "CAMPO24-0B"), read
// from its field or from the expression of its text; empty when it names none.
QString casilla_de(const Objeto& o)
{
    static const QRegularExpression campo(QStringLiteral("CAMPO(\\d+)-"), QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = campo.match(o.campo);
    if (!m.hasMatch())
        m = campo.match(o.texto);
    return m.hasMatch() ? m.captured(1) : QString();
}

void dibujo(QPainter& p, const PaginaMotor& pagina, const Datos& datos, const Lienzo& l, bool con_fondo,
            QStringList* sin_campo, QStringList* recortados = nullptr, QStringList* casillas = nullptr)
{
    if (con_fondo && !pagina.fondo.isEmpty()) {
        const QImage fondo = imagen_fr3(pagina.fondo);
        if (!fondo.isNull()) {
            const QRectF papel(l.origen.x() - pagina.margen_izq * l.puntos_por_mm,
                               l.origen.y() - pagina.margen_arr * l.puntos_por_mm,
                               pagina.ancho_mm * l.puntos_por_mm, pagina.alto_mm * l.puntos_por_mm);
            p.drawImage(papel, fondo);
        }
    }
    for (const Objeto& o : pagina.objetos) {
        switch (o.clase) {
        case Clase::Memo: {
            const QString texto = expando(o, datos, sin_campo);
            // Only a text the document brings is reported: a fixed caption of the template that
            // does not fit is the template's to mend, the same on every sheet.
            const bool del_documento = es_del_documento(o);
            if (!dibujo_memo_ajustado(p, o, l, texto, del_documento) && del_documento && recortados
                && !recortados->contains(texto)) {
                recortados->append(texto);
                if (casillas)
                    casillas->append(casilla_de(o));
            }
            break;
        }
        case Clase::Forma: dibujo_forma(p, o, l); break;
        case Clase::Linea: dibujo_linea(p, o, l); break;
        case Clase::Imagen: dibujo_imagen(p, imagen_fr3(o.imagen), l.caja(o.caja)); break;
        case Clase::Otra: break;
        }
    }
}

}  // namespace

QString aviso_recortados(const QStringList& recortados, const QStringList& casillas, const QString& documento)
{
    if (recortados.isEmpty())
        return QString();
    constexpr qsizetype kInicio = 60;
    QStringList lineas;
    for (qsizetype i = 0; i < recortados.size(); ++i) {
        QString inicio = recortados[i].simplified();
        if (inicio.size() > kInicio)
            inicio = inicio.left(kInicio).trimmed() + QStringLiteral("...");
        const QString casilla = i < casillas.size() ? casillas[i] : QString();
        lineas << QStringLiteral("- ") + (casilla.isEmpty() ? QString() : QStringLiteral("casilla ") + casilla + QStringLiteral(": "))
                      + QLatin1Char('"') + inicio + QLatin1Char('"');
    }
    const bool uno = recortados.size() == 1;
    const QString en = documento.trimmed().isEmpty() ? QString() : QStringLiteral("En ") + documento.trimmed() + QStringLiteral(", ");
    QString cabeza = uno ? QStringLiteral("este texto no entra entero en su casilla ni con la letra más chica, y sale cortado, en la letra de la "
                                        "plantilla:\n")
                         : QStringLiteral("estos textos no entran enteros en sus casillas ni con la letra más chica, y salen cortados, en la "
                                        "letra de la plantilla:\n");
    if (en.isEmpty())
        cabeza[0] = cabeza[0].toUpper();
    return en + cabeza + lineas.join(QLatin1Char('\n'))
           + QStringLiteral("\nLo que no entra no está en el papel: acorte el texto o agrande la casilla en la plantilla.");
}

QString aviso_recortados(const QStringList& recortados)
{
    if (recortados.isEmpty())
        return QString();
    constexpr qsizetype kInicio = 60;
    QStringList lineas;
    for (const QString& t : recortados) {
        QString inicio = t.simplified();
        if (inicio.size() > kInicio)
            inicio = inicio.left(kInicio).trimmed() + QStringLiteral("...");
        lineas << QStringLiteral("- \"") + inicio + QLatin1Char('"');
    }
    return (recortados.size() == 1 ? QStringLiteral("Este texto no entra entero en su casilla y sale cortado:\n")
                                   : QStringLiteral("Estos textos no entran enteros en sus casillas y salen cortados:\n"))
           + lineas.join(QLatin1Char('\n'))
           + QStringLiteral("\nLo que no entra no está en el papel: acorte el texto o agrande la casilla en la plantilla.");
}

QPageSize papel_de_codigo(int codigo)
{
    switch (codigo) {
    case 8: return QPageSize(QPageSize::A3);
    case 9: return QPageSize(QPageSize::A4);
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 3: return QPageSize(QPageSize::Tabloid);
    default: return QPageSize();
    }
}

bool hoja_de_definicion(const QByteArray& definicion, Hoja& hoja, QString* error)
{
    PaginaMotor p;
    if (!interpreto(definicion, p, error))
        return false;
    hoja = hoja_de(p.ancho_mm, p.alto_mm);
    return true;
}

QStringList expresiones_sin_campo(const QByteArray& definicion, const DatosInforme& datos)
{
    PaginaMotor p;
    QStringList r;
    if (!interpreto(definicion, p, nullptr))
        return r;
    const Datos d(datos);
    for (const Objeto& o : p.objetos)
        if (o.clase == Clase::Memo)
            expando(o, d, &r);
    return r;
}

ResultadoMotor imprimo_documento(const Documento& documento, Salida& salida, const OpcionesMotor& opciones)
{
    ResultadoMotor r;
    if (documento.paginas.isEmpty()) {
        r.error = QStringLiteral("El documento no tiene páginas");
        return r;
    }
    const QPageSize escala = opciones.hoja_escala ? papel_de_codigo(opciones.hoja_escala) : QPageSize();
    for (int i = 0; i < documento.paginas.size(); ++i) {
        const PaginaInforme& pi = documento.paginas[i];
        PaginaMotor pagina;
        QString error;
        if (!interpreto(pi.definicion, pagina, &error)) {
            r.error = QStringLiteral("Página %1: %2").arg(i + 1).arg(error);
            return r;
        }
        Hoja hoja = hoja_de(pagina.ancho_mm, pagina.alto_mm);
        double f = 1;
        if (escala.isValid()) {
            hoja.papel = escala;
            const QSizeF s = hoja.milimetros();
            f = std::min(s.width() / pagina.ancho_mm, s.height() / pagina.alto_mm);
        }
        QPainter* p = salida.comienzo_hoja(hoja);
        if (!p) {
            r.error = salida.error();
            return r;
        }
        const double dpi = p->device()->logicalDpiX();
        Lienzo l;
        l.f = f;
        l.puntos_por_mm = dpi / kMilimetrosPorPulgada * f;
        l.origen = kOrigenEnMargen ? QPointF(pagina.margen_izq * l.puntos_por_mm, pagina.margen_arr * l.puntos_por_mm)
                                   : QPointF();
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        dibujo(*p, pagina, Datos(pi.datos), l, !(salida.es_papel() && pi.solo_datos), &r.sin_campo, &r.recortados,
               &r.casillas_recortadas);
        p->restore();
        ++r.hojas;
    }
    if (!salida.termino()) {
        r.error = salida.error();
        return r;
    }
    r.ok = true;
    return r;
}

// ---- Objects one at a time ----

struct ObjetoMotor::Interno {
    Objeto o;
};

ObjetoMotor::ObjetoMotor(const ElementoFr3& elemento) : m(std::make_unique<Interno>(Interno{objeto(elemento)})) {}
ObjetoMotor::~ObjetoMotor() = default;
ObjetoMotor::ObjetoMotor(const ObjetoMotor& otro) : m(std::make_unique<Interno>(*otro.m)) {}
ObjetoMotor& ObjetoMotor::operator=(const ObjetoMotor& otro)
{
    if (this != &otro)
        *m = *otro.m;
    return *this;
}

ClaseObjeto ObjetoMotor::clase() const
{
    switch (m->o.clase) {
    case Clase::Memo: return ClaseObjeto::Memo;
    case Clase::Forma: return ClaseObjeto::Forma;
    case Clase::Linea: return ClaseObjeto::Linea;
    case Clase::Imagen: return ClaseObjeto::Imagen;
    case Clase::Otra: break;
    }
    return ClaseObjeto::Otra;
}

QRectF ObjetoMotor::caja() const { return m->o.caja; }

double ObjetoMotor::ancho_marco() const { return m->o.ancho_marco; }

QFont ObjetoMotor::fuente() const
{
    QFont f = m->o.fuente;
    f.setPointSizeF(std::max(0.1, m->o.puntos));
    return f;
}

QString ObjetoMotor::texto_con_datos(const DatosInforme& datos, QStringList* sin_campo) const
{
    if (m->o.clase != Clase::Memo)
        return {};
    return expando(m->o, Datos(datos), sin_campo);
}

void ObjetoMotor::dibujo(QPainter& painter, const QString& texto) const
{
    const Objeto& o = m->o;
    if (o.clase == Clase::Otra || !painter.device())
        return;
    // The engine draws in device units at the device's resolution; scaled back to 96-dpi pixels
    // the object lands exactly where it prints.
    const double dpi = painter.device()->logicalDpiX() > 0 ? painter.device()->logicalDpiX() : kPixelesPorPulgada;
    Lienzo l;
    l.puntos_por_mm = dpi / kMilimetrosPorPulgada;
    l.origen = QPointF(-l.px(o.caja.x()), -l.px(o.caja.y()));
    painter.save();
    painter.scale(kPixelesPorPulgada / dpi, kPixelesPorPulgada / dpi);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (o.clase) {
    case Clase::Memo: dibujo_memo_ajustado(painter, o, l, texto, es_del_documento(o)); break;
    case Clase::Forma: dibujo_forma(painter, o, l); break;
    case Clase::Linea: dibujo_linea(painter, o, l); break;
    case Clase::Imagen: dibujo_imagen(painter, imagen_fr3(o.imagen), l.caja(o.caja)); break;
    case Clase::Otra: break;
    }
    painter.restore();
}

// ---- A document's text in its box ----

namespace {

// The sheets are measured as a PDF export draws them.
constexpr double kPuntosPorPulgadaMedida = 1200.0;
// The most characters a measure looks for beyond a text: far more than any box holds.
constexpr qsizetype kTopeCaracteres = qsizetype(1) << 15;

}  // namespace

struct CasillaMotor::Interno {
    bool valida = false;
    Objeto o;
    QString conjunto;
    QString campo;
};

CasillaMotor::CasillaMotor(const QByteArray& definicion, const QString& conjunto, const QString& campo)
    : m(std::make_unique<Interno>())
{
    m->conjunto = conjunto;
    m->campo = campo;
    PaginaMotor pagina;
    if (!interpreto(definicion, pagina, nullptr))
        return;
    // A mark no template holds: the memo whose text, filled in, shows it prints the field.
    const QString marca = QStringLiteral("\uE000\uE001\uE000");
    const DatosInforme con_marca{{conjunto, CamposDatos{{campo, marca}}}};
    const Datos datos(con_marca);
    for (const Objeto& o : pagina.objetos)
        if (o.clase == Clase::Memo && expando(o, datos, nullptr).contains(marca)) {
            m->o = o;
            m->valida = true;
            return;
        }
}

CasillaMotor::~CasillaMotor() = default;
CasillaMotor::CasillaMotor(const CasillaMotor& otra) : m(std::make_unique<Interno>(*otra.m)) {}
CasillaMotor& CasillaMotor::operator=(const CasillaMotor& otra)
{
    if (this != &otra)
        *m = *otra.m;
    return *this;
}

bool CasillaMotor::valida() const { return m->valida; }

QString CasillaMotor::casilla() const { return m->valida ? casilla_de(m->o) : QString(); }

EspacioCasilla CasillaMotor::espacio(const QString& texto, const std::function<QString(const QString&)>& valor_de) const
{
    EspacioCasilla e;
    if (!m->valida)
        return e;
    e.casilla = casilla_de(m->o);
    QImage hoja(1, 1, QImage::Format_RGB32);
    const int por_metro = int(std::lround(kPuntosPorPulgadaMedida / (kMilimetrosPorPulgada / 1000.0)));
    hoja.setDotsPerMeterX(por_metro);
    hoja.setDotsPerMeterY(por_metro);
    QPainter p(&hoja);
    Lienzo l;
    l.puntos_por_mm = p.device()->logicalDpiX() / kMilimetrosPorPulgada;
    const bool del_documento = es_del_documento(m->o);
    auto encaje = [&](const QString& t) {
        const DatosInforme valor{{m->conjunto, CamposDatos{{m->campo, valor_de ? valor_de(t) : t}}}};
        const Datos datos(valor);
        return encaje_memo(p, m->o, l, expando(m->o, datos, nullptr), del_documento);
    };
    auto entra = [&](const QString& t) { return encaje(t) != EncajeCasilla::NoEntra; };
    e.encaje = encaje(texto);
    if (e.encaje == EncajeCasilla::NoEntra) {
        // The longest start of the text that fits: the rest is what is left out.
        const qsizetype si = ultimo_que_entra(0, texto.size(), [&](qsizetype n) { return entra(texto.left(n)); });
        e.caracteres = int(texto.size() - si);
        return e;
    }
    // More of the same kind of characters typed on after the text, its line breaks left out (a
    // blank text: capitals and blanks, as routes and addresses are written).
    QString muestra = texto;
    muestra.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (muestra.trimmed().isEmpty())
        muestra = QStringLiteral("ABCDEFGH IJKLMNOP QRSTUVWX YZ ");
    auto con = [&](qsizetype n) {
        QString r = texto;
        r.reserve(texto.size() + n);
        for (qsizetype i = 0; i < n; ++i)
            r += muestra[i % muestra.size()];
        return r;
    };
    qsizetype si = 0, no = 16;
    while (entra(con(no))) {
        si = no;
        if (no >= kTopeCaracteres) {
            e.caracteres = int(no);
            return e;
        }
        no *= 2;
    }
    e.caracteres = int(ultimo_que_entra(si, no, [&](qsizetype n) { return entra(con(n)); }));
    return e;
}

bool pagina_dibujable(const ElementoFr3& elemento, PaginaDibujable& pagina, QString* error)
{
    double ancho = 0, alto = 0;
    if (!papel(elemento, ancho, alto, error))
        return false;
    const double px_por_mm = 1.0 / kMmPorPixel;
    pagina.papel = QSizeF(ancho * px_por_mm, alto * px_por_mm);
    pagina.origen = kOrigenEnMargen ? QPointF(real(elemento, "LeftMargin") * px_por_mm, real(elemento, "TopMargin") * px_por_mm)
                                    : QPointF();
    pagina.fondo = elemento.valor(QStringLiteral("BackPicture.PropData"));
    return true;
}

bool pagina_dibujable(const QByteArray& definicion, PaginaDibujable& pagina, QString* error)
{
    DefinicionFr3 d;
    return leo_definicion_fr3(definicion, d, error) && pagina_dibujable(d.pagina, pagina, error);
}

ResultadoMotor imprimo_pagina(const PaginaInforme& pagina, Salida& salida, const OpcionesMotor& opciones)
{
    Documento d;
    d.paginas.append(pagina);
    return imprimo_documento(d, salida, opciones);
}

}  // namespace dravolt::motor
