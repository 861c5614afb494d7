/*
 * Looks up places by country in a reference table and stores the text of a route between two
 * places. The class lugares only reads, wrapping each query in leo_referencia, so its results stay
 * empty when nothing could be read. The class ruta owns its table: salvo joins the given lines
 * into one text and cuts it into numbered pieces, and cargo returns those pieces in order. A
 * loaded route is therefore not split where the saved lines were.
 */
#include "reference/te_lugares.h"

#include "database/esquema.h"
#include "database/transaccion.h"
#include "reference/utiles_referencia.h"

namespace dravolt {

std::unique_ptr<lugares> gl_lugares;
std::unique_ptr<ruta> gl_ruta;

// --- lugares ---------------------------------------------------------------------------------

lugares::lugares(DBConn& db) : cons(db)
{
}

// The list is emptied before the guarded read, so if the table cannot be read the places of a
// previously chosen country do not remain on show.
void lugares::cargo_combo(const QString& pais, ListaItems& combo)
{
    combo.limpio();
    leo_referencia(cons.Database(), QStringLiteral("DUA00132"), [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select nombre, lugar from DUA00132"));
        cons.SQL.Add(QStringLiteral("where pais=") + cons.StrQuoted(pais));
        cons.SQL.Add(QStringLiteral("order by nombre"));
        cons.Open();
        for (; !cons.Eof(); cons.Next())
            combo.agrego_clave(cons.FieldByName(QStringLiteral("nombre")).AsString(),
                               cons.FieldByName(QStringLiteral("lugar")).AsString());
        cons.Close();
    });
}

// Builds the result as country, blank, place: country "XX" with place "YYY" gives "XX YYY". An
// unknown name and a failed read both give an empty text.
QString lugares::doy_iso_por_pais_y_nombre(const QString& pais, const QString& lugar)
{
    QString r;
    leo_referencia(cons.Database(), QStringLiteral("DUA00132"), [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from DUA00132"));
        cons.SQL.Add(QStringLiteral("where pais=") + cons.StrQuoted(pais));
        cons.SQL.Add(QStringLiteral("and nombre=") + cons.StrQuoted(lugar));
        cons.Open();
        if (!cons.Eof())
            r = cons.FieldByName(QStringLiteral("pais")).AsString() + QLatin1Char(' ')
                + cons.FieldByName(QStringLiteral("lugar")).AsString();
        cons.Close();
    });
    return r;
}

// --- ruta ------------------------------------------------------------------------------------

ruta::ruta(DBConn& db) : cons(db)
{
    existe_tabla();
    // Runs after existe_tabla because the column must exist before it can be widened. Its width
    // has to hold the pieces of largo_pieza characters that salvo writes.
    amplio_columna(QStringLiteral("TR600117"), QStringLiteral("texto"), largo_pieza, cons);
}

void ruta::existe_tabla()
{
    // The office column comes with the schema upgrades.
    cons.Close();
    esquema::aseguro_tablas(cons.Database(),
                            {QStringLiteral("create table TR600117 (partida integer, destino integer, orden integer, "
                                            "texto varchar(240))"),
                             QStringLiteral("create index TR600117PX on TR600117 (partida,destino,orden)")});
}

// Returns false and leaves lineas untouched when no row matches. Pieces are cut by length,
// possibly inside a word, so joining them again needs no separator.
bool ruta::cargo(int lugar_partida, int lugar_destino, int aduana, QStringList& lineas)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600117"));
    cons.SQL.Add(QStringLiteral("where destino=") + QString::number(lugar_destino));
    cons.SQL.Add(QStringLiteral("and partida=") + QString::number(lugar_partida));
    // An aduana of 0 or less drops the filter, so rows of all offices come back sorted by orden
    // alone. salvo differs: there 0 is matched like any other office number.
    if (aduana > 0)
        cons.SQL.Add(QStringLiteral("and aduana=") + QString::number(aduana));
    cons.SQL.Add(QStringLiteral("order by orden"));
    cons.Open();
    QStringList leidas;
    for (; !cons.Eof(); cons.Next())
        leidas << cons.FieldByName(QStringLiteral("texto")).AsString();
    cons.Close();
    if (leidas.isEmpty())
        return false;
    lineas = leidas;
    return true;
}

void ruta::salvo(int lugar_partida, int lugar_destino, int aduana, const QStringList& lineas)
{
    QString s;
    for (const QString& l : lineas)
        s += QLatin1Char(' ') + l;
    // Joining puts a blank before each line, so "A" and "B" give " A B"; trimming removes the
    // leading one.
    s = s.trimmed();

    // The old pieces are deleted first because a shorter text writes fewer rows and would leave
    // old ones behind. One transaction covers both steps. If all lines are blank, nothing is
    // inserted and the route is simply removed.
    Transaccion tx(cons.Database());
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("delete from TR600117"));
    cons.SQL.Add(QStringLiteral("where destino=") + QString::number(lugar_destino));
    cons.SQL.Add(QStringLiteral("and partida=") + QString::number(lugar_partida));
    cons.SQL.Add(QStringLiteral("and aduana=") + QString::number(aduana));
    cons.ExecSQL();
    for (int k = 1; k <= 3; ++k) {
        // Piece k starts at (k - 1) * largo_pieza, so the first starts at 0 and the second at
        // largo_pieza. A text one and a half pieces long fills orden 1 and 2; for k = 3 mid starts
        // past the end, returns an empty text, and no row is written.
        const QString pieza = s.mid((k - 1) * largo_pieza, largo_pieza);
        if (pieza.isEmpty())
            continue;
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("insert into TR600117 (partida,destino,orden,texto,aduana) values ("));
        cons.SQL.Add(QString::number(lugar_partida) + QLatin1Char(','));
        cons.SQL.Add(QString::number(lugar_destino) + QLatin1Char(','));
        cons.SQL.Add(QString::number(k) + QLatin1Char(','));
        cons.SQL.Add(cons.StrQuoted(pieza) + QLatin1Char(','));
        cons.SQL.Add(QString::number(aduana) + QLatin1Char(')'));
        cons.ExecSQL();
    }
    tx.commit();
}

}  // namespace dravolt
