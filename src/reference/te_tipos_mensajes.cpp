/*
 * Answers which messaging kinds of TR600115 exist for this program and which are valid today.
 * Every query filters by the name from programa; the combo, esta_habilitado and
 * tipo_de_envio_vigente also require today to lie between desde and hasta. Reads run inside
 * leo_referencia on one shared query object, so a failure gives the "none" answer of each method.
 * Only doy_xapp keeps state between calls: a table of identifiers by code and the public xapp
 * field.
 */
#include "reference/te_tipos_mensajes.h"

#include "base/ajustes.h"
#include "base/reloj.h"
#include "reference/utiles_referencia.h"

namespace dravolt {

std::unique_ptr<te_tipos_mensajes> gl_tipos_mensajes;

namespace {

const QString kTabla = QStringLiteral("TR600115");

}  // namespace

te_tipos_mensajes::te_tipos_mensajes(DBConn& db) : cons(db)
{
}

// The rows are matched with the name in capitals, so the letter case in which nombre_programa
// gives it does not matter.
QString te_tipos_mensajes::programa()
{
    return mayusculas_az(nombre_programa());
}

// Year, month and day at fixed width make the order of the texts the order of the dates, so the
// queries can compare them with <= and >= as plain texts.
QString te_tipos_mensajes::hoy_texto() const
{
    return hoy().toString(QStringLiteral("yyyyMMdd"));
}

void te_tipos_mensajes::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    leo_referencia(cons.Database(), kTabla, [&] {
        // Taken once for both bounds, so the two conditions use the same day even if midnight
        // passes meanwhile.
        const QString h = cons.StrQuoted(hoy_texto());
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from TR600115"));
        cons.SQL.Add(QStringLiteral("where desde<=") + h);
        cons.SQL.Add(QStringLiteral("and hasta>=") + h);
        cons.SQL.Add(QStringLiteral("and programa=") + cons.StrQuoted(programa()));
        cons.SQL.Add(QStringLiteral("order by codigo"));
        cons.Open();
        for (; !cons.Eof(); cons.Next())
            combo.agrego(cons.FieldByName(QStringLiteral("nombre")).AsString(),
                         cons.FieldByName(QStringLiteral("codigo")).AsInteger());
        cons.Close();
    });
}

// No date condition, so a kind that has expired can still be shown by its name.
QString te_tipos_mensajes::doy_nombre(int codigo)
{
    QString r;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select nombre from TR600115"));
        cons.SQL.Add(QStringLiteral("where codigo=") + QString::number(codigo));
        cons.SQL.Add(QStringLiteral("and programa=") + cons.StrQuoted(programa()));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("nombre")).AsString();
        cons.Close();
    });
    return r;
}

int te_tipos_mensajes::doy_codigo(const QString& nombre)
{
    int r = 0;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select codigo from TR600115"));
        cons.SQL.Add(QStringLiteral("where nombre=") + cons.StrQuoted(nombre));
        cons.SQL.Add(QStringLiteral("and programa=") + cons.StrQuoted(programa()));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        cons.Close();
    });
    return r;
}

// False covers every way of not being usable: an unknown code, another program's row, a period
// that does not include today, or a failed read.
bool te_tipos_mensajes::esta_habilitado(int codigo)
{
    bool r = false;
    leo_referencia(cons.Database(), kTabla, [&] {
        const QString h = cons.StrQuoted(hoy_texto());
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from TR600115"));
        cons.SQL.Add(QStringLiteral("where desde<=") + h);
        cons.SQL.Add(QStringLiteral("and hasta>=") + h);
        cons.SQL.Add(QStringLiteral("and codigo=") + QString::number(codigo));
        cons.SQL.Add(QStringLiteral("and programa=") + cons.StrQuoted(programa()));
        cons.Open();
        r = !cons.Eof();
        cons.Close();
    });
    return r;
}

int te_tipos_mensajes::tipo_de_envio_vigente()
{
    // Stays -1 when no kind is valid or the read fails, so callers must test for it before using
    // the result as a code.
    int r = -1;
    leo_referencia(cons.Database(), kTabla, [&] {
        const QString h = cons.StrQuoted(hoy_texto());
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from TR600115"));
        cons.SQL.Add(QStringLiteral("where desde<=") + h);
        cons.SQL.Add(QStringLiteral("and hasta>=") + h);
        cons.SQL.Add(QStringLiteral("and programa=") + cons.StrQuoted(programa()));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        cons.Close();
    });
    return r;
}

// Looks in m_xapp first and queries only for a code not kept yet. On both paths the xapp field is
// set to the value returned, so it follows the last call and not the last query.
QString te_tipos_mensajes::doy_xapp(int codigo)
{
    const auto guardado = m_xapp.constFind(codigo);
    if (guardado != m_xapp.constEnd()) {
        xapp = *guardado;
        return xapp;
    }
    QString r;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from TR600115"));
        cons.SQL.Add(QStringLiteral("where codigo=") + QString::number(codigo));
        cons.SQL.Add(QStringLiteral("and programa=") + cons.StrQuoted(programa()));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("xapp")).AsString().trimmed();
        cons.Close();
    });
    // An empty answer may come from a missing row, a blank column or a failed read. It is not
    // kept, so the next call for that code asks the database again.
    if (!r.isEmpty())
        m_xapp.insert(codigo, r);
    // Assigned even when empty, so that the identifier of a previously asked code does not remain
    // in the field.
    xapp = r;
    return r;
}

}  // namespace dravolt
