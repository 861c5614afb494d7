/*
 * Answers questions about customs offices, their operative places and default warehouses, nearly
 * always with a fresh SQL statement per call. An `aduanas` object works with two queries, `cons`
 * on the reference database and `consBD` on the main one, and several look-ups pick between them
 * by the sign of the code. Methods reuse these members, so a statement is set, opened, read and
 * closed before the next one takes the same query. Reference reads run inside `leo_referencia` and
 * hand their result out through a captured local, which keeps its empty or zero start value when
 * no row is found. The public fields form one editable record: `inicializo` or `Cargo` prepares it
 * and `salvo` writes it.
 */
#include "reference/te_aduanas.h"

#include "database/consultas.h"
#include "database/transaccion.h"
#include "reference/utiles_referencia.h"

namespace dravolt {

// All three start out null and have to be assigned before anything dereferences them.
std::unique_ptr<aduanas> gl_aduanas;
std::unique_ptr<lugar_operativo> gl_lugar_operativo;
std::unique_ptr<deposito_def> gl_deposito_def;

namespace {

// Opens the statement of `q` and calls `fila` for every row.
template <typename F>
void recorro(TVtxQuery& q, F&& fila)
{
    q.Open();
    // Eof is tested before the first call, so an empty result never reaches `fila`. The callback
    // reads the current row through the same query, so it must not move, reopen or close `q`: the
    // loop still has to call Next on it.
    for (; !q.Eof(); q.Next())
        fila();
    q.Close();
}

// The same for a statement with '?' marks, `valores` bound to them: prepared once per
// connection, as a list the editors fill again at every opening is read.
template <typename F>
void recorro(TVtxQuery& q, const QVariantList& valores, F&& fila)
{
    // The statement text has to be set in `q` beforehand, with one value in `valores` for each '?'
    // in the same order.
    q.AbroPreparada(valores);
    for (; !q.Eof(); q.Next())
        fila();
    q.Close();
}

}  // namespace

// --- aduanas ---------------------------------------------------------------------------------

aduanas::aduanas(DBConn& db, DBConn& dbMic) : cons(db), consBD(dbMic)
{
}

// Code 0 is what makes the next `salvo` insert a new office, so clearing the record also detaches
// it from the row it was loaded from.
void aduanas::inicializo()
{
    codigo = 0;
    Codigo_DNA.clear();
    Pais = 0;
    Nombre.clear();
}

bool aduanas::Cargo(int Cod)
{
    lineas_sql(consBD, {QStringLiteral("select * from TR600118"), QStringLiteral("where codigo = ") + QString::number(Cod)});
    consBD.Open();
    const bool hay = !consBD.Eof();
    // The fields are filled only when a row exists, and `codigo` then comes from that row, so a
    // later `salvo` updates the office instead of creating another.
    if (hay) {
        codigo = consBD.FieldByName(QStringLiteral("codigo")).AsInteger();
        Codigo_DNA = consBD.FieldByName(QStringLiteral("codigo_dna")).AsString();
        Pais = consBD.FieldByName(QStringLiteral("pais")).AsInteger();
        Nombre = consBD.FieldByName(QStringLiteral("nombre")).AsString();
    }
    consBD.Close();
    return hay;
}

// One path serves both cases: a new office first gets a row holding nothing but its code, then the
// update that also serves existing offices fills in the other columns.
void aduanas::salvo()
{
    // Both lengths are checked before the transaction starts, so a refused text leaves no
    // half-made row and `codigo` unchanged.
    verifico_largo(Nombre, kNombre, QStringLiteral("el nombre de la aduana"));
    verifico_largo(Codigo_DNA, kCodigoDna, QStringLiteral("el código de la aduana"));
    DBConn& db = consBD.Database();
    const int codigo_antes = codigo;
    try {
        Transaccion tx(db);
        if (codigo == 0) {
            // The allocation lock holds until this transaction ends, so another workstation
            // reads the smallest code only after this office's row is there.
            codigo = con_asignacion_de_claves(db, QStringLiteral("TR600118"), [&]() -> int {
                // Reading the minimum and inserting the row that claims the new code both belong
                // inside this callback. With the insert moved out, two workstations could read the
                // same minimum and pick the same code.
                lineas_sql(consBD, {QStringLiteral("select min(Codigo) from TR600118")});
                consBD.Open();
                const int minimo = consBD.Eof() ? 0 : consBD.Fields(0).AsInteger();
                consBD.Close();
                // The inner min keeps new codes below zero, away from the reference offices: a
                // smallest code of -4 gives -5, while no row, 0 or a positive minimum gives -1.
                // Deleting the office with the smallest code frees that code: with -3 gone and -2
                // now the smallest, the next office is -3 again.
                const int nuevo = std::min(minimo, 0) - 1;
                lineas_sql(consBD, {QStringLiteral("insert into TR600118 (codigo) values (") + QString::number(nuevo)
                                    + QLatin1Char(')')});
                consBD.ExecSQL();
                return nuevo;
            });
        }
        lineas_sql(consBD, {QStringLiteral("update TR600118 set"),
                            QStringLiteral("nombre=") + consBD.StrQuoted(Nombre) + QLatin1Char(','),
                            QStringLiteral("pais=") + QString::number(Pais) + QLatin1Char(','),
                            QStringLiteral("codigo_dna = ") + consBD.StrQuoted(Codigo_DNA),
                            QStringLiteral("where codigo=") + QString::number(codigo)});
        consBD.ExecSQL();
        tx.commit();
    } catch (...) {
        // If the update or the commit fails after, say, -5 was allocated, the record returns to 0.
        // Otherwise a second attempt would take the update path for a row that was not kept. For
        // an existing office this puts back the same value.
        codigo = codigo_antes;
        throw;
    }
}

// Only the table row goes; the fields in memory stay as they were, even when `Cod` is the office
// loaded in them.
void aduanas::eliminar(int Cod)
{
    lineas_sql(consBD, {QStringLiteral("delete from TR600118"), QStringLiteral("where codigo = ") + QString::number(Cod)});
    consBD.ExecSQL();
}

QString aduanas::doy_Nombre(int Cod)
{
    QString r;
    // Code 0 also takes this branch; as own codes start at -1, it normally finds no row and the
    // answer is an empty text.
    if (Cod <= 0) {
        // The '?' keeps the statement text identical for every code, so the one prepared statement
        // serves repeated look-ups.
        lineas_sql(consBD, {QStringLiteral("select nombre from TR600118"), QStringLiteral("where codigo = ?")});
        consBD.AbroPreparada({Cod});
        if (!consBD.Eof())
            r = consBD.FieldByName(QStringLiteral("nombre")).AsString();
        consBD.Close();
    } else {
        leo_referencia(cons.Database(), QStringLiteral("DUA00002"), [&] {
            lineas_sql(cons, {QStringLiteral("select nombre from DUA00002"), QStringLiteral("where codigo = ?")});
            cons.AbroPreparada({Cod});
            if (!cons.Eof())
                r = cons.FieldByName(QStringLiteral("nombre")).AsString();
            cons.Close();
        });
    }
    return r;
}

QString aduanas::doy_CodigoDNA(int Codigo)
{
    QString r;
    // Same split as in `doy_Nombre`: for example -2 is looked up in the main database and 15 in
    // the reference one.
    if (Codigo <= 0) {
        lineas_sql(consBD, {QStringLiteral("SELECT codigo_dna"), QStringLiteral("FROM TR600118"),
                            QStringLiteral("WHERE codigo = ") + QString::number(Codigo)});
        consBD.Open();
        if (!consBD.Eof())
            r = consBD.FieldByName(QStringLiteral("codigo_dna")).AsString();
        consBD.Close();
    } else {
        leo_referencia(cons.Database(), QStringLiteral("DUA00002"), [&] {
            lineas_sql(cons, {QStringLiteral("select Codigo_DNA from DUA00002"),
                              QStringLiteral("where codigo = ") + QString::number(Codigo)});
            cons.Open();
            if (!cons.Eof())
                r = cons.FieldByName(QStringLiteral("Codigo_DNA")).AsString();
            cons.Close();
        });
    }
    return r;
}

int aduanas::Doy_Codigo_Por_Nombre_y_Pais(const QString& Nom, int CodPais)
{
    int r = 0;
    leo_referencia(cons.Database(), QStringLiteral("DUA00002"), [&] {
        lineas_sql(cons, {QStringLiteral("select Codigo from DUA00002"), QStringLiteral("where Nombre = ") + cons.StrQuoted(Nom),
                          QStringLiteral("and Pais = ") + QString::number(CodPais)});
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("Codigo")).AsInteger();
        cons.Close();
    });
    // 0 is never a real office, so it doubles as "not found" and lets the search go on to the own
    // offices. When both tables hold the name for that country, the reference office wins.
    if (r != 0)
        return r;
    lineas_sql(consBD, {QStringLiteral("select Codigo from TR600118"), QStringLiteral("where Nombre = ") + consBD.StrQuoted(Nom),
                        QStringLiteral("and Pais = ") + QString::number(CodPais)});
    consBD.Open();
    if (!consBD.Eof())
        r = consBD.FieldByName(QStringLiteral("Codigo")).AsInteger();
    consBD.Close();
    return r;
}

