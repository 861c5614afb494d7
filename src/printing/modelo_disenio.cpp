/*
 * Keeps the design of a template page in memory while it is edited. cargo turns a definition into
 * one page element and a list of objects, the other methods read and change their attributes as
 * text, and definicion writes everything back in the same format. Paper and margins are in
 * millimetres, while object boxes are in design units measured from the corner of the margins, so
 * papel_unidades is the bridge between both. Objects are addressed by their position in the list,
 * and removing one shifts those after it. Methods that place objects check them with reviso_caja,
 * and successful edits set `modificado`.
 */
#include "printing/modelo_disenio.h"

#include "base/mensajes.h"
#include "printing/motor/motor_convenciones.h"

#include <QHash>
#include <QSet>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace dravolt {

namespace {

// Edges may sit this close outside the paper (rounding of millimetres typed in the panel).
constexpr double kTolerancia = 0.5;

// Attributes are stored as text; one that cannot be read as a number gives the default. For the
// paper size that default is 0, which cargo then takes as "no size".
double real(const QString& v, double por_defecto = 0)
{
    double r = 0;
    return leo_numero_fr3(v, r) ? r : por_defecto;
}

QString mensaje_fuera() { return QStringLiteral("El objeto no puede quedar fuera de la página"); }
QString mensaje_tamano() { return QStringLiteral("El ancho y el alto del objeto deben ser mayores que cero"); }

// The prefix of the names of new objects of a class.
QString prefijo(const QString& clase)
{
    if (clase == QLatin1String(kClaseForma))
        return QStringLiteral("Shape");
    if (clase == QLatin1String(kClaseLinea))
        return QStringLiteral("Line");
    if (clase == QLatin1String(kClaseImagen))
        return QStringLiteral("Picture");
    return QStringLiteral("Memo");
}

// Attributes are written in the order they are held, which is why pongo takes care to keep "Text"
// at the end of the list. Names and values are both escaped.
void linea_elemento(QString& l, const ElementoFr3& e)
{
    for (const auto& [nombre, valor] : e.atributos) {
        l += QLatin1Char(' ');
        l += escapo_atributo_fr3(nombre);
        l += QLatin1String("=\"");
        l += escapo_atributo_fr3(valor);
        l += QLatin1Char('"');
    }
}

}  // namespace

double unidades_por_mm()
{
    // Pixels per inch divided by millimetres per inch. With 96 and 25.4, for instance, one
    // millimetre is about 3.78 units.
    return motor::kPixelesPorPulgada / motor::kMilimetrosPorPulgada;
}

ModeloDisenio::ModeloDisenio()
{
    // Loading an empty definition gives a blank A4 page, so the other methods find a paper size
    // from the start.
    cargo(QByteArray());
}

bool ModeloDisenio::editable(const QString& clase)
{
    // Objects of other classes are not discarded: they stay in the list, are written back by
    // definicion and are named by no_editables.
    return clase == QLatin1String(kClaseMemo) || clase == QLatin1String(kClaseForma) ||
           clase == QLatin1String(kClaseLinea) || clase == QLatin1String(kClaseImagen);
}

bool ModeloDisenio::cargo(const QByteArray& definicion, QString* error)
{
    // The definition is read into a local, so when it cannot be parsed the method returns false
    // with the current design untouched.
    DefinicionFr3 d;
    if (definicion.isEmpty()) {
        // The page created here has no size on purpose; the check further down gives it 210 by
        // 297.
        d.pagina.clase = QStringLiteral("TfrxReportPage");
        d.pagina.atributos = {{QStringLiteral("Name"), QStringLiteral("Page1")}};
    } else if (!leo_definicion_fr3(definicion, d, error)) {
        return false;
    }
    pagina = d.pagina;
    objetos = d.objetos;
    // What prints hidden on pre-printed paper is still designed: the visibility is never read
    // back into a template, the template's own flag decides it.
    for (ElementoFr3& e : objetos)
        if (editable(e.clase))
            e.atributos.removeIf([](const auto& a) { return a.first == QLatin1String("Visible"); });
    // Written as a negation so that a value that is not a number also counts as missing. Both
    // measures are replaced together: a page 150 wide without a height becomes 210 by 297, not 150
    // by 297.
    if (!(ancho_mm() > 0) || !(alto_mm() > 0)) {
        pagina.pongo(QStringLiteral("PaperWidth"), QStringLiteral("210"));
        pagina.pongo(QStringLiteral("PaperHeight"), QStringLiteral("297"));
        pagina.pongo(QStringLiteral("PaperSize"), QStringLiteral("9"));
    }
    modificado = false;
    return true;
}

