#include "crt/descripciones_lineas.h"

#include "database/filas_sql.h"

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
        // Walked forward by column position: no record is built for each row.
        FilasSql filas(cons, {QStringLiteral("select numero, linea, descripcion from TR600003"),
                              QStringLiteral("where numero in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')')});
        while (filas.siguiente()) {
            const QPair<int, int> clave(filas.entero(0), filas.entero(1));
            if (!r.contains(clave))
                r.insert(clave, filas.texto(2));
        }
        cons.Close();
    }
    return r;
}

}  // namespace dravolt
