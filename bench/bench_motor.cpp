// The report engine against QPainter used directly, and the definition files against one plain
// XML pass. Prints the times (the best of 15 runs) and their ratios:
//  - a page of 150 objects (100 memos filled from a data set, 30 lines, 20 frames) over a
//    full-page background, to a PDF file, against drawing the same texts, lines, frames and
//    background with QPainter onto QPdfWriter (target: at most 2x);
//  - writing a 300-object template as a definition and reading it back into a template, against
//    the least a correct program does for the same: the same text written with plain appends
//    (numbers through std::to_chars, values escaped) and one QXmlStreamReader pass over it that
//    keeps every attribute's value (target: at most 2x). Until December 2026 this floor was the
//    reading pass alone, without the writing and without keeping the values (2.71 ms against
//    1.02 ms, 2.67x); the new floor checks that it writes the program's text, byte for byte;
//  - a 50 x 50 px memo whose value is 1 MB of text without blanks, onto an image, against the
//    least a correct program does to put it in its box by the engine's rule (memo_piso): two
//    layouts with QTextLayout, at the template's size and at the smallest size the rule tries
//    (the value fits in neither), each of the value's first characters as many as the box's
//    lines could hold at a pixel each, and the first drawn with QPainter, clipped to the box,
//    onto an image of the same page (target: at most 2x). Before the timing the floor's image
//    must be the program's, pixel for pixel. Until December 2026 this floor was the engine itself
//    drawing 4,000 characters, and then one layout of those characters broken anywhere, lighter
//    than the rule allows.
#include "entorno_bench.h"
#include "imagenes_bench.h"
#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor.h"
#include "printing/motor/salidas.h"
#include "printing/definicion_fr3.h"
#include "printing/te_impresion.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace dravolt;

namespace {

constexpr int kVueltas = 15;

double mejor(const std::function<void()>& f)
{
    double m = 1e300;
    for (int i = 0; i < kVueltas; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        m = std::min(m, t.nsecsElapsed() / 1e6);
    }
    return m;
}

QImage fondo()
{
    return bench::pagina_rayada(1240, 1754, 40, 60, 200);
}

// Two ways of doing the same work, run alternately so that a busy machine weighs on both alike;
// the best time of each.
std::pair<double, double> mejor_par(const std::function<void()>& a, const std::function<void()>& b,
                                     const char* nombre_a = "lado 1", const char* nombre_b = "lado 2")
{
    double ma = 1e300, mb = 1e300;
    for (int i = 0; i < kVueltas; ++i) {
        QElapsedTimer t;
        t.start();
        {
            const bench::Tramo tramo(nombre_a);
            a();
        }
        ma = std::min(ma, t.nsecsElapsed() / 1e6);
        t.restart();
        {
            const bench::Tramo tramo(nombre_b);
            b();
        }
        mb = std::min(mb, t.nsecsElapsed() / 1e6);
    }
    return {ma, mb};
}

struct Pagina {
    QByteArray definicion;
    motor::DatosInforme datos;
};

// The same 150 objects as a definition and as data.
Pagina pagina(const QString& fondo_hex)
{
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport>\r\n"
                               "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
                               "TopMargin=\"10\" BackPicture.PropData=\"%1\">\r\n")
                    .arg(fondo_hex);
    motor::CamposDatos campos;
    for (int i = 0; i < 100; ++i) {
        const int x = (i % 4) * 180, y = (i / 4) * 40;
        t += QStringLiteral("    <TfrxMemoView Name=\"M%1\" Left=\"%2\" Top=\"%3\" Width=\"170\" Height=\"36\" "
                            "Font.Name=\"Arial\" Font.Height=\"-11\" Font.Style=\"0\" Font.Color=\"0\" "
                            "Text=\"[XMLCabezalCRT.&#34;CAMPO%1-0&#34;]&#13;&#10;\"/>\r\n")
                 .arg(i)
                 .arg(x)
                 .arg(y);
        campos.insert(QStringLiteral("CAMPO%1-0").arg(i), QStringLiteral("Valor del campo %1 con texto").arg(i));
    }
    for (int i = 0; i < 30; ++i)
        t += QStringLiteral("    <TfrxLineView Left=\"0\" Top=\"%1\" Width=\"700\" Height=\"0\"/>\r\n").arg(i * 33);
    for (int i = 0; i < 20; ++i)
        t += QStringLiteral("    <TfrxShapeView Left=\"%1\" Top=\"%2\" Width=\"150\" Height=\"40\"/>\r\n")
                 .arg((i % 4) * 180)
                 .arg((i / 4) * 200);
    t += QStringLiteral("  </TfrxReportPage>\r\n</TfrxReport>\r\n");
    return {t.toUtf8(), {{QStringLiteral("XMLCabezalCRT"), campos}}};
}

