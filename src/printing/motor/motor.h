#pragma once
// The report engine: draws report definitions (.fr3, as PlantillaImpresion::SalvoEnArchivo writes
// them) filled with data held in memory, onto PDF files, printers and images.
//
// A document is a list of pages; each page is one definition text with its own data sets, so the
// cover and the continuation sheets of a manifest go into one PDF or one print job. Every page
// becomes one sheet of the output. The engine draws from the definition text, never from the
// template model, so the file's own quirks (the quotes the writer puts for the blanks of a text
// holding brackets) print as they are.
//
// What it draws, in file order (the z-order), skipping objects with Visible="False":
//  - the page background (BackPicture.PropData), stretched over the whole paper;
//  - TfrxMemoView: its text with "[Set."Field"]" and "[Set.Field]" replaced by values; a memo
//    with DataField shows that field's value instead;
//  - TfrxShapeView: the outline of its Shape; TfrxLineView: a line; TfrxPictureView: its picture.
// Objects of other classes are not drawn. The conventions it follows where the definitions say
// nothing are the constants in motor_convenciones.h.
//
// Outputs (salidas.h): SalidaPdf, SalidaImpresora, SalidaImagen; tests use SalidaGrabada
// (tests/support/salida_grabada.h), which records what is drawn.
//
// Everything runs on the thread that owns the QGuiApplication.

#include "base/espacio_casilla.h"
#include "printing/motor/datos_informe.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;

namespace dravolt {
struct ElementoFr3;
}

namespace dravolt::motor {

// One page of a document.
struct PaginaInforme {
    QByteArray definicion;      // the .fr3 text
    DatosInforme datos;
    // The caller's template prints on pre-printed paper: its background is not put on paper
    // (images and PDF files still show it).
    bool solo_datos = false;
};

struct Documento {
    QString titulo;             // the print job's name
    QList<PaginaInforme> paginas;
};

// The paper one sheet is drawn on.
struct Hoja {
    QPageSize papel;                        // defined upright (width <= height)
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QSizeF milimetros() const;              // as laid: width and height in mm
};

// Where a document goes. The engine asks for each sheet in turn, draws on the painter it gets
// (device units, origin at the paper's top-left corner, the device's own resolution) and ends
// with termino(). An output serves one document.
class Salida {
public:
    virtual ~Salida() = default;
    // Paper: the background of a page with solo_datos is left out.
    virtual bool es_papel() const { return false; }
    // The painter for the next sheet; nullptr, with the reason in error(), when it cannot be had.
    virtual QPainter* comienzo_hoja(const Hoja& hoja) = 0;
    // Finishes the document (writes the file, sends the job). False with the reason in error().
    virtual bool termino() = 0;
    QString error() const { return m_error; }

protected:
    QString m_error;
};

struct OpcionesMotor {
    // Scale mode: 0 off; otherwise the paper code of the sheet the page is fitted on uniformly
    // (8 A3, 9 A4, 1 Letter, 5 Legal, 3 Tabloid), laid the way the page is, anchored at its
    // top-left corner. An unknown code leaves the page's own paper.
    int hoja_escala = 0;
};

struct ResultadoMotor {
    bool ok = false;
    QString error;              // why nothing (or not everything) came out
    int hojas = 0;              // sheets drawn
    // Bracket expressions that named no field of a bound data set (drawn as nothing), as
    // written ("[XMLCabezalCRT."CAMPO99-0"]"), once each.
    QStringList sin_campo;
    // Texts of memos that did not fit in their boxes (printed cut), as filled in, once each, even
    // in the smallest type a document's text is given to fit.
    QStringList recortados;
    // The number of the box of each of those texts, in the same order ("40"; empty when the
    // memo names no box).
    QStringList casillas_recortadas;
};

// What the clerk is told when texts did not fit in their boxes: each text's start, and that the
// rest is not on the paper. Empty when none.
QString aviso_recortados(const QStringList& recortados);
// The same naming the document ("el MIC/DTA 26001MIC000200K") and each text's box.
QString aviso_recortados(const QStringList& recortados, const QStringList& casillas, const QString& documento);

// Draws every page of the document onto the output, in order, and finishes it. A page whose
// definition cannot be read stops the document: nothing further is drawn and the output is not
// finished (a PDF file is then not written, a job not sent).
ResultadoMotor imprimo_documento(const Documento& documento, Salida& salida, const OpcionesMotor& opciones = {});

// The same for one definition with its data.
ResultadoMotor imprimo_pagina(const PaginaInforme& pagina, Salida& salida, const OpcionesMotor& opciones = {});

// The paper a definition asks for: PaperWidth x PaperHeight mm, landscape when wider than
// high. False when the text is not a readable definition.
bool hoja_de_definicion(const QByteArray& definicion, Hoja& hoja, QString* error = nullptr);

// The paper of a paper code of the print settings: 8 A3, 9 A4, 1 Letter, 5 Legal, 3 Tabloid;
// an invalid QPageSize for any other.
QPageSize papel_de_codigo(int codigo);

// The bracket expressions of a definition that name no field of the given data (what the
// designer warns about), as imprimo_documento reports them.
QStringList expresiones_sin_campo(const QByteArray& definicion, const DatosInforme& datos);

// ---- Objects one at a time ----
// Screens that show a sheet object by object (the sheet canvas, the designer) draw each object
// with the same code that prints it.

// The kinds of objects the engine draws; Otra is every other class and invisible objects.
enum class ClaseObjeto { Memo, Forma, Linea, Imagen, Otra };

// The kind an object of a definition is drawn as (its class and visibility), the rest unread.
ClaseObjeto clase_objeto(const ElementoFr3& elemento);

// One object of a definition, read once and drawn as often as needed.
class ObjetoMotor {
public:
    explicit ObjetoMotor(const ElementoFr3& elemento);
    ~ObjetoMotor();
    ObjetoMotor(const ObjetoMotor& otro);
    ObjetoMotor& operator=(const ObjetoMotor& otro);

