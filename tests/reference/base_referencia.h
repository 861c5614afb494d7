#pragma once
// Fixture of the reference-data tests: the test's database plays the main database, and a second
// database of its own plays the customs reference database (a second SQLite file, or a second
// schema on PostgreSQL). Helpers run statements and read single values.

#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"
#include "support/dos_bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt::pruebas {

class PruebaReferencia : public PruebaDosBases {
protected:
    PruebaReferencia() : PruebaDosBases("ref") {}

    DBConn& mic() { return db(); }

    // Runs each statement on the connection.
    static void ejecuto(DBConn& c, std::initializer_list<QString> sentencias);
    static void ejecuto(DBConn& c, const QString& sentencia) { ejecuto(c, {sentencia}); }
    // The first column of the first row ("<ninguna>" when there is no row).
    static QString celda(DBConn& c, const QString& consulta);
    static int cuento(DBConn& c, const QString& tabla, const QString& condicion = QString());
    // The first column of every row, in order.
    static QStringList columna(DBConn& c, const QString& consulta);
};

// A text of n characters.
QString texto_largo(int n, QChar c = QLatin1Char('X'));

}  // namespace dravolt::pruebas
