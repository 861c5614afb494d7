// The manifest tables that the manifest object makes exist, on both engines.
#include "base_mic.h"

#include "database/esquema.h"
#include "reference/utiles_referencia.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A database without the manifest object's work: only what the test puts there.
class EsquemaMic : public PruebaBD {
protected:
    void TearDown() override
    {
        // The global manifest goes before the base fixture takes down the database it works on.
        gl_mic.reset();
        PruebaBD::TearDown();
    }
    int entero(const QString& consulta)
    {
        TVtxQuery q(db());
        q.SQL.Add(consulta);
        q.Open();
        // Gives 0 when there is no row, so a missing row and a stored 0 look alike to the caller.
        return q.Eof() ? 0 : q.Fields(0).AsInteger();
    }
    bool existe_indice(const QString& nombre)
    {
        // Each engine keeps its indexes in its own catalogue. Names are compared in lower case
        // because PostgreSQL folds unquoted names, and there the search stays within the current
        // schema.
        const QString consulta =
            es_postgres() ? QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema() and "
                                           "lower(indexname) = lower('%1')")
                          : QStringLiteral("select count(*) from sqlite_master where type = 'index' and "
                                           "lower(name) = lower('%1')");
        return entero(consulta.arg(nombre)) == 1;
    }
};

// Tables that constructing a manifest object must create by itself; the next array holds their
// indexes.
const char* const tablas[] = {"TR600007", "TR600008", "TR600009", "TR600012", "TR600013", "TR600016", "TR600128"};
const char* const indices[] = {"TR600007PX", "TR600007X01", "TR600007X02", "TR600008PX", "TR600008X01", "TR600009PX",
                               "TR600009X01", "TR600009X02", "TR600012X01", "TR600013X01", "TR600016PX", "TR600128PX"};

}  // namespace

TEST_P(EsquemaMic, UnaBaseNuevaRecibeTablasEIndicesSinMensajes)
{
    // Records messages from here on, so the checks on an empty list cover both starts.
    GrabadorMensajes g;
    { mic primero(db()); }
    EXPECT_TRUE(g.mensajes.empty()) << g.mensajes[0].texto.toStdString();
    // A table is recognised by its key column, which is "codigo" in some and "mic" in others, such
    // as TR600128.
    for (const char* t : tablas)
        EXPECT_TRUE(existe_columna(db(), QLatin1String(t), QStringLiteral("codigo")) ||
                    existe_columna(db(), QLatin1String(t), QStringLiteral("mic")))
            << t;
    for (const char* i : indices)
        EXPECT_TRUE(existe_indice(QLatin1String(i))) << i;
    for (const char* c : {"lastre", "oficializacion", "oficializaweb"})
        EXPECT_TRUE(existe_columna(db(), QStringLiteral("TR600007"), QLatin1String(c))) << c;
    for (const char* c : {"linea", "valor", "pesobruto"})
        EXPECT_TRUE(existe_columna(db(), QStringLiteral("TR600008"), QLatin1String(c))) << c;
    EXPECT_TRUE(existe_columna(db(), QStringLiteral("TR600009"), QStringLiteral("tipobulto")));
    // The containers and links come from the numbered upgrades.
    EXPECT_FALSE(existe_columna(db(), QStringLiteral("TR600015"), QStringLiteral("codigo")));
    EXPECT_FALSE(existe_columna(db(), QStringLiteral("TR600019"), QStringLiteral("codigo")));

    // A second start finds everything and changes nothing.
    db().ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, lastre) values (1, 'M-1', 1)"));
    // Manifest 1 now has a consignment row but lastre 1, a pair the first deduction would not
    // give, so a second deduction would show as a change to 0.
    db().ejecuto(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt) values (1, 0, 5)"));
    { mic segundo(db()); }
    EXPECT_TRUE(g.mensajes.empty());
    EXPECT_EQ(entero(QStringLiteral("select lastre from TR600007 where codigo = 1")), 1);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600008")), 1);
}

