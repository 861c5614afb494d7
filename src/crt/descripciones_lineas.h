#pragma once
// The short descriptions of the lines of many CRTs read together, for lists that show the lines
// of several CRTs at once (the manifest editor's allocated lines).

#include "database/vtxquery.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace dravolt {

// The stored short description of every line of those CRTs, by (CRT key, line number): for each
// line the value crt::descripcion_de_la_linea reads (the first row of that line), in one
// statement per 500 CRTs instead of one per line, its keys bound and the statement kept
// prepared on the connection.
QHash<QPair<int, int>, QString> descripciones_de_lineas(TVtxQuery& cons, QList<int> crts);

}  // namespace dravolt
