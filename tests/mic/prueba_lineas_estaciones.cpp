// Two workstations, each a process of its own with its one connection as the program has: one
// allocates line 2 of a CRT to a new manifest while the other saves the same CRT without that
// line, or with line 3 moved to number 2. Round after round, exactly one of the two saves goes
// through, the other is refused with its message, and no manifest is left pointing at a line
// that is gone or that holds other goods.

#include "base_mic.h"

#include "mic/editor_mic.h"
#include "support/espera_prueba.h"
#include "support/estacion_proceso.h"

#include <QProcess>

#include <iostream>
#include <optional>
#include <memory>
#include <string>
#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

constexpr int kVueltas = 200;
constexpr int kPrimerCrt = 5000;
// "role|SQLite file|PostgreSQL schema": set only in the workstation processes.
constexpr const char* kVariableEstacion = "DRAVOLT_PRUEBA_ESTACION_LINEAS";

// Round r removes line 2 on even rounds and moves line 3 to number 2 on odd ones.
bool renumera(int vuelta) { return vuelta % 2 == 1; }

}  // namespace

// One workstation, the manifest side ("mic") or the CRT side ("crt"): each round it reads the
// CRT as a clerk's screen does, says it is ready, and saves when the test says so. Runs only as
// a process started by the test below.
TEST(EstacionLineas, GuardaCadaVuelta)
{
    if (!soy_estacion(kVariableEstacion))
        GTEST_SKIP() << "solo como proceso de LineasEstaciones";
    DBConn db;
    QString rol;
    ASSERT_NO_FATAL_FAILURE(conecto_como_estacion(kVariableEstacion, db, rol));
    const bool soy_mic = rol == QLatin1String("mic");
    GrabadorMensajes mensajes;
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_mic->uso_crt(gl_crt.get());
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const int cod = kPrimerCrt + vuelta;
        crt& c = *gl_crt;
        ASSERT_TRUE(c.cargo(cod)) << "vuelta " << vuelta;
        std::string resultado;
        if (soy_mic) {
            // The editor's drop of line 2: its balance, with the goods it saw.
            mic& m = *gl_mic;
            m.inicializo();
            m.numero = QStringLiteral("V%1").arg(vuelta);
            Mic_CRT& e = m.crts.agrego_crt(cod);
            e.numero_crt = c.Numero;
            Mic_linea& l = e.lineas.agrego_linea(2);
            const crt_lin* vista = c.get_linea(2);
            ASSERT_NE(vista, nullptr);
            l.bultos = vista->bultos;
            l.pesobruto = vista->pesobruto;
            l.valor = vista->valor;
            l.tipoBulto = vista->tipobulto;
            l.con_mercaderia_crt = true;
            l.descripcion_crt = vista->descripcionEnvio;
            l.tipobulto_crt = vista->tipobulto;
            digo("listo", vuelta);
            ASSERT_TRUE(espero_orden());
            try {
                resultado = m.salvo(false) ? "guardado" : "falso";
            } catch (const ErrorBase& err) {
                resultado = "rechazo " + err.texto().toStdString();
            }
        } else {
            std::vector<crt_lin> lineas = c.copia_lineas();
            ASSERT_EQ(lineas.size(), 3u);
            lineas.erase(lineas.begin() + 1);
            if (renumera(vuelta))
                lineas[1].linea = 2;
            c.reemplazo_lineas(lineas);
            mensajes.limpio();
            digo("listo", vuelta);
            ASSERT_TRUE(espero_orden());
            if (c.salvo()) {
                resultado = "guardado";
            } else {
                const std::vector<QString> errores = mensajes.textos(TipoMensaje::Error);
                resultado = "rechazo " + (errores.empty() ? std::string() : errores.front().toStdString());
            }
        }
        digo("hecho", vuelta, resultado);
    }
    gl_mic.reset();
    gl_afectaciones_crt.reset();
    gl_crt.reset();
}

class LineasEstaciones : public PruebaMic {};