void aduanas::CargoCombo(ListaItems& combo, int CodPais)
{
    // Emptied first, because both reads below append to the list. Neither statement has an order
    // by, so within each group the rows arrive in whatever order the database returns them.
    combo.limpio();
    leo_referencia(cons.Database(), QStringLiteral("DUA00002"), [&] {
        lineas_sql(cons, {QStringLiteral("select Codigo, Nombre from DUA00002"), QStringLiteral("where pais = ?")});
        recorro(cons, {CodPais}, [&] {
            combo.agrego(cons.FieldByName(QStringLiteral("Nombre")).AsString(),
                         cons.FieldByName(QStringLiteral("Codigo")).AsInteger());
        });
    });
    // Own offices are read outside the reference callback and added after its rows. Their negative
    // codes cannot clash with the positive ones already in the list.
    lineas_sql(consBD, {QStringLiteral("select Codigo, Nombre from TR600118"), QStringLiteral("where pais = ?")});
    recorro(consBD, {CodPais}, [&] {
        combo.agrego(consBD.FieldByName(QStringLiteral("Nombre")).AsString(),
                     consBD.FieldByName(QStringLiteral("Codigo")).AsInteger());
    });
}

void aduanas::CargoComboPropias(ListaItems& combo, int CodPais)
{
    combo.limpio();
    lineas_sql(consBD, {QStringLiteral("select Codigo, Nombre from TR600118"),
                        QStringLiteral("where pais = ") + QString::number(CodPais)});
    recorro(consBD, [&] {
        combo.agrego(consBD.FieldByName(QStringLiteral("Nombre")).AsString(),
                     consBD.FieldByName(QStringLiteral("Codigo")).AsInteger());
    });
}

