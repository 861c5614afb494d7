// The certificate holder over the user's certificate store: selection by common name, the
// combo of certificates offered to a representative, the plain fields of a loaded certificate
// and the other ways of loading one.
#include "customs/x509cert.h"

#include "base/errores.h"
#include "base/reloj.h"
#include "platform/almacen_certificados.h"

#include "support/certificados_prueba.h"
#include "support/enlace_ajeno_prueba.h"
#include "support/qt_gtest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/objects.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The moment every test of this file runs at.
const QDateTime kAhora(QDate(2025, 6, 10), QTime(12, 0), Qt::UTC);

class CertificadoX509 : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(carpeta_certificados()).removeRecursively();
        olvido_claves_certificados();
        ASSERT_TRUE(origen.isValid());
    }
    void TearDown() override
    {
        QDir(carpeta_certificados()).removeRecursively();
        olvido_claves_certificados();
    }

    // Imports a new certificate into the store under the file name given (its store position).
    void al_almacen(const QString& archivo, const CertificadoPrueba& c)
    {
        const QString p12 = escribo_pkcs12(origen.path(), archivo, c, QStringLiteral("clave"));
        const auto r = importo_pkcs12(p12, [](const QString&) { return std::optional<QString>(QStringLiteral("clave")); });
        ASSERT_TRUE(r.importado) << r.error.toStdString();
    }
    static CertificadoPrueba certificado(const QString& cn, const QDateTime& desde, const QDateTime& hasta)
    {
        CertificadoPrueba c;
        c.cn = cn;
        c.desde = desde;
        c.hasta = hasta;
        return c;
    }

    QTemporaryDir origen;
    RelojFijo reloj{kAhora};
};

}  // namespace

TEST_F(CertificadoX509, SeleccionPorNombreComun)
{
    CertificadoPrueba primero = certificado("FIRMA", kAhora.addYears(-1), kAhora.addYears(1));
    primero.serie = QByteArray::fromHex("01");
    CertificadoPrueba segundo = primero;
    segundo.serie = QByteArray::fromHex("02");
    CertificadoPrueba vencido = certificado("FIRMA", kAhora.addYears(-2), kAhora.addSecs(-1));
    vencido.serie = QByteArray::fromHex("03");
    CertificadoPrueba futuro = certificado("FUTURO", kAhora.addDays(1), kAhora.addYears(1));
    CertificadoPrueba solo_vencido = certificado("VIEJO", kAhora.addYears(-2), kAhora);   // ends right now
    al_almacen("a.p12", primero);
    al_almacen("b.p12", segundo);
    al_almacen("c.p12", vencido);       // last in the store, but no longer valid
    al_almacen("d.p12", futuro);
    al_almacen("e.p12", solo_vencido);

    TX509Certificate x;
    ASSERT_TRUE(x.LoadByCommonName("FIRMA"));
    EXPECT_EQ(x.SerialNumber(), "02");                     // the valid one listed last
    EXPECT_TRUE(x.HasPrivateKey());

    struct Caso {
        const char* nombre;
        bool elegido;
    };
    const Caso casos[] = {
        {"firma", false},       // the name is compared with case
        {" FIRMA", false},      // and without trimming
        {"VIEJO", false},       // its validity ends now: not later than now
        {"FUTURO", true},       // the start of validity is not looked at here
        {"NADIE", false},
    };
    for (const Caso& c : casos) {
        TX509Certificate y;
        ASSERT_TRUE(y.LoadByCommonName("FIRMA"));
        EXPECT_EQ(y.LoadByCommonName(QString::fromUtf8(c.nombre)), c.elegido) << c.nombre;
        if (!c.elegido) {
            EXPECT_EQ(y.Subject().CommonName, "FIRMA") << c.nombre;     // the previous one stays
        }
    }
}

