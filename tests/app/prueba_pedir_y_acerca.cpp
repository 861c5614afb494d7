// The pick prompt and the about box, offscreen.
#include "app/forms/acerca.h"
#include "app/forms/frmpedirnombre.h"
#include "base/ajustes.h"
#include "base/errores.h"
#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

// Drives two dialogs from code: Tfrmpedir, which has one entry picked from a combo and gives back
// its text and code, and Tacerca_drav, which shows version, database driver and external address
// with a link that opens once per activation. The outcome is read from result(), from the widgets
// and from three substitutes: GrabadorMensajes for the messages, Navegador for the browser and a
// replaceable query for the address.
TEST(PedirNombre, EntradasOrdenadasConSuCodigo)
{
    Tfrmpedir f;
    EXPECT_EQ(f.objectName(), "frmpedir");
    EXPECT_EQ(f.BitBtn1->text(), "Aceptar");
    EXPECT_EQ(f.BitBtn2->text(), "Cancelar");
    EXPECT_FALSE(f.combo->isEditable());
    f.lista().agrego("URUGUAY", 858);
    f.lista().agrego("argentina", 32);
    f.combo->addItem("Brasil", 76);                 // filled straight, as the plain combo functions do
    // Index 0 is still URUGUAY here; the entries are put in order only when the form is shown, and
    // the choice has to follow its entry.
    f.combo->setCurrentIndex(0);
    f.show();
    ASSERT_EQ(f.combo->count(), 3);
    // The order ignores case: by character codes argentina would come after URUGUAY.
    EXPECT_EQ(f.combo->itemText(0), "argentina");
    EXPECT_EQ(f.combo->itemData(0).toInt(), 32);
    EXPECT_EQ(f.combo->itemText(1), "Brasil");
    EXPECT_EQ(f.combo->itemData(1).toInt(), 76);
    EXPECT_EQ(f.texto_elegido(), "URUGUAY");        // the chosen entry moved with its code
    EXPECT_EQ(f.codigo_elegido(), 858);
    f.combo->setCurrentIndex(-1);
    EXPECT_EQ(f.codigo_elegido(), -1);
    EXPECT_EQ(f.texto_elegido(), "");

    f.BitBtn2->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // "Aceptar" without a choice is refused with a message, the list left open to choose.
    GrabadorMensajes grabador;
    f.Label1->setText("Pais:");
    f.show();
    f.BitBtn1->click();
    EXPECT_TRUE(f.isVisible());
    // The message takes the field's name from Label1 without its colon.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{"Debe elegir Pais en la lista."});
    f.combo->setCurrentIndex(1);
    f.BitBtn1->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.codigo_elegido(), 76);
}

TEST(PedirNombre, UnaSolaEntradaYaElegidaYListaVacia)
{
    GrabadorMensajes grabador;
    Tfrmpedir una;
    una.lista().agrego("TRANSPORTES SA", 4);
    una.show();
    EXPECT_EQ(una.codigo_elegido(), 4);         // nothing to choose: shown chosen
    una.BitBtn1->click();
    EXPECT_EQ(una.result(), QDialog::Accepted);

    Tfrmpedir vacia;
    vacia.show();
    vacia.BitBtn1->click();                     // nothing to choose at all: said, and closed
    EXPECT_EQ(vacia.result(), QDialog::Rejected);
    // The recorder serves both forms, so this single message also shows that accepting the only
    // entry raised none.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{"No hay nada para elegir en la lista."});
}

namespace {

// Catches the addresses the program opens in the browser.
class Navegador : public QObject {
    Q_OBJECT
public:
    // Qt calls abro by name through the meta-object, so it has to stay a slot with this name. The
    // handler holds for the whole process, which is why the destructor takes it away again.
    Navegador() { QDesktopServices::setUrlHandler("https", this, "abro"); }
    ~Navegador() override { QDesktopServices::unsetUrlHandler("https"); }
    QList<QUrl> abiertas;
public slots:
    void abro(const QUrl& url) { abiertas << url; }
};

}  // namespace

TEST(AcercaDe, VersionMotorYEnlace)
{
    // Made before the box, so that https addresses are caught before anything can be clicked.
    Navegador navegador;
    Tacerca_drav a;
    EXPECT_EQ(a.objectName(), "acerca_drav");
    EXPECT_EQ(a.windowTitle(), "Acerca de Dizurevavi");
    EXPECT_EQ(a.Label7->text(), doy_driver_bd());
    EXPECT_EQ(a.Label16->text(), "Motor BD:");
    EXPECT_EQ(a.Label17->text(), "Ip Ext:");

    a.FormActivate();
    EXPECT_EQ(a.Label5->text(), "Version " + doy_version(4));
    EXPECT_TRUE(a.enlace_armado());
    QTest::mouseClick(a.Label6, Qt::LeftButton);
    ASSERT_EQ(navegador.abiertas.size(), 1);
    EXPECT_EQ(navegador.abiertas[0], QUrl(QString::fromLatin1(kSitioFabricante)));
    EXPECT_FALSE(a.enlace_armado());
    QTest::mouseClick(a.Label6, Qt::LeftButton);    // nothing until the box is activated again
    EXPECT_EQ(navegador.abiertas.size(), 1);

    a.FormActivate();                               // every activation arms it again
    EXPECT_TRUE(a.enlace_armado());
    QTest::mouseClick(a.Label6, Qt::LeftButton);
    EXPECT_EQ(navegador.abiertas.size(), 2);
}

TEST(AcercaDe, DatosOcultosHastaElDobleClic)
{
    for (int vez = 0; vez < 2; ++vez) {             // a new box starts hidden again
        Tacerca_drav a;
        a.show();
        // isHidden reads the label's own setting, so it does not depend on the window being
        // exposed yet.
        for (QLabel* l : {a.Label16, a.Label7, a.Label17, a.dir_ip})
            EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
        QTest::mouseDClick(a.Image2, Qt::LeftButton);
        for (QLabel* l : {a.Label16, a.Label7, a.Label17, a.dir_ip})
            EXPECT_FALSE(l->isHidden()) << l->objectName().toStdString();
    }
}

TEST(AcercaDe, DireccionExternaSoloCuandoHayRespuesta)
{
    GrabadorMensajes grabador;
    // consulta may answer, answer nothing, throw, or be empty (the nullptr case); the last three
    // must all leave dir_ip blank.
    struct Caso { const char* nombre; std::function<QString()> consulta; const char* ip; };
    const Caso casos[] = {
        {"con respuesta", [] { return QStringLiteral("203.0.113.7"); }, "203.0.113.7"},
        {"sin respuesta", [] { return QString(); }, ""},
        {"con error", []() -> QString { throw ErrorBase("sin red"); }, ""},
        {"sin consulta", nullptr, ""},
    };
    for (const auto& c : casos) {
        // The installed query outlives the box, so the one replaced is kept and put back at the
        // end of each turn; EXPECT_EQ does not return, so a mismatch still reaches that line.
        const ConsultaIpExterna anterior = instalo_consulta_ip_externa(c.consulta);
        Tacerca_drav a;
        a.FormActivate();
        EXPECT_EQ(a.dir_ip->text(), c.ip) << c.nombre;
        instalo_consulta_ip_externa(anterior);
    }
    // Even the query that throws must pass in silence, with no message to the user.
    EXPECT_TRUE(grabador.mensajes.empty());
}

#include "prueba_pedir_y_acerca.moc"
