/*
 * Stores cities and the distances between them, and converts one city into another. Ciudades holds
 * one record in its public fields, filled by CargoCiudad and written by SalvoCiudad, where Codigo
 * 0 stands for a city without a number yet. The other look-ups go directly to the tables through
 * the shared query cons and leave that record alone. Other parts of the program register moves
 * with agrego_reasignacion_ciudad, and ConviertoCiudad runs them before deleting the old city, so
 * they must be registered before the first conversion. leo_distancia stands apart and turns typed
 * text into a number.
 */
#include "reference/te_ciudades.h"

#include "database/esquema.h"
#include "database/filas_sqlite.h"
#include "database/transaccion.h"
#include "reference/utiles_referencia.h"

#include <QRegularExpression>

#include <vector>

namespace dravolt {

std::unique_ptr<Ciudades> gl_ciudades;

namespace {

// The list is a static inside the function, so it is built at the first call. A registration made
// while other global objects are being initialised therefore finds it ready, whatever the order of
// the source files.
std::vector<ReasignacionCiudad>& reasignaciones()
{
    static std::vector<ReasignacionCiudad> r;
    return r;
}

}  // namespace

// Moves are kept for the rest of the run and called in the order they were added. There is no
// check for repeats, so registering one twice makes it run twice per conversion.
void agrego_reasignacion_ciudad(ReasignacionCiudad mover)
{
    reasignaciones().push_back(std::move(mover));
}

Ciudades::Ciudades(DBConn& db) : cons(db)
{
    existe_tabla();
}

void Ciudades::existe_tabla()
{
    creo_tabla();
}

// The type of distancia comes from cons.DoubleDef() instead of being written out. The indexes are
// not unique, so the database itself does not prevent repeated codes or legs.
void Ciudades::creo_tabla()
{
    // Both tables with their indexes, each made when missing, in one transaction.
    cons.Close();
    esquema::aseguro_tablas(cons.Database(),
                            {QStringLiteral("create table TR600098 (codigo integer, pais integer, codigo_iso varchar(6), "
                                            "nombre varchar(50))"),
                             QStringLiteral("create index TR600098PX on TR600098 (codigo)"),
                             QStringLiteral("create table TR600113 (destino integer, origen integer, frontera integer, "
                                            "distancia ")
                                 + cons.DoubleDef() + QLatin1Char(')'),
                             QStringLiteral("create index TR600113PX on TR600113 (destino,origen)")});
}

void Ciudades::inicializo()
{
    Codigo = 0;
    Pais = 0;
    Nombre.clear();
    Codigo_ISO.clear();
}

// The record is cleared before the query, so after a miss Codigo is 0 and a following SalvoCiudad
// would ask for a new number. Codigo_ISO is trimmed here, whereas doy_Codigo_ISO returns the
// stored text with its blanks.
bool Ciudades::CargoCiudad(int Cod)
{
    inicializo();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600098"));
    cons.SQL.Add(QStringLiteral("where codigo = ") + QString::number(Cod));
    cons.Open();
    const bool hay = !cons.Eof();
    if (hay) {
        Pais = cons.FieldByName(QStringLiteral("pais")).AsInteger();
        Nombre = cons.FieldByName(QStringLiteral("nombre")).AsString();
        Codigo_ISO = cons.FieldByName(QStringLiteral("codigo_iso")).AsString().trimmed();
        Codigo = Cod;
    }
    cons.Close();
    return hay;
}

void Ciudades::SalvoCiudad()
{
    verifico_largo(Nombre, 50, QStringLiteral("el nombre de la ciudad"));
    verifico_largo(Codigo_ISO, 6, QStringLiteral("el código ISO de la ciudad"));
    // Remembered so that the record can follow the transaction. Say Codigo is 0, receives 57 and
    // the update then throws: it goes back to 0, and a retry asks for a number again instead of
    // updating a city 57 that was never committed.
    const int codigo_antes = Codigo;
    try {
        Transaccion tx(cons.Database());
        if (Codigo == 0)
            Codigo = cons.ProximoCodigo(QStringLiteral("TR600098"), 0, QStringLiteral("CODIGO"));
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("update TR600098 set "));
        cons.SQL.Add(QStringLiteral("pais = ") + QString::number(Pais) + QLatin1Char(','));
        cons.SQL.Add(QStringLiteral("Codigo_ISO = ") + cons.StrQuoted(Codigo_ISO) + QLatin1Char(','));
        cons.SQL.Add(QStringLiteral("nombre = ") + cons.StrQuoted(Nombre));
        cons.SQL.Add(QStringLiteral("where codigo = ") + QString::number(Codigo));
        cons.ExecSQL();
        tx.commit();
    } catch (...) {
        Codigo = codigo_antes;
        throw;
    }
}

