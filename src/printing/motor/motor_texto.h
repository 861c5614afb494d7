#pragma once
// The text engine: how a memo's text is laid out in its box and put on paper. A document's text
// its box cannot hold at the template's size comes out whole in smaller type, the largest half
// point that holds it down to the smallest readable size; one that does not fit even then is
// drawn as the template says, cut. The sheet's page and every screen that shows a sheet draw
// memos by this one rule, and the forms where such a text is typed measure it by the same
// (CasillaMotor).

#include "base/espacio_casilla.h"
#include "printing/motor/motor_interno.h"

#include <QString>

class QPainter;

namespace dravolt::motor::detalle {

// Whether a memo's text is one the document brings (a field), not one the template fixes.
bool es_del_documento(const Objeto& o);

// The number of the form's box a memo fills ("40" for "CAMPO40-0", "24" for "CAMPO24-0B"), read
// from its field or from the expression of its text; empty when it names none.
QString casilla_de(const Objeto& o);

// Draws a memo's text by the rule; false when it came out cut.
bool dibujo_memo_ajustado(QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto, bool del_documento);

// How a memo's text stands by the rule, nothing drawn.
EncajeCasilla encaje_memo(QPainter& p, const Objeto& o, const Lienzo& l, const QString& texto, bool del_documento);

// The last of `si` to `no` - 1 that `entra` holds for, by halving: it holds for `si` and not
// for `no`, and holds up to some point and not after it.
template <typename Entra>
qsizetype ultimo_que_entra(qsizetype si, qsizetype no, Entra&& entra)
{
    while (no - si > 1) {
        const qsizetype medio = (si + no) / 2;
        (entra(medio) ? si : no) = medio;
    }
    return si;
}

}  // namespace dravolt::motor::detalle
