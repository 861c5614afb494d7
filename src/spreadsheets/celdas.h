#pragma once
// The cells of a spreadsheet and the reading of list texts: what the .xlsx writer
// (spreadsheets/planilla_xlsx.h) reads and what spreadsheets/planillacalculo.h fills and shows
// in the chosen program. The members of TCelda and TCeldas are defined in
// spreadsheets/planillacalculo.cpp, which chooses the program and opens the file.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace dravolt {

// Colours are Windows colour values: red in the low byte, blue in the third byte (8388608 is
// navy, 12632256 silver); a value with 0xFF in the high byte names a system colour.

// One cell of the spreadsheet. Rows, columns and sheets count from 0.
class TCelda {
public:
    void inicializo();            // clears everything but NombreHoja and formato
    void TodosLosBordes();        // the four borders, width 2
    // The colour as six upper-case hexadecimal digits, red, green and blue; system colours
    // are resolved to their usual values first.
    static QString Color2Hex(int Color);

    int     Hoja = 0;
    QString NombreHoja;           // not used by the writer: sheets are "Hoja1", "Hoja2" ...
    int     Columna = 0;
    int     Linea = 0;
    int     Color = 0;            // background; 0 none
    QString Contenido;
    int     TextoTamano = 0;      // font size in points; 0 unchanged
    bool    TextoNegrita = false;
    int     TextoColor = 0;       // 0 unchanged
    QString Formula;              // not empty: written instead of Contenido (a formula when it
                                  // starts with "=", in the .xlsx syntax, else a value)
    int     BordeColor = 0;       // 0 black
    int     BordeAncho = 0;       // 1 hair, 2 thin, 3 medium, 4 or more thick; 0 thin
    bool    BordeArriba = false;
    bool    BordeAbajo = false;
    bool    BordeDerecha = false;
    bool    BordeIzquierda = false;
    double  AnchoColumna = 0;     // width of the cell's column in characters; 0 unchanged
    double  AltoFila = 0;         // height of the cell's row in points; 0 unchanged
    // Number format: "@" text, "0" whole number, "dd/mm/aaaa" a day/month/year date, any other
    // number format code, or empty.
    QString formato;
    // The date a listing read in the cell's text (the text then holds it as MM/dd/yyyy): when
    // valid, the cell is written as a date shown dd/mm/yyyy. Texts never become dates by
    // themselves.
    QDate   Fecha;
};

// What a list view shows: its column captions in column order and, per item, the item's
// caption followed by its sub-items (an item may have fewer texts than there are columns).
struct DatosListView {
    QStringList columnas;
    std::vector<QStringList> items;
};

// The cells of one spreadsheet. It owns its cells; the caller owns it.
class TCeldas {
public:
    // Chooses the program: TIPO of CFG\PLANILLA, else the integer tipo_planilla (written as 0
    // when missing); a text that is no known key runs Detector.
    TCeldas();
    ~TCeldas();
    TCeldas(const TCeldas&) = delete;
    TCeldas& operator=(const TCeldas&) = delete;

    TCelda* Add();                                   // a new, cleared cell at the end
    int Count() const { return static_cast<int>(m_celdas.size()); }
    TCelda* GetItem(int Index) const;                // nullptr out of range
    void SetItem(int Index, const TCelda& Value);    // copies Value into that cell
    TCelda* operator[](int Index) const { return GetItem(Index); }

    // The first cell at that column and row (any sheet), or nullptr.
    TCelda* get_celdaXColumnaFila(int col, int fil) const;
    // That cell, or a new one there with empty content.
    TCelda* CeldaXColumnaFila(int Columna, int Fila);

    // Row 0 the column captions; item r in row r + 1: its caption in column 0 as it is, its
    // sub-items in the next columns, those that read as dates rewritten as dates.
    void CargoXListView(const DatosListView& Lista);
    // The same from a given first row and column; every column, the first included, may hold
    // a date.
    void CargoXListViewEx(const DatosListView& Lista, int primerFila, int primeraColumna);
    // The format of every cell of that column except those of row 0.
    void formatoPorColumna(int Columna, const QString& formato);

    // Sets Tipo from the programs installed: only one of them, that one; both, the user's
    // choice ("Seleccione Salida"); neither, Tipo unchanged.
    void Detector();

    // Writes the cells into a new spreadsheet file and opens it in the program of Tipo (0 or
    // 1; any other value does nothing and returns false). A failure is shown as an error
    // message and returns false; the cells stay as they were.
    bool MuestroPlanilla();
    bool CreoPlanillaXLS();       // program 0
    bool CreoPlanillaOO();        // program 1
    // Writes the cells into <rutaCarpeta>/<nombreArchivo>.xlsx (the name cleaned so that it
    // stays in the folder), replacing a file of that name only once the new one is complete.
    // A failure is shown as an error message and returns false.
    bool GuardoPlanillaEnCarpeta(const QString& rutaCarpeta, const QString& nombreArchivo);

    int Tipo = 0;                 // 0 desktop program for .xlsx, 1 LibreOffice Calc

    // The file the last MuestroPlanilla wrote (empty before).
    QString ultimo_archivo() const { return m_ultimo_archivo; }

private:
    bool creo_y_abro(int programa);

    std::vector<std::unique_ptr<TCelda[]>> m_bloques;   // the cells, made in growing blocks; they never move
    size_t m_tamano_bloque = 0;       // cells of the last block
    size_t m_libres = 0;              // cells of the last block not yet given out
    std::vector<TCelda*> m_celdas;    // in collection order
    QString m_ultimo_archivo;
};

// ---- Reading list texts ----

// A text that reads as a day/month/year date: one or two digits for day and month, four for
// the year, "/" between them, blanks around allowed ("25/12/2024", "5/1/2024"). Two-part texts
// such as "3/4" and two-digit years are not dates. An invalid QDate when it is none.
QDate leo_fecha_lista(QStringView texto);
// A text that reads entirely as a number: an optional sign, digits with at most one "." as
// decimal separator, no thousands separator, no exponent, blanks around allowed.
bool leo_numero_lista(QStringView texto, double* valor = nullptr);
// The significant digits of such a text: its digits without the leading zeros.
int digitos_significativos(QStringView texto);
// More significant digits than a spreadsheet number keeps (15): such a number stays text.
bool numero_demasiado_largo(QStringView texto);

}  // namespace dravolt