QByteArray ModeloDisenio::definicion() const
{
    // The opening lines come from inicio_definicion_fr3, and the two closing tags at the end have
    // to match what it opens. The objects follow in list order, so loading the result gives them
    // the same indices.
    QStringList lineas = inicio_definicion_fr3();
    QString p = QStringLiteral("  <TfrxReportPage");
    linea_elemento(p, pagina);
    p += QLatin1Char('>');
    lineas << p;
    for (const ElementoFr3& e : objetos) {
        QString l = QStringLiteral("    <") + e.clase;
        linea_elemento(l, e);
        l += QLatin1String("/>");
        lineas << l;
    }
    lineas << QStringLiteral("  </TfrxReportPage>") << QStringLiteral("</TfrxReport>");
    QString texto;
    for (const QString& l : lineas) {
        texto += l;
        texto += QLatin1String("\r\n");
    }
    return texto.toUtf8();
}

QStringList ModeloDisenio::no_editables() const
{
    QStringList r;
    for (const ElementoFr3& e : objetos)
        if (!editable(e.clase))
            r << QStringLiteral("%1 (%2)").arg(e.valor(QStringLiteral("Name")), e.clase);
    return r;
}

// --- page ---

double ModeloDisenio::ancho_mm() const { return real(pagina.valor(QStringLiteral("PaperWidth"))); }
double ModeloDisenio::alto_mm() const { return real(pagina.valor(QStringLiteral("PaperHeight"))); }
int ModeloDisenio::papel() const { return pagina.valor(QStringLiteral("PaperSize")).trimmed().toInt(); }
double ModeloDisenio::margen(const char* nombre) const { return real(pagina.valor(QLatin1String(nombre))); }
QString ModeloDisenio::fondo() const { return pagina.valor(QStringLiteral("BackPicture.PropData")); }

// For a code in the table the size passed in is ignored and the table's is used; for 256 or an
// unlisted code the caller's size counts. Objects keep their coordinates when the paper changes.
bool ModeloDisenio::pongo_papel(int codigo, double ancho, double alto)
{
    // The paper codes of the print settings: 8 A3, 9 A4, 1 Letter, 5 Legal, 3 Tabloid.
    static const QHash<int, QSizeF> conocidos{{8, QSizeF(297, 420)},     {9, QSizeF(210, 297)},
                                              {1, QSizeF(215.9, 279.4)}, {5, QSizeF(215.9, 355.6)},
                                              {3, QSizeF(279.4, 431.8)}};
    if (codigo != 256 && conocidos.contains(codigo)) {
        const QSizeF s = conocidos.value(codigo);
        // The page keeps its orientation.
        const bool apaisada = ancho_mm() > alto_mm();
        ancho = apaisada ? s.height() : s.width();
        alto = apaisada ? s.width() : s.height();
    }
    // This also covers the caller's own size. On refusal the page has not been touched.
    if (!(ancho > 0) || !(alto > 0) || !std::isfinite(ancho) || !std::isfinite(alto)) {
        muestro_mensaje_error(QStringLiteral("El ancho y el alto del papel deben ser mayores que cero"));
        return false;
    }
    pagina.pongo(QStringLiteral("PaperWidth"), numero_fr3(ancho));
    pagina.pongo(QStringLiteral("PaperHeight"), numero_fr3(alto));
    pagina.pongo(QStringLiteral("PaperSize"), QString::number(codigo));
    modificado = true;
    return true;
}

