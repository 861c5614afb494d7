// The assembly of a document's printed values on a database made as a new installation's (the
// objects created and every upgrade run), with a synthetic print reference set: CRT sheets,
// manifest covers and continuation sheets with their numbers and totals, rebuilds, failures.

#include "app/forms/acciones_rearmado.h"
#include "app/objetos.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"
#include "printing/base_armado.h"
#include "app/contextos.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class Armado : public BaseArmado {
protected:
    Armado() : BaseArmado(true) {}
};

TEST_P(Armado, UnCrtGuardaSuHojaConLasLineasDeLaConsulta)
{
    crt_con_lineas(10, QStringLiteral("UY-10"), {{2, 1}, {3, 1}});
    gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, 10, true);
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("UY-10 "));
    // the multi-line field: one line per CRT line, the long description decoded
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO11-0")),
              QStringLiteral("2.00 DESCRIPCION LARGA 1\r\nSEGUNDA \r\n3.00 DESCRIPCION LARGA 2\r\nSEGUNDA "));
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO12-0")), QStringLiteral("50.00 "));
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO13-0")), QStringLiteral("REMITENTE SA "));
    // LISTA on a CRT: no manifest, the empty text
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO14-0")), QStringLiteral(" "));

    // Without rebuilding, stored values (and the user's corrections) stay.
    gl_datos->seteo_dato_enImpresion(10, 2, QStringLiteral("CAMPO13-0"), QStringLiteral("CORREGIDO"));
    gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, 10, false);
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO13-0")), QStringLiteral("CORREGIDO"));
    gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, 10, true);
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO13-0")), QStringLiteral("REMITENTE SA "));

    // A CRT without lines: every field stored empty.
    crt_con_lineas(11, QStringLiteral("UY-11"), {});
    gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, 11, true);
    gl_datos->cargo(2, 11, 0);
    EXPECT_EQ(gl_datos->Count(), 5);
    EXPECT_EQ(valor(11, 2, 0, QStringLiteral("CAMPO2-0")), QString());
}

