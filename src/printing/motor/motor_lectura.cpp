// Reading a definition as the engine draws it: the page, its objects with their fonts, colours
// and boxes, and the texts of memos filled with the data.
#include "printing/motor/motor_interno.h"

#include "printing/definicion_fr3.h"
#include "printing/motor/motor.h"

#include <QFontDatabase>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <memory>
#include <utility>

namespace dravolt::motor::detalle {

// Turns the bytes of a definition into a PaginaMotor and fills its memo texts from a document's
// data. pagina_leida looks in a small list shared by the threads and, when the definition is not
// there, has interpreto take the paper and margins and call objeto for each element. objeto
// settles colours, fonts and fallback values once, so drawing need not parse those attributes
// again. Filling comes later and leaves the page as it is: Datos indexes the data sets by name,
// and expando asks it for the values a memo prints.
Q_LOGGING_CATEGORY(lcMotor, "dravolt.motor")

double real(const ElementoFr3& e, const char* nombre, double por_defecto)
{
    const QString* texto = e.busco(QLatin1StringView(nombre));
    double v = 0;
    return texto && leo_numero_fr3(*texto, v) ? v : por_defecto;
}

namespace {

// Blanks around the number are accepted, but the rest must be a whole number: "10.5" or an empty
// text gives por_defecto.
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
    // Red is in the lowest byte: 0x000080 gives red 128 with no green or blue, which is clmaroon
    // below.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Tries a decimal number, then "$" with hexadecimal digits, then a colour name: "255" and
// "$0000FF" are both red. What cannot be read comes out black.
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
    // The keys are in lower case because the lookup lowers the text first, and the values keep the
    // byte order color_tcolor expects, with blue highest.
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
    // Guards the two sets of names already dealt with, which threads share. The map never changes
    // once built and is read without the lock.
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
    // Each chosen family is looked up among the installed ones once per run. The lock taken above
    // is still held here and must be, since this set is shared too.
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

}  // namespace

// Visibility is tested before the class, so a hidden object of any kind becomes Otra and
// interpreto drops it. Only the text "False", in any case, hides an object; a missing or odd value
// leaves it visible.
Clase clase_de(const ElementoFr3& e)
{
    if (e.valor(QStringLiteral("Visible")).trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return Clase::Otra;
    if (e.clase == QLatin1String("TfrxMemoView"))
        return Clase::Memo;
    if (e.clase == QLatin1String("TfrxShapeView"))
        return Clase::Forma;
    if (e.clase == QLatin1String("TfrxLineView"))
        return Clase::Linea;
    if (e.clase == QLatin1String("TfrxPictureView"))
        return Clase::Imagen;
    return Clase::Otra;
}

Objeto objeto(const ElementoFr3& e)
{
    Objeto o;
    o.clase = clase_de(e);
    o.caja = QRectF(real(e, "Left"), real(e, "Top"), real(e, "Width"), real(e, "Height"));

    // The default serves twice: for a missing or unreadable width, and for one that reads as zero
    // or negative.
    const double marco = real(e, "Frame.Width", kAnchoMarcoPorDefecto);
    o.ancho_marco = marco > 0 ? marco : kAnchoMarcoPorDefecto;
    if (e.tiene(QStringLiteral("Frame.Color")))
        o.color_marco = color_texto(e.valor(QStringLiteral("Frame.Color")));
    o.forma = e.valor(QStringLiteral("Shape"), QStringLiteral("skRectangle")).trimmed();
    o.diagonal = e.valor(QStringLiteral("Diagonal")).trimmed().toUpper() == QLatin1String("TRUE");
    // Kept as the definition's text; the picture is decoded when the page is drawn.
    o.imagen = e.valor(QStringLiteral("Picture.PropData"));

    if (o.clase == Clase::Memo) {
        o.texto = e.valor(QStringLiteral("Text"));
        o.campo = e.valor(QStringLiteral("DataField")).trimmed();
        o.conjunto = e.valor(QStringLiteral("DataSetName")).trimmed();
        if (o.conjunto.isEmpty())
            o.conjunto = e.valor(QStringLiteral("DataSet")).trimmed();
        o.alineacion = alineacion(e.valor(QStringLiteral("HAlign")).trimmed());
        // With ParentFont the memo's own name, style, colour and size are all passed over, and the
        // colour and points keep the initial values of Objeto.
        const bool padre = e.valor(QStringLiteral("ParentFont")).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        QString nombre = QLatin1String(kFuentePagina);
        int estilo = 0;
        if (!padre) {
            if (!e.valor(QStringLiteral("Font.Name")).trimmed().isEmpty())
                nombre = e.valor(QStringLiteral("Font.Name"));
            estilo = entero(e, "Font.Style");
            o.color = color_tcolor(entero(e, "Font.Color"));
            const double tamano = real(e, "Font.Size");
            // The height is in pixels and its sign is dropped: -16 gives 16 * 72 / 96 = 12 points.
            // It counts only when Font.Size is not above zero; with neither, the default points
            // stay.
            const double alto = std::abs(real(e, "Font.Height"));
            if (tamano > 0)
                o.puntos = tamano;
            else if (alto > 0)
                o.puntos = alto * 72.0 / kPixelesPorPulgada;
        }
        // The size is not set on this font: it travels apart, in puntos.
        o.fuente = QFont(familia(nombre));
        // The style is a sum of bits: 5 is 1 + 4, bold and underlined.
        o.fuente.setBold(estilo & 1);
        o.fuente.setItalic(estilo & 2);
        o.fuente.setUnderline(estilo & 4);
        o.fuente.setStrikeOut(estilo & 8);
        o.fuente.setKerning(false);
        // Hinting fits letters to the pixels of one device, which can change text widths from one
        // resolution to another.
        o.fuente.setHintingPreference(QFont::PreferNoHinting);
    }
    return o;
}

bool papel(const ElementoFr3& pagina, double& ancho_mm, double& alto_mm, QString* error)
{
    ancho_mm = real(pagina, "PaperWidth");
    alto_mm = real(pagina, "PaperHeight");
    // Both sizes are already written to the caller's variables when this fails, so they mean
    // nothing after a false. The message quotes the attributes as the definition has them.
    if (!(ancho_mm > 0) || !(alto_mm > 0)) {
        if (error)
            *error = QStringLiteral("la página no tiene un tamaño de papel válido (%1 x %2 mm)")
                         .arg(pagina.valor(QStringLiteral("PaperWidth")), pagina.valor(QStringLiteral("PaperHeight")));
        return false;
    }
    return true;
}

namespace {

// On failure the page may be left partly filled; pagina_leida discards it then.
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
        // The order of the definition is kept because it decides what is drawn over what.
        if (o.clase != Clase::Otra)
            pagina.objetos.append(std::move(o));
    }
    return true;
}

}  // namespace