// `codigo_` is the office being edited, left out so that it does not count as its own duplicate.
// Passing 0 for a new office excludes nothing, since own codes are negative.
bool aduanas::existe_nombre(const QString& nombre, int pais, int codigo_)
{
    lineas_sql(consBD, {QStringLiteral("select * from TR600118"), QStringLiteral("where Nombre=") + consBD.StrQuoted(nombre),
                        QStringLiteral("and pais=") + QString::number(pais),
                        QStringLiteral("and codigo<>") + QString::number(codigo_)});
    consBD.Open();
    const bool r = !consBD.Eof();
    consBD.Close();
    return r;
}

bool aduanas::existe_codigo_dna(const QString& codigo_dna, int pais, int codigo_)
{
    bool r = false;
    leo_referencia(cons.Database(), QStringLiteral("DUA00002"), [&] {
        lineas_sql(cons, {QStringLiteral("select * from DUA00002"), QStringLiteral("where Codigo_DNA=") + cons.StrQuoted(codigo_dna),
                          QStringLiteral("and pais=") + QString::number(pais),
                          QStringLiteral("and codigo<>") + QString::number(codigo_)});
        cons.Open();
        r = !cons.Eof();
        cons.Close();
    });
    return r;
}

// Unlike `doy_CodigoDNA`, this asks the reference table whatever the sign of `Cod`, so the code of
// an own office gives an empty text.
QString aduanas::doyCodigo(int Cod, int)
{
    QString r;
    leo_referencia(cons.Database(), QStringLiteral("DUA00002"), [&] {
        lineas_sql(cons, {QStringLiteral("select Codigo_DNA from DUA00002"), QStringLiteral("where codigo = ") + QString::number(Cod)});
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("Codigo_DNA")).AsString();
        cons.Close();
    });
    return r;
}

