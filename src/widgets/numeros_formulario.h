#pragma once
// Numbers typed into forms and shown in them, and the numbers of lists, after the program's one
// notation: the user's regional settings, or Uruguayan notation ("1.234,56") when those give
// none (the C and POSIX locales of a bare machine). It is chosen once at start-up
// (fijo_notacion_programa) as the default QLocale, which these functions use. On es_UY that is a decimal comma and a point between thousands:
// "25.000" is 25000, "1.200,50" is 1200.5, "25,5" is 25.5. A single point (under es_UY; a
// single comma under C or en) that is not followed by exactly three digits is still read as
// the decimal point, since people type "25.5" whatever their settings say.
//
// Only forms use these. What is stored, written to SQL, files, XML, print data or spreadsheets
// stays locale-independent, as before.
//
// Every form reads and shows its numbers through this one pair, so that all of them behave
// alike:
//   const auto peso = leo_numero_formulario(edtPeso->text());      // negatives refused
//   if (!peso) return rechazo(edtPeso, "Peso invalido");
//   edtPeso->setText(muestro_numero_formulario(x.peso, 3));

#include <QLocale>
#include <QString>

#include <optional>

namespace dravolt {

// The notation for numbers the user reads and types: `sistema` (the user's regional settings),
// or Spanish (Uruguay) when `sistema` is the C locale (C, C.UTF-8, POSIX give no notation of
// their own).
QLocale notacion_programa(const QLocale& sistema = QLocale::system());
// Makes notacion_programa() the default QLocale of the whole program. Run once at start-up,
// before the first window.
void fijo_notacion_programa();

// The largest magnitude a form takes for a number kept in a floating-point (double) column:
// fifteen significant digits, three of them decimals, which a double keeps exact. A text such as
// "1e300" is refused, never stored.
inline constexpr double kMayorNumeroFormulario = 999999999999.999;

// What a field admits. The default suits quantities, weights, volumes, capacities and amounts:
// nothing below zero, nothing beyond what its column keeps.
struct LimitesNumero {
    double minimo = 0.0;
    double maximo = kMayorNumeroFormulario;
};

// Limits of a field that takes negatives too (a difference, a correction).
inline LimitesNumero con_negativos(double maximo = kMayorNumeroFormulario)
{
    return {-maximo, maximo};
}

// Reads a number typed into a form. Blanks around it are ignored; an empty text is 0.
// Gives nothing (so that the form refuses the field with its own message and keeps the text)
// for: letters or exponents ("12kg", "1e3"), separators that do not make one number
// ("1.2.3", "1,2,3" as decimals, "1.234,5,6"), thousands groups that are not of three digits
// ("1.23.456"), and values outside `limites` (negatives by default).
std::optional<double> leo_numero_formulario(const QString& texto, const LimitesNumero& limites = {},
                                            const QLocale& locale = QLocale());

// Reads a whole number (a count, a year, a last-used document number) typed into a form, with
// the same rules; a number with decimals other than zero gives nothing.
std::optional<qint64> leo_entero_formulario(const QString& texto, qint64 minimo, qint64 maximo,
                                            const QLocale& locale = QLocale());

// The number as a form shows it: fixed point with `decimales` decimals, in the program's
// notation ("25.000,500" on es_UY and on a machine without settings, "25,000.500" under
// en_US), no padding blanks. Whatever this
// gives, leo_numero_formulario reads back as the same value.
QString muestro_numero_formulario(double valor, int decimales, const QLocale& locale = QLocale());

// A count (packages) as a list shows it: a whole number without decimals ("1.200"); a count
// with a fraction keeps the decimals it has, up to `decimales` ("2,5"), so nothing is hidden.
QString muestro_cantidad_formulario(double valor, int decimales = 3, const QLocale& locale = QLocale());

// The same two for the many numbers of one list: the locale's signs and its grouping of
// thousands are taken once, when this is made, and each number is written with them, the same
// text the two functions give (a locale whose notation this cannot follow is asked for each
// number, as they ask it).
class NotacionNumeros {
public:
    explicit NotacionNumeros(const QLocale& locale = QLocale());
    QString numero(double valor, int decimales) const;     // muestro_numero_formulario
    QString cantidad(double valor, int decimales) const;   // muestro_cantidad_formulario
    // Whether the numbers are written here rather than by the locale: only when this writes
    // every probe as the locale does.
    bool propia() const { return m_propia; }

private:
    void tomo_notacion(const QLocale& locale);
    // locale.toString(valor, 'f', decimales)
    QString fijo(double valor, int decimales) const;
    std::optional<QString> fijo_propio(double valor, int decimales) const;

    QLocale m_locale;
    bool m_propia = false;      // the locale's notation written here
    QString m_decimal;
    QString m_grupo;
    QString m_menos;
    bool m_agrupa = false;
    int m_primero = 3;          // digits of the group next to the decimal sign
    int m_siguientes = 3;       // of each group before it
    int m_minimo = 1;           // digits the leftmost group needs for the groups to be marked
};

}  // namespace dravolt
