// The customs error catalogue on the reference database shipped in db/dna, and the manifest's
// error list reading it through the catalogue hook.

#include "base_dae.h"
#include "support/lista_con_imagenes.h"

#include "base/lista_items.h"
#include "customs/ob_errores_dna.h"
#include "mic/te_mic.h"

namespace dravolt::pruebas {
namespace {

class ErroresDna : public PruebaDae {
protected:
    void SetUp() override
    {
        PruebaDae::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_errores_dna = std::make_unique<errores_dna>(dna());
        dna().ejecuto(QStringLiteral("insert into DUA00047 (codigo, nombre, tranca, ocultar, obs_desp) values "
                                     "(101, 'Falta el conductor', 'S', 0, 0)"));
        dna().ejecuto(QStringLiteral("insert into DUA00047 (codigo, nombre, tranca, ocultar, obs_desp) values "
                                     "(102, 'Aviso de ruta', 'N', 1, 3)"));
    }
    errores_dna& c() { return *gl_errores_dna; }
};

TEST_P(ErroresDna, ConsultasDelCatalogo)
{
    EXPECT_EQ(c().doy_nombre(101), QStringLiteral("Falta el conductor"));
    EXPECT_EQ(c().doy_tranca(101), QStringLiteral("S"));
    EXPECT_TRUE(c().existe_error(101));
    EXPECT_TRUE(c().muestro_error(101));
    EXPECT_FALSE(c().es_observacion(101));
    EXPECT_FALSE(c().muestro_error(102));
    EXPECT_TRUE(c().es_observacion(102));
    EXPECT_EQ(c().doy_codigo(QStringLiteral("Aviso de ruta")), 102);

    // A code the catalogue lacks.
    EXPECT_EQ(c().doy_nombre(9999), QStringLiteral("Codigo de error no determinado"));
    EXPECT_EQ(c().doy_tranca(9999), QStringLiteral("N"));
    EXPECT_FALSE(c().existe_error(9999));
    EXPECT_TRUE(c().muestro_error(9999));
    EXPECT_TRUE(c().es_observacion(9999));
    EXPECT_EQ(c().doy_codigo(QStringLiteral("no existe")), 0);
    EXPECT_EQ(c().doy_codigo(QString()), 0);
}

TEST_P(ErroresDna, AltaDeErrores)
{
    c().alta_de_error(9999, QStringLiteral("Declarante 'no' habilitado: ñandú & <otros>"));
    EXPECT_TRUE(c().existe_error(9999));
    EXPECT_EQ(c().doy_nombre(9999), QStringLiteral("Declarante 'no' habilitado: ñandú & <otros>"));
    EXPECT_EQ(c().doy_tranca(9999), QStringLiteral("N"));      // the flags take their defaults
    EXPECT_FALSE(c().es_observacion(9999));
    EXPECT_EQ(c().doy_codigo(QStringLiteral("Declarante 'no' habilitado: ñandú & <otros>")), 9999);

    // A name longer than the column is cut to it.
    const QString largo = QString(errores_dna::kNombre, QLatin1Char('L')) + QStringLiteral("SOBRA");
    c().alta_de_error(500, largo);
    EXPECT_EQ(c().doy_nombre(500), QString(errores_dna::kNombre, QLatin1Char('L')));

    // A code already there is added again (an online update may bring it too); the first row
    // answers.
    c().alta_de_error(101, QStringLiteral("Otro texto"));
    EXPECT_EQ(entero(QStringLiteral("select count(*) from DUA00047 where codigo=101"), &dna()), 2);

    // A failing insert changes nothing and shows nothing.
    dna().ejecuto(QStringLiteral("drop table DUA00047"));
    c().alta_de_error(77, QStringLiteral("sin tabla"));
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_TRUE(c().muestro_error(77));         // a failing read answers true
    EXPECT_TRUE(c().es_observacion(77));
    EXPECT_THROW(c().doy_nombre(77), ErrorBase);
}

TEST_P(ErroresDna, ListaDeErroresDelManifiesto)
{
    const Claves k = datos();
    gl_mic->salvo_error(k.mic, 101, QStringLiteral("M"), QStringLiteral("sin chofer"));
    gl_mic->salvo_error(k.mic, 555, QStringLiteral("L"), QStringLiteral("desconocido"));
    ListaConImagenes l;
    gl_mic->cargo_errores(k.mic, l);
    ASSERT_EQ(l.cantidad(), 2);
    EXPECT_EQ(l.items[0].columnas, (QStringList{"Manifiesto", "Falta el conductor", "sin chofer"}));
    EXPECT_EQ(l.items[1].columnas, (QStringList{"Linea", "Codigo de error no determinado", "desconocido"}));
    EXPECT_EQ(l.imagenes, (std::vector<int>{0, 1}));     // 0: the code blocks the manifest

    // The hook lives as long as the catalogue.
    gl_errores_dna.reset();
    EXPECT_FALSE(catalogo_errores_mic().doy_nombre);
    gl_mic->cargo_errores(k.mic, l);
    EXPECT_EQ(l.items[0].columnas[1], QStringLiteral("Codigo de error no determinado"));
}

INSTANCIO_MOTORES(ErroresDna);

}  // namespace
}  // namespace dravolt::pruebas
