/*
 * Answers country look-ups by two routes: from a copy of DUA00007 held in memory, and by single
 * statements run through one query object, cons. Most of the queried look-ups only build their
 * statement and hand it to texto_de or entero_de, which take the first row or fall back to an
 * empty text or 0. Since cons is shared, each read closes it and clears its SQL first, and no
 * look-up may start while another is still walking its rows. A reference text per country lives
 * apart in DUA00007R and is replaced inside a transaction.
 */
#include "reference/obj_paises.h"

#include "database/esquema.h"
#include "reference/utiles_referencia.h"

namespace dravolt {

std::unique_ptr<TPaises> gl_paises;

namespace {

const QString kTabla = QStringLiteral("DUA00007");

}  // namespace

// The loader given to Data uses m_ds, which is declared after Data and so is not yet built when
// Data is initialised. This works because the loader waits for the first look at the table;
// nothing in the initialiser list may read Data.
TPaises::TPaises(DBConn& Db, const QString& where)
    : cons(Db), Data(Db, [this, where](TVtxQuery& q) {
          // The condition is captured by value, since the loader runs after the constructor's
          // argument may be gone.
          return m_ds.CreateDataSet(kTabla, q, QStringLiteral("nombre"), false, 0, where);
      })
{
    // Both steps come before the first look at Data, so the copy in memory already has codigo_pais
    // when the column could be added.
    existe_tabla();
    existe_campo_codigo_pais();
}

void TPaises::existe_tabla()
{
    esquema::aseguro_tablas_tolerante(cons.Database(),
                                      {QStringLiteral("create table DUA00007R (codigo integer, referencia varchar(100))"),
                                       QStringLiteral("create unique index DUA00007RPX on DUA00007R (codigo)")},
                                      QStringLiteral("Paises"));
}

void TPaises::existe_campo_codigo_pais()
{
    DBConn& db = cons.Database();
    if (existe_columna(db, kTabla, QStringLiteral("codigo_pais")))
        return;
    // A reference database that cannot take the column (no rights to change it, or no country
    // table at all) must not stop the program: only a few look-ups read it.
    ejecuto_tolerante(db, QStringLiteral("alter table DUA00007 add codigo_pais varchar(2)"), QStringLiteral("Paises"));
}

// --- from memory ----------------------------------------------------------------------------

QString TPaises::doy_nombre(int codigo) const
{
    return m_ds.doy_nombre(codigo, *Data);
}

int TPaises::doy_codigo(const QString& n) const
{
    return m_ds.doy_codigo(n, *Data);
}

void TPaises::cargo_combo(ListaItems& combo) const
{
    m_ds.cargo_combo_nombre(combo, *Data);
}

void TPaises::cargo_combo_tipo_1(ListaItems& combo) const
{
    combo.comienzo_cambios();
    combo.limpio();
    const TVtxClientDataset& d = *Data;
    for (int f = 0; f < d.RecordCount(); ++f) {
        const auto tipo = d.valor(f, QStringLiteral("tipo"));
        const auto codigo = d.valor(f, QStringLiteral("codigo"));
        const auto nombre = d.valor(f, QStringLiteral("nombre"));
        // No value means that the table lacks the column, which holds for every row, so going on
        // is pointless. Leaving by break still reaches termino_cambios, which closes the change
        // begun above.
        if (!tipo || !codigo || !nombre)
            break;
        int t = 0, c = 0;
        try {
            t = tipo->AsInteger();
            c = codigo->AsInteger();
        } catch (const ErrorBase&) {
            // A type or code that is not an integer drops this row only; the rest are still
            // offered.
            continue;
        }
        if (t == 1)
            combo.agrego(mayusculas_az(nombre->AsString()), c);
    }
    combo.termino_cambios();
}

void TPaises::listoCodigoDescripcion(ListaItems& lista) const
{
    lista.comienzo_cambios();
    lista.limpio();
    const TVtxClientDataset& d = *Data;
    for (int f = 0; f < d.RecordCount(); ++f) {
        const auto codigo = d.valor(f, QStringLiteral("codigo"));
        const auto nombre = d.valor(f, QStringLiteral("nombre"));
        if (!codigo || !nombre)
            break;
        // Unlike in cargo_combo_tipo_1, a code that is not an integer keeps its row: the text is
        // listed as stored and the item carries 0.
        int c = 0;
        try {
            c = codigo->AsInteger();
        } catch (const ErrorBase&) {
        }
        lista.agrego_fila({codigo->AsString(), nombre->AsString()}, c, false);
    }
    lista.termino_cambios();
}

// --- queried --------------------------------------------------------------------------------

QString TPaises::texto_de(const QString& sentencia, const QString& columna)
{
    // Stays empty when no row comes back. Only the first row is read, and the statements given
    // here have no order, so when several rows match, which one answers is up to the database.
    QString r;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(sentencia);
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(columna).AsString();
        cons.Close();
    });
    return r;
}

