// PDF export of manifests and CRTs from the shipped reference templates and the stored values,
// checked with poppler's pdfinfo, pdftotext and pdffonts.

#include "app/dialogos_prueba.h"
#include "app/forms/acciones_documentos.h"
#include "app/forms/principal.h"
#include "printing/forms/servicios_documentos.h"
#include "base/ajustes.h"
#include "base/pregunta_ok.h"
#include "widgets/listviewex.h"
#include "database/te_config.h"
#include "crt/forms/sel_crt.h"
#include "crt/te_crt.h"
#include "mic/forms/leer_mic.h"
#include "platform/carpetas.h"
#include "printing/base_armado.h"
#include "printing/motor/exportacion_pdf.h"
#include "printing/te_impresion.h"
#include "support/enlace_ajeno_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/pdf_prueba.h"
#include "support/utiles_prueba.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The two save failures tell different stories. This one appears when the file could not be put in
// its place: a folder already holds that name, or the folder refuses writes.
const QString kAbierto = QStringLiteral("No se pudo exportar pdf, posiblemente el archivo este abierto.");
// This one appears when there is no acceptable place to write at all: a refused document number, a
// missing folder, or a folder reached through another account's link.
const QString kGuardar = QStringLiteral("No se pudo guardar el archivo.");

// Each test stores documents through the base's helpers, runs the real export into a folder of its
// own and reads the result back with poppler, so the checks see the paper and not the exporter's
// own account of it. Questions and errors go to the recorder, which also answers the questions. A
// test that changes the desktop opener, the message handler or the document services must put the
// former one back, because those are shared by the whole program.
class ExportoPdf : public BaseArmado {
protected:
    ExportoPdf() : BaseArmado(false) {}

    void SetUp() override
    {
        BaseArmado::SetUp();
        // A skip or a fatal failure inside the base's SetUp returns only from that function, so it
        // has to be looked at here before going on with a base that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(hay_programa(QStringLiteral("pdfinfo"))) << "Falta poppler-utils (scripts/install-deps)";
        ASSERT_TRUE(m_dir.isValid());
        // The export writes where ruta() looks. Tests that point dir_pdf elsewhere can no longer
        // use ruta() until they set it back.
        gl_config->dir_pdf = m_dir.path();
        // Scaling and paper settings change the page size, so they are reset before each test and
        // the sizes expected below do not depend on what was stored earlier.
        for (const char* v : {"AJUSTO_MIC", "HOJA_MIC", "AJUSTO_CRT", "HOJA_CRT"})
            grabo_registro(QLatin1String(v), QString());
    }

    // A manifest of `n` CRTs (codes 11..), the one given with two currencies.
    void manifiesto_de(int cod, int n, int dos_monedas = 0)
    {
        // Codes are cod * 100 + 11 + i: manifest 1 with four CRTs carries 111 to 114, manifest 3
        // with two carries 311 and 312. Manifests of up to 100 CRTs therefore never share a code.
        // The default dos_monedas of 0 matches none of them.
        QList<int> crts;
        for (int i = 0; i < n; ++i) {
            const int c = cod * 100 + 11 + i;
            QList<QPair<double, int>> lineas{{1.0 + i, 1}};
            if (c == dos_monedas)
                lineas.append({2.0, 2});
            // The CRT's number is built from its code, so UY-112 in a page's text identifies CRT
            // 112.
            crt_con_lineas(c, QStringLiteral("UY-%1").arg(c), lineas, QStringLiteral("CT"));
            crts << c;
        }
        // The CRTs are stored first because the manifest refers to them by code. With n = 0 the
        // list is empty and the manifest carries none.
        manifiesto(cod, crts);
    }
    static QString texto(const QString& pdf)
    {
        // The final "-" sends the text to standard output instead of to a file beside the PDF,
        // which would spoil the checks on the folder's contents.
        return pruebas::corro(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    // The pages' texts, in order (pdftotext separates pages with a form feed).
    static QStringList paginas(const QString& pdf)
    {
        QStringList p = texto(pdf).split(QChar(0x0c));
        // The form feed also follows the last page, so the split leaves an empty piece at the end.
        // Only that one is dropped: a blank last page still counts as a page.
        if (!p.isEmpty() && p.last().trimmed().isEmpty())
            p.removeLast();
        return p;
    }
    // "Page N size: W x H pts" of every page.
    static QStringList tamanos(const QString& pdf)
    {
        // Given a page range, pdfinfo prints one numbered size line per page instead of a single
        // "Page size" line, and the expression below needs that number. Pages after the 99th would
        // not be listed.
        const QString info = pruebas::corro(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                               QStringLiteral("99"), pdf});
        QStringList r;
        static const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+)"));
        for (auto it = re.globalMatch(info); it.hasNext();) {
            const auto m = it.next();
            // Rounded to whole points, so that A4, 595.28 by 841.89, reads 595x842 and A3, 841.89
            // by 1190.55, reads 842x1191.
            r << QStringLiteral("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
        }
        return r;
    }
    QString ruta(const QString& nombre) const { return QDir(m_dir.path()).filePath(nombre); }

    // Holds the messages by type since the last limpio(). Tests that export more than once clear
    // it in between, or the earlier questions and errors would be compared too.
    GrabadorMensajes grabador;
    // The folder and what is left in it are deleted with the fixture, so its permissions must
    // allow that again by the end of a test.
    QTemporaryDir m_dir;
};

}  // namespace

