// The main window's document commands, run from their actions on both engines: deleting and
// restoring manifests (the stored rows, and nothing changed when a save fails), the copy of a
// CRT, the web officialization, and the flows that hand their work to the services of the
// document table, each replaced here by a fake that records what it was given.

#include "acciones_documentos_prueba.h"
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_documentos.h"
#include "app/forms/principal.h"
#include "printing/forms/servicios_documentos.h"
#include "app/ob_menues.h"
#include "app/tablas.h"
#include "app/objetos.h"
#include "parties/te_empresa.h"
#include "base/ajustes.h"
#include "widgets/listviewex.h"
#include "network/servidor_central.h"
#include "database/te_config.h"
#include "support/columna_prueba.h"
#include "crt/desglose_mic.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/sel_crt.h"
#include "crt/te_crt.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/leer_mic.h"
#include "mic/te_mic.h"
#include "printing/motor/exportacion_pdf.h"
#include "printing/te_datos.h"
#include "reference/te_prorrateos.h"
#include "support/espera_prueba.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>

namespace dravolt::pruebas {
namespace {

// The rows of a picker's list showing one of `numeros` in their first column get ticked.
void marco(TListViewEx* lista, const QStringList& numeros)
{
    // Matches the whole text of the first column with its exact case, so a mistyped number ticks
    // nothing and raises no failure here; the caller notices later, when the export or print queue
    // comes out short. Ticks are added to those already set, and no row is cleared.
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (numeros.contains(lista->topLevelItem(i)->text(0)))
            lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// The order in which a fake service was called, with what it was given.
struct Registro {
    // One entry per call, in call order. The tests compare the whole list, so an extra call, a
    // dropped one or two calls swapped all show up, which separate counters or flags would not
    // tell.
    QStringList llamadas;
    void anoto(const QString& s) { llamadas << s; }
};

// ---- Enabling ----

TEST_P(AccionesDocumentos, UnaAccionSinSuServicioQuedaDeshabilitadaHastaQueSeInstala)
{
    // Pairs an action's name with the step that installs what it needs. The fakes have empty or
    // trivial bodies because this test runs no action: being assigned is enough to make the
    // std::function non-empty, which is what enables the action.
    struct Caso {
        const char* accion;
        std::function<void(ServiciosDocumentos&)> instalo;
    };
    // Eight entries are enough for the twelve service actions: imprimir_crt goes with
    // imprimir_manifiesto, and the other three printed-fields actions go with preview_crt_impr.
    // The back side is the one entry that installs two functions.
    const std::vector<Caso> casos = {
        {"imprime_voucher", [](ServiciosDocumentos& s) { s.voucher = [](QWidget*, int, bool) {}; }},
        {"ImportarPDF", [](ServiciosDocumentos& s) { s.importo_mic_pdf = [](QWidget*, const QString&) { return false; }; }},
        {"importar_crt_pdf", [](ServiciosDocumentos& s) { s.importo_crt_pdf = [](QWidget*, const QString&) { return false; }; }},
        {"pdf_manifiesto", [](ServiciosDocumentos& s) { s.exporto_mic_pdf = [](int) { return QString(); }; }},
        {"pdf_crt", [](ServiciosDocumentos& s) { s.exporto_crt_pdf = [](int) { return QString(); }; }},
        {"imprimir_manifiesto", [](ServiciosDocumentos& s) { s.imprimo_lote = [](QWidget*, const QString&, const QVector<documento_en_cola>&) {}; }},
        {"preview_crt_impr", [](ServiciosDocumentos& s) { s.campos_impresion = [](QWidget*, int, int, int, int, bool) {}; }},
        {"imprimir_dorso", [](ServiciosDocumentos& s) {
             s.elijo_dorso = [](QWidget*) { return std::optional<eleccion_dorso>(); };
             s.imprimo_dorso = [](int, int) {};
         }},
    };
    // These need no installed service, so they are expected enabled while the service table is
    // still as the fixture left it.
    const char* siempre[] = {"eliminar_manifiesto", "restaurar_manif", "duplicar_crt", "EnvioOfiWeb",
                             "EjecutarActualizaciones", "actualizaciones"};
    const char* de_servicio[] = {"imprime_voucher", "ImportarPDF", "importar_crt_pdf", "pdf_manifiesto", "pdf_crt",
                                 "imprimir_manifiesto", "imprimir_crt", "preview_mic_impr", "editar_mic_impr",
                                 "preview_crt_impr", "editar_crt_impr", "imprimir_dorso"};
    // This has to run before the first instalo. It is the starting point that gives meaning to the
    // later "enabled" checks; an action already enabled here would pass them without its service
    // having done anything.
    for (const char* a : de_servicio)
        EXPECT_FALSE(accion(a)->isEnabled()) << a;
    for (const char* a : siempre)
        EXPECT_TRUE(accion(a)->isEnabled()) << a;
    // Half of the back-side pair is not enough.
    instalo([](ServiciosDocumentos& s) { s.imprimo_dorso = [](int, int) {}; });
    EXPECT_FALSE(accion("imprimir_dorso")->isEnabled());
    // Installed services stay in place from one pass to the next. The check after the loop depends
    // on it: imprimir_crt has no entry of its own and is enabled by the imprimo_lote set several
    // passes earlier.
    for (const Caso& c : casos) {
        instalo(c.instalo);
        EXPECT_TRUE(accion(c.accion)->isEnabled()) << c.accion;
    }
    // One service serves the two batch-print actions and the four printed-fields actions.
    for (const char* a : {"imprimir_crt", "preview_mic_impr", "editar_mic_impr", "editar_crt_impr"})
        EXPECT_TRUE(accion(a)->isEnabled()) << a;
    // Taking a service away disables its action again.
    instalo([](ServiciosDocumentos& s) { s.exporto_crt_pdf = nullptr; });
    // Assigning nullptr empties the std::function, so the enabled state has to be worked out again
    // on removal as well as on installation.
    EXPECT_FALSE(accion("pdf_crt")->isEnabled());
}

// ---- Deletion ----

TEST_P(AccionesDocumentos, EliminarManifiesto)
{
    // Three manifests cover three outcomes of the same command: no customs number in state 0, a
    // customs number in state 1, and state 2. The first two carry the CRT so that they have a
    // detail row whose fate can be counted.
    const int crt1 = guardo_crt(QStringLiteral("UY-C1"), {5});
    const int sin_dna = manifiesto(QStringLiteral("UY-1"), QString(), 0, crt1);
    const int con_dna = manifiesto(QStringLiteral("UY-2"), QStringLiteral("26UY0001"), 1, crt1);
    const int pendiente = manifiesto(QStringLiteral("UY-3"), QString(), 2);

    // State 2: refused before the question.
    {
        // The answer to the picker is queued before the command runs. corro comes back when the
        // command has finished with its dialogs, so the results can be checked right after it
        // without waiting.
        PasosDialogos pasos;
        QString titulo;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-3"), &titulo));
        corro("eliminar_manifiesto");
        EXPECT_EQ(titulo, "Eliminar MIC/DTA");
    }
    // The refusal depends on the state of the picked manifest, so the picker still opens; what
    // must not appear is the question. A question here would let the clerk confirm a removal that
    // is then refused.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{"Mic pendiente de respuesta de DNA."});
    EXPECT_TRUE(grabador.textos(TipoMensaje::PreguntaInformacion).empty());
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("codigo=%1").arg(pendiente)), 1);

    // No to the question: nothing changes.
    grabador.respondo({false});
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-1")));
        corro("eliminar_manifiesto");
    }
    // Exactly one question is on record although two deletions have been tried, which confirms
    // again that the state 2 manifest was turned away before asking.
    EXPECT_EQ(grabador.textos(TipoMensaje::PreguntaInformacion), std::vector<QString>{"Seguro desea eliminar el manifiesto UY-1?"});
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("codigo=%1").arg(sin_dna)), 1);

    // Without a customs number it is gone with its details.
    grabador.respondo({true});
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-1")));
        corro("eliminar_manifiesto");
    }
    // Header and details are separate tables joined by codigo. Both are counted, because deleting
    // the header alone would leave detail rows that still point at the CRT.
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("codigo=%1").arg(sin_dna)), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo=%1").arg(sin_dna)), 0);

    // With one it stays, marked for removal at customs, its details whole.
    grabador.respondo({true});
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-2")));
        corro("eliminar_manifiesto");
    }
    // The first two fields follow the state and the record type. The stored state 1 and type M
    // turn into 5 and B while the row itself stays, so the customs number is still there for the
    // removal to be reported.
    EXPECT_EQ(cabezal(con_dna), "5|B|1|1|1");
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo=%1").arg(con_dna)), 1);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u);      // only the refused state
}

