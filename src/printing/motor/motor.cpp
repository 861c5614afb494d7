// The report engine's public face: documents and pages drawn onto an output, the paper of a
// definition, the notice of texts that came out cut, and single objects for the screens.
#include "printing/motor/motor.h"

#include "printing/definicion_fr3.h"
#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor_interno.h"
#include "printing/motor/motor_texto.h"

#include <QPainter>

#include <algorithm>
#include <list>
#include <memory>
#include <optional>

namespace dravolt::motor {

using namespace detalle;

QSizeF Hoja::milimetros() const
{
    // Papers are held upright, so a landscape sheet swaps the sides: A4 goes from 210 x 297 to 297
    // x 210.
    const QSizeF s = papel.size(QPageSize::Millimeter);
    return orientacion == QPageLayout::Landscape ? s.transposed() : s;
}

QString aviso_recortados(const QStringList& recortados, const QStringList& casillas, const QString& documento)
{
    if (recortados.isEmpty())
        return QString();
    constexpr qsizetype kInicio = 60;
    QStringList lineas;
    for (qsizetype i = 0; i < recortados.size(); ++i) {
        // simplified() turns line breaks and runs of blanks into single spaces, so each text takes
        // one line of the notice.
        QString inicio = recortados[i].simplified();
        // A 75-character text shows its first 60 characters plus "..."; one of exactly 60 is shown
        // whole. The trim avoids a blank before the dots.
        if (inicio.size() > kInicio)
            inicio = inicio.left(kInicio).trimmed() + QStringLiteral("...");
        // The list of boxes may be shorter than that of texts; a text without a box is listed
        // without the "casilla" part.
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
    // Without "En ..., " in front, the heading opens the sentence and takes the capital. Both
    // headings are non-empty literals, so the first character exists.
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
    const auto p = pagina_leida(definicion, error);
    if (!p)
        return false;
    // `hoja` is written only after a successful read; on failure the caller's value stays as it
    // was.
    hoja = hoja_de(p->ancho_mm, p->alto_mm);
    return true;
}

// An unreadable definition gives an empty list, the same as one whose expressions all name a
// field. Callers that need to tell them apart must check the definition first.
QStringList expresiones_sin_campo(const QByteArray& definicion, const DatosInforme& datos)
{
    QStringList r;
    const auto p = pagina_leida(definicion);
    if (!p)
        return r;
    const Datos d(datos);
    // Only memos hold text with expressions. The filled-in text is thrown away, since expando is
    // called here for the list it adds to.
    for (const Objeto& o : p->objetos)
        if (o.clase == Clase::Memo)
            expando(o, d, &r);
    return r;
}

namespace {

// The pages of one document, each definition read once however many of its pages print it (the
// continuation sheets of a manifest share one), with its background decoded once.
class Lecturas {
public:
    struct Leida {
        std::shared_ptr<const PaginaMotor> pagina;
        // Empty means not decoded yet, which is different from a picture that was decoded and came
        // out null.
        std::optional<QImage> fondo;
    };
    // The page of `definicion`; nullptr, with the reason in `error`, when it cannot be read.
    Leida* leo(const QByteArray& definicion, QString& error)
    {
        const auto pagina = pagina_leida(definicion, &error);
        if (!pagina)
            return nullptr;
        // Entries are matched by the address of the page read, so two sheets share a background
        // only when pagina_leida hands back the same object for both.
        for (Leida& l : m_leidas)
            if (l.pagina == pagina)
                return &l;
        m_leidas.push_back({pagina, std::nullopt});
        return &m_leidas.back();
    }
    // Decodes on first request, so a document that never shows its background does not pay for it.
    static const QImage& fondo(Leida& l)
    {
        if (!l.fondo)
            l.fondo = imagen_fr3(l.pagina->fondo);
        return *l.fondo;
    }

private:
    // A std::list, because leo returns pointers to its elements and a vector would invalidate them
    // when it grows.
    std::list<Leida> m_leidas;      // where each stays while others are added
};

// Draws one page on the output's next sheet, its paper or the scale mode's (`escala`, when valid);
// false, with the reason in `r`, when the output gives no sheet.
bool imprimo_hoja(Lecturas::Leida& leida, const PaginaInforme& pi, const QPageSize& escala, Salida& salida, ResultadoMotor& r)
{
    const PaginaMotor& pagina = *leida.pagina;
    Hoja hoja = hoja_de(pagina.ancho_mm, pagina.alto_mm);
    double f = 1;
    if (escala.isValid()) {
        hoja.papel = escala;
        const QSizeF s = hoja.milimetros();
        // The smaller ratio makes the whole page fit without distortion. A Legal page (215.9 x
        // 355.6 mm) on A4 gives 210/215.9 = 0.973 and 297/355.6 = 0.835, so everything is scaled
        // by 0.835. A page smaller than the paper is enlarged.
        f = std::min(s.width() / pagina.ancho_mm, s.height() / pagina.alto_mm);
    }
    QPainter* p = salida.comienzo_hoja(hoja);
    if (!p) {
        r.error = salida.error();
        return false;
    }
    const double dpi = p->device()->logicalDpiX();
    Lienzo l;
    l.f = f;
    // Device units per millimetre of the template, scale included: at 300 dpi about 11.8 unscaled,
    // and half that with a scale of 0.5.
    l.puntos_por_mm = dpi / kMilimetrosPorPulgada * f;
    // The margins go through the same factor, so they shrink or grow with the rest of the page.
    l.origen = kOrigenEnMargen ? QPointF(pagina.margen_izq * l.puntos_por_mm, pagina.margen_arr * l.puntos_por_mm) : QPointF();
    // The background is left out only when both hold: the output is paper and the page is marked
    // as data only.
    const bool con_fondo = !(salida.es_papel() && pi.solo_datos) && !pagina.fondo.isEmpty();
    // The painter belongs to the output, so its state is put back after each sheet.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The three lists belong to the result of the whole document, so what each sheet reports
    // gathers in one place.
    dibujo(*p, pagina, con_fondo ? Lecturas::fondo(leida) : QImage(), Datos(pi.datos), l,
           {&r.sin_campo, &r.recortados, &r.casillas_recortadas});
    p->restore();
    ++r.hojas;
    return true;
}

}  // namespace

ResultadoMotor imprimo_documento(const Documento& documento, Salida& salida, const OpcionesMotor& opciones)
{
    ResultadoMotor r;
    if (documento.paginas.isEmpty()) {
        r.error = QStringLiteral("El documento no tiene páginas");
        return r;
    }
    // Mode 0 gives an invalid size, which imprimo_hoja takes as "use the page's own paper".
    const QPageSize escala = opciones.hoja_escala ? papel_de_codigo(opciones.hoja_escala) : QPageSize();
    Lecturas lecturas;
    for (int i = 0; i < documento.paginas.size(); ++i) {
        const PaginaInforme& pi = documento.paginas[i];
        QString error;
        Lecturas::Leida* leida = lecturas.leo(pi.definicion, error);
        if (!leida) {
            // Pages are numbered from 1 in the message.
            r.error = QStringLiteral("Página %1: %2").arg(i + 1).arg(error);
            return r;
        }
        if (!imprimo_hoja(*leida, pi, escala, salida, r))
            return r;
    }
    if (!salida.termino()) {
        r.error = salida.error();
        return r;
    }
    // Set only once the output has finished, so `hojas` can be above 0 while `ok` is false.
    r.ok = true;
    return r;
}

// ---- Objects one at a time ----

struct ObjetoMotor::Interno {
    Objeto o;
};

ObjetoMotor::ObjetoMotor(const ElementoFr3& elemento) : m(std::make_unique<Interno>(Interno{objeto(elemento)})) {}
// Defined here, where Interno is complete, as the unique_ptr needs in order to delete it.
ObjetoMotor::~ObjetoMotor() = default;
// Copies the object read, not the pointer, so each ObjetoMotor owns its own. Declaring the copy
// operations also suppresses the implicit moves, so `m` is never left null.
ObjetoMotor::ObjetoMotor(const ObjetoMotor& otro) : m(std::make_unique<Interno>(*otro.m)) {}
ObjetoMotor& ObjetoMotor::operator=(const ObjetoMotor& otro)
{
    if (this != &otro)
        *m = *otro.m;
    return *this;
}

namespace {

ClaseObjeto publica(Clase clase)
{
    // With no default label, a compiler can warn when a value added to Clase is not handled here.
    switch (clase) {
    case Clase::Memo: return ClaseObjeto::Memo;
    case Clase::Forma: return ClaseObjeto::Forma;
    case Clase::Linea: return ClaseObjeto::Linea;
    case Clase::Imagen: return ClaseObjeto::Imagen;
    case Clase::Otra: break;
    }
    return ClaseObjeto::Otra;
}

}  // namespace

ClaseObjeto clase_objeto(const ElementoFr3& elemento)
{
    return publica(clase_de(elemento));
}

ClaseObjeto ObjetoMotor::clase() const
{
    return publica(m->o.clase);
}

QRectF ObjetoMotor::caja() const { return m->o.caja; }

double ObjetoMotor::ancho_marco() const { return m->o.ancho_marco; }

QFont ObjetoMotor::fuente() const
{
    QFont f = m->o.fuente;
    // Qt accepts only sizes above zero, so a size of 0 is raised to 0.1 points.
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
    // A painter without a device is not active and has no resolution to work from, so nothing is
    // drawn.
    if (o.clase == Clase::Otra || !painter.device())
        return;
    // The engine draws in device units at the device's resolution; scaled back to 96-dpi pixels
    // the object lands exactly where it prints.
    const double dpi = painter.device()->logicalDpiX() > 0 ? painter.device()->logicalDpiX() : kPixelesPorPulgada;
    Lienzo l;
    l.puntos_por_mm = dpi / kMilimetrosPorPulgada;
    // The origin is moved back by the box's own position, so its corner lands on the painter's
    // origin.
    l.origen = QPointF(-l.px(o.caja.x()), -l.px(o.caja.y()));
    painter.save();
    // Undoes the device resolution used above: at 192 dpi the drawing is twice as large in units
    // and is scaled by 0.5, while at 96 dpi the scale is 1.
    painter.scale(kPixelesPorPulgada / dpi, kPixelesPorPulgada / dpi);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (o.clase) {
    case Clase::Memo: dibujo_memo_ajustado(painter, o, l, texto, es_del_documento(o)); break;
    case Clase::Forma: dibujo_forma(painter, o, l); break;
    case Clase::Linea: dibujo_linea(painter, o, l); break;
    // The picture is decoded again on each call, unlike a page background, which Lecturas keeps.
    case Clase::Imagen: dibujo_imagen(painter, imagen_fr3(o.imagen), l.caja(o.caja)); break;
    case Clase::Otra: break;
    }
    painter.restore();
}

bool pagina_dibujable(const ElementoFr3& elemento, PaginaDibujable& pagina, QString* error)
{
    double ancho = 0, alto = 0;
    if (!papel(elemento, ancho, alto, error))
        return false;
    const double px_por_mm = 1.0 / kMmPorPixel;
    // At 96 dpi a millimetre is about 3.78 pixels, so an A4 width of 210 mm gives about 794. The
    // values stay fractional.
    pagina.papel = QSizeF(ancho * px_por_mm, alto * px_por_mm);
    pagina.origen = kOrigenEnMargen ? QPointF(real(elemento, "LeftMargin") * px_por_mm, real(elemento, "TopMargin") * px_por_mm)
                                    : QPointF();
    pagina.fondo = elemento.valor(QStringLiteral("BackPicture.PropData"));
    return true;
}

bool pagina_dibujable(const QByteArray& definicion, PaginaDibujable& pagina, QString* error)
{
    DefinicionFr3 d;
    // The second step runs only if the definition was read, so `error` holds the reason of
    // whichever step failed first.
    return leo_definicion_fr3(definicion, d, error) && pagina_dibujable(d.pagina, pagina, error);
}

ResultadoMotor imprimo_pagina(const PaginaInforme& pagina, Salida& salida, const OpcionesMotor& opciones)
{
    Documento d;
    // Adding the page copies it, which is cheap for its byte array because Qt shares the contents
    // until one side changes them.
    d.paginas.append(pagina);
    return imprimo_documento(d, salida, opciones);
}

}  // namespace dravolt::motor
