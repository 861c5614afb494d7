// The mail client: the programs offered, the argument lists handed to a mail program (a
// recording stand-in started for real, never through a shell), the mailto: URL, the addresses
// refused, and the SMTP sender's failures against the project's small SMTP peer.
#include "base/ajustes.h"
#include "office/cliente_correo.h"
#include "office/envio_smtp.h"
#include "office/te_destinos.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/programa_grabador.h"
#include "support/qt_gtest.h"
#include "support/servidor_smtp_prueba.h"
#include "support/utiles_prueba.h"

#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

TMailClient mensaje_de_prueba(const QString& adjunto)
{
    TMailClient m;
    m.Subject = QStringLiteral("MIC-Voucher 'uno' $(touch x) ñ");
    m.Body = {QStringLiteral("línea 1, \"dos\""), QStringLiteral("línea 2 & más")};
    m.MailTo.AddMail(QStringLiteral(" aduana@frontera.example "));
    m.MailTo.AddMail(QString());
    m.MailCC.AddMail(QStringLiteral("cc1@x.example"));
    m.MailCC.AddMail(QStringLiteral("cc2@x.example"));
    m.MailBCC.AddMail(QStringLiteral("oculto@x.example"));
    m.AttachmentFiles.AddAttachment(adjunto);
    return m;
}

}  // namespace

TEST(ClienteCorreo, Casillas)
{
    for (const char* buena : {"a@b.com", "nombre.apellido+x@sub.dominio.com.uy", "a-b_c.d@x-y.com.uy"})
        EXPECT_TRUE(casilla_valida(QString::fromUtf8(buena))) << buena;
    // The address as it travels is ASCII: an internationalised domain in its punycode form.
    const std::pair<const char*, const char*> ascii[] = {
        {"a@b.com", "a@b.com"},
        {"cliente@ñandú.com.uy", "cliente@xn--and-6ma2c.com.uy"},
        {"cliente@пример.рф", "cliente@xn--e1afmkfd.xn--p1ai"},
        {"cliente@xn--and-6ma2c.com.uy", "cliente@xn--and-6ma2c.com.uy"},
        // letters outside ASCII in the local part, look-alikes mixed into a label
        {"ñandú@correo.com.uy", ""},
        {"cliente@еjemplo.com", ""},                   // a Cyrillic "е" among Latin letters
        {"сliente@ejemplo.com", ""},                   // a Cyrillic "с" in the local part
        {"ｃｌｉｅｎｔｅ@ejemplo.com", ""},   // full-width letters
        {"cliente@ejemplo.cоm", ""},
        // other scripts where they are words of their own
        {"info@東京.jp", "info@xn--1lqs71d.jp"},
        {"info@ελληνικά.gr", "info@xn--hxargifdar.gr"},
        // a whole label in one script that imitates a Latin word, typed or already in punycode
        {"cliente@аррӏе.com", ""},                     // Cyrillic, reads "apple"
        {"cliente@xn--80ak6aa92e.com", ""},            // the same in its ASCII form
        {"cliente@ΤΟΥΟΤΑ.com", ""},                    // Greek capitals, read "TOYOTA"
        {"cliente@рау.com", ""},                       // Cyrillic, reads "pay"
        // a joiner nobody sees: shows as "ejemplo.com"
        {"cliente@ejemplo\u200d.com", ""},
        {"cliente@ejemplo\u200c.com", ""},
        // a middle dot reads as the dot of the name ("ejemplo·.com"), except between two "l"
        {"cliente@ejemplo·.com", ""},
        {"cliente@ejemplo.c·om", ""},
        {"info@col·legi.cat", "info@xn--collegi-xma.cat"},
    };
    for (const auto& [dada, esperada] : ascii) {
        EXPECT_EQ(casilla_ascii(QString::fromUtf8(dada)), QString::fromUtf8(esperada)) << dada;
        EXPECT_EQ(casilla_valida(QString::fromUtf8(dada)), *esperada != 0) << dada;
    }
    {
        TRecipients r;
        r.AddMail(QStringLiteral("cliente@ñandú.com.uy"));
        EXPECT_EQ(r.direcciones(), QStringList{QStringLiteral("cliente@xn--and-6ma2c.com.uy")});
    }
    for (const char* mala : {"a@b", "x y@z.com", "a@b.com,c@d.com", "a@b.com\nBcc: z@z.com", "@b.com", "a@@b.com",
                             "a@b@c.com", "a@.com", "a@b.", "<a@b.com>", "a\"b@c.com", "a;b@c.com", "",
                             // a whole message in an address: scheme, hidden copies, files, escapes, options
                             "mailto:?bcc=robo@atacante.example&attach=/etc/hostname",
                             "mailto:cliente%40ejemplo.com?bcc=robo@atacante.example", "mailto:cliente@ejemplo.com",
                             "cliente@ejemplo.com?bcc=robo@atacante.example", "cliente@ejemplo.com&attach=/etc/hostname",
                             "cliente%40ejemplo.com@atacante.example", "a&b@c.com", "-oProxyCommand=x@ejemplo.com",
                             "-x@ejemplo.com", ".a@b.com", "a.@b.com", "a..b@c.com", "a@b..com", "a@-b.com", "a@b-.com",
                             "a@b.com.", "a@b.com/x", "a@b_c.com", "Nombre <a@b.com>", "a\u200b@b.com"})
        EXPECT_FALSE(casilla_valida(QString::fromUtf8(mala))) << mala;
}

