// The representative forms: the edit form with its signing certificate chosen from the user's
// store (and imported into it), and the pick form; on both engines.
#include "formularios_partes.h"

#include "parties/forms/formselrep.h"
#include "parties/forms/frmrepresentante.h"
#include "platform/almacen_certificados.h"
#include "support/certificados_prueba.h"

#include <QDir>
#include <QTemporaryDir>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Adds an empty certificate store around each test, because the form lists whatever the store
// holds and a leftover certificate would change the expected lists.
class FormularioRepresentante : public PruebaFormulariosPartes {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so its environment is in place whenever the
        // store is cleaned.
        PruebaFormulariosPartes::SetUp();
        QDir(carpeta_certificados()).removeRecursively();
        // Removing the folder is not enough: the remembered keys are a separate state and must be
        // forgotten as well.
        olvido_claves_certificados();
    }
    void TearDown() override
    {
        QDir(carpeta_certificados()).removeRecursively();
        olvido_claves_certificados();
        PruebaFormulariosPartes::TearDown();
    }
    // Saves through the global gl_representante and leaves it holding this representative, so a
    // test for a new one must call inicializo() afterwards.
    int representante_(const QString& nombre, int tipo, const QString& nro)
    {
        representante& r = *gl_representante;
        r.inicializo();
        r.nombre = nombre;
        r.tipo_doc = tipo;
        r.nro_doc = nro;
        r.salvo();
        return r.Codigo;
    }
    // A PKCS#12 file of a new certificate, written outside the store.
    QString p12(const QString& archivo, const CertificadoPrueba& c)
    {
        return escribo_pkcs12(origen.path(), archivo, c, QStringLiteral("clave"));
    }
    void al_almacen(const QString& archivo, const CertificadoPrueba& c)
    {
        // The callback answers with the same password that p12() wrote the file with; any other
        // would make the import fail.
        const auto r = importo_pkcs12(p12(archivo, c), [](const QString&) { return std::optional<QString>("clave"); });
        ASSERT_TRUE(r.importado) << r.error.toStdString();
    }
    static CertificadoPrueba certificado(const QString& cn)
    {
        // Only the name is set. The defaults give a certificate that is in date and has its key,
        // so the form offers it.
        CertificadoPrueba c;
        c.cn = cn;
        return c;
    }
    // Keeps the order shown in the combo, so a comparison also checks the sorting.
    static QStringList textos(QComboBox* combo)
    {
        QStringList r;
        for (int i = 0; i < combo->count(); ++i)
            r << combo->itemText(i);
        return r;
    }

    // Source files live here, apart from the store, so a certificate gets into the store only by
    // being imported. The directory is deleted with the fixture.
    QTemporaryDir origen;
};

}  // namespace

TEST_P(FormularioRepresentante, ChequeosEnSuOrden)
{
    representante_(QStringLiteral("ANA"), 2, QStringLiteral("2100"));
    struct Caso {
        const char* nombre;
        const char* tipo;
        const char* nro;
        const char* mensaje;
        const char* foco;
    };
    // ANA is saved with R.U.T. and 2100. The second case repeats only her name and the last only
    // her document, so each meets a different duplicate check.
    const Caso casos[] = {
        {"   ", "R.U.T.", "1", "Nombre de Representante no puede ser vacio", "nombre"},
        {"ANA", "R.U.T.", "1", "Nombre de Representante ya existe", "nombre"},
        {"BETO", "", "1", "Tipo de documento incorrecto", "tipo_doc"},
        {"BETO", "R.U.T.", "", "Nro. de documento incorrecto", "nro_doc_rep"},
        {"BETO", "R.U.T.", "2100", "Tipo y Nro de Documento identicos a datos de ANA", "nro_doc_rep"},
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        // Each pass starts as a new representative; otherwise the first would be editing ANA and
        // her own name would not count as taken.
        gl_representante->inicializo();
        TfrmRepresentante f;
        f.show();
        EXPECT_EQ(f.tipo_doc->currentText(), "R.U.T.");
        tecleo(f.nombre, QString::fromUtf8(c.nombre));
        elijo(f.tipo_doc, QString::fromUtf8(c.tipo));
        tecleo(f.nro_doc_rep, QString::fromUtf8(c.nro));
        pulso(f.BitBtn1);
        EXPECT_EQ(errores(), std::vector<QString>{c.mensaje}) << c.mensaje;
        EXPECT_EQ(f.focusWidget()->objectName(), c.foco) << c.mensaje;
        EXPECT_TRUE(f.isVisible());
    }
    EXPECT_EQ(cuento("TR600029"), 1);

    // The same number under another type is another representative.
    gl_representante->inicializo();
    TfrmRepresentante f;
    f.show();
    tecleo(f.nombre, QStringLiteral("beto"));
    // ANA has 2100 as R.U.T., stored as 2. With C.I., stored as 1, the pair differs and the save
    // is accepted.
    elijo(f.tipo_doc, QStringLiteral("C.I."));
    tecleo(f.nro_doc_rep, QStringLiteral("2100"));
    tecleo(f.email, QStringLiteral("Beto@Example.COM"));
    tecleo(f.userdna, QStringLiteral("usuario"));
    tecleo(f.passdna, QStringLiteral("secreto"));
    EXPECT_EQ(f.passdna->echoMode(), QLineEdit::Password);
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The common end of the queries below, which put only the column in front.
    const QString donde = QStringLiteral(" from TR600029 where codigo=%1").arg(gl_representante->Codigo);
    EXPECT_EQ(texto("select nombre" + donde), "BETO");
    // The email is stored in small letters, while the name goes to capitals.
    EXPECT_EQ(texto("select email" + donde), "beto@example.com");
    EXPECT_EQ(entero("select tipo_doc" + donde), 1);
    EXPECT_EQ(texto("select userdna" + donde), "usuario");
    EXPECT_EQ(texto("select passdna" + donde), "secreto");
}

