#pragma once
// What the template designer edits: one report definition held in memory as its page element
// and the page's direct children, each with its attributes in file order. Memos, shapes, lines
// and pictures are edited; objects of any other class (bands of an imported file, for example)
// are kept as they came and written again unchanged. The designer's definition text, read back
// into a template, is what "Salvar" stores.
//
// Positions and sizes are the definitions' screen units (96 per inch), measured from the corner
// of the page's left and top margins; the page's paper and margins are millimetres.

#include "printing/definicion_fr3.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace dravolt {

// Screen units of a millimetre (96 / 25.4).
double unidades_por_mm();

// The four classes the designer draws and edits.
inline constexpr const char* kClaseMemo = "TfrxMemoView";
inline constexpr const char* kClaseForma = "TfrxShapeView";
inline constexpr const char* kClaseLinea = "TfrxLineView";
inline constexpr const char* kClaseImagen = "TfrxPictureView";

class ModeloDisenio {
public:
    ModeloDisenio();

    // Replaces the design with a definition. False, with the reason, when it cannot be read;
    // the design is then left as it was. A page without a usable paper size gets A4.
    bool cargo(const QByteArray& definicion, QString* error = nullptr);
    // The design as a definition: UTF-8, CR LF line ends, the page and every object in order.
    QByteArray definicion() const;

    static bool editable(const QString& clase);
    int cantidad() const { return static_cast<int>(objetos.size()); }
    // The objects of other classes: "Name (class)" in file order.
    QStringList no_editables() const;

    // --- page ---
    double ancho_mm() const;
    double alto_mm() const;
    int papel() const;              // the paper code (9 A4, 256 user-defined size)
    double margen(const char* nombre) const;    // "LeftMargin", "RightMargin", "TopMargin", "BottomMargin"
    // A paper code with its size; 256 takes the given millimetres, a known code its own size.
    // False (message shown) for a size that is not positive.
    bool pongo_papel(int codigo, double ancho_mm, double alto_mm);
    bool pongo_margenes(double izq, double der, double arr, double aba);
    // The background picture as hexadecimal text; empty clears it.
    void pongo_fondo(const QString& hex);
    QString fondo() const;
    // The paper in screen units, from the margin corner.
    QRectF papel_unidades() const;

    // --- objects ---
    QString valor(int i, const QString& atributo) const;
    // Sets an attribute (added at the end when missing); an empty value removes it, except Text.
    void pongo(int i, const QString& atributo, const QString& valor);
    QRectF caja(int i) const;
    // Why an object cannot take that box (zero or negative size, off the paper); empty when it can.
    QString reviso_caja(int i, const QRectF& caja) const;
    // The new box; refused with a message (false) as reviso_caja says.
    bool pongo_caja(int i, const QRectF& caja);
    // Moves every object given by the same distance; refused whole when one would leave the paper.
    bool muevo(const QList<int>& indices, double dx, double dy);

    // A new object of a class at a position, with the program's usual attributes and a name not
    // used yet; its index, or -1 (message shown) when it would not fit on the paper.
    int agrego(const QString& clase, const QPointF& posicion);
    // A memo bound to a field of a data set, showing "[" set ". " field " ]".
    int agrego_campo(const QString& juego, const QString& campo, const QPointF& posicion);
    void elimino(QList<int> indices);
    // The objects as clipboard text (a definition page holding them) and back; pasted objects
    // get new names and are moved by `desplazamiento` units. The indices of the pasted objects.
    QByteArray copio(const QList<int>& indices) const;
    QList<int> pego(const QByteArray& texto, double desplazamiento);
    QString nombre_libre(const QString& prefijo) const;

    // A memo's text as the user edits it (the file's line break after the last line left out),
    // and back.
    QString texto(int i) const;
    void pongo_texto(int i, const QString& texto);

    // The memo's font as the definitions keep it.
    struct Fuente {
        QString nombre;
        int alto = -11;             // negative pixels at 96 dpi
        int estilo = 0;             // 1 bold, 2 italic, 4 underline, 8 strike-out
        int color = 0;              // 0x00BBGGRR
    };
    Fuente fuente(int i) const;
    void pongo_fuente(int i, const Fuente& f);

    ElementoFr3 pagina;
    QList<ElementoFr3> objetos;
    bool modificado = false;
};

}  // namespace dravolt
