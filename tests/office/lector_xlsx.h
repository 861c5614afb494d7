#pragma once
// Reads an .xlsx file back for the tests: the zip entries (libzip), the sheets, and per cell
// its type, value, formula and the style it points at (fonts, fills, borders and number
// formats of the styles part), parsed with QtXml.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace dravolt::pruebas {

struct EstiloLeido {
    bool negrita = false;
    QString color_fuente;            // "FF000080"; empty when the font has no RGB colour
    double tamano = 0;               // font size in points
    QString fondo;                   // the solid fill's RGB; empty when there is none
    QString borde_arriba, borde_abajo, borde_izquierda, borde_derecha;   // border styles
    QString color_borde;             // the colour of the first border drawn
    QString formato_numero;          // the number format code ("General", "@", "dd/mm/yyyy" ...)
};

struct CeldaLeida {
    bool existe = false;
    QString tipo;                    // "s" text, "n" number, "f" formula, "b" blank (style only)
    QString valor;                   // the text, or the number as written in the file
    QString formula;
    EstiloLeido estilo;
};

class LectorXlsx {
public:
    explicit LectorXlsx(const QString& archivo);

    bool valido() const { return m_valido; }
    QStringList entradas() const;
    QByteArray entrada(const QString& nombre) const;

    QStringList hojas() const { return m_nombres_hojas; }
    // The cell by its reference ("A1") on sheet `hoja` (from 0).
    CeldaLeida celda(int hoja, const QString& ref) const;
    CeldaLeida celda(int hoja, int fila, int columna) const;   // from 0
    // The references of every cell of the sheet.
    QStringList referencias(int hoja) const;
    // The width of a column (from 0) and the height of a row (from 0); -1 when not set.
    double ancho_columna(int hoja, int columna) const;
    double alto_fila(int hoja, int fila) const;
    // How many distinct cell styles the workbook defines.
    int cantidad_estilos() const { return static_cast<int>(m_estilos.size()); }

    static QString referencia(int fila, int columna);

private:
    void leo_estilos();
    void leo_hoja(const QString& ruta);

    bool m_valido = false;
    std::map<QString, QByteArray> m_entradas;
    QStringList m_compartidos;
    std::vector<EstiloLeido> m_estilos;
    QStringList m_nombres_hojas;
    std::vector<std::map<QString, CeldaLeida>> m_celdas;
    std::vector<std::map<int, double>> m_anchos;
    std::vector<std::map<int, double>> m_altos;
};

}  // namespace dravolt::pruebas