TEST(ClienteCorreo, ArgumentosYUrl)
{
    const TMailClient m = mensaje_de_prueba(QStringLiteral("/tmp/mis vouchers/it's ñ.html"));
    EXPECT_EQ(argumentos_xdg_email(m),
              (QStringList{"--utf8", "--cc", "cc1@x.example", "--cc", "cc2@x.example", "--bcc", "oculto@x.example",
                           "--subject", m.Subject, "--body", "línea 1, \"dos\"\nlínea 2 & más", "--attach",
                           "/tmp/mis vouchers/it's ñ.html", "aduana@frontera.example"}));
    EXPECT_EQ(url_mailto(m),
              QStringLiteral("mailto:aduana%40frontera.example?cc=cc1%40x.example%2Ccc2%40x.example&bcc=oculto%40x.example"
                             "&subject=MIC-Voucher%20%27uno%27%20%24%28touch%20x%29%20%C3%B1"
                             "&body=l%C3%ADnea%201%2C%20%22dos%22%0D%0Al%C3%ADnea%202%20%26%20m%C3%A1s"
                             "&attach=%2Ftmp%2Fmis%20vouchers%2Fit%27s%20%C3%B1.html"));
    // xdg-email refuses an option with an empty value: no subject nor body, no option.
    TMailClient vacio;
    vacio.MailTo.AddMail(QStringLiteral("aduana@frontera.example"));
    vacio.Body = {QString()};
    vacio.AttachmentFiles.AddAttachment(QStringLiteral("/a.html"));
    EXPECT_EQ(argumentos_xdg_email(vacio), (QStringList{"--utf8", "--attach", "/a.html", "aduana@frontera.example"}));
    TMailClient dos = m;
    dos.AttachmentFiles.AddAttachment(QStringLiteral("/b.html"));
    EXPECT_EQ(comando_correo(QStringLiteral("prog -t \"%para%\" --a=%ADJUNTO% -s %asunto% %cco% x%cc%y"), dos),
              (QStringList{"prog", "-t", "aduana@frontera.example", "--a=/tmp/mis vouchers/it's ñ.html", "--a=/b.html",
                           "-s", m.Subject, "oculto@x.example", "xcc1@x.example,cc2@x.example" "y"}));
    // A value holding a marker is not filled again.
    TMailClient marca;
    marca.Subject = QStringLiteral("%cuerpo%");
    marca.Body = {QStringLiteral("B")};
    EXPECT_EQ(comando_correo(QStringLiteral("p %asunto%"), marca), (QStringList{"p", "%cuerpo%"}));
    EXPECT_TRUE(comando_correo(QStringLiteral("   "), marca).isEmpty());
    EXPECT_EQ(MAPIErrorDescription(14), QStringLiteral("Unknown recipient"));
    EXPECT_EQ(MAPIErrorDescription(7), QStringLiteral("Unknown Error Code: 7"));
}

