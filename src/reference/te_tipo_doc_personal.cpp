/*
 * Loads, saves and looks up the document kinds of TR600112. The public fields hold one row at a
 * time: inicializo empties them, Cargo fills them and salvo writes them, with Codigo 0 meaning a
 * row not yet created. The lookups and the combo leave those fields alone, but they share the
 * query object with Cargo and salvo, so each read closes it before setting its own statement.
 * Reads go through leo_referencia and turn a failure into "not found", while salvo lets its errors
 * reach the caller.
 */
#include "reference/te_tipo_doc_personal.h"

#include "database/transaccion.h"
#include "reference/utiles_referencia.h"

namespace dravolt {

std::unique_ptr<Tipo_Doc_Personal> gl_tipo_doc_personal;

namespace {

const QString kTabla = QStringLiteral("TR600112");

}  // namespace

Tipo_Doc_Personal::Tipo_Doc_Personal(DBConn& db) : cons(db)
{
}

// Codigo back at 0 makes the next salvo allocate a new code instead of updating the row loaded
// before.
void Tipo_Doc_Personal::inicializo()
{
    Codigo = 0;
    Cod_Pais = 0;
    Cod_Doc.clear();
    Nombre.clear();
}

bool Tipo_Doc_Personal::Cargo(int cod)
{
    bool hay = false;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from TR600112"));
        cons.SQL.Add(QStringLiteral("where codigo = ") + QString::number(cod));
        cons.Open();
        // Decided before any field is assigned, so a code without a row leaves the values of the
        // previous load in place.
        hay = !cons.Eof();
        if (hay) {
            Codigo = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
            Cod_Pais = cons.FieldByName(QStringLiteral("pais")).AsInteger();
            Cod_Doc = cons.FieldByName(QStringLiteral("Cod_doc")).AsString();
            Nombre = cons.FieldByName(QStringLiteral("Nombre")).AsString();
        }
        cons.Close();
    });
    return hay;
}

int Tipo_Doc_Personal::salvo()
{
    DBConn& db = cons.Database();
    // Both widths are checked before the transaction opens, so a text that is too long neither
    // uses up a code nor changes Codigo. A column whose width is unknown lets any text through.
    verifico_largo_columna(db, kTabla, QStringLiteral("nombre"), Nombre, QStringLiteral("el nombre del documento"));
    verifico_largo_columna(db, kTabla, QStringLiteral("cod_doc"), Cod_Doc, QStringLiteral("el código del documento"));
    const int codigo_antes = Codigo;
    try {
        Transaccion tx(db);
        // ProximoCodigo inserts a row holding only the new key, which is why a plain update below
        // serves new and existing rows alike.
        if (Codigo == 0)
            Codigo = cons.ProximoCodigo(kTabla, 0, QStringLiteral("CODIGO"));
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("update TR600112 set"));
        cons.SQL.Add(QStringLiteral("nombre=") + cons.StrQuoted(Nombre) + QLatin1Char(','));
        cons.SQL.Add(QStringLiteral("Pais=") + QString::number(Cod_Pais) + QLatin1Char(','));
        cons.SQL.Add(QStringLiteral("Cod_Doc=") + cons.StrQuoted(Cod_Doc));
        cons.SQL.Add(QStringLiteral("where codigo=") + QString::number(Codigo));
        cons.ExecSQL();
        tx.commit();
    } catch (...) {
        // The allocation has already changed the member. Without this, a retry after a failed
        // creation would find a code other than 0 and update a row that was rolled back.
        Codigo = codigo_antes;
        throw;
    }
    return Codigo;
}

void Tipo_Doc_Personal::cargo_combo(ListaItems& combo, int CodPais)
{
    combo.comienzo_cambios();
    combo.limpio();
    // Added before the read, so the blank choice is there even when the table cannot be read.
    // leo_referencia handles ErrorBase itself, so after such a failure termino_cambios still
    // closes the change opened above.
    combo.agrego(QString(), 0);
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select codigo, nombre from TR600112"));
        cons.SQL.Add(QStringLiteral("where pais = ") + QString::number(CodPais));
        cons.SQL.Add(QStringLiteral("order by nombre"));
        cons.Open();
        for (; !cons.Eof(); cons.Next())
            combo.agrego(cons.FieldByName(QStringLiteral("nombre")).AsString(),
                         cons.FieldByName(QStringLiteral("codigo")).AsInteger());
        cons.Close();
    });
    combo.termino_cambios();
}

// The name is looked up within one country. The 0 returned when nothing matches is also the code
// of the blank item in cargo_combo, so both read as "no document kind".
int Tipo_Doc_Personal::doy_codigo(const QString& nombre, int pais)
{
    int r = 0;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select codigo from TR600112"));
        cons.SQL.Add(QStringLiteral("where nombre = ") + cons.StrQuoted(nombre));
        cons.SQL.Add(QStringLiteral("and pais = ") + QString::number(pais));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        cons.Close();
    });
    return r;
}

QString Tipo_Doc_Personal::doy_nombre(int codigo)
{
    QString r;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select nombre from TR600112"));
        cons.SQL.Add(QStringLiteral("where codigo = ") + QString::number(codigo));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("nombre")).AsString();
        cons.Close();
    });
    return r;
}

// Unlike doy_codigo, this search has no country condition: it looks through the rows of all
// countries and takes the first one returned, or 0 when there is none.
int Tipo_Doc_Personal::doy_codigo_por_cod_doc(const QString& cod_doc)
{
    int r = 0;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select codigo from TR600112"));
        cons.SQL.Add(QStringLiteral("where cod_doc=") + cons.StrQuoted(cod_doc));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        cons.Close();
    });
    return r;
}

QString Tipo_Doc_Personal::doy_cod_doc_por_codigo(int codigo)
{
    QString r;
    leo_referencia(cons.Database(), kTabla, [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select cod_doc from TR600112"));
        cons.SQL.Add(QStringLiteral("where codigo=") + QString::number(codigo));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("cod_doc")).AsString();
        cons.Close();
    });
    return r;
}

// Asks the database for the same width that salvo checks against, so a form limited by it agrees
// with that check.
int Tipo_Doc_Personal::largo_nombre()
{
    return largo_columna(cons.Database(), kTabla, QStringLiteral("nombre"));
}

int Tipo_Doc_Personal::largo_cod_doc()
{
    return largo_columna(cons.Database(), kTabla, QStringLiteral("cod_doc"));
}

}  // namespace dravolt
