/*
 * Keeps the main database's table of package types, adding to it from the reference database at
 * construction and serving look-ups from it afterwards. The public fields of bultos form one
 * working record: cargo fills it, while alta, modificar and salvo_codigo_aduana write it back.
 * Those writes and eliminar run through ejecuto, which turns an ErrorBase into false plus
 * ultimo_error; the look-ups and grabo_cod_ext let errors travel to the caller. The methods share
 * the single query cons, so one must be finished with its cursor before it calls another.
 * Crt_Bultos is independent and answers one look-up by country and text.
 */
#include "reference/te_bultos.h"

#include "base/bitacora.h"
#include "database/consultas.h"
#include "database/esquema.h"
#include "database/transaccion.h"
#include "reference/utiles_referencia.h"

#include <QSet>

#include <vector>

namespace dravolt {

// Starts null. Assign it once both connections can be used, because the constructor creates the
// table and copies rows straight away.
std::unique_ptr<bultos> gl_bultos;
std::unique_ptr<Crt_Bultos> gl_crt_bultos;

namespace {

// Holds one reference row in memory, so the reference cursor is already closed when writing to the
// main database begins. granel keeps the raw number and is stored as it came, without being
// reduced to 0 or 1.
struct FilaBulto {
    QString codigo, nombre, cod_externo, cod_aduana;
    int granel = 0;
};

}  // namespace

// --- bultos ----------------------------------------------------------------------------------

bultos::bultos(DBConn& db, DBConn& dbDna) : cons(db), consDNA(dbDna)
{
    // The table has to exist before the synchronisation, whose first step is to read the codes
    // already stored in it.
    existe_tabla();
    sincronizo_bultos();
}

// The widths in the create statement (3, 42, 3, 255) must stay equal to the largo_ constants that
// verifico_largos checks against. The index on codigo is not unique, so the database accepts
// repeated codes; keeping one row per code rests on the check in alta and on the set of codes in
// sincronizo_bultos.
void bultos::existe_tabla()
{
    cons.Close();
    esquema::aseguro_tablas_tolerante(cons.Database(),
                                      {QStringLiteral("create table DUA00016 (codigo varchar(3), nombre varchar(42), "
                                                      "cod_externo varchar(3), cod_aduana varchar(255), granel integer)"),
                                       QStringLiteral("create index DUA00016PX on DUA00016 (codigo)")},
                                      QStringLiteral("Tipos de bulto"));
}

// Works in three stages: collect the codes of the main table, read the reference rows with other
// codes into memory, then insert those in one transaction. Existing rows are left alone, so
// changes the user made to a type survive the next start. An ErrorBase from either read is logged
// and ends the work without inserting anything.
void bultos::sincronizo_bultos()
{
    DBConn& db = cons.Database();
    // The same codes are kept in two forms: presentes for testing membership while inserting, and
    // citados, already quoted, for building the SQL filter.
    QSet<QString> presentes;
    QStringList citados;
    try {
        lineas_sql(cons, {QStringLiteral("select codigo from DUA00016")});
        cons.Open();
        for (; !cons.Eof(); cons.Next()) {
            const QString c = cons.FieldByName(QStringLiteral("codigo")).AsString();
            presentes.insert(c);
            citados << cons.StrQuoted(c);
        }
        cons.Close();
    } catch (const ErrorBase& e) {
        cons.Close();
        qCWarning(lcInicio).noquote() << "Tipos de bulto: no se pudo leer DUA00016 de la base principal:" << e.texto();
        return;
    }

    // Rows gathered before a failed read are dropped with this vector, since the function returns
    // before using them when leida is false.
    std::vector<FilaBulto> nuevas;
    const bool leida = leo_referencia(consDNA.Database(), QStringLiteral("DUA00016"), [&] {
        consDNA.Close();
        consDNA.SQL.Clear();
        consDNA.SQL.Add(QStringLiteral("select * from DUA00016"));
        // With codes A and B stored, the filter becomes "where codigo not in(A,B)", each code
        // quoted. With an empty main table there is nothing to exclude and the brackets would be
        // empty, so the clause is left out and the whole reference list is read.
        if (!citados.isEmpty())
            consDNA.SQL.Add(QStringLiteral("where codigo not in(") + citados.join(QLatin1Char(',')) + QLatin1Char(')'));
        consDNA.Open();
        for (; !consDNA.Eof(); consDNA.Next()) {
            FilaBulto f;
            f.codigo = consDNA.FieldByName(QStringLiteral("codigo")).AsString();
            f.nombre = consDNA.FieldByName(QStringLiteral("nombre")).AsString();
            f.cod_externo = consDNA.FieldByName(QStringLiteral("cod_externo")).AsString();
            f.cod_aduana = consDNA.FieldByName(QStringLiteral("cod_aduana")).AsString();
            f.granel = consDNA.FieldByName(QStringLiteral("granel")).AsInteger();
            nuevas.push_back(f);
        }
        consDNA.Close();
    });
    if (!leida) {
        consDNA.Close();
        qCWarning(lcInicio).noquote() << "Tipos de bulto: la lista de referencia no se pudo leer; no se agregó ninguno";
        return;
    }
    if (nuevas.empty())
        return;

    Transaccion tx(db);
    for (const FilaBulto& f : nuevas) {
        if (presentes.contains(f.codigo))
            continue;       // the reference list repeats a code: the first row is kept
        // The length checks run per row, so one text that is too long costs that row alone: the
        // loop logs it and goes on with the next. A name of 43 characters, for instance, is
        // skipped because largo_nombre is 42.
        try {
            verifico_largo(f.codigo, largo_codigo, QStringLiteral("el código del tipo de bulto"));
            verifico_largo(f.nombre, largo_nombre, QStringLiteral("el nombre del tipo de bulto"));
            verifico_largo(f.cod_externo, largo_cod_externo, QStringLiteral("el código externo del tipo de bulto"));
            verifico_largo(f.cod_aduana, largo_cod_aduana, QStringLiteral("el código de aduana del tipo de bulto"));
        } catch (const ErrorBase& e) {
            qCWarning(lcInicio).noquote() << "Tipo de bulto" << f.codigo << "no copiado de la lista de referencia:"
                                          << e.texto();
            continue;
        }
        // The insert names no columns, so the values must follow the order of the create
        // statement: codigo, nombre, cod_externo, cod_aduana, granel. A column added or moved
        // there has to be matched here and in alta.
        const QString insercion = QStringLiteral("insert into DUA00016 values (\n") + cons.StrQuoted(f.codigo)
                                  + QStringLiteral("\n,") + cons.StrQuoted(f.nombre) + QStringLiteral("\n,")
                                  + cons.StrQuoted(f.cod_externo) + QStringLiteral("\n,") + cons.StrQuoted(f.cod_aduana)
                                  + QStringLiteral("\n,") + QString::number(f.granel) + QStringLiteral("\n)");
        // The code joins presentes only after its insert succeeded. If the first of two rows with
        // the same code is refused or too long, the second is still tried.
        if (ejecuto_tolerante(db, insercion, QStringLiteral("Tipos de bulto")))
            presentes.insert(f.codigo);
    }
    tx.commit();
}

// Clears the record in memory and touches neither the database nor ultimo_error.
void bultos::inicializar()
{
    codigo.clear();
    nombre.clear();
    codExterno.clear();
    codAduana.clear();
    granel = false;
}

// Looks the code up exactly as given, without trimming it. The fields are assigned only when a row
// is found, so a caller that wants an empty record after a miss must call inicializar first.
bool bultos::cargo(const QString& cod)
{
    lineas_sql(cons, {QStringLiteral("select * from DUA00016"), QStringLiteral("where codigo =") + cons.StrQuoted(cod)});
    cons.Open();
    const bool hay = !cons.Eof();
    if (hay) {
        codigo = cons.FieldByName(QStringLiteral("codigo")).AsString();
        nombre = cons.FieldByName(QStringLiteral("nombre")).AsString();
        codExterno = cons.FieldByName(QStringLiteral("cod_externo")).AsString();
        codAduana = cons.FieldByName(QStringLiteral("cod_aduana")).AsString();
        // Only the number 1 means bulk; a stored 2 loads as false, and modificar would then write
        // it back as 0. es_granel applies the same test.
        granel = cons.FieldByName(QStringLiteral("granel")).AsInteger() == 1;
    }
    cons.Close();
    return hay;
}

// Throws ErrorBase at the first text that exceeds its width, so it belongs inside ejecuto, where
// the message ends up in ultimo_error.
void bultos::verifico_largos() const
{
    verifico_largo(codigo, largo_codigo, QStringLiteral("el código del tipo de bulto"));
    verifico_largo(nombre, largo_nombre, QStringLiteral("el nombre del tipo de bulto"));
    verifico_largo(codExterno, largo_cod_externo, QStringLiteral("el código externo"));
    verifico_largo(codAduana, largo_cod_aduana, QStringLiteral("el código de aduana"));
}

// Common frame of the writing methods. The previous reason is cleared first, so after a success
// ultimo_error is empty. An ErrorBase may arrive while a look-up still has cons open, hence the
// Close before returning false; exceptions of other types pass through.
template <typename F>
bool bultos::ejecuto(F&& escritura)
{
    ultimo_error.clear();
    try {
        escritura();
        return true;
    } catch (const ErrorBase& e) {
        cons.Close();
        ultimo_error = e.texto();
        return false;
    }
}

// The checks go from cheap to costly: empty code, lengths, then the query for a duplicate. existe
// uses the same cons, so it must run before the insert text is put there. A code made only of
// blanks counts as empty, but an accepted code is stored untrimmed.
bool bultos::alta()
{
    return ejecuto([&] {
        if (codigo.trimmed().isEmpty())
            throw ErrorBase(QStringLiteral("Falta codigo"));
        verifico_largos();
        // One row per code: every look-up by code takes the first row it finds.
        if (existe(codigo))
            throw ErrorBase(QStringLiteral("Ya existe un tipo de bulto con el codigo ") + codigo);
        lineas_sql(cons, {QStringLiteral("insert into DUA00016 values ("), cons.StrQuoted(codigo),
                          QStringLiteral(",") + cons.StrQuoted(nombre), QStringLiteral(",") + cons.StrQuoted(codExterno),
                          QStringLiteral(",") + cons.StrQuoted(codAduana),
                          granel ? QStringLiteral(",1") : QStringLiteral(",0"), QStringLiteral(")")});
        cons.ExecSQL();
    });
}

// codigo serves as the key and is not itself rewritten, so changing it in the record points the
// update at another row instead of renaming the type. True means that the statement ran; the
// number of rows it matched is not looked at.
bool bultos::modificar()
{
    return ejecuto([&] {
        verifico_largos();
        lineas_sql(cons, {QStringLiteral("update DUA00016 set"), QStringLiteral("nombre = ") + cons.StrQuoted(nombre),
                          QStringLiteral(",cod_externo = ") + cons.StrQuoted(codExterno),
                          QStringLiteral(",cod_aduana = ") + cons.StrQuoted(codAduana),
                          granel ? QStringLiteral(",granel = 1") : QStringLiteral(",granel = 0"),
                          QStringLiteral("where codigo = ") + cons.StrQuoted(codigo)});
        cons.ExecSQL();
    });
}

// Works on the code passed in and leaves the loaded record as it is. As in modificar, true does
// not tell whether a row had that code.
bool bultos::eliminar(const QString& cod)
{
    return ejecuto([&] {
        lineas_sql(cons, {QStringLiteral("delete from DUA00016"), QStringLiteral("where codigo = ") + cons.StrQuoted(cod)});
        cons.ExecSQL();
    });
}

// Closes cons before returning, which lets alta and salvo_codigo_aduana use the same query right
// after. It has no catch of its own, so callers that report through ultimo_error must call it
// inside ejecuto.
bool bultos::existe(const QString& cod)
{
    lineas_sql(cons, {QStringLiteral("select nombre from DUA00016"), QStringLiteral("where codigo = ") + cons.StrQuoted(cod)});
    cons.Open();
    const bool r = !cons.Eof();
    cons.Close();
    return r;
}

// The fallback is one blank and not an empty text, so a caller testing for a miss with isEmpty
// would not notice it.
QString bultos::doy_nombre(const QString& c)
{
    lineas_sql(cons, {QStringLiteral("select nombre from DUA00016 where codigo=") + cons.StrQuoted(c)});
    cons.Open();
    const QString r = cons.Eof() ? QStringLiteral(" ") : cons.FieldByName(QStringLiteral("nombre")).AsString();
    cons.Close();
    return r;
}

// Nothing keeps names unique. If two types share one, the code of whichever row the database
// returns first is given, as the query has no order.
QString bultos::doy_codigo(const QString& n)
{
    lineas_sql(cons, {QStringLiteral("select codigo from DUA00016 where nombre=") + cons.StrQuoted(n)});
    cons.Open();
    const QString r = cons.Eof() ? QString() : cons.FieldByName(QStringLiteral("codigo")).AsString();
    cons.Close();
    return r;
}

// A list with a single type is left with that type selected; with none, or with two or more,
// nothing is selected here.
void bultos::cargo_combo_nombre(ListaItems& combo)
{
    combo.limpio();
    lineas_sql(cons, {QStringLiteral("select codigo, nombre from DUA00016"), QStringLiteral("order by nombre")});
    cons.Open();
    for (; !cons.Eof(); cons.Next())
        combo.agrego_clave(cons.FieldByName(QStringLiteral("nombre")).AsString(),
                           cons.FieldByName(QStringLiteral("codigo")).AsString());
    cons.Close();
    if (combo.cantidad() == 1)
        combo.selecciono(0);
}

// Text and key of each item are both the code. The query has no "order by", so the order of the
// items is up to the database.
void bultos::cargo_combo_codigo(ListaItems& combo)
{
    combo.limpio();
    lineas_sql(cons, {QStringLiteral("select codigo from DUA00016")});
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        const QString c = cons.FieldByName(QStringLiteral("codigo")).AsString();
        combo.agrego_clave(c, c);
    }
    cons.Close();
    if (combo.cantidad() == 1)
        combo.selecciono(0);
}