int TPaises::entero_de(const QString& sentencia, const QString& columna)
{
    // A result of 0 can mean that no row matched or that the column holds 0; callers cannot tell
    // the two apart.
    int r = 0;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(sentencia);
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(columna).AsInteger();
        cons.Close();
    });
    return r;
}

QString TPaises::doy_nombre_latu(int codigo)
{
    return texto_de(QStringLiteral("select nombre from DUA00007 where codigo_latu=") + QString::number(codigo),
                    QStringLiteral("nombre"));
}

QString TPaises::doy_codigo_pais_DGI(int codigo)
{
    return texto_de(QStringLiteral("select codigo_pais from DUA00007 where codigo=") + QString::number(codigo),
                    QStringLiteral("codigo_pais"));
}

int TPaises::doy_codigo_latu(const QString& n)
{
    // Names go through StrQuoted because an apostrophe in one would otherwise end the SQL text
    // early. Integer codes need no quoting and are joined as digits.
    return entero_de(QStringLiteral("select codigo_latu from DUA00007 where nombre=") + cons.StrQuoted(n),
                     QStringLiteral("codigo_latu"));
}

int TPaises::doy_cod_latu_por_cod(int cod)
{
    return entero_de(QStringLiteral("select codigo_latu from DUA00007 where codigo=") + QString::number(cod),
                     QStringLiteral("codigo_latu"));
}

bool TPaises::es_oriente(int cod)
{
    // A country that is not found reads as region 0, so it is neither in this region nor in the
    // one es_mercosur tests.
    return entero_de(QStringLiteral("select region from DUA00007 where codigo=") + QString::number(cod),
                     QStringLiteral("region"))
           == 2;
}

bool TPaises::es_mercosur(int cod)
{
    return entero_de(QStringLiteral("select region from DUA00007 where codigo=") + QString::number(cod),
                     QStringLiteral("region"))
           == 1;
}

int TPaises::doy_codigo_por_pais(const QString& pais)
{
    return entero_de(QStringLiteral("select codigo from DUA00007 where nombre=") + cons.StrQuoted(pais),
                     QStringLiteral("codigo"));
}

int TPaises::doy_codigo_por_Codigo_Pais(const QString& pais)
{
    return entero_de(QStringLiteral("select codigo from DUA00007 where codigo_pais=") + cons.StrQuoted(pais),
                     QStringLiteral("codigo"));
}

int TPaises::doy_codigo_por_Codigo_Pais_ISO(const QString& pais)
{
    int r = 0;
    // Reads another table, so it cannot go through entero_de, which gives DUA00007 as the table
    // being read.
    leo_referencia(cons.Database(), QStringLiteral("pais_iso_cod"), [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select codpais from pais_iso_cod where pais=") + cons.StrQuoted(pais));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codpais")).AsInteger();
        cons.Close();
    });
    return r;
}

int TPaises::doy_codigo_por_prefijo(const QString& prefijo)
{
    return entero_de(QStringLiteral("select codigo from DUA00007 where prefijo=") + cons.StrQuoted(prefijo),
                     QStringLiteral("codigo"));
}

QString TPaises::doy_prefijo(int codigo)
{
    return texto_de(QStringLiteral("select prefijo from DUA00007 where codigo=") + QString::number(codigo),
                    QStringLiteral("prefijo"));
}

