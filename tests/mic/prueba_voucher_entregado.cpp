// The voucher as its reader gets it, on both engines: mailed from "Envio de Vouchers via mail" to
// a local SMTP server (aiosmtpd) and handed to the desktop's mail program through the real
// xdg-email, with the page attached and its text as the body; printed on the throw-away CUPS
// queue, with no printer set up and with the printer stopped. The figures read as the program
// writes them (9.500,50; 500 packages), with the package type's name and the CRT's customs number.
#include "app/forms/acciones_documentos.h"
#include "printing/forms/servicios_documentos.h"
#include "base_mic.h"
#include "app/contextos.h"
#include "base/ajustes.h"
#include "widgets/listviewex.h"
#include "database/te_config.h"
#include "office/cliente_correo.h"
#include "office/forms/ajustes_smtp_programa.h"
#include "office/forms/frmenviarcorreo.h"
#include "office/forms/servicio_paginas_escritorio.h"
#include "office/pagebuffer.h"
#include "office/te_destinos.h"
#include "office/te_voucher.h"
#include "parties/te_camiones.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "support/certificado_servidor_prueba.h"
#include "support/espera_prueba.h"
#include "support/pdf_prueba.h"
#include "support/programa_grabador.h"
#include "support/servidor_smtp_prueba.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest/QTest>

#include <optional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

constexpr int kChuy = 13;

// What every copy of the voucher must say, and what it must no longer say.
const char* const kDice[] = {"UY-1", "24UY000123", "TRANSPORTES SUR", "UY-CRT-7", "EXPORTADORA <SUR> S.A.",
                             "IMPORTADORA NORTE LTDA", "500 CAJA", "9.500,50", "7.200,75", "REPUESTOS"};
const char* const kNoDice[] = {"9500.500", "7200.750", "500.000", " BX"};

class VoucherEntregado : public PruebaMic {
protected:
    void SetUp() override
    {
        PruebaMic::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_empresa = std::make_unique<empresa>(db());
        gl_ciudades = std::make_unique<Ciudades>(db());
        gl_camiones = std::make_unique<camiones>(db());
        gl_semis = std::make_unique<semis>(db());
        gl_aduanas = std::make_unique<aduanas>(dna(), db());
        gl_clientes = std::make_unique<clientes>(db(), db());
        gl_bultos = std::make_unique<bultos>(db(), dna());
        creo_maestros();
        gl_voucher = std::make_unique<voucher>(dna());
        gl_destinos = std::make_unique<destinos>(db());
        gl_origenes = std::make_unique<origenes>(db());
        gl_config = std::make_unique<config>(db());
        gl_mail_client = std::make_unique<TMailClient>(ajustes_smtp_programa);
        ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'TRANSPORTES SUR')"));
        ejecuto(QStringLiteral("insert into TR600111 (id_empresa, id_categoria) values (1, 3)"));
        ejecuto(QStringLiteral("insert into iclientes (codigo, nombre) values (7, 'EXPORTADORA <SUR> S.A.')"));
        ejecuto(QStringLiteral("insert into iclientes (codigo, nombre) values (8, 'IMPORTADORA NORTE LTDA')"));
        // A numbered manifest whose CRT customs has not numbered on its own: it is the first.
        nuevo_crt(100, QStringLiteral("UY-CRT-7"), {500}, 1);
        ejecuto(QStringLiteral("update TR600004 set remitente=7, destinatario=8 where codigo=100"));
        ejecuto(QStringLiteral("update TR600003 set tipobulto='BX', descripcion='REPUESTOS' where numero=100"));
        m().inicializo();
        m().numero = QStringLiteral("UY-1");
        m().numero_dna = QStringLiteral("24UY000123");
        m().empresa = 1;
        m().aduana_ingreso = kChuy;
        m().fecha_cruce = QDate::currentDate();
        Mic_linea& l = asigno(100, 1, 500);
        l.pesobruto = 9500.5;
        l.valor = 7200.75;
        ASSERT_TRUE(m().salvo(false));
        m().seteo_numerado(m().id(), true);
        m_codigo = m().id();
        gl_origenes->nombre = QStringLiteral("Oficina");
        gl_origenes->casilla = QStringLiteral("yo@empresa.example");
        gl_origenes->servidor = QStringLiteral("127.0.0.1");
        gl_origenes->usuario = QStringLiteral("yo@empresa.example");
        gl_origenes->def = 1;
        gl_origenes->salvo();
        gl_destinos->nombre = QStringLiteral("Chuy");
        gl_destinos->casilla = QStringLiteral("aduana@chuy.example");
        gl_destinos->frontera = kChuy;
        gl_destinos->salvo();
    }
    void TearDown() override
    {
        gl_mail_client.reset();
        gl_config.reset();
        gl_destinos.reset();
        gl_origenes.reset();
        gl_voucher.reset();
        gl_bultos.reset();
        gl_clientes.reset();
        PruebaMic::TearDown();
    }

    // Every figure and name of the voucher in `texto` (what `donde` names in the failures).
    static void dice_el_voucher(const QString& texto, const char* donde)
    {
        for (const char* d : kDice)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(d))) << donde << " lacks " << d << ":\n" << texto.toStdString();
        for (const char* d : kNoDice)
            EXPECT_FALSE(texto.contains(QString::fromUtf8(d))) << donde << " says " << d << ":\n" << texto.toStdString();
        // The goods line: CRT, its customs number (the first of the manifest, not "0"), line
        // number.
        EXPECT_TRUE(texto.contains(QStringLiteral("CRT | UY-CRT-7 | DNA | 1 | Linea | 1\n")))
            << donde << ": the CRT's customs number\n" << texto.toStdString();
    }

    // "Enviar" of the mailing form with the manifest ticked (or not); whether the form closed.
    bool envio_desde_el_formulario(bool marcado)
    {
        TfrmEnviarCorreo f(maestros);
        f.show();
        EXPECT_EQ(f.para->currentText(), QStringLiteral("Chuy"));
        EXPECT_EQ(f.lsvLineas->topLevelItemCount(), 1);
        if (f.lsvLineas->topLevelItemCount() == 1 && marcado)
            f.lsvLineas->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        return !f.isVisible() && f.result() == QDialog::Accepted;
    }

    int m_codigo = 0;
};

}  // namespace