TEST(ClienteCorreo, ProgramaGrabadorRecibeLosArgumentos)
{
    QTemporaryDir dir;
    const QString grabador = creo_grabador(dir);
    const QString salida = dir.filePath(QStringLiteral("argumentos"));
    ASSERT_FALSE(grabador.isEmpty());
    qputenv("SALIDA", salida.toLocal8Bit());
    const QString adjunto = dir.filePath(QStringLiteral("voucher 'ñ' $(touch x).html"));
    ASSERT_TRUE(grabo_registro(QStringLiteral("COMANDO_CORREO"),
                               QStringLiteral("\"%1\" --to %para% --subject \"%asunto%\" --body %cuerpo% --attach %adjunto%")
                                   .arg(grabador)));
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_COMANDO)));
    TMailClient m = mensaje_de_prueba(adjunto);
    EXPECT_TRUE(m.programas().contains(QString::fromUtf8(PROGRAMA_COMANDO)));
    EXPECT_EQ(m.programas().last(), QString::fromUtf8(PROGRAMA_SMTP));
    GrabadorMensajes mensajes;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const bool ok = m.Send();
    const QStringList args = leo_argumentos(salida);
    QDir::setCurrent(cwd);
    ASSERT_TRUE(ok);
    EXPECT_EQ(args, (QStringList{"--to", "aduana@frontera.example", "--subject", m.Subject, "--body",
                                 "línea 1, \"dos\"\nlínea 2 & más", "--attach", adjunto}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    EXPECT_TRUE(mensajes.mensajes.empty());

    // A bad address stops the hand-over; a program that cannot start says so.
    m.MailTo.AddMail(QStringLiteral("a@b.com\nBcc: z@z.com"));
    EXPECT_FALSE(m.Send());
    m.MailTo.pop_back();
    ASSERT_TRUE(grabo_registro(QStringLiteral("COMANDO_CORREO"), dir.filePath(QStringLiteral("no-existe"))));
    EXPECT_FALSE(m.Send());
    // The failure says why and where the attachment stays, in one message.
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("Casilla de correo incorrecta"),
                                    QStringLiteral("No se pudo iniciar el programa de correo Comando de correo "
                                                   "configurado: no se pudo ejecutar ")
                                        + QDir::toNativeSeparators(dir.filePath(QStringLiteral("no-existe")))
                                        + QStringLiteral(".\nEl archivo adjunto quedó guardado en ")
                                        + QDir::toNativeSeparators(dir.path())}));

    // The SMTP entry goes to the installed sender; without the value the command is not offered.
    ASSERT_TRUE(grabo_registro(QStringLiteral("COMANDO_CORREO"), QString()));
    EXPECT_FALSE(m.programas().contains(QString::fromUtf8(PROGRAMA_COMANDO)));
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_SMTP)));
    int enviados = 0;
    m.enviador_smtp = [&](const TMailClient& x) { ++enviados; return x.MailTo.size() == 1; };
    EXPECT_TRUE(m.Send());
    EXPECT_EQ(enviados, 1);
    ListaEnMemoria combo;
    const int elegido = m.Cargo_Combo_Programas(combo);
    EXPECT_EQ(combo.items[elegido].texto(), QString::fromUtf8(PROGRAMA_SMTP));
    m.Clear();
    EXPECT_TRUE(m.MailTo.empty() && m.AttachmentFiles.empty() && m.Body.isEmpty());
    EXPECT_FALSE(m.Subject.isEmpty());
}

