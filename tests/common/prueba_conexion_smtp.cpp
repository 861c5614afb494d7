// The SMTP connection test against local mail servers on 127.0.0.1: plain, silent, closing at
// once, with STARTTLS and with TLS from the first byte.
#include "network/prueba_smtp.h"
#include "support/bases_prueba.h"
#include "support/certificado_servidor_prueba.h"
#include "support/servidor_smtp_prueba.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// pruebo_conexion_smtp takes the port as text, so the number the server listens on is written out
// in decimal.
QString puerto_de(const ServidorSmtpPrueba& s)
{
    return QString::number(s.puerto());
}

// A port of 127.0.0.1 on which nothing listens.
int puerto_cerrado()
{
    // The socket is bound but never listens, so a client that tries the port after the close is
    // refused at once instead of waiting for an answer.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zero left in sin_port asks the system to pick a free port when bind runs.
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    ::bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&dir), &largo);
    ::close(s);
    // By now getsockname has replaced the zero with the port really assigned, which is in network
    // byte order.
    return ntohs(dir.sin_port);
}

// The match is a case-sensitive prefix. rfind with position 0 looks only at the start, so "AUTH"
// finds "AUTH LOGIN" but not an "EHLO" line that mentions AUTH further on.
bool hay_comando(const std::vector<std::string>& comandos, const std::string& verbo)
{
    for (const std::string& c : comandos)
        if (c.rfind(verbo, 0) == 0)
            return true;
    return false;
}

// Verbs of the commands, in order.
std::vector<std::string> verbos(const std::vector<std::string>& comandos)
{
    std::vector<std::string> r;
    // A command without arguments has no space; find then gives npos and substr keeps the whole
    // text, so "QUIT" stays "QUIT" while "EHLO x" becomes "EHLO".
    for (const std::string& c : comandos)
        r.push_back(c.substr(0, c.find(' ')));
    return r;
}

// A certificate for 127.0.0.1, trusted by the program only when asked.
class ConCertificado : public ::testing::Test {
protected:
    // Each test begins with a certificate ready and no trust in it. One that needs the handshake
    // to succeed calls confio() first.
    void SetUp() override
    {
        carpeta = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("smtp_cert"));
        ASSERT_TRUE(creo_certificado(carpeta, QStringLiteral("servidor"), QStringLiteral("IP:127.0.0.1"), QStringLiteral("127.0.0.1")));
        // The server reads the same pair of files that creo_certificado has just written under the
        // name "servidor", so the names here must follow the one passed there.
        opciones.certificado = QDir(carpeta).filePath(QStringLiteral("servidor.crt"));
        opciones.clave = QDir(carpeta).filePath(QStringLiteral("servidor.key"));
        confio_en_certificado(QString());
    }
    // Trust is kept outside the fixture. Clearing it here also covers a test that stops at a
    // failed ASSERT, so the next test does not inherit the certificate.
    void TearDown() override { confio_en_certificado(QString()); }
    void confio() { confio_en_certificado(opciones.certificado); }

    QString carpeta;
    // SetUp fills in only the certificate and key; the test must set modo before it builds the
    // server from these options.
    OpcionesSmtp opciones;
};

}  // namespace

// Without validation the port does not matter: 465 gives no TLS either. With validation 465 means
// TLS from the first byte, and the other ports tried require STARTTLS rather than merely
// preferring it.
TEST(ProteccionSmtp, SegunValidacionYPuerto)
{
    const struct {
        bool validar;
        int puerto;
        TlsSmtp esperado;
    } casos[] = {
        {false, 25, TlsSmtp::Ninguno},   {false, 465, TlsSmtp::Ninguno}, {true, 465, TlsSmtp::Implicito},
        {true, 587, TlsSmtp::Requerido}, {true, 25, TlsSmtp::Requerido}, {true, 2525, TlsSmtp::Requerido},
    };
    for (const auto& c : casos)
        EXPECT_EQ(tls_smtp(c.validar, c.puerto), c.esperado) << c.validar << " " << c.puerto;
}

// Blanks around the number are accepted, blanks inside it are not. 1 and 65535 pass, while their
// neighbours 0 and 65536 are refused.
TEST(PuertoSmtp, SoloNumerosDeUnoA65535)
{
    const struct {
        const char* texto;
        int puerto;     // 0: refused
    } casos[] = {
        {"25", 25}, {" 587 ", 587}, {"65535", 65535}, {"1", 1},  {"abc", 0}, {"", 0},   {"0", 0},
        {"65536", 0}, {"-25", 0},   {"2 5", 0},       {"25a", 0}, {"0x19", 0}, {"4.5", 0},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        if (c.puerto) {
            EXPECT_EQ(leo_puerto_smtp(texto), c.puerto) << c.texto;
            continue;
        }
        // A refusal is an exception, not a special return value. If the call returns, ADD_FAILURE
        // records it and the loop goes on with the next text.
        try {
            leo_puerto_smtp(texto);
            ADD_FAILURE() << "aceptado: " << c.texto;
        } catch (const ErrorBase& e) {
            // The message quotes the text exactly as it was given, so the empty text shows up as a
            // bare pair of quotes.
            EXPECT_EQ(e.texto(), QStringLiteral("\"%1\" no es un número de puerto válido (de 1 a 65535)").arg(texto));
        }
    }
}

