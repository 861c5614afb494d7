// Steps 16 to 41 on the document tables: the later columns, the removal of duplicate waybills
// and the image numbers of the manifests' waybills.

#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "upgrades/base_pasos.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Adds nothing to the base. The first test makes cut-down tables by hand; the other two build
// gl_crt and gl_mic first and then insert without creating any table.
class Documentos : public PruebaPasos {};

}  // namespace

// TR600004 starts with aduana_destino, one of the five columns of step 16, so the step has to pass
// over it and still add the other four.
TEST_P(Documentos, LasColumnasNuevasSeAgreganAunqueAlgunasYaEsten)
{
    en_mic(QStringLiteral("create table TR600004 (codigo integer, numero varchar(25), empresa integer, imagen integer, "
                          "aduana_destino integer)"));
    en_mic(QStringLiteral("create table TR600007 (codigo integer)"));
    en_mic(QStringLiteral("create table TR600008 (codigo integer, orden integer, cod_crt integer)"));
    en_mic(QStringLiteral("create table TR600006 (codigo integer)"));
    en_mic(QStringLiteral("create table IMPTE006 (CodigoPlantilla integer, Empresa integer, Pais integer, tipo varchar(10))"));
    struct Caso { int paso; const char* tabla; const char* columnas; };
    // Ascending order matters at least for 21 and 22: step 22 fills the manifest rows from the
    // waybill's imagen, present from the start, and imagen_numerada, which step 21 adds.
    const Caso casos[] = {
        {16, "TR600004", "origen_mercaderia, aduana_destino, pagdestinonac, pagdestinolim, pagdestinocru"},
        {19, "TR600007", "mic_aut, lastre_aut"},
        {20, "TR600006", "rol"},
        {21, "TR600004", "imagen_numerada"},
        {22, "TR600008", "imagen, sec_imagen, imagen_num, sec_imagen_num"},
        {23, "IMPTE006", "solodatos"},
        {36, "TR600004", "fechacarga, fechaemision"},
        {37, "TR600004", "aduana_origen"},
        {38, "TR600004", "lugar_flete"},
        {40, "TR600004", "VAL_NAC_OR, VAL_NAC_DEST, VAL_CRU_OR, VAL_CRU_DEST, VAL_INT_OR, VAL_INT_DEST"},
        {41, "TR600007", "fecha_emision"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.paso);
        corro(c.paso);
        // The names form one comma-separated list, so a single call covers all the columns of the
        // step.
        EXPECT_TRUE(existe_columna(mic(), QLatin1String(c.tabla), QLatin1String(c.columnas)));
    }
    // The freight breakdown holds fractions; the place of freight 100 characters.
    en_mic(QStringLiteral("insert into TR600004 (codigo, VAL_INT_DEST, lugar_flete) values (1, 1234.56, '%1')")
               .arg(QString(100, QLatin1Char('L'))));
    // An integer column would lose the .56. The insert above is itself the check on lugar_flete,
    // because a statement that the database refuses raises an error.
    EXPECT_EQ(filas(mic(), QStringLiteral("select VAL_INT_DEST from TR600004")), QStringList{QStringLiteral("1234.56")});
}

// Waybills are duplicates when both number and company match. Of each group the lowest code stays,
// plus those that a manifest row refers to, and the lines of a removed waybill go with it.
TEST_P(Documentos, DeLosCrtRepetidosQuedaElDeMenorCodigoYLosQueLlevaUnManifiesto)
{
    gl_crt = std::make_unique<crt>(mic());
    // The class name needs its namespace because inside the fixture plain mic is the function that
    // returns the database.
    gl_mic = std::make_unique<dravolt::mic>(mic());
    struct Fila { int codigo; const char* numero; int empresa; };
    // Code 12 goes in before 10, so keeping the first row inserted would not give the expected
    // result.
    const Fila crts[] = {
        {12, "A1", 4}, {10, "A1", 4}, {15, "A1", 4},   // three of company 4: 10 stays
        {20, "B7", 4}, {21, "B7", 5},                  // same number, two companies: both stay
        {30, "C3", 4}, {31, "C3", 4},                  // 31 is on a manifest: it stays too
    };
    for (const Fila& f : crts) {
        en_mic(QStringLiteral("insert into TR600004 (codigo, numero, empresa) values (%1, '%2', %3)")
                   .arg(f.codigo)
                   .arg(QLatin1String(f.numero))
                   .arg(f.empresa));
        // In TR600003 the column numero holds the waybill's code, not its printed number. One line
        // for each waybill is enough to show lines left behind.
        en_mic(QStringLiteral("insert into TR600003 (numero, linea) values (%1, 1)").arg(f.codigo));
    }
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt) values (7, 1, 31)"));
    corro(18);
    const QStringList quedan = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("30"),
                                QStringLiteral("31")};
    EXPECT_EQ(filas(mic(), QStringLiteral("select codigo from TR600004 order by codigo")), quedan);
    // If the lines of 12 or 15 survived their waybill, they would appear here as extra codes.
    EXPECT_EQ(filas(mic(), QStringLiteral("select distinct numero from TR600003 order by numero")), quedan);
}

TEST_P(Documentos, LasFilasDeManifiestoRecibenLasImagenesDeSuCrt)
{
    gl_crt = std::make_unique<crt>(mic());
    gl_mic = std::make_unique<dravolt::mic>(mic());
    // Both steps run before any waybill exists. They only add the columns; the rows to fill are
    // inserted afterwards.
    corro(21);
    corro(22);
    // filas lists imagen, sec_imagen, imagen_num and sec_imagen_num as one manifest row should
    // hold them.
    struct Caso { int crt, imagen, numerada; const char* filas; };
    // The numbered image decides. When it is 0 the row is left null; otherwise it gets sequence 1,
    // and the plain image gets 1 if it is the same and 2 if not. Images 3 and 5 therefore give
    // 3|2|5|1, and a missing plain image still gives 0|2|5|1.
    const Caso casos[] = {
        {1, 3, 3, "3|1|3|1"},                 // the same image numbered and not
        {2, 3, 5, "3|2|5|1"},                 // the numbered image first, the plain one second
        {3, 3, 0, "NULL|NULL|NULL|NULL"},     // only the plain image: the rows stay as they are
        {4, 0, 5, "0|2|5|1"},
        {5, 0, 0, "NULL|NULL|NULL|NULL"},
    };
    for (const Caso& c : casos) {
        en_mic(QStringLiteral("insert into TR600004 (codigo, numero, empresa, imagen, imagen_numerada) values (%1, 'N%1', 4, %2, %3)")
                   .arg(c.crt)
                   .arg(c.imagen)
                   .arg(c.numerada));
        // Every waybill goes on two manifests, to show that all of its rows are filled. The
        // waybill code also serves as the order number.
        for (int manifiesto : {7, 8})
            en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt) values (%1, %2, %2)").arg(manifiesto).arg(c.crt));
    }
    t->ult_act = 80;
    // This second run does the filling, now that the manifest rows are there.
    ASSERT_TRUE(t->ejecutarActualizacion(22, false));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.crt);
        // No ordering is needed because both rows must be equal.
        EXPECT_EQ(filas(mic(), QStringLiteral("select imagen, sec_imagen, imagen_num, sec_imagen_num from TR600008 "
                                              "where cod_crt = %1")
                                   .arg(c.crt)),
                  (QStringList{QLatin1String(c.filas), QLatin1String(c.filas)}));
    }
}

INSTANCIO_MOTORES(Documentos);
