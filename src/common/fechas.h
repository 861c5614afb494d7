#pragma once
// The unset date. Stored dates are yyyyMMdd texts; a text that is not a valid date reads as
// the zero date, 30 December 1899, which is written "18991230".

#include <QDate>

namespace dravolt {

inline QDate fecha_cero() { return QDate(1899, 12, 30); }
inline bool es_fecha_cero(const QDate& d) { return !d.isValid() || d == fecha_cero(); }

}  // namespace dravolt
