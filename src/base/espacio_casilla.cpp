/*
 * Turns the result of fitting a text into a box of a form into Spanish sentences: one describes
 * the fit, the other refuses a text that is too long. Both share the helpers that name the box and
 * put the character counts in singular or plural.
 */
#include "base/espacio_casilla.h"

namespace dravolt {

namespace {

// With casilla "5" and papel "CRT" this gives "en la casilla 5 del CRT"; with both empty, "en su
// casilla".
QString en_la_casilla(const EspacioCasilla& e, const QString& papel)
{
    const QString de = papel.isEmpty() ? QString() : QStringLiteral(" del ") + papel;
    return e.casilla.isEmpty() ? QStringLiteral("en su casilla") + de : QStringLiteral("en la casilla ") + e.casilla + de;
}

// "unos 35 caracteres", "1 carácter".
QString caracteres(int n)
{
    return n == 1 ? QStringLiteral("1 carácter") : QStringLiteral("unos %1 caracteres").arg(n);
}

QString sobran(int n)
{
    return (n == 1 ? QStringLiteral("sobra ") : QStringLiteral("sobran ")) + caracteres(n);
}

}  // namespace

QString texto_espacio_casilla(const EspacioCasilla& e, const QString& papel)
{
    const QString casilla = en_la_casilla(e, papel);
    // In this case caracteres counts the excess; in the others it is the room left.
    if (e.encaje == EncajeCasilla::NoEntra)
        return QStringLiteral("No entra ") + casilla + QStringLiteral(" ni con la letra más chica: ") + sobran(e.caracteres)
               + QLatin1Char('.');
    const QString entra = QStringLiteral("Entra ") + casilla
                          + (e.encaje == EncajeCasilla::EnLetraMasChica ? QStringLiteral(" con letra más chica. ")
                                                                        : QStringLiteral(". "));
    // Zero or less must leave here, or the sentence below would announce "unos 0 caracteres".
    if (e.caracteres <= 0)
        return entra + QStringLiteral("No queda lugar para más texto.");
    return entra + (e.caracteres == 1 ? QStringLiteral("Queda ") : QStringLiteral("Quedan ")) + caracteres(e.caracteres)
           + QLatin1Char('.');
}

// Does not look at encaje: the caller must already know that the text does not fit.
QString rechazo_espacio_casilla(const EspacioCasilla& e, const QString& que, const QString& papel)
{
    return que + QStringLiteral(" no entra ") + en_la_casilla(e, papel) + QStringLiteral(" ni con la letra más chica: ")
           + sobran(e.caracteres) + QStringLiteral(". Acorte el texto para que salga entero en el papel.");
}

}  // namespace dravolt
