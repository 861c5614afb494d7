// Texts reach the database exactly as typed, whatever they hold and whatever the process locale,
// and no text changes what a statement does.

#include "database/consultas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// One text to store: nombre labels failures, escrito is what gets written and leido what the
// database must return.
struct CasoTexto {
    const char* nombre;
    QString escrito;
    QString leido;   // what must come back (a lone surrogate becomes U+FFFD)
};

QList<CasoTexto> casos_texto()
{
    // Lone surrogates are built from QChar because a string literal cannot spell them. Each is
    // followed by text with a quote: in solo_bajo the quote comes immediately, and left undoubled
    // it would close the literal and add another value to the statement.
    const QString solo_alto = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b'c");
    const QString solo_bajo = QStringLiteral("x") + QChar(0xDE9A) + QStringLiteral("', 'y");
    return {
        {"emoji", QStringLiteral("Salida 🚚 Rivera"), QStringLiteral("Salida 🚚 Rivera")},
        {"emoji_y_comilla", QStringLiteral("Café 😀 Ltda 'o'"), QStringLiteral("Café 😀 Ltda 'o'")},
        {"hbar_inyeccion", QStringLiteral("🚚ħ, numero=ħPWNEDħ, factura=ħxħ /*"),
         QStringLiteral("🚚ħ, numero=ħPWNEDħ, factura=ħxħ /*")},
        {"latino", QStringLiteral("Ñandú € áéíóú"), QStringLiteral("Ñandú € áéíóú")},
        {"cirilico", QStringLiteral("Грузовик Москва"), QStringLiteral("Грузовик Москва")},
        {"cjk", QStringLiteral("貨物運送 トラック"), QStringLiteral("貨物運送 トラック")},
        {"comillas_tipograficas", QStringLiteral("€ “”‘’ «»"), QStringLiteral("€ “”‘’ «»")},
        {"bom", QStringLiteral("\uFEFFinicio"), QStringLiteral("\uFEFFinicio")},
        {"barra_y_comodines", QStringLiteral("C:\\dir\\ 100% a_b"), QStringLiteral("C:\\dir\\ 100% a_b")},
        {"surrogate_alto_suelto", solo_alto, QStringLiteral("a\uFFFDb'c")},
        {"surrogate_bajo_suelto", solo_bajo, QStringLiteral("x\uFFFD', 'y")},
    };
}

