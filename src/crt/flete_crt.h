#pragma once
// The freight of a CRT split over its three legs (border crossing, national, international):
// amounts from percentages and percentages from fixed amounts, as the CRT editor's two "Calcular"
// buttons do; and the fixed-point texts the editor shows its numbers in.

#include <QString>

#include <array>

namespace dravolt {

// The legs in the order the editor works them.
enum TramoFlete { kCruce = 0, kNacional = 1, kInternacional = 2 };

struct TramosFlete {
    std::array<double, 3> porcentaje{};     // percentage of the freight
    std::array<double, 3> importe{};        // amount of the leg
    std::array<bool, 3> fijo{};             // "Fijar": the leg's amount is fixed
};

// Percentages add up to 100 when their sum rounded to two decimals is 100.00.
bool porcentajes_suman_cien(const TramosFlete& t);

// Whether the amounts stored for the legs add up to the freight, compared in cents: the printed
// waybill shows the legs and the manifests share out the freight, so the two must agree.
bool tramos_suman_flete(double flete, double suma_tramos);

// Amounts from percentages. An empty answer: every leg's amount is flete x percentage / 100.
// Otherwise the error message, and nothing changed: no freight, percentages not adding up to
// 100, or a fixed leg (the first of them is named).
QString reparto_flete(double flete, TramosFlete& t);

// Percentages from the fixed amounts. The fixed legs take amount / flete x 100 (rounded to the two
// decimals shown); the remainder of the freight goes to the legs that are not fixed in proportion
// to their percentages. An empty answer when it was done; otherwise the error message and nothing
// changed.
QString recalculo_porcentajes(double flete, TramosFlete& t);

// Fixed-point texts, right-aligned in their width with blanks, point as decimal separator.
QString texto_fijo(double valor, int ancho, int decimales);
inline QString texto_monto(double v) { return texto_fijo(v, 15, 2); }
inline QString texto_porcentaje(double v) { return texto_fijo(v, 5, 2); }
inline QString texto_cantidad(double v) { return texto_fijo(v, 15, 3); }

// The leading number of a text: optional blanks and sign, digits, an optional point and
// decimals, an optional exponent; 0 when the text does not start with a number.
double numero_inicial(const QString& texto);
// The leading whole number of a text (blanks, sign, digits); 0 when none.
int entero_inicial(const QString& texto);

}  // namespace dravolt
