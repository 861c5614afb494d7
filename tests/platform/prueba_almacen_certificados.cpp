// The personal certificate store: importing PKCS#12 files (the password asked once), listing
// without passwords, the private key's password asked once per run, the command-line import and
// the password dialog.
#include "platform/almacen_certificados.h"
#include "widgets/clave_certificado.h"

#include "support/certificados_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"
#include "support/utiles_prueba.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <sys/stat.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Permission bits of the file, or -1 when stat fails, so a missing file can't equal 0600 or 0700
// in the checks below.
int modo(const QString& archivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0)
        return -1;
    // The mask drops the file-type bits: a folder's 040700 becomes 0700, which is what the tests
    // compare with.
    return int(st.st_mode & 0777);
}

// A password question answered from a script, counting how often it was asked.
struct Claves {
    QStringList respuestas;     // "<cancelar>" cancels
    QStringList preguntas;
    // The function returned holds `this`, so the Claves has to outlive its use. The question is
    // noted before the answer is chosen, so preguntas counts cancelled and unanswered questions
    // too.
    PidoClaveCertificado funcion()
    {
        return [this](const QString& pregunta) -> std::optional<QString> {
            preguntas << pregunta;
            // A script that has run out answers as a cancel would. One question too many then
            // shows as a failed call and a wrong count, instead of a takeFirst on an empty list.
            if (respuestas.isEmpty())
                return std::nullopt;
            const QString r = respuestas.takeFirst();
            if (r == QLatin1String("<cancelar>"))
                return std::nullopt;
            return r;
        };
    }
};

// Reads the name out of the certificate itself, so a listing is checked by what was stored. The
// X509_NAME belongs to the certificate and must not be freed here.
QString nombre_comun(const CertificadoAlmacenado& c)
{
    X509_NAME* n = X509_get_subject_name(c.certificado.get());
    // Zero-filled because OpenSSL leaves the buffer alone when the subject has no common name; the
    // result is then an empty string. At most 255 bytes of a name fit.
    char texto[256] = {};
    X509_NAME_get_text_by_NID(n, NID_commonName, texto, sizeof texto);
    return QString::fromUtf8(texto);
}

// The store's folder and the remembered passwords outlive a test, so both are reset before and
// after each one. Without that, a password kept by one test would spare the next its question and
// break the counts.
class AlmacenCertificados : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Repeated here although TearDown does it too: a run that was stopped halfway leaves its
        // certificates behind, and the listing sizes would be off.
        QDir(carpeta_certificados()).removeRecursively();
        olvido_claves_certificados();
        ASSERT_TRUE(origen.isValid());
    }
    void TearDown() override
    {
        QDir(carpeta_certificados()).removeRecursively();
        olvido_claves_certificados();
    }
    // Writes a PKCS#12 in `origen` and returns its path. The default password is the one the
    // scripts give as the right answer.
    QString archivo(const QString& nombre, const CertificadoPrueba& c, const QString& clave = QStringLiteral("s3creta"))
    {
        return escribo_pkcs12(origen.path(), nombre, c, clave);
    }

    // Holds the files to import, apart from the store's folder, so that what gets listed came
    // through an import.
    QTemporaryDir origen;
    // Collects the messages shown to the user; the command-line test reads them by type.
    GrabadorMensajes mensajes;
};

}  // namespace

