#pragma once
// What the report engine's own files share: a definition's page and objects as the engine reads
// them, the data they are filled from, the device measures they are drawn with, and the steps
// between. Nothing outside src/printing/motor/ includes it; screens and printing use motor.h.
//
// motor_lectura.cpp reads definitions and fills texts, motor_dibujo.cpp draws a page and its
// frames, lines and pictures, motor_texto.cpp lays out and fits memo texts, motor.cpp and
// motor_casilla.cpp are the engine's public face.

#include "printing/motor/datos_informe.h"
#include "printing/motor/motor_convenciones.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

namespace dravolt {
struct ElementoFr3;
}

namespace dravolt::motor {
struct Hoja;
}

namespace dravolt::motor::detalle {

inline constexpr double kMmPorPixel = kMilimetrosPorPulgada / kPixelesPorPulgada;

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

// ---- Reading (motor_lectura.cpp) ----

// An attribute read as a number; `por_defecto` when missing or not a finite number.
double real(const ElementoFr3& e, const char* nombre, double por_defecto = 0);
// The kind of an object of a definition: its class, Otra when it is not visible.
Clase clase_de(const ElementoFr3& e);
// One object of a definition as the engine draws it.
Objeto objeto(const ElementoFr3& e);
// The page's paper in mm; false, with the reason, when it has no usable size.
bool papel(const ElementoFr3& pagina, double& ancho_mm, double& alto_mm, QString* error);
// A definition's page with its visible objects; nullptr, with the reason, when it cannot be read.
// The pages of the last few definitions are kept: one read again is not parsed again.
std::shared_ptr<const PaginaMotor> pagina_leida(const QByteArray& definicion, QString* error = nullptr);
// The sheet for a page of that many mm, laid the way the page is.
Hoja hoja_de(double ancho_mm, double alto_mm);

// The data a page is filled from: data sets by name without regard to case.
class Datos {
public:
    explicit Datos(const DatosInforme& d);
    // The value of a field; false when the set or the field is not there.
    bool valor(const QString& conjunto, const QString& campo, QString& v) const;

private:
    QHash<QString, const CamposDatos*> m_conjuntos;
};

// The memo's text with its bracket expressions replaced; expressions that name no field are
// added to `sin_campo` and print nothing. A "[" without a later "]" prints as it is.
QString expando(const Objeto& o, const Datos& datos, QStringList* sin_campo);

// ---- Drawing (motor_dibujo.cpp) ----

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

void dibujo_forma(QPainter& p, const Objeto& o, const Lienzo& l);
void dibujo_linea(QPainter& p, const Objeto& o, const Lienzo& l);
void dibujo_imagen(QPainter& p, const QImage& img, const QRectF& caja);

// What a page's drawing reports: the expressions that named no field, and the document's texts
// that came out cut with the number of each one's box.
struct Informe {
    QStringList* sin_campo = nullptr;
    QStringList* recortados = nullptr;
    QStringList* casillas = nullptr;
};

// Draws a page: its background (`fondo`, already decoded; a null image draws none) and its
// objects in file order.
void dibujo(QPainter& p, const PaginaMotor& pagina, const QImage& fondo, const Datos& datos, const Lienzo& l,
            const Informe& informe);

}  // namespace dravolt::motor::detalle
