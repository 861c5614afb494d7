// Steps 45 to 80 on master data and configuration: own customs offices, the switches of the
// configuration row, the waybill customers' codes realigned with the invoicing customers', and
// one machine-wide setting copied to the user.

#include "base/ajustes.h"
#include "support/utiles_prueba.h"
#include "upgrades/base_pasos.h"

#include <QDir>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Has no SetUp of its own: each test creates the tables its steps work on, and the two helpers
// serve the customer tests of steps 69 and 78.
class PartesConfiguracion : public PruebaPasos {
protected:
    // con_indice matters because step 69 realigns the codes only when it finds TR600001PX.
    void clientes(bool con_indice)
    {
        en_mic(QStringLiteral("create table TR600001 (codigo integer, nombre varchar(240))"));
        if (con_indice)
            en_mic(QStringLiteral("create unique index TR600001PX on TR600001 (codigo)"));
        en_mic(QStringLiteral("create table iclientes (codigo integer, nombre varchar(240))"));
        for (const char* f : {"10, 'ACME'", "11, 'SOLO'", "12, 'DOBLE'"})
            en_mic(QStringLiteral("insert into TR600001 values (%1)").arg(QLatin1String(f)));
        // DOBLE appears twice with 7 before 4, so taking the last row would give the wrong code.
        // OTRO has no namesake in TR600001 and must not be added there.
        for (const char* f : {"3, 'ACME'", "7, 'DOBLE'", "4, 'DOBLE'", "20, 'OTRO'"})
            en_mic(QStringLiteral("insert into iclientes values (%1)").arg(QLatin1String(f)));
    }
    // Valid only after codOld exists, which is after step 69 has realigned or a test has added the
    // column.
    QStringList codigos_clientes()
    {
        return filas(mic(), QStringLiteral("select nombre, codigo, codOld from TR600001 order by nombre"));
    }
};

}  // namespace

// Step 69 saves the old code in codOld and then takes the namesake's: ACME goes from 10 to 3,
// DOBLE from 12 to 7, and SOLO, with no namesake, from 11 to 0. Step 78 then gives SOLO its 11
// back, so codOld must survive between the two.
TEST_P(PartesConfiguracion, LosClientesDeCrtTomanElCodigoDeSuHomonimoYLosDemasRecuperanElSuyo)
{
    clientes(true);
    corro(69);
    // The namesake's code; of two namesakes the higher code; none: 0 until step 78.
    EXPECT_EQ(codigos_clientes(),
              (QStringList{QStringLiteral("ACME|3|10"), QStringLiteral("DOBLE|7|12"), QStringLiteral("SOLO|0|11")}));
    corro(78);
    EXPECT_EQ(codigos_clientes(),
              (QStringList{QStringLiteral("ACME|3|10"), QStringLiteral("DOBLE|7|12"), QStringLiteral("SOLO|11|11")}));
    // The unique index on the code is gone: two customers may share a code now.
    en_mic(QStringLiteral("insert into TR600001 (codigo, nombre) values (3, 'OTRO ACME')"));
    // Run again on demand, step 69 finds no index to drop and changes nothing.
    t->ult_act = 80;
    ASSERT_TRUE(t->ejecutarActualizacion(69, false));
    // The two rows are ACME, realigned to 3, and OTRO ACME, inserted with 3 above.
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600001 where codigo = 3")), 2);
}

// Covers both ways in which step 69 leaves the codes alone. Without the index it does not even add
// codOld; with the index and codOld already there, it drops the index and touches neither column.
TEST_P(PartesConfiguracion, SinElIndiceOConLaColumnaYaPuestaNoSeRealinea)
{
    clientes(false);
    corro(69);
    EXPECT_FALSE(existe_columna(mic(), QStringLiteral("TR600001"), QStringLiteral("codOld")));
    // Ordered by name, ACME, DOBLE and SOLO still have 10, 12 and 11.
    EXPECT_EQ(filas(mic(), QStringLiteral("select codigo from TR600001 order by nombre")),
              (QStringList{QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("11")}));
    en_mic(QStringLiteral("create unique index TR600001PX on TR600001 (codigo)"));
    // A codOld already present stands for a realignment done before. Repeating it would overwrite
    // the saved codes with the realigned ones.
    en_mic(QStringLiteral("alter table TR600001 add codOld integer"));
    corro(69);
    // A null codOld shows that the step did not fill it, even though iclientes holds namesakes for
    // two of the three.
    EXPECT_EQ(filas(mic(), QStringLiteral("select codigo, codOld from TR600001 order by nombre")),
              (QStringList{QStringLiteral("10|NULL"), QStringLiteral("12|NULL"), QStringLiteral("11|NULL")}));
    en_mic(QStringLiteral("insert into TR600001 (codigo, nombre) values (10, 'OTRO')"));   // the index went
}