// Follows one certificate from import to first use with a single scripted answer. The script is
// empty after the import, so a second question anywhere would be cancelled and would raise the
// count above 1.
TEST_F(AlmacenCertificados, ImportarPideLaClaveUnaVezYListaSinClaves)
{
    CertificadoPrueba c;
    c.cn = QStringLiteral("ANA PEREZ");
    c.alias = QStringLiteral("Firma de Ana");
    const QString p12 = archivo(QStringLiteral("ana perez.p12"), c);
    Claves claves;
    claves.respuestas = {QStringLiteral("s3creta")};
    const ResultadoImportacion r = importo_pkcs12(p12, claves.funcion());
    ASSERT_TRUE(r.importado) << r.error.toStdString();
    EXPECT_EQ(r.nombre_comun, "ANA PEREZ");
    EXPECT_EQ(claves.preguntas, QStringList{"Contraseña del certificado ana perez.p12"});

    // Private files in a private folder; the file name made safe.
    EXPECT_EQ(modo(carpeta_certificados()), 0700);
    // The space of "ana perez.p12" becomes an underscore, and the .p12 and the .pem share the base
    // name ana_perez.
    const QString base = carpeta_certificados() + QStringLiteral("/ana_perez");
    EXPECT_EQ(modo(base + QStringLiteral(".p12")), 0600);
    EXPECT_EQ(modo(base + QStringLiteral(".pem")), 0600);
    QFile pem(base + QStringLiteral(".pem"));
    ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
    const QByteArray texto = pem.readAll();
    // The .pem has to be readable without a password for the listing, so neither the password nor
    // a private key may be in it.
    EXPECT_FALSE(texto.contains("s3creta"));
    EXPECT_FALSE(texto.contains("PRIVATE KEY"));

    // Listing asks nothing.
    const auto lista = listo_certificados();
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(nombre_comun(lista[0]), "ANA PEREZ");
    EXPECT_TRUE(lista[0].tiene_clave);
    EXPECT_EQ(lista[0].nombre_amigable, "Firma de Ana");
    EXPECT_EQ(claves.preguntas.size(), 1);

    // The password given at the import serves the first signature of the run.
    QString error;
    // The script has no answers left, so a key can come back here only from the password
    // remembered at the import.
    EXPECT_NE(clave_privada(lista[0], claves.funcion(), &error), nullptr) << error.toStdString();
    EXPECT_EQ(claves.preguntas.size(), 1);
}

// Forgetting the passwords after the import stands for a restart: the files stay and the password
// is gone, so the first use of the key has to ask.
TEST_F(AlmacenCertificados, LaClaveSePideLaPrimeraVezQueFirmaYSeRecuerdaEnLaCorrida)
{
    const QString p12 = archivo(QStringLiteral("firma.p12"), CertificadoPrueba());
    Claves importacion;
    importacion.respuestas = {QStringLiteral("s3creta")};
    ASSERT_TRUE(importo_pkcs12(p12, importacion.funcion()).importado);
    olvido_claves_certificados();        // a new run

    const auto lista = listo_certificados();
    ASSERT_EQ(lista.size(), 1u);
    Claves firma;
    // One answer per call: "otra" gives the wrong-password error, the cancel gives an error of its
    // own, and "s3creta" gives the key. The third question shows that neither failure was
    // remembered.
    firma.respuestas = {QStringLiteral("otra"), QStringLiteral("<cancelar>"), QStringLiteral("s3creta")};
    QString error;
    EXPECT_EQ(clave_privada(lista[0], firma.funcion(), &error), nullptr);
    EXPECT_EQ(error, "La contraseña del certificado es incorrecta");
    EXPECT_EQ(clave_privada(lista[0], firma.funcion(), &error), nullptr);
    EXPECT_EQ(error, "No se ingresó la contraseña del certificado");
    EXPECT_NE(clave_privada(lista[0], firma.funcion(), &error), nullptr);
    EXPECT_EQ(firma.preguntas.size(), 3);
    // The question ends with the certificate's common name, here the default PRUEBA, so the user
    // knows which password is wanted.
    EXPECT_TRUE(firma.preguntas[0].endsWith("PRUEBA"));
    // Kept for the rest of the run.
    EXPECT_NE(clave_privada(lista[0], firma.funcion(), &error), nullptr);
    EXPECT_EQ(firma.preguntas.size(), 3);
}