// Opposite margins must add up to less than the paper: on a width of 210, 100 and 110 are refused
// and 100 and 109 accepted. Object coordinates start at the margin corner, so a new left or top
// margin moves the objects on the paper though their attributes stay the same.
bool ModeloDisenio::pongo_margenes(double izq, double der, double arr, double aba)
{
    if (izq < 0 || der < 0 || arr < 0 || aba < 0 || izq + der >= ancho_mm() || arr + aba >= alto_mm()) {
        muestro_mensaje_error(QStringLiteral("Los márgenes no dejan lugar en la página"));
        return false;
    }
    pagina.pongo(QStringLiteral("LeftMargin"), numero_fr3(izq));
    pagina.pongo(QStringLiteral("RightMargin"), numero_fr3(der));
    pagina.pongo(QStringLiteral("TopMargin"), numero_fr3(arr));
    pagina.pongo(QStringLiteral("BottomMargin"), numero_fr3(aba));
    modificado = true;
    return true;
}

void ModeloDisenio::pongo_fondo(const QString& hex)
{
    // The attribute has to remain in the page even with no picture, so when pongo has left none it
    // is appended with an empty value.
    pagina.pongo(QStringLiteral("BackPicture.PropData"), hex);
    if (hex.isEmpty() && !pagina.tiene(QStringLiteral("BackPicture.PropData")))
        pagina.atributos.append({QStringLiteral("BackPicture.PropData"), QString()});
    modificado = true;
}

QRectF ModeloDisenio::papel_unidades() const
{
    // The origin is the corner of the margins, so the paper begins at negative coordinates. With a
    // left margin of 10 mm and a width of 210 mm it runs from -10k to 200k horizontally.
    const double k = unidades_por_mm();
    return QRectF(-margen("LeftMargin") * k, -margen("TopMargin") * k, ancho_mm() * k, alto_mm() * k);
}

// --- objects ---

QString ModeloDisenio::valor(int i, const QString& atributo) const
{
    return i >= 0 && i < objetos.size() ? objetos[i].valor(atributo) : QString();
}

// Sets any attribute without checking it, so positions and sizes should go through pongo_caja. An
// empty value removes the attribute, except for "Text", which stays even when empty. An index out
// of range is ignored.
void ModeloDisenio::pongo(int i, const QString& atributo, const QString& v)
{
    if (i < 0 || i >= objetos.size())
        return;
    ElementoFr3& e = objetos[i];
    if (v.isEmpty() && atributo != QLatin1String("Text"))
        e.atributos.removeIf([&](const auto& a) { return a.first == atributo; });
    else if (atributo == QLatin1String("Text")) {
        // The text stays the last attribute, where the program writes it.
        e.atributos.removeIf([&](const auto& a) { return a.first == atributo; });
        e.atributos.append({atributo, v});
    } else
        e.pongo(atributo, v);
    modificado = true;
}

// Attributes that are absent or unreadable count as 0, and an index out of range gives an empty
// box, which reviso_caja refuses for its size.
QRectF ModeloDisenio::caja(int i) const
{
    if (i < 0 || i >= objetos.size())
        return {};
    const ElementoFr3& e = objetos[i];
    return QRectF(real(e.valor(QStringLiteral("Left"))), real(e.valor(QStringLiteral("Top"))),
                  real(e.valor(QStringLiteral("Width"))), real(e.valor(QStringLiteral("Height"))));
}

// Returns the reason for refusing the box, or an empty text when it fits. It shows no message
// itself, which lets pego try a position quietly while the other callers display the reason.
QString ModeloDisenio::reviso_caja(int i, const QRectF& c) const
{
    // Must come before the other tests: comparisons with a value that is not a number are false,
    // so such a box would pass them all.
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(c.width()) || !std::isfinite(c.height()))
        return mensaje_tamano();
    // The class is looked up by index, so the object has to be in the list already for the line
    // rule to apply. A line of 50 by 0 is accepted, 0 by 0 or -5 by 10 is not; other objects need
    // both sides above 0.
    const bool linea = i >= 0 && i < objetos.size() && objetos[i].clase == QLatin1String(kClaseLinea);
    // A line is drawn along its box: one of its sides may be 0, not both, neither negative.
    if (linea ? (c.width() < 0 || c.height() < 0 || (c.width() <= 0 && c.height() <= 0))
              : (c.width() <= 0 || c.height() <= 0))
        return mensaje_tamano();
    // The margin of tolerance is in design units, not millimetres: a paper starting at -38 accepts
    // a left side of -38.5 and refuses -38.6.
    const QRectF p = papel_unidades().adjusted(-kTolerancia, -kTolerancia, kTolerancia, kTolerancia);
    if (c.left() < p.left() || c.top() < p.top() || c.left() + c.width() > p.right() || c.top() + c.height() > p.bottom())
        return mensaje_fuera();
    return {};
}