TEST_P(EsquemaMic, LastreSeDeduceUnaSolaVez)
{
    // The header is made by hand without the lastre column; adding that column is what sets off
    // the deduction.
    db().ejecuto(QStringLiteral("create table TR600007 (codigo integer, numero varchar(50), ruta1 varchar(100), "
                                "ruta2 varchar(100), ruta3 varchar(100))"));
    db().ejecuto(QStringLiteral("create table TR600008 (codigo integer, orden integer, cod_crt integer)"));
    db().ejecuto(QStringLiteral("insert into TR600007 (codigo, numero) values (1, 'CON CRT')"));
    db().ejecuto(QStringLiteral("insert into TR600007 (codigo, numero) values (2, 'LASTRE')"));
    // Only manifest 1 gets a row here, so it must come out with lastre 0 and manifest 2, which has
    // none, with 1.
    db().ejecuto(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt) values (1, 0, 9)"));
    { mic m(db()); }
    EXPECT_EQ(entero(QStringLiteral("select lastre from TR600007 where codigo = 1")), 0);
    EXPECT_EQ(entero(QStringLiteral("select lastre from TR600007 where codigo = 2")), 1);
    // Later starts leave the column alone.
    db().ejecuto(QStringLiteral("update TR600007 set lastre = 7 where codigo = 2"));
    { mic m(db()); }
    // 7 is a value the deduction does not produce; running it again would put back 1.
    EXPECT_EQ(entero(QStringLiteral("select lastre from TR600007 where codigo = 2")), 7);
}

TEST_P(EsquemaMic, RutasDe240AlArrancar)
{
    { mic m(db()); }
    // SQLite does not enforce the length of a varchar, so the declared length is checked on
    // PostgreSQL alone, while the insert below runs on both.
    if (es_postgres()) {
        for (const char* c : {"ruta1", "ruta2", "ruta3"})
            EXPECT_EQ(largo_columna(db(), QStringLiteral("TR600007"), QLatin1String(c)), 240) << c;
    }
    // A 240-character itinerary piece is stored on both engines.
    const QString ruta(240, QLatin1Char('R'));
    db().ejecuto(QStringLiteral("insert into TR600007 (codigo, ruta3) values (1, '%1')").arg(ruta));
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600007 where ruta3 = '%1'").arg(ruta)), 1);
}

TEST_P(EsquemaMic, UnaTablaQueNoSePuedeCrearDetieneLaConstruccionSinDejarMedias)
{
    // A view in the way of the seals table: creating the manifest tables fails, and none stays.
    db().ejecuto(QStringLiteral("create view TR600013 as select 1 as codigo"));
    GrabadorMensajes g;
    // The constructor must let the database error out, so no half-built object is left to the
    // caller.
    EXPECT_THROW(mic m(db()), ErrorBD);
    // Tables that the failed start may already have made must be gone, not just the one whose name
    // was taken.
    EXPECT_FALSE(existe_columna(db(), QStringLiteral("TR600007"), QStringLiteral("codigo")));
    EXPECT_FALSE(existe_columna(db(), QStringLiteral("TR600008"), QStringLiteral("codigo")));
    db().ejecuto(QStringLiteral("drop view TR600013"));
    // With the name free the same construction succeeds, so the failed attempt left nothing in its
    // way.
    EXPECT_NO_THROW(mic m(db()));
    // The view had only "codigo", so finding "precinto" shows that the real table is there.
    EXPECT_TRUE(existe_columna(db(), QStringLiteral("TR600013"), QStringLiteral("precinto")));
}

TEST_P(EsquemaMic, UnaTablaDeCabezalIlegibleSeInformaYSeCompleta)
{
    // The header table is there but cannot be read as the manifest reads it: the failure is
    // reported, and the columns it lacks are added.
    db().ejecuto(QStringLiteral("create table TR600007 (numero varchar(50))"));
    GrabadorMensajes g;
    // Unlike a table that cannot be created, one that cannot be read does not stop the
    // construction.
    EXPECT_NO_THROW(mic m(db()));
    EXPECT_TRUE(existe_columna(db(), QStringLiteral("TR600007"), QStringLiteral("codigo")));
    EXPECT_TRUE(existe_columna(db(), QStringLiteral("TR600007"), QStringLiteral("oficializaweb")));
    const auto ventanas = g.textos(TipoMensaje::ErrorSistema);
    // Asserted because the checks below index the first message.
    ASSERT_EQ(ventanas.size(), 1u);
    EXPECT_TRUE(ventanas[0].contains(QStringLiteral("Formulario: te_mic")));
    EXPECT_TRUE(ventanas[0].contains(QStringLiteral("Descripción: Error al comprobar si existe tabla MIC")));
}