// The failure is provoked in the details, after the command has already changed the manifest in
// memory. What is tested is that neither the stored header, the stored details nor the shared
// object keeps a half-done removal.
TEST_P(AccionesDocumentos, UnaMarcaDeBajaQueNoSeGuardaDejaElManifiestoComoEstaba)
{
    const int crt1 = guardo_crt(QStringLiteral("UY-C1"), {5});
    const int cod = manifiesto(QStringLiteral("UY-2"), QStringLiteral("26UY0001"), 1, crt1);
    // Header and details are joined into one string, for example "1|M|…/…", so a single comparison
    // at the end covers both tables. It must be read before the command runs.
    const QString antes = cabezal(cod) + QLatin1Char('/') + detalle(cod);
    // The table refuses new rows from here on, so the save breaks while writing details. The
    // manifest was made with a CRT for this reason: it has a detail row to write.
    rechazo_inserciones(QStringLiteral("TR600009"));
    grabador.respondo({true});
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-2")));
        corro("eliminar_manifiesto");
    }
    // One message is expected. Its beginning and the text of the rejection are checked separately,
    // so whatever wording each database engine puts around the rejection does not matter.
    const std::vector<QString> errores = grabador.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo guardar el MIC/DTA. Error: "))) << errores[0].toStdString();
    EXPECT_TRUE(errores[0].contains(QStringLiteral("fila rechazada"))) << errores[0].toStdString();
    EXPECT_EQ(cabezal(cod) + QLatin1Char('/') + detalle(cod), antes);
    // The object was read again: it is the stored manifest.
    EXPECT_EQ(gl_mic->estado, 1);
    // gl_mic is shared by the commands and had been marked for removal. If it kept type B after
    // the failed save, memory and database would disagree and a later save of the same object
    // could write the removal after all.
    EXPECT_EQ(gl_mic->tipo_reg, "M");
}

// ---- Restore ----

TEST_P(AccionesDocumentos, RestaurarSinNumeroDeAduanaVuelveAlEstadoAntesDelEnvio)
{
    // The manifest has no customs number, and that is what selects the direct restore; with one,
    // the command goes through the restore service, as
    // RestaurarConNumeroDeAduanaPasaPorElFormularioDeRestauracion shows.
    const int crt1 = guardo_crt(QStringLiteral("UY-C1"), {5});
    const int cod = manifiesto(QStringLiteral("UY-5"), QString(), 3, crt1);
    // Sets the numbered mark so that the third header field starts at 1. The two assertions below
    // pin the starting values, so the zeros expected at the end can come from the restore alone.
    gl_mic->seteo_numerado(cod, true);
    ASSERT_EQ(cabezal(cod), "3|M|1|0|1");
    ASSERT_EQ(detalle(cod), "3|M|M|1");

    grabador.respondo({true});
    {
        PasosDialogos pasos;
        QString titulo;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-5"), &titulo));
        corro("restaurar_manif");
        EXPECT_EQ(titulo, "Modificar MIC/DTA");
    }
    EXPECT_EQ(grabador.textos(TipoMensaje::PreguntaInformacion), std::vector<QString>{"Seguro desea restaurar el Mic UY-5?"});
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    // Compared with the start, state 3 goes to 0, type M becomes empty and the numbered mark goes
    // from 1 to 0. In the details the two M marks go back to A, as for rows not yet sent.
    EXPECT_EQ(cabezal(cod), "0||0|0|0");
    EXPECT_EQ(detalle(cod), "0|A|A|0");
}

// Same provoked failure as in the removal test, applied to the restore: the rejected detail row
// must also undo the header, or the manifest would show state 0 over details still marked as sent.
TEST_P(AccionesDocumentos, UnaRestauracionQueNoSeGuardaNoCambiaNada)
{
    const int crt1 = guardo_crt(QStringLiteral("UY-C1"), {5});
    const int cod = manifiesto(QStringLiteral("UY-5"), QString(), 3, crt1);
    // Taken after the manifest is stored and before inserts are rejected. The comparison is with
    // this snapshot and not with literal values, so it holds whatever the fixture stores for state
    // 3.
    const QString antes = cabezal(cod) + QLatin1Char('/') + detalle(cod);
    rechazo_inserciones(QStringLiteral("TR600009"));
    grabador.respondo({true});
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-5")));
        corro("restaurar_manif");
    }
    ASSERT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error)[0].startsWith(QStringLiteral("No se pudo guardar el MIC/DTA. Error: ")));
    EXPECT_EQ(cabezal(cod) + QLatin1Char('/') + detalle(cod), antes);
}

// With a customs number the command asks for confirmation and then hands the loaded manifest to
// restauro_desde_dna. The number that function returns decides what follows: nothing, a save, or a
// save and the editor.
TEST_P(AccionesDocumentos, RestaurarConNumeroDeAduanaPasaPorElFormularioDeRestauracion)
{
    const int cod = manifiesto(QStringLiteral("UY-6"), QStringLiteral("26UY0006"), 1);
    // The numbered mark is forced to 0 so that a 1 found later in the third header field must have
    // come from the value the restore service put in the object.
    ejecuto(QStringLiteral("update TR600007 set numerado=0 where codigo=%1").arg(cod));

    // Without the restore form: said, nothing stored.
    grabador.respondo({true});
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-6")));
        corro("restaurar_manif");
    }
    // The question was answered yes and the command still stops here, because no restore service
    // is installed yet. The header check that follows shows that answering yes does not store
    // anything by itself.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{"Restaurar desde DNA no esta disponible"});
    EXPECT_EQ(cabezal(cod), "1|M|0|0|1");

    // resultado is what the fake returns, numerado_por_aduana is what it writes into the manifest
    // before returning, and cabezal is the stored header expected afterwards.
    struct Caso {
        int resultado;
        bool numerado_por_aduana;
        QString cabezal;
        bool abre_editor;
    };
    // The first case is the telling one: the fake sets numerado to true in memory and returns 2,
    // and the stored third field must remain 0. With 5 or 1 the same change is saved, giving 1, or
    // 0 when the fake wrote false.
    const Caso casos[] = {
        {2, true, "1|M|0|0|1", false},      // cancelled: nothing stored
        {5, true, "1|M|1|0|0", false},      // "Guardar": the numbered mark written again
        {5, false, "1|M|0|0|0", false},
        {1, true, "1|M|1|0|0", true},       // "Guardar y Abrir": then the editor
    };
    for (const Caso& c : casos) {
        // Each pass starts from the same row. The second case leaves numerado at 1, so without
        // this reset the third would start from a different header than the others. It has to come
        // before the command, which loads the stored row.
        ejecuto(QStringLiteral("update TR600007 set numerado=0, mic_aut=1 where codigo=%1").arg(cod));
        int visto = 0;
        // The service is installed again on each pass because the fake reads the case of that pass
        // by reference and writes into its own local visto.
        instalo([&](ServiciosDocumentos& s) {
            s.restauro_desde_dna = [&](QWidget*, mic& m) {
                // Keeps the key of the object received. Comparing it with cod afterwards shows
                // that the picked manifest had been loaded before the service was called.
                visto = m.id();
                m.numerado = c.numerado_por_aduana;
                return c.resultado;
            };
        });
        grabador.limpio();
        grabador.respondo({true});
        bool editor = false;
        {
            PasosDialogos pasos;
            pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-6")));
            // The editor step is queued only for result 1. The editor has to show the stored
            // manifest, not a new one, so alta is false and the number is UY-6; reject then closes
            // it so that the command can end.
            if (c.abre_editor)
                pasos.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
                    editor = true;
                    EXPECT_FALSE(f->alta);
                    EXPECT_EQ(f->numero->text(), "UY-6");
                    f->reject();
                });
            corro("restaurar_manif");
        }
        EXPECT_EQ(visto, cod) << c.resultado;
        EXPECT_EQ(cabezal(cod), c.cabezal) << c.resultado;
        EXPECT_EQ(editor, c.abre_editor) << c.resultado;
        EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty()) << c.resultado;
    }
}

// ---- Voucher ----

TEST_P(AccionesDocumentos, VoucherSoloDeUnManifiestoNumerado)
{
    // Three situations: no customs number, a customs number with state 1, and a hand-typed customs
    // number with state 5. Only the first may be refused.
    manifiesto(QStringLiteral("UY-7"), QString(), 0);
    const int numerado = manifiesto(QStringLiteral("UY-8"), QStringLiteral("26UY0008"), 1);
    // Numbered by hand: the clerk typed its customs number, customs never answered for it.
    const int a_mano = manifiesto(QStringLiteral("UY-9"), QStringLiteral("26001MIC000200K"), 5);
    // The numbered mark is off while the customs number is filled, and the voucher is still
    // expected to print. The mark therefore cannot be what decides the refusal.
    gl_mic->seteo_numerado(a_mano, false);
    Registro r;
    instalo([&](ServiciosDocumentos& s) {
        s.voucher = [&](QWidget* padre, int codigo, bool en_pantalla) {
            EXPECT_EQ(padre, principal.get());
            r.anoto(QStringLiteral("%1 %2").arg(codigo).arg(en_pantalla ? "pantalla" : "impresora"));
        };
    });
    {
        PasosDialogos pasos;
        QString titulo;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-7"), &titulo));
        corro("imprime_voucher");
        EXPECT_EQ(titulo, "Imprimir Voucher de MIC/DTA");
    }
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{"Mic debe estar numerado en DNA."});
    // The answer to the question travels as en_pantalla: yes records "pantalla" and no records
    // "impresora". The same manifest is used both times, so the answer is the one thing that
    // differs.
    for (bool respuesta : {true, false}) {
        grabador.respondo({respuesta});
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-8")));
        corro("imprime_voucher");
    }
    EXPECT_EQ(grabador.textos(TipoMensaje::Confirmacion),
              (std::vector<QString>{"¿Desea ver el voucher en pantalla?", "¿Desea ver el voucher en pantalla?"}));
    // Two entries and no more: the refused UY-7 did not reach the service, and each accepted run
    // called it once with the key of UY-8.
    EXPECT_EQ(r.llamadas, (QStringList{QStringLiteral("%1 pantalla").arg(numerado), QStringLiteral("%1 impresora").arg(numerado)}));
    grabador.respondo({true});
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_mic(QStringLiteral("UY-9")));
        corro("imprime_voucher");
    }
    // Still the single refusal from UY-7, so the hand-numbered manifest added none. value(2) gives
    // an empty string if the third call did not happen, which makes the next check fail without
    // reading past the list.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u);
    EXPECT_EQ(r.llamadas.value(2), QStringLiteral("%1 pantalla").arg(a_mano));
}

