// The manifest editor: its checks and change codes as tables, the itinerary pieces, the line
// proration, and the editor, picker and line editor driven as the user drives them on both
// engines: a manifest made with CRT lines, found again, changed and saved; failed saves; the
// customs data fetched from a local central server; the main-window actions.

#include "editor_mic_prueba.h"
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_mic.h"
#include "app/forms/principal.h"
#include "app/objetos.h"
#include "base/funciones.h"
#include "widgets/aviso_cambios.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "crt/te_crt.h"
#include "customs/mensaje_dna.h"
#include "mic/editor_mic.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/importacion_mic.h"
#include "mic/servicios_web_mic.h"
#include "reference/forms/form_ciudades.h"
#include "mic/forms/frm_numera_manual.h"
#include "mic/forms/leer_mic.h"
#include "mic/forms/modi_linea.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "reference/te_bultos.h"
#include "reference/te_lugares.h"
#include "support/columna_prueba.h"
#include "support/espera_prueba.h"
#include "support/estado_ventana_prueba.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace dravolt::pruebas {
namespace {

// ---- Checks, as a table ----

ValoresEditorMic valores_correctos()
{
    // The baseline is a departure that passes every check without a question: type 1, from country
    // 858 to 32, an exit office (6) and no entry office (0). The tables start from it and spoil
    // one thing at a time, so the first check that refuses is the one the row is about. A value
    // added here that fails a check would make most rows of both tables report that check instead.
    ValoresEditorMic v;
    v.numero = QStringLiteral("UY-1");
    v.empresa = 1;
    v.pais_origen = 858;
    v.pais_destino = 32;
    v.tipo_transp = 3;
    // The three dates are equal, which is the limit the arrival check still accepts. Moving only
    // the arrival to 28 February is therefore enough to make it earlier than the crossing, and
    // check 10 answers.
    v.fecha_cruce = QDate(2026, 3, 1);
    v.fecha_emision = QDate(2026, 3, 1);
    v.fecha_llegada = QDate(2026, 3, 1);
    // The days are kept as the text typed in the field, not as a number, so the checks can tell
    // apart an empty field, "0" and "dos" and refuse the three with the same message.
    v.dias = QStringLiteral("2");
    v.partida = 5;
    v.destino = QStringLiteral("BUENOS AIRES");
    v.camion = 7;
    v.tipo = 1;
    // Zero stands for no office chosen. Which of the two must be zero depends on the type: a
    // departure needs an exit office and no entry office, an entry needs the reverse. A row that
    // changes the type usually has to change this pair and the countries too.
    v.ingreso = 0;
    v.salida = 6;
    v.ruta = QStringLiteral("MONTEVIDEO - URUGUAY\nCRUCE FRAY BENTOS");
    v.ciudad_salida = 5;
    v.ciudad_entrada = 9;
    v.aduana_entrada = 102;
    v.lugar_op_entrada = 17;
    v.aduana_destino = 103;
    v.lugar_op_destino = 18;
    v.chofer = 4;
    // The home country's name goes into the messages of the type rules ("no puede ser URUGUAY"),
    // so the expected texts in the tables depend on this value as well as on the country codes.
    v.pais_local = QStringLiteral("URUGUAY");
    return v;
}

// Each row spoils the correct header and states the whole answer expected: check number, message,
// page to show and field to focus. Since the checks stop at the first refusal, a row must leave
// everything checked earlier correct. That is why "ingreso con salida" also moves both countries
// and sets the entry office: otherwise an earlier rule of check 16 would answer first.
TEST(ChequeosEditorMic, CadaReglaConSuTextoPaginaYFoco)
{
    struct Caso {
        const char* nombre;
        std::function<void(ValoresEditorMic&)> cambio;
        // The check's number, compared with the enum's value. Several rows share one number, such
        // as the rules of check 16, and are told apart by message and focus.
        int chequeo;
        QString mensaje;
        QString pagina;
        QString foco;
        // Answers to the questions, in the order they are asked; any question beyond the list is
        // answered yes. A row with {false} refuses the first question, and its expected message is
        // empty because the user has already read the question.
        std::vector<bool> respuestas = {};
    };
    const QString G = kPaginaGenerales, R = kPaginaRuta;
    const std::vector<Caso> casos = {
        {"numero en blanco", [](auto& v) { v.numero = QStringLiteral("  "); }, 1, "Debe declarar Nro de MIC/DTA", G, "numero"},
        {"sin empresa", [](auto& v) { v.empresa.reset(); }, 2, "Debe declarar Empresa de MIC/DTA", G, "empresa"},
        {"sin origen", [](auto& v) { v.pais_origen.reset(); }, 3, "Debe seleccionar pais de Origen", G, "paisorigen"},
        {"sin destino", [](auto& v) { v.pais_destino.reset(); }, 4, "Debe seleccionar pais de Destino", G, "paisdestino"},
        {"sin transporte", [](auto& v) { v.tipo_transp.reset(); }, 5, "Debe declarar tipo de MIC/DTA", G, "tipotransporte"},
        {"sin transporte oculto", [](auto& v) { v.tipo_transp.reset(); v.tipo_transp_visible = false; }, 5,
         "Falta el tipo de Manifiesto. Comunicarse con Veltrasco Ltda.", "", ""},
        {"cruce imposible", [](auto& v) { v.fecha_cruce.reset(); }, 6, "Fecha de Cruce Incorrecta", G, "fecha"},
        {"emision imposible", [](auto& v) { v.fecha_emision.reset(); }, 7, "Fecha de Emision Incorrecta", G, "fecha_emision"},
        {"llegada imposible", [](auto& v) { v.fecha_llegada.reset(); }, 8, "Fecha de Llegada Incorrecta", G, "fecha_llegada"},
        {"dias 0", [](auto& v) { v.dias = QStringLiteral("0"); }, 9, "Dias de duracion del viaje Incorrecto", G, "dias"},
        {"dias vacio", [](auto& v) { v.dias.clear(); }, 9, "Dias de duracion del viaje Incorrecto", G, "dias"},
        {"dias letras", [](auto& v) { v.dias = QStringLiteral("dos"); }, 9, "Dias de duracion del viaje Incorrecto", G, "dias"},
        {"llegada antes del cruce", [](auto& v) { v.fecha_llegada = QDate(2026, 2, 28); }, 10,
         "Fecha de llegada menor a fecha de cruce", G, "fecha_llegada"},
        {"numero repetido", [](auto& v) { v.numero_existe = true; }, 11, "Nro de MIC/DTA ya existe", "", "numero"},
        {"sin partida", [](auto& v) { v.partida.reset(); }, 12, "Debe indicar Lugar de partida del viaje", G, "partida"},
        {"sin destino ciudad", [](auto& v) { v.destino.clear(); }, 13, "Debe indicar Lugar de Destino del viaje", G, "destino"},
        {"sin camion", [](auto& v) { v.camion.reset(); }, 14, "Debe declarar Matricula del Tractor", G, "mat_trac"},
        {"sin tipo", [](auto& v) { v.tipo.reset(); }, 15, "Debe declarar Tipo de Manifiesto", G, "tipo"},
        {"ingreso desde casa", [](auto& v) { v.tipo = 0; }, 16, "Si es MIC de ingreso Pais de origen no puede ser URUGUAY", G, "paisorigen"},
        {"ingreso hacia afuera", [](auto& v) { v.tipo = 0; v.pais_origen = 32; }, 16,
         "Si es MIC de ingreso Pais de Destino debe ser URUGUAY", G, "paisdestino"},
        {"ingreso sin aduana", [](auto& v) { v.tipo = 0; v.pais_origen = 32; v.pais_destino = 858; v.salida = 0; }, 16,
         "Debe seleccionar aduana de Ingreso", G, "ingreso"},
        {"ingreso con salida", [](auto& v) { v.tipo = 0; v.pais_origen = 32; v.pais_destino = 858; v.ingreso = 1; }, 16,
         "En manifiesto de Ingreso no se debe seleccionar aduana de salida", G, "salida"},
        {"egreso desde afuera, No", [](auto& v) { v.pais_origen = 32; }, 16, "", G, "paisorigen", {false}},
        {"egreso hacia casa", [](auto& v) { v.pais_destino = 858; }, 16, "Si es MIC de egreso Pais de Destino no puede ser URUGUAY", G,
         "paisdestino"},
        {"egreso sin salida", [](auto& v) { v.salida = 0; }, 16, "Debe seleccionar aduana de Salida", G, "salida"},
        {"egreso con ingreso", [](auto& v) { v.ingreso = 1; }, 16, "En manifiesto de Salida no se debe seleccionar aduana de Ingreso", G,
         "ingreso"},
        {"internacional desde casa, No", [](auto& v) { v.tipo = 2; }, 16, "", G, "paisorigen", {false}},
        {"internacional sin ingreso", [](auto& v) { v.tipo = 2; }, 16, "Debe seleccionar aduana de Ingreso", G, "ingreso", {true}},
        {"camion sin propietario, No", [](auto& v) { v.camion_sin_propietario = true; }, 17, "", "", "", {false}},
        {"semi sin propietario, No", [](auto& v) { v.semi = 3; v.semi_sin_propietario = true; }, 18, "", "", "", {false}},
        {"sin ruta", [](auto& v) { v.ruta = QStringLiteral(" \n "); }, 19, "Debe indicar la Ruta", R, "ruta"},
        {"ruta larga", [](auto& v) { v.ruta = QStringLiteral("A") + QString(180, QLatin1Char(' ')) + QStringLiteral("B"); }, 19,
         "La Ruta excede el largo permitido", R, "ruta"},
        {"sin ciudad salida", [](auto& v) { v.ciudad_salida.reset(); }, 20, "Debe indicar ciudad de Salida", R, "ciudad_salida"},
        {"sin ciudad entrada", [](auto& v) { v.ciudad_entrada.reset(); }, 21, "Debe indicar ciudad de Entrada", R, "ciudad_entrada"},
        {"sin aduana entrada", [](auto& v) { v.aduana_entrada.reset(); }, 22, "Debe indicar Aduana de Entrada", R, "aduana_entrada"},
        {"sin lugar entrada", [](auto& v) { v.lugar_op_entrada.reset(); }, 23, "Debe indicar Lugar operativo de Entrada", R,
         "lugar_op_entrada"},
        {"sin aduana destino", [](auto& v) { v.aduana_destino.reset(); }, 24, "Debe indicar Aduana de Destino", R, "aduana_destino"},
        {"sin lugar destino", [](auto& v) { v.lugar_op_destino.reset(); }, 25, "Debe indicar Lugar operativo de Destino", R,
         "lugar_op_destino"},
        // An office the reference data gives no operative place: the message says why the list
        // is empty and what to do.
        {"aduana de destino sin lugares",
         [](auto& v) {
             // The empty operative place is what makes check 25 refuse; the office name only
             // changes the wording. Without the reset the check would pass and the name would not
             // matter.
             v.lugar_op_destino.reset();
             v.aduana_destino_sin_lugares = QStringLiteral("SAO PAULO");
         },
         25,
         "Debe indicar Lugar operativo de Destino. La aduana SAO PAULO no tiene lugares operativos en la base de referencia "
         "de Aduana, por eso la lista está vacía: actualice esa base para que los traiga, o elija otra Aduana de Destino.",
         R, "lugar_op_destino"},
        {"aduana de entrada sin lugares",
         [](auto& v) {
             // The entry office goes the same way with its own pair of fields and check 23. The
             // two messages differ in the name of the field and in the office to replace, so
             // mixing up the pairs would show here.
             v.lugar_op_entrada.reset();
             v.aduana_entrada_sin_lugares = QStringLiteral("ROSARIO");
         },
         23,
         "Debe indicar Lugar operativo de Entrada. La aduana ROSARIO no tiene lugares operativos en la base de referencia "
         "de Aduana, por eso la lista está vacía: actualice esa base para que los traiga, o elija otra Aduana de Entrada.",
         R, "lugar_op_entrada"},
        {"sin chofer", [](auto& v) { v.chofer.reset(); }, 26, "Debe seleccionar un chofer", G, "choferes"},
        {"poliza de la empresa", [](auto& v) { v.tipo_impresion = 1; v.camion_de_la_empresa = true; }, 27,
         "Faltan datos de poliza en la empresa", G, "empresa"},
        {"poliza del camion", [](auto& v) { v.tipo_impresion = 1; }, 27, "Faltan datos de poliza en el camion", G, "mat_trac"},
        {"fecha de oficializacion", [](auto& v) { v.oficializacion_visible = true; v.fecha_ofi = QStringLiteral("31/02/2026"); }, 28,
         "Fecha de Oficializacion Invalida", G, "fecha_ofi"},
        {"hora de oficializacion", [](auto& v) {
             // The officialization fields count only when they are visible, and the date is
             // checked before the hour. A correct date is therefore needed for the hour 25 to be
             // the value refused.
             v.oficializacion_visible = true;
             v.fecha_ofi = QStringLiteral("01/03/2026");
             v.hora_ofi = QStringLiteral("25:00:00");
         }, 28, "Hora de Oficializacion Invalida", G, "hora_ofi"},
    };
    for (const Caso& c : casos) {
        // Each case gets a fresh copy of the baseline, so that one row's change does not reach the
        // next row.
        ValoresEditorMic v = valores_correctos();
        c.cambio(v);
        size_t preguntas = 0;
        // The callback plays the user. For "internacional sin ingreso" the first question, about
        // leaving from the home country, takes the stored yes, and the check goes on to find the
        // missing entry office. With {false}, as in the row before it, the same question ends the
        // check with the focus on the origin.
        const auto r = chequeo_editor_mic(v, [&](PreguntaMic, const QString&) {
            return preguntas < c.respuestas.size() ? c.respuestas[preguntas++] : true;
        });
        // This has to be an ASSERT because the next lines read through the optional. It leaves the
        // test function, so the rows after a case that is wrongly accepted are not run.
        ASSERT_TRUE(r.has_value()) << c.nombre;
        EXPECT_EQ(static_cast<int>(r->chequeo), c.chequeo) << c.nombre;
        EXPECT_EQ(r->mensaje, c.mensaje) << c.nombre;
        EXPECT_EQ(r->pagina, c.pagina) << c.nombre;
        EXPECT_EQ(r->foco, c.foco) << c.nombre;
    }
}

TEST(ChequeosEditorMic, CadaChequeoTieneSusTextos)
{
    // The numbers run without gaps from 1 to kUltimoChequeoMic. A new check must come with its
    // texts and move that constant, or this loop either fails or does not reach it.
    for (int n = 1; n <= kUltimoChequeoMic; ++n) {
        const QStringList textos = textos_chequeo_mic(static_cast<ChequeoMic>(n));
        ASSERT_FALSE(textos.isEmpty()) << "chequeo " << n;
        for (const QString& t : textos)
            EXPECT_FALSE(t.trimmed().isEmpty()) << "chequeo " << n;
    }
    EXPECT_TRUE(textos_chequeo_mic(ChequeoMic::Ninguno).isEmpty());
}

TEST(ChequeosEditorMic, FaltasDeUnCabezalVacioEnOrdenYSinCortarseEnElTipo)
{
    // Everything is left at its default, so the list holds 21 entries: checks 1 to 9, 12 to 15 and
    // 19 to 26. The comparison of dates, the repeated number and the rules by type do not appear,
    // as they need values that are still missing.
    ValoresEditorMic v;
    // The flag is set although no truck is chosen. The result shows two separate outlets: the
    // missing truck goes into the list, while the owner question goes to the callback with the
    // plate in its text.
    v.camion_sin_propietario = true;
    v.matricula_camion = QStringLiteral("STP1234");
    QStringList preguntas;
    // Unlike the check used on saving, this one does not stop at the first refusal, and its
    // callback returns nothing: a question is handed over as text and the list goes on. The route
    // and the driver, which come after the owner question, are still reported.
    const QStringList faltas = faltas_editor_mic(v, [&](const QString& p) { preguntas << p; });
    EXPECT_EQ(faltas, (QStringList{
                          QStringLiteral("Debe declarar Nro de MIC/DTA"),
                          QStringLiteral("Debe declarar Empresa de MIC/DTA"),
                          QStringLiteral("Debe seleccionar pais de Origen"),
                          QStringLiteral("Debe seleccionar pais de Destino"),
                          QStringLiteral("Debe declarar tipo de MIC/DTA"),
                          QStringLiteral("Fecha de Cruce Incorrecta"),
                          QStringLiteral("Fecha de Emision Incorrecta"),
                          QStringLiteral("Fecha de Llegada Incorrecta"),
                          QStringLiteral("Dias de duracion del viaje Incorrecto"),
                          QStringLiteral("Debe indicar Lugar de partida del viaje"),
                          QStringLiteral("Debe indicar Lugar de Destino del viaje"),
                          QStringLiteral("Debe declarar Matricula del Tractor"),
                          QStringLiteral("Debe declarar Tipo de Manifiesto"),
                          QStringLiteral("Debe indicar la Ruta"),
                          QStringLiteral("Debe indicar ciudad de Salida"),
                          QStringLiteral("Debe indicar ciudad de Entrada"),
                          QStringLiteral("Debe indicar Aduana de Entrada"),
                          QStringLiteral("Debe indicar Lugar operativo de Entrada"),
                          QStringLiteral("Debe indicar Aduana de Destino"),
                          QStringLiteral("Debe indicar Lugar operativo de Destino"),
                          QStringLiteral("Debe seleccionar un chofer"),
                      }));
    EXPECT_EQ(preguntas, QStringList{QStringLiteral("Camion STP1234 no tiene propietario. Continua?")});

    // A refusal of the type's rules is one no completed field answers: the list ends there.
    ValoresEditorMic w = valores_correctos();
    // Type 0 with the baseline's origin 858 breaks the first rule for entries. The driver is also
    // removed, so that its absence from the result proves the list ended at that refusal.
    w.tipo = 0;
    w.chofer.reset();
    EXPECT_EQ(faltas_editor_mic(w, [](const QString&) {}),
              QStringList{QStringLiteral("Si es MIC de ingreso Pais de origen no puede ser URUGUAY")});
}

// The counterpart of the refusals: headers that must pass, with the exact number of questions
// asked on the way. The count matters as much as passing, because a question that stopped being
// asked would otherwise go unnoticed when the answer is yes.
TEST(ChequeosEditorMic, PasanLosCasosBuenos)
{
    struct Caso {
        const char* nombre;
        std::function<void(ValoresEditorMic&)> cambio;
        int preguntas;
    };
    const Caso casos[] = {
        {"egreso", [](auto&) {}, 0},
        {"fechas iguales", [](auto& v) { v.fecha_llegada = v.fecha_cruce; }, 0},
        {"ingreso desde afuera", [](auto& v) { v.tipo = 0; v.pais_origen = 32; v.pais_destino = 858; v.ingreso = 1; v.salida = 0; }, 0},
        {"egreso desde afuera, OK", [](auto& v) { v.pais_origen = 32; }, 1},
        {"internacional desde casa, OK", [](auto& v) { v.tipo = 2; v.ingreso = 1; }, 1},
        {"medianoche", [](auto& v) {
             // Midnight is a real hour. A check that took an hour of all zeros for an empty or
             // failed value would refuse this row.
             v.oficializacion_visible = true;
             v.fecha_ofi = QStringLiteral("01/03/2026");
             v.hora_ofi = QStringLiteral("00:00:00");
         }, 0},
        {"poliza presente", [](auto& v) { v.tipo_impresion = 1; v.poliza_camion = QStringLiteral("P-1"); }, 0},
        {"camion sin propietario, OK", [](auto& v) { v.camion_sin_propietario = true; }, 1},
    };
    for (const Caso& c : casos) {
        ValoresEditorMic v = valores_correctos();
        c.cambio(v);
        int preguntas = 0;
        // Every question is answered yes and counted. In "internacional desde casa, OK" that gives
        // one question and then a pass, because the entry office is set as well.
        const auto r = chequeo_editor_mic(v, [&](PreguntaMic, const QString&) { ++preguntas; return true; });
        EXPECT_FALSE(r.has_value()) << c.nombre << ": " << (r ? r->mensaje.toStdString() : std::string());
        EXPECT_EQ(preguntas, c.preguntas) << c.nombre;
    }
    // The customs form of the moment is year, month, day, hour, minute and second run together
    // without separators: 01/03/2026 at 00:00:00 gives 20260301000000, with all the zeros kept.
    EXPECT_EQ(fecha_oficializacion(QStringLiteral("01/03/2026"), QStringLiteral("00:00:00")), QStringLiteral("20260301000000"));
}

// Each row gives the situation on saving and the four results expected: record code, state,
// whether the manifest counts as modified and whether it loses its number. The rows differ in few
// inputs, so they also show precedence: a changed header gives "M", while changed CRTs alone keep
// the earlier code and only move the state.
TEST(CodigoYEstadoMic, LaTablaDelGuardado)
{
    struct Caso {
        const char* nombre;
        SituacionMic s;
        QString tipo_reg;
        int estado;
        bool modificado;
        bool desnumero;
    };
    // Builds a situation whose earlier code is "Z" and earlier state 1. When nothing changes the
    // result must be that same pair. CRT changes alone keep the "Z" but give state 5 with a
    // customs number and 0 without one.
    auto sit = [](bool numerado, bool cambios, const char* dna, bool crts, bool ofi) {
        SituacionMic s;
        s.numerado = numerado;
        s.tiene_cambios = cambios;
        s.numero_dna = QString::fromLatin1(dna);
        s.crts_cambiaron = crts;
        s.oficializar_lastre = ofi;
        s.antes = {QStringLiteral("Z"), 1, false, false, false};
        return s;
    };
    // The number is taken away by typing a zero in the enabled field. The blanks around it check
    // that the text is trimmed before it is compared. The manifest then goes back to code "A" and
    // state 0, as a new one, and reports desnumero.
    SituacionMic quito = sit(true, false, "2026UY1", false, false);
    quito.nro_habilitado = true;
    quito.nro = QStringLiteral(" 0 ");
    // Two flags are needed here, the officialization being visible and the ballast manifest being
    // marked for it. The result is code "O" with the state left at 1.
    SituacionMic lastre = sit(true, false, "2026UY1", false, true);
    lastre.oficializacion_visible = true;
    const Caso casos[] = {
        {"nuevo", sit(false, false, "", false, false), "A", 0, true, false},
        {"cabezal cambiado con numero", sit(true, true, "2026UY1", false, false), "M", 5, true, false},
        {"lastre a oficializar", lastre, "O", 1, true, false},
        {"solo crts", sit(true, false, "2026UY1", true, false), "Z", 5, true, false},
        {"solo crts sin numero", sit(true, false, "", true, false), "Z", 0, true, false},
        {"numero quitado", quito, "A", 0, true, true},
        {"nada", sit(true, false, "2026UY1", false, false), "Z", 1, false, false},
    };
    for (const Caso& c : casos) {
        const CodigoMic r = codigo_y_estado_mic(c.s);
        EXPECT_EQ(r.tipo_reg, c.tipo_reg) << c.nombre;
        EXPECT_EQ(r.estado, c.estado) << c.nombre;
        EXPECT_EQ(r.modificado, c.modificado) << c.nombre;
        EXPECT_EQ(r.desnumero, c.desnumero) << c.nombre;
    }
}

TEST(RutaMic, PiezasDe240YNadaCortadoEnUnEscape)
{
    // A text without blanks or special characters is stored one for one, so the sizes follow
    // directly: 500 is cut into 240, 240 and 20. The total allowed is three pieces of 240, hence
    // 720 fits and 721 gives no result.
    const QString quinientos = QString(500, QLatin1Char('x'));
    const auto p = parto_ruta(quinientos);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)[0].size(), 240);
    EXPECT_EQ((*p)[1].size(), 240);
    EXPECT_EQ((*p)[2].size(), 20);
    EXPECT_TRUE(parto_ruta(QString(720, QLatin1Char('x'))));
    EXPECT_FALSE(parto_ruta(QString(721, QLatin1Char('x'))));
    // Each blank becomes four characters: 180 blanks between two letters are 722.
    EXPECT_FALSE(parto_ruta(QStringLiteral("A") + QString(180, QLatin1Char(' ')) + QStringLiteral("B")));
    // Quotes, accented letters, a character outside the basic plane, a CR LF and a tab go through
    // encoding, cutting and joining, and must come back identical. The break is written as CR LF
    // because a lone LF would come back as CR LF and not compare equal.
    const QString texto = QStringLiteral("Paysandú - \"Colón\" 🚚\r\nCRUCE FRAY BENTOS\tñ");
    const auto q = parto_ruta(texto);
    ASSERT_TRUE(q);
    EXPECT_EQ(junto_ruta((*q)[0], (*q)[1], (*q)[2]), texto);
}