// A database whose manifests hold one number twice for a company (stored before each number was
// held by one check) keeps them all and says which; once they are resolved the next start makes
// the unique index, and a repeated number is refused by the database itself.
TEST_P(EsquemaMic, NumerosRepetidosSeConservanYSeListanHastaResolverse)
{
    { mic primero(db()); }
    // The unique index is dropped first, or it would refuse the repeated rows. Company 1 then
    // holds A-1 twice, B-7 twice and two empty numbers, while company 2 holds A-1 once.
    for (const char* s : {"drop index TR600007X02", "create table TR600110 (codigo integer, nombre varchar(240))",
                          "insert into TR600110 (codigo, nombre) values (1, 'TRANSPORTES DEL SUR')",
                          "insert into TR600007 (codigo, numero, empresa) values (1, 'A-1', 1)",
                          "insert into TR600007 (codigo, numero, empresa) values (2, 'A-1', 1)",
                          "insert into TR600007 (codigo, numero, empresa) values (3, 'A-1', 2)",
                          "insert into TR600007 (codigo, numero, empresa) values (4, 'B-7', 1)",
                          "insert into TR600007 (codigo, numero, empresa) values (5, 'B-7', 1)",
                          // An empty number is no number: never repeated.
                          "insert into TR600007 (codigo, numero, empresa) values (8, '', 1)",
                          "insert into TR600007 (codigo, numero, empresa) values (9, '', 1)"})
        db().ejecuto(QString::fromLatin1(s));
    // The index was dropped by plain SQL, so what is remembered of the catalogue is discarded
    // before the next start looks at it.
    esquema::olvido_catalogo(db());
    GrabadorMensajes g;
    // Declared outside the assertion so that the object made inside it can still be asked for its
    // list.
    std::unique_ptr<mic> al_arrancar;
    ASSERT_NO_THROW(al_arrancar = std::make_unique<mic>(db()));
    EXPECT_FALSE(existe_indice(QStringLiteral("TR600007X02")));
    // Manifest 3 is not counted under A-1 because its company differs, and the empty numbers are
    // not listed. The company's name comes from the row put in TR600110.
    EXPECT_EQ(al_arrancar->numeros_repetidos(),
              QStringList({QStringLiteral("A-1 (empresa TRANSPORTES DEL SUR: 2 manifiestos)"),
                           QStringLiteral("B-7 (empresa TRANSPORTES DEL SUR: 2 manifiestos)")}));
    // All seven rows remain: three with A-1, two with B-7 and two with no number.
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600007")), 7);
    al_arrancar.reset();

    // Renaming manifest 2 and deleting manifest 5 leaves each pair of company and non-empty number
    // once, which the unique index needs.
    db().ejecuto(QStringLiteral("update TR600007 set numero = 'A-2' where codigo = 2"));
    db().ejecuto(QStringLiteral("delete from TR600007 where codigo = 5"));
    mic resuelto(db());
    EXPECT_TRUE(existe_indice(QStringLiteral("TR600007X02")));
    EXPECT_EQ(resuelto.numeros_repetidos(), QStringList());
    try {
        db().ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa) values (6, 'A-1', 1)"));
        // Reached only if the insert went through, which would mean the index does not guard the
        // number.
        ADD_FAILURE() << "la base aceptó un número repetido";
    } catch (const ErrorBD& e) {
        // The error must be recognisable as a duplicate key, not just as any database failure.
        EXPECT_TRUE(e.es_clave_duplicada()) << e.texto().toStdString();
    }
    // A third empty number for company 1 is accepted, so the index must leave empty numbers out.
    EXPECT_NO_THROW(db().ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa) values (10, '', 1)")));
    // Repeated numbers are told through numeros_repetidos and raise no message, neither at the
    // start that finds them nor at the one after.
    EXPECT_TRUE(g.mensajes.empty());
}

INSTANCIO_MOTORES(EsquemaMic);
