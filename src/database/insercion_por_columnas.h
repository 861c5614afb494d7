#pragma once

#include "database/dialecto.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace dravolt {

class DBConn;

// The rows of `filas` inserted into `tabla`'s `columnas` by one statement whose values are one per
// column (each column's values together: the statement is the same for any number of rows, and its
// values few); `de_texto` tells which columns take texts, the others whole numbers. None where the
// engine has no such statement, or for no rows.
std::optional<SentenciaConValores> insercion_por_columnas(const DBConn& db, const QString& tabla,
                                                          const QStringList& columnas, const std::vector<bool>& de_texto,
                                                          const std::vector<QVariantList>& filas);

}  // namespace dravolt