TEST_P(LineasEstaciones, LineaAsignadaYCrtGuardadoALaVez)
{
    // One CRT per round, each with three lines of distinct goods ("MERCADERIA 1" to 3).
    {
        Transaccion tx(db());
        for (int vuelta = 0; vuelta < kVueltas; ++vuelta)
            nuevo_crt(kPrimerCrt + vuelta, QStringLiteral("C-%1").arg(vuelta), {3, 4, 5});
        tx.commit();
    }
    const QString archivo = es_postgres() ? QString() : db().archivo();
    const QString esquema = es_postgres() ? texto(QStringLiteral("select current_schema()")) : QString();
    Estacion estaciones[2];
    const char* roles[2] = {"mic", "crt"};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(estaciones[i].arranco(kVariableEstacion, QLatin1String(roles[i]), archivo, esquema,
                                          QStringLiteral("EstacionLineas.GuardaCadaVuelta")));

    int manifiestos_guardados = 0;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        for (Estacion& e : estaciones)
            ASSERT_TRUE(e.espero(QStringLiteral("listo"), vuelta)) << "vuelta " << vuelta << ": "
                                                                   << e.proceso->readAllStandardError().toStdString();
        for (Estacion& e : estaciones)
            e.proceso->write("ya\n");
        const std::optional<QString> mic_dijo = estaciones[0].espero(QStringLiteral("hecho"), vuelta);
        const std::optional<QString> crt_dijo = estaciones[1].espero(QStringLiteral("hecho"), vuelta);
        ASSERT_TRUE(mic_dijo && crt_dijo) << "vuelta " << vuelta;
        // Exactly one of the two goes through; the other is refused, naming the other document
        // and saying what to do.
        const bool mic_guardado = *mic_dijo == QLatin1String("guardado");
        const bool crt_guardado = *crt_dijo == QLatin1String("guardado");
        EXPECT_NE(mic_guardado, crt_guardado) << "vuelta " << vuelta << ": manifiesto " << mic_dijo->toStdString()
                                              << "; CRT " << crt_dijo->toStdString();
        if (mic_guardado) {
            ++manifiestos_guardados;
            EXPECT_TRUE(crt_dijo->contains(QStringLiteral("La linea 2 del CRT C-%1 está afectada en los MIC V%1").arg(vuelta)))
                << crt_dijo->toStdString();
            EXPECT_TRUE(crt_dijo->contains(QStringLiteral("Quítela primero de esos manifiestos"))) << crt_dijo->toStdString();
        } else if (crt_guardado) {
            const QString esperado = renumera(vuelta)
                                         ? QStringLiteral("rechazo La linea 2 del CRT C-%1 ya no tiene la mercadería")
                                         : QStringLiteral("rechazo La linea 2 del CRT C-%1 ya no existe");
            EXPECT_TRUE(mic_dijo->startsWith(esperado.arg(vuelta))) << mic_dijo->toStdString();
            // A line that is gone is only taken out; one whose goods changed is assigned again.
            EXPECT_TRUE(mic_dijo->contains(renumera(vuelta) ? QStringLiteral("Quite la linea del manifiesto")
                                                             : QStringLiteral("Quítela del manifiesto")))
                << mic_dijo->toStdString();
        }
    }
    for (Estacion& e : estaciones) {
        EXPECT_TRUE(termino_bien(*e.proceso, 60000));
        EXPECT_EQ(e.proceso->exitCode(), 0) << e.proceso->readAllStandardError().toStdString();
    }

    // Every allocation stored points at line 2 with the goods it was given: "MERCADERIA 2".
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), manifiestos_guardados);
    EXPECT_EQ(filas(QStringLiteral("select a.cod_crt from TR600009 a where not exists (select 1 from TR600003 l "
                                   "where l.numero = a.cod_crt and l.linea = a.linea and l.descripcion = 'MERCADERIA 2')")),
              QStringList());
    // And every CRT saved without the line no longer has its goods; the others have all three lines.
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600003 where descripcion = 'MERCADERIA 2'")), manifiestos_guardados);
    std::cout << "Manifiestos guardados: " << manifiestos_guardados << " de " << kVueltas << std::endl;
}

INSTANCIO_MOTORES(LineasEstaciones);

class LineasAsignadas : public PruebaMic {};

