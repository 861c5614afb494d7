#include "database/claves_en_lotes.h"

#include "database/sentencias_preparadas.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace dravolt {

void leo_por_claves(DBConn& db, const QString& antes, const QString& despues, const QList<int>& claves,
                    const std::function<void(QSqlQuery&)>& lector)
{
    constexpr qsizetype kMaxClaves = 512;
    for (qsizetype i = 0; i < claves.size(); i += kMaxClaves) {
        const qsizetype quedan = std::min(claves.size() - i, kMaxClaves);
        qsizetype marcas = 1;
        while (marcas < quedan)
            marcas *= 2;
        QVariantList valores;
        valores.reserve(marcas);
        for (qsizetype j = 0; j < marcas; ++j)
            valores << claves[i + std::min(j, quedan - 1)];
        const QString sentencia = antes + QStringLiteral(" in (") + QStringList(marcas, QStringLiteral("?")).join(QLatin1Char(','))
                                  + QStringLiteral(")") + despues;
        leo_preparada(db, sentencia, valores, lector);
    }
}

}  // namespace dravolt
