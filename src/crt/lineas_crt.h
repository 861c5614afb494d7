#pragma once
// Questions and changes about a CRT's stored lines that need no loaded CRT: the packages balance
// of all its lines at once, and a line's currency and package type in one statement.

#include "common/dbobj.h"

#include <QHash>
#include <QList>
#include <QString>

namespace dravolt {

// The packages balance of every line of the CRT by line number, as crt::saldo_de_la_linea gives
// it, read with one grouped statement per table. A line missing here has no stored rows and no
// allocations: its balance is 0.
QHash<int, double> saldos_bultos_de_lineas(DBConn& db, int cod_crt);
// The same for several CRTs at once, by CRT key (every one asked is there, with no lines when it
// has none), read with one grouped statement per table for all of them.
QHash<int, QHash<int, double>> saldos_bultos_de_lineas(DBConn& db, const QList<int>& crts);

// crt::cambio_moneda_linea and crt::cambio_tipo_bulto_linea in one statement, prepared once per
// connection; the package type checked and refused as those refuse it.
void cambio_moneda_y_tipo_bulto_linea(DBConn& db, int cod_crt, int linea, int cod_moneda, const QString& cod_bulto);

}  // namespace dravolt
