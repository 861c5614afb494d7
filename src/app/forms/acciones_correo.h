#pragma once
// The mail side of the main window: `enviar_voucher` ("Envio de Vouchers via mail") and
// `direcciones_correo` ("Direcciones de Correo"), enabled once installed; the page service of the
// desktop; the mail programs of the configuration dialog.

namespace dravolt {

class TPrincipal;

void instalo_acciones_correo(TPrincipal& principal);

}  // namespace dravolt