// ---- PDF export ----

TEST_P(AccionesDocumentos, ExportarPdfDeLosMarcadosYAbrirSoloLosQueExisten)
{
    // Two folders with different roles: salida receives the exported files and temporal is the
    // configured folder that the command clears. Keeping them apart means a file that disappears
    // from temporal was removed by the clearing and had nothing to do with the export.
    QTemporaryDir salida;
    QTemporaryDir temporal;
    auto escribo = [](const QString& ruta) {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4\n");
    };
    const QDir tmp(temporal.path());
    // The four files mark the edges of the clearing: the extension in either case goes, another
    // extension stays, and a PDF inside a subfolder stays. On a file system that ignores case the
    // two "viejo" names are one file and the checks still hold.
    escribo(tmp.filePath(QStringLiteral("viejo.pdf")));
    escribo(tmp.filePath(QStringLiteral("viejo.PDF")));
    escribo(tmp.filePath(QStringLiteral("otro.txt")));
    ASSERT_TRUE(tmp.mkdir(QStringLiteral("sub")));
    escribo(tmp.filePath(QStringLiteral("sub/dentro.pdf")));
    gl_config = std::make_unique<config>(db());
    gl_config->dir_temp = temporal.path();

    const int m1 = manifiesto(QStringLiteral("UY-11"), QString(), 0);
    const int m2 = manifiesto(QStringLiteral("UY-12"), QString(), 0);
    const int m3 = manifiesto(QStringLiteral("UY-13"), QString(), 0);
    const int c1 = guardo_crt(QStringLiteral("UY-C21"), {1});
    const int c2 = guardo_crt(QStringLiteral("UY-C22"), {1});

    // The fake writes a file for every key but m2 (empty answer) and m3 (a path that is not there).
    Registro r;
    // The fakes give three different answers for manifests: a path to a real file, an empty path,
    // and a path with no file behind it. The command has to carry on after the last two and leave
    // them unopened.
    instalo([&](ServiciosDocumentos& s) {
        s.exporto_mic_pdf = [&](int cod) {
            r.anoto(QStringLiteral("mic %1").arg(cod));
            if (cod == m2)
                return QString();
            const QString ruta = QDir(salida.path()).filePath(QStringLiteral("%1_MIC.pdf").arg(cod));
            if (cod != m3)
                escribo(ruta);
            return ruta;
        };
        s.exporto_crt_pdf = [&](int cod) {
            // The CRT is loaded before its export.
            r.anoto(QStringLiteral("crt %1 %2").arg(cod).arg(gl_crt->Numero));
            const QString ruta = QDir(salida.path()).filePath(QStringLiteral("%1.pdf").arg(cod));
            escribo(ruta);
            return ruta;
        };
    });
    {
        PasosDialogos pasos;
        // isVisibleTo asks whether the box would show inside its dialog, so the answer does not
        // depend on the window itself being on screen. The box is there because this picker was
        // opened for ticking several rows.
        pasos.luego<Tleer_mic>([](Tleer_mic* d) {
            EXPECT_EQ(d->windowTitle(), "Seleccionar MIC/DTA");
            EXPECT_TRUE(d->chkMarcarTodos->isVisibleTo(d));
            marco(d->Lista, {QStringLiteral("UY-11"), QStringLiteral("UY-12"), QStringLiteral("UY-13")});
            d->OKClick();
        });
        corro("pdf_manifiesto");
    }
    // Only the PDF files directly in the temporary folder went.
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("viejo.pdf"))));
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("viejo.PDF"))));
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("otro.txt"))));
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("sub/dentro.pdf"))));

    // List order is newest crossing first; all three crossed today, so compare as a set.
    QStringList exportados = r.llamadas;
    exportados.sort();
    EXPECT_EQ(exportados, (QStringList{QStringLiteral("mic %1").arg(m1), QStringLiteral("mic %1").arg(m2),
                                       QStringLiteral("mic %1").arg(m3)}));
    // Three exports but one opening: m2 returned no path and m3 a path that does not exist, which
    // leaves the file of m1.
    EXPECT_EQ(abiertos, QStringList{QDir(salida.path()).filePath(QStringLiteral("%1_MIC.pdf").arg(m1))});

    // Both records are emptied so that the CRT half counts from zero; otherwise the file opened
    // for m1 would make the expected two openings three.
    r.llamadas.clear();
    abiertos.clear();
    {
        PasosDialogos pasos;
        pasos.luego<Tsel_crt>([](Tsel_crt* d) {
            // With chequeo_seleccionado false the picker answers with its ticked rows instead of
            // the one row the list stands on, which is why marco is enough here and no row is
            // selected.
            EXPECT_FALSE(d->chequeo_seleccionado);
            EXPECT_TRUE(d->chkMarcarTodo->isVisibleTo(d));
            marco(d->Lista, {QStringLiteral("UY-C21"), QStringLiteral("UY-C22")});
            d->ok->click();
        });
        corro("pdf_crt");
    }
    QStringList crts = r.llamadas;
    crts.sort();
    EXPECT_EQ(crts, (QStringList{QStringLiteral("crt %1 UY-C21").arg(c1), QStringLiteral("crt %1 UY-C22").arg(c2)}));
    EXPECT_EQ(abiertos.size(), 2);

    // A refused temporary folder deletes nothing; the export goes on.
    gl_config->dir_temp = QStringLiteral("relativa");
    r.llamadas.clear();
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>([](Tleer_mic* d) {
            marco(d->Lista, {QStringLiteral("UY-11")});
            d->OKClick();
        });
        corro("pdf_manifiesto");
    }
    // The export was still called for UY-11 although the folder could not be cleared: clearing is
    // a preparation whose refusal does not stop the command.
    EXPECT_EQ(r.llamadas, QStringList{QStringLiteral("mic %1").arg(m1)});
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("otro.txt"))));
}

// ---- Batch printing ----

TEST_P(AccionesDocumentos, ImprimirEnLoteLosMarcadosEnElOrdenDeLaLista)
{
    // UY-22 is stored but not ticked, so a queue built from the whole list, or from a range
    // between two ticked rows, would not match.
    const int m1 = manifiesto(QStringLiteral("UY-21"), QString(), 0);
    manifiesto(QStringLiteral("UY-22"), QString(), 0);
    const int m3 = manifiesto(QStringLiteral("UY-23"), QString(), 0);
    const int c1 = guardo_crt(QStringLiteral("UY-C31"), {1});
    Registro r;
    instalo([&](ServiciosDocumentos& s) {
        // Writes the queue as one line, each document as key:kind:number. With keys 7 and 9 the
        // expected entry would read "MIC 7:1:UY-21,9:1:UY-23", or the same two the other way
        // round, as the list shows them.
        s.imprimo_lote = [&](QWidget* padre, const QString& tipo, const QVector<documento_en_cola>& cola) {
            EXPECT_EQ(padre, principal.get());
            QStringList filas;
            for (const documento_en_cola& d : cola)
                filas << QStringLiteral("%1:%2:%3").arg(d.codigo).arg(d.tipo).arg(d.descripcion);
            r.anoto(tipo + QLatin1Char(' ') + filas.join(QLatin1Char(',')));
        };
    });
    // The order is read from the list widget just before accepting, because the manifests are
    // created alike and their relative order in the list is not something the test can fix
    // beforehand.
    QStringList en_lista;
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>([&](Tleer_mic* d) {
            EXPECT_EQ(d->windowTitle(), "Seleccione el/los MIC para imprimir");
            marco(d->Lista, {QStringLiteral("UY-21"), QStringLiteral("UY-23")});
            for (int i = 0; i < d->Lista->topLevelItemCount(); ++i)
                if (d->Lista->topLevelItem(i)->checkState(0) == Qt::Checked)
                    en_lista << d->Lista->topLevelItem(i)->text(0);
            d->OKClick();
        });
        corro("imprimir_manifiesto");
    }
    // An assertion and not an expectation, since the two positions are indexed right below.
    ASSERT_EQ(en_lista.size(), 2);
    const auto fila = [&](const QString& numero) {
        return QStringLiteral("%1:1:%2").arg(numero == QLatin1String("UY-21") ? m1 : m3).arg(numero);
    };
    EXPECT_EQ(r.llamadas, QStringList{QStringLiteral("MIC ") + fila(en_lista[0]) + QLatin1Char(',') + fila(en_lista[1])});

    // Cancelled: no print form.
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>([](Tleer_mic* d) { d->CancelBtn->click(); });
        corro("imprimir_manifiesto");
    }
    {
        PasosDialogos pasos;
        pasos.luego<Tsel_crt>([](Tsel_crt* d) {
            EXPECT_EQ(d->windowTitle(), "Seleccione el/los CRT para imprimir");
            EXPECT_FALSE(d->chequeo_seleccionado);
            marco(d->Lista, {QStringLiteral("UY-C31")});
            d->ok->click();
        });
        corro("imprimir_crt");
    }
    // One call from the manifests and one from the CRT. The cancelled picker in between is checked
    // here too: had it reached the print service, there would be three.
    ASSERT_EQ(r.llamadas.size(), 2);
    EXPECT_EQ(r.llamadas[1], QStringLiteral("CRT %1:2:UY-C31").arg(c1));
}