TEST_P(ExportoPdf, ManifiestoConTodasSusHojasEnOrden)
{
    // Four CRTs, the last in two currencies: the assembly stores two continuation sheets.
    manifiesto_de(1, 4, 114);
    // A slash in the number tells the two uses apart: the question and the paper keep 105/24, the
    // file name turns it into 105-24.
    en_mic(QStringLiteral("update TR600007 set numero = '105/24' where codigo = 1"));
    const QString pdf = exporto_mic_pdf(contexto_salida_impresion(), 1);
    EXPECT_EQ(pdf, ruta(QStringLiteral("105-24_MIC.pdf")));
    // The order matters as well as the wording: the cover is asked about first, then the
    // continuations, once for both sheets.
    EXPECT_EQ(grabador.textos(TipoMensaje::PreguntaInformacion),
              (std::vector<QString>{QStringLiteral("¿Desea exportar MIC Carátula. Numero: 105/24?"),
                                    QStringLiteral("¿Desea exportar continuaciones?")}));
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    ASSERT_TRUE(QFile::exists(pdf));
    // Two stored continuation sheets plus the cover give the three pages expected next.
    EXPECT_EQ(hojas(1), (QList<int>{1, 2}));
    EXPECT_EQ(tamanos(pdf), (QStringList{QStringLiteral("595x842"), QStringLiteral("595x842"), QStringLiteral("595x842")}));
    const QStringList p = paginas(pdf);
    // Fatal, because the checks that follow index the pages.
    ASSERT_EQ(p.size(), 3) << texto(pdf).toStdString();
    // Cover: the first CRT; sheet 1: the second and third; sheet 2: the fourth.
    EXPECT_TRUE(p[0].contains(QStringLiteral("105/24")));
    EXPECT_TRUE(p[0].contains(QStringLiteral("UY-111")));
    EXPECT_TRUE(p[0].contains(QStringLiteral("JUAN PEREZ")));
    EXPECT_FALSE(p[0].contains(QStringLiteral("HOJA DE CONTINUACION")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("HOJA DE CONTINUACION")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("UY-112")) && p[1].contains(QStringLiteral("UY-113"))) << p[1].toStdString();
    EXPECT_TRUE(p[2].contains(QStringLiteral("UY-114"))) << p[2].toStdString();
    // Together with the checks above, this shows that the sheets are neither swapped nor a
    // repetition of one another.
    EXPECT_FALSE(p[2].contains(QStringLiteral("UY-112")));
    // Each sheet shows its own stored number of sheets.
    gl_datos->cargo(3, 1, 2);
    // Read from what the load just above left in gl_datos, so the expected text is the stored
    // value and not one worked out by the test.
    const QString hoja2 = gl_datos->get_campo(QStringLiteral("CAMPO5-0"))->datos.value(0).trimmed();
    EXPECT_TRUE(p[2].contains(hoja2)) << hoja2.toStdString();
    // Fonts embedded.
    const QString fuentes = pruebas::corro(QStringLiteral("pdffonts"), {pdf});
    // The first two lines of pdffonts are the column titles and the dashes under them. The check
    // for an empty list keeps the loop from passing on a PDF without fonts.
    const QStringList lineas = fuentes.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lineas.isEmpty()) << fuentes.toStdString();
    for (const QString& l : lineas)
        EXPECT_TRUE(l.contains(QStringLiteral(" yes "))) << l.toStdString();
}