// The paper and the customs message join the three pieces with a blank: a piece ends at a blank
// between two words, left out of both pieces, so that the pieces joined with a blank give the
// text back as typed (no word split, no blank doubled); never inside a code, so no "#3 2;" is
// printed or sent. The editor's own join gives back every text, however it was cut.
TEST(RutaMic, LasPiezasSeJuntanTalComoSeEscribieron)
{
    struct Caso {
        const char* nombre;
        QString texto;
        bool papel_exacto;      // the paper's join (a blank after each piece) gives it back as typed
    };
    // The text must be longer than 240 once encoded, or nothing would be cut, and stay within 720,
    // or nothing would be returned. About 290 typed characters meet both, since every blank takes
    // four when stored.
    QString palabras = QStringLiteral("MONTEVIDEO - RUTA 1 - COLONIA\nCRUCE FRAY BENTOS - ");
    while (palabras.size() < 290)
        palabras += QStringLiteral("GUALEGUAYCHU - ZARATE - CAMPANA - ");
    // Ten characters plus 22 repetitions of nine make 208. Encoded, each repetition takes 21 (five
    // plain characters and four blanks of four each), so the text takes 472 and is cut once. With
    // blanks in pairs, the cut cannot fall on a single blank between words, so the paper's join
    // need not be exact.
    QString blancos = QStringLiteral("MONTEVIDEO");
    while (blancos.size() < 200)
        blancos += QStringLiteral("  -  RUTA");
    const Caso casos[] = {
        {"palabras", palabras.left(290).trimmed(), true},
        // No blank among the last words: the piece ends before the line break's code "#13;".
        {"un codigo sobre el corte", QStringLiteral("A") + QString(236, QLatin1Char('X')) + QStringLiteral("\nB"), false},
        {"dos blancos seguidos", blancos, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto p = parto_ruta(c.texto);
        ASSERT_TRUE(p);
        // Three pieces are returned even when the text fills fewer; the rest are empty. The lines
        // below index them without any further check.
        ASSERT_EQ(p->size(), 3);
        // In the row with a code over the cut, "A" and 236 letters take 237 characters and "#13;"
        // would take 238 to 241. A blind cut at 240 would split that code, so the piece has to end
        // sooner.
        EXPECT_LE((*p)[0].size(), 240);
        EXPECT_LE((*p)[1].size(), 240);
        // Proves that the text was really cut. With everything in the first piece, the checks on
        // the joins would pass without testing anything.
        EXPECT_FALSE((*p)[1].isEmpty());
        // The editor's join gives line breaks back as CR LF, whatever was typed, so the expected
        // text is converted first. The replacement works on a copy because it changes the string
        // in place and the case is constant.
        const QString escrito = QString(c.texto).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(junto_ruta((*p)[0], (*p)[1], (*p)[2]), escrito);
        // Rebuilds the text as the paper does: pieces with a blank between them, then the codes
        // turned back into characters. The trim removes the blank left behind by an empty third
        // piece.
        const QString papel = codifico_saltos(QStringLiteral("IN"), ((*p)[0] + QLatin1Char(' ') + (*p)[1] + QLatin1Char(' ') + (*p)[2]).trimmed());
        if (c.papel_exacto) {
            EXPECT_EQ(papel, escrito);
        }
        // A "#" left after decoding means a code was broken by the blank put between two pieces.
        // None of the sample texts contains that character, so finding one is proof enough.
        EXPECT_FALSE(papel.contains(QLatin1Char('#'))) << papel.toStdString();
        // Comparing with runs of blanks reduced to one covers the rows where the paper's join is
        // not exact. Blanks may differ at the cut, but no word may be lost, split or joined to the
        // next.
        EXPECT_EQ(papel.simplified(), c.texto.simplified());
        const QString enviado = texto_ruta_mic((*p)[0], (*p)[1], (*p)[2]);
        EXPECT_FALSE(enviado.contains(QLatin1Char('#'))) << enviado.toStdString();
        EXPECT_EQ(enviado.simplified(), c.texto.simplified());
    }
    // A route from an import file, written with plain blanks: the blank at the cut left out too.
    const QString importada = palabras.left(290).trimmed();
    // piezas_ruta cuts the text without encoding it, so its blanks are single characters here. The
    // blank at the cut belongs to neither piece, and whoever joins them has to put it back; both
    // the plain join and junto_piezas_ruta must do so.
    const QStringList piezas = piezas_ruta(importada);
    EXPECT_FALSE(piezas[0].endsWith(QLatin1Char(' ')) || piezas[1].startsWith(QLatin1Char(' ')));
    EXPECT_EQ((piezas[0] + QLatin1Char(' ') + piezas[1] + QLatin1Char(' ') + piezas[2]).trimmed(), importada);
    EXPECT_EQ(junto_piezas_ruta(piezas), importada);

    // Pieces stored before, or by other programs, read as they were written.
    const struct {
        const char* nombre;
        QStringList piezas;
        QString texto;
    } guardadas[] = {
        {"cortada en 240", {QString(240, QLatin1Char('A')), QStringLiteral("BC"), QString()}, QString(240, QLatin1Char('A')) + QStringLiteral("BC")},
        {"tras un blanco", {QStringLiteral("RUTA#32;"), QStringLiteral("14"), QString()}, QStringLiteral("RUTA 14")},
        {"su blanco recortado al leerla", {QStringLiteral("RUTA"), QStringLiteral("14"), QString()}, QStringLiteral("RUTA 14")},
        {"tras un salto de linea", {QStringLiteral("A#13;#10;"), QStringLiteral("B"), QString()}, QStringLiteral("A\r\nB")},
        {"una pieza vacia en medio", {QStringLiteral("A"), QString(), QStringLiteral("B")}, QStringLiteral("A B")},
    };
    for (const auto& g : guardadas)
        EXPECT_EQ(junto_ruta(g.piezas[0], g.piezas[1], g.piezas[2]), g.texto) << g.nombre;
}

TEST(RutaMic, SaltosDeLineaGuardadosComoCrLf)
{
    struct Caso {
        // The expected text is the stored form, with codes. It keeps CR, LF and CR LF apart on
        // input and shows that the three end as "#13;#10;". In "lineas vacias" the sequence LF, CR
        // LF, CR counts as three breaks, not four, because the pair in the middle is one.
        const char* nombre;
        QString texto;
        QString guardado;
    };
    const Caso casos[] = {
        {"LF del memo", QStringLiteral("CIUDAD A - PAIS B\nCRUCE ADUANA C"), QStringLiteral("CIUDAD#32;A#32;-#32;PAIS#32;B#13;#10;CRUCE#32;ADUANA#32;C")},
        {"CR LF", QStringLiteral("A\r\nB"), QStringLiteral("A#13;#10;B")},
        {"CR solo", QStringLiteral("A\rB"), QStringLiteral("A#13;#10;B")},
        {"lineas vacias", QStringLiteral("A\n\r\n\rB"), QStringLiteral("A#13;#10;#13;#10;#13;#10;B")},
        {"sin saltos", QStringLiteral("A\tB"), QStringLiteral("A#09;B")},
    };
    for (const Caso& c : casos) {
        const auto p = parto_ruta(c.texto);
        ASSERT_TRUE(p) << c.nombre;
        // The pieces are joined with nothing between them because these texts fit in the first
        // one. With a longer text this would miss the blank left out at a cut.
        EXPECT_EQ(p->join(QString()), c.guardado) << c.nombre;
    }
    // 100 line breaks are stored in 800 characters (CR LF, eight): too long for the 720 kept.
    EXPECT_FALSE(parto_ruta(QStringLiteral("A") + QString(100, QLatin1Char('\n')) + QStringLiteral("B")));
}

TEST(RutaMic, SinCambiosSeGuardaLoMismoQueSeLeyo)
{
    // Pieces stored by another program: LF alone and a piece cut at 240.
    const QStringList guardada = {QStringLiteral("A#10;B") + QString(234, QLatin1Char('x')), QStringLiteral("yy"), QString()};
    const QString mostrado = junto_ruta(guardada[0], guardada[1], guardada[2]);
    // The arguments are the text now, the text as it was shown and the stored pieces. When the
    // first two match, the stored pieces are returned as they are. Encoding the text again would
    // turn the LF into CR LF and could move the cut, changing a route that nobody touched.
    const auto igual = ruta_a_guardar(mostrado, mostrado, guardada);
    ASSERT_TRUE(igual);
    EXPECT_EQ(*igual, guardada);
    // Any edit encodes the whole text again, not only the part added. The old break at the start
    // becomes CR LF too, and the new line comes after "yy".
    const auto cambiada = ruta_a_guardar(mostrado + QStringLiteral("\nC"), mostrado, guardada);
    ASSERT_TRUE(cambiada);
    EXPECT_TRUE(cambiada->join(QString()).startsWith(QStringLiteral("A#13;#10;B"))) << cambiada->join(QString()).left(20).toStdString();
    EXPECT_TRUE(cambiada->join(QString()).endsWith(QStringLiteral("yy#13;#10;C")));

    // An itinerary kept as stored is not measured again: as CR LF it could exceed the 720.
    ValoresEditorMic v = valores_correctos();
    // The hundred breaks take 800 characters as CR LF, so the text is refused when it is measured.
    // Stored with LF alone, at five characters each, it could have fitted, which is why the
    // unchanged flag below has to lift the measure.
    v.ruta = QStringLiteral("A") + QString(100, QLatin1Char('\n')) + QStringLiteral("B");
    const auto siempre = [](PreguntaMic, const QString&) { return true; };
    const auto r = chequeo_editor_mic(v, siempre);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensaje, QStringLiteral("La Ruta excede el largo permitido"));
    v.ruta_sin_cambios = true;
    EXPECT_FALSE(chequeo_editor_mic(v, siempre));
}