// Each row is refused for a different reason. The number of questions matters as much as the
// message: a file that can't be imported is refused before the user is asked for a password.
TEST_F(AlmacenCertificados, ArchivosQueNoSeImportan)
{
    QFile danado(origen.path() + QStringLiteral("/danado.p12"));
    ASSERT_TRUE(danado.open(QIODevice::WriteOnly));
    // Cut to its first 200 bytes, the PKCS#12 no longer parses, which is found without a password;
    // hence 0 questions although an answer is ready.
    danado.write(creo_pkcs12(CertificadoPrueba(), QStringLiteral("x")).left(200));
    danado.close();
    // A pipe nobody writes to would hold a plain read forever; a file over the size limit.
    const QString tuberia = origen.path() + QStringLiteral("/tuberia.p12");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    QFile grande(origen.path() + QStringLiteral("/grande.p12"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    // Growing the file sets its size without writing a megabyte. One byte over the limit is the
    // smallest size that must be refused.
    ASSERT_TRUE(grande.resize(TAMANO_MAXIMO_CERTIFICADO + 1));
    grande.close();
    // The temporary folder's name differs in each run, so the expected text is built here. It has
    // to live as long as `casos`, which keeps a pointer into it.
    const QByteArray carpeta = QFileInfo(origen.path()).fileName().toUtf8();

    struct Caso {
        QString archivo;
        QStringList respuestas;
        // The whole message expected, except in the folder's row, where it is just the folder's
        // name and the loop adds the rest.
        const char* error;
        int preguntas;
        // Tells a user's cancel from a failure: a cancel has this set and an empty error.
        bool cancelado;
    };
    const Caso casos[] = {
        {archivo(QStringLiteral("bueno.p12"), CertificadoPrueba()), {QStringLiteral("mala")},
         "La contraseña del certificado es incorrecta", 1, false},
        {danado.fileName(), {QStringLiteral("x")}, "El archivo danado.p12 no es un certificado PKCS#12 valido", 0,
         false},
        {origen.path() + QStringLiteral("/no_existe.p12"), {}, "No se pudo leer el archivo no_existe.p12", 0, false},
        {QStringLiteral("/dev/zero"), {QStringLiteral("x")},
         "zero no es un archivo común (es una carpeta, un dispositivo o una tubería)", 0, false},
        {tuberia, {QStringLiteral("x")}, "tuberia.p12 no es un archivo común (es una carpeta, un dispositivo o una tubería)",
         0, false},
        {origen.path(), {QStringLiteral("x")}, carpeta.constData(), 0, false},
        {grande.fileName(), {QStringLiteral("x")}, "El archivo grande.p12 es demasiado grande: admite como máximo 1048576 bytes",
         0, false},
        {archivo(QStringLiteral("cancelado.p12"), CertificadoPrueba()), {QStringLiteral("<cancelar>")}, "", 1, true},
    };
    for (const Caso& c : casos) {
        // A new script for each row, so the count starts at 0.
        Claves claves;
        claves.respuestas = c.respuestas;
        const ResultadoImportacion r = importo_pkcs12(c.archivo, claves.funcion());
        EXPECT_FALSE(r.importado) << c.error;
        if (c.archivo == origen.path())
            EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error) + QStringLiteral(" no es un archivo común")))
                << r.error.toStdString();
        else
            EXPECT_EQ(r.error, QString::fromUtf8(c.error));
        EXPECT_EQ(r.cancelado, c.cancelado) << c.error;
        EXPECT_EQ(claves.preguntas.size(), c.preguntas) << c.error;
        // The wrong password typed in the first row must not be echoed in the message.
        EXPECT_FALSE(r.error.contains(QStringLiteral("mala")));
    }
    // After eight refusals the store is still empty: a failed import leaves no certificate behind.
    EXPECT_TRUE(listo_certificados().empty());
}

