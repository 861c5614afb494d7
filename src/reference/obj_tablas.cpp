/*
 * Serves several small code tables from copies in memory, read at the first look: currencies,
 * conditions, container qualifiers and sizes, and document types. Simple look-ups go to
 * TVtxDataSet, while lists and searches with a condition scan the cached rows through the helpers
 * below, which turn a missing column into 0 or an empty text. The currency and document-type
 * classes also create and fill their table when it is missing, in their constructors and so before
 * that first look. Currency changes, and two of its lists, use SQL on the table itself and not the
 * copy.
 */
#include "reference/obj_tablas.h"

#include "base/bitacora.h"
#include "database/transaccion.h"
#include "reference/utiles_referencia.h"

#include <optional>

namespace dravolt {

std::unique_ptr<Tmonedas> gl_monedas;
std::unique_ptr<Tcondicion> gl_condicion;
std::unique_ptr<TCalificadores_Contenedores> gl_calificadores_contenedores;
std::unique_ptr<TTamano_cont> gl_tamano_cont;
std::unique_ptr<TTipo_doc_DGI> gl_tipo_doc_dgi;

namespace {

// One row to insert into a new currency table. The codes must not repeat: the unique index on
// codigo would refuse the second, and the whole creation would be undone.
struct MonedaInicial {
    int codigo;
    const char* nombre;
};

// In the order they are inserted.
const MonedaInicial kMonedas[] = {
    {32, "PESOS ARGENTINOS"},    {36, "DOLARES AUSTRALIANOS"}, {76, "REAL BRASILERO"},
    {124, "DOLARES CANADIENSES"}, {152, "PESO CHILENO"},        {156, "YUANES RENMIBI"},
    {208, "CORONAS DANESAS"},    {392, "YENS JAPONESES"},       {484, "PESO MEXICANO"},
    {554, "DOLARES NEOZELANDES"}, {578, "CORONAS NORUEGAS"},    {600, "GUARANI"},
    {710, "RAND SUDAFRICANO"},   {752, "CORONAS SUECAS"},       {756, "FRANCOS SUIZOS"},
    {826, "LIBRAS ESTERLINAS"},  {840, "DOLARES AMERICANOS"},   {858, "PESO URUGUAYO"},
    {862, "BOLIVAR"},            {902, "EURO"},                 {170, "PESO COLOMBIANO"},
    {604, "NUEVO SOL PERUANO"},  {792, "LIRA TURCA"},           {356, "RUPIA INDIA"},
    {643, "RUBLO RUSO"},
};

// The place in this list gives the code, counted from 1: "NIE" is 1, "PASAPORTE" 5 and the last
// one 7. A new type belongs at the end, since putting it earlier would number the later ones
// differently in new databases than in existing ones, which are not filled again.
const char* const kTiposDocDgi[] = {
    "NIE", "R.U.T.", "CEDULA DE IDENTIDAD", "OTROS", "PASAPORTE", "DNI - DOC NAC IDENTIDAD",
    "NIFE - NUMERO DE IDENTIFICACION FISCAL",
};

// A column of one cached row; nothing when the table has no such column.
std::optional<Campo> celda(const TVtxClientDataset& d, int fila, const char* columna)
{
    return d.valor(fila, QString::fromLatin1(columna));
}

int entero(const std::optional<Campo>& c)
{
    // A missing column, a value that is not an integer and a stored 0 all give 0. Tests such as
    // "== 1" or "> 0" on the result therefore take a table without the column as a plain no.
    if (!c)
        return 0;
    try {
        return c->AsInteger();
    } catch (const ErrorBase&) {
        return 0;
    }
}

QString texto(const std::optional<Campo>& c)
{
    return c ? c->AsString() : QString();
}

// Adds every cached row that `acepto` accepts, its name carrying its integer code, in table order.
template <typename F>
void agrego_filas(ListaItems& combo, const TVtxClientDataset& d, F&& acepto)
{
    combo.comienzo_cambios();
    // The old items go even when no row is accepted. The test receives a row number, not a row, so
    // it has to look into the same dataset that is passed here.
    combo.limpio();
    for (int f = 0; f < d.RecordCount(); ++f)
        if (acepto(f))
            combo.agrego(texto(celda(d, f, "nombre")), entero(celda(d, f, "codigo")));
    combo.termino_cambios();
}

// Rows code, name.
void agrego_codigo_nombre(ListaItems& lista, const TVtxClientDataset& d)
{
    // The items carry 0 because the tables listed this way have text codes; the code is found in
    // the first cell of the row.
    lista.comienzo_cambios();
    lista.limpio();
    for (int f = 0; f < d.RecordCount(); ++f)
        lista.agrego_fila({texto(celda(d, f, "codigo")), texto(celda(d, f, "nombre"))}, 0, false);
    lista.termino_cambios();
}

}  // namespace

// --- Tmonedas --------------------------------------------------------------------------------

Tmonedas::Tmonedas(DBConn& Db, bool Cod)
    : cons(Db),
      Data(Db,
           [this, Cod](TVtxQuery& q) {
               auto d = m_ds.CreateDataSet(QStringLiteral("D0000010"), q, QString(), Cod);
               // The table calls the name column moneda, but the look-ups and helpers ask for
               // nombre, so it is renamed in the copy. SQL sent to the table itself must still say
               // moneda.
               m_ds.Cambio_Nombre_Campo(QStringLiteral("Moneda"), QStringLiteral("Nombre"), *d);
               return d;
           }),
      cons1(Db)
{
    // Runs before anything can look at Data, so the first read already finds a newly made table
    // with its rows.
    existe_tabla();
}

void Tmonedas::existe_tabla()
{
    DBConn& db = cons.Database();
    // The asterisk stands where a column name would go, so this asks for the table as a whole and
    // not for one of its columns.
    if (existe_columna(db, QStringLiteral("D0000010"), QStringLiteral("*")))
        return;
    // The table, its index and its rows go in together: a table that exists is never seeded
    // again, so a half-seeded one must never be left behind.
    try {
        Transaccion tx(db);
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("CREATE TABLE D0000010 ("));
        cons.SQL.Add(QStringLiteral("codigo integer,"));
        cons.SQL.Add(QStringLiteral("moneda varchar(240),"));
        cons.SQL.Add(QStringLiteral("signo varchar(3),"));
        cons.SQL.Add(QStringLiteral("cod_brou integer,"));
        cons.SQL.Add(QStringLiteral("mone_fact integer,"));
        cons.SQL.Add(QStringLiteral("cod_latu integer,"));
        cons.SQL.Add(QStringLiteral("codigo_dgi varchar(10))"));
        cons.ExecSQL();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("CREATE UNIQUE INDEX D0000010PX on D0000010 (codigo)"));
        cons.ExecSQL();
        const QString vacio = entrecomillo(QString(), false, false);
        for (const MonedaInicial& m : kMonedas) {
            cons.SQL.Clear();
            // No columns are named, so the values must follow the order of the CREATE TABLE above:
            // code, name, signo, the three integers, codigo_dgi. Code 32 is padded to three places
            // with a leading blank, which SQL reads as the same number.
            cons.SQL.Add(QStringLiteral("INSERT INTO D0000010 VALUES(") + QString::number(m.codigo).rightJustified(3)
                         + QLatin1Char(',') + entrecomillo(QString::fromLatin1(m.nombre), false, false)
                         + QLatin1Char(',') + vacio + QStringLiteral(",0,0,0,") + vacio + QLatin1Char(')'));
            cons.ExecSQL();
        }
        // Only now do the table, index and rows become permanent; an exception before this point
        // skips the commit.
        tx.commit();
    } catch (const ErrorBase& e) {
        qCWarning(lcInicio).noquote() << "No se pudo crear la tabla de monedas D0000010:" << e.texto();
        // Thrown on after being logged, so the constructor fails and no Tmonedas exists without
        // its table.
        throw;
    }
}

