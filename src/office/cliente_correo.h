#pragma once
// The mail client: one message (subject, body, recipients, attachments) handed to the user's
// mail program, which shows it for the user to send, or sent straight by SMTP.
//
// The programs offered, in this order: "Predeterminado del escritorio (xdg-email)" when
// xdg-email is installed; "Comando de correo configurado" when the user value COMANDO_CORREO
// exists; "Envio directo por SMTP". Programs are started detached from an argument list, never
// through a shell. The chosen program's name is the user value MailClient.

#include "base/lista_items.h"
#include "office/envio_smtp.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace dravolt {

inline constexpr const char* PROGRAMA_XDG_EMAIL = "Predeterminado del escritorio (xdg-email)";
inline constexpr const char* PROGRAMA_COMANDO = "Comando de correo configurado";
inline constexpr const char* PROGRAMA_SMTP = "Envio directo por SMTP";

struct TRecipient {
    QString email;
    QString Name;
};

struct TAttachment {
    QString FileName;
    QString DisplayName;
};

class TRecipients : public std::vector<TRecipient> {
public:
    // Nothing for an empty address; the name defaults to the address; both trimmed.
    void AddMail(const QString& Email, const QString& Name = QString());
    QStringList direcciones() const;
};

class TAttachments : public std::vector<TAttachment> {
public:
    void AddAttachment(const QString& FileName, const QString& DisplayName = QString());
    QStringList archivos() const;
};

// How a mail program is started: program, arguments; empty when the program took the message,
// else why not, in words. Tests install a recorder; by default inicio_programa_correo.
using IniciadorPrograma = std::function<QString(const QString& programa, const QStringList& argumentos)>;

// Starts the program with the argument list (never a shell) and waits a few seconds for it: a
// hand-off program (xdg-email) ends at once, saying with its exit code whether a mail program
// took the message; one still running then is a mail program showing it, and goes on alone.
// Empty when started and not failed, else the reason in words.
QString inicio_programa_correo(const QString& programa, const QStringList& argumentos, int espera_ms = 15000);
// The mail settings the SMTP entry sends with, given the address of the account the clerk sends
// from (MailFrom): the program hands its configuration's (datos_smtp_configurados). Without them
// a send by SMTP says "Faltan los datos de configuracion de mail".
using AjustesSmtp = std::function<DatosSmtp(const QString& casilla_cuenta)>;
// How the SMTP entry sends the message: true when sent. By default enviarMail's sender with the
// mail settings above.
class TMailClient;
using EnviadorSmtp = std::function<bool(const TMailClient& mensaje)>;

class TMailClient {
public:
    explicit TMailClient(AjustesSmtp ajustes = {});

    QString Subject;
    QStringList Body;
    TRecipients MailTo;
    TRecipients MailCC;
    TRecipients MailBCC;
    TAttachments AttachmentFiles;
    // The address of the account the clerk sends from: the SMTP sender when the mail settings
    // name none.
    QString MailFrom;

    // Empties the attachments, the body, the recipients and the sender; the subject stays.
    void Clear();

    // The programs of this computer, in the order above (read again on each call).
    QStringList programas() const;
    int ClientIndex() const { return fClientIndex; }
    QString programa_elegido() const;
    // Fills the combo with the programs, selects the stored one (else the first) and stores the
    // one shown. Returns the selected position (-1 when there is none).
    int Cargo_Combo_Programas(ListaItems& combo);
    // The combo's change: stores the program at `indice`.
    void ProgramasChange(int indice);

    // Hands the message to the chosen program. False, with a message box, when no program is
    // chosen ("Falta definir el cliente de correo a utilizar (Outlook, Hotmail, Thunderbird, etc)"),
    // an address is not valid ("Casilla de correo incorrecta"), or the program could not start or
    // did not take the message ("No se pudo iniciar el programa de correo " and its name, why,
    // and the folder where the attached files stay). One message box per failure.
    bool Send();

    AjustesSmtp ajustes_smtp;
    // Test seams.
    IniciadorPrograma iniciador;
    EnviadorSmtp enviador_smtp;

private:
    void leo_eleccion();
    int fClientIndex = -1;
};

// The line that says where the attached files of a message that did not go out stay; empty
// without attachments.
QString donde_quedan_adjuntos(const TMailClient& m);

// The arguments of xdg-email for a message.
QStringList argumentos_xdg_email(const TMailClient& m);
// The RFC 6068 mailto: URL of a message (one attach= per file).
QString url_mailto(const TMailClient& m);
// The program and arguments of a COMANDO_CORREO value for a message: the value split once like a
// command line; in each argument %para%, %cc%, %cco%, %asunto%, %cuerpo% and %mailto% are
// replaced; an argument holding %adjunto% is repeated once per attachment. Empty program when
// the value is empty.
QStringList comando_correo(const QString& comando, const TMailClient& m);

// The text of a Simple MAPI result code.
QString MAPIErrorDescription(int intErrorCode);

extern std::unique_ptr<TMailClient> gl_mail_client;

}  // namespace dravolt
