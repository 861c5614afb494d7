#pragma once
// What boxes 4 and 6 of a manifest's papers carry: the one rule for the manifest's save, the
// customs answer and every assembly of its printed values.

#include <QString>

#include <optional>
#include <utility>

namespace dravolt {

class mic;

// With print type 1: the customs number (the own number while it has none) and the manifest
// date (the issue date while customs gave none; empty for an issue date never given); nothing
// with another print type. Reads the manifest's number, customs number, kind, offices and dates.
std::optional<std::pair<QString, QString>> numero_y_fecha_impresos(mic& m);

}  // namespace dravolt