// Deletes the row alone and opens no transaction of its own, which lets ConviertoCiudad include it
// in its own. Documents that refer to the city are not touched; to release them too, call
// ConviertoCiudad with c2 as 0.
void Ciudades::Eliminar(int codigo)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("delete from TR600098"));
    cons.SQL.Add(QStringLiteral("where codigo = ") + QString::number(codigo));
    cons.ExecSQL();
}

void Ciudades::ConviertoCiudad(int c1, int c2)
{
    // With equal codes the moves would change nothing and the delete would then remove the city
    // its documents still refer to.
    if (c1 == c2)
        throw ErrorBase(QStringLiteral("Debe elegir dos ciudades distintas"));
    Transaccion tx(cons.Database());
    // A move returns nothing, so throwing is its one way to stop the conversion; the delete and
    // the commit are then not reached. Its writes belong to this transaction only if they use the
    // same connection. c2 is not looked up, so the caller must pass an existing city or 0.
    for (const ReasignacionCiudad& mover : reasignaciones())
        mover(c1, c2);
    Eliminar(c1);
    tx.commit();
}

QString Ciudades::Doy_nombre(int Cod)
{
    // Kept prepared on the connection: a voucher or a list asks several names in a row.
    cons.Close();
    // The code is bound to the "?" instead of being written into the text, so the statement stays
    // identical for every city and can be reused.
    return texto_guardado(cons.Database(), QStringLiteral("select nombre from TR600098\nwhere codigo = ?"), Cod, cons.log);
}

QString Ciudades::doy_Codigo_ISO(int Codigo_)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo_iso from TR600098"));
    cons.SQL.Add(QStringLiteral("where codigo = ") + QString::number(Codigo_));
    cons.Open();
    const QString r = cons.Eof() ? QString() : cons.FieldByName(QStringLiteral("codigo_iso")).AsString();
    cons.Close();
    return r;
}

// Returns 0 when no city matches, the same value that marks an unsaved record. If a country has
// two cities of that name, the first row returned decides.
int Ciudades::doy_Codigo_Por_Pais_y_Nombre(int CodPais, const QString& NombreCiudad)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo from TR600098"));
    cons.SQL.Add(QStringLiteral("where pais = ") + QString::number(CodPais));
    cons.SQL.Add(QStringLiteral("and nombre = ") + cons.StrQuoted(NombreCiudad));
    cons.Open();
    const int r = cons.Eof() ? 0 : cons.FieldByName(QStringLiteral("codigo")).AsInteger();
    cons.Close();
    return r;
}

// The change bracket opened on Cmb has to be closed on every way out, which is why the catch
// closes it before rethrowing. A failure halfway leaves the items added so far in the list.
void Ciudades::CargoCombo(ListaItems& Cmb, int CodPais)
{
    Cmb.comienzo_cambios();
    Cmb.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo, nombre from TR600098"));
    // This gives two fixed statement texts, with and without the country, and the list of bound
    // values must follow the same condition so that it matches the "?".
    if (CodPais > 0)
        cons.SQL.Add(QStringLiteral("where pais = ?"));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    try {
        // Prepared once per connection: the editors read a country's cities at every opening.
        cons.AbroPreparada(CodPais > 0 ? QVariantList{CodPais} : QVariantList{});
        for (; !cons.Eof(); cons.Next())
            Cmb.agrego(cons.FieldByName(QStringLiteral("nombre")).AsString(),
                       cons.FieldByName(QStringLiteral("codigo")).AsInteger());
    } catch (...) {
        cons.Close();
        Cmb.termino_cambios();
        throw;
    }
    cons.Close();
    Cmb.termino_cambios();
}

