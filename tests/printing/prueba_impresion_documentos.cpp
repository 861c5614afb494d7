// Printing manifests, CRTs and back sides: the copy passes, their footers and copies, the
// printers, the continuation sheets, the dialog's apply-to-all and cancel, engine errors and
// missing templates, against recorded print jobs.

#include "base/ajustes.h"
#include "base/errores.h"
#include "crt/te_crt.h"
#include "printing/base_impresion.h"
#include "app/contextos.h"
#include "printing/te_datos.h"
#include "reference/obj_paises.h"

#include <QBuffer>
#include <QImage>

#include <set>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Fixed opening of the message raised when a print job fails. The tests compare it with
// startsWith, so the \r and the trailing space count, and the engine's own detail is checked
// separately.
const QString kErrorMotor = QStringLiteral("Ocurrio un error al intentar imprimir el documento. Verifique la plantilla.\r Error: ");

// Each test fills the inherited answers first (leyendas_marcadas, via_copias, respuesta), then
// calls imprimo_*, and reads the outcome from trabajos (the jobs sent), pedidos (the dialogs
// shown) and grabador (the messages).
class ImprimoDocumentos : public BaseImpresion {
protected:
    // A manifest of `n` CRTs (codes cod*100+11 ...), assembled.
    void manifiesto_de(int cod, int n)
    {
        QList<int> crts;
        for (int i = 0; i < n; ++i) {
            // Manifest 2 with n = 5 gets CRTs 211 to 215. Keep n at 100 or less, or the codes run
            // into those of the next manifest.
            const int c = cod * 100 + 11 + i;
            crt_con_lineas(c, QStringLiteral("UY-%1").arg(c), {{1.0 + i, 1}}, QStringLiteral("CT"));
            crts << c;
        }
        // The order of the list matters: the first CRT goes on the cover and the others go two by
        // two on the continuation sheets.
        manifiesto(cod, crts);
    }
    // The footer of each job, as the legend texts the test knows.
    QStringList pies(const QStringList& posibles) const
    {
        // Gives one entry per job, in the order sent. It searches the whole text of the job, not
        // just its footer, and the first candidate found wins, so the order of `posibles` decides
        // when a job contains several. "?" means that none appeared.
        QStringList r;
        for (const Trabajo& t : trabajos) {
            QString p = QStringLiteral("?");
            for (const QString& s : posibles)
                if (t.texto().contains(s)) {
                    p = s;
                    break;
                }
            r << p;
        }
        return r;
    }
};

}  // namespace

TEST_P(ImprimoDocumentos, ManifiestoConHojasDeContinuacionEnOrden)
{
    // 4 CRTs: two continuation sheets; 2 legends, "Via Copias" 1, 2 prints: 9 jobs.
    manifiesto_de(1, 4);
    leyendas_marcadas = {1, 2};
    via_copias = 1;
    respuesta.cant_impresiones = 2;
    imprimo_mic(contexto_salida_impresion(), 1);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].tipo, 1);
    EXPECT_EQ(pedidos[0].numero, QStringLiteral("M-1"));
    EXPECT_EQ(pedidos[0].empresa, QStringLiteral("TRANSPORTES SUR"));
    // Counts continuation sheets only: of 4 CRTs one is on the cover, and the other 3 at two per
    // sheet need 2 sheets.
    EXPECT_EQ(pedidos[0].hojas, 2);
    ASSERT_EQ(trabajos.size(), 9u);
    // The cover goes to one queue and the continuations to another. All three passes of a page
    // come out before the next page starts, which is why the footers below repeat as a group.
    EXPECT_EQ(impresoras(), (QStringList{"cola-doc", "cola-doc", "cola-doc", "cola-cont", "cola-cont", "cola-cont",
                                         "cola-cont", "cola-cont", "cola-cont"}));
    // The two legend passes take cant_impresiones (2) as their copies, while the last pass of each
    // page takes via_copias (1) and is not multiplied.
    EXPECT_EQ(copias(), (QList<int>{2, 2, 1, 2, 2, 1, 2, 2, 1}));
    const QStringList textos{QStringLiteral("ORIGINAL DESTINO"), QStringLiteral("DUPLICADO ADUANA Ñ"), QStringLiteral("Copia")};
    EXPECT_EQ(pies(textos), (QStringList{textos[0], textos[1], textos[2], textos[0], textos[1], textos[2], textos[0],
                                         textos[1], textos[2]}));
    // The cover, then sheet 1 (second and third CRT), then sheet 2 (the fourth).
    EXPECT_TRUE(tiene(trabajos[0], QStringLiteral("UY-111")));
    EXPECT_FALSE(tiene(trabajos[0], QStringLiteral("HOJA DE CONTINUACION")));
    // With three passes per page, job 3 is the first pass of sheet 1 and job 6 the first pass of
    // sheet 2.
    EXPECT_TRUE(tiene(trabajos[3], QStringLiteral("UY-112")) && tiene(trabajos[3], QStringLiteral("UY-113")));
    EXPECT_TRUE(tiene(trabajos[6], QStringLiteral("UY-114")));
    EXPECT_FALSE(tiene(trabajos[6], QStringLiteral("UY-112")));
    for (const Trabajo& t : trabajos) {
        EXPECT_EQ(t.titulo, QStringLiteral("M-1"));
        // Every pass is a job of its own, with a single page and ended exactly once.
        EXPECT_EQ(t.salida->terminado, 1);
        EXPECT_EQ(t.salida->hojas.size(), 1);
    }
}