// What the engine draws, with QPainter directly: the same texts in the same boxes.
void directo(const QImage& img, const motor::CamposDatos& campos, const QString& archivo)
{
    QPdfWriter w(archivo);
    w.setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&w);
    const double k = w.resolution() / 96.0, m = 10 / 25.4 * w.resolution();
    p.drawImage(QRectF(0, 0, w.width(), w.height()), img);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(8.25);
    p.setFont(f);
    for (int i = 0; i < 100; ++i) {
        const QRectF r(m + ((i % 4) * 180 + 2) * k, m + ((i / 4) * 40 + 1) * k, 166 * k, 35 * k);
        p.drawText(r, Qt::TextWordWrap, campos.value(QStringLiteral("CAMPO%1-0").arg(i)));
    }
    for (int i = 0; i < 30; ++i)
        p.drawLine(QPointF(m, m + i * 33 * k), QPointF(m + 700 * k, m + i * 33 * k));
    for (int i = 0; i < 20; ++i)
        p.drawRect(QRectF(m + (i % 4) * 180 * k, m + (i / 4) * 200 * k, 150 * k, 40 * k));
}

void lleno(PlantillaImpresion& t)
{
    t.inicializo();
    t.Ancho = 210;
    t.Alto = 297;
    for (int i = 0; i < 300; ++i) {
        CampoPlantilla& c = t.Campos.add();
        c.TipoCampo = i % 3 ? QStringLiteral("TfrxMemoView") : QStringLiteral("TfrxLineView");
        c.Nombre = QStringLiteral("Objeto%1").arg(i);
        c.CLeft = i * 1.5;
        c.CTop = i * 2.25;
        c.Width = 120;
        c.Height = 18;
        c.FontName = QStringLiteral("Arial");
        c.FontHeight = -11;
        c.DataSetName = QStringLiteral("XMLCabezalCRT");
        c.DataField = QStringLiteral("CAMPO%1-0").arg(i);
        c.Texto = QStringList{QStringLiteral("[XMLCabezalCRT. CAMPO%1-0 ]").arg(i)};
    }
}

// The floor's writing: a value appended escaped as the definition carries it (the XML specials
// and line ends as references), a number with 15 significant digits.
void valor_piso(QString& s, QStringView v)
{
    qsizetype desde = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t c = v[i].unicode();
        const char* r = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&#34;"
                      : c == '\r' ? "&#13;" : c == '\n' ? "&#10;" : nullptr;
        if (r) {
            s += v.mid(desde, i - desde);
            s += QLatin1String(r);
            desde = i + 1;
        }
    }
    s += v.mid(desde);
}

void atributo_piso(QString& s, const char* nombre, QStringView v)
{
    s += QLatin1Char(' ');
    s += QLatin1String(nombre);
    s += QLatin1String("=\"");
    valor_piso(s, v);
    s += QLatin1Char('"');
}