TEST(ProrrateoLineaMic, ProporcionalYSinDividirPorCero)
{
    // The quantities are packages, weight and value, in that order, and the second argument of
    // prorrateo_linea says which of them was typed: 0, 1 or 2. The ratio of that one to the CRT
    // line's gives the other two.
    const CantidadesLinea crt{10, 200, 1000};
    // Packages were typed: 5 of 10 is one half, so the weight goes from 200 to 100 and the value
    // from 1000 to 500. The weight and value passed in are replaced.
    const CantidadesLinea mitad = prorrateo_linea({5, 200, 1000}, 0, crt);
    EXPECT_DOUBLE_EQ(mitad.peso, 100);
    EXPECT_DOUBLE_EQ(mitad.valor, 500);
    // The value was typed: 250 of 1000 is one quarter, giving 2.5 packages and a weight of 50.
    // Packages are not rounded to whole numbers.
    const CantidadesLinea por_valor = prorrateo_linea({10, 200, 250}, 2, crt);
    EXPECT_DOUBLE_EQ(por_valor.bultos, 2.5);
    EXPECT_DOUBLE_EQ(por_valor.peso, 50);
    // The weight was typed but the CRT line weighs zero, so there is no ratio to apply. The
    // quantities stay as they came in instead of turning into infinities or NaN, which would then
    // reach the form.
    const CantidadesLinea cero = prorrateo_linea({3, 7, 9}, 1, {10, 0, 1000});
    EXPECT_DOUBLE_EQ(cero.bultos, 3);
    EXPECT_DOUBLE_EQ(cero.valor, 9);
    EXPECT_TRUE(std::isfinite(cero.peso));
}

// ---- The forms, on both engines ----