TEST_F(CertificadoX509, ComboDeCertificadosVigentesConClave)
{
    const QDateTime en_3h = kAhora.addSecs(3 * 3600);
    al_almacen("1.p12", certificado("ZETA", kAhora.addYears(-1), kAhora.addYears(1)));
    al_almacen("2.p12", certificado("EMPIEZA PRONTO", kAhora.addSecs(2 * 3600), kAhora.addYears(1)));
    al_almacen("3.p12", certificado("TERMINA PRONTO", kAhora.addYears(-1), kAhora.addSecs(2 * 3600)));
    al_almacen("4.p12", certificado("EN EL BORDE", en_3h, en_3h));          // both ends included
    al_almacen("5.p12", certificado("EMPIEZA TARDE", kAhora.addSecs(4 * 3600), kAhora.addYears(1)));
    CertificadoPrueba sin_clave = certificado("SIN CLAVE", kAhora.addYears(-1), kAhora.addYears(1));
    sin_clave.con_clave = false;
    al_almacen("6.p12", sin_clave);
    al_almacen("7.p12", certificado("ZETA", kAhora.addYears(-1), kAhora.addYears(2)));

    TX509Certificate x;
    ListaEnMemoria combo;
    combo.agrego("de antes", 0);
    x.cargo_combo_certificados(combo, true, true);
    EXPECT_EQ(combo.textos(), (QStringList{"EMPIEZA PRONTO", "EN EL BORDE", "ZETA", "ZETA"}));

    x.cargo_combo_certificados(combo, true, false);
    EXPECT_EQ(combo.textos(), (QStringList{"EMPIEZA PRONTO", "EN EL BORDE", "SIN CLAVE", "ZETA", "ZETA"}));
    x.cargo_combo_certificados(combo, false, false);
    EXPECT_EQ(combo.cantidad(), 7);

    // A certificate without its key may be selected, and says so.
    ASSERT_TRUE(x.LoadByCommonName("SIN CLAVE"));
    EXPECT_FALSE(x.HasPrivateKey());
    QString error;
    EXPECT_EQ(x.clave_privada([](const QString&) { return std::optional<QString>(QStringLiteral("clave")); }, &error),
              nullptr);
    EXPECT_EQ(error, "El certificado no tiene clave privada");
}

TEST_F(CertificadoX509, UnaImportacionPosteriorSeOfreceSinRecargar)
{
    al_almacen("1.p12", certificado("PRIMERO", kAhora.addYears(-1), kAhora.addYears(1)));
    TX509Certificate x;
    ASSERT_TRUE(x.LoadByCommonName("PRIMERO"));
    EXPECT_FALSE(x.LoadByCommonName("SEGUNDO"));

    // Imported after the holder read the store: every choice from the store sees it, and the
    // certificate already chosen keeps its place (and so its key) in the list read again.
    CertificadoPrueba segundo = certificado("SEGUNDO", kAhora.addYears(-1), kAhora.addYears(1));
    segundo.sujeto = {{NID_serialNumber, "RUC210000120011"}};
    segundo.con_clave = false;
    al_almacen("0.p12", segundo);       // first in the store's order
    ListaEnMemoria combo;
    x.cargo_combo_certificados(combo, true, false);
    EXPECT_EQ(combo.textos(), (QStringList{"PRIMERO", "SEGUNDO"}));
    EXPECT_TRUE(x.HasPrivateKey());
    EXPECT_EQ(x.Subject().CommonName, "PRIMERO");

    TX509Certificate y;
    al_almacen("2.p12", certificado("TERCERO", kAhora.addYears(-1), kAhora.addYears(1)));
    EXPECT_TRUE(y.LoadByRUT("210000120011"));
    EXPECT_EQ(y.Subject().CommonName, "SEGUNDO");
    EXPECT_TRUE(y.LoadByCommonName("TERCERO"));
    EXPECT_TRUE(y.HasPrivateKey());
}