TEST(PruebaSmtp, ServidorQueSaludaConectaSinIniciarSesion)
{
    ServidorSmtpPrueba servidor(ModoSmtp::Saludo);
    ASSERT_GT(servidor.puerto(), 0);
    EXPECT_EQ(pruebo_conexion_smtp(QStringLiteral("127.0.0.1"), puerto_de(servidor), false),
              QStringList{QStringLiteral("Conectado ok")});
    // Greeting answered, goodbye said; nothing is logged in and no mail is sent.
    EXPECT_EQ(verbos(servidor.comandos()), (std::vector<std::string>{"EHLO", "QUIT"}));
    EXPECT_EQ(servidor.conexiones(), 1);
}

TEST(PruebaSmtp, FallasDeConexionMuestranElErrorYNoConectado)
{
    ServidorSmtpPrueba cierra(ModoSmtp::CierraEnSeguida);
    ServidorSmtpPrueba mudo(ModoSmtp::Mudo);
    const QString cerrado = QString::number(puerto_cerrado());
    // inicio_error is only the start of the expected first message, since what follows it may
    // depend on the system.
    const struct {
        const char* caso;
        QString host;
        QString puerto;
        QString inicio_error;
    } casos[] = {
        {"cierra en seguida", QStringLiteral("127.0.0.1"), puerto_de(cierra),
         QStringLiteral("Error : El servidor de correo 127.0.0.1:") + puerto_de(cierra)},
        {"no responde", QStringLiteral("127.0.0.1"), puerto_de(mudo),
         QStringLiteral("Error : El servidor de correo 127.0.0.1:") + puerto_de(mudo) + QStringLiteral(" no respondió a tiempo")},
        {"nadie escucha", QStringLiteral("127.0.0.1"), cerrado,
         QStringLiteral("Error : No se pudo conectar con el servidor de correo 127.0.0.1:") + cerrado},
        {"puerto no numérico", QStringLiteral("127.0.0.1"), QStringLiteral("abc"),
         QStringLiteral("Error : \"abc\" no es un número de puerto válido (de 1 a 65535)")},
        {"sin host", QStringLiteral("  "), QStringLiteral("25"), QStringLiteral("Error : Falta el servidor de correo (Host)")},
        {"host que no es un nombre", QStringLiteral("a b@c"), QStringLiteral("25"),
         QStringLiteral("Error : \"a b@c\" no es un nombre ni una dirección de servidor válidos")},
    };
    // Both servers live through the whole loop, but just one case points at each, which is what
    // lets the connection counts be checked at the end.
    for (const auto& c : casos) {
        // The silent server is given up at 600 ms and said so ("no respondió a tiempo"); it
        // would close the connection itself after 5 s, which reads otherwise.
        const QStringList m = pruebo_conexion_smtp(c.host, c.puerto, false, 600);
        ASSERT_EQ(m.size(), 2) << c.caso;
        EXPECT_TRUE(m[0].startsWith(c.inicio_error)) << c.caso << ": " << m[0].toStdString();
        EXPECT_EQ(m[1], QStringLiteral("NO Conectado")) << c.caso;
    }
    // One connection each shows that a failed attempt is not repeated.
    EXPECT_EQ(cierra.conexiones(), 1);
    EXPECT_EQ(mudo.conexiones(), 1);
}

// This server greets normally but offers no STARTTLS. With validation on, the test must stop there
// instead of carrying on in clear.
TEST(PruebaSmtp, ConValidacionUnServidorSinTlsSeRechaza)
{
    ServidorSmtpPrueba servidor(ModoSmtp::Saludo);
    const QStringList m = pruebo_conexion_smtp(QStringLiteral("127.0.0.1"), puerto_de(servidor), true, 2000);
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("Error : El servidor de correo 127.0.0.1:") + puerto_de(servidor)
                                + QStringLiteral(" no acepta el cambio a conexión segura (STARTTLS)")))
        << m[0].toStdString();
    EXPECT_EQ(m[1], QStringLiteral("NO Conectado"));
    // Neither a login nor a mail may have been started over the unprotected connection.
    EXPECT_FALSE(hay_comando(servidor.comandos(), "AUTH"));
    EXPECT_FALSE(hay_comando(servidor.comandos(), "MAIL"));
}

