/*
 * Checks how the main window asks for customs data updates and how the outcome is put into words.
 * The first test builds a reference database with a known applied number, points the central
 * server setting at a local address and runs both the silent query and the menu action. The second
 * feeds made-up results to the summary function and needs neither database nor window. The
 * connection is the global gl_db_dna, so it must be open before the query runs and is released at
 * the end.
 */
#include "app/actualizacion_online.h"
#include "app/forms/acciones_actualizacion.h"
#include "app/forms/principal.h"
#include "base/ajustes.h"
#include "network/servidor_central.h"
#include "platform/registro.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

// The main window's update check reads the applied number from the customs reference database
// and the published one from the central server; a server that does not answer publishes
// nothing and shows no message.
TEST(AccionesActualizacion, ConsultaSinServidorNoMuestraNada)
{
    const QString alias = creo_fuente_sqlite(QStringLiteral("DNA"));
    gl_db_dna = std::make_unique<DBConn>();
    TDBParameters p;
    p.Alias = alias;
    ASSERT_TRUE(gl_db_dna->Connect(p));
    cargo_sql_inicial(*gl_db_dna, QStringLiteral("dna"));
    // Sets a number that is neither zero nor a default, so the 3 read back below can only come
    // from this table.
    gl_db_dna->ejecuto(QStringLiteral("update config01 set ult_online = 3 where 1=1"));
    ASSERT_TRUE(Registro(Colmena::Maquina)
                    .grabo_texto(clave_programa(), QLatin1String(VALOR_SERVIDOR_CENTRAL),
                                 QStringLiteral("http://127.0.0.1:9")));

    GrabadorMensajes g;
    {
        TPrincipal ventana;
        instalo_acciones_actualizacion(ventana);
        // Asserted and not just expected, because the next line calls it.
        ASSERT_TRUE(ventana.consulto_actualizaciones);
        const NumerosActualizacion n = ventana.consulto_actualizaciones();
        EXPECT_EQ(n.ultima_publicada, 0);
        EXPECT_EQ(n.ultima_aplicada, 3);
        EXPECT_TRUE(n.error.isEmpty()) << n.error.toStdString();
        EXPECT_TRUE(ventana.busco_accion(QStringLiteral("actualizo_dna"))->isEnabled());
        EXPECT_TRUE(g.mensajes.empty());

        // Run from the menu with no server, the action says so instead of doing nothing.
        ventana.busco_accion(QStringLiteral("actualizo_dna"))->trigger();
        // A default result has nothing published and no error, the same state as an unanswered
        // query, so its summary is the text expected here.
        EXPECT_EQ(g.textos(TipoMensaje::Informacion),
                  std::vector<QString>{resumen_actualizacion_online(ResultadoActualizacionOnline{})});
    }
    gl_db_dna.reset();
}

TEST(AccionesActualizacion, ResumenDeLaActualizacionPedida)
{
    // aplicada is the last number applied, while aplicadas is how many were applied in this run.
    // With 12, 10 and 1 the server has reached 12, but this run applied one update and stopped at
    // number 10.
    struct Caso { int publicada, aplicada, aplicadas; const char* error; const char* empieza; };
    const Caso casos[] = {
        {0, 3, 0, "", "No se pudo consultar el servidor"},
        {12, 12, 0, "", "Los datos de Aduana están al día"},
        {12, 10, 1, "", "Se aplicó 1 actualización de los datos de Aduana (número 10)"},
        {12, 12, 3, "", "Se aplicaron 3 actualizaciones de los datos de Aduana (hasta la número 12)"},
        {12, 10, 1, "No se pudo descargar la actualización 11: 404", ""},   // the error was shown
    };
    for (const Caso& c : casos) {
        ResultadoActualizacionOnline r;
        r.publicada = c.publicada;
        r.aplicada = c.aplicada;
        r.aplicadas = c.aplicadas;
        r.error = QString::fromUtf8(c.error);
        const QString texto = resumen_actualizacion_online(r);
        // An empty prefix means the summary must be empty. It needs its own branch because
        // startsWith is true of any text when the prefix is empty.
        if (*c.empieza)
            EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.empieza))) << texto.toStdString();
        else
            EXPECT_TRUE(texto.isEmpty()) << texto.toStdString();
    }
}