// One query feeds both lists, which is what keeps their positions aligned; two queries without an
// order could return the rows differently. Both items of a row carry the code as key. Unlike the
// other two fillers, it does not select a lone row.
void bultos::cargo_combo_codigoNombre(ListaItems& cboCod, ListaItems& cboNom)
{
    cboCod.limpio();
    cboNom.limpio();
    lineas_sql(cons, {QStringLiteral("select codigo,nombre from DUA00016")});
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        const QString c = cons.FieldByName(QStringLiteral("codigo")).AsString();
        cboCod.agrego_clave(c, c);
        cboNom.agrego_clave(cons.FieldByName(QStringLiteral("nombre")).AsString(), c);
    }
    cons.Close();
}

// The two sources can differ, because the main copy may have been edited through
// salvo_codigo_aduana. In the reference branch the outcome of leo_referencia is not passed on: a
// failed read and an unknown code both leave r empty.
QString bultos::doy_cod_aduana(const QString& cod, bool desdeDNA)
{
    QString r;
    if (desdeDNA) {
        leo_referencia(consDNA.Database(), QStringLiteral("DUA00016"), [&] {
            lineas_sql(consDNA, {QStringLiteral("select cod_aduana from DUA00016 where codigo=") + consDNA.StrQuoted(cod)});
            consDNA.Open();
            if (!consDNA.Eof())
                r = consDNA.FieldByName(QStringLiteral("cod_aduana")).AsString();
            consDNA.Close();
        });
        return r;
    }
    lineas_sql(cons, {QStringLiteral("select cod_aduana from DUA00016 where codigo=") + cons.StrQuoted(cod)});
    cons.Open();
    if (!cons.Eof())
        r = cons.FieldByName(QStringLiteral("cod_aduana")).AsString();
    cons.Close();
    return r;
}

