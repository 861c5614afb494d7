// Every pair of writers of one CRT's lines, allocations and balance marks, raced round after
// round by workstations that are processes of their own, each with its one connection as the
// program has: a CRT deleted while a manifest allocates it, a manifest deleted while its CRT is
// saved or its line allocated to another manifest, three manifests taking one line's balance, a
// CRT line's goods changed while a manifest allocates it, a line's package type changed from the
// line editor of a manifest that carries it while another manifest takes it, a CRT settled while
// a manifest allocates it or is deleted. After the rounds the stored rows are read with SQL: no
// allocation on a missing CRT or line or on changed goods, none over a line's packages, and every
// balance mark as the allocations give it, or none on a settled CRT.

#include "base_mic.h"

#include "database/consultas.h"
#include "crt/guardado_crt.h"
#include "mic/editor_mic.h"
#include "support/espera_prueba.h"
#include "support/estacion_proceso.h"

#include <QProcess>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

constexpr int kVueltas = 100;
constexpr int kPrimerCrt = 6000;
// "role|SQLite file|PostgreSQL schema": set only in the workstation processes.
constexpr const char* kVariableEstacion = "DRAVOLT_PRUEBA_ESCRITORES";

std::string rechazo(const ErrorBase& e)
{
    return "rechazo " + e.texto().toStdString();
}

}  // namespace