int Tmonedas::doy_codigo(const QString& nombre)
{
    return m_ds.doy_codigo(nombre, *Data);
}

QString Tmonedas::doy_nombre(int codigo)
{
    return m_ds.doy_nombre(codigo, *Data);
}

void Tmonedas::cargo_combo(ListaItems& combo)
{
    m_ds.cargo_combo_nombre(combo, *Data);
}

bool Tmonedas::existe(int codigo)
{
    // The code is looked up by itself and the answer must be above 0, so 0 and negative codes
    // never count as existing, even if a row had one.
    return m_ds.Doy_Valor_Int(QStringLiteral("codigo"), QStringLiteral("codigo"), codigo, *Data) > 0;
}

QString Tmonedas::doy_signo(const QString& nombre)
{
    // The first name is the column searched and the second the column returned; the other look-ups
    // of this class differ just in that pair. Here nombre is the renamed moneda.
    return m_ds.Doy_Valor_Str(QStringLiteral("nombre"), QStringLiteral("signo"), nombre, *Data);
}

QString Tmonedas::doy_signo_codigo(int cod)
{
    return m_ds.Doy_Valor_Str(QStringLiteral("codigo"), QStringLiteral("signo"), cod, *Data);
}

int Tmonedas::doy_codigo_signo(const QString& signo)
{
    return m_ds.Doy_Valor_Int(QStringLiteral("signo"), QStringLiteral("codigo"), signo, *Data);
}