TEST(EnvioSmtp, Fallas)
{
    QTemporaryDir dir;
    const QString adjunto = dir.filePath(QStringLiteral("v.html"));
    QFile f(adjunto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>hola</p>");
    f.close();
    MensajeSmtp m;
    m.para << QStringLiteral("aduana@frontera.example");
    m.asunto = QStringLiteral("MIC-Voucher");
    m.adjuntos << adjunto;
    DatosSmtp d;
    d.usuario = QStringLiteral("yo@empresa.example");
    d.clave = QStringLiteral("secreta");
    d.espera_ms = 1500;
    QString error;
    EXPECT_FALSE(envio_smtp(d, m, &error));
    EXPECT_EQ(error, QStringLiteral("Faltan los datos de configuracion de mail"));
    d.host = QStringLiteral("127.0.0.1");
    d.puerto = QStringLiteral("veinticinco");
    EXPECT_FALSE(envio_smtp(d, m, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("veinticinco"))) << error.toStdString();
    // No sender anywhere (settings, chosen account, user name): the missing field is named.
    {
        DatosSmtp sin_remitente = d;
        sin_remitente.usuario.clear();
        sin_remitente.remitente = QStringLiteral("  ");
        sin_remitente.puerto = QStringLiteral("25");
        EXPECT_FALSE(envio_smtp(sin_remitente, m, &error));
        EXPECT_EQ(error, mensaje_falta_remitente());
        EXPECT_TRUE(error.contains(QStringLiteral("\"Remitente\" en Configuración > E-Mail"))) << error.toStdString();
    }
    MensajeSmtp sin_archivo = m;
    sin_archivo.adjuntos = {dir.filePath(QStringLiteral("falta.html"))};
    EXPECT_FALSE(envio_smtp(d, sin_archivo, &error));
    EXPECT_EQ(error, QStringLiteral("No se encontro el archivo del voucher"));

    {
        ServidorSmtpPrueba mudo(ModoSmtp::Mudo);
        d.puerto = QString::number(mudo.puerto());
        EXPECT_FALSE(envio_smtp(d, m, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("no respondió a tiempo"))) << error.toStdString();
    }
    {
        // Plain connection: no credentials ever travel.
        ServidorSmtpPrueba plano(ModoSmtp::Saludo);
        d.puerto = QString::number(plano.puerto());
        envio_smtp(d, m, &error);
        for (const std::string& c : plano.comandos()) {
            EXPECT_EQ(c.find("AUTH"), std::string::npos) << c;
            EXPECT_EQ(c.find("secreta"), std::string::npos) << c;
        }
    }
    {
        OpcionesSmtp o;
        o.modo = ModoSmtp::Starttls;
        o.anuncio_starttls = false;
        ServidorSmtpPrueba sin_tls(o);
        d.validar = true;
        d.puerto = QString::number(sin_tls.puerto());
        EXPECT_FALSE(envio_smtp(d, m, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("STARTTLS"))) << error.toStdString();
        for (const std::string& c : sin_tls.comandos())
            EXPECT_EQ(c.find("AUTH"), std::string::npos) << c;
    }
    EXPECT_EQ(encabezado_rfc2047(QStringLiteral("MIC-Voucher")), QByteArray("MIC-Voucher"));
    EXPECT_EQ(encabezado_rfc2047(QStringLiteral("Año\r\nBcc: x")),
              "=?UTF-8?B?" + QStringLiteral("Año  Bcc: x").toUtf8().toBase64() + "?=");
}

// The real xdg-email on a desktop with no mail program: the failure is said, with the reason
// and the folder where the attachment stays, and the message counts as not handed over.
TEST(ClienteCorreo, XdgEmailSinProgramaDeCorreoLoDice)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        GTEST_SKIP() << "xdg-email is not installed";
    EscritorioCorreoPrueba escritorio;
    ASSERT_TRUE(escritorio.valido());
    const QTemporaryDir& dir = escritorio.carpeta();
    // The desktop names no mailto: handler any more (the browser fallback fails).
    {
        QFile m(dir.filePath(QStringLiteral("config/mimeapps.list")));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly | QIODevice::Truncate));
        m.write("[Default Applications]\n");
    }
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("datos/applications/grabador-correo.desktop"))));
    const QString adjunto = dir.filePath(QStringLiteral("voucher-UY-1.html"));
    {
        QFile a(adjunto);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("<p>voucher</p>");
    }
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_XDG_EMAIL)));
    TMailClient m = mensaje_de_prueba(adjunto);
    // A busy machine is given time: the hand-off program's answer is what is checked.
    m.iniciador = [](const QString& p, const QStringList& a) { return inicio_programa_correo(p, a, 120000); };
    GrabadorMensajes mensajes;
    EXPECT_FALSE(m.Send());
    const auto errores = mensajes.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(errores[0],
              QStringLiteral("No se pudo iniciar el programa de correo ") + QString::fromUtf8(PROGRAMA_XDG_EMAIL)
                  + QStringLiteral(": no hay un programa de correo configurado en este equipo.\n"
                                   "El archivo adjunto quedó guardado en ")
                  + QDir::toNativeSeparators(dir.path()));
    EXPECT_TRUE(QFile::exists(adjunto));
    EXPECT_FALSE(QFile::exists(escritorio.salida()));
}