// One workstation. Its role, with its arguments separated by ":":
// - "mic:<line>:<packages>:<name>": a new manifest "<name>-<round>" allocating that many
//   packages of the line, with the goods the clerk's screen read;
// - "borro_crt": deletes the round's CRT, from the "Eliminar CRT" window on even rounds and
//   directly on odd ones;
// - "borro_mic": deletes the round's manifest "P-<round>";
// - "crt": saves the round's CRT with one more package on line 3;
// - "mercaderia": saves the round's CRT with other goods on line 2 (its description on even
//   rounds, its package type on odd ones);
// - "dialogo": saves the round's manifest "P-<round>" from its editor with line 1's package type
//   changed to "PAL" in the line editor;
// - "saldo": settles the round's CRT and says which manifests carry it as the settlement
//   commits ("saldado" and the numbers, if any).
// Runs only as a process started by the tests below.
TEST(EstacionEscritora, HaceSuParteCadaVuelta)
{
    if (!soy_estacion(kVariableEstacion))
        GTEST_SKIP() << "solo como proceso de EscritoresEstaciones";
    DBConn db;
    QString papel;
    ASSERT_NO_FATAL_FAILURE(conecto_como_estacion(kVariableEstacion, db, papel));
    const QStringList rol = papel.split(QLatin1Char(':'));
    GrabadorMensajes mensajes;
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_mic->uso_crt(gl_crt.get());
    crt& c = *gl_crt;
    mic& m = *gl_mic;
    auto error_mostrado = [&] {
        const std::vector<QString> errores = mensajes.textos(TipoMensaje::Error);
        return "rechazo " + (errores.empty() ? std::string() : errores.front().toStdString());
    };
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const int cod = kPrimerCrt + vuelta;
        mensajes.limpio();
        std::string resultado;
        if (rol[0] == QLatin1String("mic")) {
            ASSERT_EQ(rol.size(), 4);
            ASSERT_TRUE(c.cargo(cod)) << "vuelta " << vuelta;
            m.inicializo();
            m.numero = QStringLiteral("%1-%2").arg(rol[3]).arg(vuelta);
            Mic_CRT& e = m.crts.agrego_crt(cod);
            e.numero_crt = c.Numero;
            const int linea = rol[1].toInt();
            Mic_linea& l = e.lineas.agrego_linea(linea);
            const crt_lin* vista = c.get_linea(linea);
            ASSERT_NE(vista, nullptr);
            l.bultos = rol[2].toDouble();
            l.pesobruto = l.bultos * 10;
            l.valor = l.bultos * 100;
            l.tipoBulto = vista->tipobulto;
            l.con_mercaderia_crt = true;
            l.descripcion_crt = vista->descripcionEnvio;
            l.tipobulto_crt = vista->tipobulto;
            digo("listo", vuelta);
            ASSERT_TRUE(espero_orden());
            try {
                resultado = m.salvo(false) ? "guardado" : "falso";
            } catch (const ErrorBase& err) {
                resultado = rechazo(err);
            }
        } else if (rol[0] == QLatin1String("borro_crt")) {
            digo("listo", vuelta);
            ASSERT_TRUE(espero_orden());
            if (vuelta % 2 == 0) {
                const QStringList quedan = elimino_crts_sin_mic(c, {cod});
                resultado = quedan.isEmpty() ? "guardado" : "rechazo " + quedan.join(QLatin1Char(',')).toStdString();
            } else {
                try {
                    c.elimino(cod);
                    resultado = "guardado";
                } catch (const ErrorBase& err) {
                    resultado = rechazo(err);
                }
            }
        } else if (rol[0] == QLatin1String("borro_mic")) {
            TVtxQuery q(db);
            lineas_sql(q, {QStringLiteral("select codigo from TR600007 where numero = 'P-%1'").arg(vuelta)});
            const int codigo = primer_campo(q).AsInteger();
            ASSERT_GT(codigo, 0) << "vuelta " << vuelta;
            digo("listo", vuelta);
            ASSERT_TRUE(espero_orden());
            try {
                m.eliminar(codigo);
                resultado = "guardado";
            } catch (const ErrorBase& err) {
                resultado = rechazo(err);
            }
        } else if (rol[0] == QLatin1String("dialogo")) {
            TVtxQuery q(db);
            lineas_sql(q, {QStringLiteral("select codigo from TR600007 where numero = 'P-%1'").arg(vuelta)});
            const int codigo = primer_campo(q).AsInteger();
            ASSERT_TRUE(m.cargo(codigo)) << "vuelta " << vuelta;
            ASSERT_TRUE(c.cargo(cod)) << "vuelta " << vuelta;
            Mic_linea* l = m.crts.get_item(0)->lineas.get_item(0);
            ASSERT_EQ(l->linea, 1);
            l->tipoBulto = QStringLiteral("PAL");
            l->operacion = QStringLiteral("A");
            const CambioLineaCrt cambio{cod, 1, l->tipoBulto, c.get_linea(1)->moneda};
            digo("listo", vuelta);
            ASSERT_TRUE(espero_orden());
            QString error;
            resultado = salvo_mic_editor(m, nullptr, false, {cambio}, &error) == GuardadoMic::Guardado
                            ? "guardado"
                            : "rechazo " + error.toStdString();
        } else if (rol[0] == QLatin1String("saldo")) {
            digo("listo", vuelta);
            ASSERT_TRUE(espero_orden());
            try {
                Transaccion tx(db);
                c.saldar(cod);
                // Read under the CRT's lock the settlement holds until its commit.
                QStringList llevan;
                TVtxQuery q(db);
                for (abro_sql(q, {QStringLiteral("select distinct m.numero from TR600009 a, TR600007 m where a.cod_crt = ")
                                      + QString::number(cod) + QStringLiteral(" and m.codigo = a.codigo order by m.numero")});
                     !q.Eof(); q.Next())
                    llevan << q.Fields(0).AsString().trimmed();
                q.Close();
                tx.commit();
                resultado = "saldado" + (llevan.isEmpty() ? std::string() : " " + llevan.join(QLatin1Char(',')).toStdString());
            } catch (const ErrorBase& err) {
                resultado = rechazo(err);
            }
        } else {
            ASSERT_TRUE(c.cargo(cod)) << "vuelta " << vuelta;
            std::vector<crt_lin> lineas = c.copia_lineas();
            ASSERT_EQ(lineas.size(), 3u);
            if (rol[0] == QLatin1String("crt")) {
                lineas[2].bultos += 1;
            } else if (vuelta % 2 == 0) {
                lineas[1].LineasDescripcion = QStringList{QStringLiteral("OTRA COSA %1").arg(vuelta)};
            } else {
                lineas[1].tipobulto = QStringLiteral("PAL");
            }
            c.reemplazo_lineas(lineas);
            digo("listo", vuelta);
            ASSERT_TRUE(espero_orden());
            resultado = c.salvo() ? "guardado" : error_mostrado();
        }
        digo("hecho", vuelta, resultado);
    }
    gl_mic.reset();
    gl_afectaciones_crt.reset();
    gl_crt.reset();
}