// ---- Printed fields and back side ----

TEST_P(AccionesDocumentos, CamposImpresosYDorso)
{
    const int m1 = manifiesto(QStringLiteral("UY-31"), QString(), 0);
    // Written straight into the row so that the country given to the service can be recognised:
    // the 32 in the expected entries is the stored destination country.
    ejecuto(QStringLiteral("update TR600007 set pais_destino=32 where codigo=%1").arg(m1));
    const int c1 = guardo_crt(QStringLiteral("UY-C41"), {1});
    Registro r;
    instalo([&](ServiciosDocumentos& s) {
        // Records kind, company, country, key and the preview flag. The company is reduced to
        // "empresa" or "otra", so the expected text does not depend on its key, and the flag is
        // written as 1 or 0.
        s.campos_impresion = [&](QWidget*, int tipo, int empresa, int pais, int codigo, bool vista) {
            r.anoto(QStringLiteral("%1 %2 %3 %4 %5").arg(tipo).arg(empresa == k.empresa ? "empresa" : "otra").arg(pais).arg(codigo).arg(vista));
        };
        s.elijo_dorso = [&](QWidget*) -> std::optional<eleccion_dorso> {
            // The counter is static, so it is not reset when the test runs again for the other
            // engine. It works because each run asks exactly three times: the second run starts at
            // 3, and 3 % 3 is 0 again. Changing the number of back-side runs below to something
            // that is not a multiple of three would shift the answers.
            static int vez = 0;
            // First a real choice of type 2 and three copies, then a choice of zeros, then no
            // choice at all. The last two must not print.
            switch (vez++ % 3) {
            case 0: return eleccion_dorso{2, 3};
            case 1: return eleccion_dorso{0, 0};
            default: return std::nullopt;
            }
        };
        s.imprimo_dorso = [&](int tipo, int copias) { r.anoto(QStringLiteral("dorso %1 x%2").arg(tipo).arg(copias)); };
    });
    QStringList titulos;
    for (const char* a : {"preview_mic_impr", "editar_mic_impr"}) {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>([&](Tleer_mic* d) {
            titulos << d->windowTitle();
            selecciono(d->Lista, QStringLiteral("UY-31"));
            d->OKClick();
        });
        corro(a);
    }
    for (const char* a : {"preview_crt_impr", "editar_crt_impr"}) {
        PasosDialogos pasos;
        pasos.luego<Tsel_crt>([&](Tsel_crt* d) {
            selecciono(d->Lista, QStringLiteral("UY-C41"));
            d->ok->click();
        });
        corro(a);
    }
    // The two manifest commands open the same picker under different titles, so the title is the
    // sign that each action reached its own opening.
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Modificar MIC/DTA"), QStringLiteral("Editar Impresión MIC/DTA")}));
    for (int i = 0; i < 3; ++i)
        corro("imprimir_dorso");
    // Both previews pass 1 and both edits pass 0, with kind 1 for the manifest and 2 for the CRT.
    // Of the three back-side runs a single entry remains: the chosen type 2 arrives at the
    // printing function as 7, with its three copies.
    EXPECT_EQ(r.llamadas, (QStringList{QStringLiteral("1 empresa 32 %1 1").arg(m1), QStringLiteral("1 empresa 32 %1 0").arg(m1),
                                       QStringLiteral("2 empresa 32 %1 1").arg(c1), QStringLiteral("2 empresa 32 %1 0").arg(c1),
                                       QStringLiteral("dorso 7 x3")}));
}

// "Vista Previa" is the paper: refused, with the print's and the PDF's own message, for a CRT
// that waits for its freight split and for a manifest that carries one; editing the printed
// values is not refused.
TEST_P(AccionesDocumentos, LaVistaPreviaSeRechazaComoLaImpresion)
{
    const int c1 = guardo_crt(QStringLiteral("UY-C51"), {1});
    const int m1 = manifiesto(QStringLiteral("UY-51"), QString(), 0, c1);
    // The mark is put on the CRT after the manifest that carries it has been stored, so the
    // manifest's own refusal has to come from looking at its CRTs when the preview is asked for.
    gl_crt->marco_falta_desglose(c1, true);
    Registro r;
    instalo([&](ServiciosDocumentos& s) {
        s.campos_impresion = [&](QWidget*, int tipo, int, int, int codigo, bool vista) {
            r.anoto(QStringLiteral("%1 %2 %3").arg(tipo).arg(codigo).arg(vista));
        };
    });
    for (const char* a : {"preview_mic_impr", "editar_mic_impr"}) {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>([&](Tleer_mic* d) {
            selecciono(d->Lista, QStringLiteral("UY-51"));
            d->OKClick();
        });
        corro(a);
    }
    for (const char* a : {"preview_crt_impr", "editar_crt_impr"}) {
        PasosDialogos pasos;
        pasos.luego<Tsel_crt>([&](Tsel_crt* d) {
            // This CRT is already on a manifest, so the balance filter could leave it out of the
            // list. The filter is taken off and the list loaded again before selecting, because
            // rows selected earlier would not survive the reload.
            d->con_saldo->setChecked(false);
            d->cargo_lista();
            selecciono(d->Lista, QStringLiteral("UY-C51"));
            d->ok->click();
        });
        corro(a);
    }
    // One message for each of the two previews, the manifest's first because its loop runs first.
    // The edits add none, or the list would be longer.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{motivo_sin_papel(db(), 1, m1, QStringLiteral("verlo")),
                                    texto_falta_desglose(QStringLiteral("UY-C51")) + QStringLiteral(" Complételo en el CRT antes de verlo.")}));
    // The expected message above comes from the same function that the program uses, so on its own
    // it would accept any wording. This literal beginning ties down that the text names both the
    // manifest and the CRT at fault.
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error)[0].startsWith(QStringLiteral("El MIC/DTA UY-51 lleva el CRT UY-C51, al que le falta")));
    // Both entries end in 0, the edit flag: the two refused previews did not reach the service.
    EXPECT_EQ(r.llamadas, (QStringList{QStringLiteral("1 %1 0").arg(m1), QStringLiteral("2 %1 0").arg(c1)}));
}

// ---- PDF import ----