// The export of a manifest follows its printing: while a CRT it carries waits for its freight
// split, nothing is asked and no file is written, and the message says which CRT and why.
TEST_P(ExportoPdf, ManifiestoConUnCrtSinDesgloseNoSeExporta)
{
    // CRTs 311 and 312. Only the second is marked, which shows that one pending CRT holds back the
    // whole manifest.
    manifiesto_de(3, 2);
    gl_crt->marco_falta_desglose(312, true);
    EXPECT_EQ(exporto_mic_pdf(contexto_salida_impresion(), 3), QString());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("El MIC/DTA M-3 lleva el CRT UY-312, al que le falta el desglose del flete (el "
                                                  "importe de cada tramo y si se paga en origen o en destino). Complételo en el "
                                                  "CRT antes de exportarlo.")});
    EXPECT_TRUE(grabador.textos(TipoMensaje::PreguntaInformacion).empty());
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());

    // The same manifest goes through once the mark is lifted, so the mark alone was what stopped
    // it.
    gl_crt->marco_falta_desglose(312, false);
    grabador.limpio();
    const QString pdf = exporto_mic_pdf(contexto_salida_impresion(), 3);
    EXPECT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
}

// The export questions are the step the clerk asked for: Enter answers them OK.
TEST_P(ExportoPdf, LasPreguntasDeExportarTomanOkConEnter)
{
    // Three CRTs need a continuation sheet; without one the second question would not be asked.
    manifiesto_de(4, 3);
    crt_con_lineas(40, QStringLiteral("UY-40"), {{1.0, 1}});
    // What each question was asked with, seen from the handler that shows it.
    struct Miro : ManejadorMensajes {
        std::vector<std::pair<QString, bool>> preguntas;
        bool muestro(const Mensaje& m) override
        {
            // The default is read inside the handler because it holds only while the question is
            // on show; after the call returns it would be too late.
            if (m.tipo == TipoMensaje::PreguntaInformacion)
                preguntas.emplace_back(m.texto, pregunta_con_ok_por_defecto());
            // Questions are answered yes, so both exports run to the end.
            return m.tipo == TipoMensaje::PreguntaInformacion;
        }
    } miro;
    // The handler is a local object, so the former one must be back before the function can leave.
    // That is why the fatal check on the count comes after the restore.
    ManejadorMensajes* antes = instalo_manejador_mensajes(&miro);
    const QString mic_pdf = exporto_mic_pdf(contexto_salida_impresion(), 4);
    const QString crt_pdf = exporto_crt_pdf(contexto_salida_impresion(), 40);
    const bool despues = pregunta_con_ok_por_defecto();
    // A question asked outside the export is the control: it must reach the handler with the other
    // default.
    const bool borrar = pregunto_informacion(QStringLiteral("¿Borrar?"));
    instalo_manejador_mensajes(antes);
    EXPECT_FALSE(mic_pdf.isEmpty());
    EXPECT_FALSE(crt_pdf.isEmpty());
    EXPECT_TRUE(borrar);
    ASSERT_EQ(miro.preguntas.size(), 4u);
    EXPECT_EQ(miro.preguntas[0], std::make_pair(QStringLiteral("¿Desea exportar MIC Carátula. Numero: M-4?"), true));
    EXPECT_EQ(miro.preguntas[1], std::make_pair(QStringLiteral("¿Desea exportar continuaciones?"), true));
    EXPECT_EQ(miro.preguntas[2], std::make_pair(QStringLiteral("¿Desea exportar CRT. Numero: UY-40?"), true));
    // Any other question keeps No on Enter.
    EXPECT_EQ(miro.preguntas[3], std::make_pair(QStringLiteral("¿Borrar?"), false));
    EXPECT_FALSE(despues) << "only while the question is shown";
}

