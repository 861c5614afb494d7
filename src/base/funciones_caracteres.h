#pragma once
// The ASCII character classes the functions of funciones.h read codes, numbers and dates by
// (a digit of another script or an accented letter is none of them).

#include <QChar>

namespace dravolt::caracteres {

inline bool es_digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
inline bool es_mayuscula(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
inline bool es_minuscula(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

}  // namespace dravolt::caracteres