// Leaving out codigo lets an existing city keep its own name when it is saved again. For a city
// not yet numbered pass 0, which excludes no numbered city.
bool Ciudades::ciudad_existe(const QString& nombre, int pais, int codigo)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600098 where nombre=") + cons.StrQuoted(nombre));
    cons.SQL.Add(QStringLiteral("and codigo<>") + QString::number(codigo));
    cons.SQL.Add(QStringLiteral("and pais=") + QString::number(pais));
    cons.Open();
    const bool r = !cons.Eof();
    cons.Close();
    return r;
}

// Saving 1 to 2 through 5 deletes the legs 1-2 and 2-1 through 5, then inserts just 1 to 2; legs
// between them through another office, or through 0, remain. Delete and insert share a transaction
// so that a failed insert does not cost the old distance.
void Ciudades::GuardoDistanciaDosPuntos(int origen, int frontera, int destino, double Distancia)
{
    const QString o = QString::number(origen), f = QString::number(frontera), d = QString::number(destino);
    Transaccion tx(cons.Database());
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("delete from TR600113"));
    cons.SQL.Add(QStringLiteral("where (destino = ") + d);
    cons.SQL.Add(QStringLiteral("and origen = ") + o);
    cons.SQL.Add(QStringLiteral("and frontera = ") + f + QLatin1Char(')'));
    cons.SQL.Add(QStringLiteral(" or "));
    cons.SQL.Add(QStringLiteral("(destino = ") + o);
    cons.SQL.Add(QStringLiteral("and origen = ") + d);
    cons.SQL.Add(QStringLiteral("and frontera = ") + f + QLatin1Char(')'));
    cons.ExecSQL();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("insert into TR600113 (origen,destino,frontera,distancia) values ("));
    cons.SQL.Add(o + QLatin1Char(','));
    cons.SQL.Add(d + QLatin1Char(','));
    cons.SQL.Add(f + QLatin1Char(','));
    cons.SQL.Add(cons.FloatToStr(Distancia) + QLatin1Char(')'));
    cons.ExecSQL();
    tx.commit();
}

// Reads one direction only: after saving 1 to 2, asking for 2 to 1 gives -1. The negative result
// keeps a missing leg apart from a stored distance of 0.
double Ciudades::DoyDistanciaDosPuntos(int origen, int frontera, int destino)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select distancia from TR600113"));
    cons.SQL.Add(QStringLiteral("where origen = ") + QString::number(origen));
    cons.SQL.Add(QStringLiteral("and destino = ") + QString::number(destino));
    cons.SQL.Add(QStringLiteral("and frontera = ") + QString::number(frontera));
    cons.Open();
    const double r = cons.Eof() ? -1.0 : cons.FieldByName(QStringLiteral("distancia")).AsFloat();
    cons.Close();
    return r;
}

bool leo_distancia(const QString& texto, double& distancia)
{
    static const QRegularExpression numero(
        QStringLiteral("^ *[+-]?[0-9]+(\\.[0-9]*)?([eE][+-]?[0-9]+)?$"));
    if (!numero.match(texto).hasMatch())
        return false;
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);   // QString::toDouble reads the C locale
    // The pattern limits the form, not the size: "1e999" matches it but does not fit in a double
    // and is refused here. distancia is assigned only after this test, so a refused text leaves
    // the caller's value unchanged.
    if (!ok || !qIsFinite(v))
        return false;
    distancia = v;
    return true;
}

}  // namespace dravolt