TEST_P(ExportoPdf, RespuestasDelManifiesto)
{
    // CRT 111 goes on the cover, 112 and 113 on one sheet, so each part exported alone is a single
    // page.
    manifiesto_de(1, 3);
    const QString pdf = ruta(QStringLiteral("M-1_MIC.pdf"));
    struct Caso {
        const char* nombre;
        bool caratula, continuaciones;
        // -1 stands for no export, where the returned path is empty.
        int paginas;
    };
    for (const Caso& c : {Caso{"solo continuaciones", false, true, 1}, Caso{"solo caratula", true, false, 1},
                          Caso{"ninguna", false, false, -1}}) {
        SCOPED_TRACE(c.nombre);
        // Every case starts with a file that is not a PDF. If the export wrongly left it there,
        // poppler could not read pages from it; if it wrongly touched it, the marker bytes would
        // be gone.
        QFile::remove(pdf);
        QFile viejo(pdf);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("anterior");
        viejo.close();
        grabador.limpio();
        // The answers are taken in the order of the questions: cover, then continuations.
        grabador.respondo({c.caratula, c.continuaciones});
        const QString r = exporto_mic_pdf(contexto_salida_impresion(), 1);
        if (c.paginas < 0) {
            // Nothing to write: the previous file is left alone.
            EXPECT_EQ(r, QString());
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("anterior"));
            // The marker file has no pages to read.
            continue;
        }
        ASSERT_EQ(r, pdf);
        const QStringList p = paginas(pdf);
        ASSERT_EQ(p.size(), c.paginas);
        // The only page is either the cover or a sheet, so its heading and the first CRT's number
        // tell which part was written.
        EXPECT_EQ(p[0].contains(QStringLiteral("HOJA DE CONTINUACION")), !c.caratula);
        EXPECT_EQ(p[0].contains(QStringLiteral("UY-111")), c.caratula);
    }
}

TEST_P(ExportoPdf, SinContinuacionesNoSePregunta)
{
    // No CRT and one CRT both fit on the cover. They become manifests 1 and 2, so the second does
    // not overwrite the first.
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        manifiesto_de(n + 1, n);
        grabador.limpio();
        const QString pdf = exporto_mic_pdf(contexto_salida_impresion(), n + 1);
        EXPECT_EQ(pdf, ruta(QStringLiteral("M-%1_MIC.pdf").arg(n + 1)));
        EXPECT_EQ(grabador.textos(TipoMensaje::PreguntaInformacion).size(), 1u);
        EXPECT_EQ(paginas(pdf).size(), 1);
        EXPECT_TRUE(texto(pdf).contains(QStringLiteral("1/1"))) << texto(pdf).toStdString();
    }
}