// Both import flows: the main window's file chooser first, then the import service with the
// chosen file, then the editor of the document kind opened on the file.
TEST_P(AccionesDocumentos, ImportarPdfEligeElArchivoImportaYAbreElEditor)
{
    // The CRT held before the import has one line. That count matters later, when the editor has
    // to show this line and the one the fake adds.
    const int previo = guardo_crt(QStringLiteral("UY-C70"), {1});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name with blanks, accents and quotes reaches the service and the editor whole.
    const QString archivo = dir.filePath(QStringLiteral("Manifiesto \"año\" ñandú 🚚.pdf"));
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }

    // The two flows run through the same steps and the same checks; es_mic picks what differs
    // between them: the service, the editor and what is expected of the object already held.
    struct Flujo {
        const char* accion;
        const char* mensaje;
        bool es_mic;
    };
    const Flujo flujos[] = {
        {"ImportarPDF", "No se importo ningun Manifiesto de este archivo", true},
        {"importar_crt_pdf", "No se importaron nuevos CRTS de este archivo", false},
    };
    struct Caso {
        bool elige;          // the chooser returns the file (else it was cancelled)
        bool importa;        // the service imports something
    };
    // Cancelled with nothing to import is not listed because it would repeat the first case: once
    // the chooser is cancelled, the service is not called and its answer does not count.
    const Caso casos[] = {{false, true}, {true, false}, {true, true}};

    for (const Flujo& fl : flujos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(fl.accion) + (c.elige ? " elige" : " cancela") + (c.importa ? " importa" : " nada"));
            // What the objects held before: a stored manifest and a stored CRT.
            const int mic_previo = manifiesto(QStringLiteral("UY-P1"), QString(), 0);
            // Both shared objects are filled on purpose. A manifest import must find gl_mic
            // emptied, with key 0, type A and no number, while a CRT import must find UY-C70 still
            // loaded.
            ASSERT_TRUE(gl_mic->cargo(mic_previo));
            // Reloading also drops what the previous pass added in memory. Without it, the line
            // added in the pass that imports nothing would still be there in the next one, and the
            // editor would show three lines instead of two.
            ASSERT_TRUE(gl_crt->cargo(previo));
            grabador.limpio();
            Registro r;
            // Stands in for the file dialog. An empty string is the answer of a cancelled choice,
            // and the flow has to end there.
            principal->elijo_pdf = [&] {
                r.anoto(QStringLiteral("elijo"));
                return c.elige ? archivo : QString();
            };
            // One fake serves both flows. It writes down the state of the object as it finds it,
            // before changing it, because the order of clearing and importing can be seen at this
            // moment and no later.
            auto importo = [&](QWidget* padre, const QString& a) {
                EXPECT_EQ(padre, principal.get());
                if (fl.es_mic) {
                    // Cleared, as a new manifest, before the import fills it.
                    r.anoto(QStringLiteral("importo %1 id=%2 tipo=%3 numero=%4")
                                .arg(a)
                                .arg(gl_mic->id())
                                .arg(gl_mic->tipo_reg, gl_mic->numero));
                    gl_mic->numero = QStringLiteral("UY-PDF-1");
                } else {
                    // The CRT held is not cleared.
                    r.anoto(QStringLiteral("importo %1 numero=%2").arg(a, gl_crt->Numero));
                    // The line goes into the CRT held in memory, with number 2 because UY-C70
                    // already has its first. Nothing here saves it, so finding it in the editor
                    // means the editor was opened on this same object.
                    crt_lin& l = gl_crt->add();
                    l.linea = 2;
                    l.bultos = 4;
                    l.tipobulto = QStringLiteral("BX");
                    l.setDescripcion(QStringLiteral("LEIDA DEL PDF"));
                }
                return c.importa;
            };
            instalo([&](ServiciosDocumentos& s) {
                // The service of the other flow is removed, so an action wired to the wrong one
                // would not find this fake and its entry would not appear in the record.
                s.importo_mic_pdf = fl.es_mic ? std::function<bool(QWidget*, const QString&)>(importo) : nullptr;
                s.importo_crt_pdf = fl.es_mic ? nullptr : std::function<bool(QWidget*, const QString&)>(importo);
            });
            QString camino, numero;
            {
                PasosDialogos pasos;
                if (c.elige && c.importa) {
                    if (fl.es_mic)
                        pasos.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
                            r.anoto(QStringLiteral("editor"));
                            EXPECT_TRUE(f->alta);
                            camino = f->CaminoPDF;
                            numero = f->numero->text();
                            f->reject();
                        });
                    else
                        pasos.luego<TFrm_Crt>([&](TFrm_Crt* f) {
                            r.anoto(QStringLiteral("editor"));
                            EXPECT_TRUE(f->alta);
                            camino = f->CaminoPDF;
                            // For a CRT the variable holds the number of lines, since that is what
                            // the fake import changed: one stored and one added make 2.
                            numero = QString::number(f->lineas().size());
                            f->reject();
                        });
                }
                corro(fl.accion);
            }
            QStringList esperado{QStringLiteral("elijo")};
            // The expected record grows with how far the flow should get: "elijo" alone when
            // cancelled, the import after a file is chosen, and "editor" when something was
            // imported.
            if (c.elige) {
                esperado << (fl.es_mic ? QStringLiteral("importo %1 id=0 tipo=A numero=").arg(archivo)
                                       : QStringLiteral("importo %1 numero=UY-C70").arg(archivo));
                if (c.importa)
                    esperado << QStringLiteral("editor");
            }
            EXPECT_EQ(r.llamadas, esperado);
            if (c.elige && c.importa) {
                EXPECT_EQ(camino, archivo);
                // What the import read is in the editor: the manifest's number, the CRT's lines.
                EXPECT_EQ(numero, fl.es_mic ? "UY-PDF-1" : "2");
            }
            const std::vector<QString> errores = grabador.textos(TipoMensaje::Error);
            if (c.elige && !c.importa)
                EXPECT_EQ(errores, std::vector<QString>{QString::fromUtf8(fl.mensaje)});
            else
                EXPECT_TRUE(errores.empty());
            // A cancelled choice leaves the manifest held as it was.
            if (!c.elige && fl.es_mic) {
                EXPECT_EQ(gl_mic->id(), mic_previo);
            }
            // Nothing imported is stored by the flow itself.
            EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero='UY-PDF-1'")), 0);
            EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("descripcion='LEIDA DEL PDF'")), 0);
            // The manifest is made anew under the same number UY-P1 in the next pass, so this one
            // is removed first.
            ejecuto(QStringLiteral("delete from TR600007 where codigo=%1").arg(mic_previo));
        }
    }
}

// ---- CRT copy ----

TEST_P(AccionesDocumentos, DuplicarCrtAbreLaCopiaComoNuevaConOtroNumero)
{
    const int origen = guardo_crt(QStringLiteral("UY-C50"), {2, 3});
    Registro r;
    instalo([&](ServiciosDocumentos& s) {
        s.copio_valores_impresion = [&](int de, int a, const QString& numero) {
            r.anoto(QStringLiteral("%1>%2 %3").arg(de).arg(a).arg(numero));
        };
    });
    QString propuesto;
    int lineas = 0;
    {
        PasosDialogos pasos;
        pasos.luego<Tsel_crt>([](Tsel_crt* d) {
            selecciono(d->Lista, QStringLiteral("UY-C50"));
            d->ok->click();
        });
        pasos.luego<TFrm_Crt>([&](TFrm_Crt* f) {
            EXPECT_TRUE(f->alta);
            propuesto = f->numero->text();
            lineas = int(f->lineas().size());
            f->reject();
        });
        corro("duplicar_crt");
    }
    // The copy is a new CRT: no key, the lines of the original, a number of its own.
    EXPECT_EQ(gl_crt->Codigo, 0);
    EXPECT_EQ(lineas, 2);
    // No numbering is stored for the company in this test, so the proposal is checked just for
    // being different from the original. The exact number is checked in the test that saves the
    // copy.
    EXPECT_NE(propuesto, "UY-C50");
    // Cancelled: nothing saved, nothing copied.
    EXPECT_TRUE(r.llamadas.isEmpty());
    // One CRT in total and the original among them: opening the copy and cancelling it leaves no
    // row behind.
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("codigo=%1").arg(origen)), 1);
}

// Saved through the editor's "Aceptar": a new CRT numbered by the company's CRT numbering for
// the destination country, with the lines of the original; the print values follow only then,
// and only when their service is installed.
TEST_P(AccionesDocumentos, DuplicarCrtGuardaLaCopiaYDespuesCopiaLosValoresImpresos)
{
    // The editor's apportionment lists come from the customs reference tables.
    gl_prorrateos = std::make_unique<prorrateos>(dna());
    // One of the quantities has a fraction, so a copy that rounded or cut the packages to whole
    // numbers would not match the original lines.
    const int origen = guardo_crt(QStringLiteral("UY-C50"), {2, 3.5});
    // The counter starts at 41 and the format is CRT-@0000, so the first copy takes 42 and is
    // proposed as CRT-0042, the second as CRT-0043. The row is for country 32, the one checked at
    // the end.
    ejecuto(QStringLiteral("insert into TR600018 (codigo, pais, mic, crt, formato_mic, formato_crt) "
                           "values (%1, 32, 0, 41, 'UY@0000', 'CRT-@0000')")
                .arg(k.empresa));
    // In the lines table the column numero holds the key of the CRT, not its printed number, which
    // is why it is compared with cod. That column is left out of the select because it is bound to
    // differ between the original and its copy.
    auto lineas_de = [&](int cod) {
        return filas_sql(db(), QStringLiteral("select linea, bultos, pesobruto, valor, tipobulto, moneda, descripcion "
                                              "from TR600003 where numero=%1 order by linea")
                                   .arg(cod));
    };
    const QStringList lineas_origen = lineas_de(origen);
    // Guards the comparisons below: two empty lists would be equal, and a copy without lines would
    // pass.
    ASSERT_EQ(lineas_origen.size(), 2);

    struct Caso {
        bool con_servicio;
        QString numero;
    };
    // The order counts, because the second number depends on the counter having been moved by the
    // first save.
    const Caso casos[] = {{true, QStringLiteral("CRT-0042")}, {false, QStringLiteral("CRT-0043")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.con_servicio ? "con servicio" : "sin servicio");
        Registro r;
        // The table keeps its services between passes, so the second case has to remove the fake
        // explicitly. Left in place it would still be called, and it refers to a record that
        // belonged to the first pass.
        instalo([&](ServiciosDocumentos& s) {
            if (!c.con_servicio) {
                s.copio_valores_impresion = nullptr;
                return;
            }
            // The fake reads the number back from the database at the moment it is called. With
            // keys 5 and 9 the entry reads "5>9 CRT-0042 guardado=CRT-0042"; called before the
            // save, the last part would not match.
            s.copio_valores_impresion = [&](int de, int a, const QString& numero) {
                // Only after the copy is stored, under that number.
                r.anoto(QStringLiteral("%1>%2 %3 guardado=%4")
                            .arg(de)
                            .arg(a)
                            .arg(numero, texto(QStringLiteral("select numero from TR600004 where codigo=%1").arg(a))));
            };
        });
        grabador.limpio();
        QString propuesto;
        {
            PasosDialogos pasos;
            pasos.luego<Tsel_crt>([](Tsel_crt* d) {
                selecciono(d->Lista, QStringLiteral("UY-C50"));
                d->ok->click();
            });
            pasos.luego<TFrm_Crt>([&](TFrm_Crt* f) {
                propuesto = f->numero->text();
                f->okClick();
                // A save that succeeds closes the editor. If it is still open the save was
                // refused, so the failure is noted and the editor closed by hand; otherwise the
                // command would go on waiting for it.
                if (f->isVisible()) {
                    ADD_FAILURE() << "el editor no guardó la copia";
                    f->reject();
                }
            });
            corro("duplicar_crt");
        }
        EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
        EXPECT_EQ(propuesto, c.numero);
        // After the save the shared object is the copy and no longer the original, so its key is
        // the new one.
        const int nuevo = gl_crt->Codigo;
        EXPECT_GT(nuevo, 0);
        EXPECT_NE(nuevo, origen);
        EXPECT_EQ(texto(QStringLiteral("select numero from TR600004 where codigo=%1").arg(nuevo)), c.numero);
        EXPECT_EQ(texto(QStringLiteral("select numero from TR600004 where codigo=%1").arg(origen)), "UY-C50");
        EXPECT_EQ(lineas_de(nuevo), lineas_origen);
        EXPECT_EQ(lineas_de(origen), lineas_origen);
        // The format uses %3 twice, so the same number is expected both as the argument given and
        // as the value read from the database.
        if (c.con_servicio)
            EXPECT_EQ(r.llamadas, QStringList{QStringLiteral("%1>%2 %3 guardado=%3").arg(origen).arg(nuevo).arg(c.numero)});
        else
            EXPECT_TRUE(r.llamadas.isEmpty());
    }
    // The original and two copies. The second copy was stored although its print values had no
    // service to copy them.
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 3);
    // The company's counter moved on with each copy.
    EXPECT_EQ(entero(QStringLiteral("select crt from TR600018 where codigo=%1 and pais=32").arg(k.empresa)), 43);
}

