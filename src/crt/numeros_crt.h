#pragma once
// CRT numbers asked many at once.

#include "database/dbobj.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace dravolt {

// crt::existe(numero, empresa, 0) of each (company, number) of `crts` at once, in one statement:
// the positions in `crts` of those a CRT holds.
QSet<int> crts_existentes(DBConn& db, const QList<QPair<int, QString>>& crts);

}  // namespace dravolt
