/*
 * Recomputes the print values stored for a MIC or a CRT: each menu action takes the number from
 * its picker and passes it to the rebuild, which works on the global print set of that kind and
 * turns a failure into a message.
 */
#include "app/forms/acciones_rearmado.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "crt/forms/sel_crt.h"
#include "mic/forms/leer_mic.h"
#include "printing/datos_impresion.h"
#include "printing/forms/frmcamposimpresion.h"
#include "app/contextos.h"
#include "app/forms/principal.h"

namespace dravolt {

bool rearmo_impresion(int tipo, int codigo)
{
    // Kind 1 takes the MIC set and kind 2 the CRT set; another kind, a set not created yet or a
    // number of 0 or less gives false without a message.
    DatosImpresion* juego = tipo == 1 ? gl_datos_impresion_mic.get() : tipo == 2 ? gl_datos_impresion_crt.get() : nullptr;
    if (!juego || codigo <= 0)
        return false;
    try {
        juego->armo_campos_impresion(contexto_impresion(), tipo, codigo, true);
        return true;
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return false;
    }
}

void instalo_acciones_rearmado(TPrincipal& p)
{
    p.asigno_manejador(QStringLiteral("rearmar_mic_impr"), [&p] {
        const int cod = Tleer_mic::elijo(&p, QStringLiteral("Rearmar Impresión de MIC"), true);
        if (cod > 0)
            rearmo_impresion(1, cod);
    });
    p.asigno_manejador(QStringLiteral("rearmar_crt_impr"), [&p] {
        const int cod = Tsel_crt::elijo(&p);
        if (cod > 0)
            rearmo_impresion(2, cod);
    });
}

void instalo_servicio_campos_impresion()
{
    instalo_campos_impresion();
}

}  // namespace dravolt
