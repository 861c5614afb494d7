/*
 * Fills the hook tables of the manifest and CRT objects with functions that forward to the
 * printing objects, so that those modules can have printed values built, changed, copied or
 * forgotten. The hooks hold references to the objects given at installation, while the assembly
 * context is requested again at each rebuild. quito_ganchos_impresion must run before those
 * objects are destroyed.
 */
#include "printing/ganchos_impresion.h"

#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"
#include "printing/crts_del_armado.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"
#include "printing/tipos_impresion.h"

namespace dravolt {

void instalo_ganchos_impresion(const ObjetosGanchosImpresion& objetos, std::function<ContextoImpresion()> contexto)
{
    // These aliases let the hooks refer to the objects themselves; `objetos` may go away after
    // this call, but what it refers to may not.
    TiposImpresion& tipos = objetos.tipos;
    Tdatos& datos = objetos.datos;
    DatosImpresion& juego_caratula = objetos.juego_caratula;
    DatosImpresion& juego_crt = objetos.juego_crt;
    ImpresionMic& m = impresion_mic();
    m.doy_tipo = [&tipos](int tipoDoc, int tipoOper, int aduana, const QDate& fecha) {
        return tipos.doy_tipo(tipoDoc, tipoOper, aduana, fecha);
    };
    m.seteo_numDNA_enImpresion = [&datos](int cod, int tipoDoc, const QString& numDNA) {
        datos.seteo_numDNA_enImpresion(cod, tipoDoc, numDNA);
    };
    m.seteo_fecEmision_enImpresion = [&datos](int cod, int tipoDoc, const QString& fecEmision) {
        datos.seteo_fecEmision_enImpresion(cod, tipoDoc, fecEmision);
    };
    m.armo_campos_impresion = [&juego_caratula, contexto](int tipo, int codigo, bool rearmar) {
        juego_caratula.armo_campos_impresion(contexto(), tipo, codigo, rearmar);
    };
    // The helpers are declared before `trabajo` runs so that they cover all of it. If it throws,
    // escribo is not reached.
    m.en_un_armado = [&datos](const QList<int>& crts, const std::function<void()>& trabajo) {
        const CacheDescripciones cache;
        const armado::CrtsAnunciados anunciados(datos.cons.Database(), crts);
        const GuardadoEnLaTransaccion en_la_transaccion;   // the caller undoes all when any fails
        RetengoValores juntos(datos);                       // every document's values written at the end
        trabajo();
        juntos.escribo();
    };
    // One function serves both tables; `tipo` tells whose documents to forget.
    auto olvido = [&datos](int tipo, const QList<int>& codigos) { datos.olvido_documentos(tipo, codigos); };
    m.olvido_campos_impresion = olvido;
    impresion_crt().olvido_campos_impresion = olvido;
    impresion_crt().armo_campos_impresion = [&juego_crt, contexto](int tipo, int codigo, bool rearmar) {
        juego_crt.armo_campos_impresion(contexto(), tipo, codigo, rearmar);
    };
    impresion_crt().copio_datos_impresion = [&datos](int cod_viejo, int cod_nuevo, const QString& numero) {
        copio_datos_impresion_crt(datos, cod_viejo, cod_nuevo, numero);
    };
}

void quito_ganchos_impresion()
{
    // Assigning fresh tables also drops the references and the context function captured by the
    // old hooks.
    impresion_mic() = ImpresionMic{};
    impresion_crt() = ImpresionCrt{};
}

}  // namespace dravolt