int Tmonedas::doy_codigo_latu(const QString& nom)
{
    return m_ds.Doy_Valor_Int(QStringLiteral("nombre"), QStringLiteral("cod_latu"), nom, *Data);
}

int Tmonedas::doy_codigo_latu_por_cod(int cod)
{
    return m_ds.Doy_Valor_Int(QStringLiteral("codigo"), QStringLiteral("cod_latu"), cod, *Data);
}

QString Tmonedas::doy_nombre_latu(int codigo)
{
    return m_ds.Doy_Valor_Str(QStringLiteral("cod_latu"), QStringLiteral("nombre"), codigo, *Data);
}

int Tmonedas::doy_codigo_brou(const QString& nom)
{
    return m_ds.Doy_Valor_Int(QStringLiteral("nombre"), QStringLiteral("cod_brou"), nom, *Data);
}

QString Tmonedas::doy_codigo_dgi(int codigo)
{
    return m_ds.Doy_Valor_Str(QStringLiteral("codigo"), QStringLiteral("codigo_dgi"), codigo, *Data);
}

QString Tmonedas::doy_codigo_dna(int codigo)
{
    return m_ds.Doy_Valor_Str(QStringLiteral("codigo"), QStringLiteral("cod_dna"), codigo, *Data);
}

QString Tmonedas::doy_codigo_externo(int codigo)
{
    return m_ds.Doy_Valor_Str(QStringLiteral("codigo"), QStringLiteral("CodExterno"), codigo, *Data);
}

int Tmonedas::doy_codigo_por_externo(const QString& letras)
{
    return m_ds.Doy_Valor_Int(QStringLiteral("CodExterno"), QStringLiteral("codigo"), letras, *Data);
}

void Tmonedas::cargo_monedas_fact(ListaItems& combo)
{
    const TVtxClientDataset& d = *Data;
    // Exactly 1 marks a currency for this list, the value setFacturacion writes and
    // limpioFacturacion turns back to 0.
    agrego_filas(combo, d, [&](int f) { return entero(celda(d, f, "mone_fact")) == 1; });
}

void Tmonedas::cargo_combo_latu(ListaItems& combo)
{
    const TVtxClientDataset& d = *Data;
    agrego_filas(combo, d, [&](int f) { return entero(celda(d, f, "cod_latu")) > 0; });
}