TEST_P(LineasAsignadas, ElGuardadoRechazaUnaLineaQueYaNoEsLaAsignada)
{
    // A CRT of three lines as a clerk's screen read it; then the stored CRT changes under it.
    struct Caso {
        const char* nombre;
        const char* cambio;     // the statement that changes the stored CRT, empty for none
        bool con_mercaderia;    // the line remembers the goods it was given
        const char* rechazo;    // the start of the refusal; empty when it is saved
    };
    const Caso casos[] = {
        {"sin cambios", "", true, ""},
        {"linea quitada", "delete from TR600003 where numero = 7000 and linea = 2", true,
         "La linea 2 del CRT C-7000 ya no existe: otra estación la quitó o cambió su número."},
        {"otra mercaderia con su numero",
         "update TR600003 set descripcion = 'OTRA COSA' where numero = 7000 and linea = 2", true,
         "La linea 2 del CRT C-7000 ya no tiene la mercadería que se asignó al manifiesto"},
        {"otro tipo de bulto", "update TR600003 set tipobulto = 'PAL' where numero = 7000 and linea = 2", true,
         "La linea 2 del CRT C-7000 ya no tiene la mercadería"},
        {"mercaderia no recordada", "update TR600003 set descripcion = 'OTRA COSA' where numero = 7000 and linea = 2",
         false, ""},
        {"crt borrado", "delete from TR600003 where numero = 7000", false, "La linea 2 del CRT C-7000 ya no existe"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ejecuto(QStringLiteral("delete from TR600003"));
        ejecuto(QStringLiteral("delete from TR600004"));
        ejecuto(QStringLiteral("delete from TR600007"));
        ejecuto(QStringLiteral("delete from TR600009"));
        nuevo_crt(7000, QStringLiteral("C-7000"), {3, 4, 5});
        m().inicializo();
        m().numero = QStringLiteral("M-1");
        Mic_CRT& e = m().crts.agrego_crt(7000);
        e.numero_crt = QStringLiteral("C-7000");
        Mic_linea& l = asigno(7000, 2, 4);
        l.con_mercaderia_crt = caso.con_mercaderia;
        l.descripcion_crt = QStringLiteral("MERCADERIA 2");
        l.tipobulto_crt = QStringLiteral("BUL");
        if (*caso.cambio)
            ejecuto(QString::fromUtf8(caso.cambio));
        QString error;
        const GuardadoMic r = salvo_mic_editor(m(), nullptr, false, {}, &error);
        if (!*caso.rechazo) {
            EXPECT_EQ(r, GuardadoMic::Guardado) << error.toStdString();
            EXPECT_EQ(cuento(QStringLiteral("TR600009")), 1);
            continue;
        }
        EXPECT_EQ(r, GuardadoMic::Fallo);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(caso.rechazo))) << error.toStdString();
        // A line that is gone cannot be assigned again: the advice says only to take it out.
        if (error.contains(QStringLiteral("ya no existe")))
            EXPECT_TRUE(error.endsWith(QStringLiteral("Quítela del manifiesto y guarde nuevamente; no se guardó nada.")))
                << error.toStdString();
        else
            EXPECT_TRUE(error.contains(QStringLiteral("Quite la linea del manifiesto, vuelva a asignarla")))
                << error.toStdString();
        EXPECT_EQ(m().id(), 0);
        EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);
        EXPECT_EQ(cuento(QStringLiteral("TR600009")), 0);
    }
}

TEST_P(LineasAsignadas, UnaAsignacionYaGuardadaNoSeVuelveAExaminar)
{
    // A manifest stored before the rule held, pointing at a line its CRT no longer has, is
    // still saved (the clerk can then take the line out); a new line beside it is examined.
    nuevo_crt(7000, QStringLiteral("C-7000"), {3, 4});
    m().inicializo();
    m().numero = QStringLiteral("M-1");
    m().crts.agrego_crt(7000).numero_crt = QStringLiteral("C-7000");
    asigno(7000, 2, 4);
    ASSERT_TRUE(m().salvo(false));
    ejecuto(QStringLiteral("delete from TR600003 where numero = 7000 and linea = 2"));
    ASSERT_TRUE(m().cargo(m().id()));
    m().Observaciones = QStringLiteral("otra vez");
    EXPECT_TRUE(m().salvo(false));
    asigno(7000, 3, 1);
    try {
        m().salvo(false);
        ADD_FAILURE() << "se guardó una linea que el CRT no tiene";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("La linea 3 del CRT C-7000 ya no existe"))) << e.texto().toStdString();
    }
    EXPECT_EQ(filas(QStringLiteral("select linea from TR600009 order by linea")), QStringList{QStringLiteral("2")});
}