// Each step has its own ejecuto, and returning at the first false keeps that step's reason in
// ultimo_error, which the next ejecuto would clear. All four lengths are checked, including that
// of codExterno, even though the update does not write that field.
bool bultos::salvo_codigo_aduana()
{
    if (!ejecuto([&] { verifico_largos(); }))
        return false;
    bool hay = false;
    // existe runs inside ejecuto because a database error would otherwise leave this method as an
    // exception instead of as false.
    if (!ejecuto([&] { hay = existe(codigo); }))
        return false;
    if (!hay) {
        // Adding the type also empties codExterno in the record in memory, not just in the new
        // row. On the update path the field keeps its value, which may differ from the stored one.
        codExterno.clear();
        return alta();
    }
    return ejecuto([&] {
        lineas_sql(cons, {QStringLiteral("update DUA00016 set"), QStringLiteral("nombre = ") + cons.StrQuoted(nombre),
                          QStringLiteral(",cod_aduana = ") + cons.StrQuoted(codAduana),
                          granel ? QStringLiteral(",granel = 1") : QStringLiteral(",granel = 0"),
                          QStringLiteral("where codigo = ") + cons.StrQuoted(codigo)});
        cons.ExecSQL();
    });
}

// An unknown code answers false, just like a known type that is not bulk.
bool bultos::es_granel(const QString& tipo_bulto)
{
    lineas_sql(cons, {QStringLiteral("Select granel from DUA00016"), QStringLiteral("where codigo=") + cons.StrQuoted(tipo_bulto)});
    cons.Open();
    const bool r = !cons.Eof() && cons.FieldByName(QStringLiteral("granel")).AsInteger() == 1;
    cons.Close();
    return r;
}