TEST_P(ImprimoDocumentos, PasadasYCopiasDeUnCrt)
{
    crt_con_lineas(21, QStringLiteral("UY-21"), {{2.0, 1}});
    struct Caso {
        QList<int> marcadas;
        int via_copias;
        int cant;
        QStringList pies;
        QList<int> copias;
    };
    const QString l1 = QStringLiteral("PRIMER ORIGINAL"), l2 = QStringLiteral("SEGUNDO \"ÁÉ\"");
    // Each case lists the marked legends, via_copias and the number of prints, then the footers
    // and copies expected, one per job. Marking {1, 2} with via_copias 3 gives three jobs with 1,
    // 1 and 3 copies.
    const Caso casos[] = {
        // No legend: the dialog turns "Via Copias" 0 into one extra copy.
        {{}, 1, 1, {QStringLiteral("Copia")}, {1}},
        {{1, 2}, 0, 1, {l1, l2}, {1, 1}},
        {{1, 2}, 3, 1, {l1, l2, QStringLiteral("Copia")}, {1, 1, 3}},
        {{2}, 0, 4, {l2}, {4}},
        // A legend with an empty text prints an empty footer.
        {{3}, 0, 1, {QStringLiteral("?")}, {1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pies.join(QLatin1Char('|')).toStdString());
        // Jobs pile up across cases and must be cleared here. The dialogs in pedidos are left to
        // accumulate, so the checks after the loop look at the last one.
        trabajos.clear();
        leyendas_marcadas = c.marcadas;
        via_copias = c.via_copias;
        respuesta.cant_impresiones = c.cant;
        imprimo_crt(contexto_salida_impresion(), 21);
        EXPECT_TRUE(grabador.mensajes.empty()) << (grabador.mensajes.empty() ? "" : grabador.mensajes[0].texto.toStdString());
        EXPECT_EQ(copias(), c.copias);
        // For the legend with no text, "?" also proves that "Copia" was not printed in its place.
        EXPECT_EQ(pies({l1, l2, QStringLiteral("Copia")}), c.pies);
        for (const Trabajo& t : trabajos) {
            EXPECT_EQ(t.impresora, QStringLiteral("cola-doc"));
            EXPECT_EQ(t.titulo, QStringLiteral("UY-21"));
            EXPECT_TRUE(tiene(t, QStringLiteral("REMITENTE SA")));
        }
    }
    EXPECT_EQ(pedidos.back().tipo, 2);
    EXPECT_EQ(pedidos.back().hojas, 0);
}

TEST_P(ImprimoDocumentos, LeyendaVaciaEnContinuacionDiceCopia)
{
    // No legend is marked yet, so pass 1 is already a copy pass. On a continuation sheet its
    // footer carries a trailing space, which the comparison includes.
    EXPECT_EQ(pie_de_pasada(*gl_leyendas, 1, true), QStringLiteral("Copia "));
    gl_leyendas->CargoXTipo(1);
    gl_leyendas->get_item(0)->Marcada = true;
    gl_leyendas->get_item(2)->Marcada = true;     // empty text
    // Passes count from 1 over the marked legends only: with items 0 and 2 marked, pass 1 is item
    // 0, pass 2 is item 2, and pass 3 falls beyond them and is a copy.
    EXPECT_EQ(pie_de_pasada(*gl_leyendas, 1, false), QStringLiteral("ORIGINAL DESTINO"));
    EXPECT_EQ(pie_de_pasada(*gl_leyendas, 2, false), QString());
    // The same empty legend that leaves the cover's footer blank becomes "Copia " on a
    // continuation sheet.
    EXPECT_EQ(pie_de_pasada(*gl_leyendas, 2, true), QStringLiteral("Copia "));
    EXPECT_EQ(pie_de_pasada(*gl_leyendas, 3, false), QStringLiteral("Copia"));
    EXPECT_EQ(pie_de_pasada(*gl_leyendas, 3, true), QStringLiteral("Copia "));
}

TEST_P(ImprimoDocumentos, CaratulaContinuacionesYHojaElegida)
{
    manifiesto_de(2, 5);        // two sheets
    struct Caso {
        bool doc, cont;
        int hoja;
        QStringList crts;       // the first CRT of each job's sheet
    };
    // Sheet 0 asks for all the continuation sheets; another number asks for just that one. CRT 211
    // is on the cover, 212 and 213 on sheet 1, 214 and 215 on sheet 2.
    const Caso casos[] = {
        {false, true, 0, {"UY-212", "UY-214"}},
        {true, false, 0, {"UY-211"}},
        {true, true, 1, {"UY-211", "UY-212"}},
        {true, true, 9, {"UY-211", "UY-214"}},     // above the count: the last sheet
    };
    // A single legend makes one job per page, so job i can be matched with c.crts[i].
    leyendas_marcadas = {1};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hoja);
        trabajos.clear();
        respuesta.imprime_doc = c.doc;
        respuesta.imprime_cont = c.cont;
        respuesta.hoja = c.hoja;
        imprimo_mic(contexto_salida_impresion(), 2);
        // Must stop the test on a mismatch, because the loop below indexes trabajos by the
        // expected count.
        ASSERT_EQ(static_cast<int>(trabajos.size()), c.crts.size());
        for (int i = 0; i < c.crts.size(); ++i)
            EXPECT_TRUE(tiene(trabajos[i], c.crts[i])) << trabajos[i].texto().toStdString();
    }
}