TEST_P(LineasAsignadas, ElGuardadoNoAsignaMasQueElSaldoDeLaLinea)
{
    // Line 1 of C-7000 has 10 packages, of which the manifest OTRO carries 4.
    struct Caso {
        const char* nombre;
        std::vector<double> asignados;   // what the new manifest allocates of line 1, entry by entry
        const char* rechazo;             // empty when it is saved
    };
    const Caso casos[] = {
        {"lo que queda", {6}, ""},
        {"un milesimo de mas", {6.001},
         "La linea 1 del CRT C-7000 tiene un saldo de 6.000 bultos y el manifiesto le asigna 6.001. Ajuste los bultos "
         "de la linea; no se guardó nada."},
        {"la misma linea dos veces", {3, 3.5},
         "La linea 1 del CRT C-7000 tiene un saldo de 6.000 bultos y el manifiesto le asigna 6.500. Ajuste los bultos "
         "de la linea; no se guardó nada."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        for (const char* tabla : {"TR600003", "TR600004", "TR600007", "TR600008", "TR600009"})
            ejecuto(QStringLiteral("delete from ") + QLatin1String(tabla));
        nuevo_crt(7000, QStringLiteral("C-7000"), {10, 10});
        m().inicializo();
        m().numero = QStringLiteral("OTRO");
        m().crts.agrego_crt(7000).numero_crt = QStringLiteral("C-7000");
        asigno(7000, 1, 4);
        ASSERT_TRUE(m().salvo(false));
        m().inicializo();
        m().numero = QStringLiteral("M-1");
        m().crts.agrego_crt(7000).numero_crt = QStringLiteral("C-7000");
        for (double b : caso.asignados) {
            // Each entry a line of its own, even of the same CRT line.
            Mic_linea& l = m().crts.get_cod_crt(7000)->lineas.add();
            l.linea = 1;
            l.bultos = b;
            l.pesobruto = b * 10;
            l.valor = b * 100;
            l.tipoBulto = QStringLiteral("BUL");
        }
        QString error;
        const GuardadoMic r = salvo_mic_editor(m(), nullptr, false, {}, &error);
        if (!*caso.rechazo) {
            EXPECT_EQ(r, GuardadoMic::Guardado) << error.toStdString();
            EXPECT_EQ(saldo(7000, 1), 0);
            continue;
        }
        EXPECT_EQ(r, GuardadoMic::Fallo);
        EXPECT_EQ(error, QString::fromUtf8(caso.rechazo));
        EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);
        EXPECT_EQ(entero(QStringLiteral("select sum(bultos) from TR600009")), 4);
        EXPECT_EQ(saldo(7000, 1), 1);
    }
}

TEST_P(LineasAsignadas, UnManifiestoSeGuardaDeNuevoSinAsignarMasDeLoQueTenia)
{
    // The CRT line was made smaller than what the manifest carries: the manifest is still saved
    // with what it had, and refused when it takes more.
    nuevo_crt(7000, QStringLiteral("C-7000"), {10, 10});
    m().inicializo();
    m().numero = QStringLiteral("M-1");
    m().crts.agrego_crt(7000).numero_crt = QStringLiteral("C-7000");
    asigno(7000, 1, 4);
    ASSERT_TRUE(m().salvo(false));
    ejecuto(QStringLiteral("update TR600003 set bultos = 2 where numero = 7000 and linea = 1"));
    ASSERT_TRUE(m().cargo(m().id()));
    m().Observaciones = QStringLiteral("otra vez");
    EXPECT_TRUE(m().salvo(false));
    m().crts.get_cod_crt(7000)->lineas.get_item(0)->bultos = 5;
    try {
        m().salvo(false);
        ADD_FAILURE() << "se asignaron más bultos que los de la linea";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("La linea 1 del CRT C-7000 tiene un saldo de 2.000 bultos y el manifiesto le "
                                            "asigna 5.000. Ajuste los bultos de la linea; no se guardó nada."));
    }
    EXPECT_EQ(entero(QStringLiteral("select sum(bultos) from TR600009")), 4);
}

TEST_P(LineasAsignadas, UnaLineaQuitadaTomaSuMarcaDeLoQueOtrosAsignan)
{
    // M-1 carries 4 of line 2 and another manifest all 10 of it (written as an older program
    // left it): once M-1 gives its 4 back, the line still has no balance.
    nuevo_crt(7000, QStringLiteral("C-7000"), {10, 10});
    m().inicializo();
    m().numero = QStringLiteral("M-1");
    m().crts.agrego_crt(7000).numero_crt = QStringLiteral("C-7000");
    asigno(7000, 1, 1);
    asigno(7000, 2, 4);
    ASSERT_TRUE(m().salvo(false));
    ejecuto(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos) values (999, 0, 7000, 2, 10)"));
    ejecuto(QStringLiteral("update TR600003 set saldo = 0 where numero = 7000 and linea = 2"));
    ASSERT_TRUE(m().cargo(m().id()));
    Mic_CRT* e = m().crts.get_cod_crt(7000);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->lineas.Count(), 2);
    e->lineas.elimino(1);
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(saldo(7000, 2), 0);
    // And so does a deleted manifest's line: line 1 is again free.
    m().eliminar(m().id());
    EXPECT_EQ(saldo(7000, 1), 1);
    EXPECT_EQ(saldo(7000, 2), 0);
}