bool ModeloDisenio::pongo_caja(int i, const QRectF& c)
{
    if (i < 0 || i >= objetos.size())
        return false;
    // Checked before the first attribute is written, so a refused box leaves the object where it
    // was.
    const QString motivo = reviso_caja(i, c);
    if (!motivo.isEmpty()) {
        muestro_mensaje_error(motivo);
        return false;
    }
    ElementoFr3& e = objetos[i];
    e.pongo(QStringLiteral("Left"), numero_fr3(c.x()));
    e.pongo(QStringLiteral("Top"), numero_fr3(c.y()));
    e.pongo(QStringLiteral("Width"), numero_fr3(c.width()));
    e.pongo(QStringLiteral("Height"), numero_fr3(c.height()));
    modificado = true;
    return true;
}

bool ModeloDisenio::muevo(const QList<int>& indices, double dx, double dy)
{
    // The first pass only checks and the second one moves, so the group moves whole or not at all.
    // An index out of range yields an empty box and refuses the move here, which is why the second
    // pass can use the indices directly. Each index should come once, since the second pass reads
    // the box again for every entry.
    for (int i : indices) {
        const QString motivo = reviso_caja(i, caja(i).translated(dx, dy));
        if (!motivo.isEmpty()) {
            muestro_mensaje_error(motivo);
            return false;
        }
    }
    for (int i : indices) {
        const QRectF c = caja(i).translated(dx, dy);
        objetos[i].pongo(QStringLiteral("Left"), numero_fr3(c.x()));
        objetos[i].pongo(QStringLiteral("Top"), numero_fr3(c.y()));
    }
    modificado = modificado || !indices.isEmpty();
    return true;
}

QString ModeloDisenio::nombre_libre(const QString& pref) const
{
    // Gives the lowest free number: with Memo1 and Memo3 in use the answer is Memo2. The list is
    // finite, so the loop ends.
    QSet<QString> usados;
    for (const ElementoFr3& e : objetos)
        usados.insert(e.valor(QStringLiteral("Name")));
    for (int n = 1;; ++n) {
        const QString nombre = pref + QString::number(n);
        if (!usados.contains(nombre))
            return nombre;
    }
}