TEST_P(Armado, HojasDeContinuacionNumerosYTotales)
{
    struct Caso {
        int crts;
        QList<int> hojas;
        const char* caratula;
    };
    const Caso casos[] = {
        {0, {}, "1/1"}, {1, {}, "1/1"}, {2, {1}, "1/2"}, {3, {1}, "1/2"}, {4, {1, 2}, "1/3"}, {5, {1, 2}, "1/3"},
    };
    int cod_crt = 100;
    int cod_mic = 0;
    for (const Caso& c : casos) {
        ++cod_mic;
        QList<int> crts;
        for (int i = 0; i < c.crts; ++i) {
            ++cod_crt;
            crt_con_lineas(cod_crt, QStringLiteral("C%1").arg(cod_crt), {{1.5 + i, 1}});
            crts << cod_crt;
        }
        manifiesto(cod_mic, crts);
        armo_mic(cod_mic);
        EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO5-0")), QString::fromLatin1(c.caratula)) << c.crts;
        EXPECT_EQ(hojas(cod_mic), c.hojas) << c.crts;
        EXPECT_EQ(gl_datos->cantidad_hojas_continuacion(cod_mic), c.hojas.isEmpty() ? 0 : c.hojas.last());
        EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("M-%1 ").arg(cod_mic));
        EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO6-0")), QStringLiteral("02/03/2024 "));
        EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO8-0")), QStringLiteral("JUAN PEREZ \r\n1234567-8 "));
        EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO9-0")), QStringLiteral("76,600 "));
        if (c.crts == 5) {
            // the cover carries the first CRT under the continuation names
            EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO33-0")), QStringLiteral("C%1 ").arg(crts[0]));
            EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO30-0")), QStringLiteral("CJ "));
            EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO38-0")), QStringLiteral("1.50 CJ DESCRIPCION LARGA 1\r\nSEGUNDA "));
            EXPECT_EQ(valor(cod_mic, 3, 1, QStringLiteral("CAMPO5-0")), QStringLiteral("2/3"));
            EXPECT_EQ(valor(cod_mic, 3, 1, QStringLiteral("CAMPO33-0")), QStringLiteral("C%1 ").arg(crts[1]));
            EXPECT_EQ(valor(cod_mic, 3, 1, QStringLiteral("CAMPO33-0B")), QStringLiteral("C%1 ").arg(crts[2]));
            EXPECT_EQ(valor(cod_mic, 3, 2, QStringLiteral("CAMPO5-0")), QStringLiteral("3/3"));
            // weights 15, 25, 35, 45, 55: cover 15; sheet 1 25 + 35; sheet 2 45 + 55
            EXPECT_EQ(valor(cod_mic, 3, 1, QStringLiteral("CAMPO42-0B")), QStringLiteral("60.00"));
            EXPECT_EQ(valor(cod_mic, 3, 1, QStringLiteral("CAMPO44-0B")), QStringLiteral("15.00"));
            EXPECT_EQ(valor(cod_mic, 3, 1, QStringLiteral("CAMPO46-0B")), QStringLiteral("75.00"));
            EXPECT_EQ(valor(cod_mic, 3, 2, QStringLiteral("CAMPO42-0B")), QStringLiteral("100.00"));
            EXPECT_EQ(valor(cod_mic, 3, 2, QStringLiteral("CAMPO44-0B")), QStringLiteral("75.00"));
            EXPECT_EQ(valor(cod_mic, 3, 2, QStringLiteral("CAMPO46-0B")), QStringLiteral("175.00"));
            // values 150 ... printed "#.##0,00": read back with their own separators, and their
            // totals written as they are
            EXPECT_EQ(valor(cod_mic, 3, 1, QStringLiteral("CAMPO32-0")), QStringLiteral("250,00 "));
            EXPECT_EQ(valor(cod_mic, 3, 2, QStringLiteral("CAMPO45-0B")), QStringLiteral("750,00"));
            EXPECT_EQ(valor(cod_mic, 3, 2, QStringLiteral("CAMPO47-0B")), QStringLiteral("1.750,00"));
        }
        if (c.crts == 4) {
            // the last sheet has only its first slot: no "B" fields
            EXPECT_EQ(valor(cod_mic, 3, 2, QStringLiteral("CAMPO33-0B")), QStringLiteral("<ninguno>"));
        }
    }
}

TEST_P(Armado, DosMonedasOcupanDosLugaresYUnReArmadoQuitaHojas)
{
    crt_con_lineas(201, QStringLiteral("A"), {{1, 1}});
    crt_con_lineas(202, QStringLiteral("B"), {{2, 1}, {3, 2}});     // two currencies: two rows
    manifiesto(1, {201, 202});
    armo_mic(1);
    EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO5-0")), QStringLiteral("1/2"));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO34-0")), QStringLiteral("1 "));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO34-0B")), QStringLiteral("2 "));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO33-0B")), QStringLiteral("B "));

    // More CRTs, then fewer: the extra sheets go. A CRT marked removed never reaches the cover.
    for (int c = 203; c <= 206; ++c)
        crt_con_lineas(c, QStringLiteral("X%1").arg(c), {{1, 1}});
    en_mic(QStringLiteral("delete from TR600008 where codigo = 1"));
    en_mic(QStringLiteral("delete from TR600009 where codigo = 1"));
    en_mic(QStringLiteral("delete from TR600007 where codigo = 1"));
    en_mic(QStringLiteral("delete from TR600016 where codigo = 1"));
    manifiesto(1, {201, 202, 203, 204, 205, 206});
    armo_mic(1);
    EXPECT_EQ(hojas(1), (QList<int>{1, 2, 3}));
    en_mic(QStringLiteral("delete from TR600008 where codigo = 1"));
    en_mic(QStringLiteral("delete from TR600009 where codigo = 1"));
    en_mic(QStringLiteral("delete from TR600007 where codigo = 1"));
    en_mic(QStringLiteral("delete from TR600016 where codigo = 1"));
    manifiesto(1, {203, 204}, {203});
    armo_mic(1);
    EXPECT_EQ(hojas(1), QList<int>{});
    EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO33-0")), QStringLiteral("X204 "));
    EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO5-0")), QStringLiteral("1/1"));
}