// ---- Web officialization ----

TEST_P(AccionesDocumentos, EnvioOfiWebConLosFiltrosFijos)
{
    // The answer for this address has to be in place before the command runs, because the sending
    // takes place inside it.
    central->fijo("/ws/ofimic.exe/in", {200, "OK", 0, "text/plain"});
    mic& m = *gl_mic;
    // Built by hand and not with the fixture's helper: it is given truck, driver and customs
    // number but no CRT, which is what puts it among the manifests in ballast that the picker
    // lists.
    m.inicializo();
    m.numero = QStringLiteral("UY-LASTRE");
    m.numero_dna = QStringLiteral("26UY0040");
    m.empresa = k.empresa;
    m.camion = k.camion;
    m.chofer = k.chofer;
    m.estado = 1;
    ASSERT_TRUE(m.salvo(false));
    // Marked after the save, because the mark is set by key and a new manifest has none until it
    // is stored. The picker is fixed on "Numerados", so without the mark the manifest would not be
    // listed.
    m.seteo_numerado(m.id(), true);
    // Emptied so that the value checked after the command can come from nowhere but the company
    // chosen in the picker.
    gl_empresa_def.clear();
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>([](Tleer_mic* d) {
            EXPECT_EQ(d->windowTitle(), "Enviar MIC/DTA");
            EXPECT_EQ(d->tipo_carga->currentText(), "Manifiestos en Lastre");
            EXPECT_EQ(d->filtro->currentText(), "Numerados");
            EXPECT_FALSE(d->tipo_carga->isEnabled());
            EXPECT_FALSE(d->filtro->isEnabled());
            // The company is chosen first and the list loaded after it, so the row selected next
            // belongs to that company's list.
            d->empresas->setCurrentIndex(d->empresas->findText(QStringLiteral("TRANSPORTES DEL SUR & CIA")));
            d->cargar_mics();
            selecciono(d->Lista, QStringLiteral("UY-LASTRE"));
            d->OKClick();
        });
        corro("EnvioOfiWeb");
    }
    EXPECT_EQ(gl_empresa_def, "TRANSPORTES DEL SUR & CIA");
    // One request is expected and its body must carry the manifest's number; the assertion on the
    // count protects the index used after it.
    const auto pedidos = central->pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_NE(pedidos[0].cuerpo.find("UY-LASTRE"), std::string::npos);
    // Notify on: the outcome is shown.
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), std::vector<QString>{"Mic Enviado"});
}

// ---- Versions page ----

TEST_P(AccionesDocumentos, LaPaginaDeVersionesVaAlAbridor)
{
    corro("actualizaciones");
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos[0], url_servidor_central(QStringLiteral("/versiones/dravoltre/") + doy_version(4) + QStringLiteral("/")));
    // The line above builds the address with the program's own function; this one checks the path
    // as literal text, so it would still notice if that function dropped or changed it. Four
    // version parts mean three dots, checked last.
    EXPECT_TRUE(abiertos[0].endsWith(QStringLiteral("/versiones/dravoltre/") + doy_version(4) + QStringLiteral("/")));
    EXPECT_EQ(doy_version(4).count(QLatin1Char('.')), 3);
}

// ---- From the main window, keyboard only ----

// Keys into what has the keyboard in the window of `w`.
void tecleo(QWidget* w, Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    // Uses the focus widget of the window, which is known even when the window is not the active
    // one. If no child holds the focus the key goes to the window itself, where shortcuts and
    // default buttons can still take it.
    QWidget* destino = w->window()->focusWidget() ? w->window()->focusWidget() : w->window();
    QTest::keyClick(destino, tecla, mod);
}
void escribo_en(QWidget* w, const QString& texto)
{
    // Same choice of target as in tecleo, made once before typing: if the focus moves halfway
    // through, the remaining characters still go to the widget that had it at the start.
    QWidget* destino = w->window()->focusWidget() ? w->window()->focusWidget() : w->window();
    QTest::keyClicks(destino, texto);
}

// Runs the menu item `item` from the keyboard: F10 opens the menu bar, Right to its top menu,
// Down to each entry on the way (Right into a submenu), Enter on the item.
void por_menu(TPrincipal& p, const QString& item, Motor motor)
{
    QAction* destino = p.busco_item_menu(item);
    ASSERT_NE(destino, nullptr) << item.toStdString();
    // The entries from the bar down to the item.
    QList<QAction*> camino;
    // Searches depth first and records the way on the return: the item is put in first, then its
    // menu, then the top menu, each in front of the last, so the list reads from the bar down. It
    // is a std::function because any_of has to be handed the search itself to go into the
    // submenus.
    std::function<bool(QAction*)> busco = [&](QAction* a) {
        const QList<QAction*> debajo = a->menu() ? a->menu()->actions() : QList<QAction*>();
        if (a == destino || std::any_of(debajo.begin(), debajo.end(), busco)) {
            camino.prepend(a);
            return true;
        }
        return false;
    };
    const QList<QAction*> arriba = p.menu_ppal->actions();
    ASSERT_TRUE(std::any_of(arriba.begin(), arriba.end(), busco)) << item.toStdString();
    QApplication::setActiveWindow(&p);
    QTest::keyClick(&p, Qt::Key_F10);
    // Right is sent to the open popup if there is one, since an open menu holds the keyboard, and
    // to the bar otherwise. The limit of 20 presses makes an unreachable menu end in the failed
    // assertion below and not in an endless loop.
    for (int i = 0; i < 20 && p.menu_ppal->activeAction() != camino[0]; ++i)
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : p.menu_ppal, Qt::Key_Right);
    ASSERT_EQ(p.menu_ppal->activeAction(), camino[0]) << item.toStdString();
    for (qsizetype n = 1; n < camino.size(); ++n) {
        // The popup is looked up again at each level: Right on a submenu entry opens the next
        // menu, which then becomes the active popup. The last entry gets Enter in its place.
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr) << item.toStdString();
        for (int i = 0; i < 80 && m->activeAction() != camino[n]; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        ASSERT_EQ(m->activeAction(), camino[n]) << item.toStdString();
        if (n + 1 < camino.size()) {
            QTest::keyClick(m, Qt::Key_Right);
        } else {
            // The picture is taken before Enter, because Enter closes the menu and runs the
            // command, dialogs included, before returning here.
            capturo(m, QStringLiteral("menu_") + item, motor);
            QTest::keyClick(m, Qt::Key_Return);
        }
    }
}

