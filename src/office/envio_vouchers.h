#pragma once
// Mailing the vouchers of chosen manifests: each manifest's voucher its own page,
// "voucher-<number>.html", written into a new folder of its own inside the program's private
// mail folder (the mail program reads them when the user sends, maybe after another mailing),
// attached to a message for the destination's mailbox with the subject "MIC-Voucher" and the
// manifests' numbers.

#include "office/te_voucher.h"

#include <QList>
#include <QString>

namespace dravolt {

class TMailClient;
class destinos;
class origenes;

// What a mailing of vouchers works through.
struct ContextoEnvioVouchers {
    origenes& cuentas;              // the user's mail accounts ("De:")
    destinos& destinos_correo;      // the mail destinations ("Para:")
    voucher& comprobantes;          // the voucher templates
    ObjetosVoucher objetos;         // what each voucher is filled from
};

// The private mail folder (owner-only) inside the program's data folder; made when missing.
QString carpeta_correo();
// Deletes the program's own mailing folders there older than `dias` days; how many.
int limpio_carpeta_correo(int dias = 7);

// The voucher page as the plain text of a mail body; past 20,000 characters cut at a line end,
// with a word that the whole voucher is in the attachment.
QString cuerpo_voucher(const QString& pagina);

// The mailing of the vouchers of `manifiestos` (keys, in order) from account `cuenta` to
// destination `destino` through `cliente`: one page per manifest attached and their text as the
// body. An account or destination not found: "Debe seleccionar la cuenta de correo" / "Debe
// seleccionar el destino" and false. Nothing ticked: "Debe marcar al menos un manifiesto" and
// false. A manifest that does not load: "No se encontro el manifiesto " and its key, and the
// others go on; when none gave a voucher nothing is sent. No template raises ErrorBase. Sent by
// SMTP: "Voucher enviado correctamente". The result is whether the message went out or the mail
// program took it.
bool envio_vouchers_por_correo(const ContextoEnvioVouchers& ctx, const QString& cuenta, const QString& destino,
                               const QList<int>& manifiestos, TMailClient& cliente);

}  // namespace dravolt
