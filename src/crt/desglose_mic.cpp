/*
 * Answers, from the stored falta_desglose flag, whether a document has to stay off paper and in
 * what words. For a manifest, motivo_sin_papel reads its number, gathers the flagged CRTs with
 * crts_sin_desglose_del_mic and words them with texto_mic_sin_desglose; for a CRT the flag comes
 * in the same row as its number. An empty text is the answer that lets the document go on.
 */
#include "crt/desglose_mic.h"

#include "database/vtxquery.h"
#include "crt/te_crt.h"

namespace dravolt {

QStringList crts_sin_desglose_del_mic(DBConn& db, int cod_mic)
{
    TVtxQuery consulta(db);
    consulta.SQL.Add(QStringLiteral("select c.numero from TR600008 mc, TR600004 c"));
    consulta.SQL.Add(QStringLiteral("where mc.codigo = ") + QString::number(cod_mic));
    consulta.SQL.Add(QStringLiteral("and c.codigo = mc.cod_crt and c.falta_desglose = 1"));
    consulta.SQL.Add(QStringLiteral("order by mc.orden"));
    QStringList numeros;
    for (consulta.Open(); !consulta.Eof(); consulta.Next()) {
        const QString numero = consulta.Fields(0).AsString().trimmed();
        // The join gives one row per TR600008 entry, so a number may come back twice; the first
        // one keeps its place in mc.orden.
        if (!numeros.contains(numero))
            numeros << numero;
    }
    consulta.Close();
    return numeros;
}

QString texto_mic_sin_desglose(const QString& numero_mic, const QStringList& crts, const QString& accion)
{
    // An empty list would take the plural, so motivo_sin_papel tests for it before calling.
    const bool uno = crts.size() == 1;
    return QStringLiteral("El MIC/DTA ") + numero_mic.trimmed()
           + (uno ? QStringLiteral(" lleva el CRT ") : QStringLiteral(" lleva los CRT ")) + crts.join(QStringLiteral(", "))
           + (uno ? QStringLiteral(", al que le falta") : QStringLiteral(", a los que les falta"))
           + QStringLiteral(" el desglose del flete (el importe de cada tramo y si se paga en origen o en destino). ")
           + (uno ? QStringLiteral("Complételo en el CRT antes de ") : QStringLiteral("Complételo en cada CRT antes de "))
           + accion + QLatin1Char('.');
}

QString motivo_sin_papel(DBConn& db, int tipo, int codigo, const QString& accion)
{
    TVtxQuery consulta(db);
    // The constant 0 gives both queries two columns, so the reads below serve either kind; a tipo
    // other than 1 is looked up as a CRT.
    consulta.SQL.Add(tipo == 1 ? QStringLiteral("select numero, 0 from TR600007") : QStringLiteral("select numero, falta_desglose from TR600004"));
    consulta.SQL.Add(QStringLiteral("where codigo = ") + QString::number(codigo));
    consulta.Open();
    if (consulta.Eof())
        return {};
    const QString numero = consulta.Fields(0).AsString();
    const bool falta = consulta.Fields(1).AsInteger() == 1;
    consulta.Close();
    if (tipo == 1) {
        const QStringList sin_desglose = crts_sin_desglose_del_mic(db, codigo);
        return sin_desglose.isEmpty() ? QString() : texto_mic_sin_desglose(numero, sin_desglose, accion);
    }
    return falta ? texto_falta_desglose(numero) + QStringLiteral(" Complételo en el CRT antes de ") + accion + QLatin1Char('.')
                 : QString();
}

}  // namespace dravolt