TEST_P(LineasAsignadas, LasMarcasDelGuardadoSonLasDeLaReglaDeUnaLinea)
{
    // Eleven CRTs (more keys than a short list holds), each with lines at the edge of their
    // balance, some partly carried by another manifest. M-1 allocates the rest; 9.9999999 is
    // stored with six decimals, as 10.
    struct Linea {
        double otro;       // what the manifest OTRO carries of the CRT line
        double asignado;   // what M-1 carries of it
        int marca;         // the line's mark once M-1 is saved
    };
    const Linea lineas[] = {
        {4, 6, 0}, {4, 5.999, 1}, {0, 9.9999999, 0}, {0, 2.4995, 1}, {0.1, 0.7, 0}, {0, 9.9995, 1},
    };
    constexpr int kPrimero = 7001;
    constexpr int kCrts = 11;
    for (int c = kPrimero; c < kPrimero + kCrts; ++c)
        nuevo_crt(c, QStringLiteral("C-%1").arg(c), {10, 10, 10, 2.5, 0.8, 10});
    m().inicializo();
    m().numero = QStringLiteral("OTRO");
    for (int c = kPrimero; c < kPrimero + kCrts; ++c)
        for (int l = 0; l < int(std::size(lineas)); ++l)
            if (lineas[l].otro > 0)
                asigno(c, l + 1, lineas[l].otro);
    ASSERT_TRUE(m().salvo(false));
    m().inicializo();
    m().numero = QStringLiteral("M-1");
    for (int c = kPrimero; c < kPrimero + kCrts; ++c)
        for (int l = 0; l < int(std::size(lineas)); ++l)
            asigno(c, l + 1, lineas[l].asignado);
    QString error;
    ASSERT_EQ(salvo_mic_editor(m(), nullptr, false, {}, &error), GuardadoMic::Guardado) << error.toStdString();

    const QString marcas = QStringLiteral("select numero, linea, saldo from TR600003 order by numero, linea");
    QStringList esperadas;
    for (int c = kPrimero; c < kPrimero + kCrts; ++c)
        for (int l = 0; l < int(std::size(lineas)); ++l)
            esperadas << QStringLiteral("%1|%2|%3").arg(c).arg(l + 1).arg(lineas[l].marca);
    EXPECT_EQ(filas(marcas), esperadas);
    // Every mark the save wrote is the one the one-line rule gives the stored rows.
    auto como_linea_por_linea = [&](const char* paso) {
        const QStringList guardadas = filas(marcas);
        ejecuto(QStringLiteral("update TR600003 set saldo = 7"));
        crt una(db());
        for (int c = kPrimero; c < kPrimero + kCrts; ++c)
            for (int l = 1; l <= int(std::size(lineas)); ++l)
                una.actualizo_saldo_de_la_linea(c, l);
        EXPECT_EQ(filas(marcas), guardadas) << paso;
    };
    como_linea_por_linea("guardado");

    // M-1 gives back lines 1 and 3 of the first CRT and the whole last one: each takes its mark
    // from what OTRO still carries.
    ASSERT_TRUE(m().cargo(m().id()));
    Mic_CRT* primero = m().crts.get_cod_crt(kPrimero);
    ASSERT_NE(primero, nullptr);
    ASSERT_EQ(primero->lineas.Count(), int(std::size(lineas)));
    primero->lineas.elimino(2);
    primero->lineas.elimino(0);
    ASSERT_EQ(m().crts.get_item(kCrts - 1)->cod_crt, kPrimero + kCrts - 1);
    m().crts.elimino(kCrts - 1);
    ASSERT_EQ(salvo_mic_editor(m(), nullptr, false, {}, &error), GuardadoMic::Guardado) << error.toStdString();
    EXPECT_EQ(saldo(kPrimero, 1), 1);
    EXPECT_EQ(saldo(kPrimero, 3), 1);
    EXPECT_EQ(saldo(kPrimero, 5), 0);
    for (int l = 1; l <= int(std::size(lineas)); ++l)
        EXPECT_EQ(saldo(kPrimero + kCrts - 1, l), 1) << "linea " << l;
    EXPECT_EQ(saldo(kPrimero + 1, 3), 0);
    como_linea_por_linea("lineas devueltas");
}

INSTANCIO_MOTORES(LineasAsignadas);
