// The tables the start-up objects own are checked index by index and column by column at every
// start: a gap left by a start killed half-way is made at the next one, on both engines.
#include "app/te_numera_mensajes.h"
#include "database/esquema.h"
#include "database/vtxquery.h"
#include "mic/te_mic.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_empresas.h"
#include "parties/te_representante.h"
#include "reference/obj_oea.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class EsquemaObjetos : public PruebaBD {
protected:
    void TearDown() override
    {
        gl_mic.reset();
        PruebaBD::TearDown();
    }
};

// The objects whose construction is the start-up's check of their tables.
void arranco_objetos(DBConn& db)
{
    numeros_mensajes n(db);
    empresas transportista(db, 1);
    empresa propia(db);
    representante r(db);
    clientes c(db, db);
    TOperadoresEconomicosAutorizados oea(db);
    mic m(db);
}

}  // namespace

TEST_P(EsquemaObjetos, UnArranqueInterrumpidoSeCompletaEnElSiguiente)
{
    // Each case is the state a killed first start could leave: one index or one column missing.
    struct Caso {
        const char* tabla;
        const char* falta;      // index or column
        bool indice;
    };
    const Caso casos[] = {
        {"TR600128", "TR600128PX", true},   {"TR600002", "TR600002PX", true},
        {"iclientes", "iclientesPX", true}, {"DUA00207", "DUA00207PX", true},
        {"TR600110", "TR600110PX", true},   {"TR600018", "TR600018PX", true},
        {"TR600110", "passdna", false},     {"TR600029", "passdna", false},
        {"TR600029", "email", false},       {"TR600110", "empresa_factura", false},
        {"iclientes", "razonSocial", false}, {"TR600007", "oficializaweb", false},
        {"TR600018", "formato_crt", false}, {"TR600009", "tipobulto", false},
    };
    GrabadorMensajes g;
    arranco_objetos(db());
    for (const Caso& c : casos) {
        const QString tabla = QString::fromLatin1(c.tabla);
        const QString falta = QString::fromLatin1(c.falta);
        db().ejecuto(c.indice ? QStringLiteral("drop index ") + falta
                              : QStringLiteral("alter table ") + tabla + QStringLiteral(" drop column ") + falta);
        ASSERT_FALSE(c.indice ? esquema::existe_nombre(db(), falta) : esquema::existe_columna(db(), tabla, falta)) << c.falta;
        arranco_objetos(db());
        EXPECT_TRUE(c.indice ? esquema::existe_nombre(db(), falta) : esquema::existe_columna(db(), tabla, falta))
            << c.tabla << " " << c.falta;
    }
    EXPECT_TRUE(g.mensajes.empty());
}

TEST_P(EsquemaObjetos, LaBajaDeUnaColumnaRepuestaGuardaYLee)
{
    // The fault seen: a representative without passdna could not be saved or loaded.
    arranco_objetos(db());
    db().ejecuto(QStringLiteral("alter table TR600029 drop column passdna"));
    arranco_objetos(db());
    representante r(db());
    r.inicializo();
    r.nombre = QStringLiteral("ANA");
    r.userdna = QStringLiteral("usuario");
    r.passdna = QStringLiteral("clave");
    ASSERT_NO_THROW(r.salvo());
    representante leido(db());
    ASSERT_TRUE(leido.cargo(r.Codigo));
    EXPECT_EQ(leido.passdna, QStringLiteral("clave"));
}