template <typename N>
void numero_piso(QString& s, const char* nombre, N v)
{
    char b[40];
    std::to_chars_result r;
    if constexpr (std::is_floating_point_v<N>)
        r = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 15);
    else
        r = std::to_chars(b, b + sizeof b, v);
    s += QLatin1Char(' ');
    s += QLatin1String(nombre);
    s += QLatin1String("=\"");
    s += QLatin1String(b, r.ptr - b);
    s += QLatin1Char('"');
}

// The template of lleno() as a definition file, written for what it holds (memos and lines).
QByteArray escribo_piso(const PlantillaImpresion& t, const QString& inicio)
{
    QString s;
    s.reserve(inicio.size() + t.Campos.Count() * 400);
    s += inicio;
    s += QLatin1String("  <TfrxReportPage Name=\"Page1\"");
    numero_piso(s, "PaperWidth", t.Ancho);
    numero_piso(s, "PaperHeight", t.Alto);
    numero_piso(s, "PaperSize", t.TamanoPapel);
    numero_piso(s, "LeftMargin", t.MargenIZQ);
    numero_piso(s, "RightMargin", t.MargenDER);
    numero_piso(s, "TopMargin", t.MargenARR);
    numero_piso(s, "BottomMargin", t.MargenABA);
    numero_piso(s, "ColumnWidth", t.AnchoColumnas);
    atributo_piso(s, "ColumnPositions.Text", t.TextoColumnas);
    atributo_piso(s, "HGuides.Text", t.GuiasH);
    atributo_piso(s, "VGuides.Text", t.GuiasV);
    atributo_piso(s, "BackPicture.PropData", t.Img.join(QString()));
    s += QLatin1String(">\r\n");
    for (int i = 0; i < t.Campos.Count(); ++i) {
        const CampoPlantilla& c = *t.Campos.get_item(i);
        s += QLatin1String("    <");
        s += c.TipoCampo;
        atributo_piso(s, "Name", c.Nombre);
        numero_piso(s, "Left", c.CLeft);
        numero_piso(s, "Top", c.CTop);
        numero_piso(s, "Width", c.Width);
        numero_piso(s, "Height", c.Height);
        if (c.TipoCampo == QLatin1String("TfrxMemoView")) {
            s += QLatin1String(" DisplayFormat.DecimalSeparator=\".\"");
            numero_piso(s, "Font.Charset", c.FontCharset);
            numero_piso(s, "Font.Color", c.FontColor);
            numero_piso(s, "Font.Height", c.FontHeight);
            atributo_piso(s, "Font.Name", c.FontName);
            numero_piso(s, "Font.Style", c.FontStyle);
            s += c.ParentFont ? QLatin1String(" ParentFont=\"True\"") : QLatin1String(" ParentFont=\"False\"");
            atributo_piso(s, "DataSetName", c.DataSetName);
            atributo_piso(s, "DataField", c.DataField);
            // Every text line ends with CR LF; between brackets a blank is written as a quote.
            QString texto;
            for (const QString& l : c.Texto)
                texto += l + QLatin1String("\r\n");
            const qsizetype desde = s.size() + 7;
            atributo_piso(s, "Text", texto);
            if (texto.contains(QLatin1Char('[')) && texto.contains(QLatin1Char(']')))
                for (qsizetype k = s.size() - 2; k >= desde; --k)
                    if (s[k] == QLatin1Char(' '))
                        s.replace(k, 1, QLatin1String("&#34;"));
        }
        s += QLatin1String("/>\r\n");
    }
    s += QLatin1String("  </TfrxReportPage>\r\n</TfrxReport>\r\n");
    return s.toUtf8();
}

// The floor's reading: one pass that keeps every attribute's value.
qsizetype leo_piso(const QByteArray& texto)
{
    QXmlStreamReader x(texto);
    QList<QString> valores;
    valores.reserve(6000);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement)
            for (const QXmlStreamAttribute& a : x.attributes())
                valores.append(a.value().toString());
    return valores.size();
}