TEST_F(AlmacenCertificados, OrdenDeNombresDeArchivoCertificadoSinClaveYReimportacion)
{
    CertificadoPrueba sin_clave;
    sin_clave.cn = QStringLiteral("SOLO PUBLICO");
    sin_clave.con_clave = false;
    CertificadoPrueba b;
    b.cn = QStringLiteral("BETA");
    Claves claves;
    // Four answers for four imports: b.p12, a.p12, B.p12 and b.p12 again. If asking for the key of
    // the keyless certificate used one up, the last import would be cancelled and fail.
    claves.respuestas = {QStringLiteral("s3creta"), QStringLiteral("s3creta"), QStringLiteral("s3creta"),
                         QStringLiteral("s3creta")};
    const QString archivo_b = archivo(QStringLiteral("b.p12"), b);
    ASSERT_TRUE(importo_pkcs12(archivo_b, claves.funcion()).importado);
    ASSERT_TRUE(importo_pkcs12(archivo(QStringLiteral("a.p12"), sin_clave), claves.funcion()).importado);
    CertificadoPrueba c;
    c.cn = QStringLiteral("BETA");      // another certificate of the same name, another file name
    ASSERT_TRUE(importo_pkcs12(archivo(QStringLiteral("B.p12"), c), claves.funcion()).importado);

    // B.p12 and b.p12 hold the same common name but stay two entries, as file names that differ in
    // case are different names. By character code 'B' (66) comes before 'a' (97) and 'b' (98).
    auto lista = listo_certificados();
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(QFileInfo(lista[0].archivo_pem).fileName(), "B.pem");     // file-name order, capitals first
    EXPECT_EQ(QFileInfo(lista[1].archivo_pem).fileName(), "a.pem");
    EXPECT_EQ(QFileInfo(lista[2].archivo_pem).fileName(), "b.pem");
    EXPECT_FALSE(lista[1].tiene_clave);
    QString error;
    EXPECT_EQ(clave_privada(lista[1], claves.funcion(), &error), nullptr);
    EXPECT_EQ(error, "El certificado no tiene clave privada");

    // The same certificate imported again replaces its files.
    ASSERT_TRUE(importo_pkcs12(archivo_b, claves.funcion()).importado);
    EXPECT_EQ(listo_certificados().size(), 3u);

    // A PKCS#12 that is gone leaves its certificate listed without key.
    QFile::remove(lista[2].archivo_p12);
    // Listed anew because tiene_clave was filled in by the earlier listing. The .pem is still
    // there, so b.pem keeps position 2.
    lista = listo_certificados();
    EXPECT_FALSE(lista[2].tiene_clave);
}

// The switch name matches in either case, while its value keeps its spaces and capitals; given
// twice, the last one wins. The import returns -1 without the switch, 0 when imported and 1 when
// it failed.
TEST_F(AlmacenCertificados, InterruptorDeLineaDeComandos)
{
    EXPECT_FALSE(archivo_certificado_en_argumentos({"/ALIAS=MIC"}).has_value());
    EXPECT_EQ(archivo_certificado_en_argumentos({"/certificado=/tmp/Mi Firma.p12", "/ALIAS=X"}),
              QStringLiteral("/tmp/Mi Firma.p12"));
    EXPECT_EQ(archivo_certificado_en_argumentos({"/CERTIFICADO=a.p12", "/CERTIFICADO=b.p12"}), QStringLiteral("b.p12"));

    Claves claves;
    // The call without the switch must not ask, so "s3creta" is left for the first import and
    // "mala" makes the second fail.
    claves.respuestas = {QStringLiteral("s3creta"), QStringLiteral("mala")};
    EXPECT_EQ(importo_certificado_por_argumentos({"/ALIAS=MIC"}, claves.funcion()), -1);
    const QString p12 = archivo(QStringLiteral("linea.p12"), CertificadoPrueba());
    EXPECT_EQ(importo_certificado_por_argumentos({QStringLiteral("/CERTIFICADO=") + p12}, claves.funcion()), 0);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion), std::vector<QString>{"Certificado importado: PRUEBA"});
    EXPECT_EQ(importo_certificado_por_argumentos({QStringLiteral("/CERTIFICADO=") + p12}, claves.funcion()), 1);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              std::vector<QString>{"La contraseña del certificado es incorrecta"});
}

TEST_F(AlmacenCertificados, DialogoDeClaveOcultaElTexto)
{
    QString titulo;
    bool oculta = false;
    // The dialog blocks its caller, so the answer is scheduled beforehand: a zero timer fires once
    // the dialog's own event loop runs. The locals captured by reference are still alive then, as
    // the test is waiting in the call.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        titulo = d->windowTitle();
        auto* edit = d->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        oculta = edit->echoMode() == QLineEdit::Password;
        d->setTextValue(QStringLiteral("s3creta"));
        d->accept();
    });
    EXPECT_EQ(pido_clave_certificado(QStringLiteral("Contraseña del certificado x.p12")), QStringLiteral("s3creta"));
    EXPECT_EQ(titulo, "Certificado");
    EXPECT_TRUE(oculta);

    // The second dialog is rejected, which has to give no value at all and not an empty password.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    EXPECT_FALSE(pido_clave_certificado(QStringLiteral("Contraseña")).has_value());
}