TEST(SentenciasEsquema, SeLeenTablasIndicesYColumnas)
{
    using T = esquema::Sentencia::Tipo;
    const auto t = esquema::leo_sentencia(QStringLiteral("create table X1 (\na integer,\nb numeric(10,2), c varchar(5) not null)"));
    EXPECT_EQ(t.tipo, T::Tabla);
    EXPECT_EQ(t.tabla, QStringLiteral("X1"));
    EXPECT_EQ(t.columnas, (QStringList{QStringLiteral("a integer"), QStringLiteral("b numeric(10,2)"),
                                       QStringLiteral("c varchar(5) not null")}));
    const auto i = esquema::leo_sentencia(QStringLiteral("CREATE UNIQUE INDEX X1PX on X1(a, b)"));
    EXPECT_EQ(i.tipo, T::Indice);
    EXPECT_TRUE(i.unico);
    EXPECT_EQ(i.nombre, QStringLiteral("X1PX"));
    EXPECT_EQ(i.columnas, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    const auto c = esquema::leo_sentencia(QStringLiteral("alter table X1 add column d double precision"));
    EXPECT_EQ(c.tipo, T::Columna);
    EXPECT_EQ(c.nombre, QStringLiteral("d"));
    EXPECT_EQ(esquema::leo_sentencia(QStringLiteral("update X1 set a=1 where 1=1")).tipo, T::Otra);
}

TEST_P(EsquemaObjetos, UnaFallaNoDejaNadaAMedias)
{
    // The second table cannot be made (a view has its name): the first one is not left behind.
    db().ejecuto(QStringLiteral("create view Y2 as select 1 as a"));
    EXPECT_THROW(esquema::aseguro_tablas(db(), {QStringLiteral("create table Y1 (a integer)"),
                                                QStringLiteral("create unique index Y1PX on Y1 (a)"),
                                                QStringLiteral("create table Y2 (a integer)")}),
                 ErrorBD);
    EXPECT_FALSE(esquema::existe_tabla(db(), QStringLiteral("Y1")));
    db().ejecuto(QStringLiteral("drop view Y2"));
    EXPECT_TRUE(esquema::aseguro_tablas(db(), {QStringLiteral("create table Y1 (a integer not null)"),
                                               QStringLiteral("create unique index Y1PX on Y1 (a)")}));
    EXPECT_TRUE(esquema::existe_nombre(db(), QStringLiteral("Y1PX")));
    // Columns named in the creation but missing are added to a table with rows.
    db().ejecuto(QStringLiteral("insert into Y1 (a) values (1)"));
    EXPECT_FALSE(esquema::aseguro_tablas(db(), {QStringLiteral("create table Y1 (a integer not null, b varchar(10) not null)")}));
    EXPECT_TRUE(esquema::existe_columna(db(), QStringLiteral("Y1"), QStringLiteral("b")));
}

TEST_P(EsquemaObjetos, LaCopiaDelCatalogoVeLoQueSeHaceMientrasVive)
{
    {
        // A first start on an empty database, answered from the copy: every table, index and
        // later column is made, as without it.
        esquema::CatalogoEnMemoria copia;
        arranco_objetos(db());
        EXPECT_TRUE(esquema::existe_nombre(db(), QStringLiteral("TR600029PX")));
        EXPECT_TRUE(esquema::existe_columna(db(), QStringLiteral("TR600029"), QStringLiteral("passdna")));
    }
    db().ejecuto(QStringLiteral("drop index TR600029PX"));
    db().ejecuto(QStringLiteral("alter table TR600029 drop column passdna"));
    esquema::CatalogoEnMemoria copia;
    arranco_objetos(db());   // the gaps are seen in the copy read now, and made
    {
        esquema::CatalogoEnMemoria anidada;   // an inner one keeps the same copy
        EXPECT_TRUE(esquema::existe_nombre(db(), QStringLiteral("TR600029PX")));
        EXPECT_TRUE(esquema::existe_columna(db(), QStringLiteral("tr600029"), QStringLiteral("PASSDNA")));
    }

    // What aseguro_tablas makes is in the copy at once, under any case of its name.
    EXPECT_FALSE(esquema::existe_tabla(db(), QStringLiteral("Z1")));
    EXPECT_TRUE(esquema::aseguro_tablas(db(), {QStringLiteral("create table Z1 (a integer, B varchar(5))"),
                                               QStringLiteral("create index Z1X on Z1 (a)")}));
    EXPECT_TRUE(esquema::existe_tabla(db(), QStringLiteral("z1")));
    EXPECT_EQ(esquema::columnas(db(), QStringLiteral("Z1")), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(esquema::existe_nombre(db(), QStringLiteral("z1x")));
    EXPECT_FALSE(esquema::aseguro_tablas(db(), {QStringLiteral("alter table Z1 add c integer")}));
    EXPECT_TRUE(esquema::existe_columna(db(), QStringLiteral("Z1"), QStringLiteral("c")));
    EXPECT_FALSE(esquema::aseguro_tablas(db(), {QStringLiteral("create table Z1 (a integer, d integer)")}));
    EXPECT_TRUE(esquema::existe_columna(db(), QStringLiteral("Z1"), QStringLiteral("d")));

    // A failure undoes what was made: the copy does not keep it.
    db().ejecuto(QStringLiteral("create view Z3 as select 1 as a"));
    EXPECT_THROW(esquema::aseguro_tablas(db(), {QStringLiteral("create table Z2 (a integer)"),
                                                QStringLiteral("create table Z3 (a integer)")}),
                 ErrorBD);
    EXPECT_FALSE(esquema::existe_tabla(db(), QStringLiteral("Z2")));

    // A change made by other means is seen once the copy is forgotten.
    db().ejecuto(QStringLiteral("create table Z4 (a integer)"));
    esquema::olvido_catalogo(db());
    EXPECT_TRUE(esquema::existe_tabla(db(), QStringLiteral("Z4")));
}

TEST_P(EsquemaObjetos, LaCopiaDelCatalogoDaLasColumnasQueLaBaseDa)
{
    // Tables written in every way the engine accepts: the copy answers with the columns the
    // engine itself lists (a generated column left out, a name with quotes without them).
    struct Caso {
        const char* tabla;
        const char* sqlite;
        const char* postgresql;   // nullptr: the same statement
    };
    const Caso casos[] = {
        {"Q1", "create table Q1 (\"Nombre Raro\" integer, [b] text, `C` int, d varchar(10) default 'x,y)', "
               "e numeric(10, 2), primary key (d, e))",
         "create table Q1 (\"Nombre Raro\" integer, b text, C int, d varchar(10) default 'x,y)', "
         "e numeric(10, 2), primary key (d, e))"},
        {"Q2", "create table Q2 (a integer, b integer generated always as (a * 2), c text)",
         "create table Q2 (a integer, b integer generated always as (a * 2) stored, c text)"},
        {"Q3", "create table Q3 (a integer, -- x, y\n b text /* c, d */)", nullptr},
        {"Q4", "create table Q4 as select 1 as a, 'b' as b", nullptr},
        {"Q5", "create table \"Q5\" (a int constraint q5a not null, b int references Q1 (d), \"primary\" int, "
               "constraint q5u unique (a), check (a > 0))",
         "create table \"q5\" (a int constraint q5a not null, b int, \"primary\" int, constraint q5u unique (a), "
         "check (a > 0))"},
        {"Q6", "create table Q6(a,b)", "create table Q6 (a int, b int)"},
        {"Q7", "create table Q7 (Código integer, \"Año\" int, \"dijo \"\"sí\"\"\" text)", nullptr},
        {"Q8", "create table if not exists Q8 (a int check (cast(a as int) > 0), b int)", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        ASSERT_NO_THROW(db().ejecuto(QString::fromUtf8(es_postgres() && c.postgresql ? c.postgresql : c.sqlite)));
    }
    db().ejecuto(QStringLiteral("alter table Q6 add column \"c d\" varchar(5) default 'e, f'"));
    db().ejecuto(QStringLiteral("alter table Q8 add e int"));

    for (const Caso& c : casos) {
        const QString tabla = QString::fromLatin1(c.tabla);
        const QSet<QString> sin_copia = esquema::columnas(db(), tabla);
        ASSERT_FALSE(sin_copia.isEmpty()) << c.tabla;
        esquema::CatalogoEnMemoria copia;
        EXPECT_TRUE(esquema::existe_tabla(db(), tabla)) << c.tabla;
        EXPECT_EQ(esquema::columnas(db(), tabla), sin_copia) << c.tabla;
        for (const QString& columna : sin_copia)
            EXPECT_TRUE(esquema::existe_columna(db(), tabla, columna)) << c.tabla << " " << columna.toStdString();
    }
    // The names SQLite takes for a row's own key are no columns, asked with or without the copy.
    for (const bool con_copia : {false, true}) {
        std::optional<esquema::CatalogoEnMemoria> copia;
        if (con_copia)
            copia.emplace();
        for (const char* clave : {"rowid", "OID", "_rowid_"})
            EXPECT_FALSE(esquema::existe_columna(db(), QStringLiteral("Q7"), QString::fromLatin1(clave))) << clave;
        EXPECT_TRUE(esquema::existe_columna(db(), QStringLiteral("q7"), QStringLiteral("AÑO")));
        EXPECT_FALSE(esquema::existe_columna(db(), QStringLiteral("Q7"), QStringLiteral("Anio")));
    }
    EXPECT_EQ(esquema::columnas(db(), QStringLiteral("Q2")).contains(QStringLiteral("b")), es_postgres());
    EXPECT_TRUE(esquema::columnas(db(), QStringLiteral("Q7")).contains(QStringLiteral("dijo \"sí\"")));
    EXPECT_TRUE(esquema::columnas(db(), QStringLiteral("Q6")).contains(QStringLiteral("c d")));
}

INSTANCIO_MOTORES(EsquemaObjetos);