// The memo measure's floor: the least a correct program does to put a value in the memo's box by
// the engine's rule, with QTextLayout and QPainter alone. The rule keeps a document's text whole
// in smaller type when its box cannot hold it at the template's size, trying sizes down to 6
// points, and draws it cut at the template's size when even 6 points do not hold it. For this
// value that is two layouts, at the template's 10 points and at 6 points, each found cut (the box
// fills up with characters left), and the first one drawn. Each layout takes as many of the
// value's first characters as the box's lines at that size could hold at a pixel each (no glyph
// of these capitals is narrower) and makes lines while the box has room. The lines go where the
// engine's conventions put them (2 px in from the sides, 1 px down, 2 px between lines), in the
// engine's font settings (no kerning, no hinting), clipped to the box, onto an image of the
// 30 x 30 mm page at 96 dpi. The image must be the program's, pixel for pixel.
QImage memo_piso(const QString& valor)
{
    const int lado = int(std::lround(30 / 25.4 * 96));
    QImage img(lado, lado, QImage::Format_RGB32);
    const int por_metro = int(std::lround(96 / 0.0254));
    img.setDotsPerMeterX(por_metro);
    img.setDotsPerMeterY(por_metro);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF caja(5, 5, 50, 50);
    const double ancho = caja.width() - 2 * 2, arriba = caja.top() + 1, interlineado = 2;
    QFont base(QStringLiteral("Liberation Sans"));   // what Arial maps to here
    base.setKerning(false);
    base.setHintingPreference(QFont::PreferNoHinting);
    QTextOption opcion(Qt::AlignLeft);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opcion.setTextDirection(Qt::LayoutDirectionAuto);
    struct Capa {
        std::unique_ptr<QTextLayout> capa;
        std::vector<double> alturas;        // where each line is drawn
        bool cortada = false;               // the box filled up before the value's end
    };
    auto compongo = [&](double puntos) {
        QFont letra(base, &img);
        letra.setPointSizeF(puntos);
        const QFontMetricsF medidas(letra, &img);
        const auto lineas = qsizetype(std::ceil((caja.bottom() - arriba) / (medidas.height() + interlineado)));
        Capa c{std::make_unique<QTextLayout>(valor.left(lineas * qsizetype(ancho)), letra, &img), {}, false};
        c.capa->setTextOption(opcion);
        c.capa->setCacheEnabled(true);      // the glyphs kept for drawing
        c.capa->beginLayout();
        double y = arriba;
        qsizetype hasta = 0;
        while (y < caja.bottom()) {
            QTextLine linea = c.capa->createLine();
            if (!linea.isValid())
                break;
            linea.setLineWidth(ancho);
            linea.setPosition(QPointF(0, 0));
            c.alturas.push_back(y);
            y += linea.height() + interlineado;
            hasta = linea.textStart() + linea.textLength();
        }
        c.capa->endLayout();
        c.cortada = y >= caja.bottom() && hasta < valor.size();
        return c;
    };
    const Capa plantilla = compongo(10);
    const Capa menor = compongo(6);
    if (!plantilla.cortada || !menor.cortada)
        std::fprintf(stderr, "el valor entra en la caja: el piso es el de un valor que no entra\n");
    p.setClipRect(caja);
    p.setPen(Qt::black);
    for (size_t i = 0; i < plantilla.alturas.size(); ++i)
        plantilla.capa->lineAt(int(i)).draw(&p, QPointF(caja.left() + 2, plantilla.alturas[i]));
    p.end();
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;

    const QImage img = fondo();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    const Pagina pg = pagina(motor::codifico_imagen_fr3(png));
    const QString pdf = dir.filePath(QStringLiteral("motor.pdf"));
    const auto [t_motor, t_directo] = mejor_par(
        [&] {
            motor::SalidaPdf s(pdf);
            if (!motor::imprimo_pagina({pg.definicion, pg.datos, false}, s).ok)
                std::fprintf(stderr, "el motor falló\n");
        },
        [&] { directo(img, pg.datos.begin().value(), dir.filePath(QStringLiteral("directo.pdf"))); }, "programa: pdf",
        "piso: pdf");
    const double t_lectura = mejor([&] {
        motor::Hoja h;
        motor::hoja_de_definicion(pg.definicion, h);
    });
    std::printf("PDF de 150 objetos sobre un fondo: motor %.1f ms, QPainter directo %.1f ms, razón %.2f (meta <= 2); "
                "de ello la lectura de la definición %.1f ms\n",
                t_motor, t_directo, t_motor / t_directo, t_lectura);
    bench::resumen("motor: PDF de 150 objetos", "-", t_motor / 1e3, t_directo / 1e3);

    {
        QString largo;
        largo.reserve(1 << 20);
        while (largo.size() < (1 << 20))
            largo += QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const QByteArray memo =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport>\r\n"
            "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"30\" PaperHeight=\"30\" LeftMargin=\"0\" TopMargin=\"0\">\r\n"
            "    <TfrxMemoView Left=\"5\" Top=\"5\" Width=\"50\" Height=\"50\" Font.Name=\"Arial\" Font.Size=\"10\" "
            "DataSetName=\"XMLCabezalCRT\" DataField=\"Valor\" Text=\"\"/>\r\n"
            "  </TfrxReportPage>\r\n</TfrxReport>\r\n";
        auto dibujo = [&](const QString& valor) {
            motor::SalidaImagen s(96);
            if (!motor::imprimo_pagina({memo, {{QStringLiteral("XMLCabezalCRT"), {{QStringLiteral("Valor"), valor}}}}, false}, s).ok)
                std::fprintf(stderr, "el motor falló\n");
            return s.imagenes().value(0);
        };
        auto directo = [&] { return memo_piso(largo); };
        if (dibujo(largo) != directo()) {
            std::fprintf(stderr, "el piso no dibuja la imagen del programa\n");
            return 1;
        }
        const auto [t_largo, t_directo_memo] = mejor_par([&] { dibujo(largo); }, [&] { directo(); }, "programa: memo", "piso: memo");
        std::printf("Memo de 50 x 50 px con 1 MB sin blancos %.2f ms, QPainter directo con los caracteres que "
                    "caben %.2f ms, razón %.2f (meta <= 2)\n",
                    t_largo, t_directo_memo, t_largo / t_directo_memo);
        bench::resumen("motor: memo de 1 MB", "-", t_largo / 1e3, t_directo_memo / 1e3);
    }

    bench::fuente_sqlite(dir);
    DBConn db;
    if (!bench::conecto(db, QStringLiteral("BENCH"))) {
        std::fprintf(stderr, "sin base\n");
        return 1;
    }
    PlantillaImpresion t(db, db);
    lleno(t);
    const QByteArray texto = t.definicion_fr3();
    QString inicio;
    for (const QString& l : inicio_definicion_fr3())
        inicio += l + QLatin1String("\r\n");
    if (escribo_piso(t, inicio) != texto) {
        std::fprintf(stderr, "el piso no escribe el texto del programa\n");
        return 1;
    }
    const auto [t_ida_vuelta, t_xml] = mejor_par(
        [&] {
            QBuffer buf;
            t.SalvoEnArchivo(QString(), &buf);
            t.CargoDesdeArchivo(QString(), &buf);
        },
        [&] {
            if (leo_piso(escribo_piso(t, inicio)) == 0)
                std::fprintf(stderr, "vacío\n");
        },
        "programa: definicion", "piso: definicion");
    std::printf("Definición de 300 objetos escrita y leída %.2f ms, escrita con anexos y leída en una pasada de QXmlStreamReader "
                "%.2f ms, razón %.2f (meta <= 2)\n",
                t_ida_vuelta, t_xml, t_ida_vuelta / t_xml);
    bench::resumen("motor: definicion de 300 objetos", "-", t_ida_vuelta / 1e3, t_xml / 1e3);
    return 0;
}
