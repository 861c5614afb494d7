// The itinerary measured in its box of the manifest's cover while it is typed: the room left
// shown under it, and one that does not fit even in the smallest type refused on leaving the
// field and on "Aceptar".

#include "editor_mic_prueba.h"
#include "mic/editor_mic.h"
#include "printing/motor/motor.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace dravolt::pruebas {
namespace {

// Types itineraries into the manifest editor and checks the room label, the refusal on leaving the
// field and the refusal on accepting. SetUp installs a measuring function built from the shipped
// cover's box, and the form's label and messages are then compared with what that measure gives.
// The tests share the global manifest gl_mic and the message recorder grabador, so both are
// cleared wherever a check depends on starting empty. TearDown takes the measure out again before
// the base fixture ends.
class EspacioRutaMic : public EditorMic {
protected:
    void SetUp() override
    {
        EditorMic::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be looked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Box 40 of the shipped cover, measured as printing measures it.
        QFile f(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/plantillas/1_mic.fr3"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const motor::CasillaMotor casilla(f.readAll(), QStringLiteral("XMLCabezalMIC"), QStringLiteral("CAMPO40-0"));
        ASSERT_TRUE(casilla.valida());
        // The box as the shipped rules build it: the countries of passage by their codes on a line
        // of their own, then the itinerary.
        instalo_medida_ruta_mic([casilla](int, int) -> MedidaRuta {
            // The box is captured by value in both lambdas because the installed function is used
            // after SetUp has returned, when the local is gone.
            return [casilla](const QString& ruta, const mic& m) {
                // The countries are read from the manifest at each measurement, so one added or
                // removed later counts the next time.
                QStringList paises;
                for (int i = 0; i < m.Paises_Paso.Count(); ++i)
                    paises << QString::number(m.Paises_Paso.get_item(i)->pais);
                // The box is given the trimmed itinerary and a function that builds the whole
                // printed text from it: with countries 858 and 32, "858, 32", a line break, then
                // the itinerary.
                return casilla.espacio(ruta.trimmed(), [&](const QString& t) {
                    return paises.isEmpty() ? t : paises.join(QStringLiteral(", ")) + QStringLiteral("\r\n") + t;
                });
            };
        });
    }
    void TearDown() override
    {
        // An empty function replaces the measure, so it does not stay installed for later tests.
        instalo_medida_ruta_mic({});
        EditorMic::TearDown();
    }
    std::vector<QString> errores() const { return grabador.textos(TipoMensaje::Error); }
};

TEST_P(EspacioRutaMic, LaRutaQueNoEntraSeRechazaDondeSeEscribeConElLugarQueQueda)
{
    struct Caso {
        const char* nombre;
        QString ruta;
        const char* etiqueta;   // how the label under the itinerary starts
        // Chooses the branch below: focus released and manifest saved, or focus kept and nothing
        // saved.
        bool entra;
    };
    // The last case has only 36 characters with its line breaks, yet its five lines do not fit:
    // height decides as well as length.
    const Caso casos[] = {
        {"en la letra de la plantilla", QStringLiteral("MONTEVIDEO - URUGUAY\nCRUCE FRAY BENTOS"),
         "Entra en la casilla 40 del MIC/DTA. Quedan unos ", true},
        {"solo con letra mas chica, con saltos de linea",
         QStringLiteral("MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS\n"
                        "PUENTE LIBERTADOR GENERAL SAN MARTIN\nTIEMPO DE TRANSPORTE: 5 DIAS"),
         "Entra en la casilla 40 del MIC/DTA con letra más chica. Quedan unos ", true},
        {"no entra: 330 caracteres",
         QStringLiteral("MONTEVIDEO - URUGUAY - FRAY BENTOS - PUENTE LIBERTADOR GENERAL SAN MARTIN - GUALEGUAYCHU - "
                        "ZARATE - CAMPANA - BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS - ADUANA DE FRAY BENTOS - RUTA "
                        "NACIONAL 14 - RUTA NACIONAL 12 - PARANA - SANTA FE - ROSARIO - BUENOS AIRES\nTIEMPO DE "
                        "TRANSPORTE: 5 DIAS"),
         "No entra en la casilla 40 del MIC/DTA ni con la letra más chica: sobran unos ", false},
        {"no entra: renglones cortos", QStringLiteral("A\nB\nC\nD\nTIEMPO DE TRANSPORTE: 5 DIAS"),
         "No entra en la casilla 40 del MIC/DTA ni con la letra más chica: sobran unos ", false},
    };
    // Gives each case its own manifest number, UY-R1 to UY-R4, so none meets the number an
    // accepted one has already stored.
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        grabador.limpio();
        gl_mic->inicializo();
        TFrm_Manifiestos f;
        f.show();
        // The focus checks below need an active window; without one Qt reports no focus widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        lleno_cabezal(f, QStringLiteral("UY-R%1").arg(++n));
        ASSERT_FALSE(HasFatalFailure());
        // The itinerary's page has to be in front before the memo can take the focus.
        f.paginas->setCurrentIndex(1);
        f.ruta->setFocus();
        f.ruta->setPlainText(c.ruta);
        // Nothing asks for a refresh here: changing the text alone must update the label.
        EXPECT_TRUE(f.espacio_ruta->text().startsWith(QString::fromUtf8(c.etiqueta))) << f.espacio_ruta->text().toStdString();

        // Leaving the field by the keyboard.
        grabador.limpio();
        QTest::keyClick(f.ruta, Qt::Key_Tab);
        // Lets posted events run, so a focus change that was queued has happened before it is
        // checked.
        QCoreApplication::processEvents();
        if (c.entra) {
            // The streamed message is evaluated only on failure, when the list has a first
            // element.
            EXPECT_TRUE(errores().empty()) << errores().front().toStdString();
            EXPECT_NE(QApplication::focusWidget(), f.ruta);
        } else {
            // Asserted, not expected, because back() on an empty list is undefined.
            ASSERT_EQ(errores().size(), 1u);
            EXPECT_TRUE(errores().back().startsWith(
                QStringLiteral("La Ruta no entra en la casilla 40 del MIC/DTA ni con la letra más chica: sobran unos ")))
                << errores().back().toStdString();
            EXPECT_TRUE(errores().back().endsWith(QStringLiteral("Acorte el texto para que salga entero en el papel.")));
            EXPECT_EQ(QApplication::focusWidget(), f.ruta) << "the cursor back in the itinerary";
        }

        // "Aceptar".
        grabador.limpio();
        f.okClick();
        if (c.entra) {
            EXPECT_EQ(f.result(), QDialog::Accepted) << (errores().empty() ? std::string() : errores().back().toStdString());
            // The itinerary is stored in three pieces; joined again, its CRLF breaks are turned
            // into LF to match the typed text.
            EXPECT_EQ(junto_ruta(gl_mic->ruta1, gl_mic->ruta2, gl_mic->ruta3).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                      c.ruta);
        } else {
            EXPECT_NE(f.result(), QDialog::Accepted);
            ASSERT_EQ(errores().size(), 1u);
            EXPECT_TRUE(errores().back().startsWith(QStringLiteral("La Ruta no entra en la casilla 40")));
            EXPECT_EQ(f.paginas->tabText(f.paginas->currentIndex()), kPaginaRuta);
            EXPECT_EQ(gl_mic->id(), 0) << "nothing saved";
        }
    }
}

// The countries of passage print in box 40 too: an itinerary that fits alone is refused once
// they are added, and fits again once they are removed.
TEST_P(EspacioRutaMic, LosPaisesDePasoOcupanLugarEnLaCasilla40)
{
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    lleno_cabezal(f, QStringLiteral("UY-P1"));
    ASSERT_FALSE(HasFatalFailure());
    f.paginas->setCurrentIndex(1);
    f.ruta->setFocus();
    // This text fits only in smaller type, so one more line with the country codes is enough to
    // push it out.
    f.ruta->setPlainText(QStringLiteral("MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS\n"
                                        "PUENTE LIBERTADOR GENERAL SAN MARTIN\nTIEMPO DE TRANSPORTE: 5 DIAS"));
    EXPECT_TRUE(f.espacio_ruta->text().startsWith(QStringLiteral("Entra en la casilla 40 del MIC/DTA con letra más chica.")))
        << f.espacio_ruta->text().toStdString();
    for (const int pais : {858, 32})
        gl_mic->Paises_Paso.add().pais = pais;
    // The countries went straight into the manifest and the memo did not change, so this call is
    // what brings the label up to date.
    f.muestro_paises_paso();
    EXPECT_TRUE(f.espacio_ruta->text().startsWith(QStringLiteral("No entra en la casilla 40 del MIC/DTA")))
        << f.espacio_ruta->text().toStdString();
    grabador.limpio();
    f.okClick();
    EXPECT_NE(f.result(), QDialog::Accepted);
    ASSERT_EQ(errores().size(), 1u);
    EXPECT_TRUE(errores().back().startsWith(QStringLiteral("La Ruta no entra en la casilla 40"))) << errores().back().toStdString();

    // Both removed through the list's "Eliminar".
    for (int i = 0; i < 2; ++i) {
        // The top item is taken both times, since the second country moves up once the first is
        // gone.
        f.paises_paso->setCurrentItem(f.paises_paso->topLevelItem(0));
        f.Eliminar1Click();
    }
    EXPECT_EQ(gl_mic->Paises_Paso.Count(), 0);
    EXPECT_TRUE(f.espacio_ruta->text().startsWith(QStringLiteral("Entra en la casilla 40 del MIC/DTA con letra más chica.")))
        << f.espacio_ruta->text().toStdString();
}

// The itinerary memo takes at most 300 characters from the keyboard.
TEST_P(EspacioRutaMic, LaRutaTomaDelTecladoHastaTrescientosCaracteres)
{
    gl_mic->inicializo();
    TFrm_Manifiestos f;
    f.paginas->setCurrentIndex(1);
    f.ruta->setPlainText(QString());
    // Ten keys beyond the limit; they must be dropped.
    QTest::keyClicks(f.ruta, QString(310, QLatin1Char('X')));
    EXPECT_EQ(f.ruta->toPlainText(), QString(kLargoMaximoRuta, QLatin1Char('X')));
    // Pins the constant itself, as the check above would follow it to another value below 310.
    EXPECT_EQ(kLargoMaximoRuta, 300);
}

INSTANCIO_MOTORES(EspacioRutaMic);

}  // namespace
}  // namespace dravolt::pruebas