// The real xdg-email, with a mailto: handler of the test's own set as the desktop's default mail
// program (a desktop file and mimeapps.list in temporary XDG folders): the handler gets one
// mailto: URL carrying every part of the message, and nothing runs what the values say.
TEST(ClienteCorreo, XdgEmailConManejadorMailtoDelEscritorio)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        GTEST_SKIP() << "xdg-email is not installed";
    EscritorioCorreoPrueba escritorio;
    ASSERT_TRUE(escritorio.valido());
    const QTemporaryDir& dir = escritorio.carpeta();
    const QString salida = escritorio.salida();
    const QString adjunto = dir.filePath(QStringLiteral("voucher 'ñ' $(touch x).html"));
    {
        QFile a(adjunto);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("<p>voucher</p>");
    }
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_XDG_EMAIL)));

    TMailClient m = mensaje_de_prueba(adjunto);
    GrabadorMensajes mensajes;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const bool ok = m.Send();
    const QStringList args = leo_argumentos(salida);
    QDir::setCurrent(cwd);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(mensajes.mensajes.empty());
    ASSERT_EQ(args.size(), 1) << args.join(QLatin1Char('|')).toStdString();
    const QUrl url(args[0]);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("aduana@frontera.example"));
    const QUrlQuery q(url);
    EXPECT_EQ(q.allQueryItemValues(QStringLiteral("cc"), QUrl::FullyDecoded),
              (QStringList{"cc1@x.example", "cc2@x.example"}));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("bcc"), QUrl::FullyDecoded), QStringLiteral("oculto@x.example"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), m.Subject);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).remove(QLatin1Char('\r')),
              QStringLiteral("línea 1, \"dos\"\nlínea 2 & más"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded), adjunto);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
}

// The SMTP entry sends with the settings it was handed, asked for the account the clerk sends
// from; a client handed none says the settings are missing, and where the attachment stays.
TEST(ClienteCorreo, ElEnvioSmtpUsaLosAjustesQueSeLeDieron)
{
    GrabadorMensajes mensajes;
    QTemporaryDir dir;
    const QString adjunto = dir.filePath(QStringLiteral("v.html"));
    QFile f(adjunto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>hola</p>");
    f.close();
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_SMTP)));

    TMailClient sin_ajustes = mensaje_de_prueba(adjunto);
    EXPECT_FALSE(sin_ajustes.Send());
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("Error al intentar enviar el voucher por mail\n"
                                                  "Faltan los datos de configuracion de mail\n")
                                   + donde_quedan_adjuntos(sin_ajustes)});

    ServidorSmtpPrueba servidor(ModoSmtp::Saludo);
    QStringList pedidas;
    TMailClient con_ajustes = mensaje_de_prueba(adjunto);
    con_ajustes.MailFrom = QStringLiteral("oficina@empresa.example");
    con_ajustes.ajustes_smtp = [&](const QString& casilla_cuenta) {
        pedidas << casilla_cuenta;
        DatosSmtp d;
        d.host = QStringLiteral("127.0.0.1");
        d.puerto = QString::number(servidor.puerto());
        d.remitente = casilla_cuenta;
        d.espera_ms = 5000;
        return d;
    };
    con_ajustes.Send();
    EXPECT_EQ(pedidas, QStringList{QStringLiteral("oficina@empresa.example")});
    bool de_la_cuenta = false;
    for (const std::string& c : servidor.comandos())
        de_la_cuenta = de_la_cuenta || c == "MAIL FROM:<oficina@empresa.example>";
    EXPECT_TRUE(de_la_cuenta) << "the handed settings' server never heard from the account";
}
