// An installation whose manifests hold one number twice for a company starts: the clerk is told
// which, every row is kept and the start goes on.

#include "app/numeros_mic_repetidos.h"
#include "app/objetos.h"
#include "database/esquema.h"
#include "mic/te_mic.h"
#include "support/grabador_mensajes.h"
#include "upgrades/base_pasos.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

// Runs the start-up step creo_objetos on a database whose TR600007 holds numero UY-1 twice for
// empresa 1, and expects one information message and both rows still there.
class NumerosMicRepetidosAlArrancar : public PruebaPasos {};

TEST_P(NumerosMicRepetidosAlArrancar, SeListanSeConservanYElInicioSigue)
{
    cargo_sql_inicial(dna(), QStringLiteral("dna"));
    { dravolt::mic tablas(mic()); }
    // The index goes first, because the second insert repeats the numero and empresa of the first.
    for (const char* s : {"drop index TR600007X02",
                          "insert into TR600007 (codigo, numero, empresa) values (1, 'UY-1', 1)",
                          "insert into TR600007 (codigo, numero, empresa) values (2, 'UY-1', 1)"})
        mic().ejecuto(QString::fromLatin1(s));
    // The drop was made by plain SQL, so what is remembered of the schema is discarded before the
    // start reads it.
    esquema::olvido_catalogo(mic());
    GrabadorMensajes g;
    ASSERT_NO_THROW(creo_objetos(mic(), dna()));
    EXPECT_TRUE(gl_mic);
    const std::vector<QString> avisos = g.textos(TipoMensaje::Informacion);
    ASSERT_EQ(avisos.size(), 1u);
    // Only the start and the end of the text are compared; what names the company between them is
    // left open.
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("Hay manifiestos con el mismo número en una misma empresa: UY-1 (empresa ")))
        << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains(QStringLiteral(": 2 manifiestos). Se conservan todos."))) << avisos[0].toStdString();
    TVtxQuery q(mic());
    q.SQL.Add(QStringLiteral("select count(*) from TR600007"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
}

INSTANCIO_MOTORES(NumerosMicRepetidosAlArrancar);
