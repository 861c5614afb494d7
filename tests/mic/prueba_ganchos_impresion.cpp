// The manifest's print hooks as printing installs them: a manifest of print type 1 writes its
// customs number and date into its stored print values.

#include "base_mic.h"

#include "base/fechas.h"
#include "base/reloj.h"
#include "app/contextos.h"
#include "printing/datos_impresion.h"
#include "printing/ganchos_impresion.h"
#include "printing/te_datos.h"
#include "printing/tipos_impresion.h"

#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Checks that stored print values follow the manifest: its number and date are written into fields
// already saved, and are left alone when no rule applies. Deleting a truck, trailer, driver or
// customer must also remove the values of the papers that named it. The fixture connects the print
// hooks to its print objects, then each test saves manifests, stores sheets filled with
// recognisable old values, acts through the manifest or CRT, and reads the fields back. The hooks
// have to be in place before a test acts and removed before the objects they were given are
// destroyed.
class GanchosImpresion : public PruebaMic {
protected:
    void SetUp() override
    {
        PruebaMic::SetUp();
        // A return here skips only the rest of this method: GoogleTest still calls TearDown, which
        // can therefore find these pointers null and no hooks installed.
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_datos = std::make_unique<Tdatos>(db(), dna());
        gl_tipos_impresion = std::make_unique<TiposImpresion>(dna());
        // The assembly's data sets are handed but not loaded: these hooks do not rebuild values.
        juego_caratula = std::make_unique<DatosImpresion>(dna());
        juego_crt = std::make_unique<DatosImpresion>(dna());
        // All four objects must exist by now, because they are dereferenced to be handed to the
        // hooks.
        instalo_ganchos_impresion(ObjetosGanchosImpresion{.tipos = *gl_tipos_impresion,
                                                          .datos = *gl_datos,
                                                          .juego_caratula = *juego_caratula,
                                                          .juego_crt = *juego_crt},
                                  contexto_impresion);
    }
    void TearDown() override
    {
        // The hooks go first, while the objects handed to them still exist; the base's TearDown
        // comes last, after the objects built on its databases are gone.
        quito_ganchos_impresion();
        juego_crt.reset();
        juego_caratula.reset();
        gl_tipos_impresion.reset();
        gl_datos.reset();
        PruebaMic::TearDown();
    }
    // Each field gets one value made from its own name, such as "viejo CAMPO4-0", so an untouched
    // field can be told from a rewritten one. A separate Tdatos does the saving, which leaves
    // gl_datos without the sheet until it loads it.
    void guardo_hoja(int codigo, int tipo, int orden, const QStringList& campos)
    {
        Tdatos x(db(), dna());
        x.codigo = codigo;
        x.tipo = tipo;
        x.orden = orden;
        for (const QString& c : campos)
            x.add_campo(c).datos = QStringList{QStringLiteral("viejo ") + c};
        x.salvo();
    }
    std::unique_ptr<DatosImpresion> juego_caratula;
    std::unique_ptr<DatosImpresion> juego_crt;

    // Loads the sheet again on each call, so the answer is what is stored now. A field the sheet
    // lacks gives "<ninguno>", while a field with no value gives an empty string; the tests rely
    // on that difference. Note that cargo takes the type before the code, the reverse of this
    // method.
    QString valor(int codigo, int tipo, int orden, const QString& campo)
    {
        gl_datos->cargo(tipo, codigo, orden);
        const Tdato* d = gl_datos->get_campo(campo);
        return d ? d->datos.value(0) : QStringLiteral("<ninguno>");
    }
};