TEST_P(ExportoPdf, UnCrtEscaladoYSuRespuestaNo)
{
    crt_con_lineas(10, QStringLiteral("UY/10"), {{2, 1}, {3, 2}}, QStringLiteral("BX"));
    // Loading it makes gl_crt hold CRT 10, the first of the two ways the export can find its data;
    // the second is tried below after gl_crt is emptied.
    ASSERT_TRUE(gl_crt->cargo(10));
    grabo_registro(QStringLiteral("AJUSTO_CRT"), QStringLiteral("1"));
    grabo_registro(QStringLiteral("HOJA_CRT"), QStringLiteral("8"));     // A3
    const QString pdf = exporto_crt_pdf(contexto_salida_impresion(), 10);
    ASSERT_EQ(pdf, ruta(QStringLiteral("UY-10.pdf")));
    EXPECT_EQ(grabador.textos(TipoMensaje::PreguntaInformacion),
              (std::vector<QString>{QStringLiteral("¿Desea exportar CRT. Numero: UY/10?")}));
    // The template's A4 page grows to the A3 that was chosen.
    EXPECT_EQ(tamanos(pdf), (QStringList{QStringLiteral("842x1191")}));
    const QString t = texto(pdf);
    for (const char* v : {"UY/10", "REMITENTE SA", "DESCRIPCION LARGA 1", "DESCRIPCION LARGA 2", "CARTA DE PORTE INTERNACIONAL"})
        EXPECT_TRUE(t.contains(QLatin1String(v))) << v << "\n" << t.toStdString();
    // The switch off: the template's own paper. A CRT not held by gl_crt is read on its own.
    grabo_registro(QStringLiteral("AJUSTO_CRT"), QStringLiteral("0"));
    gl_crt->inicializo();
    EXPECT_EQ(exporto_crt_pdf(contexto_salida_impresion(), 10), pdf);
    // HOJA_CRT still asks for A3 here: the paper setting counts only while the switch is on.
    EXPECT_EQ(tamanos(pdf), (QStringList{QStringLiteral("595x842")}));
    // No: an existing file stays.
    const QDateTime antes = QFileInfo(pdf).lastModified();
    grabador.respondo({false});
    EXPECT_EQ(exporto_crt_pdf(contexto_salida_impresion(), 10), QString());
    EXPECT_EQ(QFileInfo(pdf).lastModified(), antes);
    EXPECT_EQ(tamanos(pdf), (QStringList{QStringLiteral("595x842")}));
}

TEST_P(ExportoPdf, NombresDeArchivo)
{
    // The loop only compares the paths that come back, so this folder need not exist.
    const QString dir = QStringLiteral("/tmp/pdfs");
    struct Caso {
        const char* numero;
        const char* esperado;   // nullptr: refused
    };
    // Separators, blanks, control characters and letters outside ASCII each become a dash, while
    // dots stay: "N 1 ñ" gives N-1--. The count is by UTF-16 unit, so one emoji gives two dashes.
    // With its slashes gone, "../../etc/x" is a plain name inside the folder. A number that is
    // empty or only "." or ".." is refused, even though the extension would make it a usable name.
    for (const Caso& c : {Caso{"105/24", "/tmp/pdfs/105-24.pdf"}, Caso{"a\\b", "/tmp/pdfs/a-b.pdf"},
                          Caso{"../../etc/x", "/tmp/pdfs/..-..-etc-x.pdf"}, Caso{"N 1 ñ", "/tmp/pdfs/N-1--.pdf"},
                          Caso{"x\ty\n", "/tmp/pdfs/x-y-.pdf"}, Caso{"..", nullptr}, Caso{".", nullptr}, Caso{"", nullptr},
                          Caso{"😀", "/tmp/pdfs/--.pdf"}}) {
        SCOPED_TRACE(c.numero);
        // A refused number comes back as an empty path, which is what the exporters test for
        // through their own result as well.
        EXPECT_EQ(ruta_pdf(dir, QString::fromUtf8(c.numero), QStringLiteral(".pdf")),
                  c.esperado ? QString::fromUtf8(c.esperado) : QString());
    }
    // A refused number: the save message and nothing written.
    crt_con_lineas(10, QStringLiteral(".."), {{1, 1}});
    EXPECT_EQ(exporto_crt_pdf(contexto_salida_impresion(), 10), QString());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), (std::vector<QString>{kGuardar}));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_P(ExportoPdf, CarpetasDelPdf)
{
    crt_con_lineas(10, QStringLiteral("UY-10"), {{1, 1}});
    // Without DIR_PDF: the program's own "pdf" folder of the data folder, never the temporary
    // folder, which the next export empties.
    QTemporaryDir temporal;
    // The temporary folder is set to one the test can inspect, so a PDF landing there would be
    // seen.
    gl_config->dir_pdf.clear();
    gl_config->dir_temp = temporal.path();
    EXPECT_EQ(exporto_crt_pdf(contexto_salida_impresion(), 10), QDir(carpeta_datos()).filePath(QStringLiteral("pdf/UY-10.pdf")));
    EXPECT_FALSE(QFile::exists(QDir(temporal.path()).filePath(QStringLiteral("UY-10.pdf"))));
    // A missing folder: the save message.
    gl_config->dir_pdf = m_dir.filePath(QStringLiteral("no_existe"));
    grabador.limpio();
    EXPECT_EQ(exporto_crt_pdf(contexto_salida_impresion(), 10), QString());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), (std::vector<QString>{kGuardar}));
    // A folder in the file's place cannot be replaced: the open-file message.
    gl_config->dir_pdf = m_dir.path();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("UY-10.pdf")));
    grabador.limpio();
    EXPECT_EQ(exporto_crt_pdf(contexto_salida_impresion(), 10), QString());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), (std::vector<QString>{kAbierto}));
    // Only an empty folder can be removed this way, so this also shows that nothing was written
    // inside it. It has to go before the next export can use the name.
    ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("UY-10.pdf")));
    // A folder that cannot be written, holding the previous file: the same, the file kept.
    EXPECT_FALSE(exporto_crt_pdf(contexto_salida_impresion(), 10).isEmpty());
    const QString pdf = ruta(QStringLiteral("UY-10.pdf"));
    // The bytes are taken now, to compare them after the failed export.
    const QByteArray antes = [&] {
        QFile f(pdf);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Without write permission on the folder no entry can be created or replaced in it, although
    // the PDF itself is still writable.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(m_dir.path()).isWritable()) {
        // As root every folder stays writable; the folder case above stands for it.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return;
    }
    grabador.limpio();
    EXPECT_EQ(exporto_crt_pdf(contexto_salida_impresion(), 10), QString());
    // Given back at once, before any check that could leave the test with a folder that cannot be
    // cleaned up.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), (std::vector<QString>{kAbierto}));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    // The list must hold the old PDF alone: a failed export leaves no half-written file behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("UY-10.pdf")}));
}

