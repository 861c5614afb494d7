#include "crt/descripciones_lineas.h"

#include "common/consultas.h"

#include <QStringList>

#include <algorithm>

namespace dravolt {

QHash<QPair<int, int>, QString> descripciones_de_lineas(TVtxQuery& cons, QList<int> crts)
{
    std::sort(crts.begin(), crts.end());
    crts.erase(std::unique(crts.begin(), crts.end()), crts.end());
    QHash<QPair<int, int>, QString> r;
    constexpr qsizetype kPorSentencia = 500;
    for (qsizetype i = 0; i < crts.size(); i += kPorSentencia) {
        QStringList claves;
        for (const int c : crts.mid(i, kPorSentencia))
            claves << QString::number(c);
        abro_sql(cons, {QStringLiteral("select numero, linea, descripcion from TR600003"),
                        QStringLiteral("where numero in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')')});
        for (; !cons.Eof(); cons.Next()) {
            const QPair<int, int> clave(cons.Fields(0).AsInteger(), cons.Fields(1).AsInteger());
            if (!r.contains(clave))
                r.insert(clave, cons.Fields(2).AsString());
        }
        cons.Close();
    }
    return r;
}

}  // namespace dravolt