TEST_P(EditorMic, CamioCompletoDeUnManifiestoConLineasDeCrt)
{
    // The CRT has two lines of 3 and 4 packages. Its key is kept to ask for the balance of each
    // line after every save: zero while the manifest carries them whole, and the difference once
    // it does not.
    const int c1 = guardo_crt(QStringLiteral("CRT-1"), {3, 4});
    // The editor works on the global manifest, so this must be emptied before the form is built.
    // Otherwise the form would start from whatever the last use left in it.
    gl_mic->inicializo();
    int cod = 0;
    {
        TFrm_Manifiestos f;
        EXPECT_EQ(f.fecha->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(f.fecha_llegada->text(), QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(f.dias->text(), "1");
        EXPECT_EQ(f.empresa->currentText(), "TRANSPORTES DEL SUR & CIA");
        EXPECT_FALSE(f.tipotransporte->isVisibleTo(&f)) << "one road transport type: no combo";
        lleno_cabezal(f, QStringLiteral("UY-0001"));
        EXPECT_EQ(f.choferes->currentText(), "JUAN PEREZ & HIJOS") << "the truck's usual driver";
        EXPECT_EQ(f.mat_ac->currentText(), "STA5005");
        EXPECT_EQ(f.ruta->toPlainText(), "MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS");
        asigno(f, QStringLiteral("CRT-1"), 0);
        asigno(f, QStringLiteral("CRT-1"), 1);
        asigno(f, QStringLiteral("CRT-1"), 1);      // the same line twice is added once
        ASSERT_EQ(f.lineas->topLevelItemCount(), 2);
        EXPECT_EQ(f.lineas->topLevelItem(1)->text(3), "MERCADERIA 2");
        // Not yet numbered, its CRT's customs number and the line's are right-aligned.
        EXPECT_EQ(f.lineas->topLevelItem(1)->text(1), " 0");
        EXPECT_EQ(f.lineas->topLevelItem(1)->text(2), "  2");
        EXPECT_FALSE(f.oficializaWeb->isVisibleTo(&f)) << "a loaded manifest is not officialized through the web";
        // The button's slot is called directly and the result read afterwards. Messages go to the
        // recorder, so a refusal does not stop the test in a dialog; the number of errors recorded
        // goes with the failure text.
        f.okClick();
        EXPECT_EQ(f.result(), QDialog::Accepted) << grabador.textos(TipoMensaje::Error).size();
        // The key is read after the save because the database row gives the manifest its identity;
        // the rest of the test uses it to find the rows and to open the manifest again.
        cod = gl_mic->id();
    }
    ASSERT_GT(cod, 0);
    EXPECT_EQ(fila_mic(QStringLiteral("numero, tipo_reg, estado, tipo"), cod), QStringList({"UY-0001|A|0|1"}));
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo=") + QString::number(cod)), 2);
    EXPECT_DOUBLE_EQ(saldo_bultos(c1, 1), 0);
    EXPECT_DOUBLE_EQ(saldo_bultos(c1, 2), 0);
    EXPECT_EQ(gl_empresa_def, "TRANSPORTES DEL SUR & CIA");

    // Found again in the picker by typing its number.
    {
        Tleer_mic l;
        // Typing the number is enough for the picker to have a manifest chosen. The choice is read
        // before OK to show that the filter made it and not the button.
        tecleo(l.num, QStringLiteral("UY-0001"));
        EXPECT_EQ(l.mic_elegido(), cod);
        l.OKClick();
        EXPECT_EQ(l.result(), QDialog::Accepted);
    }
    // From the keyboard alone: Tab reaches the list, which shows its row chosen; Enter accepts it.
    {
        Tleer_mic l;
        l.show();
        ASSERT_FOCO(l.tipo_carga);
        QTest::keyClick(l.tipo_carga, Qt::Key_Tab);
        ASSERT_ESPERA(l.Lista->hasFocus());
        EXPECT_EQ(l.mic_elegido(), cod);
        QTest::keyClick(l.Lista, Qt::Key_Return);
        EXPECT_EQ(l.result(), QDialog::Accepted);
        EXPECT_EQ(l.mic_elegido(), cod);
    }
    // Ticking several: Enter on the only row, not ticked, takes nothing and says so; the space bar
    // ticks it and Enter then takes it.
    {
        // The recorder accumulates over the whole test, so the messages are counted from here. One
        // more is expected after the refused Enter, and still only that one after the accepted
        // Enter.
        const size_t errores_antes = grabador.textos(TipoMensaje::Error).size();
        Tleer_mic l;
        l.marcado_multiple();
        l.show();
        ASSERT_EQ(l.Lista->topLevelItemCount(), 1);
        ASSERT_EQ(l.Lista->topLevelItem(0)->checkState(0), Qt::Unchecked);
        l.Lista->setFocus();
        ASSERT_ESPERA(l.Lista->hasFocus());
        QTest::keyClick(l.Lista, Qt::Key_Return);
        EXPECT_NE(l.result(), QDialog::Accepted);
        EXPECT_TRUE(l.mics_marcados().isEmpty());
        ASSERT_EQ(grabador.textos(TipoMensaje::Error).size(), errores_antes + 1);
        EXPECT_EQ(grabador.textos(TipoMensaje::Error).back(), "Debe seleccionar al menos un MIC de la lista");
        l.Lista->setFocus();
        l.Lista->setCurrentItem(l.Lista->topLevelItem(0));
        QTest::keyClick(l.Lista, Qt::Key_Space);
        QTest::keyClick(l.Lista, Qt::Key_Return);
        EXPECT_EQ(l.result(), QDialog::Accepted);
        EXPECT_EQ(l.mics_marcados(), QList<int>{cod});
        EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), errores_antes + 1);
    }

    // Changed: half of the first line, the second removed.
    ASSERT_TRUE(gl_mic->cargo(cod));
    {
        TFrm_Manifiestos f;
        // Opening a stored manifest takes three steps in this order: load it into the global
        // object, build the form and mark it as not new, then let Cargo_form fill the fields. The
        // flag tells the save that it is changing an existing manifest.
        f.alta = false;
        f.Cargo_form();
        EXPECT_EQ(f.numero->text(), "UY-0001");
        EXPECT_EQ(f.mat_trac->currentText(), "SAA1001");
        ASSERT_EQ(f.lineas->topLevelItemCount(), 2);
        f.lineas->setCurrentItem(f.lineas->topLevelItem(0));
        // What to do in the dialog is queued before the key that opens it, because the key press
        // does not return until the dialog has closed. Checking terminados() afterwards proves
        // that the dialog did appear.
        PasosDialogos pasos;
        pasos.luego<Tmodi_linea>([&f](Tmodi_linea* d) {
            // A whole count of packages shows as the list shows it, without decimals.
            EXPECT_EQ(d->bultos->text(), f.lineas->topLevelItem(0)->text(4));
            EXPECT_FALSE(d->bultos->text().contains(QLocale().decimalPoint()));
            // What is left of the CRT line for this manifest: no other manifest carries it.
            EXPECT_EQ(d->saldo_linea->text(), QStringLiteral("%1 de %1 bultos de la linea").arg(muestro_cantidad_formulario(3)));
            // With the proration on, typing 1.5 of the 3 packages halves the line's weight to 15.
            // Without it the weight would keep its own value and only the packages would change.
            d->prorrateo->setChecked(true);
            tecleo(d->bultos, muestro_numero_formulario(1.5, 3));
            EXPECT_EQ(d->peso->text(), muestro_numero_formulario(15, 3));
            d->BitBtn1Click();
        });
        QTest::keyClick(f.lineas, Qt::Key_Return);
        EXPECT_TRUE(pasos.terminados());
        f.lineas->setCurrentItem(f.lineas->topLevelItem(1));
        // The line has no customs number, so removing it takes the row out at once. A numbered
        // line would stay in the list, marked, as the manual numbering test shows.
        f.Eliminar2Click();
        ASSERT_EQ(f.lineas->topLevelItemCount(), 1);
        f.okClick();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo=") + QString::number(cod)), 1);
    // Half of the first line is free again, 3 less 1.5, and the second line is free whole. The
    // comparison allows a small difference because the quantities pass through decimal columns and
    // text.
    EXPECT_NEAR(saldo_bultos(c1, 1), 1.5, 1e-6);
    EXPECT_NEAR(saldo_bultos(c1, 2), 4, 1e-6);
}

TEST_P(EditorMic, ItinerarioGuardadoConCrLfYSinCambiosTalComoEstaba)
{
    gl_mic->inicializo();
    int cod = 0;
    {
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-0077"));
        ASSERT_EQ(f.ruta->toPlainText(), "MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS");
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        cod = gl_mic->id();
    }
    const QString propuesta = QStringLiteral("MONTEVIDEO#32;-#32;URUGUAY#32;-#32;BUENOS#32;AIRES#32;-#32;ARGENTINA#13;#10;"
                                             "CRUCE#32;FRAY#32;BENTOS");
    // The query's columns come back joined with a bar, so the bar at the end stands for an empty
    // second piece: the editor's proposal fits in the first one.
    EXPECT_EQ(fila_mic(QStringLiteral("ruta1, ruta2"), cod), QStringList({propuesta + QStringLiteral("|")}));

    // Writes the pieces straight into the row, bypassing the editor's encoding, to imitate another
    // writer. An ASSERT inside a lambda leaves only the lambda; the test itself would go on.
    auto fijo_ruta = [&](const QString& ruta1, const QString& ruta2) {
        QSqlQuery q(db().base());
        ASSERT_TRUE(q.prepare(QStringLiteral("update TR600007 set ruta1=?, ruta2=? where codigo=?")));
        q.addBindValue(ruta1);
        q.addBindValue(ruta2);
        q.addBindValue(cod);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    };
    // Stored by other programs, or before: opened and saved unchanged, the same characters.
    const QString largo = QStringLiteral("A") + QString(235, QLatin1Char('x')) + QStringLiteral("#10;");
    const struct {
        const char* caso;
        QString ruta1, ruta2;
    } guardadas[] = {
        {"solo LF", QStringLiteral("CIUDAD#32;A#10;CRUCE#32;C"), QStringLiteral("")},
        {"CR LF", QStringLiteral("CIUDAD#32;A#13;#10;CRUCE#32;C"), QStringLiteral("")},
        {"tabulador y espacio duro", QStringLiteral("A#09;B") + QChar(0xA0) + QStringLiteral("C"), QStringLiteral("")},
        {"partida en dos piezas", largo, QStringLiteral("B#32;C")},
    };
    for (const auto& g : guardadas) {
        SCOPED_TRACE(g.caso);
        fijo_ruta(g.ruta1, g.ruta2);
        // The row was changed behind the object's back, so the manifest has to be loaded again.
        // Without it the form would show and save the previous case's route.
        ASSERT_TRUE(gl_mic->cargo(cod));
        TFrm_Manifiestos f;
        f.alta = false;
        f.Cargo_form();
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(fila_mic(QStringLiteral("ruta1, ruta2"), cod), QStringList({g.ruta1 + QLatin1Char('|') + g.ruta2}));
    }

    // Changed by the user: every line break as CR LF.
    fijo_ruta(QStringLiteral("CIUDAD#32;A#10;CRUCE#32;C"), QString(""));
    ASSERT_TRUE(gl_mic->cargo(cod));
    {
        TFrm_Manifiestos f;
        f.alta = false;
        f.Cargo_form();
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kLimiteEspera)) << "el editor no se activó";
        // The itinerary is on the second page. A field on a page that is not shown cannot take the
        // keyboard focus, so the page is changed before asking for it, and the window has to be
        // active before either.
        f.paginas->setCurrentIndex(1);
        f.ruta->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.ruta->hasFocus(); }, kLimiteEspera)) << "el foco no llegó a ruta";
        f.ruta->moveCursor(QTextCursor::End);
        QTest::keyClick(f.ruta, Qt::Key_Return);
        QTest::keyClicks(f.ruta, QStringLiteral("DESTINO"));
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted);
    }
    // Two breaks are checked at once: the one stored as a lone LF before, and the one typed now.
    // The single edit caused both to be written as CR LF.
    EXPECT_EQ(fila_mic(QStringLiteral("ruta1"), cod), QStringList({QStringLiteral("CIUDAD#32;A#13;#10;CRUCE#32;C#13;#10;DESTINO")}));
}

// A route that came in an imported file is the manifest's until the clerk changes it: opened in
// the editor, completed with the border office the file did not give, and accepted, it is stored
// as it came, byte for byte, not replaced by the editor's proposal.
TEST_P(EditorMic, ItinerarioImportadoSeGuardaTalComoVino)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // Plain blanks and slashes, with no codes. The editor would write each blank as "#32;", so any
    // encoding of this route on saving would be visible in the stored row.
    const QString ruta = QStringLiteral("BR-158 / BR-290 / BR-116");
    QFile archivo(QDir(carpeta.path()).filePath(QStringLiteral("viaje.xml")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(QStringLiteral(
        "<MANIFIESTO><NUMERO>IMP-R1</NUMERO><EMPRESA>EXT-100</EMPRESA><TIPO>EGRESO</TIPO>"
        "<FCHCRUCE>15/03/2024</FCHCRUCE><FCHLLEGADA>16/03/2024</FCHLLEGADA><FCHEMISION>15/03/2024</FCHEMISION>"
        "<PAISORIGEN>URUGUAY</PAISORIGEN><LUGARPARTIDA>MONTEVIDEO</LUGARPARTIDA><CIUDADSALIDA>MONTEVIDEO</CIUDADSALIDA>"
        "<PAISDESTINO>ARGENTINA</PAISDESTINO><LUGARDESTINO>BUENOS AIRES</LUGARDESTINO>"
        "<CIUDADENTRADA>BUENOS AIRES</CIUDADENTRADA><ADUANAENTRADA>GUALEGUAYCHU</ADUANAENTRADA>"
        "<LUGAR_OPERENTRADA>PUENTE LIBERTADOR GRAL. SAN MARTIN</LUGAR_OPERENTRADA><ADUANADESTINO>COLON</ADUANADESTINO>"
        "<LUGAR_OPERDESTINO>PUENTE GRAL. ARTIGAS</LUGAR_OPERDESTINO><MAT_TRACTOR>SAA1001</MAT_TRACTOR>"
        "<CHOFER>JUAN PEREZ &amp; HIJOS</CHOFER><RUTA>%1</RUTA></MANIFIESTO>").arg(ruta).toUtf8());
    // Closing writes out what is still buffered; the import reads the same path next and has to
    // find the whole document there.
    archivo.close();
    ImportacionMic imp(contexto_importacion());
    // Listing the folder fills imp.archivos, and the import takes its entry from there, so the
    // order matters. The folder holds one file, hence entry 0. The import leaves its result in the
    // global manifest, whose key is read afterwards.
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    ASSERT_TRUE(imp.importo_archivo(carpeta.path(), *imp.archivos.get_archivo(0)))
        << imp.archivos.get_archivo(0)->errores.join(QLatin1Char('\n')).toStdString();
    const int cod = gl_mic->id();
    ASSERT_EQ(fila_mic(QStringLiteral("ruta1"), cod), QStringList{ruta});

    ASSERT_TRUE(gl_mic->cargo(cod));
    {
        TFrm_Manifiestos f;
        f.alta = false;
        f.Cargo_form();
        f.show();
        EXPECT_EQ(f.ruta->toPlainText(), ruta);
        tecleo(f.dias, QStringLiteral("2"));      // the file gives no days nor border office
        // The first attempt is expected to fail on the one thing still missing. The comparison is
        // with the complete list of errors, so the imported data must satisfy every other check
        // that comes before it.
        f.okClick();
        EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Debe seleccionar aduana de Salida")});
        elijo(f.salida, QStringLiteral("FRAY BENTOS"));
        // Choosing a border office is when the editor would propose an itinerary of its own. The
        // imported text has to be there both now and after the save.
        EXPECT_EQ(f.ruta->toPlainText(), ruta);
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted);
    }
    // The two bars with nothing after them show that the second and third pieces are still empty,
    // so the route was neither encoded nor cut again.
    EXPECT_EQ(fila_mic(QStringLiteral("ruta1, ruta2, ruta3"), cod), QStringList{ruta + QStringLiteral("||")});
}