// DIR_PDF through a shared folder where another account put a link to the user's own folder:
// the export refuses it and the user's file of that name keeps its bytes.
TEST_P(ExportoPdf, UnEnlaceDeOtraCuentaEnLaCarpetaNoLlevaAlArchivoDelUsuario)
{
    crt_con_lineas(10, QStringLiteral("UY-10"), {{1, 1}});
    const EnlaceAjeno plantado(QStringLiteral("UY-10.pdf"));
    if (!plantado.armado)
        GTEST_SKIP() << "another account's link is made as root";
    // The export is pointed at the link itself, so the PDF's path would lead through it to the
    // user's file.
    gl_config->dir_pdf = plantado.enlace;
    grabador.limpio();
    EXPECT_EQ(exporto_crt_pdf(contexto_salida_impresion(), 10), QString());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), (std::vector<QString>{kGuardar}));
    EXPECT_TRUE(plantado.intacto());
}

TEST_P(ExportoPdf, SoloLasPlantillasDeReferencia)
{
    manifiesto_de(1, 2);
    // The company's templates say something else; the export does not use them.
    PlantillaImpresion p(dna(), mic());
    p.copio_predeterminadas();
    // Makes sure there are company templates to alter; otherwise the missing text further on would
    // prove nothing.
    ASSERT_GT(filas(mic(), QStringLiteral("select count(*) from IMPTE003 where IDPlantilla < 0")).value(0).toInt(), 0);
    en_mic(QStringLiteral("update IMPTE003 set Texto = 'PLANTILLAEMPRESA' where IDPlantilla < 0"));
    const QString pdf = exporto_mic_pdf(contexto_salida_impresion(), 1);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_FALSE(texto(pdf).contains(QStringLiteral("PLANTILLAEMPRESA")));
    // A stored value is found in the same text, so the absence above is not that of an empty page.
    EXPECT_TRUE(texto(pdf).contains(QStringLiteral("UY-111")));

    // A corrupt background in the reference template: logged, the values still exported.
    en_dna(QStringLiteral("insert into IMPTE009 (IDPlantilla, orden, Linea) values (2, 0, 'ZZ00NOHEX'), (2, 1, '89504E47')"));
    crt_con_lineas(10, QStringLiteral("UY-10"), {{1, 1}});
    {
        LogCapturado log;
        const QString crt_pdf = exporto_crt_pdf(contexto_salida_impresion(), 10);
        ASSERT_FALSE(crt_pdf.isEmpty());
        EXPECT_TRUE(texto(crt_pdf).contains(QStringLiteral("UY-10")));
    }

    // Without the reference template: the message, nothing written.
    en_dna(QStringLiteral("delete from IMPTE001 where codigo = 3"));
    // The earlier export left this file; it must go for the last check to mean that nothing was
    // written. The company's copies are still stored, so the failure also shows they are no
    // substitute for the reference template.
    QFile::remove(pdf);
    grabador.limpio();
    EXPECT_EQ(exporto_mic_pdf(contexto_salida_impresion(), 1), QString());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("No se encontro la plantilla de referencia 3")}));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_P(ExportoPdf, ElAbridorReemplazable)
{
    QStringList abiertos;
    // Stands in for the desktop and reports success, so no viewer is started. An empty path, which
    // is what a refused export returns, is skipped and not counted: three entries give 2.
    const AbridorEscritorio anterior = instalo_abridor_escritorio([&](const QString& a) {
        abiertos << a;
        return true;
    });
    EXPECT_EQ(abro_pdfs({QStringLiteral("/x/a.pdf"), QString(), QStringLiteral("/x/b.pdf")}), 2);
    instalo_abridor_escritorio(anterior);
    EXPECT_EQ(abiertos, (QStringList{QStringLiteral("/x/a.pdf"), QStringLiteral("/x/b.pdf")}));
    const ContextoSalidaImpresion ctx = contexto_salida_impresion();
    // Both exporters take the form the document services use, a code in and a path out. They hold
    // ctx by reference, so it must outlive them.
    const ServicioExportoPdf servicios[] = {[&ctx](int codigo) { return exporto_mic_pdf(ctx, codigo); },
                                            [&ctx](int codigo) { return exporto_crt_pdf(ctx, codigo); }};
    // This test stores no document and every question is answered no, so neither service may give
    // a path.
    grabador.por_defecto = false;
    for (const auto& s : servicios)
        EXPECT_EQ(s(999), QString());
}