TEST_F(CertificadoX509, DatosDelCertificado)
{
    CertificadoPrueba c = certificado("JUAN PEREZ", kAhora.addYears(-1), kAhora.addYears(1));
    c.serie = QByteArray::fromHex("0100");
    c.alias = QStringLiteral("Firma de Juan");
    // A surname (written SN by OpenSSL) before the serialNumber that carries the RUT.
    c.sujeto = {{NID_countryName, "UY"},
                {NID_organizationName, "TRANSPORTES SUR"},
                {NID_organizationalUnitName, "FIRMA"},
                {NID_localityName, "MONTEVIDEO"},
                {NID_stateOrProvinceName, "MONTEVIDEO"},
                {NID_surname, "RUCXPEREZ000000"},
                {NID_serialNumber, "RUC210000120011"},
                {NID_pkcs9_emailAddress, "juan@example.com"}};
    c.emisor = {{NID_countryName, "UY"}, {NID_organizationName, "Example"}, {NID_commonName, "Example CA"}};
    al_almacen("juan.p12", c);

    TX509Certificate x;
    ASSERT_TRUE(x.LoadByCommonName("JUAN PEREZ"));
    EXPECT_EQ(x.Rut(), "210000120011");
    EXPECT_EQ(x.SerialNumber(), "0100");
    EXPECT_EQ(x.SerialNumberDec(), "256");
    EXPECT_EQ(x.Subject().SerialNumber, "0100");
    EXPECT_EQ(x.Subject().CommonName, "JUAN PEREZ");
    EXPECT_EQ(x.Subject().FullName, "Firma de Juan");
    EXPECT_EQ(x.Subject().Country, "UY");
    EXPECT_EQ(x.Subject().Organization, "TRANSPORTES SUR");
    EXPECT_EQ(x.Subject().OrganizationUnit, "FIRMA");
    EXPECT_EQ(x.Subject().Locality, "MONTEVIDEO");
    EXPECT_EQ(x.Subject().State, "MONTEVIDEO");
    EXPECT_EQ(x.Subject().Email, "juan@example.com");
    EXPECT_EQ(x.Issuer().CommonName, "Example CA");
    EXPECT_EQ(x.Issuer().FullName, "Example CA");
    EXPECT_EQ(x.Issuer().UniqueID, "CN=Example CA,O=Example,C=UY");
    EXPECT_EQ(x.ValidFrom(), kAhora.addYears(-1));
    EXPECT_EQ(x.ValidTo(), kAhora.addYears(1));
    EXPECT_FALSE(x.IsExpired());
    EXPECT_TRUE(nombre_en_barras(x.certificado(), false).contains("/surname=RUCXPEREZ000000/SN=RUC210000120011"));

    // The tax number is looked for behind "/SN=" by the search, without the "RUC" test.
    TX509Certificate y;
    EXPECT_TRUE(y.LoadByRUT("210000120011"));
    EXPECT_EQ(y.Subject().CommonName, "JUAN PEREZ");
    EXPECT_FALSE(y.LoadByRUT("RUCXPEREZ000"));
    EXPECT_FALSE(y.LoadByIssuerSerial("CN=Example CA", "256"));
}

TEST_F(CertificadoX509, SinNumeroDeSerieRucElRutQuedaVacio)
{
    CertificadoPrueba c = certificado("SIN RUT", kAhora.addYears(-1), kAhora.addYears(1));
    c.sujeto = {{NID_surname, "RUC210000120011"}};      // a surname never gives the RUT
    al_almacen("x.p12", c);
    TX509Certificate x;
    ASSERT_TRUE(x.LoadByCommonName("SIN RUT"));
    EXPECT_EQ(x.Rut(), "");
    EXPECT_EQ(x.SerialNumber(), "0A");
    EXPECT_EQ(x.SerialNumberDec(), "10");
}

