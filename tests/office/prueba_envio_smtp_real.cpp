// The SMTP sender against aiosmtpd (python3-aiosmtpd) on 127.0.0.1 with a certificate the test
// makes: STARTTLS and implicit TLS, the credentials checked, the message read back with Python's
// email package.
#include "office/envio_smtp.h"
#include "support/certificado_servidor_prueba.h"
#include "support/espera_prueba.h"
#include "support/qt_gtest.h"
#include "support/servidor_smtp_prueba.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Sends one message to a child Python process, once in each TLS mode, and compares the JSON that
// process writes with what was sent. The order matters: certificate made and trusted, child
// started, port read, message sent, child ended, and only then the JSON opened. Caso pairs the
// mode word given to the script with the choice of send function.
struct Caso {
    const char* modo;
    bool implicito;
};

class EnvioSmtpReal : public ::testing::TestWithParam<Caso> {};

}  // namespace

TEST_P(EnvioSmtpReal, EnviaYSeLeeElMensaje)
{
    // execute gives a negative code when the interpreter cannot start, so a system without python3
    // skips too.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(creo_certificado(dir.path(), QStringLiteral("smtp"), QStringLiteral("IP:127.0.0.1")));
    confio_en_certificado(dir.filePath(QStringLiteral("smtp.crt")));
    const QString salida = dir.filePath(QStringLiteral("mensaje.json"));
    QProcess servidor;
    // The last two arguments are the credentials the child expects; they must match d.usuario and
    // d.clave below.
    servidor.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(DRAVOLT_SOURCE_DIR "/tests/office/datos/servidor_aiosmtpd.py"),
                    QString::fromLatin1(GetParam().modo), dir.filePath(QStringLiteral("smtp.crt")),
                    dir.filePath(QStringLiteral("smtp.key")), salida, QStringLiteral("yo@empresa.example"),
                    QStringLiteral("clave 'ñ'")});
    ASSERT_TRUE(servidor.waitForReadyRead(kLimiteEspera)) << servidor.readAllStandardError().toStdString();
    // toInt gives 0 for anything that is not a number, which the next assertion catches.
    const int puerto = servidor.readLine().trimmed().toInt();
    ASSERT_GT(puerto, 0);

    const QString adjunto = dir.filePath(QStringLiteral("voucher 'ñ' $(x).html"));
    // The 3000 letters form one line, beyond SMTP's limit of 998 characters, so they arrive whole
    // only if the attachment is encoded into shorter lines.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF<p>Camión & \"carga\"</p>\r\n") + QByteArray(3000, 'z');
    QFile f(adjunto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    DatosSmtp d;
    // With validar on, the host must match the certificate, which was made for IP:127.0.0.1.
    d.host = QStringLiteral("127.0.0.1");
    // Implicit TLS is chosen by port 465 in the program; the test peer runs elsewhere, so the
    // rule is checked through tls_smtp and the port is the peer's.
    d.puerto = QString::number(puerto);
    d.usuario = QStringLiteral("yo@empresa.example");
    d.clave = QStringLiteral("clave 'ñ'");
    d.nombre_remitente = QStringLiteral("Transportes Ñandú");
    d.cco = QStringLiteral("oculto@empresa.example");
    d.validar = true;
    d.espera_ms = 10000;
    MensajeSmtp m;
    m.para << QStringLiteral("aduana@frontera.example");
    m.asunto = QStringLiteral("MIC-Voucher ñ 'x'");
    // "=" is the escape character of quoted-printable, where each one becomes "=3D": 100 of them
    // would take 300 characters and need soft breaks.
    m.cuerpo = QStringLiteral("Adjunto el voucher, línea larga ") + QString(100, QLatin1Char('=')) + QStringLiteral(" fin");
    m.adjuntos << adjunto;
    QString error;
    const bool ok = GetParam().implicito ? envio_smtp_con_tls(d, m, TlsSmtp::Implicito, &error)
                                         : envio_smtp(d, m, &error);
    servidor.closeWriteChannel();
    servidor.waitForFinished(kLimiteEspera);
    // Trust is withdrawn before ok is asserted, because a failed ASSERT leaves the test at once.
    confio_en_certificado(QString());
    ASSERT_TRUE(ok) << error.toStdString() << servidor.readAllStandardError().toStdString();

    QFile j(salida);
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(j.readAll()).object();
    EXPECT_TRUE(o[QStringLiteral("autenticado")].toBool());
    EXPECT_EQ(o[QStringLiteral("sobre_de")].toString(), QStringLiteral("yo@empresa.example"));
    // The hidden copy belongs in the envelope, after the visible recipient, and nowhere in the
    // message. Array comparison also checks the order.
    EXPECT_EQ(o[QStringLiteral("sobre_para")].toArray(),
              (QJsonArray{QStringLiteral("aduana@frontera.example"), QStringLiteral("oculto@empresa.example")}));
    EXPECT_FALSE(o[QStringLiteral("tiene_bcc")].toBool());
    EXPECT_FALSE(o[QStringLiteral("texto")].toString().contains(QStringLiteral("oculto@")));
    EXPECT_EQ(o[QStringLiteral("asunto")].toString(), m.asunto);
    EXPECT_EQ(o[QStringLiteral("de")].toString(), QStringLiteral("Transportes Ñandú <yo@empresa.example>"));
    EXPECT_EQ(o[QStringLiteral("para")].toString(), QStringLiteral("aduana@frontera.example"));
    EXPECT_EQ(o[QStringLiteral("cuerpo")].toString().trimmed(), m.cuerpo);
    const QJsonArray adj = o[QStringLiteral("adjuntos")].toArray();
    ASSERT_EQ(adj.size(), 1);
    EXPECT_EQ(adj[0].toArray()[0].toString(), QStringLiteral("voucher 'ñ' $(x).html"));
    // The script gives each attachment as a name and hex pair, so the BOM and CR LF survive the
    // JSON.
    EXPECT_EQ(QByteArray::fromHex(adj[0].toArray()[1].toString().toLatin1()), bytes);
}

// The mode word also becomes the test name suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modos, EnvioSmtpReal,
                         ::testing::Values(Caso{"starttls", false}, Caso{"implicito", true}),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.modo); });
