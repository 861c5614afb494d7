// The progress window of the copy, offscreen, on a database of the previous version.

#include "base_migracion.h"

#include "app/migracion/forms/form_migracion.h"
#include "app/tablas.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Runs the copy through its progress window and checks what the window shows and when it hides.
// The parameterised tests write the old tables first, then call arranco, because the form works on
// the global connections that exist from then on. One test drives the form directly to a good end,
// one to a refused company, and one enters through the start-up function. The last test needs no
// database and checks only the arithmetic of the bars.
class FormularioMigracion : public PruebaMigracion {};

}  // namespace

TEST_P(FormularioMigracion, MuestraElAvanceYSeCierraAlTerminar)
{
    version_anterior();
    arranco();
    TMigracion f(*gl_db_mic, *gl_db_dna);
    EXPECT_EQ(f.objectName(), QStringLiteral("Migracion"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Migracion de Datos"));
    EXPECT_EQ(f.size(), QSize(424, 92));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Tablas"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Registros"));
    EXPECT_EQ(f.Timer1->interval(), 1000);
    EXPECT_FALSE(f.Timer1->isActive());

    // Closing attempts while the copy has not ended do nothing.
    f.show();
    // A direct reject() stands for a closing attempt; the window has to stay visible because no
    // copy has ended yet.
    f.reject();
    EXPECT_TRUE(f.isVisible());
    f.hide();

    // A zero interval spares the test the one-second wait of the timer.
    f.Timer1->setInterval(0);
    EXPECT_TRUE(f.migracion_de_datos());
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.Timer1->isActive());
    // The last part is the balances: 9 of the 11 parts counted, its records all done.
    EXPECT_EQ(f.nombre_tabla->text(), QStringLiteral("Actualizando Saldos..."));
    EXPECT_EQ(f.barra_tabla->value(), 81);
    EXPECT_EQ(f.barra_reg->value(), 100);
    EXPECT_EQ(f.faltan->text(), QString());
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 3);
}

TEST_P(FormularioMigracion, TrasUnErrorLoMuestraYSeCierra)
{
    version_anterior();
    // The last value has 9 characters where a company's P.O. box admits 4, so the copy stops at
    // that part.
    ejecuto(QStringLiteral("insert into TR000010 values ('Zeta', 'URUGUAY', 'Z', 2, '1', 3, '2', 'DEMASIADO')"));
    arranco();
    TMigracion f(*gl_db_mic, *gl_db_dna);
    f.Timer1->setInterval(0);
    EXPECT_FALSE(f.migracion_de_datos());
    EXPECT_FALSE(f.isVisible());
    const auto errores = grabador.textos(TipoMensaje::Error);
    // ASSERT stops the test here when the list is empty, since front() below needs an element.
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores.front().startsWith(QStringLiteral("La migracion de datos se detuvo en Empresas")))
        << errores.front().toStdString();
    EXPECT_EQ(f.nombre_tabla->text(), QStringLiteral("Empresas"));
}

TEST_P(FormularioMigracion, ElArranqueMuestraLaVentanaInstalada)
{
    version_anterior();
    arranco();
    instalo_formulario_migracion();
    // Set by hand because this test does not call hay_migracion_pendiente first.
    gl_migracion_pendiente = true;
    EXPECT_TRUE(migracion_de_datos(*gl_db_mic, *gl_db_dna));
    EXPECT_TRUE(t->llog.contains(QStringLiteral("Migracion Ok")));
    EXPECT_EQ(cuento(QStringLiteral("TR600001")), 3);
}

// Plain TEST needs a suite name of its own: GoogleTest does not let one suite mix fixture classes.
TEST(FormularioMigracionBarras, PorcentajesYTiempo)
{
    // Without a database: the bars and the time text only.
    DBConn sin_base;
    TMigracion f(sin_base, sin_base);
    struct Caso { int i, ti, j, tj; double t; int tablas, registros; const char* faltan; };
    const Caso casos[] = {
        {1, 11, 0, 0, 0, 9, 0, ""},
        {6, 11, 1, 3, 0, 54, 33, ""},
        {7, 11, 2, 3, 75, 63, 66, "Faltan 00:01:15"},
        {9, 11, 3, 3, 0, 81, 100, ""},
    };
    // One form serves all rows, so their order matters: the last row, with time 0, also proves
    // that the earlier "Faltan" text is cleared. Percentages are cut, not rounded: 7 of 11 is 63.6
    // and shows 63. A total of 0 records gives 0.
    for (const auto& c : casos) {
        f.marco_barra(c.i, c.ti, c.j, c.tj, c.t);
        EXPECT_EQ(f.barra_tabla->value(), c.tablas) << c.i << "/" << c.ti;
        EXPECT_EQ(f.barra_reg->value(), c.registros) << c.j << "/" << c.tj;
        EXPECT_EQ(f.faltan->text(), QLatin1String(c.faltan)) << c.t;
    }
}

INSTANCIO_MOTORES(FormularioMigracion);