class EscritoresEstaciones : public PruebaMic {
protected:
    // One CRT "C-<round>" per round, three lines of 10 packages ("MERCADERIA 1" to 3, "BUL").
    // With `previo` > 0, also a manifest "P-<round>" that allocates that many packages of line 1.
    void preparo(double previo)
    {
        {
            Transaccion tx(db());
            for (int vuelta = 0; vuelta < kVueltas; ++vuelta)
                nuevo_crt(kPrimerCrt + vuelta, QStringLiteral("C-%1").arg(vuelta), {10, 10, 10});
            tx.commit();
        }
        if (previo <= 0)
            return;
        for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
            m().inicializo();
            m().numero = QStringLiteral("P-%1").arg(vuelta);
            m().crts.agrego_crt(kPrimerCrt + vuelta).numero_crt = QStringLiteral("C-%1").arg(vuelta);
            asigno(kPrimerCrt + vuelta, 1, previo);
            ASSERT_TRUE(m().salvo(false));
        }
    }

    // Runs the rounds with one workstation per role; what each said, by round and workstation.
    std::vector<std::vector<QString>> corro(const QStringList& roles)
    {
        const QString archivo = es_postgres() ? QString() : db().archivo();
        const QString esquema = es_postgres() ? texto(QStringLiteral("select current_schema()")) : QString();
        std::vector<Estacion> estaciones(static_cast<size_t>(roles.size()));
        std::vector<std::vector<QString>> dichos;
        for (qsizetype i = 0; i < roles.size(); ++i) {
            if (!estaciones[static_cast<size_t>(i)].arranco(kVariableEstacion, roles[i], archivo, esquema,
                                                            QStringLiteral("EstacionEscritora.*"))) {
                ADD_FAILURE() << "no arrancó la estación " << roles[i].toStdString();
                return dichos;
            }
        }
        for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
            for (Estacion& e : estaciones)
                if (!e.espero(QStringLiteral("listo"), vuelta)) {
                    ADD_FAILURE() << "vuelta " << vuelta << ": " << e.proceso->readAllStandardError().toStdString();
                    return dichos;
                }
            for (Estacion& e : estaciones)
                e.proceso->write("ya\n");
            std::vector<QString> vuelta_dichos;
            for (Estacion& e : estaciones) {
                const std::optional<QString> dijo = e.espero(QStringLiteral("hecho"), vuelta);
                if (!dijo) {
                    ADD_FAILURE() << "vuelta " << vuelta << ": " << e.proceso->readAllStandardError().toStdString();
                    return dichos;
                }
                vuelta_dichos.push_back(*dijo);
            }
            dichos.push_back(vuelta_dichos);
        }
        for (Estacion& e : estaciones) {
            EXPECT_TRUE(termino_bien(*e.proceso, 60000));
            EXPECT_EQ(e.proceso->exitCode(), 0) << e.proceso->readAllStandardError().toStdString();
        }
        return dichos;
    }

    // What every test reads in the stored rows at the end; with `mercaderia_fija` also that no CRT
    // line's goods changed, else only that every allocation has its line's package type. On a
    // settled CRT, no line with balance.
    void filas_coherentes(bool mercaderia_fija = true)
    {
        EXPECT_EQ(filas(QStringLiteral("select a.codigo, a.cod_crt, a.linea from TR600009 a where not exists (select 1 "
                                       "from TR600004 c where c.codigo = a.cod_crt) or not exists (select 1 from "
                                       "TR600003 l where l.numero = a.cod_crt and l.linea = a.linea)")),
                  QStringList())
            << "asignaciones a un CRT o una linea que no existe";
        const QString otra_mercaderia = mercaderia_fija ? QStringLiteral("l.descripcion not like 'MERCADERIA %' or "
                                                                         "l.tipobulto <> 'BUL' or ")
                                                        : QString();
        EXPECT_EQ(filas(QStringLiteral("select a.codigo, a.cod_crt, a.linea from TR600009 a, TR600003 l where l.numero = "
                                       "a.cod_crt and l.linea = a.linea and (")
                        + otra_mercaderia + QStringLiteral("a.tipobulto <> l.tipobulto)")),
                  QStringList())
            << "asignaciones a una linea cuya mercadería cambió";
        EXPECT_EQ(filas(QStringLiteral("select l.numero, l.linea from TR600003 l where l.bultos + 0.0005 < (select "
                                       "sum(a.bultos) from TR600009 a where a.cod_crt = l.numero and a.linea = l.linea)")),
                  QStringList())
            << "lineas con más bultos asignados que los que tienen";
        EXPECT_EQ(filas(QStringLiteral("select l.numero, l.linea, l.saldo from TR600003 l where coalesce(l.saldo, -1) <> "
                                       "case when l.bultos - coalesce((select sum(a.bultos) from TR600009 a where "
                                       "a.cod_crt = l.numero and a.linea = l.linea), 0) > 0.0005 and not exists "
                                       "(select 1 from TR600004 c where c.codigo = l.numero and c.saldado = 1) "
                                       "then 1 else 0 end")),
                  QStringList())
            << "marcas de saldo que no son las que dan las asignaciones";
    }

    static bool guardado(const QString& dicho) { return dicho == QLatin1String("guardado"); }
};

