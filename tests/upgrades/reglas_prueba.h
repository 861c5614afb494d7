#pragma once
// Rule rows of TR600017 written as their fourteen columns joined by "|" (empresa, pais, tipo,
// nro_campo, orden, campo, baja_linea, valor, def, tabla_referencia, campo_referencia,
// base_referencia, tipo_formato, formato); missing trailing columns read "NULL".

#include "database/vtxquery.h"

#include <QString>
#include <QStringList>

namespace dravolt::pruebas {

inline QString regla(const QString& corta)
{
    QStringList c = corta.split(QLatin1Char('|'));
    while (c.size() < 14)
        c << QStringLiteral("NULL");
    return c.join(QLatin1Char('|'));
}

inline QStringList reglas_de(const QStringList& cortas)
{
    QStringList r;
    for (const QString& c : cortas)
        r << regla(c);
    r.sort();
    return r;
}

// Inserts the rows into a TR600017 of `db`.
inline void siembro_reglas(DBConn& db, const QStringList& cortas)
{
    static const bool numerica[14] = {true, true, true, false, true, false, true, false, false, false, false, false, false, false};
    TVtxQuery q(db);
    for (const QString& corta : cortas) {
        const QStringList c = regla(corta).split(QLatin1Char('|'));
        QStringList v;
        for (int i = 0; i < 14; ++i)
            v << (c[i] == QLatin1String("NULL") ? QStringLiteral("NULL") : numerica[i] ? c[i] : q.StrQuoted(c[i]));
        db.ejecuto(QStringLiteral("insert into TR600017 (empresa, pais, tipo, nro_campo, orden, campo, baja_linea, valor, "
                                  "def, tabla_referencia, campo_referencia, base_referencia, tipo_formato, formato) "
                                  "values (")
                   + v.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
}

inline const char* kCreoReglas =
    "create table TR600017 (empresa integer, pais integer, tipo integer, NRO_CAMPO varchar(30), orden integer, "
    "campo varchar(50), baja_linea integer, valor varchar(200), def varchar(1), tabla_referencia varchar(50), "
    "campo_referencia varchar(50), base_referencia varchar(50), Tipo_formato varchar(250), formato varchar(250))";

}  // namespace dravolt::pruebas
