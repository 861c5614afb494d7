#include "crt/descripciones_lineas.h"

#include "crt/te_crt.h"
#include "database/sentencias_preparadas.h"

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
        // every number of CRTs), the rows walked forward by column position.
        QVariantList valores;
        const QString sentencia = QStringLiteral("select numero, linea, descripcion from TR600003 where numero")
                                  + lugares_en(crts.mid(i, kPorSentencia), valores);
        if (cons.log)
            agrego_traza_sql(sentencia);
        leo_preparada(cons.Database(), sentencia, valores, [&](QSqlQuery& q) {
            const auto entero = [&q](int columna, const char* nombre) {
                const QVariant v = q.value(columna);
                const int tipo = v.typeId();
                if ((tipo == QMetaType::Int || tipo == QMetaType::LongLong) && !v.isNull())
                    return static_cast<int>(v.toLongLong());
                return Campo(QLatin1String(nombre), v).AsInteger();
            };
            while (q.next()) {
                const QPair<int, int> clave(entero(0, "numero"), entero(1, "linea"));
                if (r.contains(clave))
                    continue;
                const QVariant v = q.value(2);
                r.insert(clave, v.typeId() == QMetaType::QString ? v.toString() : Campo(QStringLiteral("descripcion"), v).AsString());
            }
        });
    }
    return r;
}

}  // namespace dravolt