// Searches by name, not by code. A miss gives three blanks, the full width of cod_externo, while a
// row with an empty external code gives what is stored.
QString bultos::doy_codigo_ext(const QString& nom)
{
    lineas_sql(cons, {QStringLiteral("select cod_externo from DUA00016 where nombre=") + cons.StrQuoted(nom)});
    cons.Open();
    const QString r = cons.Eof() ? QStringLiteral("   ") : cons.FieldByName(QStringLiteral("cod_externo")).AsString();
    cons.Close();
    return r;
}

// Does not go through ejecuto: a text of more than three characters raises ErrorBase before the
// statement is built, and ultimo_error stays as it was. The codExterno of the loaded record is not
// updated either.
void bultos::grabo_cod_ext(const QString& cod, const QString& cod_ext)
{
    verifico_largo(cod_ext, largo_cod_externo, QStringLiteral("el código externo"));
    lineas_sql(cons, {QStringLiteral("update DUA00016 set cod_externo=") + cons.StrQuoted(cod_ext),
                      QStringLiteral(" where codigo=") + cons.StrQuoted(cod)});
    cons.ExecSQL();
}

// Searches for cod among the external codes but leaves out the row whose own code is the same
// text. For "AB", a type coded "AB" with external code "AB" is ignored, while a type coded "CD"
// with external code "AB" gives its name.
QString bultos::doy_nombre_ext(const QString& cod)
{
    lineas_sql(cons, {QStringLiteral("select nombre from DUA00016 where cod_externo=") + cons.StrQuoted(cod),
                      QStringLiteral("and codigo<>") + cons.StrQuoted(cod)});
    cons.Open();
    const QString r = cons.Eof() ? QString() : cons.FieldByName(QStringLiteral("nombre")).AsString();
    cons.Close();
    return r;
}