void Tmonedas::Cargo_Grid(ListaItems& arbitrajes)
{
    const TVtxClientDataset& d = *Data;
    arbitrajes.comienzo_cambios();
    arbitrajes.limpio();
    for (int f = 0; f < d.RecordCount(); ++f) {
        const int codigo = entero(celda(d, f, "codigo"));
        // Leaves out 840, "DOLARES AMERICANOS" in the initial rows. A code that cannot be read as
        // an integer counts as 0, so its row stays in the list.
        if (codigo != 840)
            arbitrajes.agrego_fila({texto(celda(d, f, "nombre"))}, codigo, false);
    }
    arbitrajes.termino_cambios();
}

void Tmonedas::cargo_stringGrig_arbitrajes(ListaItems& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    cons.Close();
    cons.SQL.Clear();
    // Much the same list as Cargo_Grid, but read from the table and sorted by name, so it shows
    // what is stored now and not what the copy held.
    cons.SQL.Add(QStringLiteral("select codigo, moneda from D0000010 where codigo <> 840 order by moneda"));
    try {
        cons.Open();
        for (; !cons.Eof(); cons.Next())
            lista.agrego_fila({cons.FieldByName(QStringLiteral("moneda")).AsString()},
                              cons.FieldByName(QStringLiteral("codigo")).AsInteger(), false);
    } catch (...) {
        cons.Close();
        lista.termino_cambios();
        throw;
    }
    cons.Close();
    lista.termino_cambios();
}

void Tmonedas::listoCodigoDescripcion(ListaItems& lista)
{
    // The list is not emptied here: the rows are added after those it already holds, so a caller
    // that wants only these clears it first.
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo, moneda from D0000010"));
    cons.SQL.Add(QStringLiteral("order by moneda"));
    cons.Open();
    for (; !cons.Eof(); cons.Next())
        lista.agrego_fila({cons.FieldByName(QStringLiteral("codigo")).AsString(),
                           cons.FieldByName(QStringLiteral("moneda")).AsString()},
                          cons.FieldByName(QStringLiteral("codigo")).AsInteger(), false);
    cons.Close();
}

// Marks one currency and leaves the marks of the others alone. To have a new choice replace the
// old one, call limpioFacturacion first. The mark is written to the table by SQL, and nothing here
// touches the copy in memory.
void Tmonedas::setFacturacion(int codigo)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("Update D0000010"));
    cons.SQL.Add(QStringLiteral("set mone_fact = 1"));
    cons.SQL.Add(QStringLiteral("Where codigo=") + QString::number(codigo));
    cons.ExecSQL();
}

void Tmonedas::set_codigo_externo(int codigo, const QString& cod_externo)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("Update D0000010"));
    // The external code is text and goes in quoted. A codigo that is not in the table matches no
    // row, so nothing is stored.
    cons.SQL.Add(QStringLiteral("set CodExterno=") + cons.StrQuoted(cod_externo));
    cons.SQL.Add(QStringLiteral("Where codigo=") + QString::number(codigo));
    cons.ExecSQL();
}

void Tmonedas::limpioFacturacion()
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("Update D0000010"));
    cons.SQL.Add(QStringLiteral("set mone_fact = 0"));
    cons.SQL.Add(QStringLiteral("where 1=1"));
    cons.ExecSQL();
}

// --- Tcondicion ------------------------------------------------------------------------------

Tcondicion::Tcondicion(DBConn& db)
    : Data(db, [this](TVtxQuery& q) {
          auto d = m_ds.CreateDataSet(QStringLiteral("D0000026"), q);
          // As with the currencies, the name column is renamed in the copy, because agrego_filas
          // and the searches below ask for nombre.
          m_ds.Cambio_Nombre_Campo(QStringLiteral("Condicion"), QStringLiteral("Nombre"), *d);
          return d;
      })
{
}

