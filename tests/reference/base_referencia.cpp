/*
 * Runs SQL straight on a connection, so tests can prepare tables and check stored rows without
 * going through the classes under test.
 */
#include "base_referencia.h"

#include "support/columna_prueba.h"

namespace dravolt::pruebas {

void PruebaReferencia::ejecuto(DBConn& c, std::initializer_list<QString> sentencias)
{
    for (const QString& s : sentencias)
        c.ejecuto(s);
}

QString PruebaReferencia::celda(DBConn& c, const QString& consulta)
{
    TVtxQuery q(c);
    q.SQL.Add(consulta);
    q.Open();
    // The marker keeps a missing row apart from an empty value.
    return q.Eof() ? QStringLiteral("<ninguna>") : q.Fields(0).AsString();
}

int PruebaReferencia::cuento(DBConn& c, const QString& tabla, const QString& condicion)
{
    QString s = QStringLiteral("select count(*) from ") + tabla;
    // The condition is raw SQL without the word where; an empty one counts the whole table.
    if (!condicion.isEmpty())
        s += QStringLiteral(" where ") + condicion;
    return celda(c, s).toInt();
}

QStringList PruebaReferencia::columna(DBConn& c, const QString& consulta)
{
    return columna_sql(c, consulta);
}

QString texto_largo(int n, QChar c)
{
    return QString(n, c);
}

}  // namespace dravolt::pruebas