TEST(HexADecimal, TablaDeCasos)
{
    struct Caso {
        const char* hex;
        const char* decimal;
    };
    const Caso casos[] = {
        {"0A", "10"},
        {"0100", "256"},
        {"FF", "255"},
        {"00", ""},
        {"", ""},
        // 2 to the power 190, the largest single entry of a 58-digit table.
        {"400000000000000000000000000000000000000000000000", "1569275433846670190958947355801916604025588861116008628224"},
        {"zz", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(hex_a_decimal(QString::fromLatin1(c.hex)), QString::fromLatin1(c.decimal)) << c.hex;
}

TEST_F(CertificadoX509, ArchivosYBase64)
{
    CertificadoPrueba c = certificado("ARCHIVO", kAhora.addYears(-1), kAhora.addYears(1));
    const QString p12 = escribo_pkcs12(origen.path(), "archivo.p12", c, "clave");
    QFile danado(origen.path() + "/danado.pfx");
    ASSERT_TRUE(danado.open(QIODevice::WriteOnly));
    danado.write("no es un certificado");
    danado.close();

    TX509Certificate x;
    EXPECT_FALSE(x.LoadFromPfx(origen.path() + "/no_existe.pfx", "clave"));
    EXPECT_FALSE(x.LoadFromPfx(p12, "mala"));
    EXPECT_FALSE(x.LoadFromPfx(danado.fileName(), "clave"));
    EXPECT_EQ(x.certificado(), nullptr);
    ASSERT_TRUE(x.LoadFromPfx(p12, "clave"));
    EXPECT_TRUE(x.HasPrivateKey());
    EXPECT_EQ(x.Subject().CommonName, "ARCHIVO");

    // base64 in one line, and in the 64-column lines a signature carries.
    const QString una_linea = x.GetEncodeCert();
    EXPECT_FALSE(una_linea.contains('\n'));
    QString en_lineas;
    for (int i = 0; i < una_linea.size(); i += 64)
        en_lineas += una_linea.mid(i, 64) + QLatin1Char('\n');
    TX509Certificate y;
    EXPECT_TRUE(y.LoadFromBase64(en_lineas));
    EXPECT_EQ(y.Subject().CommonName, "ARCHIVO");
    EXPECT_FALSE(y.HasPrivateKey());
    EXPECT_THROW(y.LoadFromBase64("esto no es base64 de un certificado!"), ErrorBase);
    EXPECT_EQ(y.Subject().CommonName, "ARCHIVO");

    // Written as a certificate bundle and read back; a PKCS#12 without password reads too.
    const QString p7 = origen.path() + "/cert.p7b";
    ASSERT_TRUE(x.SaveToFile(p7));
    TX509Certificate z;
    ASSERT_TRUE(z.LoadFromFile(p7));
    EXPECT_EQ(z.GetEncodeCert(), una_linea);
    EXPECT_FALSE(z.LoadFromFile(danado.fileName()));
    EXPECT_FALSE(TX509Certificate().SaveToFile(origen.path() + "/vacio.p7b"));
    // Never through another account's link to a folder of the user's.
    const EnlaceAjeno plantado(QStringLiteral("cert.p7b"));
    if (plantado.armado) {
        EXPECT_FALSE(x.SaveToFile(plantado.enlace + "/cert.p7b"));
        EXPECT_TRUE(plantado.intacto());
    }
    const QString sin_clave = escribo_pkcs12(origen.path(), "abierto.p12", c, "");
    ASSERT_TRUE(z.LoadFromFile(sin_clave));
    EXPECT_TRUE(z.HasPrivateKey());
}

TEST_F(CertificadoX509, LaClaveDelAlmacenSePideAlFirmar)
{
    al_almacen("f.p12", certificado("FIRMANTE", kAhora.addYears(-1), kAhora.addYears(1)));
    olvido_claves_certificados();
    TX509Certificate x;
    ASSERT_TRUE(x.LoadByCommonName("FIRMANTE"));
    int preguntas = 0;
    auto pido = [&](const QString&) {
        ++preguntas;
        return std::optional<QString>(QStringLiteral("clave"));
    };
    EXPECT_NE(x.clave_privada(pido), nullptr);
    EXPECT_NE(x.clave_privada(pido), nullptr);
    EXPECT_EQ(preguntas, 1);
}
