// Legal representatives on both engines.
#include "partes_prueba.h"

#include <QLoggingCategory>

#include "support/utiles_prueba.h"

using namespace dravolt;
using namespace dravolt::pruebas;

// Adds a shortcut for storing representatives to the parties fixture.
class PruebaRepresentante : public PruebaPartes {
protected:
    // Works on gl_representante, so the test must have created it before the first call.
    // inicializo comes first to keep fields of the previous representative, its code among them,
    // out of the new row. The object stays loaded with the row just saved.
    int nuevo(const QString& nombre, int tipo, const QString& nro)
    {
        representante& r = *gl_representante;
        r.inicializo();
        r.nombre = nombre;
        r.tipo_doc = tipo;
        r.nro_doc = nro;
        r.salvo();
        return r.Codigo;
    }
};

TEST_P(PruebaRepresentante, TablaNuevaYColumnasPosteriores)
{
    // Building the object is the only step before the checks, so its constructor has to leave the
    // table, the three later columns and both indexes in place.
    gl_representante = std::make_unique<representante>(db());
    for (const char* col : {"email", "userdna", "passdna"})
        EXPECT_TRUE(existe_columna(QStringLiteral("TR600029"), QString::fromLatin1(col))) << col;
    EXPECT_TRUE(existe_indice(QStringLiteral("TR600029PX")));
    EXPECT_TRUE(existe_indice(QStringLiteral("TR600029X01")));
}

TEST_P(PruebaRepresentante, UnaTablaViejaGanaLasColumnasYSusFilasLasLeenVacias)
{
    // The table is made by hand before any representante exists, without email, userdna and
    // passdna, so that the constructor finds an old layout to extend.
    ejecuto(QStringLiteral("create table TR600029 (codigo integer, nombre varchar(240), direccion varchar(240), "
                           "nro_doc varchar(15), tipo_doc integer)"));
    ejecuto(QStringLiteral("insert into TR600029 values (3, 'VIEJO', ' CALLE ', ' 123 ', 1)"));
    // The old row has no value in the columns added here, and reading it must give empty strings.
    // Its padded texts come back trimmed: ' 123 ' is read as "123".
    representante r(db());
    ASSERT_TRUE(r.cargo(3));
    EXPECT_EQ(r.email, QString());
    EXPECT_EQ(r.userdna, QString());
    EXPECT_EQ(r.passdna, QString());
    EXPECT_EQ(r.direccion, QStringLiteral("CALLE"));
    EXPECT_EQ(r.nro_doc, QStringLiteral("123"));
    // A second start finds every column and changes nothing.
    representante otra_vez(db());
    EXPECT_EQ(cuento(QStringLiteral("TR600029")), 1);
}

