/*
 * Cuts a list of keys into groups and sends one statement for each, with the number of
 * placeholders rounded up so that few distinct texts exist. The single-part form wraps its two
 * texts and calls the general one.
 */
#include "database/claves_en_lotes.h"

#include "database/sentencias_preparadas.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace dravolt {

void leo_por_claves(DBConn& db, const QString& antes, const QString& despues, const QList<int>& claves,
                    const std::function<void(QSqlQuery&)>& lector)
{
    leo_por_claves(db, QList<ParteConClaves>{{antes, despues}}, claves, lector);
}

void leo_por_claves(DBConn& db, const QList<ParteConClaves>& partes, const QList<int>& claves,
                    const std::function<void(QSqlQuery&)>& lector)
{
    constexpr qsizetype kMaxClaves = 512;
    for (qsizetype i = 0; i < claves.size(); i += kMaxClaves) {
        const qsizetype quedan = std::min(claves.size() - i, kMaxClaves);
        qsizetype marcas = 1;
        // Five keys get 8 marks, the last key filling the three spare ones; 700 keys go as 512 and
        // then 188 in 256 marks. A repeated key inside "in" adds no rows.
        while (marcas < quedan)
            marcas *= 2;
        QVariantList lote;
        lote.reserve(marcas);
        for (qsizetype j = 0; j < marcas; ++j)
            lote << claves[i + std::min(j, quedan - 1)];
        const QString en = QStringLiteral(" in (") + QStringList(marcas, QStringLiteral("?")).join(QLatin1Char(','))
                           + QStringLiteral(")");
        QStringList textos;
        QVariantList valores;
        for (const ParteConClaves& p : partes) {
            textos << p.antes + en + p.despues;
            // The marks are bound by position, so the group is appended once per part: two parts
            // of 8 marks need 16 values.
            valores += lote;
        }
        leo_preparada(db, textos.join(QStringLiteral(" union all ")), valores, lector);
    }
}

}  // namespace dravolt