// --- Crt_Bultos ------------------------------------------------------------------------------

Crt_Bultos::Crt_Bultos(DBConn& db) : cons(db)
{
    // Must be asked before the tables are ensured; afterwards the table would normally be there
    // and the flag could no longer tell a first creation.
    se_creo_tabla = !esquema::existe_tabla(db, QStringLiteral("TRAsocCrtBultos"));
    esquema::aseguro_tablas_tolerante(
        db,
        {QStringLiteral("create table TRAsocCrtBultos (codigo integer, codPais integer, TextoInternacional varchar(240), "
                        "TextoNacional varchar(3), ValidoDesde varchar(8))"),
         QStringLiteral("create index TRAsocCrtBultosPX on TRAsocCrtBultos (codigo)"),
         QStringLiteral("create index TRAsocCrtBultosX01 on TRAsocCrtBultos (codpais,textointernacional)")},
        QStringLiteral("Equivalencias de bultos"));
}

// The text must match as the database compares it, with no trimming or partial search here. Column
// names appear in differing case in this class, which is harmless because unquoted SQL identifiers
// ignore case.
QString Crt_Bultos::DoyCodigoNacional(const QString& cod, int Pais)
{
    lineas_sql(cons, {QStringLiteral("select textonacional from TRAsocCrtBultos"),
                      QStringLiteral("where  codpais = ") + QString::number(Pais),
                      QStringLiteral("and TextoInternacional = ") + cons.StrQuoted(cod)});
    cons.Open();
    const QString r = cons.Eof() ? QString() : cons.FieldByName(QStringLiteral("textonacional")).AsString();
    cons.Close();
    return r;
}

}  // namespace dravolt