TEST_P(EscritoresEstaciones, CrtBorradoMientrasUnManifiestoLoAsigna)
{
    ASSERT_NO_FATAL_FAILURE(preparo(0));
    const auto dichos = corro({QStringLiteral("mic:2:10:V"), QStringLiteral("borro_crt")});
    ASSERT_EQ(dichos.size(), size_t(kVueltas));
    int manifiestos = 0;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const QString& mic_ = dichos[vuelta][0];
        const QString& borro = dichos[vuelta][1];
        EXPECT_NE(guardado(mic_), guardado(borro)) << "vuelta " << vuelta << ": " << mic_.toStdString() << " / "
                                                   << borro.toStdString();
        if (guardado(mic_)) {
            ++manifiestos;
            EXPECT_TRUE(borro.contains(QStringLiteral("C-%1").arg(vuelta))) << borro.toStdString();
        } else {
            EXPECT_TRUE(mic_.startsWith(QStringLiteral("rechazo La linea 2 del CRT C-%1 ya no existe").arg(vuelta)))
                << mic_.toStdString();
        }
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), manifiestos);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), manifiestos);
    filas_coherentes();
    std::cout << "Manifiestos guardados: " << manifiestos << " de " << kVueltas << std::endl;
}

TEST_P(EscritoresEstaciones, ManifiestoBorradoMientrasSeGuardaSuCrt)
{
    // The manifest carries all of line 1; once it is gone the line has its balance again,
    // whichever of the two commits first.
    ASSERT_NO_FATAL_FAILURE(preparo(10));
    const auto dichos = corro({QStringLiteral("borro_mic"), QStringLiteral("crt")});
    ASSERT_EQ(dichos.size(), size_t(kVueltas));
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta)
        for (const QString& d : dichos[vuelta])
            EXPECT_TRUE(guardado(d)) << "vuelta " << vuelta << ": " << d.toStdString();
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), 0);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600003 where saldo = 1")), 3 * kVueltas);
    filas_coherentes();
}