void Tcondicion::cargo_combo(ListaItems& combo, const QDate& fecha)
{
    // Dates are compared as texts. Year, month and day in fixed width make the text order the date
    // order: "20240131" comes before "20240201". Both end days are included. An empty desde counts
    // as already begun, but an empty hasta counts as over, so a row without an end needs a late
    // date there.
    const QString d = fecha.toString(QStringLiteral("yyyyMMdd"));
    const TVtxClientDataset& t = *Data;
    agrego_filas(combo, t, [&](int f) {
        return texto(celda(t, f, "desde")) <= d && texto(celda(t, f, "hasta")) >= d;
    });
}

bool Tcondicion::cargo(const QString& cond)
{
    const TVtxClientDataset& d = *Data;
    // The scan does not stop at a match, so with a repeated name the last row decides. When none
    // matches, flete, seguro, gastos and nombre keep their earlier values, so the result must be
    // looked at before they are used.
    bool hallada = false;
    for (int f = 0; f < d.RecordCount(); ++f) {
        if (texto(celda(d, f, "nombre")) != cond)
            continue;
        flete = entero(celda(d, f, "flete")) != 0;
        seguro = entero(celda(d, f, "seguro")) != 0;
        gastos = entero(celda(d, f, "gastos")) != 0;
        nombre = cond;
        hallada = true;
    }
    return hallada;
}

QString Tcondicion::doy_signo(const QString& cond)
{
    const TVtxClientDataset& d = *Data;
    // As in cargo, the last row with the name wins, and an unknown name gives an empty text.
    QString r;
    for (int f = 0; f < d.RecordCount(); ++f)
        if (texto(celda(d, f, "nombre")) == cond)
            r = texto(celda(d, f, "signo"));
    return r;
}

QString Tcondicion::doy_signo_por_cod(int cod)
{
    const TVtxClientDataset& d = *Data;
    QString r;
    // The null test matters for cod 0: entero turns what it cannot read into 0, and a row without
    // a code could otherwise pass for a match.
    for (int f = 0; f < d.RecordCount(); ++f)
        if (celda(d, f, "codigo") && !celda(d, f, "codigo")->IsNull() && entero(celda(d, f, "codigo")) == cod)
            r = texto(celda(d, f, "signo"));
    return r;
}

int Tcondicion::doy_codigo(const QString& cond)
{
    return m_ds.doy_codigo(cond, *Data);
}

// --- TCalificadores_Contenedores ---------------------------------------------------------------

TCalificadores_Contenedores::TCalificadores_Contenedores(DBConn& db)
    : Data(db, [this](TVtxQuery& q) { return m_ds.CreateDataSet(QStringLiteral("TR600119"), q); })
{
}

QString TCalificadores_Contenedores::doy_nombre(const QString& cod)
{
    return m_ds.doy_nombre(cod, *Data);
}

QString TCalificadores_Contenedores::doy_codigo(const QString& nom)
{
    // Codes in this table are texts, hence the look-up that returns a QString and not the integer
    // one used for currencies.
    return m_ds.doy_codigo_String(nom, *Data);
}

void TCalificadores_Contenedores::cargo_combo(ListaItems& combo)
{
    m_ds.cargo_combo_nombre(combo, *Data);
}

void TCalificadores_Contenedores::cargoLista(ListaItems& lista)
{
    agrego_codigo_nombre(lista, *Data);
}

// --- TTamano_cont ------------------------------------------------------------------------------

TTamano_cont::TTamano_cont(DBConn& db, bool Cod)
    : Data(db, [this, Cod](TVtxQuery& q) { return m_ds.CreateDataSet(QStringLiteral("TR600120"), q, QString(), Cod); })
{
}

QString TTamano_cont::doy_nombre(const QString& cod)
{
    return m_ds.doy_nombre(cod, *Data);
}

QString TTamano_cont::doy_codigo(const QString& nom)
{
    return m_ds.doy_codigo_String(nom, *Data);
}

void TTamano_cont::cargo_combo(ListaItems& combo)
{
    m_ds.cargo_combo_nombre(combo, *Data);
}

