/*
 * Finds the print type for a document kind, an operation kind and a customs office on a given day.
 * The constructor makes sure the table exists on its connection, then doy_tipo reads it through
 * the shared query cons and closes it after each lookup. Dates are kept as yyyyMMdd text, whose
 * text order is also calendar order, so plain string comparison works.
 */
#include "printing/tipos_impresion.h"

#include "database/consultas.h"
#include "database/transaccion.h"

namespace dravolt {

std::unique_ptr<TiposImpresion> gl_tipos_impresion;

TiposImpresion::TiposImpresion(DBConn& db) : cons(db), m_db(db)
{
    // The condition 1=0 matches no row, so this only tests whether the table and its column can be
    // read.
    const bool existe = intento_lectura(m_db, [&] {
        TVtxQuery q(m_db);
        q.SQL.Add(QStringLiteral("SELECT tipoDocumento"));
        q.SQL.Add(QStringLiteral("FROM IMPTE010"));
        q.SQL.Add(QStringLiteral("where 1=0"));
        q.Open();
    });
    if (existe)
        return;
    Transaccion tx(m_db);
    m_db.ejecuto(QStringLiteral("CREATE TABLE IMPTE010 (tipoDocumento integer, tipoOperacion integer, aduana integer, "
                                "desde varchar(8), hasta varchar(8), tipoImpresion integer)"));
    m_db.ejecuto(QStringLiteral("CREATE UNIQUE INDEX IMPTE010PX on IMPTE010 "
                                "(tipoDocumento,tipoOperacion,aduana,desde,hasta,tipoImpresion)"));
    // With these rows, document 1 and operation 1 at office 6 on 20160301 give type 1, while
    // office 8 gives 0.
    for (int aduana : {6, 7, 12, 13})
        m_db.ejecuto(QStringLiteral("INSERT INTO IMPTE010\n(tipoDocumento, tipoOperacion, aduana, desde, hasta, "
                                    "tipoImpresion)\nVALUES (1,1,%1,'20151005','20500101',1)")
                         .arg(aduana));
    tx.commit();
}

int TiposImpresion::doy_tipo(int tipoDoc, int tipoOper, int aduana, const QDate& fSistema)
{
    // Must have the same eight-digit form as the stored dates; both limits are inclusive.
    const QString D = cons.StrQuoted(fSistema.toString(QStringLiteral("yyyyMMdd")));
    abro_sql(cons, {QStringLiteral("SELECT tipoImpresion"),
                    QStringLiteral("FROM IMPTE010"),
                    QStringLiteral("WHERE tipoDocumento = ") + QString::number(tipoDoc),
                    QStringLiteral("AND tipoOperacion = ") + QString::number(tipoOper),
                    QStringLiteral("AND aduana = ") + QString::number(aduana),
                    QStringLiteral("AND desde <= ") + D,
                    QStringLiteral("AND hasta >= ") + D,
                    QStringLiteral("order by desde desc")});
    const int r = cons.Eof() ? 0 : cons.Fields(0).AsInteger();
    cons.Close();
    return r;
}

}  // namespace dravolt