TEST_P(ImprimoDocumentos, AplicarATodasYDialogoCancelado)
{
    for (int c = 31; c <= 34; ++c)
        crt_con_lineas(c, QStringLiteral("UY-%1").arg(c), {{1.0, 1}});
    leyendas_marcadas = {1};
    // Apply-to-all in the first dialog: one dialog, four documents.
    respuesta.mantener = true;
    for (int c = 31; c <= 34; ++c)
        imprimo_crt(contexto_salida_impresion(), c);
    EXPECT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(trabajos.size(), 4u);

    // Without it, the second dialog cancelled: three documents, every dialog shown.
    inicializo_seleccion_impresion();
    // The first half left one dialog and four jobs recorded; they are cleared so that the counts
    // below belong to the second half alone.
    pedidos.clear();
    trabajos.clear();
    respuesta.mantener = false;
    // The number is the position of the dialog to cancel, here the one for CRT 32, so the jobs
    // left are 31, 33 and 34 and trabajos[1] is UY-33.
    cancelo = {2};
    QList<bool> canceladas;
    for (int c = 31; c <= 34; ++c) {
        imprimo_crt(contexto_salida_impresion(), c);
        // Read after each call because it tells about the latest document only: it goes back to
        // false with CRT 33.
        canceladas << impresion_cancelada();
    }
    EXPECT_EQ(pedidos.size(), 4u);
    EXPECT_EQ(canceladas, (QList<bool>{false, true, false, false}));
    ASSERT_EQ(trabajos.size(), 3u);
    EXPECT_EQ(trabajos[1].titulo, QStringLiteral("UY-33"));
    EXPECT_TRUE(grabador.mensajes.empty());
}