TEST_P(EditorMic, CiudadNuevaEnTodasLasListasDeSuPais)
{
    gl_mic->inicializo();
    int cod = 0;
    {
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-0088"));
        // The answer to the city dialog is prepared first, as the click on the button runs the
        // dialog to its end. The name typed there is then looked for in the lists of the same
        // country and, to the contrary, in the entry city's list.
        PasosDialogos pasos;
        pasos.luego<Tform_ciudades>([](Tform_ciudades* d) {
            tecleo(d->edtNombre, QStringLiteral("COLONIA"));
            d->BitBtn1->click();
        });
        auto* boton = f.findChild<QToolButton*>(QStringLiteral("boton_nueva_ciudad_partida"));
        ASSERT_NE(boton, nullptr);
        boton->click();
        EXPECT_TRUE(pasos.terminados());
        EXPECT_EQ(f.partida->currentText(), "COLONIA") << "the list it was added from chooses it";
        EXPECT_GE(f.ciudad_salida->findText(QStringLiteral("COLONIA")), 0) << "offered in the exit city list too";
        EXPECT_EQ(f.ciudad_salida->currentText(), "MONTEVIDEO") << "which keeps its choice";
        EXPECT_LT(f.ciudad_entrada->findText(QStringLiteral("COLONIA")), 0) << "not in another country's list";
        // The new city is also chosen for the exit, so that both columns must hold its key. This
        // proves that the second list received the real code and not only the text.
        elijo(f.ciudad_salida, QStringLiteral("COLONIA"));
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted) << (grabador.textos(TipoMensaje::Error).empty()
                                                         ? std::string()
                                                         : grabador.textos(TipoMensaje::Error).back().toStdString());
        cod = gl_mic->id();
    }
    const QString colonia = filas_sql(db(), QStringLiteral("select codigo from TR600098 where nombre='COLONIA'")).value(0);
    // An empty answer would make the comparison below look for a bare bar and fail with a
    // misleading message, so the missing city is reported here first.
    ASSERT_FALSE(colonia.isEmpty());
    EXPECT_EQ(fila_mic(QStringLiteral("ciudad_partida, ciudad_salida"), cod), QStringList({colonia + QLatin1Char('|') + colonia}));
}

TEST_P(EditorMic, UnChequeoOUnGuardadoFallidoDejanElFormularioComoEstaba)
{
    guardo_crt(QStringLiteral("CRT-9"), {2});
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    f.show();
    lleno_cabezal(f, QStringLiteral("UY-0002"));
    tecleo(f.dias, QStringLiteral("0"));
    f.okClick();
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error).back(), "Dias de duracion del viaje Incorrecto");
    EXPECT_EQ(f.focusWidget(), f.dias);

    tecleo(f.dias, QStringLiteral("2"));
    asigno(f, QStringLiteral("CRT-9"), 0);
    // Makes the insertion of carried lines fail inside the database. The header is written in the
    // same save, so finding TR600007 empty afterwards proves that the whole save was undone and
    // not only its last part.
    rechazo_inserciones(QStringLiteral("TR600009"));
    f.okClick();
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).back().startsWith("No se pudo guardar el MIC/DTA. Error: "))
        << grabador.textos(TipoMensaje::Error).back().toStdString();
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);
    // The key has to go back to zero together with the rows. If it stayed, the next attempt would
    // take the manifest for a stored one and look for a header that is not there.
    EXPECT_EQ(gl_mic->id(), 0);
    EXPECT_EQ(f.numero->text(), "UY-0002");
    EXPECT_EQ(f.lineas->topLevelItemCount(), 1);
}

TEST_P(EditorMic, ElMismoNumeroDosVecesYCancelar)
{
    mic otro(db());
    otro.uso_crt(gl_mic->crt_asignado());
    otro.inicializo();
    otro.numero = QStringLiteral("UY-0003");
    otro.empresa = k.empresa;
    // The manifest is saved without the form, through the function the form uses. The result tells
    // three outcomes apart: saved, number already taken, and failure with an error text.
    ASSERT_EQ(salvo_mic_editor(otro, nullptr, false, {}, nullptr), GuardadoMic::Guardado);
    mic segundo(db());
    segundo.uso_crt(gl_mic->crt_asignado());
    segundo.inicializo();
    // The blanks around the number must not make it a different one. The second manifest is
    // refused and only one header remains.
    segundo.numero = QStringLiteral(" UY-0003 ");
    segundo.empresa = k.empresa;
    EXPECT_EQ(salvo_mic_editor(segundo, nullptr, false, {}, nullptr), GuardadoMic::NumeroExiste);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);

    // Through the form: the number check names it.
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    lleno_cabezal(f, QStringLiteral("UY-0003"));
    f.okClick();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error).back(), "Nro de MIC/DTA ya existe");

    // Cancel leaves the loaded manifest as stored.
    ASSERT_TRUE(gl_mic->cargo(otro.id()));
    {
        TFrm_Manifiestos g;
        g.alta = false;
        g.Cargo_form();
        // The typed number lives only in the field until the save collects it, so rejecting the
        // form must leave the global manifest with the number it was loaded with.
        tecleo(g.numero, QStringLiteral("CAMBIADO"));
        g.reject();
    }
    EXPECT_EQ(gl_mic->numero, "UY-0003");
}

// A save undone after the manifest's rows were written (here a line's package type the CRT
// refuses) gives the new manifest's key back: another desk may be given it, and the retry must
// not write into it. A stored manifest keeps its own.
TEST_P(EditorMic, UnGuardadoDeshechoDevuelveLaClaveNueva)
{
    const int c = guardo_crt(QStringLiteral("CRT-8"), {2});
    const std::vector<CambioLineaCrt> rechazado = {{c, 1, QStringLiteral("DEMASIADO LARGO"), 0}};
    const auto manifiesto = [&](mic& m, const QString& numero) {
        m.uso_crt(gl_mic->crt_asignado());
        m.inicializo();
        m.numero = numero;
        m.empresa = k.empresa;
    };
    mic nuevo(db());
    manifiesto(nuevo, QStringLiteral("UY-0004"));
    QString error;
    EXPECT_EQ(salvo_mic_editor(nuevo, nullptr, false, rechazado, &error), GuardadoMic::Fallo);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(nuevo.id(), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);

    mic otro(db());
    manifiesto(otro, QStringLiteral("UY-0005"));
    ASSERT_EQ(salvo_mic_editor(otro, nullptr, false, {}, &error), GuardadoMic::Guardado) << error.toStdString();
    // The retry comes after another manifest has been saved in between, which may have been given
    // the key that was released. The two ids must differ and each row must hold its own number; a
    // kept key would have overwritten the other manifest.
    ASSERT_EQ(salvo_mic_editor(nuevo, nullptr, false, {}, &error), GuardadoMic::Guardado) << error.toStdString();
    EXPECT_NE(nuevo.id(), otro.id());
    EXPECT_EQ(fila_mic(QStringLiteral("numero"), otro.id()), QStringList({QStringLiteral("UY-0005")}));
    EXPECT_EQ(fila_mic(QStringLiteral("numero"), nuevo.id()), QStringList({QStringLiteral("UY-0004")}));

    const int guardado = nuevo.id();
    nuevo.numero = QStringLiteral("UY-0006");
    EXPECT_EQ(salvo_mic_editor(nuevo, nullptr, false, rechazado, &error), GuardadoMic::Fallo);
    // For a manifest already stored, the failed save keeps the key, since its row still exists.
    // The row also keeps the earlier number: the object in memory says UY-0006 and the database
    // UY-0004.
    EXPECT_EQ(nuevo.id(), guardado);
    EXPECT_EQ(fila_mic(QStringLiteral("numero"), guardado), QStringList({QStringLiteral("UY-0004")}));
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 2);
}

// So does a manifest brought numbered from the customs service whose marking as numbered fails:
// the form stays open, and its next try stores the manifest under a key of its own.
TEST_P(EditorMic, UnNumeradoDeshechoDevuelveLaClaveNueva)
{
    mic bajado(db());
    bajado.uso_crt(gl_mic->crt_asignado());
    bajado.inicializo();
    bajado.numero = QStringLiteral("UY-0007");
    bajado.numero_dna = QStringLiteral("24UY0007");
    bajado.empresa = k.empresa;
    // The rejection is tied to an update of the column numerado, not to insertions. The manifest's
    // row is therefore written normally and the failure comes in the next step, when it is marked.
    rechazo_inserciones(QStringLiteral("TR600007"), QStringLiteral("update of numerado"));
    EXPECT_THROW(guardo_mic_numerado(bajado, true), ErrorBase);
    EXPECT_EQ(bajado.id(), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);
    // The obstacle has to be removed before the retry. PostgreSQL needs the table's name to drop a
    // trigger and the other engine's syntax does not take it, hence the two statements.
    ejecuto(GetParam() == Motor::PostgreSQL ? QStringLiteral("drop trigger rechazo_TR600007 on TR600007")
                                            : QStringLiteral("drop trigger rechazo_TR600007"));
    guardo_mic_numerado(bajado, true);
    ASSERT_GT(bajado.id(), 0);
    EXPECT_EQ(fila_mic(QStringLiteral("numero, numerado"), bajado.id()), QStringList({QStringLiteral("UY-0007|1")}));
}

// The numbered save checks the number as every writer of it does: a number another manifest of the
// company holds refuses it with nothing written, while the manifest it replaces (the same customs
// number) does not count.
TEST_P(EditorMic, UnNumeradoNoRepiteElNumeroDeOtroManifiesto)
{
    const auto manifiesto = [&](mic& m, const QString& numero, const QString& dna) {
        m.uso_crt(gl_mic->crt_asignado());
        m.inicializo();
        m.numero = numero;
        m.numero_dna = dna;
        m.empresa = k.empresa;
    };
    mic propio(db());
    manifiesto(propio, QStringLiteral("UY-0009"), QString());
    QString error;
    ASSERT_EQ(salvo_mic_editor(propio, nullptr, false, {}, &error), GuardadoMic::Guardado) << error.toStdString();
    mic bajado(db());
    manifiesto(bajado, QStringLiteral("UY-0009"), QStringLiteral("24UY0009"));
    // The exception's text is part of what is checked, so a plain EXPECT_THROW is not enough.
    // ADD_FAILURE covers the path on which nothing is thrown and the repeated number was accepted.
    try {
        guardo_mic_numerado(bajado, false);
        ADD_FAILURE() << "se guardó un número repetido";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Nro de MIC/DTA ya existe: UY-0009"));
    }
    EXPECT_EQ(bajado.id(), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);

    mic primero(db());
    manifiesto(primero, QStringLiteral("UY-0010"), QStringLiteral("24UY0010"));
    guardo_mic_numerado(primero, false);
    mic reemplazo(db());
    manifiesto(reemplazo, QStringLiteral("UY-0010"), QStringLiteral("24UY0010"));
    // Same number and same customs number: this is the same document brought again, so the stored
    // one gives way instead of blocking it. The count stays at two, the manifest of UY-0009 and
    // the replacement.
    ASSERT_NO_THROW(guardo_mic_numerado(reemplazo, true));
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 2);
    EXPECT_EQ(fila_mic(QStringLiteral("numero, numerado"), reemplazo.id()), QStringList({QStringLiteral("UY-0010|1")}));
}

// A manifest another workstation deleted while this one had it open is not written again as
// CRTs and lines without a header: the save says so and writes nothing.
TEST_P(EditorMic, UnManifiestoQueOtroPuestoEliminoNoSeGuarda)
{
    const int c = guardo_crt(QStringLiteral("CRT-7"), {2});
    mic abierto(db());
    abierto.uso_crt(gl_mic->crt_asignado());
    abierto.inicializo();
    abierto.numero = QStringLiteral("UY-0008");
    abierto.empresa = k.empresa;
    abierto.crts.agrego_crt(c).lineas.agrego_linea(1).bultos = 1;
    QString error;
    ASSERT_EQ(salvo_mic_editor(abierto, nullptr, false, {}, &error), GuardadoMic::Guardado) << error.toStdString();
    // A second object on the same connection plays the other workstation. The first one still
    // holds its key, its CRT and its line in memory, which is the situation the save has to
    // notice.
    mic otro_puesto(db());
    otro_puesto.uso_crt(gl_mic->crt_asignado());
    otro_puesto.eliminar(abierto.id());

    abierto.crts.get_item(0)->lineas.get_item(0)->bultos = 2;
    EXPECT_EQ(salvo_mic_editor(abierto, nullptr, false, {}, &error), GuardadoMic::Fallo);
    EXPECT_EQ(error, "El MIC/DTA UY-0008 ya no existe: otra estación lo eliminó. No se guardó nada.");
    // The editor's function turns the problem into a result and a text, while the lower one
    // throws. Both ways in must refuse, and the three tables are checked for rows left without a
    // header.
    EXPECT_THROW(abierto.salvo(false), ErrorBase);
    for (const char* tabla : {"TR600007", "TR600008", "TR600009"})
        EXPECT_EQ(cuento(QString::fromLatin1(tabla)), 0) << tabla;
}