TEST_P(EscritoresEstaciones, ManifiestoBorradoMientrasOtroAsignaSuLinea)
{
    // The manifest carries 4 of line 1's 10 packages, another takes the other 6: once the first
    // is gone, 4 are left.
    ASSERT_NO_FATAL_FAILURE(preparo(4));
    const auto dichos = corro({QStringLiteral("borro_mic"), QStringLiteral("mic:1:6:V")});
    ASSERT_EQ(dichos.size(), size_t(kVueltas));
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta)
        for (const QString& d : dichos[vuelta])
            EXPECT_TRUE(guardado(d)) << "vuelta " << vuelta << ": " << d.toStdString();
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), kVueltas);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600003 where linea = 1 and saldo = 1")), kVueltas);
    filas_coherentes();
}

TEST_P(EscritoresEstaciones, TresManifiestosSobreUnMismoSaldo)
{
    // 4 of line 1's 10 packages are carried; three workstations each take the 6 left.
    ASSERT_NO_FATAL_FAILURE(preparo(4));
    const auto dichos = corro({QStringLiteral("mic:1:6:A"), QStringLiteral("mic:1:6:B"), QStringLiteral("mic:1:6:C")});
    ASSERT_EQ(dichos.size(), size_t(kVueltas));
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        int guardados = 0;
        for (const QString& d : dichos[vuelta]) {
            if (guardado(d)) {
                ++guardados;
                continue;
            }
            EXPECT_EQ(d, QStringLiteral("rechazo La linea 1 del CRT C-%1 tiene un saldo de 0.000 bultos y el manifiesto "
                                        "le asigna 6.000. Ajuste los bultos de la linea; no se guardó nada.")
                             .arg(vuelta));
        }
        EXPECT_EQ(guardados, 1) << "vuelta " << vuelta;
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 2 * kVueltas);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600003 where linea = 1 and saldo = 0")), kVueltas);
    filas_coherentes();
}

TEST_P(EscritoresEstaciones, MercaderiaCambiadaMientrasSeAsigna)
{
    ASSERT_NO_FATAL_FAILURE(preparo(0));
    const auto dichos = corro({QStringLiteral("mic:2:10:V"), QStringLiteral("mercaderia")});
    ASSERT_EQ(dichos.size(), size_t(kVueltas));
    int manifiestos = 0;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const QString& mic_ = dichos[vuelta][0];
        const QString& cambio = dichos[vuelta][1];
        EXPECT_NE(guardado(mic_), guardado(cambio)) << "vuelta " << vuelta << ": " << mic_.toStdString() << " / "
                                                    << cambio.toStdString();
        if (guardado(mic_)) {
            ++manifiestos;
            EXPECT_TRUE(cambio.contains(QStringLiteral("La linea 2 del CRT C-%1 está afectada en los MIC V-%1: no se "
                                                       "puede cambiar su descripción, su tipo de bulto ni su moneda")
                                            .arg(vuelta)))
                << cambio.toStdString();
        } else {
            EXPECT_TRUE(mic_.startsWith(QStringLiteral("rechazo La linea 2 del CRT C-%1 ya no tiene la mercadería").arg(vuelta)))
                << mic_.toStdString();
        }
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), manifiestos);
    filas_coherentes();
    std::cout << "Manifiestos guardados: " << manifiestos << " de " << kVueltas << std::endl;
}