TEST_P(FormularioRepresentante, CertificadoDeFirmaElegido)
{
    CertificadoPrueba vencido = certificado("VENCIDO");
    vencido.desde = QDateTime::currentDateTimeUtc().addYears(-2);
    // It ended yesterday, so it is complete and has its key but is no longer valid.
    vencido.hasta = QDateTime::currentDateTimeUtc().addDays(-1);
    CertificadoPrueba sin_clave = certificado("SIN CLAVE");
    sin_clave.con_clave = false;
    // Four certificates go into the store, and the expired one and the one without a key must be
    // left out of the list.
    al_almacen("c.p12", certificado("FIRMA CARLOS"));
    al_almacen("a.p12", certificado("FIRMA ANA"));
    al_almacen("v.p12", vencido);
    al_almacen("s.p12", sin_clave);

    gl_representante->inicializo();
    TfrmRepresentante f;
    f.show();
    // Valid certificates that hold their key, sorted.
    EXPECT_EQ(textos(f.certificados), (QStringList{"FIRMA ANA", "FIRMA CARLOS"}));
    tecleo(f.nombre, QStringLiteral("CARLOS"));
    tecleo(f.nro_doc_rep, QStringLiteral("31313"));
    elijo(f.certificados, QStringLiteral("FIRMA CARLOS"));
    pulso(f.BitBtn1);
    ASSERT_EQ(f.result(), QDialog::Accepted);
    // The choice is kept under the document number, not under the representative's code, which is
    // why changing the number matters below.
    EXPECT_EQ(leo_certificado_representante(QStringLiteral("31313")), "FIRMA CARLOS");

    // Loaded, the form shows it; saved under a new number, the certificate goes with the new one
    // and the value of the old number stays.
    ASSERT_TRUE(gl_representante->cargo(gl_representante->Codigo));
    TfrmRepresentante g;
    g.cargo_form();
    g.show();
    EXPECT_EQ(g.certificados->currentText(), "FIRMA CARLOS");
    EXPECT_EQ(g.nro_doc_rep->text(), "31313");
    tecleo(g.nro_doc_rep, QStringLiteral("41414"));
    pulso(g.BitBtn1);
    EXPECT_EQ(leo_certificado_representante(QStringLiteral("41414")), "FIRMA CARLOS");
    EXPECT_EQ(leo_certificado_representante(QStringLiteral("31313")), "FIRMA CARLOS");

    // A certificate no longer offered leaves no choice, and saving writes an empty name.
    grabo_certificado_representante(QStringLiteral("41414"), QStringLiteral("VENCIDO"));
    // VENCIDO is in the store but is not offered because it has expired, so the name just written
    // has no match in the combo.
    ASSERT_TRUE(gl_representante->cargo(gl_representante->Codigo));
    TfrmRepresentante h;
    h.cargo_form();
    h.show();
    EXPECT_EQ(h.certificados->currentIndex(), -1);
    pulso(h.BitBtn1);
    EXPECT_EQ(h.result(), QDialog::Accepted);
    EXPECT_EQ(leo_certificado_representante(QStringLiteral("41414")), "");
}