// The process locale for one block: the conversion that cut texts followed it.
class LocaleMovido {
public:
    // Calling setlocale with a null name only asks for the current locale. The answer is copied
    // into a string because a later setlocale call may overwrite the buffer it points to, and the
    // copy is taken before the body changes the locale.
    explicit LocaleMovido(const char* nombre) : m_antes(std::setlocale(LC_ALL, nullptr))
    {
        // A locale that is not installed gives null and leaves the current one in place; ok() then
        // tells the caller to skip the case.
        m_ok = std::setlocale(LC_ALL, nombre) != nullptr;
    }
    ~LocaleMovido() { std::setlocale(LC_ALL, m_antes.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_antes;
    bool m_ok = false;
};

}  // namespace

class PruebaTextosBD : public PruebaBD {};

TEST_P(PruebaTextosBD, CadaTextoVuelveIgualEnCadaColumnaYLocale)
{
    for (const char* locale : {"C", "C.UTF-8", "es_UY.UTF-8"}) {
        // Declared before the connection and the query, so both are destroyed before the old
        // locale comes back.
        LocaleMovido movido(locale);
        if (!movido.ok()) {
            // A missing locale fails the test, but the remaining ones are still tried.
            ADD_FAILURE() << "locale no instalado: " << locale;
            continue;
        }
        SCOPED_TRACE(locale);
        // A connection opened under the locale, as a program started under it would have.
        auto c = otra_conexion();
        ASSERT_TRUE(c);
        // Each locale's round starts from an empty table; the previous round may have left its own
        // behind.
        c->ejecuto(QStringLiteral("drop table if exists TEXTOS"));
        c->ejecuto(QStringLiteral("create table TEXTOS (id integer, corto varchar(60), largo varchar(4000), "
                                  "libre text, fijo char(60))"));
        TVtxQuery q(*c);
        // Rows that no statement of the case may touch.
        for (int id : {1000, 1001})
            ejecuto_sql(q, {QStringLiteral("insert into TEXTOS values (%1, 'testigo', 'testigo', 'testigo', 'testigo')").arg(id)});

        const auto casos = casos_texto();
        // Counts the rows really written, as one case is skipped on PostgreSQL. With eleven cases
        // the final total is 11 + 2 = 13 rows, or 10 + 2 = 12 there.
        int escritos = 0;
        for (int i = 0; i < casos.size(); ++i) {
            const CasoTexto& k = casos[i];
            SCOPED_TRACE(k.nombre);
            // psqlODBC drops a value's leading U+FEFF; kept as a known limit of that driver.
            if (es_postgres() && k.escrito.startsWith(QChar(0xFEFF)))
                continue;
            ++escritos;
            // The result already carries its enclosing quotes, so the statements below insert it
            // without adding any.
            const QString v = q.StrQuoted(k.escrito);
            // Written by an insert, then again by an update, as saves do.
            ejecuto_sql(q, {QStringLiteral("insert into TEXTOS values (%1, %2, %2, %2, %2)").arg(i).arg(v)});
            // The second arg() also scans the text placed by the first, so a case text must not
            // hold a percent sign followed by a digit. "100% a_b" passes because a blank follows
            // the sign.
            ejecuto_sql(q, {QStringLiteral("update TEXTOS set corto=%1, largo=%1, libre=%1 where id=%2").arg(v).arg(i)});
            // Exactly one row proves the WHERE survived: a text that cut the statement short
            // before it would also have updated the two witness rows.
            EXPECT_EQ(q.FilasAfectadas(), 1);
            abro_sql(q, {QStringLiteral("select corto, largo, libre, fijo from TEXTOS where id=%1").arg(i)});
            ASSERT_FALSE(q.Eof());
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(q.Fields(col).AsString(), k.leido) << "columna " << col;
            // A fixed-width column pads with blanks on PostgreSQL.
            EXPECT_EQ(q.Fields(3).AsString().trimmed(), k.leido.trimmed());
            q.Close();
            // The same text finds its row when compared in a WHERE.
            EXPECT_TRUE(hay_fila(q, {QStringLiteral("select id from TEXTOS where libre=%1 and id=%2").arg(v).arg(i)}));
        }
        // The witness ids, 1000 and 1001, lie far above the case indexes 0 to 10, so they can only
        // change if a text altered a statement.
        EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from TEXTOS where corto='testigo' and largo='testigo' "
                                                  "and libre='testigo' and id >= 1000")})
                      .AsInteger(),
                  2);
        EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from TEXTOS")}).AsInteger(), escritos + 2);
    }
}

TEST(TextoParaSql, SoloLosSurrogatesSueltosCambian)
{
    EXPECT_EQ(texto_para_sql(QStringLiteral("ok 🚚")), QStringLiteral("ok 🚚"));
    EXPECT_EQ(texto_para_sql(QString(QChar(0xD800))), QStringLiteral("\uFFFD"));
    // The units are a lone low half, a complete pair and a lone high half at the very end. The
    // pair must stay whole between two replacements.
    EXPECT_EQ(texto_para_sql(QString(QChar(0xDC00)) + QStringLiteral("🚚") + QChar(0xD800)),
              QStringLiteral("\uFFFD🚚\uFFFD"));
    // The replacement and the doubling of quotes work together: the inner quote becomes two, and
    // the third one closes the literal.
    EXPECT_EQ(literal_texto_sql(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("'"), QStringLiteral("POSTGRESQL")),
              QStringLiteral("'a\uFFFD'''"));
}

