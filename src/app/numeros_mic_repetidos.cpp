/*
 * Asks the global manifest object for repeated numbers and shows them in one message; without that
 * object it does nothing.
 */
#include "app/numeros_mic_repetidos.h"

#include "base/bitacora.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "mic/te_mic.h"

#include <QStringList>

namespace dravolt {

void aviso_numeros_mic_repetidos()
{
    if (!gl_mic)
        return;
    QStringList repetidos;
    try {
        repetidos = gl_mic->numeros_repetidos();
    } catch (const ErrorBase& e) {
        // A failed search is only logged, so the caller goes on; exceptions not derived from
        // ErrorBase still reach it.
        qCWarning(lcInicio).noquote() << "No se pudieron buscar los números de manifiesto repetidos:" << e.texto();
        return;
    }
    // An empty list ends here, with no message.
    if (repetidos.isEmpty())
        return;
    muestro_informacion(QStringLiteral("Hay manifiestos con el mismo número en una misma empresa: ")
                        + repetidos.join(QStringLiteral("; "))
                        + QStringLiteral(". Se conservan todos. Cambie el número de los repetidos; cuando no quede "
                                         "ninguno, la base de datos no aceptará un número repetido."));
}

}  // namespace dravolt
