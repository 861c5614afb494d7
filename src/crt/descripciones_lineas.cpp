#include "crt/descripciones_lineas.h"

#include "database/filas_sqlite.h"
#include "database/sentencias_preparadas.h"
#include "crt/te_crt.h"

#include <QSqlQuery>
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
        // The keys bound to a statement kept prepared on the connection (a few texts serve
        // every number of CRTs), the rows walked forward by column position (on SQLite on its
        // own handle).
        QVariantList valores;
        const QString sentencia = QStringLiteral("select numero, linea, descripcion from TR600003 where numero")
                                  + lugares_en(crts.mid(i, kPorSentencia), valores);
        leo_guardada(cons.Database(), sentencia, valores, cons.log, [&](auto& filas) {
            while (filas.siguiente()) {
                const QPair<int, int> clave(filas.entero(0), filas.entero(1));
                if (!r.contains(clave))
                    r.insert(clave, filas.texto(2));
            }
        });
    }
    return r;
}

}  // namespace dravolt