// A long text is looked at four units at a time: a lone surrogate, a pair, or a unit just beside
// the surrogates' range, at every place of a block and of the tail.
TEST(TextoParaSql, CadaLugarDeUnTextoLargo)
{
    const QString base = QStringLiteral("select x from T where a = 'abcdefghijk'");
    // The values sit on both sides of the range's limits: 0xD800 and 0xDFFF are its ends, 0xD7FF
    // and 0xE000 its neighbours. 0xF800 differs from 0xD800 in a single bit, so a careless mask
    // would take it for a surrogate.
    const struct {
        QString puesto;
        QString esperado;
    } casos[] = {
        {QString(QChar(0xD800)), QStringLiteral("\uFFFD")},
        {QString(QChar(0xDFFF)), QStringLiteral("\uFFFD")},
        {QString(QChar(0xDBFF)), QStringLiteral("\uFFFD")},
        {QStringLiteral("🚚"), QStringLiteral("🚚")},
        {QString(QChar(0xD7FF)), QString(QChar(0xD7FF))},
        {QString(QChar(0xE000)), QString(QChar(0xE000))},
        {QString(QChar(0xF800)), QString(QChar(0xF800))},
    };
    for (const auto& c : casos)
        for (qsizetype i = 0; i <= base.size(); ++i) {
            // The index runs up to base.size() inclusive, which appends at the end. Inserted at 3,
            // the pair's halves fall on units 3 and 4, in two different blocks of four, and must
            // still be recognised as a pair.
            QString dado = base;
            dado.insert(i, c.puesto);
            QString esperado = base;
            esperado.insert(i, c.esperado);
            EXPECT_EQ(texto_para_sql(dado), esperado) << "lugar " << i;
        }
}

TEST_P(PruebaTextosBD, BuscarDaLoMismoEnCadaMotor)
{
    db().ejecuto(QStringLiteral("create table NOMBRES (id integer, nombre varchar(60))"));
    // A row's position in this list is its id, and the expected results below refer to it; insert
    // new rows at the end or renumber them.
    const QStringList filas = {
        QStringLiteral("Z ñandú Z"), QStringLiteral("ZZ ÑANDU"), QStringLiteral("Nandu sin tilde"),
        QStringLiteral("abc-1"),     QStringLiteral("100% algodón"), QStringLiteral("a_b"),
        QStringLiteral("axb"),       QStringLiteral("C:\\dir"),     QStringLiteral("Café 😀"),
        QStringLiteral("O'Brien"),
    };
    TVtxQuery q(db());
    for (int i = 0; i < filas.size(); ++i)
        ejecuto_sql(q, {QStringLiteral("insert into NOMBRES values (%1, %2)").arg(i).arg(q.StrQuoted(filas[i]))});
    // Case and accents are ignored, so "ñandú" and "NANDU" both find rows 0, 1 and 2. Wildcards
    // are literal: "_" finds only "a_b" (5) and not "axb" (6), and "%" finds only row 4 instead of
    // every row.
    const struct {
        QString buscado;
        QList<int> hallados;
    } casos[] = {
        {QStringLiteral("ñandú"), {0, 1, 2}},
        {QStringLiteral("NANDU"), {0, 1, 2}},
        {QStringLiteral("ABC"), {3}},
        {QStringLiteral("%"), {4}},
        {QStringLiteral("ALGODON"), {4}},
        {QStringLiteral("_"), {5}},
        {QStringLiteral("\\"), {7}},
        {QStringLiteral("café 😀"), {8}},
        {QStringLiteral("'"), {9}},
        {QStringLiteral("!"), {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.buscado.toStdString());
        QList<int> r;
        // Ordering by id makes the list comparable with the expected one, since SQL promises no
        // order otherwise.
        abro_sql(q, {QStringLiteral("select id from NOMBRES where ") + condicion_contiene(q, QStringLiteral("nombre"), k.buscado),
                     QStringLiteral("order by id")});
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsInteger();
        q.Close();
        EXPECT_EQ(r, k.hallados);
    }
}

TEST(PliegueBusqueda, LasDosTablasSeCorresponden)
{
    // Checked first and fatally, because the letters of the two tables correspond by position.
    ASSERT_EQ(letras_pliegue_origen().size(), letras_pliegue_destino().size());
    // Accented Latin letters lose their accent and become capitals, while the emoji and the
    // lowercase Cyrillic letter pass through unchanged.
    EXPECT_EQ(pliego_texto_busqueda(QStringLiteral("Ñandú çà 😀 ж")), QStringLiteral("NANDU CA 😀 ж"));
}

// The TEST_P cases run once for each engine instantiated here; the plain TEST cases need no
// database and run once.
INSTANCIO_MOTORES(PruebaTextosBD);