TEST_P(Armado, UnArmadoQueFallaDejaLosValoresAnteriores)
{
    crt_con_lineas(301, QStringLiteral("A"), {{1, 1}});
    crt_con_lineas(302, QStringLiteral("B"), {{1, 1}});
    crt_con_lineas(303, QStringLiteral("C"), {{1, 1}});
    manifiesto(1, {301, 302, 303});
    armo_mic(1);
    const QStringList antes = ordenadas(filas(mic(), QStringLiteral("select tipo, orden, campo, orden_texto, texto "
                                                                    "from TR600023 where codigo = 1")));
    ASSERT_FALSE(antes.isEmpty());
    // a rule that stops the assembly halfway (after the cover was built)
    en_dna(QStringLiteral("insert into TR600017 (empresa, pais, tipo, nro_campo, orden, campo, baja_linea, valor, "
                          "tipo_formato, formato) values (0, 0, 3, '99', 0, 'NUM_CONOC', 0, '', 'BUSCOCHAR', 'B')"));
    en_dna(QStringLiteral("insert into impte008 values ('99', 3, 'CAMPO99-0', 0)"));
    try {
        armo_mic(1);
        FAIL() << "se esperaba un error";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("campo 99"))) << e.texto().toStdString();
    }
    EXPECT_EQ(ordenadas(filas(mic(), QStringLiteral("select tipo, orden, campo, orden_texto, texto from TR600023 "
                                                   "where codigo = 1"))),
              antes);
}

TEST_P(Armado, LasTresConsultasCorrenEnAmbosMotores)
{
    crt_con_lineas(401, QStringLiteral("A"), {{1, 1}, {2, 2}});
    manifiesto(7, {401});
    for (const auto& [tipo, cod, filas_esperadas] : {std::tuple{1, 7, 1}, std::tuple{2, 401, 2}, std::tuple{3, 7, 2}}) {
        gl_datos->cargo_consulta_impresion(tipo, cod);
        int n = 0;
        for (; !gl_datos->cons_impr.Eof(); gl_datos->cons_impr.Next())
            ++n;
        EXPECT_EQ(n, filas_esperadas) << tipo;
    }
    gl_datos->cons_impr.Close();
    QStringList l;
    gl_datos->cargoConsultaDeImpresion(l, 3);
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].contains(QStringLiteral("[CODIGO]")));
    gl_datos->cargoConsultaDeImpresion(l, 5);
    EXPECT_EQ(l, QStringList{QString()});
    // the test run of an edited text: one SELECT only
    EXPECT_NO_THROW(gl_datos->ejecutarConsultaDeImpresion({QStringLiteral("select codigo from TR600007")}));
    EXPECT_THROW(gl_datos->ejecutarConsultaDeImpresion({QStringLiteral("delete from TR600007")}), ErrorBase);
    EXPECT_THROW(gl_datos->ejecutarConsultaDeImpresion({QStringLiteral("select 1; delete from TR600007")}), ErrorBase);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600007")), 1);
    try {
        gl_datos->cargo_consulta_impresion(1, 7);
        en_mic(QStringLiteral("drop table TR600011"));
        gl_datos->cargo_consulta_impresion(1, 7);
        FAIL() << "se esperaba un error";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("Error al intentar ejecutar consulta de impresion. ERROR: ")));
    }
}