TEST_P(EditorMic, DatosDeAduanaDesdeElServidorCentral)
{
    struct Caso {
        const char* nombre;
        ServidorCentralMic::Respuesta respuesta;
        QString fecha_manif;
        QString deposito;
        bool aviso;
    };
    const Caso casos[] = {
        {"respuesta", {200, "<?xml version=\"1.0\"?><MIC><NRO_DNA>2026UY9</NRO_DNA><NRO_ORIGINAL>UY-9</NRO_ORIGINAL>"
                            "<CTFCHNUM>20260301</CTFCHNUM><CTDEPO> D1 </CTDEPO></MIC>"},
         "20260301", "D1", false},
        {"sin respuesta", {500, "error"}, "", "", true},
        {"mal formada", {200, "<MIC><NRO_ORIGINAL>"}, "", "", true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // The local server is given this case's answer before the editor saves. A good document,
        // an HTTP error and a document cut short cover the data arriving, not arriving and
        // arriving unreadable.
        central->fijo("/ws/afmtexml.exe", c.respuesta);
        mic m(db());
        m.uso_crt(gl_crt.get());
        m.inicializo();
        m.numero = QStringLiteral("UY-9%1").arg(++n);
        m.empresa = k.empresa;
        m.numero_dna = QStringLiteral("2026UY9");
        m.salvo(false);
        // The request for customs data is tried on a manifest already marked as numbered and
        // holding a customs number, so the manifest is stored and marked before the editor opens
        // it.
        m.seteo_numerado(m.id(), true);
        ASSERT_TRUE(gl_mic->cargo(m.id()));
        // Clears the messages of the previous case, so that the last notice read further down can
        // only come from this save.
        grabador.limpio();
        TFrm_Manifiestos f;
        f.alta = false;
        f.Cargo_form();
        lleno_cabezal(f, m.numero);
        f.okClick();
        // The save is accepted in all three cases: the customs data are an addition, and failing
        // to get them does not undo the manifest. The row then has either both values, with the
        // blanks around "D1" trimmed, or both empty.
        EXPECT_EQ(f.result(), QDialog::Accepted) << c.nombre;
        EXPECT_EQ(fila_mic(QStringLiteral("numero_dna, fecha_manif, deposito"), m.id()),
                  QStringList({QStringLiteral("2026UY9|%1|%2").arg(c.fecha_manif, c.deposito)}))
            << c.nombre;
        // Saved all the same: the notice says so, and why the data did not come.
        for (const QString& e : grabador.textos(TipoMensaje::Error))
            EXPECT_FALSE(e.contains(QLatin1String("No se pudo obtener datos"))) << c.nombre << ": " << e.toStdString();
        const auto avisos = grabador.textos(TipoMensaje::Informacion);
        const QString aviso = QStringLiteral("El MIC/DTA %1 se guardó. No se pudo obtener datos del Mic desde DNA "
                                             "(depósito y fecha de numeración): ").arg(m.numero);
        // One comparison covers both directions: the notice must be there when expected and absent
        // when not. It must also be longer than its fixed beginning, because the reason for the
        // failure follows it.
        EXPECT_EQ(!avisos.empty() && avisos.back().startsWith(aviso) && avisos.back().size() > aviso.size(), c.aviso)
            << c.nombre << ": " << (avisos.empty() ? std::string() : avisos.back().toStdString());
    }
}

TEST_P(EditorMic, NumeracionManualDeUnCrt)
{
    guardo_crt(QStringLiteral("CRT-5"), {2, 3});
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    asigno(f, QStringLiteral("CRT-5"), 0);
    asigno(f, QStringLiteral("CRT-5"), 1);
    f.lineas->setCurrentItem(f.lineas->topLevelItem(0));
    PasosDialogos pasos;
    // Only one of the CRT's two rows is selected, but the number belongs to the CRT. Both lines
    // are marked as numbered, and the three figures typed are stored once in the CRT's entry.
    pasos.luego<TFrm_numera_manual>([](TFrm_numera_manual* d) {
        EXPECT_EQ(d->conoc->text(), "CRT-5");
        tecleo(d->nro_dna, QStringLiteral("5"));
        tecleo(d->imagen, QStringLiteral("12"));
        tecleo(d->secuencial, QStringLiteral("2"));
        d->accept();
    });
    f.numera_manualClick();
    const Mic_CRT& c = *gl_mic->crts.get_item(0);
    EXPECT_EQ(c.numero_dna, 5);
    EXPECT_EQ(c.imagen, 12);
    EXPECT_EQ(c.imagen_num, 12);
    EXPECT_EQ(c.sec_imagen, 1);
    EXPECT_EQ(c.sec_imagen_num, 2);
    EXPECT_TRUE(c.lineas.get_item(0)->numerado);
    EXPECT_TRUE(c.lineas.get_item(1)->numerado);
    EXPECT_TRUE(c.operacion.isEmpty());
    // A numbered line removed stays, marked "B", with the entry.
    f.lineas->setCurrentItem(f.lineas->topLevelItem(0));
    f.Eliminar2Click();
    f.lineas->setCurrentItem(f.lineas->topLevelItem(1));
    f.Eliminar2Click();
    EXPECT_EQ(f.lineas->topLevelItemCount(), 2);
    EXPECT_EQ(gl_mic->crts.get_item(0)->operacion, "B");
    f.reject();
    EXPECT_EQ(gl_mic->crts.Count(), 0) << "cancel forgets the allocation";
}

TEST_P(EditorMic, LasAccionesAbrenElEditorYElSelector)
{
    TPrincipal ventana;
    instalo_acciones_mic(ventana);
    QAction* nuevo = ventana.busco_accion(QStringLiteral("nuevo_manifiesto"));
    ASSERT_NE(nuevo, nullptr);
    ASSERT_TRUE(nuevo->isEnabled());
    {
        PasosDialogos pasos;
        // The editor opened by the action is closed with reject from within the queued step;
        // trigger() does not return until then. Its title and size are checked while it is open.
        pasos.luego<TFrm_Manifiestos>([](TFrm_Manifiestos* d) {
            EXPECT_EQ(d->windowTitle(), "Manifiestos");
            EXPECT_LE(d->height(), 728);
            EXPECT_LE(d->width(), 1366);
            d->reject();
        });
        nuevo->trigger();
    }
    mic m(db());
    m.uso_crt(gl_crt.get());
    m.inicializo();
    m.numero = QStringLiteral("UY-77");
    m.empresa = k.empresa;
    // State 2 is what makes the last step refuse. The picker does find and return the manifest,
    // and only then does the action say that it awaits an answer instead of opening the editor.
    m.estado = 2;
    m.salvo(false);
    QAction* modificar = ventana.busco_accion(QStringLiteral("modificar_manifiesto"));
    ASSERT_NE(modificar, nullptr);
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>([](Tleer_mic* d) {
            EXPECT_EQ(d->windowTitle(), "Modificar MIC/DTA");
            tecleo(d->num, QStringLiteral("UY-77"));
            d->OKClick();
        });
        modificar->trigger();
    }
    EXPECT_EQ(grabador.textos(TipoMensaje::Error).back(), "Mic pendiente de respuesta de DNA.");
}

QStringList estado_editor(const TFrm_Manifiestos& f)
{
    // Adds to the general picture of the window what belongs to the editor itself: page, last
    // result, pending changes and whether it is a new manifest. Two editors count as equal only if
    // all of it matches, so a new piece of state should be added here to be compared.
    return estado_ventana(f) << QStringLiteral("pagina=%1 resultado=%2 cambios=%3 alta=%4")
                                    .arg(f.paginas->currentIndex())
                                    .arg(f.result())
                                    .arg(f.aviso->hay_cambios())
                                    .arg(f.alta);
}

TEST_P(EditorMic, ElEditorQueGuardaLaVentanaEmpiezaCadaManifiestoComoUnoNuevo)
{
    guardo_crt(QStringLiteral("CRT-1"), {3, 4});
    // The kept editor is bound to the window passed in, so this one must outlive every call that
    // asks for it.
    QWidget ventana;
    gl_mic->inicializo();
    TFrm_Manifiestos* f = TFrm_Manifiestos::guardado(&ventana);
    ASSERT_NE(f, nullptr);
    // A manifest typed, its lines allocated, pages and switches moved, and saved.
    lleno_cabezal(*f, QStringLiteral("UY-0001"));
    asigno(*f, QStringLiteral("CRT-1"), 0);
    asigno(*f, QStringLiteral("CRT-1"), 1);
    // The route, the phone, a switch and the current page are changed on purpose. Each is state
    // that could survive in the kept window and make the next manifest differ from one in a new
    // editor.
    QTest::keyClicks(f->ruta, QStringLiteral(" POR RUTA 2"));
    QTest::keyClicks(f->celular, QStringLiteral("099"));
    f->rayo->click();
    f->paginas->setCurrentIndex(2);
    f->okClick();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const int cod = gl_mic->id();
    ASSERT_GT(cod, 0);

    // The next new manifest: the same window, as a new editor shows it, the focus on the number.
    gl_mic->inicializo();
    TFrm_Manifiestos* g = TFrm_Manifiestos::guardado(&ventana);
    EXPECT_EQ(g, f) << "the window is kept";
    EXPECT_EQ(g->focusWidget(), g->numero);
    // The manifest is emptied again so that the new editor starts from the same state as the kept
    // one did. Both take their values from the same global object.
    gl_mic->inicializo();
    {
        TFrm_Manifiestos nuevo;
        EXPECT_EQ(estado_editor(*g), estado_editor(nuevo));
    }
    // The saved one opened again for changes after that: as a new editor loads it.
    ASSERT_TRUE(gl_mic->cargo(cod));
    g = TFrm_Manifiestos::guardado(&ventana);
    g->alta = false;
    g->Cargo_form();
    ASSERT_TRUE(gl_mic->cargo(cod));
    {
        TFrm_Manifiestos nuevo;
        nuevo.alta = false;
        nuevo.Cargo_form();
        EXPECT_EQ(estado_editor(*g), estado_editor(nuevo));
        EXPECT_EQ(g->lineas->topLevelItemCount(), 2);
    }
    // While it is open, another editor is made for a second manifest.
    g->show();
    // An editor on screen is not handed out a second time, since resetting it would wipe the
    // manifest being edited. A null answer tells the caller to make its own editor.
    EXPECT_EQ(TFrm_Manifiestos::guardado(&ventana), nullptr);
    g->hide();
    EXPECT_EQ(TFrm_Manifiestos::guardado(nullptr), nullptr) << "no window keeps it";
}

// Shown again for the next manifest, the kept editor's tab bar is drawn as a new editor's.
TEST_P(EditorMic, ElEditorGuardadoDibujaSusPestanasComoUnoNuevo)
{
    comparo_pestanas_con_un_editor_nuevo<TFrm_Manifiestos>([] { gl_mic->inicializo(); });
}