TEST_P(PruebaRepresentante, BusquedasPorDocumentoYNombre)
{
    gl_representante = std::make_unique<representante>(db());
    representante& r = *gl_representante;
    // Both share the number 2100 and differ in document type, so a search by number alone would
    // confuse them. The apostrophe in the first name checks that texts reach the SQL properly
    // quoted.
    const int a = nuevo(QStringLiteral("ANA O'NEIL"), 2, QStringLiteral("2100"));
    const int b = nuevo(QStringLiteral("BRUNO"), 1, QStringLiteral("2100"));
    EXPECT_EQ(r.doy_rep_por_tipo_y_nro_doc(0, 2, QStringLiteral("2100")), a);     // any representative
    // The first argument is a code to leave out and 0 leaves out nobody; a result of 0 means that
    // nobody was found. An edited representative thus does not clash with its own document.
    EXPECT_EQ(r.doy_rep_por_tipo_y_nro_doc(a, 2, QStringLiteral("2100")), 0);     // excluding itself
    EXPECT_EQ(r.doy_rep_por_tipo_y_nro_doc(0, 1, QStringLiteral("2100")), b);
    EXPECT_EQ(r.doy_rep_por_tipo_y_nro_doc(0, 2, QStringLiteral("21'00")), 0);
    EXPECT_EQ(r.doy_codigo(QStringLiteral("  ana o'neil ")), a);                  // trimmed, upper-cased
    EXPECT_TRUE(r.nombre_existe(QStringLiteral("BRUNO"), 0));
    // The second argument leaves out a code in the same way, so saving BRUNO under his own name is
    // no duplicate.
    EXPECT_FALSE(r.nombre_existe(QStringLiteral("BRUNO"), b));
    EXPECT_FALSE(r.nombre_existe(QStringLiteral("bruno"), 0));                   // exact comparison
    EXPECT_EQ(r.doy_nombre(b), QStringLiteral("BRUNO"));
    EXPECT_FALSE(r.cargo(99));
    // Neither the searches above nor the failed load of 99 replace the loaded record, which is
    // still the last one saved.
    EXPECT_EQ(r.Codigo, b);
    EXPECT_TRUE(r.CargoPorNombre(QStringLiteral("ANA O'NEIL")));
    EXPECT_EQ(r.Codigo, a);
    ListaEnMemoria combo;
    r.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("ANA O'NEIL"), QStringLiteral("BRUNO")}));
    // Texts and codes run in parallel: the code at a position belongs to the name at that
    // position.
    EXPECT_EQ(combo.codigos(), (std::vector<int>{a, b}));
    baja_representante(r, a);
    EXPECT_EQ(r.doy_codigo(QStringLiteral("ANA O'NEIL")), 0);
}

TEST_P(PruebaRepresentante, CredencialesAduanerasSeGuardanSinMostrarse)
{
    gl_representante = std::make_unique<representante>(db());
    representante& r = *gl_representante;
    r.inicializo();
    r.nombre = QStringLiteral("FIRMANTE");
    r.email = QStringLiteral("f@x.uy");
    r.userdna = QStringLiteral("usuario");
    // The value is cl'ave\1, with a quote and a backslash, two characters that SQL text may treat
    // specially. It must come back unchanged.
    r.passdna = QStringLiteral("cl'ave\\1");
    LogCapturado log;
    // Debug messages are turned on just for the save, so the check on the log covers the most
    // detailed output. Filter rules belong to the whole process, hence the second call, which
    // quiets the log again for later tests.
    QLoggingCategory::setFilterRules(QStringLiteral("dravolt.*.debug=true"));
    r.salvo();
    QLoggingCategory::setFilterRules(QStringLiteral("dravolt.*.info=false\ndravolt.info=false"));
    EXPECT_FALSE(log.todo().contains(QStringLiteral("cl'ave")));
    // Clears the object so that the values compared below can only come from the row, which has
    // code 1 as the first in the table.
    r.inicializo();
    ASSERT_TRUE(r.cargo(1));
    EXPECT_EQ(r.passdna, QStringLiteral("cl'ave\\1"));
    EXPECT_EQ(r.userdna, QStringLiteral("usuario"));
    EXPECT_EQ(r.email, QStringLiteral("f@x.uy"));
    // Longer than the column (20): refused naming the column only, and nothing is written.
    r.inicializo();
    r.nombre = QStringLiteral("OTRO");
    // 25 characters, five more than the column takes.
    r.passdna = QStringLiteral("una-clave-demasiado-larga");
    try {
        r.salvo();
        FAIL() << "se guardó una clave más larga que su columna";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("passdna")));
        // "demasiado" is a piece of the rejected value, so finding it would mean that the message
        // reveals the password.
        EXPECT_FALSE(e.texto().contains(QStringLiteral("demasiado")));
    }
    // Only FIRMANTE is stored, and the rejected object keeps code 0, so it does not pass for a
    // saved one.
    EXPECT_EQ(cuento(QStringLiteral("TR600029")), 1);
    EXPECT_EQ(r.Codigo, 0);
}

INSTANCIO_MOTORES(PruebaRepresentante);