// Through the SMTP server: nothing ticked sends nothing and says so; a refused login is reported
// and the form stays; then the voucher goes out whole, attached and as the body, and the clerk is
// told so.
TEST_P(VoucherEntregado, PorSmtpConSuContenido)
{
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(creo_certificado(dir.path(), QStringLiteral("smtp"), QStringLiteral("IP:127.0.0.1")));
    confio_en_certificado(dir.filePath(QStringLiteral("smtp.crt")));
    const QString salida = dir.filePath(QStringLiteral("mensaje.json"));
    const QString clave = QStringLiteral("s3creta 'ñ'");
    QProcess servidor;
    servidor.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(DRAVOLT_SOURCE_DIR "/tests/office/datos/servidor_aiosmtpd.py"), QStringLiteral("starttls"),
                    dir.filePath(QStringLiteral("smtp.crt")), dir.filePath(QStringLiteral("smtp.key")), salida,
                    QStringLiteral("yo@empresa.example"), clave});
    ASSERT_TRUE(servidor.waitForReadyRead(kLimiteEspera)) << servidor.readAllStandardError().toStdString();
    const int puerto = servidor.readLine().trimmed().toInt();
    ASSERT_GT(puerto, 0);
    gl_config->EnvioMail_Host = QStringLiteral("127.0.0.1");
    gl_config->EnvioMail_Port = puerto;
    gl_config->EnvioMail_Username = QStringLiteral("yo@empresa.example");
    gl_config->EnvioMail_Nombre = QStringLiteral("Transportes Sur");
    gl_config->EnvioMail_valida_mail = true;
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_SMTP)));

    EXPECT_FALSE(envio_desde_el_formulario(false));
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{"Debe marcar al menos un manifiesto"});
    grabador.limpio();

    gl_config->EnvioMail_Password = QStringLiteral("otra");
    EXPECT_FALSE(envio_desde_el_formulario(true));
    const std::vector<QString> fallas = grabador.textos(TipoMensaje::Error);
    ASSERT_EQ(fallas.size(), 1u);
    EXPECT_TRUE(fallas[0].startsWith(QStringLiteral("Error al intentar enviar el voucher por mail\n"))) << fallas[0].toStdString();
    EXPECT_FALSE(QFile::exists(salida));
    grabador.limpio();

    gl_config->EnvioMail_Password = clave;
    EXPECT_TRUE(envio_desde_el_formulario(true));
    servidor.closeWriteChannel();
    servidor.waitForFinished(kLimiteEspera);
    confio_en_certificado(QString());
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), std::vector<QString>{"Voucher enviado correctamente"});

    QFile j(salida);
    ASSERT_TRUE(j.open(QIODevice::ReadOnly)) << "the SMTP server received no message";
    const QJsonObject o = QJsonDocument::fromJson(j.readAll()).object();
    EXPECT_EQ(o[QStringLiteral("asunto")].toString(), QStringLiteral("MIC-Voucher UY-1"));
    EXPECT_EQ(o[QStringLiteral("de")].toString(), QStringLiteral("Transportes Sur <yo@empresa.example>"));
    EXPECT_EQ(o[QStringLiteral("para")].toString(), QStringLiteral("aduana@chuy.example"));
    dice_el_voucher(o[QStringLiteral("cuerpo")].toString().remove(QLatin1Char('\r')), "the body");
    // As it travels: the body's lines are lines, the page an HTML attachment.
    const QString crudo = o[QStringLiteral("texto")].toString();
    EXPECT_FALSE(crudo.contains(QStringLiteral("=0A"))) << crudo.toStdString();
    EXPECT_TRUE(crudo.contains(QStringLiteral("Content-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n"
                                              "Content-Disposition: attachment; filename=\"voucher-UY-1.html\"")))
        << crudo.toStdString();
    const QJsonArray adj = o[QStringLiteral("adjuntos")].toArray();
    ASSERT_EQ(adj.size(), 1);
    EXPECT_EQ(adj[0].toArray()[0].toString(), QStringLiteral("voucher-UY-1.html"));
    const QByteArray pagina = QByteArray::fromHex(adj[0].toArray()[1].toString().toLatin1());
    EXPECT_TRUE(pagina.startsWith("\xEF\xBB\xBF<!DOCTYPE html>")) << pagina.left(40).toStdString();
    EXPECT_TRUE(pagina.trimmed().endsWith("</html>"));
    // The names in the page are HTML: "<" of a name travels escaped.
    const QString html = QString::fromUtf8(pagina);
    EXPECT_TRUE(html.contains(QStringLiteral("EXPORTADORA &lt;SUR&gt; S.A.")));
    dice_el_voucher(texto_de_pagina(html), "the attachment");
}