    ClaseObjeto clase() const;
    // Left, Top, Width, Height: 96-dpi pixels from the corner of the page's margins.
    QRectF caja() const;
    // The width of its frame or line, in the same pixels.
    double ancho_marco() const;
    // A memo's font at its size in points (the stand-in family the engine uses).
    QFont fuente() const;
    // A memo's text as it prints with `datos` (fields replaced); empty for other objects.
    // Expressions that name no field are added to `sin_campo`.
    QString texto_con_datos(const DatosInforme& datos, QStringList* sin_campo = nullptr) const;
    // Draws the object with its box's top-left corner at the painter's origin, one painter unit
    // per 96-dpi pixel (the painter's transform scales it further). A memo shows `texto` as it
    // is (already filled in); other objects ignore it.
    void dibujo(QPainter& painter, const QString& texto = QString()) const;

    struct Interno;

private:
    std::unique_ptr<Interno> m;
};

// ---- A document's text in its box ----
// A form where the clerk types a text that a box of a sheet prints measures it by the rule the
// sheet is drawn by: whole at the template's size, else in smaller type down to the smallest
// readable size, else cut.

// The box of a definition that prints one field of a data set: the first memo whose DataField is
// the field or whose text names it in an expression.
class CasillaMotor {
public:
    CasillaMotor(const QByteArray& definicion, const QString& conjunto, const QString& campo);
    ~CasillaMotor();
    CasillaMotor(const CasillaMotor& otra);
    CasillaMotor& operator=(const CasillaMotor& otra);

    // False when the definition cannot be read or no memo of it prints the field.
    bool valida() const;
    // The number of the form's box ("40" for "CAMPO40-0"); empty when the memo names none.
    QString casilla() const;
    // How `texto` stands in the box once it is the field's value (`valor_de` makes the value from
    // it, as the document's printed values are built; without it the value is the text itself),
    // on the sheet as it is exported to PDF (the template's own paper, unscaled): with about how
    // many more characters like those of the text still fit, or how many of its characters are
    // left out.
    EspacioCasilla espacio(const QString& texto, const std::function<QString(const QString&)>& valor_de = {}) const;

    struct Interno;

private:
    std::unique_ptr<Interno> m;
};

// The page of a definition as the canvas lays it: paper size and the margins' corner in 96-dpi
// pixels, and its background picture (BackPicture.PropData). False when unreadable.
struct PaginaDibujable {
    QSizeF papel;               // pixels
    QPointF origen;             // the margins' corner, pixels from the paper's corner
    QString fondo;
};
bool pagina_dibujable(const QByteArray& definicion, PaginaDibujable& pagina, QString* error = nullptr);
// The same from the page element of a definition already read.
bool pagina_dibujable(const ElementoFr3& pagina_fr3, PaginaDibujable& pagina, QString* error = nullptr);

}  // namespace dravolt::motor