// config01 is not created here because it already exists after setup. The two TR tables start with
// one row each, so the initial values have a row to land in.
TEST_P(PartesConfiguracion, LosInterruptoresNuevosTomanSuValorInicial)
{
    en_mic(QStringLiteral("create table TR600117 (codigo integer)"));
    en_mic(QStringLiteral("insert into TR600117 values (1)"));
    en_mic(QStringLiteral("create table TR600110 (codigo integer, nombre varchar(240))"));
    en_mic(QStringLiteral("insert into TR600110 values (1, 'ACME')"));
    corro(57);
    corro(61);
    corro(67);
    corro(80);
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("config01"), QStringLiteral("userDna, pwdDna")));
    EXPECT_EQ(filas(mic(), QStringLiteral("select verifico_clienteDuplicado from config01")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(filas(mic(), QStringLiteral("select aduana from TR600117")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(filas(mic(), QStringLiteral("select facturacion from TR600110")), QStringList{QStringLiteral("1")});
    // Again, after the user changed them: 61 and 67 set their values again, 80 keeps the flags.
    en_mic(QStringLiteral("update config01 set verifico_clienteDuplicado = 0 where 1=1"));
    en_mic(QStringLiteral("update TR600117 set aduana = 5 where 1=1"));
    en_mic(QStringLiteral("update TR600110 set facturacion = 0 where 1=1"));
    t->ult_act = 80;
    // The results below differ: verifico_clienteDuplicado returns to 1 and aduana goes from 5 back
    // to 0, while facturacion keeps the user's 0. A repeated run therefore loses the first two
    // choices.
    for (int paso : {61, 67, 80})
        ASSERT_TRUE(t->ejecutarActualizacion(paso, false));
    EXPECT_EQ(filas(mic(), QStringLiteral("select verifico_clienteDuplicado from config01")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(filas(mic(), QStringLiteral("select aduana from TR600117")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(filas(mic(), QStringLiteral("select facturacion from TR600110")), QStringList{QStringLiteral("0")});
}

TEST_P(PartesConfiguracion, LasColumnasDeEmpresasYCamionesSeAgregan)
{
    en_mic(QStringLiteral("create table TR600010 (codigo integer)"));
    en_mic(QStringLiteral("create table TR600005 (codigo integer)"));
    corro(58);
    corro(60);
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("TR600010"), QStringLiteral("nro_permiso, nro_seguro, vencimiento_seguro")));
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("TR600005"), QStringLiteral("nro_seguro, vencimiento_seguro")));
}

// Step 45 makes a table whose name column is too short for 200 characters, and step 75 widens it.
// Both the first widening and a repeated one must keep the codes and names.
TEST_P(PartesConfiguracion, LosNombresDeLasAduanasPropiasSeAmplianSinPerderse)
{
    corro(45);
    en_mic(QStringLiteral("insert into TR600118 (codigo, nombre, pais) values (-1, 'ADUANA NORTE', 858)"));
    en_mic(QStringLiteral("insert into TR600118 (codigo, nombre, pais) values (-2, 'ADUANA DEL SUR ESTE', 858)"));
    const QString largo = QStringLiteral("update TR600118 set nombre = '%1' where codigo = -1").arg(QString(200, QLatin1Char('N')));
    // Checked only on PostgreSQL, which enforces the length of a varchar. intento reports the
    // refusal as false and does not let the error end the test.
    if (es_postgres()) {
        EXPECT_FALSE(intento(mic(), [&] { en_mic(largo); }));
    }
    corro(75);
    const QString nombres = QStringLiteral("select codigo, nombre from TR600118 order by codigo");
    EXPECT_EQ(filas(mic(), nombres), (QStringList{QStringLiteral("-2|ADUANA DEL SUR ESTE"), QStringLiteral("-1|ADUANA NORTE")}));
    t->ult_act = 80;
    ASSERT_TRUE(t->ejecutarActualizacion(75, false));
    EXPECT_EQ(filas(mic(), nombres), (QStringList{QStringLiteral("-2|ADUANA DEL SUR ESTE"), QStringLiteral("-1|ADUANA NORTE")}));
    // The update that was refused before must now pass; en_mic would raise an error if the column
    // were still too short.
    en_mic(largo);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600118 where nombre like 'NNNN%'")), 1);
}

// The machine's value replaces the user's even when the user already has one: 9 becomes 3.
TEST_P(PartesConfiguracion, ElTipoDeEnvioDeLaMaquinaPasaAlUsuario)
{
    grabo_registro_entero(QStringLiteral("TIPO_ENVIO"), 9);
    // If the machine value could not be written, the comparison after the step would mean nothing,
    // so the test stops here.
    ASSERT_TRUE(grabo_registro_entero_maquina(QStringLiteral("TIPO_ENVIO"), 3));
    corro(70);
    EXPECT_EQ(leo_registro_entero(QStringLiteral("TIPO_ENVIO")), 3);
    {
        // A machine without the value: the user's becomes 0.
        const QString vacia = carpeta_temporal_pruebas() + QStringLiteral("/maquina_sin_valores");
        QDir().mkpath(vacia);
        // The block limits how long the machine settings point to the empty folder.
        VariableMovida maquina("DRAVOLT_MACHINE_DIR", vacia);
        corro(70);
        // The 3 left by the first run is overwritten, so a missing machine value counts as 0 and
        // does not keep what the user had.
        EXPECT_EQ(leo_registro_entero(QStringLiteral("TIPO_ENVIO")), 0);
    }
}

INSTANCIO_MOTORES(PartesConfiguracion);