// Through the desktop's mail program: xdg-email gets every part, the body included, and hands
// its mailto: handler the voucher's text and the attached page.
TEST_P(VoucherEntregado, AlProgramaDeCorreoDelEscritorio)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        GTEST_SKIP() << "xdg-email is not installed";
    EscritorioCorreoPrueba escritorio;
    ASSERT_TRUE(escritorio.valido());
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_XDG_EMAIL)));

    EXPECT_TRUE(envio_desde_el_formulario(true));
    const QStringList args = leo_argumentos(escritorio.salida());
    EXPECT_TRUE(grabador.mensajes.empty());
    ASSERT_EQ(args.size(), 1) << args.join(QLatin1Char('|')).toStdString();
    const QUrl url(args[0]);
    EXPECT_EQ(url.path(), QStringLiteral("aduana@chuy.example"));
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("MIC-Voucher UY-1"));
    dice_el_voucher(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).remove(QLatin1Char('\r')), "the body");
    const QString adjunto = q.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded);
    EXPECT_EQ(QFileInfo(adjunto).fileName(), QStringLiteral("voucher-UY-1.html"));
    QFile f(adjunto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << adjunto.toStdString();
    dice_el_voucher(texto_de_pagina(QString::fromUtf8(f.readAll())), "the attachment");
}

INSTANCIO_MOTORES(VoucherEntregado);