TEST_P(ImprimoDocumentos, ErrorDelMotorCortaElDocumento)
{
    manifiesto_de(3, 3);        // one sheet
    leyendas_marcadas = {1, 2};
    // Cover and sheet with two legends would make at least four jobs. The failure comes in the
    // second pass of the cover, and the failed job is recorded too, hence 2 at the end.
    falla_en_trabajo = 2;
    try {
        imprimo_mic(contexto_salida_impresion(), 3);
        // Reached only when no exception was thrown; a silent return from the print call would
        // otherwise go unnoticed.
        FAIL() << "sin error";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(kErrorMotor)) << e.texto().toStdString();
        EXPECT_TRUE(e.texto().contains(QStringLiteral("la cola no acepta trabajos")));
    }
    // The remaining passes and the sheet were not tried.
    EXPECT_EQ(trabajos.size(), 2u);
}

TEST_P(ImprimoDocumentos, SinPlantillaNoSeImprimeNada)
{
    // Three CRTs make the manifest need a continuation sheet, and so the continuation template as
    // well.
    manifiesto_de(4, 3);
    crt_con_lineas(41, QStringLiteral("UY-41"), {{1.0, 1}});
    struct Caso {
        int borrada;            // the built-in template removed
        bool mic;
        QString mensaje;
    };
    // The order of the cases matters, because the removed templates are not put back between them.
    // In the last case both -3 and -1 are gone and only the MIC message is expected; with -1
    // removed earlier, the continuation case would get that message instead.
    const Caso casos[] = {
        {-2, false, QStringLiteral("No se encontro Plantilla de CRT para esa Empresa y Pais Destino: ")},
        {-3, true, QStringLiteral("No se encontro Plantilla de Continuacion para esa Empresa y Pais Destino: ")},
        {-1, true, QStringLiteral("No se encontro Plantilla de MIC para esa Empresa y Pais Destino: ")},
    };
    const QString pais = gl_paises->doy_nombre(32);
    // Without a name the expected messages would end in nothing, and the check of the country
    // would prove nothing.
    ASSERT_FALSE(pais.isEmpty());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.borrada);
        grabador.limpio();
        inicializo_seleccion_impresion();       // a new batch reads the templates again
        en_mic(QStringLiteral("delete from IMPTE001 where codigo = %1").arg(c.borrada));
        if (c.mic)
            imprimo_mic(contexto_salida_impresion(), 4);
        else
            imprimo_crt(contexto_salida_impresion(), 41);
        EXPECT_EQ(grabador.textos(TipoMensaje::Error), (std::vector<QString>{c.mensaje + pais}));
        EXPECT_TRUE(trabajos.empty());
        // The missing template is found before the dialog is shown, so the user is not asked
        // anything.
        EXPECT_TRUE(pedidos.empty());
    }
}

TEST_P(ImprimoDocumentos, DescripcionLargaDeUnaLinea)
{
    crt_con_lineas(51, QStringLiteral("UY-51"), {{1.0, 1}, {2.0, 1}});
    // The print fields of the CRT are built first, so that the next line can replace one of them.
    gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, 51, true);
    gl_datos->seteo_dato_enImpresion(51, 2, QStringLiteral("CAMPO11-0"), QStringLiteral("DESCLARGA_2"));
    leyendas_marcadas = {1};
    imprimo_crt(contexto_salida_impresion(), 51);
    ASSERT_EQ(trabajos.size(), 1u);
    EXPECT_TRUE(tiene(trabajos[0], QStringLiteral("DESCRIPCION LARGA 2"))) << trabajos[0].texto().toStdString();
    // Looks for the prefix without a number, so a marker left unresolved for whichever line is
    // caught.
    EXPECT_FALSE(tiene(trabajos[0], QStringLiteral("DESCLARGA_")));
}