int ModeloDisenio::agrego(const QString& clase, const QPointF& pos)
{
    // The starting sizes are in millimetres: 40 by 6 for a memo, 40 by 0 for a line, and 30 by 20
    // for a shape or picture.
    const double k = unidades_por_mm();
    ElementoFr3 e;
    e.clase = clase;
    QRectF c(pos, QSizeF(40 * k, 6 * k));
    if (clase == QLatin1String(kClaseLinea))
        c.setHeight(0);
    else if (clase == QLatin1String(kClaseForma) || clase == QLatin1String(kClaseImagen))
        c.setSize(QSizeF(30 * k, 20 * k));
    // Near the paper's right or bottom edge the new object is put back inside it.
    const QRectF p = papel_unidades();
    // Only the right and bottom edges are corrected. A position beyond the left or top edge is
    // left for reviso_caja, which refuses it.
    c.moveLeft(std::min(c.left(), p.right() - c.width()));
    c.moveTop(std::min(c.top(), p.bottom() - c.height()));
    e.atributos = {{QStringLiteral("Name"), nombre_libre(prefijo(clase))},
                   {QStringLiteral("Left"), numero_fr3(c.x())},
                   {QStringLiteral("Top"), numero_fr3(c.y())},
                   {QStringLiteral("Width"), numero_fr3(c.width())},
                   {QStringLiteral("Height"), numero_fr3(c.height())}};
    if (clase == QLatin1String(kClaseMemo)) {
        // A memo receives its whole font from the start, with the same height of -11 that fuente
        // falls back on, and "Text" goes last as in pongo.
        e.atributos.append({QStringLiteral("DisplayFormat.DecimalSeparator"), QStringLiteral(".")});
        e.atributos.append({QStringLiteral("Font.Charset"), QStringLiteral("1")});
        e.atributos.append({QStringLiteral("Font.Color"), QStringLiteral("0")});
        e.atributos.append({QStringLiteral("Font.Height"), QStringLiteral("-11")});
        e.atributos.append({QStringLiteral("Font.Name"), QStringLiteral("Arial")});
        e.atributos.append({QStringLiteral("Font.Style"), QStringLiteral("0")});
        e.atributos.append({QStringLiteral("HAlign"), QStringLiteral("haLeft")});
        e.atributos.append({QStringLiteral("ParentFont"), QStringLiteral("False")});
        e.atributos.append({QStringLiteral("Text"), QString()});
    } else if (clase == QLatin1String(kClaseForma)) {
        e.atributos.append({QStringLiteral("Frame.Width"), QStringLiteral("1")});
        e.atributos.append({QStringLiteral("Shape"), QStringLiteral("skRectangle")});
    } else if (clase == QLatin1String(kClaseLinea)) {
        e.atributos.append({QStringLiteral("Frame.Width"), QStringLiteral("1")});
    } else if (clase == QLatin1String(kClaseImagen)) {
        e.atributos.append({QStringLiteral("Picture.PropData"), QString()});
    }
    // The object is added before it is checked because reviso_caja finds the class through the
    // index; checked earlier, a line of height 0 would be refused. On failure it is taken out
    // again and -1 returned.
    objetos.append(e);
    const int i = static_cast<int>(objetos.size()) - 1;
    const QString motivo = reviso_caja(i, c);
    if (!motivo.isEmpty()) {
        objetos.removeLast();
        muestro_mensaje_error(motivo);
        return -1;
    }
    modificado = true;
    return i;
}

int ModeloDisenio::agrego_campo(const QString& juego, const QString& campo, const QPointF& posicion)
{
    const int i = agrego(QLatin1String(kClaseMemo), posicion);
    if (i < 0)
        return i;
    // The name joins data set and field without hyphens: "CRT" and "CAMPO12-0" give CRTCAMPO120.
    // If that is taken, the next one is CRTCAMPO120_1; the underscore separates the counter from
    // the digits of the field.
    QString nombre = juego + campo;
    nombre.remove(QLatin1Char('-'));
    bool usado = false;
    for (const ElementoFr3& e : objetos)
        usado = usado || e.valor(QStringLiteral("Name")) == nombre;
    pongo(i, QStringLiteral("Name"), usado ? nombre_libre(nombre + QLatin1Char('_')) : nombre);
    pongo(i, QStringLiteral("DataSetName"), juego);
    pongo(i, QStringLiteral("DataField"), campo);
    // Set after the data attributes, because pongo moves the text behind whatever has been added
    // before it.
    pongo_texto(i, QLatin1Char('[') + juego + QStringLiteral(". ") + campo + QStringLiteral(" ]"));
    return i;
}