QString TPaises::doy_codigo_pais(int pais)
{
    DBConn& db = cons.Database();
    QString r;
    // Reads one column for the country and tells whether the read went through. Finding no row is
    // not a failure: r stays empty and the result is still true.
    auto leo = [&](const QString& columna) {
        return intento(db, [&] {
            cons.Close();
            cons.SQL.Clear();
            cons.SQL.Add(QStringLiteral("select ") + columna + QStringLiteral(" from DUA00007 where codigo=")
                         + QString::number(pais));
            cons.Open();
            if (!cons.Eof())
                r = cons.Fields(0).AsString();
            cons.Close();
        });
    };
    // Only a failed read, as when the table has no column pais, leads to codigo_pais; an empty
    // pais is returned as it is. The failure may have come before the Close inside leo, so the
    // query is closed and r emptied before the second try.
    if (!leo(QStringLiteral("pais"))) {
        cons.Close();
        r.clear();
        leo(QStringLiteral("codigo_pais"));
    }
    return r;
}

void TPaises::cargo_combo_latu(ListaItems& combo)
{
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select nombre from DUA00007"));
        cons.SQL.Add(QStringLiteral("where codigo_latu>0"));
        cons.Open();
        // The items carry 0 and not a country code, so the chosen country can only be told by its
        // name.
        for (; !cons.Eof(); cons.Next())
            combo.agrego(cons.FieldByName(QStringLiteral("nombre")).AsString(), 0);
        cons.Close();
    });
}

void TPaises::cargo_combo_region(ListaItems& combo, int region)
{
    // Cleared outside the read, so the previous region's names are gone even if the read brings
    // nothing.
    combo.limpio();
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select nombre from DUA00007"));
        if (region > 0)
            cons.SQL.Add(QStringLiteral("where region=") + QString::number(region));
        cons.Open();
        for (; !cons.Eof(); cons.Next())
            combo.agrego(mayusculas_az(cons.FieldByName(QStringLiteral("nombre")).AsString()), 0);
        cons.Close();
    });
}

bool TPaises::Pais(QString& texto, int& inicio_seleccion, int& largo_seleccion)
{
    if (texto.isEmpty())
        return false;
    // The typed length must be taken before texto is overwritten. With "URU" typed and "URUGUAY"
    // stored, the pattern is "URU%", the selection starts at 3 and covers 7 - 3 = 4 letters,
    // "GUAY", which the next key typed replaces.
    const int L = static_cast<int>(texto.size());
    const QString hallado = texto_de(QStringLiteral("select nombre from DUA00007 where nombre like ")
                                         + cons.StrQuoted(texto + QLatin1Char('%')),
                                     QStringLiteral("nombre"));
    if (hallado.isEmpty())
        return false;
    texto = hallado;
    inicio_seleccion = L;
    largo_seleccion = static_cast<int>(hallado.size()) - L;
    return true;
}

// --- reference texts ------------------------------------------------------------------------

QString TPaises::doy_referencia(int Cod)
{
    // The reference texts are read without leo_referencia, unlike the look-ups on DUA00007, so an
    // error raised here goes on to the caller.
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select referencia from DUA00007R"));
    cons.SQL.Add(QStringLiteral("where codigo=") + QString::number(Cod));
    cons.Open();
    const QString r = cons.Eof() ? QString() : cons.FieldByName(QStringLiteral("referencia")).AsString();
    cons.Close();
    return r;
}

int TPaises::doy_referencia(const QString& Referencia)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo from DUA00007R"));
    cons.SQL.Add(QStringLiteral("where referencia=") + cons.StrQuoted(Referencia));
    cons.Open();
    const int r = cons.Eof() ? 0 : cons.FieldByName(QStringLiteral("codigo")).AsInteger();
    cons.Close();
    return r;
}

void TPaises::salvo_referencia(int cod, const QString& Referencia)
{
    // Checked before the transaction opens, so a refused text leaves the stored one in place.
    verifico_largo(Referencia, 100, QStringLiteral("la referencia del país"));
    // The delete and the insert belong together: if the insert failed on its own, the country
    // would be left without its old text. Deleting first also frees the unique key codigo.
    Transaccion tx(cons.Database());
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("delete from DUA00007R"));
    cons.SQL.Add(QStringLiteral("where codigo=") + QString::number(cod));
    cons.ExecSQL();
    if (!Referencia.isEmpty()) {
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("insert into DUA00007R (codigo,referencia) values ("));
        cons.SQL.Add(QString::number(cod) + QLatin1Char(','));
        cons.SQL.Add(cons.StrQuoted(Referencia) + QLatin1Char(')'));
        cons.ExecSQL();
    }
    tx.commit();
}

}  // namespace dravolt