// A CRT whose freight split is still missing (an import made it) is not put on paper: printing
// says what is missing and sends nothing.
TEST_P(ImprimoDocumentos, CrtSinDesgloseDelFleteNoSeImprime)
{
    crt_con_lineas(52, QStringLiteral("UY-52"), {{1.0, 1}});
    gl_crt->marco_falta_desglose(52, true);
    leyendas_marcadas = {1};
    imprimo_crt(contexto_salida_impresion(), 52);
    // Compares the whole list, so a second error besides the expected one would also fail.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{texto_falta_desglose(QStringLiteral("UY-52"))
                                   + QStringLiteral(" Complételo en el CRT antes de imprimirlo.")});
    EXPECT_TRUE(trabajos.empty());
    // Clearing the mark is enough for the same CRT to print; nothing else about it is changed
    // between the two attempts.
    gl_crt->marco_falta_desglose(52, false);
    grabador.limpio();
    imprimo_crt(contexto_salida_impresion(), 52);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    EXPECT_EQ(trabajos.size(), 1u);
}

// A manifest follows the same rule as its CRTs: while one it carries waits for its split, the
// manifest is not put on paper either, and the message names each such CRT.
TEST_P(ImprimoDocumentos, ManifiestoConCrtsSinDesgloseNoSeImprime)
{
    manifiesto_de(7, 3);
    // CRT 713 travels on the continuation sheet, so this shows that the check reaches beyond the
    // CRT on the cover.
    gl_crt->marco_falta_desglose(713, true);
    leyendas_marcadas = {1};
    imprimo_mic(contexto_salida_impresion(), 7);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("El MIC/DTA M-7 lleva el CRT UY-713, al que le falta el desglose del flete (el "
                                                  "importe de cada tramo y si se paga en origen o en destino). Complételo en el "
                                                  "CRT antes de imprimirlo.")});
    EXPECT_TRUE(trabajos.empty());

    // 711 is marked after 713 but must be named first: the order of marking does not set the order
    // in the message. With two CRTs the wording also turns plural.
    gl_crt->marco_falta_desglose(711, true);
    grabador.limpio();
    imprimo_mic(contexto_salida_impresion(), 7);
    ASSERT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error)[0].startsWith(QStringLiteral("El MIC/DTA M-7 lleva los CRT UY-711, UY-713, a "
                                                                                 "los que les falta")))
        << grabador.textos(TipoMensaje::Error)[0].toStdString();
    EXPECT_TRUE(trabajos.empty());

    // A CRT waiting on another manifest does not hold this one back.
    gl_crt->marco_falta_desglose(711, false);
    gl_crt->marco_falta_desglose(713, false);
    // The code 799 looks like one of manifest 7's but the CRT is not in its list, so what counts
    // is being carried by the manifest, not the number.
    crt_con_lineas(799, QStringLiteral("UY-799"), {{1.0, 1}});
    gl_crt->marco_falta_desglose(799, true);
    grabador.limpio();
    imprimo_mic(contexto_salida_impresion(), 7);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    EXPECT_FALSE(trabajos.empty());
}

TEST_P(ImprimoDocumentos, EscalaPorTipoDeDocumento)
{
    // With one CRT there is no continuation sheet, so the manifest adds a single job and the two
    // documents make two.
    manifiesto_de(6, 1);
    crt_con_lineas(61, QStringLiteral("UY-61"), {{1.0, 1}});
    // Only the CRT's settings are written. The CRT must change to A3 while the manifest, printed
    // afterwards, stays on A4.
    grabo_registro(QStringLiteral("AJUSTO_CRT"), QStringLiteral("1"));
    grabo_registro(QStringLiteral("HOJA_CRT"), QStringLiteral("8"));
    leyendas_marcadas = {1};
    imprimo_crt(contexto_salida_impresion(), 61);
    imprimo_mic(contexto_salida_impresion(), 6);
    ASSERT_EQ(trabajos.size(), 2u);
    EXPECT_EQ(trabajos[0].salida->hojas[0].hoja.papel.id(), QPageSize::A3);
    EXPECT_EQ(trabajos[1].salida->hojas[0].hoja.papel.id(), QPageSize::A4);
}