// The ticked rows of a picker, by the text of their first column.
static void marco(TListViewEx* lista, const QStringList& numeros)
{
    // Works on the rows already in the list, so the picker must be loaded first. A number that is
    // not listed is passed over silently.
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (numeros.contains(lista->topLevelItem(i)->text(0)))
            lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

TEST_P(ExportoPdf, DesdeLaVentanaPrincipalConElSelector)
{
    manifiesto_de(1, 2);
    crt_con_lineas(31, QStringLiteral("UY/31"), {{1.0, 1}});
    // What the pickers list: manifests crossed lately, CRTs with a balance.
    en_mic(QStringLiteral("update TR600007 set fecha_cruce = '%1'").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    en_mic(QStringLiteral("update TR600003 set saldo = 1"));
    QStringList abiertos;
    const AbridorEscritorio anterior = instalo_abridor_escritorio([&](const QString& a) {
        abiertos << a;
        return true;
    });
    // The services are global. They are saved and emptied so that the actions can be seen first
    // without services, disabled, and then enabled after the installation and the refresh.
    const ServiciosDocumentos guardados = servicios_documentos();
    servicios_documentos() = ServiciosDocumentos{};
    {
        // The window lives in an inner block and is gone before the former services come back.
        TPrincipal ventana;
        instalo_acciones_documentos(ventana);
        QAction* mics = ventana.busco_accion(QStringLiteral("pdf_manifiesto"));
        QAction* crts = ventana.busco_accion(QStringLiteral("pdf_crt"));
        ASSERT_TRUE(mics && crts);
        EXPECT_FALSE(mics->isEnabled());
        EXPECT_FALSE(crts->isEnabled());
        instalo_servicios_documentos();
        actualizo_acciones_documentos(ventana);
        EXPECT_TRUE(mics->isEnabled());
        EXPECT_TRUE(crts->isEnabled());
        {
            // The step is prepared before trigger(), because the picker opens during that call and
            // has to be answered from within it.
            PasosDialogos pasos;
            pasos.luego<Tleer_mic>([](Tleer_mic* d) {
                d->fecha->setCurrentIndex(4);
                // The list is loaded after the date choice, so that it follows it, and before the
                // ticking, which needs the rows.
                d->cargar_mics();
                marco(d->Lista, {QStringLiteral("M-1")});
                d->OKClick();
            });
            mics->trigger();
        }
        {
            PasosDialogos pasos;
            pasos.luego<Tsel_crt>([](Tsel_crt* d) {
                d->chkTodos->setChecked(true);
                d->cargo_lista();
                marco(d->Lista, {QStringLiteral("UY/31")});
                d->ok->click();
            });
            crts->trigger();
        }
    }
    servicios_documentos() = guardados;
    instalo_abridor_escritorio(anterior);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    // The paths reach the opener in the order of the two actions, and the slash of UY/31 is a dash
    // in the file name only.
    ASSERT_EQ(abiertos, (QStringList{ruta(QStringLiteral("M-1_MIC.pdf")), ruta(QStringLiteral("UY-31.pdf"))}));
    EXPECT_EQ(paginas(abiertos[0]).size(), 2);
    const QStringList crt = paginas(abiertos[1]);
    ASSERT_EQ(crt.size(), 1);
    EXPECT_TRUE(crt[0].contains(QStringLiteral("UY/31"))) << crt[0].toStdString();
}

// A new installation (no DIR_PDF) keeps its exported documents: the next export does not empty
// their folder, and when the desktop has no program to show a PDF the user is told where it is.
TEST_P(ExportoPdf, SinProgramaQueLoMuestreDiceDondeQuedo)
{
    crt_con_lineas(31, QStringLiteral("UY/31"), {{1.0, 1}});
    crt_con_lineas(32, QStringLiteral("UY/32"), {{1.0, 1}});
    en_mic(QStringLiteral("update TR600003 set saldo = 1"));
    QTemporaryDir temporal;
    gl_config->dir_pdf.clear();
    gl_config->dir_temp = temporal.path();
    // Plays a desktop that cannot show the file. The export itself has succeeded, so the user gets
    // a notice and not an error.
    const AbridorEscritorio anterior = instalo_abridor_escritorio([](const QString&) { return false; });
    const ServiciosDocumentos guardados = servicios_documentos();
    instalo_servicios_documentos();
    {
        TPrincipal ventana;
        instalo_acciones_documentos(ventana);
        QAction* crts = ventana.busco_accion(QStringLiteral("pdf_crt"));
        ASSERT_TRUE(crts);
        // Two separate exports, each with its own picker: the second is the one that could empty
        // the folder of the first.
        for (const char* numero : {"UY/31", "UY/32"}) {
            PasosDialogos pasos;
            pasos.luego<Tsel_crt>([numero](Tsel_crt* d) {
                d->chkTodos->setChecked(true);
                d->cargo_lista();
                marco(d->Lista, {QLatin1String(numero)});
                d->ok->click();
            });
            crts->trigger();
        }
    }
    servicios_documentos() = guardados;
    instalo_abridor_escritorio(anterior);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    const QString carpeta = QDir(carpeta_datos()).filePath(QStringLiteral("pdf"));
    // The notice shows the path with the platform's own separators, so the expected text is built
    // the same way.
    const QString primero = QDir::toNativeSeparators(QDir(carpeta).filePath(QStringLiteral("UY-31.pdf")));
    const QString segundo = QDir::toNativeSeparators(QDir(carpeta).filePath(QStringLiteral("UY-32.pdf")));
    const QString aviso = QString::fromUtf8("No hay un programa para mostrar el PDF. El archivo quedó guardado en ");
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), (std::vector<QString>{aviso + primero, aviso + segundo}));
    EXPECT_TRUE(QFile::exists(primero)) << "the second export emptied the folder of the first";
    EXPECT_TRUE(QFile::exists(segundo));
}

// Supplies the parameter values of the suite; GoogleTest runs every TEST_P above once for each of
// them.
INSTANCIO_MOTORES(ExportoPdf);