std::shared_ptr<const PaginaMotor> pagina_leida(const QByteArray& definicion, QString* error)
{
    // The pages of the last definitions read, the newest first: a batch prints document after
    // document on one template, and a screen draws the definition it shows again and again.
    constexpr qsizetype kGuardadas = 4;
    // The list outlives the calls and is shared by threads, so it is read and changed only under
    // this lock.
    static QMutex mutex;
    static QList<std::pair<QByteArray, std::shared_ptr<const PaginaMotor>>> guardadas;
    {
        QMutexLocker l(&mutex);
        // The key is the whole content of the definition, so an edited one does not match its
        // earlier state and is read anew.
        for (qsizetype i = 0; i < guardadas.size(); ++i)
            if (guardadas[i].first == definicion) {
                // Moving a hit to the front keeps the page longest unused at the end, where
                // removeLast takes it.
                guardadas.move(i, 0);
                return guardadas.first().second;
            }
    }
    // Parsing runs without the lock, so a slow definition does not hold up other threads. Two
    // threads that miss the same one both parse it, and each gets a complete page.
    auto leida = std::make_shared<PaginaMotor>();
    // A failure is not kept, so the next call parses again and gives its reason again.
    if (!interpreto(definicion, *leida, error))
        return nullptr;
    QMutexLocker l(&mutex);
    guardadas.prepend({definicion, leida});
    // One page enters at a time, so removing one is enough to keep the limit. A removed page lives
    // on while a caller still holds its pointer.
    if (guardadas.size() > kGuardadas)
        guardadas.removeLast();
    return leida;
}

Hoja hoja_de(double ancho_mm, double alto_mm)
{
    Hoja h;
    const bool apaisada = ancho_mm > alto_mm;
    h.orientacion = apaisada ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The size is given upright and the orientation does the turning: 297 x 210 becomes 210 x 297
    // with Landscape. Equal sides count as Portrait.
    const QSizeF erguida = apaisada ? QSizeF(alto_mm, ancho_mm) : QSizeF(ancho_mm, alto_mm);
    // The fuzzy match lets a size slightly off a standard one be taken as that standard size.
    h.papel = QPageSize(erguida, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return h;
}

// ---- Data ----

Datos::Datos(const DatosInforme& d)
{
    // Only pointers to the field tables are kept, so the DatosInforme must outlive this object and
    // stay unchanged meanwhile. Of two sets whose names differ only in case, the later one in
    // iteration order stays.
    for (auto it = d.constBegin(); it != d.constEnd(); ++it)
        m_conjuntos.insert(it.key().toLower(), &it.value());
}

bool Datos::valor(const QString& conjunto, const QString& campo, QString& v) const
{
    const CamposDatos* c = m_conjuntos.value(conjunto.trimmed().toLower());
    if (!c)
        return false;
    // The exact name is tried first and wins over one that differs in case; only a miss pays for
    // the walk through all fields. When nothing is found, v is left untouched.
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

QString expando(const Objeto& o, const Datos& datos, QStringList* sin_campo)
{
    auto anoto = [&](const QString& e) {
        if (sin_campo && !sin_campo->contains(e))
            sin_campo->append(e);
    };
    // A memo tied to a field prints that field's value alone and its own text is not looked at,
    // even when the field is missing: then it is noted in bracket form and the result is empty.
    if (!o.campo.isEmpty()) {
        QString v;
        if (datos.valor(o.conjunto, o.campo, v))
            return v;
        anoto(QStringLiteral("[%1.\"%2\"]").arg(o.conjunto, o.campo));
        return QString();
    }
    // The set name holds no dot, so the first dot divides set from field. A quoted field lands in
    // group 2 and a bare one in group 3: both D."N" and D.N name field N of set D.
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
        // With "A [D.N] B", a is 2 and c is 6: "A " is copied, dentro is "D.N" and the next round
        // starts at 7.
        r += QStringView(t).mid(i, a - i);
        const QString dentro = t.mid(a + 1, c - a - 1);
        const QRegularExpressionMatch m = referencia.match(dentro);
        QString v;
        // hasCaptured tells an empty quoted name from a bare one. The value goes straight to the
        // result and is not searched again, so brackets inside the data print as they are.
        if (m.hasMatch() && datos.valor(m.captured(1), m.hasCaptured(2) ? m.captured(2) : m.captured(3).trimmed(), v))
            r += v;
        else
            anoto(t.mid(a, c - a + 1));
        i = c + 1;
    }
    return r;
}

}  // namespace dravolt::motor::detalle