TEST_P(Armado, LosGanchosDeLosEditoresGuardanLosValores)
{
    crt_con_lineas(501, QStringLiteral("G1"), {{1, 1}});
    manifiesto(9, {501});
    ASSERT_TRUE(impresion_crt().armo_campos_impresion && impresion_mic().armo_campos_impresion);
    impresion_crt().armo_campos_impresion(2, 501, true);
    impresion_mic().armo_campos_impresion(1, 9, true);
    EXPECT_EQ(valor(501, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("G1 "));
    EXPECT_EQ(valor(9, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("M-9 "));
    // the copy of a CRT's stored values under a new key and number
    impresion_crt().copio_datos_impresion(501, 502, QStringLiteral("G2"));
    EXPECT_EQ(valor(502, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("G2"));
}

// Boxes 4 and 6 of a manifest of print type 1 carry its customs number and date once it has
// them (its own number and issue date before), whichever path assembles its papers: the
// "Rearmar Impresión" command, the editors' hook (save, import), a first print.
TEST_P(Armado, LasCasillas4Y6LlevanElNumeroDeAduanaEnCadaArmado)
{
    en_dna(QStringLiteral("insert into IMPTE010 values (1, 1, 1, '20000101', '20991231', 1)"));
    crt_con_lineas(601, QStringLiteral("G6"), {{1, 1}});
    crt_con_lineas(602, QStringLiteral("G7"), {{1, 1}});
    crt_con_lineas(603, QStringLiteral("G8"), {{1, 1}});
    manifiesto(21, {601, 602, 603});       // a cover and a continuation sheet, written last
    manifiesto(22, {});
    en_mic(QStringLiteral("update TR600007 set numero_dna = '26001MIC000210K', fecha_manif = '20260115' where codigo = 21"));

    struct Caso {
        const char* como;
        std::function<void(int)> armo;
    };
    const Caso casos[] = {
        {"Rearmar Impresión", [](int cod) { EXPECT_TRUE(rearmo_impresion(1, cod)); }},
        {"gancho del editor", [](int cod) { impresion_mic().armo_campos_impresion(1, cod, true); }},
        {"primer armado al imprimir",
         [this](int cod) {
             en_mic(QStringLiteral("delete from TR600023 where codigo = %1 and tipo in (1, 3)").arg(cod));
             gl_datos_impresion_mic->armo_campos_impresion(contexto_impresion(), 1, cod, false);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        c.armo(21);
        EXPECT_EQ(valor(21, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("26001MIC000210K"));
        EXPECT_EQ(valor(21, 1, 0, QStringLiteral("CAMPO6-0")), QStringLiteral("15/01/2026"));
        EXPECT_EQ(hojas(21), QList<int>{1});
        c.armo(22);
        EXPECT_EQ(valor(22, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("M-22"));
        EXPECT_EQ(valor(22, 1, 0, QStringLiteral("CAMPO6-0")), QStringLiteral("02/03/2024"));
    }
}

// A CRT's printed values rebuilt (its editor's save, "Rearmar Impresión") rebuild those of the
// manifests that carry it and have them stored; one not yet assembled is left to its first print.
TEST_P(Armado, UnCrtRearmadoRearmaLosManifiestosQueLoLlevan)
{
    crt_con_lineas(701, QStringLiteral("G70"), {{1, 1}});
    manifiesto(31, {701});
    manifiesto(32, {701});
    armo_mic(31);
    ASSERT_EQ(valor(31, 1, 0, QStringLiteral("CAMPO33-0")).trimmed(), QStringLiteral("G70"));
    en_mic(QStringLiteral("update TR600004 set numero = 'G71' where codigo = 701"));

    impresion_crt().armo_campos_impresion(2, 701, true);
    EXPECT_EQ(valor(31, 1, 0, QStringLiteral("CAMPO33-0")).trimmed(), QStringLiteral("G71"));
    EXPECT_FALSE(gl_datos->Existen_Datos_Cargados(1, 32));

    en_mic(QStringLiteral("update TR600004 set numero = 'G72' where codigo = 701"));
    EXPECT_TRUE(rearmo_impresion(2, 701));
    EXPECT_EQ(valor(31, 1, 0, QStringLiteral("CAMPO33-0")).trimmed(), QStringLiteral("G72"));
}

INSTANCIO_MOTORES(Armado);

}  // namespace