TEST_P(FormularioRepresentante, SinCertificadosSeGuardaIgualYCancelarNoCambiaNada)
{
    gl_x509_certificate = std::make_unique<TX509Certificate>();     // the run's holder, with an empty store
    gl_representante->inicializo();
    TfrmRepresentante f;
    f.show();
    EXPECT_EQ(f.certificados->count(), 0);
    tecleo(f.nombre, QStringLiteral("SIN FIRMA"));
    tecleo(f.nro_doc_rep, QStringLiteral("51515"));
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // No certificate was chosen, and that does not stop the save: the name read back is empty.
    EXPECT_EQ(leo_certificado_representante(QStringLiteral("51515")), "");

    ASSERT_TRUE(gl_representante->cargo(gl_representante->Codigo));
    TfrmRepresentante g;
    g.cargo_form();
    g.show();
    tecleo(g.nombre, QStringLiteral("OTRO"));
    pulso(g.BitBtn2);
    EXPECT_EQ(gl_representante->nombre, "SIN FIRMA");
    // The query needs no condition, since this test saves a single representative.
    EXPECT_EQ(texto("select nombre from TR600029"), "SIN FIRMA");
}

TEST_P(FormularioRepresentante, ImportarCertificadoDesdeElFormulario)
{
    gl_x509_certificate = std::make_unique<TX509Certificate>();
    gl_representante->inicializo();
    TfrmRepresentante f;
    EXPECT_EQ(f.importar_certificado->objectName(), "importar_certificado");
    // One answer per attempt: the wrong password, then the right one.
    QStringList respuestas{QStringLiteral("mala"), QStringLiteral("clave")};
    int preguntas = 0;
    // Stands in for asking the user. It uses both locals by reference, so they must live as long
    // as the form can import.
    f.pido_clave = [&](const QString&) -> std::optional<QString> {
        ++preguntas;
        return respuestas.takeFirst();
    };
    const QString archivo = p12(QStringLiteral("nueva firma.pfx"), certificado("FIRMA NUEVA"));
    // A wrong password ends the attempt with a message and is not asked again, as the total of two
    // questions confirms. Nothing is added to the list.
    EXPECT_FALSE(f.importo_certificado_archivo(archivo));
    EXPECT_EQ(errores(), std::vector<QString>{"La contraseña del certificado es incorrecta"});
    EXPECT_EQ(f.certificados->count(), 0);
    EXPECT_TRUE(f.importo_certificado_archivo(archivo));
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion), std::vector<QString>{"Certificado importado: FIRMA NUEVA"});
    // The combo is refilled by the import itself, without reopening the form.
    EXPECT_EQ(textos(f.certificados), QStringList{"FIRMA NUEVA"});
    EXPECT_EQ(preguntas, 2);
    // The run's holder sees it too.
    EXPECT_TRUE(gl_x509_certificate->LoadByCommonName(QStringLiteral("FIRMA NUEVA")));
    EXPECT_TRUE(gl_x509_certificate->HasPrivateKey());
}

TEST_P(FormularioRepresentante, ElegirRepresentante)
{
    // The code is kept to compare with what the form returns, because the combo shows only names.
    const int ana = representante_(QStringLiteral("ANA"), 2, QStringLiteral("1"));
    representante_(QStringLiteral("BETO"), 2, QStringLiteral("2"));
    TFormSelRep f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Seleccion de Representante");
    EXPECT_EQ(textos(f.representantes), (QStringList{"ANA", "BETO"}));
    // Nothing is chosen when the form opens, so accepting at once is refused and the focus goes to
    // the combo.
    pulso(f.BitBtn1);
    EXPECT_EQ(errores(), std::vector<QString>{"Debe seleccionar Representante"});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.focusWidget(), f.representantes);
    elijo(f.representantes, QStringLiteral("ANA"));
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.codigo_elegido(), ana);
    EXPECT_EQ(f.nombre_elegido(), "ANA");
}

// Runs each test of the fixture on the engines, as in the company tests.
INSTANCIO_MOTORES(FormularioRepresentante);