bool aduanas::cargoPorNombre(const QString& Cod)
{
    int hallado = 0;
    const bool leido = leo_referencia(cons.Database(), QStringLiteral("DUA00002"), [&] {
        lineas_sql(cons, {QStringLiteral("select codigo from DUA00002"), QStringLiteral("where Codigo_DNA = ") + cons.StrQuoted(Cod)});
        cons.Open();
        if (!cons.Eof())
            hallado = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        cons.Close();
    });
    // A false from `leo_referencia` and a search without a match end the same way, before any
    // field of the record has changed.
    if (!leido || hallado == 0)
        return false;
    codigo = hallado;
    return Cargo(codigo);
}

// --- lugar_operativo -------------------------------------------------------------------------

lugar_operativo::lugar_operativo(DBConn& db) : cons(db)
{
}

void lugar_operativo::cargo_combo(int aduana, ListaItems& combo)
{
    combo.limpio();
    leo_referencia(cons.Database(), QStringLiteral("TR600099"), [&] {
        // The two columns the list shows: a statement kept prepared on the connection keeps the
        // columns it was prepared with, which "select *" would tie to the table's columns then.
        lineas_sql(cons, {QStringLiteral("select codigo, nombre from TR600099"), QStringLiteral("where aduana = ?"),
                          QStringLiteral("order by nombre")});
        recorro(cons, {aduana}, [&] {
            combo.agrego(cons.FieldByName(QStringLiteral("nombre")).AsString(),
                         cons.FieldByName(QStringLiteral("codigo")).AsInteger());
        });
    });
}

// A name is looked up within one office, so the same name under another office is not mistaken for
// it. The answer is 0 when there is no match and the first row returned when there are several.
int lugar_operativo::doy_codigo(int aduana, const QString& nombre)
{
    int r = 0;
    leo_referencia(cons.Database(), QStringLiteral("TR600099"), [&] {
        lineas_sql(cons, {QStringLiteral("select codigo from TR600099"), QStringLiteral("where aduana=") + QString::number(aduana),
                          QStringLiteral("and nombre=") + cons.StrQuoted(nombre)});
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        cons.Close();
    });
    return r;
}

QString lugar_operativo::doy_nombre(int codigo)
{
    QString r;
    leo_referencia(cons.Database(), QStringLiteral("TR600099"), [&] {
        lineas_sql(cons, {QStringLiteral("select nombre from TR600099"), QStringLiteral("where codigo=?")});
        cons.AbroPreparada({codigo});
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("nombre")).AsString();
        cons.Close();
    });
    return r;
}

QString lugar_operativo::doy_codigo_dna(int codigo)
{
    QString r;
    leo_referencia(cons.Database(), QStringLiteral("TR600099"), [&] {
        lineas_sql(cons, {QStringLiteral("select codigo_dna from TR600099"), QStringLiteral("where codigo=") + QString::number(codigo)});
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("codigo_dna")).AsString();
        cons.Close();
    });
    return r;
}

// --- deposito_def ----------------------------------------------------------------------------

deposito_def::deposito_def(DBConn& db) : cons(db)
{
}

// Only positive codes count here, since own offices and 0 are passed over: (5, 7) and (5, -2) both
// look up office 5, (-1, 7) looks up 7, and (-1, -2) leaves 0.
QString deposito_def::doy_codigo(int aduana1, int aduana2)
{
    int aduana = 0;
    if (aduana1 > 0 && aduana2 > 0) {
        aduana = aduana1;
    } else {
        if (aduana1 > 0)
            aduana = aduana1;
        if (aduana2 > 0)
            aduana = aduana2;
    }
    QString r;
    leo_referencia(cons.Database(), QStringLiteral("TR600014"), [&] {
        // The query runs even when `aduana` stayed 0; the result is then empty as long as no row
        // is stored under office 0.
        lineas_sql(cons, {QStringLiteral("select deposito from TR600014"), QStringLiteral("where aduana=") + QString::number(aduana)});
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("deposito")).AsString();
        cons.Close();
    });
    return r;
}

}  // namespace dravolt