TEST_P(ImprimoDocumentos, Dorsos)
{
    std::vector<QString> titulos;
    // The dialog function below captures this by reference, so changing it later changes the
    // answer without installing the function again. An empty value stands for a cancelled dialog.
    std::optional<QString> eleccion = QStringLiteral("cola-dorso");
    instalo_dialogo_impresora([&](const QString& titulo) {
        titulos.push_back(titulo);
        return eleccion;
    });
    grabo_registro(QStringLiteral("AJUSTO_MIC"), QStringLiteral("1"));
    grabo_registro(QStringLiteral("HOJA_MIC"), QStringLiteral("1"));
    // The codes 5, 6 and 7 are the back sides of MIC, CRT and continuation, as the titles below
    // show. Three copies go as one job with copias at 3, so three calls make three jobs.
    for (int codigo : {5, 6, 7})
        imprimo_dorso(contexto_salida_impresion(), codigo, 3);
    ASSERT_EQ(trabajos.size(), 3u);
    EXPECT_EQ(titulos, (std::vector<QString>{"DORSO MIC", "DORSO CRT", "DORSO CONT"}));
    for (const Trabajo& t : trabajos) {
        EXPECT_EQ(t.impresora, QStringLiteral("cola-dorso"));
        EXPECT_EQ(t.copias, 3);
        // Only the MIC paper settings were written, yet all three back sides must come out with
        // that paper.
        EXPECT_EQ(t.salida->hojas[0].hoja.papel.id(), QPageSize::Letter);
    }
    // Cancelling the system's dialog, or no copies: nothing.
    eleccion.reset();
    imprimo_dorso(contexto_salida_impresion(), 5, 1);
    // A printer is chosen again so that the zero copies are the only reason left for not printing.
    eleccion = QStringLiteral("cola-dorso");
    imprimo_dorso(contexto_salida_impresion(), 5, 0);
    EXPECT_EQ(trabajos.size(), 3u);
    EXPECT_TRUE(grabador.mensajes.empty());
}

INSTANCIO_MOTORES(ImprimoDocumentos);

TEST_P(ImprimoDocumentos, ElFondoLlegaAlPapelSoloSinSoloDatos)
{
    crt_con_lineas(71, QStringLiteral("UY-71"), {{1.0, 1}});
    // The company's own CRT template for the country, with a background picture.
    QImage fondo(40, 60, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    fondo.fill(Qt::gray);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    fondo.save(&b, "PNG");
    leyendas_marcadas = {1};
    QList<bool> con_fondo;
    for (bool solo : {false, true}) {
        PlantillaImpresion p(gl_cons_dna->Database(), gl_datos->cons.Database());
        // Starts from an existing CRT template and changes its company, country and type, so that
        // only the picture and SoloDatos have to be added.
        ASSERT_TRUE(p.CargoPorCodigoDNA(2, true));
        p.Empresa = 1;
        p.Pais = 32;
        p.Tipo = QStringLiteral("CRT");
        p.SoloDatos = solo;
        const QString hex = QString::fromLatin1(png.toHex().toUpper());
        p.Img.clear();
        // The picture is stored as hexadecimal text in pieces of 200 characters, 100 bytes each;
        // the last piece may be shorter.
        for (int i = 0; i < hex.size(); i += 200)
            p.Img << hex.mid(i, 200);
        p.Salvo(true);
        // The selection keeps the templates already read, so without this the second round could
        // print with the template of the first.
        inicializo_seleccion_impresion();
        trabajos.clear();
        imprimo_crt(contexto_salida_impresion(), 71);
        ASSERT_EQ(trabajos.size(), 1u);
        bool hay = false;
        // Looks for an image among everything drawn on the page, which is how the background shows
        // up in the recorded output.
        for (const auto& t : trabajos[0].salida->hojas[0].trazos)
            hay = hay || t.tipo == SalidaGrabada::Tipo::Imagen;
        con_fondo << hay;
    }
    // The picture is printed in the first round, with SoloDatos false, and left out in the second,
    // though it is stored in the template both times.
    EXPECT_EQ(con_fondo, (QList<bool>{true, false}));
}
