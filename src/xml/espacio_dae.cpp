/*
 * Looks the value up again on each call, keeping no copy here, and falls back to the placeholder.
 */
#include "xml/espacio_dae.h"

#include "platform/registro.h"
#include "base/ajustes.h"

namespace dravolt {

QString espacio_nombres_dae()
{
    const auto leido = Registro(Colmena::Maquina).leo_texto(clave_programa(), QLatin1String(VALOR_NAMESPACE_DAE));
    const QString valor = leido.leido() ? leido.valor.trimmed() : QString();
    return valor.isEmpty() ? QString::fromLatin1(NAMESPACE_DAE_POR_DEFECTO) : valor;
}

bool espacio_nombres_dae_sin_configurar()
{
    // Also true when the stored value is the placeholder's own text.
    return espacio_nombres_dae() == QLatin1String(NAMESPACE_DAE_POR_DEFECTO);
}

}  // namespace dravolt