// A manifest opened again and closed untouched in the kept editor asks nothing, whatever line
// ends its itinerary was stored with (the editor's own proposal has a CR LF).
TEST_P(EditorMic, ElEditorGuardadoNoPreguntaPorCambiosQueNoHubo)
{
    gl_mic->inicializo();
    int cod = 0;
    {
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-0077"));
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        cod = gl_mic->id();
    }
    const struct {
        const char* caso;
        QString ruta1;      // null: as the editor saved it
    } rutas[] = {
        {"la propuesta del editor, con CR LF", QString()},
        {"CR solo", QStringLiteral("CIUDAD#32;A#13;CRUCE#32;C")},
        {"LF", QStringLiteral("CIUDAD#32;A#10;CRUCE#32;C")},
        {"espacio duro", QStringLiteral("CIUDAD") + QChar(0xA0) + QStringLiteral("A")},
        {"una linea", QStringLiteral("CIUDAD#32;A")},
    };
    QWidget ventana;
    for (const auto& r : rutas) {
        // A null text means leaving the row as the editor wrote it; an empty text would not be
        // null and would be written. This first case must stay first, because the later ones
        // overwrite the route.
        if (!r.ruta1.isNull()) {
            QSqlQuery q(db().base());
            ASSERT_TRUE(q.prepare(QStringLiteral("update TR600007 set ruta1=?, ruta2='', ruta3='' where codigo=?")));
            q.addBindValue(r.ruta1);
            q.addBindValue(cod);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        // Three openings are needed because the reset, the load and the closing affect one
        // another. A difference in line ends could appear only once the field already holds the
        // previous text.
        for (int vez = 0; vez < 3; ++vez) {
            SCOPED_TRACE(testing::Message() << r.caso << ", apertura " << vez + 1);
            ASSERT_TRUE(gl_mic->cargo(cod));
            TFrm_Manifiestos* g = TFrm_Manifiestos::guardado(&ventana);
            ASSERT_NE(g, nullptr);
            g->alta = false;
            g->Cargo_form();
            g->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
            // Clears the recorder just before closing, so the empty list of confirmations refers
            // to this closing alone. A route compared in its stored form with the text box's form
            // would show here as a false change.
            grabador.limpio();
            g->reject();
            EXPECT_EQ(grabador.textos(TipoMensaje::Confirmacion), std::vector<QString>{});
            EXPECT_FALSE(g->isVisible());
            g->hide();
        }
    }
}

// The rows of the manifest and CRT tables, each as "table|column=value|…", a document's key
// written as the document's number and the numbers of `nombres` as the name given there (the
// documents one run stands for).
struct TablaDocumentos {
    const char* tabla;
    std::vector<const char*> mic;       // columns holding a manifest's key
    std::vector<const char*> crt;       // columns holding a CRT's key
    std::vector<const char*> numero;    // columns holding a document's number
};

QStringList filas_documentos(DBConn& db, const std::map<QString, QString>& nombres)
{
    // Replaces the numbers that differ between the two runs by a common name and leaves the others
    // alone. Both CRT-N1 and CRT-G1 become LLEVADO, for example, and their rows can then be
    // compared as text.
    const auto nombre = [&](const QString& numero) {
        const auto i = nombres.find(numero);
        return i == nombres.end() ? numero : i->second;
    };
    // Keys are handed out by the database and differ between runs, so they are translated into the
    // document's number. Everything after the first bar is taken as the number, so one that
    // contains a bar is not cut.
    std::map<QString, QString> mics, crts;
    for (const QString& f : filas_sql(db, QStringLiteral("select codigo, numero from TR600007")))
        mics[f.section(QLatin1Char('|'), 0, 0)] = QStringLiteral("mic:") + nombre(f.section(QLatin1Char('|'), 1));
    for (const QString& f : filas_sql(db, QStringLiteral("select codigo, numero from TR600004")))
        crts[f.section(QLatin1Char('|'), 0, 0)] = QStringLiteral("crt:") + nombre(f.section(QLatin1Char('|'), 1));
    // Tells which columns hold keys or numbers in each table. The same name can mean different
    // things: numero is a document's number in TR600004 but a CRT's key in TR600003. A column
    // holding a key that is not listed would make the two runs differ.
    const TablaDocumentos tablas[] = {
        {"TR600007", {"codigo"}, {}, {"numero"}},
        {"TR600008", {"codigo"}, {"cod_crt"}, {}},
        {"TR600009", {"codigo"}, {"cod_crt"}, {}},
        {"TR600012", {"codigo"}, {}, {}},
        {"TR600013", {"codigo"}, {}, {}},
        {"TR600015", {"codigo"}, {}, {}},
        {"TR600016", {"codigo"}, {}, {}},
        {"TR600019", {"codigo"}, {"conocimiento"}, {}},
        {"TR600128", {"mic"}, {"crt"}, {}},
        {"TR600004", {}, {"codigo"}, {"numero"}},
        {"TR600003", {}, {"numero"}, {}},
    };
    const auto es = [](const std::vector<const char*>& columnas, const QString& c) {
        // The comparison ignores case because the engines may give the column names in different
        // case.
        return std::any_of(columnas.begin(), columnas.end(), [&](const char* x) { return c.compare(QLatin1String(x), Qt::CaseInsensitive) == 0; });
    };
    QStringList r;
    for (const TablaDocumentos& t : tablas) {
        QSqlQuery q(db.base());
        EXPECT_TRUE(q.exec(QStringLiteral("select * from ") + QLatin1String(t.tabla))) << t.tabla << ": " << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList fila{QLatin1String(t.tabla)};
            for (int i = 0; i < q.record().count(); ++i) {
                const QString c = q.record().fieldName(i).toLower();
                QString v = q.value(i).toString();
                if (es(t.mic, c))
                    v = mics.count(v) ? mics[v] : QStringLiteral("mic?") + v;
                else if (es(t.crt, c))
                    v = crts.count(v) ? crts[v] : QStringLiteral("crt?") + v;
                else if (es(t.numero, c))
                    v = nombre(v);
                fila << c + QLatin1Char('=') + v;
            }
            r << fila.join(QLatin1Char('|'));
        }
    }
    return r;
}

// What changed from `antes` to `despues`: rows gone ("-") and rows new ("+"), sorted.
QStringList diferencia(QStringList antes, QStringList despues)
{
    QStringList r;
    // Each row found takes one copy out of the second list, so repeated rows are counted: from {a,
    // a} to {a, b} the result is "+ b" and "- a". What remains in the second list is new. The
    // lists are received by value because one of them is used up.
    for (const QString& f : std::as_const(antes))
        if (!despues.removeOne(f))
            r << QStringLiteral("- ") + f;
    for (const QString& f : std::as_const(despues))
        r << QStringLiteral("+ ") + f;
    // The database gives no order to a select without one, so the result is sorted for two
    // differences to compare equal.
    r.sort();
    return r;
}

// A kept editor that saves a new manifest after the clerk gave up another one writes, row by
// row, what a new editor writes for the same typing: nothing the first manifest left in the
// editor (a CRT line's changes chosen in the line dialog, the itinerary as it was loaded and its
// stored pieces, whether it came from elsewhere) reaches the rows.
TEST_P(EditorMic, ElEditorGuardadoGuardaLasFilasDeUnoNuevoTrasCancelarOtro)
{
    // The manifest the clerk opens and gives up: a line of CRT-0, its itinerary the editor's own
    // proposal stored in two other pieces.
    guardo_crt(QStringLiteral("CRT-0"), {5});
    gl_mic->inicializo();
    int cod = 0;
    {
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-0001"));
        asigno(f, QStringLiteral("CRT-0"), 0);
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        cod = gl_mic->id();
    }
    const QStringList ruta = fila_mic(QStringLiteral("ruta1"), cod);
    ASSERT_EQ(ruta.size(), 1);
    // The route is split at character 12 below, so it must be longer than that for the second
    // piece to hold something.
    ASSERT_GT(ruta[0].size(), 12);
    const auto reparto_ruta = [&] {
        QSqlQuery q(db().base());
        ASSERT_TRUE(q.prepare(QStringLiteral("update TR600007 set ruta1=?, ruta2=? where codigo=?")));
        q.addBindValue(ruta[0].left(12));
        q.addBindValue(ruta[0].mid(12));
        q.addBindValue(cod);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    };
    const auto ruta_ajena = [&] {
        ejecuto(QStringLiteral("update TR600007 set ruta1='RUTA#32;PROPIA', ruta2='' where codigo=") + QString::number(cod));
    };
    const auto cambio_bulto = [](TFrm_Manifiestos& f) {
        ASSERT_EQ(f.lineas->topLevelItemCount(), 1);
        f.lineas->setCurrentItem(f.lineas->topLevelItem(0));
        PasosDialogos pasos;
        pasos.luego<Tmodi_linea>([](Tmodi_linea* d) {
            ASSERT_GT(d->tipo_bulto->count(), 1);
            // Picks whichever type the line does not have, so that a real change is recorded.
            const int otro = d->tipo_bulto->currentIndex() == 0 ? 1 : 0;
            d->tipo_bulto->setCurrentIndex(otro);
            // Changing the index from code does not emit activated, which Qt keeps for a choice
            // made by the user. It is emitted by hand so that the dialog reacts as it does to the
            // clerk.
            emit d->tipo_bulto->activated(otro);
            d->BitBtn1Click();
        });
        f.Modificar2->trigger();
        EXPECT_TRUE(pasos.terminados());
        // Confirms that the change is waiting in the editor. This is what the later save of
        // another manifest must not apply, so without it the case would prove nothing.
        EXPECT_EQ(f.cambios_lineas.size(), 1u);
    };
    const struct {
        const char* caso;
        std::function<void()> preparo;                      // the stored manifest, before it is opened
        std::function<void(TFrm_Manifiestos&)> hago;        // what the clerk does in it before giving up
    } casos[] = {
        {"tipo de bulto de la linea cambiado", reparto_ruta, cambio_bulto},
        {"itinerario en otras piezas", reparto_ruta, [](TFrm_Manifiestos&) {}},
        {"itinerario de otro programa", ruta_ajena, [](TFrm_Manifiestos&) {}},
    };
    QWidget ventana;
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ++n;
        // Each case uses a CRT and a number of its own, one set per editor. With n = 1 these are
        // CRT-N1 and UY-1001 for the new editor, CRT-G1 and UY-2001 for the kept one. The two CRTs
        // have the same lines, so that only the names differ.
        const QString crt_nuevo = QStringLiteral("CRT-N%1").arg(n), crt_guardado = QStringLiteral("CRT-G%1").arg(n);
        const QString mic_nuevo = QStringLiteral("UY-1%1").arg(n, 3, 10, QLatin1Char('0'));
        const QString mic_guardado = QStringLiteral("UY-2%1").arg(n, 3, 10, QLatin1Char('0'));
        guardo_crt(crt_nuevo, {3, 4});
        guardo_crt(crt_guardado, {3, 4});
        // The CRTs are saved and the manifest prepared before the first picture of the tables is
        // taken, so these writes do not count as written by either editor.
        c.preparo();
        const std::map<QString, QString> nombres = {{crt_nuevo, QStringLiteral("LLEVADO")}, {crt_guardado, QStringLiteral("LLEVADO")},
                                                    {mic_nuevo, QStringLiteral("GUARDADO")}, {mic_guardado, QStringLiteral("GUARDADO")}};
        // The same typing in each editor: a new manifest, its lines from a CRT of its own.
        const auto tecleo_y_guardo = [&](TFrm_Manifiestos& f, const QString& numero, const QString& crt_) {
            lleno_cabezal(f, numero);
            asigno(f, crt_, 0);
            asigno(f, crt_, 1);
            f.okClick();
            EXPECT_EQ(f.result(), QDialog::Accepted);
        };

        const QStringList antes_nuevo = filas_documentos(db(), nombres);
        gl_mic->inicializo();
        {
            TFrm_Manifiestos nuevo(&ventana);
            tecleo_y_guardo(nuevo, mic_nuevo, crt_nuevo);
        }
        const QStringList escrito_nuevo = diferencia(antes_nuevo, filas_documentos(db(), nombres));
        // If the new editor had written nothing, two empty differences would compare equal and the
        // case would pass without testing the save.
        ASSERT_FALSE(escrito_nuevo.isEmpty());

        const QStringList antes_guardado = filas_documentos(db(), nombres);
        ASSERT_TRUE(gl_mic->cargo(cod));
        TFrm_Manifiestos* g = TFrm_Manifiestos::guardado(&ventana);
        ASSERT_NE(g, nullptr);
        g->alta = false;
        g->Cargo_form();
        c.hago(*g);
        g->reject();        // the question answered Yes: the changes given up
        ASSERT_EQ(g->result(), QDialog::Rejected);
        // The opened manifest was changed only in memory. This comparison also separates the two
        // possible faults: something written while giving up, and something carried over into the
        // next save.
        EXPECT_EQ(diferencia(antes_guardado, filas_documentos(db(), nombres)), QStringList{}) << "giving up writes nothing";
        gl_mic->inicializo();
        ASSERT_EQ(TFrm_Manifiestos::guardado(&ventana), g);
        tecleo_y_guardo(*g, mic_guardado, crt_guardado);
        // The difference is measured from the picture taken before the first manifest was opened,
        // so it covers everything the kept editor did. It must match, row for row, what the new
        // editor wrote.
        EXPECT_EQ(diferencia(antes_guardado, filas_documentos(db(), nombres)), escrito_nuevo);
    }
}

// Every item of a combo: its text and its code.
QStringList items_combo(const QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i) + QLatin1Char('=') + c->itemData(i).toString();
    return r;
}

QList<QStringList> listas_editor(const TFrm_Manifiestos& f)
{
    // Each list starts with the combo's object name, so that a failed comparison says which one
    // differs. Texts and codes are both included because two lists can look alike and yet store
    // different codes.
    QList<QStringList> r;
    for (const QComboBox* c : {f.tipotransporte, f.paisorigen, f.paisdestino, f.mat_trac, f.mat_ac, f.choferes, f.cmbSegundoChofer,
                               f.ingreso, f.salida, f.empresa_crt, f.crts, f.empresa})
        r << (QStringList{c->objectName()} + items_combo(c));
    return r;
}