void ModeloDisenio::elimino(QList<int> indices)
{
    // Removing from the highest index down keeps the remaining indices valid. Repeated ones are
    // dropped first: with 3, 1, 3 the list becomes 3, 1, whereas a second removal at 3 would take
    // the neighbour that had moved there.
    std::sort(indices.begin(), indices.end(), std::greater<int>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (int i : indices)
        if (i >= 0 && i < objetos.size())
            objetos.removeAt(i);
    modificado = modificado || !indices.isEmpty();
}

QByteArray ModeloDisenio::copio(const QList<int>& indices) const
{
    // The copy is a complete definition with the same page, so that pego can read it with the
    // ordinary parser. The background picture is left out because pego takes only the objects.
    ModeloDisenio copia;
    copia.pagina = pagina;
    copia.pagina.atributos.removeIf([](const auto& a) { return a.first == QLatin1String("BackPicture.PropData"); });
    for (int i : indices)
        if (i >= 0 && i < objetos.size())
            copia.objetos.append(objetos[i]);
    return copia.definicion();
}

QList<int> ModeloDisenio::pego(const QByteArray& texto, double desplazamiento)
{
    QList<int> r;
    DefinicionFr3 d;
    // Text that is not a definition gives an empty list with no message and no change.
    if (!leo_definicion_fr3(texto, d))
        return r;
    for (ElementoFr3 e : d.objetos) {
        objetos.append(e);
        const int i = static_cast<int>(objetos.size()) - 1;
        // The digits at the end are cut before a new number is chosen: pasting Memo1 where Memo1
        // and Memo2 exist gives Memo3, not Memo11. A name that is empty or all digits takes the
        // prefix of its class.
        QString base = e.valor(QStringLiteral("Name"));
        while (!base.isEmpty() && base.back().isDigit())
            base.chop(1);
        objetos[i].pongo(QStringLiteral("Name"), QString());     // not counted while choosing
        objetos[i].pongo(QStringLiteral("Name"), nombre_libre(base.isEmpty() ? prefijo(e.clase) : base));
        QRectF c = caja(i).translated(desplazamiento, desplazamiento);
        if (!reviso_caja(i, c).isEmpty())
            c = caja(i);        // at the edge of the paper the copy lies over the original
        objetos[i].pongo(QStringLiteral("Left"), numero_fr3(c.x()));
        objetos[i].pongo(QStringLiteral("Top"), numero_fr3(c.y()));
        r << i;
    }
    modificado = modificado || !r.isEmpty();
    return r;
}

QString ModeloDisenio::texto(int i) const
{
    // Removes the one line break that pongo_texto adds at the end, so text read here and written
    // back unchanged does not grow. Further blank lines at the end are kept.
    QString t = valor(i, QStringLiteral("Text"));
    if (t.endsWith(QLatin1String("\r\n")))
        t.chop(2);
    return t;
}

void ModeloDisenio::pongo_texto(int i, const QString& t)
{
    // The three kinds of line break are first reduced to a single LF and then turned into CRLF.
    // Without the first step an existing CRLF would end up doubled. Two lines "a" and "b" are
    // stored as a, CRLF, b, CRLF; an empty text stays empty.
    QString v = t;
    v.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    v.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Every line of a definition's text ends with a line break, the last one too.
    pongo(i, QStringLiteral("Text"), v.isEmpty() ? QString() : v + QLatin1String("\r\n"));
}

ModeloDisenio::Fuente ModeloDisenio::fuente(int i) const
{
    // An object without its own font data shows the page font, height -11, no style and colour 0,
    // so the panel has values to display. Nothing is written to the object.
    Fuente f;
    f.nombre = valor(i, QStringLiteral("Font.Name"));
    if (f.nombre.isEmpty())
        f.nombre = QLatin1String(motor::kFuentePagina);
    f.alto = static_cast<int>(real(valor(i, QStringLiteral("Font.Height")), -11));
    f.estilo = static_cast<int>(real(valor(i, QStringLiteral("Font.Style"))));
    f.color = static_cast<int>(real(valor(i, QStringLiteral("Font.Color"))));
    return f;
}

void ModeloDisenio::pongo_fuente(int i, const Fuente& f)
{
    // Each value goes through pongo, so an empty font name removes the attribute and fuente then
    // answers with the page font.
    pongo(i, QStringLiteral("Font.Name"), f.nombre);
    pongo(i, QStringLiteral("Font.Height"), QString::number(f.alto));
    pongo(i, QStringLiteral("Font.Style"), QString::number(f.estilo));
    pongo(i, QStringLiteral("Font.Color"), QString::number(f.color));
    // The chosen font replaces the page's and any point size the object carried.
    pongo(i, QStringLiteral("ParentFont"), QStringLiteral("False"));
    pongo(i, QStringLiteral("Font.Size"), QString());
}

}  // namespace dravolt