TEST_F(ConCertificado, StarttlsConCertificadoDeConfianza)
{
    confio();
    opciones.modo = ModoSmtp::Starttls;
    ServidorSmtpPrueba servidor(opciones);
    EXPECT_EQ(pruebo_conexion_smtp(QStringLiteral("127.0.0.1"), puerto_de(servidor), true, 3000),
              QStringList{QStringLiteral("Conectado ok")});
    // EHLO again inside TLS, then goodbye; never a login.
    EXPECT_EQ(verbos(servidor.comandos()), (std::vector<std::string>{"EHLO", "STARTTLS", "EHLO", "QUIT"}));
    // The server notes the version of each TLS session, so one entry means one completed
    // handshake.
    const auto versiones = servidor.versiones_tls();
    ASSERT_EQ(versiones.size(), 1u);
    EXPECT_TRUE(versiones[0] == "TLSv1.2" || versiones[0] == "TLSv1.3") << versiones[0];
}

TEST_F(ConCertificado, StarttlsRechazaCertificadosQueNoValen)
{
    opciones.modo = ModoSmtp::Starttls;
    const struct {
        const char* caso;
        bool confiado;
        // The certificate names only the address 127.0.0.1. Reaching the same server as
        // "localhost" therefore fails on the name, even though the certificate itself is trusted.
        const char* host;
    } casos[] = {
        {"no es de confianza", false, "127.0.0.1"},
        {"es de otra dirección", true, "localhost"},
    };
    for (const auto& c : casos) {
        confio_en_certificado(c.confiado ? opciones.certificado : QString());
        // A new server for each case starts with an empty command list, so the checks below see
        // only this attempt.
        ServidorSmtpPrueba servidor(opciones);
        const QStringList m = pruebo_conexion_smtp(QString::fromUtf8(c.host), puerto_de(servidor), true, 3000);
        ASSERT_EQ(m.size(), 2) << c.caso;
        EXPECT_TRUE(m[0].startsWith(QStringLiteral("Error : El certificado del servidor de correo ")))
            << c.caso << ": " << m[0].toStdString();
        EXPECT_EQ(m[1], QStringLiteral("NO Conectado")) << c.caso;
        // STARTTLS having been sent proves that the failure came from the certificate and not from
        // an earlier step.
        EXPECT_TRUE(hay_comando(servidor.comandos(), "STARTTLS")) << c.caso;
        EXPECT_FALSE(hay_comando(servidor.comandos(), "AUTH")) << c.caso;
    }
}

TEST_F(ConCertificado, TlsAnteriorA12SeRechaza)
{
    confio();
    opciones.modo = ModoSmtp::Starttls;
    // The server goes no higher than TLS 1.1 while the client asks for at least 1.2, so they share
    // no version. The certificate is trusted here to rule it out as the cause.
    opciones.version_tls_maxima = TLS1_1_VERSION;
    ServidorSmtpPrueba servidor(opciones);
    const QStringList m = pruebo_conexion_smtp(QStringLiteral("127.0.0.1"), puerto_de(servidor), true, 3000);
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("Error : No se pudo establecer una conexión segura (TLS 1.2 o superior)")))
        << m[0].toStdString();
    EXPECT_EQ(m[1], QStringLiteral("NO Conectado"));
    // No version noted means that no handshake was completed.
    EXPECT_TRUE(servidor.versiones_tls().empty());
}

TEST_F(ConCertificado, TlsDesdeElPrimerByte)
{
    confio();
    opciones.modo = ModoSmtp::TlsImplicito;
    ServidorSmtpPrueba servidor(opciones);

    // tls_smtp gives implicit TLS for port 465, and this server's port is known only at run time,
    // so the mode is set directly on the client.
    ClienteSmtp cliente;
    cliente.Host = QStringLiteral("127.0.0.1");
    cliente.Port = servidor.puerto();
    cliente.UseTLS = TlsSmtp::Implicito;
    cliente.Timeout = 3000;
    cliente.Connect();
    EXPECT_TRUE(cliente.Connected());
    cliente.Disconnect();
    EXPECT_FALSE(cliente.Connected());
    EXPECT_EQ(verbos(servidor.comandos()), (std::vector<std::string>{"EHLO", "QUIT"}));
    ASSERT_EQ(servidor.versiones_tls().size(), 1u);
    // The server's records are checked before the clear-text client below connects, because that
    // attempt could add to them.
    EXPECT_EQ(servidor.fallos_tls(), 0);

    // The same server reached in clear does not pass for a mail server.
    ClienteSmtp plano;
    plano.Host = QStringLiteral("127.0.0.1");
    plano.Port = servidor.puerto();
    // The server waits for a TLS handshake while this client waits for a greeting, so the timeout
    // bounds the wait to one second.
    plano.Timeout = 1000;
    EXPECT_THROW(plano.Connect(), ErrorSmtp);
    EXPECT_FALSE(plano.Connected());
}
