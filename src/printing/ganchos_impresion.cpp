#include "printing/ganchos_impresion.h"

#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"
#include "printing/tipos_impresion.h"

namespace dravolt {

void instalo_ganchos_impresion(std::function<ContextoImpresion()> contexto)
{
    ImpresionMic& m = impresion_mic();
    m.doy_tipo = [](int tipoDoc, int tipoOper, int aduana, const QDate& fecha) {
        return gl_tipos_impresion ? gl_tipos_impresion->doy_tipo(tipoDoc, tipoOper, aduana, fecha) : 0;
    };
    m.seteo_numDNA_enImpresion = [](int cod, int tipoDoc, const QString& numDNA) {
        if (gl_datos)
            gl_datos->seteo_numDNA_enImpresion(cod, tipoDoc, numDNA);
    };
    m.seteo_fecEmision_enImpresion = [](int cod, int tipoDoc, const QString& fecEmision) {
        if (gl_datos)
            gl_datos->seteo_fecEmision_enImpresion(cod, tipoDoc, fecEmision);
    };
    m.armo_campos_impresion = [contexto](int tipo, int codigo, bool rearmar) {
        if (gl_datos_impresion_mic)
            gl_datos_impresion_mic->armo_campos_impresion(contexto(), tipo, codigo, rearmar);
    };
    m.en_un_armado = [](const std::function<void()>& trabajo) {
        const CacheDescripciones cache;
        trabajo();
    };
    auto olvido = [](int tipo, const QList<int>& codigos) {
        if (gl_datos)
            gl_datos->olvido_documentos(tipo, codigos);
    };
    m.olvido_campos_impresion = olvido;
    impresion_crt().olvido_campos_impresion = olvido;
    impresion_crt().armo_campos_impresion = [contexto](int tipo, int codigo, bool rearmar) {
        if (gl_datos_impresion_crt)
            gl_datos_impresion_crt->armo_campos_impresion(contexto(), tipo, codigo, rearmar);
    };
    impresion_crt().copio_datos_impresion = [](int cod_viejo, int cod_nuevo, const QString& numero) {
        if (gl_datos)
            copio_datos_impresion_crt(*gl_datos, cod_viejo, cod_nuevo, numero);
    };
}

void quito_ganchos_impresion()
{
    impresion_mic() = ImpresionMic{};
    impresion_crt() = ImpresionCrt{};
}

}  // namespace dravolt