// Every picker of CRTs and manifests, in each way the program opens it, opens what was typed:
// the keyboard starts in its number field; a number typed on the list goes there too (the
// list's search by first letters stopped on the nearest row, and Enter opened it); Enter never
// takes a row of another number than the one typed; a number not listed opens nothing and says so.
TEST_P(AccionesDocumentos, CadaSelectorAbreElNumeroEscrito)
{
    const int c350 = guardo_crt(QStringLiteral("UY4567000350"), {5});
    const int c400 = guardo_crt(QStringLiteral("UY4567000400"), {5});
    guardo_crt(QStringLiteral("UY4567000402"), {5});
    manifiesto(QStringLiteral("UY4567000350"), QString(), 0);
    const int m400 = manifiesto(QStringLiteral("UY4567000400"), QString(), 0);
    manifiesto(QStringLiteral("UY4567000402"), QString(), 0);

    // The dialog is owned here; numero, lista and what elegidos uses point into it, so they are
    // good just as long as the Selector lives.
    struct Selector {
        std::unique_ptr<QDialog> dialogo;
        QLineEdit* numero;
        TListViewEx* lista;
        std::function<QList<int>()> elegidos;       // what the opener reads after OK
    };
    struct Caso {
        const char* como;
        std::function<Selector()> abro;
        int esperado;                               // the key of the document numbered ...400
        const char* mensaje;                        // how the refusal starts
    };
    const auto crt_con = [&](std::function<void(Tsel_crt&)> modo) {
        auto d = std::make_unique<Tsel_crt>(principal.get());
        if (modo)
            modo(*d);
        // The plain pointer is taken before the dialog is moved. The members of the Selector are
        // filled from left to right, so by the time numero and lista are read d is already empty
        // and going through it would fail.
        Tsel_crt* s = d.get();
        return Selector{std::move(d), s->numero, s->Lista, [s] {
                            return s->chequeo_seleccionado ? QList<int>{s->crt_elegido()} : s->crts_marcados();
                        }};
    };
    const auto mic_con = [&](std::function<void(Tleer_mic&)> modo) {
        auto d = std::make_unique<Tleer_mic>(principal.get(), QStringLiteral("Modificar MIC/DTA"));
        if (modo)
            modo(*d);
        Tleer_mic* l = d.get();
        return Selector{std::move(d), l->num, l->Lista, [l] {
                            // A picker with boxes answers with the ticked rows, one without them
                            // with the single chosen row wrapped in a list, so the checks below
                            // can treat both alike.
                            return l->Lista->Checkboxes() ? l->mics_marcados() : QList<int>{l->mic_elegido()};
                        }};
    };
    const Caso casos[] = {
        {"Modificar, Duplicar, Vista Previa de CRT", [&] { return crt_con({}); }, c400, "No hay ningún CRT con el número "},
        {"Imprimir CRT", [&] { return crt_con([](Tsel_crt& s) { s.seleccion_multiple(false, QStringLiteral("Seleccione el/los CRT para imprimir")); }); },
         c400, "No hay ningún CRT con el número "},
        {"CRT a PDF", [&] { return crt_con([](Tsel_crt& s) { s.seleccion_multiple(true); }); }, c400,
         "No hay ningún CRT con el número "},
        {"Modificar, Eliminar, Rearmar MIC/DTA", [&] { return mic_con({}); }, m400, "No hay ningún MIC/DTA con el número "},
        {"Imprimir MIC/DTA, MIC a PDF", [&] { return mic_con([](Tleer_mic& l) { l.marcado_multiple(); }); }, m400,
         "No hay ningún MIC/DTA con el número "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        // Typed where the keyboard starts, a number not listed: nothing opened, a message, no row
        // left chosen; a part of listed numbers is not one of them either.
        for (const char* escrito : {"UY4567000401", "UY45670004"}) {
            // The two texts fail in different ways. UY4567000401 falls between two listed numbers,
            // so a search for the nearest row would land on one of them; UY45670004 is the
            // beginning of two listed numbers, so a search by prefix would accept it.
            SCOPED_TRACE(escrito);
            grabador.limpio();
            Selector s = c.abro();
            s.dialogo->show();
            QApplication::setActiveWindow(s.dialogo.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(s.dialogo.get(), kLimiteEspera));
            EXPECT_EQ(QApplication::focusWidget(), s.numero);
            // Puts the list on a row first, so that the empty current row checked after the
            // refusal is something the refusal did. Left standing there, that row could be taken
            // by the next Enter.
            s.lista->setCurrentItem(s.lista->topLevelItem(0));      // a row the clerk stood on before
            s.numero->setFocus();
            QTest::keyClicks(s.numero, QString::fromLatin1(escrito));
            QTest::keyClick(s.numero, Qt::Key_Return);
            // c refers into the array, so subtracting its start gives the position of the case,
            // from 0 to 4, and each case gets its own picture name.
            capturo(s.dialogo.get(), QStringLiteral("selector_no_listado_") + QString::number(&c - casos), GetParam());
            EXPECT_TRUE(s.dialogo->isVisible());
            EXPECT_NE(s.dialogo->result(), QDialog::Accepted);
            const std::vector<QString> errores = grabador.textos(TipoMensaje::Error);
            ASSERT_EQ(errores.size(), 1u);
            EXPECT_TRUE(errores[0].startsWith(QString::fromUtf8(c.mensaje) + QString::fromLatin1(escrito))) << errores[0].toStdString();
            EXPECT_EQ(s.lista->currentItem(), nullptr);
            // Nothing chosen reads differently in the two kinds: no keys where there are boxes,
            // and the single key 0 where there are none.
            EXPECT_EQ(s.elegidos(), s.lista->Checkboxes() ? QList<int>{} : QList<int>{0});
            // "Aceptar" with the number still there refuses it the same way.
            grabador.limpio();
            // The button is found by its text because the two kinds of picker do not name it alike
            // and this Selector does not carry it.
            for (QPushButton* b : s.dialogo->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Aceptar"))
                    b->click();
            EXPECT_NE(s.dialogo->result(), QDialog::Accepted);
            EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u);
        }
        // Typed on the list: the number goes to the number field, and Enter opens exactly it.
        grabador.limpio();
        Selector s = c.abro();
        s.dialogo->show();
        QApplication::setActiveWindow(s.dialogo.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.dialogo.get(), kLimiteEspera));
        s.lista->setFocus();
        // The keys are sent to the list, but the text is expected in the number field: the list
        // has to pass on the characters from the first one, without losing it.
        QTest::keyClicks(s.lista, QStringLiteral("UY4567000400"));
        capturo(s.dialogo.get(), QStringLiteral("selector_escrito_") + QString::number(&c - casos), GetParam());
        EXPECT_EQ(s.numero->text(), "UY4567000400");
        ASSERT_NE(s.lista->currentItem(), nullptr);
        EXPECT_EQ(s.lista->currentItem()->text(0), "UY4567000400");
        // Enter goes to whatever has the focus by now, as typing moved the keyboard out of the
        // list. Sending it to a fixed widget would hide a focus left in the wrong place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(s.dialogo->result(), QDialog::Accepted);
        // One key and exactly the typed one. In the pickers with boxes this also means that Enter
        // ticked the row found, since their answer is made of ticks.
        EXPECT_EQ(s.elegidos(), QList<int>{c.esperado});
        EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    }
    (void)c350;
}

// The pickers with boxes (print, PDF) take the ticked rows only: "Aceptar" or Enter with nothing
// ticked opens nothing and says so, whatever row the list stands on, even on a list of one; a
// row ticked with the space bar is what "Aceptar" then takes.
TEST_P(AccionesDocumentos, LosSelectoresConMarcasSinNadaMarcadoNoAbrenNada)
{
    const int c400 = guardo_crt(QStringLiteral("UY4567000400"), {5});
    const int m400 = manifiesto(QStringLiteral("UY4567000400"), QString(), 0);

    struct Selector {
        std::unique_ptr<QDialog> dialogo;
        QLineEdit* numero;
        TListViewEx* lista;
        QPushButton* aceptar;
        std::function<QList<int>()> marcados;       // what the opener reads after OK
    };
    const auto crt_con = [&](bool marcar_todos) {
        auto d = std::make_unique<Tsel_crt>(principal.get());
        d->seleccion_multiple(marcar_todos, QStringLiteral("Seleccione el/los CRT para imprimir"));
        Tsel_crt* s = d.get();
        return Selector{std::move(d), s->numero, s->Lista, s->ok, [s] { return s->crts_marcados(); }};
    };
    const auto mic_con = [&](const QString& titulo) {
        auto d = std::make_unique<Tleer_mic>(principal.get(), titulo);
        d->marcado_multiple();
        Tleer_mic* l = d.get();
        return Selector{std::move(d), l->num, l->Lista, l->OK, [l] { return l->mics_marcados(); }};
    };
    struct Caso {
        const char* como;
        std::function<Selector()> abro;
        int esperado;                               // the key of the one row listed
        QString mensaje;
    };
    const Caso casos[] = {
        {"Imprimir CRT", [&] { return crt_con(false); }, c400, QStringLiteral("Debe seleccionar al menos un CRT de la lista")},
        {"CRT a PDF", [&] { return crt_con(true); }, c400, QStringLiteral("Debe seleccionar al menos un CRT de la lista")},
        {"Imprimir MIC/DTA", [&] { return mic_con(QStringLiteral("Seleccione el/los MIC para imprimir")); }, m400,
         QStringLiteral("Debe seleccionar al menos un MIC de la lista")},
        {"MIC a PDF", [&] { return mic_con(QStringLiteral("Exportar MIC/DTA a PDF")); }, m400,
         QStringLiteral("Debe seleccionar al menos un MIC de la lista")},
    };
    // Three ways of accepting, tried on each of the four pickers, because the button, the list and
    // the number field can each receive the acceptance by a different route.
    enum class Acepto { Boton, EnterEnLaLista, EnterEnElNumero };
    for (const Caso& c : casos) {
        for (Acepto como : {Acepto::Boton, Acepto::EnterEnLaLista, Acepto::EnterEnElNumero}) {
            SCOPED_TRACE(std::string(c.como) + " " + std::to_string(int(como)));
            grabador.limpio();
            Selector s = c.abro();
            s.dialogo->show();
            QApplication::setActiveWindow(s.dialogo.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(s.dialogo.get(), kLimiteEspera));
            // A list of one, the clerk standing on its row, nothing ticked.
            ASSERT_EQ(s.lista->topLevelItemCount(), 1);
            // The row is made both current and selected but left unticked. With a single row in
            // the list this is the situation in which taking it anyway would look most natural,
            // and it must still be refused.
            s.lista->setCurrentItem(s.lista->topLevelItem(0));
            s.lista->topLevelItem(0)->setSelected(true);
            ASSERT_TRUE(s.marcados().isEmpty());
            switch (como) {
            case Acepto::Boton: s.aceptar->click(); break;
            case Acepto::EnterEnLaLista:
                s.lista->setFocus();
                QTest::keyClick(s.lista, Qt::Key_Return);
                break;
            case Acepto::EnterEnElNumero:
                s.numero->setFocus();
                QTest::keyClick(s.numero, Qt::Key_Return);
                break;
            }
            EXPECT_TRUE(s.dialogo->isVisible());
            EXPECT_NE(s.dialogo->result(), QDialog::Accepted);
            EXPECT_TRUE(s.marcados().isEmpty());
            EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{c.mensaje});
            // The rest is done once per picker. It goes on in the same dialog that has just
            // refused, so it also shows that the refusal leaves it usable.
            if (como != Acepto::Boton)
                continue;
            // Ticked with the space bar, the row is taken.
            grabador.limpio();
            s.lista->setFocus();
            s.lista->setCurrentItem(s.lista->topLevelItem(0));
            QTest::keyClick(s.lista, Qt::Key_Space);
            EXPECT_EQ(s.marcados(), QList<int>{c.esperado});
            s.aceptar->click();
            EXPECT_EQ(s.dialogo->result(), QDialog::Accepted);
            // Read again after the dialog has closed, because that is when the opening command
            // asks for the ticks.
            EXPECT_EQ(s.marcados(), QList<int>{c.esperado});
            EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
        }
    }
}

