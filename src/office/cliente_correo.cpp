/*
 * Holds one message and passes it on the way the user chose: a desktop handler or configured
 * command run as a child process, or an SMTP send made from this process. The choice is stored by
 * name and turned into a position in a list that is rebuilt on each call, so Send reads it again
 * before anything else. Send then checks the addresses in the three recipient lists, builds an
 * argument list and passes it to iniciador, where an empty answer means success. Failures of
 * either route are shown by the code that meets them, so callers of Send only get a bool.
 */
#include "office/cliente_correo.h"

#include "base/ajustes.h"
#include "base/mensajes.h"
#include "office/envio_smtp.h"
#include "office/te_destinos.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace dravolt {

// Null until a client is assigned, so assign one before dereferencing it.
std::unique_ptr<TMailClient> gl_mail_client;

namespace {

// The stored value is the program's displayed name, not its position, because positions shift when
// a program appears or goes. Changing a PROGRAMA_ text therefore loses the choices already stored
// under the old one.
const QString kValorPrograma = QStringLiteral("MailClient");
const QString kValorComando = QStringLiteral("COMANDO_CORREO");

// Empty when the executable is not in the search path; programas takes that as "not installed".
QString xdg_email()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

// A value of blanks only counts as no command, so the entry is not offered.
bool hay_comando()
{
    return !leo_registro(kValorComando).trimmed().isEmpty();
}

QString cuerpo(const TMailClient& m)
{
    return m.Body.join(QLatin1Char('\n'));
}

// Percent-encodes the UTF-8 bytes, so the result is plain ASCII and fromLatin1 loses nothing. A
// "&" inside a subject becomes %26 and cannot start a new field of the URL.
QString codifico(const QString& s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

}  // namespace

void TRecipients::AddMail(const QString& Email, const QString& Name)
{
    const QString e = Email.trimmed();
    if (e.isEmpty())
        return;
    // A missing name falls back to the trimmed address as it was given, not to its ASCII form.
    const QString n = Name.trimmed();
    // Kept as it travels (the domain's ASCII form); one the checks refuse stays as given, for
    // Send to refuse.
    const QString ascii = casilla_ascii(e);
    push_back({ascii.isEmpty() ? e : ascii, n.isEmpty() ? e : n});
}

QStringList TRecipients::direcciones() const
{
    QStringList r;
    for (const TRecipient& x : *this)
        r << x.email;
    return r;
}

void TAttachments::AddAttachment(const QString& FileName, const QString& DisplayName)
{
    push_back({FileName, DisplayName.isEmpty() ? FileName : DisplayName});
}

QStringList TAttachments::archivos() const
{
    QStringList r;
    for (const TAttachment& a : *this)
        r << a.FileName;
    return r;
}

// The default SMTP sender takes the message as its parameter and captures nothing, so it works on
// whichever client it is handed. Without an ajustes function it sends with an empty DatosSmtp,
// which envio_smtp refuses for lack of a host. The constructor body reads the stored choice, so
// the user values must be readable by then.
TMailClient::TMailClient(AjustesSmtp ajustes)
    : ajustes_smtp(std::move(ajustes)),
      iniciador([](const QString& p, const QStringList& a) { return inicio_programa_correo(p, a); }),
      enviador_smtp([](const TMailClient& m) {
          MensajeSmtp s;
          s.para = m.MailTo.direcciones();
          s.cc = m.MailCC.direcciones();
          s.asunto = m.Subject;
          s.cuerpo = m.Body.join(QLatin1Char('\n'));
          s.adjuntos = m.AttachmentFiles.archivos();
          QString error;
          if (envio_smtp(m.ajustes_smtp ? m.ajustes_smtp(m.MailFrom) : DatosSmtp{}, s, &error))
              return true;
          // The failure is shown here, since Send returns this result as it is and adds no box of
          // its own.
          QString texto = QStringLiteral("Error al intentar enviar el voucher por mail") + QLatin1Char('\n') + error;
          const QString donde = donde_quedan_adjuntos(m);
          if (!donde.isEmpty())
              texto += QLatin1Char('\n') + donde;
          muestro_mensaje_error(texto);
          return false;
      })
{
    leo_eleccion();
}

void TMailClient::Clear()
{
    Body.clear();
    MailTo.clear();
    MailCC.clear();
    MailBCC.clear();
    AttachmentFiles.clear();
    MailFrom.clear();
}

// The SMTP entry is added unconditionally, so the list has at least one element. Positions depend
// on the computer: with xdg-email and no command, position 1 is SMTP; once a command is
// configured, position 1 is the command.
QStringList TMailClient::programas() const
{
    QStringList r;
    if (!xdg_email().isEmpty())
        r << QString::fromUtf8(PROGRAMA_XDG_EMAIL);
    if (hay_comando())
        r << QString::fromUtf8(PROGRAMA_COMANDO);
    r << QString::fromUtf8(PROGRAMA_SMTP);
    return r;
}

// Finds the stored name in the current list, ignoring case. If that program is no longer offered,
// the first one is used for now, and the stored value is left untouched.
void TMailClient::leo_eleccion()
{
    const QStringList p = programas();
    const QString elegido = leo_registro(kValorPrograma);
    fClientIndex = -1;
    for (int i = 0; i < p.size(); ++i)
        if (p[i].compare(elegido, Qt::CaseInsensitive) == 0)
            fClientIndex = i;
    if (fClientIndex < 0 && !p.isEmpty())
        fClientIndex = 0;
}

// value() gives an empty string for -1 or a position past the end. The list may have changed since
// fClientIndex was set, so Send calls leo_eleccion just before this.
QString TMailClient::programa_elegido() const
{
    return programas().value(fClientIndex);
}

int TMailClient::Cargo_Combo_Programas(ListaItems& combo)
{
    combo.limpio();
    const QStringList p = programas();
    for (int i = 0; i < p.size(); ++i)
        combo.agrego(p[i], i);
    const QString elegido = leo_registro(kValorPrograma);
    int indice = -1;
    for (int i = 0; i < p.size(); ++i)
        if (p[i].compare(elegido, Qt::CaseInsensitive) == 0)
            indice = i;
    if (indice < 0 && !p.isEmpty())
        indice = 0;
    combo.selecciono(indice);
    // Called explicitly so that fClientIndex and the stored name match what the combo shows. When
    // the stored program was not found, this replaces its name with that of the first entry.
    ProgramasChange(indice);
    return indice;
}

// An index of -1 or past the end is kept in fClientIndex but stores nothing, so the last valid
// name survives and leo_eleccion returns to it.
void TMailClient::ProgramasChange(int indice)
{
    fClientIndex = indice;
    const QString nombre = programas().value(indice);
    if (indice >= 0 && !nombre.isEmpty())
        grabo_registro(kValorPrograma, nombre);
}

bool TMailClient::Send()
{
    leo_eleccion();
    const QString programa = programa_elegido();
    if (fClientIndex < 0 || programa.isEmpty()) {
        muestro_mensaje_error(
            QStringLiteral("Falta definir el cliente de correo a utilizar (Outlook, Hotmail, Thunderbird, etc)"));
        return false;
    }
    // All three lists are checked before either route starts, so one bad address stops the whole
    // message and nothing is partly sent.
    for (const TRecipients* lista : {&MailTo, &MailCC, &MailBCC}) {
        for (const TRecipient& r : *lista) {
            if (!casilla_valida(r.email)) {
                muestro_mensaje_error(QStringLiteral("Casilla de correo incorrecta"));
                return false;
            }
        }
    }
    if (programa == QLatin1String(PROGRAMA_SMTP))
        return enviador_smtp ? enviador_smtp(*this) : false;

    QStringList linea;
    if (programa == QLatin1String(PROGRAMA_XDG_EMAIL))
        linea = QStringList{xdg_email()} + argumentos_xdg_email(*this);
    else
        linea = comando_correo(leo_registro(kValorComando), *this);
    // The order of the tests matters: first() needs a non-empty list, and iniciador is called only
    // with a program name. An empty first element arises if xdg-email disappeared after the list
    // was read.
    const QString motivo = linea.isEmpty() || linea.first().isEmpty()
                               ? QStringLiteral("no se encontró el programa")
                               : iniciador(linea.first(), linea.mid(1));
    if (!motivo.isEmpty()) {
        QString texto = QStringLiteral("No se pudo iniciar el programa de correo ") + programa + QStringLiteral(": ")
                        + motivo + QLatin1Char('.');
        const QString donde = donde_quedan_adjuntos(*this);
        if (!donde.isEmpty())
            texto += QLatin1Char('\n') + donde;
        muestro_mensaje_error(texto);
        return false;
    }
    return true;
}

// Blocks the caller for up to espera_ms while starting and again up to espera_ms while waiting for
// the end.
QString inicio_programa_correo(const QString& programa, const QStringList& argumentos, int espera_ms)
{
    // Not owned by anything that ends with this call: a mail program still running is left
    // alone, and the object goes when it ends.
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    // With the null device as input, a program that reads from it gets end of file instead of
    // waiting for text.
    p->setStandardInputFile(QProcess::nullDevice());
    p->start(programa, argumentos);
    if (!p->waitForStarted(espera_ms)) {
        delete p;
        return QStringLiteral("no se pudo ejecutar ") + QDir::toNativeSeparators(programa);
    }
    // Still running after the wait counts as success. The object must outlive this call because
    // QProcess's destructor kills a running process; deleteLater frees it once finished arrives,
    // which needs an event loop in this thread.
    if (!p->waitForFinished(espera_ms)) {
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return QString();
    }
    // Both values are read before the delete, and the exit code means something only after a
    // normal exit.
    const bool normal = p->exitStatus() == QProcess::NormalExit;
    const int codigo = p->exitCode();
    delete p;
    if (!normal)
        return QStringLiteral("el programa terminó de forma anormal");
    // xdg-email's exit codes.
    switch (codigo) {
    // A configured command started through the default iniciador is judged by the same table, so
    // it must exit with 0 for Send to return true.
    case 0: return QString();
    case 3: return QStringLiteral("no hay un programa de correo configurado en este equipo");
    case 4: return QStringLiteral("el programa de correo no pudo abrir el mensaje");
    case 2: return QStringLiteral("no se encontró un archivo adjunto");
    case 5: return QStringLiteral("no hay permiso para leer un archivo adjunto");
    default: return QStringLiteral("el programa terminó con el código ") + QString::number(codigo);
    }
}

QString donde_quedan_adjuntos(const TMailClient& m)
{
    QStringList carpetas;
    for (const TAttachment& a : m.AttachmentFiles) {
        if (a.FileName.isEmpty())
            continue;
        const QString carpeta = QDir::toNativeSeparators(QFileInfo(a.FileName).absolutePath());
        // Each folder is named once: /tmp/v/a.pdf and /tmp/v/b.pdf give just /tmp/v. The singular
        // or plural wording below follows the number of attachments, not of folders.
        if (!carpetas.contains(carpeta))
            carpetas << carpeta;
    }
    if (carpetas.isEmpty())
        return QString();
    return (m.AttachmentFiles.size() == 1 ? QStringLiteral("El archivo adjunto quedó guardado en ")
                                          : QStringLiteral("Los archivos adjuntos quedaron guardados en "))
           + carpetas.join(QStringLiteral(", "));
}

QStringList argumentos_xdg_email(const TMailClient& m)
{
    // xdg-email refuses an option given an empty value, so an empty subject or body is left out.
    QStringList a{QStringLiteral("--utf8")};
    for (const TRecipient& r : m.MailCC)
        a << QStringLiteral("--cc") << r.email;
    for (const TRecipient& r : m.MailBCC)
        a << QStringLiteral("--bcc") << r.email;
    if (!m.Subject.isEmpty())
        a << QStringLiteral("--subject") << m.Subject;
    if (!cuerpo(m).isEmpty())
        a << QStringLiteral("--body") << cuerpo(m);
    for (const TAttachment& f : m.AttachmentFiles)
        if (!f.FileName.isEmpty())
            a << QStringLiteral("--attach") << f.FileName;
    // The main recipients are xdg-email's positional arguments, so they go after the options, with
    // no flag before them.
    for (const TRecipient& r : m.MailTo)
        a << r.email;
    return a;
}

QString url_mailto(const TMailClient& m)
{
    QStringList para;
    // Each address is encoded alone and joined with a literal comma, while the cc and bcc lists
    // are joined first and then encoded. Two addresses thus read a%40x.com,b%40x.com in the path
    // and a%40x.com%2Cb%40x.com in a field.
    for (const TRecipient& r : m.MailTo)
        para << codifico(r.email);
    QStringList campos;
    if (!m.MailCC.empty())
        campos << QStringLiteral("cc=") + codifico(m.MailCC.direcciones().join(QLatin1Char(',')));
    if (!m.MailBCC.empty())
        campos << QStringLiteral("bcc=") + codifico(m.MailBCC.direcciones().join(QLatin1Char(',')));
    campos << QStringLiteral("subject=") + codifico(m.Subject);
    QString c = cuerpo(m);
    // Existing CRLF pairs are reduced to LF first; otherwise the second replacement would turn
    // "\r\n" into "\r\r\n". Each break ends up as %0D%0A.
    c.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    campos << QStringLiteral("body=") + codifico(c);
    for (const TAttachment& f : m.AttachmentFiles)
        campos << QStringLiteral("attach=") + codifico(f.FileName);
    return QStringLiteral("mailto:") + para.join(QLatin1Char(',')) + QLatin1Char('?') + campos.join(QLatin1Char('&'));
}

QStringList comando_correo(const QString& comando, const TMailClient& m)
{
    // The split comes before any replacement, so a subject with spaces or quotes stays inside its
    // one argument.
    const QStringList partes = QProcess::splitCommand(comando);
    if (partes.isEmpty())
        return {};
    const QList<QPair<QString, QString>> valores = {
        {QStringLiteral("%para%"), m.MailTo.direcciones().join(QLatin1Char(','))},
        {QStringLiteral("%cc%"), m.MailCC.direcciones().join(QLatin1Char(','))},
        {QStringLiteral("%cco%"), m.MailBCC.direcciones().join(QLatin1Char(','))},
        {QStringLiteral("%asunto%"), m.Subject},
        {QStringLiteral("%cuerpo%"), cuerpo(m)},
        {QStringLiteral("%mailto%"), url_mailto(m)},
    };
    // One pass over each argument, so a value that holds a marker is not replaced again.
    auto relleno = [&](const QString& arg, const QString& adjunto) {
        QString r;
        for (qsizetype i = 0; i < arg.size();) {
            bool hecho = false;
            if (arg[i] == QLatin1Char('%')) {
                // Markers include their closing "%", so %cc% does not match the start of %cco% and
                // the order of the list does not matter.
                for (const auto& [marca, valor] : valores) {
                    if (arg.mid(i, marca.size()).compare(marca, Qt::CaseInsensitive) == 0) {
                        r += valor;
                        i += marca.size();
                        hecho = true;
                        break;
                    }
                }
                // 9 is the length of "%adjunto%". This marker is apart from the list because its
                // value changes with each attachment.
                if (!hecho && arg.mid(i, 9).compare(QLatin1String("%adjunto%"), Qt::CaseInsensitive) == 0) {
                    r += adjunto;
                    i += 9;
                    hecho = true;
                }
            }
            // A "%" that starts no known marker is copied as it is, so "100%" stays "100%".
            if (!hecho)
                r += arg[i++];
        }
        return r;
    };
    // The program's own name is taken literally; markers are replaced only in its arguments.
    QStringList salida{partes.first()};
    for (const QString& arg : partes.mid(1)) {
        // Only the argument holding the marker is repeated: with files a and b, "--file=%adjunto%"
        // gives "--file=a" "--file=b", while a separate "-f" before "%adjunto%" appears once.
        // Without attachments the argument is dropped.
        if (arg.contains(QLatin1String("%adjunto%"), Qt::CaseInsensitive)) {
            for (const TAttachment& f : m.AttachmentFiles)
                salida << relleno(arg, f.FileName);
        } else {
            salida << relleno(arg, QString());
        }
    }
    return salida;
}

// The code is the position in the table, so entries must keep their order and the null ones hold
// the place of codes without a text here.
QString MAPIErrorDescription(int intErrorCode)
{
    static const char* const textos[] = {nullptr,
                                         "User cancelled request",
                                         "General MAPI failure",
                                         "Logon failure",
                                         "Disk full",
                                         "Insufficient memory",
                                         "Access denied",
                                         nullptr,
                                         "Too many sessions",
                                         "Too many files open",
                                         "Too many recipients",
                                         "Attachment not found",
                                         "Failed to open attachment",
                                         "Failed to write attachment",
                                         "Unknown recipient",
                                         "Invalid recipient type",
                                         "No messages",
                                         "Invalid message",
                                         "Text too large.",
                                         "Invalid session",
                                         "Type not supported",
                                         "Ambiguous recipient",
                                         "Message in use",
                                         "Network failure",
                                         "Invalid edit fields",
                                         "Invalid recipients",
                                         "Not supported"};
    // The range is tested before the table is indexed. Codes 0 and 7, negatives and anything from
    // 27 up fall through to the generic text, as in "Unknown Error Code: 7".
    if (intErrorCode > 0 && intErrorCode < int(std::size(textos)) && textos[intErrorCode])
        return QString::fromLatin1(textos[intErrorCode]);
    return QStringLiteral("Unknown Error Code: ") + QString::number(intErrorCode);
}

}  // namespace dravolt
