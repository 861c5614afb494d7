#pragma once
// The unset date. Stored dates are yyyyMMdd texts; a text that is not a valid date reads as
// the zero date, 30 December 1899, which is written "18991230".

#include <QDate>
#include <QString>

namespace dravolt {

inline QDate fecha_cero() { return QDate(1899, 12, 30); }
inline bool es_fecha_cero(const QDate& d) { return !d.isValid() || d == fecha_cero(); }

// The zero date written out as a list cell or a stored text ("30/12/1899", "12/30/1899",
// "18991230"): lists and spreadsheets show it as an empty cell.
inline bool es_texto_fecha_cero(const QString& texto)
{
    const QString t = texto.trimmed();
    return t == QLatin1String("30/12/1899") || t == QLatin1String("12/30/1899") || t == QLatin1String("18991230");
}

}  // namespace dravolt