void TTamano_cont::cargo_combo_codigos(ListaItems& combo)
{
    m_ds.cargo_combo_codigo(combo, *Data);
}

void TTamano_cont::cargoLista(ListaItems& lista)
{
    agrego_codigo_nombre(lista, *Data);
}

bool TTamano_cont::existe(const QString& Codigo)
{
    const TVtxClientDataset& d = *Data;
    // The codes are compared as texts, so "07" and "7" are different codes and case matters.
    for (int f = 0; f < d.RecordCount(); ++f)
        if (texto(celda(d, f, "codigo")) == Codigo)
            return true;
    return false;
}

bool TTamano_cont::es_frio(const QString& nom)
{
    const TVtxClientDataset& d = *Data;
    // True only when frio holds a capital "T"; any other value, a missing column or an unknown
    // name gives false. With a repeated name the last row decides.
    bool r = false;
    for (int f = 0; f < d.RecordCount(); ++f)
        if (texto(celda(d, f, "nombre")) == nom)
            r = texto(celda(d, f, "frio")) == QLatin1String("T");
    return r;
}

int TTamano_cont::doy_teus(const QString& cod)
{
    const TVtxClientDataset& d = *Data;
    // An unknown code gives 0, the same as a size whose teus is missing or not an integer, so it
    // adds nothing to a total.
    int r = 0;
    for (int f = 0; f < d.RecordCount(); ++f)
        if (texto(celda(d, f, "codigo")) == cod)
            r = entero(celda(d, f, "teus"));
    return r;
}

// --- TTipo_doc_DGI -----------------------------------------------------------------------------

TTipo_doc_DGI::TTipo_doc_DGI(DBConn& db)
    : cons(db),
      Data(db, [this](TVtxQuery& q) { return m_ds.CreateDataSet(QStringLiteral("DGI00018"), q, QStringLiteral("nombre")); })
{
    // Has to come before the first look at Data, which would otherwise find no table to read.
    existe_tabla();
}

void TTipo_doc_DGI::existe_tabla()
{
    DBConn& db = cons.Database();
    // The table counts as present once it has the column nombre; from then on its rows are left as
    // they are.
    if (existe_columna(db, QStringLiteral("DGI00018"), QStringLiteral("nombre")))
        return;
    const QString quien = QStringLiteral("Tipos de documento DGI");
    Transaccion tx(db);
    // Unlike the currency table, each statement here is run tolerantly, so a database that refuses
    // the table does not by itself stop the program.
    ejecuto_tolerante(db, QStringLiteral("create table DGI00018 (codigo integer, nombre varchar(100))"), quien);
    ejecuto_tolerante(db, QStringLiteral("create unique index DGI00018PX on DGI00018 (codigo)"), quien);
    int n = 0;
    for (const char* nombre : kTiposDocDgi) {
        // Raised before it is used, so the codes start at 1 and no type inserted here has code 0.
        ++n;
        // The number is filled in before the name is joined, so a percent sign in a name could not
        // be taken for a placeholder. The second turn gives code 2 to "R.U.T.".
        ejecuto_tolerante(db,
                          QStringLiteral("insert into DGI00018 values (%1,").arg(n)
                              + cons.StrQuoted(QString::fromLatin1(nombre)) + QLatin1Char(')'),
                          quien);
    }
    tx.commit();
}

void TTipo_doc_DGI::cargo_combo(ListaItems& combo)
{
    const TVtxClientDataset& d = *Data;
    // Every row is taken, in the order of the copy, which was asked for by nombre when it was
    // created; agrego_filas does no sorting of its own.
    agrego_filas(combo, d, [](int) { return true; });
}

int TTipo_doc_DGI::doy_codigo(const QString& nombre)
{
    return m_ds.doy_codigo(nombre, *Data);
}

QString TTipo_doc_DGI::doy_nombre(int codigo)
{
    return m_ds.doy_nombre(codigo, *Data);
}

}  // namespace dravolt
