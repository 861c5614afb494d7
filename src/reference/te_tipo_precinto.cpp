/*
 * Fills a combo with the rows of TR600125 and translates between their names and codes. The codes
 * are texts, so an empty text stands for "none" and the combo items carry text keys. All reads
 * share one query object and run inside leo_referencia, which logs a failure and lets the method
 * answer as for a missing row.
 */
#include "reference/te_tipo_precinto.h"

#include "reference/utiles_referencia.h"

namespace dravolt {

std::unique_ptr<te_tipo_precinto> gl_tipo_precinto;

namespace {

const QString kTabla = QStringLiteral("TR600125");

}  // namespace

te_tipo_precinto::te_tipo_precinto(DBConn& db) : cons(db)
{
}

void te_tipo_precinto::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from TR600125 order by nombre"));
        cons.Open();
        // agrego_clave is used here, not agrego with a number, because these codes are texts.
        for (; !cons.Eof(); cons.Next())
            combo.agrego_clave(cons.FieldByName(QStringLiteral("nombre")).AsString(),
                               cons.FieldByName(QStringLiteral("codigo")).AsString());
        cons.Close();
    });
}

QString te_tipo_precinto::doy_codigo(const QString& nombre)
{
    QString r;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from TR600125 where nombre=") + cons.StrQuoted(nombre));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codigo")).AsString();
        cons.Close();
    });
    return r;
}

QString te_tipo_precinto::doy_nombre(const QString& codigo)
{
    QString r;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        // The code is quoted like a name, since the column holds text and not a number.
        cons.SQL.Add(QStringLiteral("select * from TR600125 where codigo=") + cons.StrQuoted(codigo));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("nombre")).AsString();
        cons.Close();
    });
    return r;
}

}  // namespace dravolt