TEST_P(EditorMic, ElEditorGuardadoMuestraLasListasQueHayAlAbrirOtraVez)
{
    guardo_crt(QStringLiteral("CRT-1"), {3, 4});
    QWidget ventana;
    gl_mic->inicializo();
    TFrm_Manifiestos* f = TFrm_Manifiestos::guardado(&ventana);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->mat_trac->findText(QStringLiteral("SAB2002")), 0);
    // A field and the itinerary typed and put back as they were still forget what was typed.
    QTest::keyClicks(f->celular, QStringLiteral("9"));
    QTest::keyClick(f->celular, Qt::Key_Backspace);
    ASSERT_TRUE(f->celular->isUndoAvailable());
    QTest::keyClicks(f->ruta, QStringLiteral("X"));
    QTest::keyClick(f->ruta, Qt::Key_Backspace);
    ASSERT_TRUE(f->ruta->toPlainText().isEmpty());
    ASSERT_TRUE(f->ruta->document()->isUndoAvailable());

    // Between two openings a plate is renamed (a list of the same length), a driver and a CRT
    // of the company are added.
    ejecuto(QStringLiteral("update TR600005 set matricula = 'SAB2003' where codigo = %1").arg(k.camion2));
    gl_chofer->inicializo();
    gl_chofer->nombre = QStringLiteral("ANA RODRIGUEZ");
    gl_chofer->pais = 858;
    gl_chofer->salvo();
    guardo_crt(QStringLiteral("CRT-2"), {5});
    gl_mic->inicializo();
    TFrm_Manifiestos* g = TFrm_Manifiestos::guardado(&ventana);
    ASSERT_EQ(g, f);
    EXPECT_FALSE(g->celular->isUndoAvailable());
    EXPECT_FALSE(g->celular->isModified());
    EXPECT_FALSE(g->ruta->document()->isUndoAvailable());
    EXPECT_LT(g->mat_trac->findText(QStringLiteral("SAB2002")), 0);
    EXPECT_GE(g->mat_trac->findText(QStringLiteral("SAB2003")), 0);
    EXPECT_GE(g->choferes->findText(QStringLiteral("ANA RODRIGUEZ")), 0);
    EXPECT_GE(g->cmbSegundoChofer->findText(QStringLiteral("ANA RODRIGUEZ")), 0);
    EXPECT_GE(g->crts->findText(QStringLiteral("CRT-2")), 0);
    gl_mic->inicializo();
    {
        TFrm_Manifiestos nuevo;
        EXPECT_EQ(listas_editor(*g), listas_editor(nuevo));
        EXPECT_EQ(estado_editor(*g), estado_editor(nuevo));
    }

    // The same lists again: the same items, nothing chosen.
    g->mat_trac->setCurrentIndex(1);
    gl_mic->inicializo();
    g = TFrm_Manifiestos::guardado(&ventana);
    EXPECT_EQ(g->mat_trac->currentIndex(), -1);
    gl_mic->inicializo();
    {
        TFrm_Manifiestos nuevo;
        EXPECT_EQ(listas_editor(*g), listas_editor(nuevo));
    }

    // Lists that have no source any more are emptied.
    gl_semis.reset();
    gl_chofer.reset();
    gl_mic->inicializo();
    g = TFrm_Manifiestos::guardado(&ventana);
    EXPECT_EQ(g->mat_ac->count(), 0);
    EXPECT_EQ(g->choferes->count(), 0);
    EXPECT_EQ(g->cmbSegundoChofer->count(), 0);
    gl_mic->inicializo();
    {
        TFrm_Manifiestos nuevo;
        EXPECT_EQ(listas_editor(*g), listas_editor(nuevo));
    }
}

// Every row of the carried lines as the clerk and the commands see it: its cells, the CRT and line
// it stands for, its state (the code and the icon's picture) and its tooltip; then the current
// row and how many are selected.
QStringList filas_llevadas(const TFrm_Manifiestos& f)
{
    const QTreeWidget* l = f.lineas;
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = l->topLevelItem(i);
        QStringList celdas;
        // Takes the larger of the two counts, so that text stored in a column the header does not
        // show also enters the comparison.
        for (int c = 0; c < std::max(l->columnCount(), it->columnCount()); ++c)
            celdas << it->text(c);
        // Icons cannot be compared directly, so the picture is drawn at a fixed size and its bytes
        // are hashed. The view passed to the hash does not copy them; the image has to exist until
        // the hash is done.
        const QImage icono = it->icon(0).pixmap(16).toImage();
        const QString dibujo =
            icono.isNull() ? QStringLiteral("ninguno")
                           : QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(icono.constBits(), icono.sizeInBytes()),
                                                                          QCryptographicHash::Sha256)
                                                     .toHex());
        r << celdas.join(QLatin1Char('|'))
                 + QStringLiteral(" crt=%1 linea=%2 estado=%3 icono=%4 ayuda=%5")
                       .arg(it->data(0, Qt::UserRole).toString(), it->data(0, Qt::UserRole + 1).toString(),
                            it->data(0, Qt::UserRole + 2).toString(), dibujo, it->toolTip(0));
    }
    r << QStringLiteral("actual=%1 elegidas=%2").arg(l->indexOfTopLevelItem(l->currentItem())).arg(l->selectedItems().size());
    return r;
}

// A kept editor reset while one manifest is loaded and then given another one (or the same one
// changed) shows the lines of the one it is given as a new editor shows them, whatever rows it
// showed before: the same number of rows with other lines, other rows, the same rows; a row
// with a tooltip or a numbered line's icon shown before and not now, and the other way round;
// no row current or selected.
TEST_P(EditorMic, ElEditorGuardadoMuestraLasLineasDelManifiestoQueCarga)
{
    guardo_crt(QStringLiteral("CRT-1"), {3, 4});
    guardo_crt(QStringLiteral("CRT-2"), {5, 6});
    QWidget ventana;
    std::vector<int> codigos;
    // One line of CRT-1, its other line, both lines of CRT-2.
    const std::vector<std::pair<QString, std::vector<std::pair<QString, int>>>> manifiestos = {
        {QStringLiteral("UY-0001"), {{QStringLiteral("CRT-1"), 0}}},
        {QStringLiteral("UY-0002"), {{QStringLiteral("CRT-1"), 1}}},
        {QStringLiteral("UY-0003"), {{QStringLiteral("CRT-2"), 0}, {QStringLiteral("CRT-2"), 1}}}};
    for (const auto& [numero, filas] : manifiestos) {
        gl_mic->inicializo();
        TFrm_Manifiestos* f = TFrm_Manifiestos::guardado(&ventana);
        ASSERT_NE(f, nullptr);
        lleno_cabezal(*f, numero);
        for (const auto& [crt_, fila] : filas)
            asigno(*f, crt_, fila);
        f->okClick();
        ASSERT_EQ(f->result(), QDialog::Accepted) << numero.toStdString();
        codigos.push_back(gl_mic->id());
    }
    struct Paso {
        int antes;
        int despues;
        bool sin_desglose;   // CRT-2 waits for its freight split: its rows carry a tooltip
        bool cambiado;       // the same manifest with other packages and its first line numbered
    };
    // The figures are positions in codigos. The steps go from one row to another single row, from
    // one to two with tooltips appearing, through the same manifest with changed data, and back
    // from two to one with tooltips disappearing.
    const Paso pasos[] = {{0, 1, false, false}, {1, 2, true, false}, {2, 2, true, true}, {2, 0, false, false}};
    TFrm_Manifiestos* g = nullptr;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(testing::Message() << p.antes << " -> " << p.despues);
        ejecuto(QStringLiteral("update TR600004 set falta_desglose = %1 where numero = 'CRT-2'").arg(p.sin_desglose ? 1 : 0));
        // Leaves a row current before the reset, so that a selection carried over would show
        // against a new editor, which has none. On the first pass there is no editor yet.
        if (g && g->lineas->topLevelItemCount() > 0)
            g->lineas->setCurrentItem(g->lineas->topLevelItem(g->lineas->topLevelItemCount() - 1));   // the clerk's choice
        // One manifest is loaded while the editor is reset and another before Cargo_form. The rows
        // must come from the second; anything the reset took from the first has to be replaced.
        ASSERT_TRUE(gl_mic->cargo(codigos[static_cast<size_t>(p.antes)]));
        g = TFrm_Manifiestos::guardado(&ventana);
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(gl_mic->cargo(codigos[static_cast<size_t>(p.despues)]));
        if (p.cambiado) {
            // The line is changed in memory only, which is enough because both editors read the
            // same object. The new package count changes a cell and the numbered mark changes the
            // icon, while the number of rows stays the same.
            Mic_linea& l = *gl_mic->crts.get_item(0)->lineas.get_item(0);
            l.bultos = 2;
            l.numerado = true;
            l.operacion.clear();
        }
        g->alta = false;
        g->Cargo_form();
        TFrm_Manifiestos nuevo;
        nuevo.alta = false;
        nuevo.Cargo_form();
        EXPECT_EQ(filas_llevadas(*g), filas_llevadas(nuevo));
        EXPECT_EQ(g->lineas->topLevelItemCount(), p.despues == 2 ? 2 : 1);
        // A tooltip is expected only when CRT-2 awaits its split and the manifest shown is the one
        // that carries it. In the step from 2 to 0 the same first row had a tooltip earlier and
        // must have lost it.
        EXPECT_EQ(g->lineas->topLevelItem(0)->toolTip(0).isEmpty(), !p.sin_desglose || p.despues != 2);
    }
    // A line taken out in the editor: the rows left as a new editor shows the manifest without it.
    g->lineas->setCurrentItem(g->lineas->topLevelItem(0));
    ASSERT_TRUE(gl_mic->cargo(codigos[2]));
    g = TFrm_Manifiestos::guardado(&ventana);
    g->alta = false;
    g->Cargo_form();
    g->lineas->setCurrentItem(g->lineas->topLevelItem(0));
    g->Eliminar2Click();
    ASSERT_EQ(g->lineas->topLevelItemCount(), 1);
    // The manifest is not loaded again here: the new editor has to see the removal, which exists
    // only in the shared object. Loading would bring the line back and both lists would differ.
    TFrm_Manifiestos nuevo;
    nuevo.alta = false;
    nuevo.Cargo_form();
    EXPECT_EQ(filas_llevadas(*g), filas_llevadas(nuevo));
}

// Choosing a truck fills its usual driver and trailer only where the clerk has chosen none; a
// driver or trailer the clerk chose stays through any truck change, also a truck without its own.
TEST_P(EditorMic, ElCambioDeCamionNoPisaElChoferNiElSemiElegidos)
{
    gl_chofer->inicializo();
    gl_chofer->nombre = QStringLiteral("ANA RODRIGUEZ");
    gl_chofer->pais = 858;
    gl_chofer->salvo();
    const int ana = gl_chofer->Codigo;
    gl_semis->inicializo();
    gl_semis->matricula = QStringLiteral("STB6006");
    gl_semis->salvo();
    const int semi2 = gl_semis->codigo;
    // This truck has a driver and a trailer of its own, both different from those of SAA1001.
    // SAB2002 is used as the truck that has neither, so the cases can tell replacing a proposal
    // from leaving it alone.
    gl_camiones->inicializo();
    gl_camiones->matricula = QStringLiteral("SAC3003");
    gl_camiones->propietario = k.propietario;
    gl_camiones->chofer = ana;
    gl_camiones->acoplado = semi2;
    gl_camiones->salvo();

    using Paso = std::function<void(TFrm_Manifiestos&)>;
    const auto camion = [](const char* m) { return Paso([m](TFrm_Manifiestos& f) { elijo(f.mat_trac, QLatin1String(m)); }); };
    const auto chofer = [](const char* n) { return Paso([n](TFrm_Manifiestos& f) { elijo(f.choferes, QLatin1String(n)); }); };
    const auto semi = [](const char* m) { return Paso([m](TFrm_Manifiestos& f) { elijo(f.mat_ac, QLatin1String(m)); }); };
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
        const char* chofer;
        const char* semi;
    };
    const Caso casos[] = {
        {"campos vacios: los del camion", {camion("SAA1001")}, "JUAN PEREZ & HIJOS", "STA5005"},
        {"lo propuesto por otro camion se cambia", {camion("SAA1001"), camion("SAC3003")}, "ANA RODRIGUEZ", "STB6006"},
        {"camion sin los suyos: lo propuesto queda", {camion("SAA1001"), camion("SAB2002")}, "JUAN PEREZ & HIJOS", "STA5005"},
        {"elegidos y el mismo camion otra vez",
         {camion("SAB2002"), chofer("ANA RODRIGUEZ"), semi("STB6006"), camion("SAB2002")}, "ANA RODRIGUEZ", "STB6006"},
        {"elegidos y un camion con los suyos",
         {camion("SAA1001"), chofer("ANA RODRIGUEZ"), semi("STB6006"), camion("SAA1001"), camion("SAC3003"), camion("SAA1001")},
         "ANA RODRIGUEZ", "STB6006"},
        {"solo el semi elegido", {camion("SAA1001"), semi("STB6006"), camion("SAC3003"), camion("SAA1001")},
         "JUAN PEREZ & HIJOS", "STB6006"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        gl_mic->inicializo();
        TFrm_Manifiestos f;
        // In "solo el semi elegido" the two fields part ways: the driver follows the trucks to ANA
        // RODRIGUEZ and back, while the chosen trailer stays. The choice is therefore remembered
        // for each field and not for the pair.
        for (const Paso& p : c.pasos)
            p(f);
        EXPECT_EQ(f.choferes->currentText(), QLatin1String(c.chofer));
        EXPECT_EQ(f.mat_ac->currentText(), QLatin1String(c.semi));
    }

    // A stored manifest's driver and trailer are its own choice: a truck change keeps them.
    mic guardado(db());
    guardado.uso_crt(gl_mic->crt_asignado());
    guardado.inicializo();
    guardado.numero = QStringLiteral("UY-0077");
    guardado.empresa = k.empresa;
    guardado.camion = k.camion;
    guardado.chofer = ana;
    guardado.semi = semi2;
    ASSERT_EQ(salvo_mic_editor(guardado, nullptr, false, {}, nullptr), GuardadoMic::Guardado);
    ASSERT_TRUE(gl_mic->cargo(guardado.id()));
    TFrm_Manifiestos f;
    f.alta = false;
    f.Cargo_form();
    EXPECT_EQ(f.choferes->currentText(), "ANA RODRIGUEZ");
    elijo(f.mat_trac, QStringLiteral("SAA1001"));
    EXPECT_EQ(f.choferes->currentText(), "ANA RODRIGUEZ");
    EXPECT_EQ(f.mat_ac->currentText(), "STB6006");
}

// Parameterized tests run only once they are instantiated, so this line is what makes every TEST_P
// above run with an engine as its parameter.
INSTANCIO_MOTORES(EditorMic);

}  // namespace
}  // namespace dravolt::pruebas