// Runs delete, restore, copy, the versions page and the step re-run one after another in a real
// window, with keys alone. The recorder and the database carry over between the parts, so each
// part uses documents and checks of its own.
TEST_P(AccionesDocumentos, DesdeLaVentanaPrincipalSoloConTeclado)
{
    menu modelo(dna());
    principal->crear_menues(modelo);
    // This size is the bound used below: the pickers and the CRT editor are checked to fit within
    // 1366 by 768.
    principal->resize(1366, 768);
    principal->show();
    principal->activateWindow();
    QApplication::setActiveWindow(principal.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(principal.get(), kLimiteEspera)) << "the main window shown";
    gl_prorrateos = std::make_unique<prorrateos>(dna());
    const int crt1 = guardo_crt(QStringLiteral("UY-C1"), {5});
    const int borrar = manifiesto(QStringLiteral("UY-10"), QString(), 0, crt1);
    const int restaurar = manifiesto(QStringLiteral("UY-11"), QString(), 3);
    const Motor motor = GetParam();

    // The manifest picker: the number typed, Enter.
    auto elijo_con_teclado = [&](const QString& numero, const QString& foto) {
        // Captures by value because the returned function runs later, when the strings given to
        // the outer one no longer exist.
        return [=](Tleer_mic* d) {
            EXPECT_LE(d->width(), 1366);
            EXPECT_LE(d->height(), 768);
            escribo_en(d, numero);
            // Typing has to bring the list to the right row before Enter is pressed, so the clerk
            // sees what is about to be taken.
            EXPECT_EQ(d->Lista->currentItem() ? d->Lista->currentItem()->text(0) : QString(), numero);
            capturo(d, foto, motor);
            tecleo(d, Qt::Key_Return);
            // If Enter did not close the picker, the failure is noted and the picker cancelled, so
            // the command can return and the later parts still run.
            if (d->isVisible()) {
                ADD_FAILURE() << "Enter no eligió " << numero.toStdString();
                d->reject();
            }
        };
    };

    // Delete a manifest.
    grabador.respondo({true});
    {
        PasosDialogos pasos;
        // Queued before the menu is worked, since Enter on the item opens the picker from inside
        // por_menu.
        pasos.luego<Tleer_mic>(elijo_con_teclado(QStringLiteral("UY-10"), QStringLiteral("eliminar_manifiesto")));
        por_menu(*principal, QStringLiteral("mnEliminar_manifiesto"), motor);
    }
    EXPECT_EQ(grabador.textos(TipoMensaje::PreguntaInformacion), std::vector<QString>{"Seguro desea eliminar el manifiesto UY-10?"});
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("codigo=%1").arg(borrar)), 0);

    // Restore one.
    grabador.limpio();
    grabador.respondo({true});
    {
        PasosDialogos pasos;
        pasos.luego<Tleer_mic>(elijo_con_teclado(QStringLiteral("UY-11"), QStringLiteral("restaurar_manif")));
        por_menu(*principal, QStringLiteral("mnRestaurar_manif"), motor);
    }
    EXPECT_EQ(grabador.textos(TipoMensaje::PreguntaInformacion), std::vector<QString>{"Seguro desea restaurar el Mic UY-11?"});
    EXPECT_EQ(cabezal(restaurar), "0||0|0|0");

    // Copy a CRT: the picker with the arrows, the editor saved with Enter.
    ejecuto(QStringLiteral("insert into TR600018 (codigo, pais, mic, crt, formato_mic, formato_crt) "
                           "values (%1, 32, 0, 7, 'UY@0000', 'CRT-@0000')")
                .arg(k.empresa));
    {
        PasosDialogos pasos;
        pasos.luego<Tsel_crt>([&](Tsel_crt* d) {
            EXPECT_LE(d->width(), 1366);
            EXPECT_LE(d->height(), 768);
            // It opens on the first row, chosen, the keyboard in "Numero": Enter with nothing
            // typed takes the row.
            ASSERT_NE(d->Lista->currentItem(), nullptr);
            EXPECT_TRUE(d->Lista->currentItem()->isSelected());
            EXPECT_EQ(d->focusWidget(), d->numero);
            capturo(d, QStringLiteral("duplicar_crt_seleccion"), motor);
            tecleo(d, Qt::Key_Return);
            if (d->isVisible()) {
                ADD_FAILURE() << "Enter no eligió el CRT";
                d->reject();
            }
        });
        pasos.luego<TFrm_Crt>([&](TFrm_Crt* f) {
            EXPECT_LE(f->width(), 1366);
            EXPECT_LE(f->height(), 768);
            // The counter was stored as 7 in the numbering row above, so the copy is offered the
            // next number, 8, in the four digits of the format.
            EXPECT_EQ(f->numero->text(), "CRT-0008");
            capturo(f, QStringLiteral("duplicar_crt_editor"), motor);
            // The keyboard is put in the number field so that Enter is tried from an ordinary
            // field and not from the accept button.
            f->numero->setFocus();
            tecleo(f, Qt::Key_Return);
            if (f->isVisible()) {
                ADD_FAILURE() << "Enter no guardó la copia";
                f->reject();
            }
        });
        por_menu(*principal, QStringLiteral("mnDuplicar_crt"), motor);
    }
    // Found by the number shown in the editor, which proves that Enter saved the copy under the
    // number it had proposed.
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='CRT-0008'")), 1);

    // The versions page, handed to the desktop.
    por_menu(*principal, QStringLiteral("mnActualizaciones"), motor);
    EXPECT_EQ(abiertos, QStringList{direccion_versiones()});

    // The step re-run: its own keys (the menu entry is hidden); letters run nothing.
    const int nivel = t ? t->doy_ultima_actualizacion() : 0;
    {
        PasosDialogos pasos;
        pasos.luego<QInputDialog>([&](QInputDialog* d) {
            EXPECT_EQ(d->objectName(), "EjecutarActualizaciones");
            // Text with no leading digit reads as step 0, as the table at the end of the tests
            // sets out, and 0 must not run a step.
            escribo_en(d, QStringLiteral("abc"));
            capturo(d, QStringLiteral("EjecutarActualizaciones"), motor);
            tecleo(d, Qt::Key_Return);
        });
        QTest::keyClick(principal.get(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        // If the key combination did not open the dialog, the queued step would remain and the
        // checks after it would pass for the wrong reason; this catches that.
        EXPECT_TRUE(pasos.terminados());
    }
    EXPECT_TRUE(grabador.textos(TipoMensaje::Advertencia).empty());
    // t can be null, and nivel is then just a placeholder 0, so the level is compared only when
    // there is an object to ask.
    if (t) {
        EXPECT_EQ(t->doy_ultima_actualizacion(), nivel);
    }
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
}

INSTANCIO_MOTORES(AccionesDocumentos);

// ---- Pure helpers ----

TEST(NumeroDeActualizacion, SeLeenLosDigitosDelPrincipio)
{
    // The rule in examples: leading blanks and tabs are skipped, then digits are read up to the
    // first other character, so "17abc" gives 17 and "080" gives 80. A sign or a letter in front
    // leaves no digits and gives 0. A value too long to hold stops at 1000000 and does not
    // overflow.
    const struct {
        const char* texto;
        int numero;
    } casos[] = {
        {"", 0}, {"abc", 0}, {"   ", 0}, {"17", 17}, {"  17", 17}, {"17abc", 17}, {"a17", 0},
        {"-17", 0}, {"0", 0}, {"080", 80}, {"\t42 x", 42}, {"99999999999999999999", 1000000},
    };
    for (const auto& c : casos)
        EXPECT_EQ(numero_de_actualizacion(QString::fromLatin1(c.texto)), c.numero) << c.texto;
}

}  // namespace
}  // namespace dravolt::pruebas