TEST_P(GanchosImpresion, UnManifiestoDeTipoDeImpresionUnoEscribeSuNumeroYFecha)
{
    // The clock is fixed before inicializo: with no customs date set, the date expected in
    // CAMPO6-0 is this day, 15/03/2024.
    RelojFijo reloj(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    m().inicializo();
    m().numero = QStringLiteral("M-1");
    m().tipo = 1;
    m().aduana_partida = 6;
    m().aduana_ingreso = 5;
    ASSERT_TRUE(m().salvo(true));
    const int cod = m().id();
    EXPECT_EQ(m().doy_tipoImpresion(), 1);

    // No stored values yet: nothing is written.
    m().modifico_datos_impresion();
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600023")), 0);

    // Three sheets of one manifest: CAMPO7-0 is the field that must keep its old value, and the
    // last sheet has no CAMPO6-0, to show that a missing field is not added.
    guardo_hoja(cod, 1, 0, {QStringLiteral("CAMPO4-0"), QStringLiteral("CAMPO6-0"), QStringLiteral("CAMPO7-0")});
    guardo_hoja(cod, 3, 1, {QStringLiteral("CAMPO4-0"), QStringLiteral("CAMPO6-0")});
    guardo_hoja(cod, 3, 2, {QStringLiteral("CAMPO4-0")});
    m().modifico_datos_impresion();
    EXPECT_EQ(valor(cod, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("M-1"));
    EXPECT_EQ(valor(cod, 1, 0, QStringLiteral("CAMPO6-0")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(valor(cod, 1, 0, QStringLiteral("CAMPO7-0")), QStringLiteral("viejo CAMPO7-0"));
    EXPECT_EQ(valor(cod, 3, 1, QStringLiteral("CAMPO4-0")), QStringLiteral("M-1"));
    EXPECT_EQ(valor(cod, 3, 1, QStringLiteral("CAMPO6-0")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(valor(cod, 3, 2, QStringLiteral("CAMPO4-0")), QStringLiteral("M-1"));
    EXPECT_EQ(valor(cod, 3, 2, QStringLiteral("CAMPO6-0")), QStringLiteral("<ninguno>"));

    // Once customs numbered it: its customs number and the customs date.
    m().numero_dna = QStringLiteral("24UY0006000123A");
    // Given as year, month and day without separators, and expected on paper as 10/03/2024.
    // Neither this nor the number is saved first: the hook works from the manifest in memory.
    m().fecha_manif = QStringLiteral("20240310");
    m().modifico_datos_impresion();
    EXPECT_EQ(valor(cod, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("24UY0006000123A"));
    EXPECT_EQ(valor(cod, 3, 2, QStringLiteral("CAMPO4-0")), QStringLiteral("24UY0006000123A"));
    EXPECT_EQ(valor(cod, 3, 1, QStringLiteral("CAMPO6-0")), QStringLiteral("10/03/2024"));

    // An issue date never given (the zero date an imported file's impossible date leaves) prints
    // nothing, not the zero date.
    m().numero_dna.clear();
    // With both customs values empty, the number falls back to M-1 and the date to the issue date.
    m().fecha_manif.clear();
    m().fecha_emision = fecha_cero();
    m().modifico_datos_impresion();
    EXPECT_EQ(valor(cod, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("M-1"));
    // Empty, not "<ninguno>": the field stays in the sheet and its earlier 10/03/2024 is
    // overwritten with nothing.
    EXPECT_EQ(valor(cod, 1, 0, QStringLiteral("CAMPO6-0")), QString());
    EXPECT_EQ(valor(cod, 3, 1, QStringLiteral("CAMPO6-0")), QString());
}

TEST_P(GanchosImpresion, SinReglaQueSeApliqueNoSeEscribeNada)
{
    m().inicializo();
    m().numero = QStringLiteral("M-2");
    m().tipo = 1;
    m().aduana_partida = 6;
    ASSERT_TRUE(m().salvo(true));
    const int cod = m().id();
    // Stored once for all the cases: none may write, so the old value has to survive until the
    // last check.
    guardo_hoja(cod, 1, 0, {QStringLiteral("CAMPO4-0")});
    struct Caso {
        QDate dia;
        int tipo, aduana_partida, aduana_ingreso;
    };
    // Each case breaks one condition. In the last two the office that does not count is 6, so a
    // rule looking at the wrong office would match and write.
    const Caso casos[] = {
        {QDate(2015, 10, 4), 1, 6, 6},   // the day before the rules start
        {QDate(2050, 1, 2), 1, 6, 6},    // the day after they end
        {QDate(2024, 1, 1), 1, 5, 6},    // another departure office
        {QDate(2024, 1, 1), 2, 6, 5},    // another operation: its entry office counts
    };
    for (const Caso& c : casos) {
        RelojFijo reloj(QDateTime(c.dia, QTime(12, 0)));
        m().tipo = c.tipo;
        m().aduana_partida = c.aduana_partida;
        m().aduana_ingreso = c.aduana_ingreso;
        m().modifico_datos_impresion();
        EXPECT_EQ(valor(cod, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("viejo CAMPO4-0"))
            << c.dia.toString(Qt::ISODate).toStdString();
    }
    // The day the rules start they apply.
    RelojFijo reloj(QDateTime(QDate(2015, 10, 5), QTime(0, 0)));
    // The last case left type 2, so it is set back. Office 13 also has a rule, and midnight shows
    // that the first day counts from its start.
    m().tipo = 1;
    m().aduana_partida = 13;
    m().modifico_datos_impresion();
    EXPECT_EQ(valor(cod, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("M-2"));
}

// A truck, trailer or driver deleted leaves the manifests that named it, and their stored printed
// values go in the same step, so that the next preview or print assembles them without it; the
// other manifests keep theirs.
TEST_P(GanchosImpresion, UnaBajaDeFlotaOlvidaLoImpresoDeSusManifiestos)
{
    struct Caso {
        const char* columna;
        std::function<void(int)> baja;
    };
    // A driver can be named in either of two columns, so the same deletion is tried against both.
    const Caso casos[] = {
        {"camion", [&](int c) { m().eliminar_camion(c); }},
        {"semi", [&](int c) { m().eliminar_semi(c); }},
        {"chofer", [&](int c) { m().elimino_chofer(c); }},
        {"segundoChofer", [&](int c) { m().elimino_chofer(c); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.columna);
        ejecuto(QStringLiteral("delete from TR600023"));
        int cods[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            m().inicializo();
            m().numero = QStringLiteral("M-%1-%2").arg(QLatin1String(caso.columna)).arg(i);
            ASSERT_TRUE(m().salvo(true));
            cods[i] = m().id();
            // Written straight into the column: the first manifest names 7 and the second 8, so
            // deleting 7 may touch only the first.
            ejecuto(QStringLiteral("update TR600007 set %1 = %2 where codigo = %3")
                        .arg(QLatin1String(caso.columna))
                        .arg(7 + i)
                        .arg(cods[i]));
            guardo_hoja(cods[i], 1, 0, {QStringLiteral("CAMPO12-0")});
            guardo_hoja(cods[i], 3, 1, {QStringLiteral("CAMPO12-0")});
        }
        caso.baja(7);
        EXPECT_EQ(entero(QStringLiteral("select %1 from TR600007 where codigo = %2")
                             .arg(QLatin1String(caso.columna))
                             .arg(cods[0])),
                  0);
        // Counts the rows of both sheets, type 1 and type 3; the next check asks gl_datos about
        // type 1 alone.
        EXPECT_EQ(cuento(QStringLiteral("TR600023"), QStringLiteral("codigo = %1").arg(cods[0])), 0);
        EXPECT_FALSE(gl_datos->Existen_Datos_Cargados(1, cods[0]));
        EXPECT_EQ(valor(cods[1], 1, 0, QStringLiteral("CAMPO12-0")), QStringLiteral("viejo CAMPO12-0"));
        EXPECT_EQ(valor(cods[1], 3, 1, QStringLiteral("CAMPO12-0")), QStringLiteral("viejo CAMPO12-0"));
    }
}

// A deleted customer leaves the CRTs that named it: their printed values go, and those of the
// manifests that carry them.
TEST_P(GanchosImpresion, UnClienteBorradoOlvidaLoImpresoDeSusCrtsYManifiestos)
{
    const int cliente = nuevo_crt(41, QStringLiteral("C-1"), {1});
    const int otro = nuevo_crt(42, QStringLiteral("C-2"), {1});
    // The two CRTs name different customers, 5 and 6, so deleting 5 must leave the second CRT and
    // its manifest as they were.
    ejecuto(QStringLiteral("update TR600004 set Consignatario = 5 where codigo = %1").arg(cliente));
    ejecuto(QStringLiteral("update TR600004 set remitente = 6 where codigo = %1").arg(otro));
    int mics[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        m().inicializo();
        m().numero = QStringLiteral("M-%1").arg(i);
        // Assigned before saving, so that the saved manifest carries the CRT; the first manifest
        // takes the CRT of customer 5.
        asigno(i == 0 ? cliente : otro, 1, 1);
        ASSERT_TRUE(m().salvo(false));
        mics[i] = m().id();
        guardo_hoja(mics[i], 1, 0, {QStringLiteral("CAMPO1-0")});
    }
    // Sheets of type 2 are stored under the CRT's code, those of type 1 under the manifest's.
    guardo_hoja(cliente, 2, 0, {QStringLiteral("CAMPO3-0")});
    guardo_hoja(otro, 2, 0, {QStringLiteral("CAMPO3-0")});

    crt c(db());
    c.elimino_cliente(5);
    EXPECT_FALSE(gl_datos->Existen_Datos_Cargados(2, cliente));
    EXPECT_FALSE(gl_datos->Existen_Datos_Cargados(1, mics[0]));
    EXPECT_EQ(valor(otro, 2, 0, QStringLiteral("CAMPO3-0")), QStringLiteral("viejo CAMPO3-0"));
    EXPECT_EQ(valor(mics[1], 1, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("viejo CAMPO1-0"));
}

INSTANCIO_MOTORES(GanchosImpresion);

}  // namespace