TEST_P(EscritoresEstaciones, TipoDeBultoCambiadoDesdeUnManifiestoMientrasOtroAsignaLaLinea)
{
    // P carries 4 of line 1's 10 packages; its line editor changes the line's package type while
    // another manifest takes 3 more: whichever commits second is refused.
    ASSERT_NO_FATAL_FAILURE(preparo(4));
    const auto dichos = corro({QStringLiteral("dialogo"), QStringLiteral("mic:1:3:V")});
    ASSERT_EQ(dichos.size(), size_t(kVueltas));
    int cambiados = 0;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const QString& dialogo = dichos[vuelta][0];
        const QString& mic_ = dichos[vuelta][1];
        EXPECT_NE(guardado(dialogo), guardado(mic_)) << "vuelta " << vuelta << ": " << dialogo.toStdString() << " / "
                                                     << mic_.toStdString();
        if (guardado(dialogo)) {
            ++cambiados;
            EXPECT_TRUE(mic_.startsWith(QStringLiteral("rechazo La linea 1 del CRT C-%1 ya no tiene la mercadería").arg(vuelta)))
                << mic_.toStdString();
        } else {
            EXPECT_EQ(dialogo, QStringLiteral("rechazo La linea 1 del CRT C-%1 está afectada en los MIC V-%1: no se puede "
                                              "cambiar su descripción, su tipo de bulto ni su moneda. Quítela primero de "
                                              "esos manifiestos; no se guardó nada.")
                                   .arg(vuelta));
        }
    }
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600003 where linea = 1 and tipobulto = 'PAL'")), cambiados);
    filas_coherentes(false);
    std::cout << "Tipos de bulto cambiados: " << cambiados << " de " << kVueltas << std::endl;
}

TEST_P(EscritoresEstaciones, CrtSaldadoMientrasSeBorraUnManifiesto)
{
    // P carries 4 of line 1's 10 packages: its deletion would give the line its balance back, but
    // the CRT is settled at the same moment and stays so.
    ASSERT_NO_FATAL_FAILURE(preparo(4));
    const auto dichos = corro({QStringLiteral("saldo"), QStringLiteral("borro_mic")});
    ASSERT_EQ(dichos.size(), size_t(kVueltas));
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        EXPECT_TRUE(dichos[vuelta][0].startsWith(QStringLiteral("saldado"))) << "vuelta " << vuelta << ": "
                                                                             << dichos[vuelta][0].toStdString();
        EXPECT_TRUE(guardado(dichos[vuelta][1])) << "vuelta " << vuelta << ": " << dichos[vuelta][1].toStdString();
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), 0);
    EXPECT_EQ(filas(QStringLiteral("select numero, linea from TR600003 where saldo <> 0 order by numero, linea")),
              QStringList())
        << "lineas de un CRT saldado con saldo";
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("saldado = 1")), kVueltas);
    filas_coherentes();
}

TEST_P(EscritoresEstaciones, CrtSaldadoMientrasUnManifiestoLoAsigna)
{
    // A manifest opened before the settlement takes 3 of line 1: it is stored only when it
    // commits first, and so is among what the settlement saw; otherwise it is refused.
    ASSERT_NO_FATAL_FAILURE(preparo(0));
    const auto dichos = corro({QStringLiteral("saldo"), QStringLiteral("mic:1:3:V")});
    ASSERT_EQ(dichos.size(), size_t(kVueltas));
    int manifiestos = 0;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const QString& saldo_ = dichos[vuelta][0];
        const QString& mic_ = dichos[vuelta][1];
        const QString vio = QStringLiteral("saldado V-%1").arg(vuelta);
        if (guardado(mic_)) {
            ++manifiestos;
            EXPECT_EQ(saldo_, vio) << "vuelta " << vuelta << ": un manifiesto guardado después de saldar su CRT";
        } else {
            EXPECT_EQ(saldo_, QStringLiteral("saldado")) << "vuelta " << vuelta;
            EXPECT_TRUE(mic_.startsWith(QStringLiteral("rechazo El CRT C-%1 fue saldado por otra estación").arg(vuelta)))
                << mic_.toStdString();
        }
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), manifiestos);
    EXPECT_EQ(filas(QStringLiteral("select numero, linea from TR600003 where saldo <> 0 order by numero, linea")),
              QStringList())
        << "lineas de un CRT saldado con saldo";
    filas_coherentes();
    std::cout << "Manifiestos guardados: " << manifiestos << " de " << kVueltas << std::endl;
}

INSTANCIO_MOTORES(EscritoresEstaciones);