namespace {

// An environment variable unset (or set) for one block, and put back as it was, unset included:
// the printing library reads an empty LPDEST as a printer's name.
class VariableLimpia {
public:
    VariableLimpia(const char* nombre, const std::optional<QString>& valor) : m_nombre(nombre)
    {
        if (qEnvironmentVariableIsSet(nombre))
            m_antes = qgetenv(nombre);
        if (valor)
            qputenv(nombre, valor->toLocal8Bit());
        else
            qunsetenv(nombre);
    }
    ~VariableLimpia()
    {
        if (m_antes)
            qputenv(m_nombre, *m_antes);
        else
            qunsetenv(m_nombre);
    }

private:
    const char* m_nombre;
    std::optional<QByteArray> m_antes;
};

// The voucher action's print ("No" to "¿Desea ver el voucher en pantalla?") on the throw-away
// CUPS queue of scripts/cups-test-start, whose jobs arrive as files in its folder.
class VoucherEnCola : public VoucherEntregado {
protected:
    void SetUp() override
    {
        m_cola = qEnvironmentVariable("DRAVOLT_TEST_CUPS_COLA");
        m_carpeta = qEnvironmentVariable("DRAVOLT_TEST_CUPS_TRABAJOS");
        if (m_cola.isEmpty() || m_carpeta.isEmpty() || qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "CUPS de prueba no configurado (scripts/cups-test-start)";
        m_activa = true;
        VoucherEntregado::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(hay_programa(QStringLiteral("pdftotext")));
        instalo_servicios_documentos();
        instalo_servicio_paginas_escritorio();
        m_antes = trabajos();
    }
    void TearDown() override
    {
        if (!m_activa)
            return;
        QProcess::execute(QStringLiteral("cupsenable"), {m_cola});
        VoucherEntregado::TearDown();
    }
    QStringList trabajos() const { return QDir(m_carpeta).entryList({QStringLiteral("*.opciones")}, QDir::Files); }
    QStringList nuevos() const
    {
        QStringList r;
        for (const QString& a : trabajos())
            if (!m_antes.contains(a))
                r << a;
        return r;
    }
    // The action's print with the default printer `predeterminada` (none: no default at all).
    void imprimo(const std::optional<QString>& predeterminada)
    {
        VariableLimpia lpdest("LPDEST", std::nullopt);
        VariableLimpia printer("PRINTER", predeterminada);
        servicios_documentos().voucher(nullptr, m_codigo, false);
    }

    bool m_activa = false;
    QString m_cola, m_carpeta;
    QStringList m_antes;
};

}  // namespace

TEST_P(VoucherEnCola, ImpresoraPredeterminadaNingunaYDetenida)
{
    // No printer set up: the code and its reason, and nothing printed.
    imprimo(std::nullopt);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{"Se produjo el error 31: no hay una impresora predeterminada configurada en este equipo"});
    grabador.limpio();

    // The queue stopped: it would keep the page unprinted; the clerk hears so.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsdisable"), {m_cola}), 0);
    imprimo(m_cola);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{"Se produjo el error 32: la impresora predeterminada rechazó el trabajo (está detenida o "
                                   "no acepta trabajos)"});
    grabador.limpio();
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsenable"), {m_cola}), 0);
    EXPECT_TRUE(nuevos().isEmpty()) << nuevos().join(QLatin1Char(' ')).toStdString();

    // The default printer: one job, the voucher with its figures.
    imprimo(m_cola);
    EXPECT_TRUE(grabador.mensajes.empty()) << grabador.mensajes.front().texto.toStdString();
    ASSERT_ESPERA(nuevos().size() == 1) << "the voucher's job in the queue's folder";
    QFile opciones(QDir(m_carpeta).filePath(nuevos().first()));
    ASSERT_TRUE(opciones.open(QIODevice::ReadOnly));
    EXPECT_TRUE(opciones.readAll().contains("titulo=Voucher MIC/DTA UY-1\n"));
    const QString doc = QDir(m_carpeta).filePath(nuevos().first().chopped(9) + QStringLiteral(".doc"));
    const QString texto = corro(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), doc, QStringLiteral("-")});
    for (const char* d : kDice)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(d))) << "the printed voucher lacks " << d << ":\n" << texto.toStdString();
    for (const char* d : kNoDice)
        EXPECT_FALSE(texto.contains(QString::fromUtf8(d))) << "the printed voucher says " << d;
}

INSTANCIO_MOTORES(VoucherEnCola);
