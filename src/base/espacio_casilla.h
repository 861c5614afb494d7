#pragma once
// How a text typed in a form stands in the box of the paper that prints it. A document's text
// too long for its box at the template's size comes out in smaller type, down to the smallest
// readable size; one too long even then comes out cut. Forms measure what is typed by that same
// rule (printing hands them the measure) and tell the clerk the room left.

#include <QString>

namespace dravolt {

enum class EncajeCasilla {
    EnSuLetra,          // whole, at the template's size
    EnLetraMasChica,    // whole, in smaller type
    NoEntra,            // cut, even in the smallest type
};

struct EspacioCasilla {
    QString casilla;                // the box's number on the paper ("40"); empty when it has none
    EncajeCasilla encaje = EncajeCasilla::EnSuLetra;
    // NoEntra: about how many characters of the text are left out. Otherwise about how many
    // more characters like those typed still fit, in the smallest type.
    int caracteres = 0;

    bool entra() const { return encaje != EncajeCasilla::NoEntra; }
};

// What the clerk reads under the field, `papel` naming the paper ("MIC/DTA"):
// "Entra en la casilla 40 del MIC/DTA. Quedan unos 85 caracteres.", "Entra en la casilla 40 del
// MIC/DTA con letra más chica. ...", "No entra en la casilla 40 del MIC/DTA ni con la letra más
// chica: sobran unos 35 caracteres."
QString texto_espacio_casilla(const EspacioCasilla& e, const QString& papel);

// The refusal of a text that does not fit, `que` naming the field ("La Ruta"): "La Ruta no entra
// en la casilla 40 del MIC/DTA ni con la letra más chica: sobran unos 35 caracteres. Acorte el
// texto para que salga entero en el papel."
QString rechazo_espacio_casilla(const EspacioCasilla& e, const QString& que, const QString& papel);

}  // namespace dravolt
