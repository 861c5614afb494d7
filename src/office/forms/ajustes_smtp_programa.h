#pragma once
// The configuration's mail settings for a message from the account `casilla_cuenta`, read when
// the message goes; none while the configuration does not exist. What the program hands its mail
// client: the app at start-up, and the send window when the client is not made yet. Inline, so
// that the program's core and its forms share it without the core linking the forms.

#include "database/te_config.h"
#include "office/envio_smtp.h"

#include <QString>

namespace dravolt {

inline DatosSmtp ajustes_smtp_programa(const QString& casilla_cuenta)
{
    return gl_config ? datos_smtp_configurados(*gl_config, casilla_cuenta) : DatosSmtp{};
}

}  // namespace dravolt
