/*
 * Collects the program's global start-up objects into the structs that the business units work
 * through, built anew from the globals on each call. Members passed through objeto_creado are
 * required and carry the global's name for the error text, while those taken with get() reach the
 * unit as null when the global is empty. Larger contexts are put together from smaller ones, so an
 * object missing in an inner one stops the outer one as well. Members are filled in the order they
 * are written, which decides which missing object is reported first.
 */
#include "app/contextos.h"

#include "base/errores.h"
#include "database/te_config.h"
#include "database/vtxquery.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_prorrateos.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/forms/maestros_programa.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "crt/te_consolidado.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "office/te_voucher.h"
#include "printing/armado_campos.h"
#include "printing/datos_impresion.h"
#include "printing/documentos_impresion.h"
#include "printing/leyendas.h"
#include "printing/te_datos.h"
#include "printing/tipos_impresion.h"
#include "customs/mensaje_dna.h"
#include "customs/ob_errores_dna.h"
#include "customs/utilsoapdna.h"
#include "customs/x509cert.h"

#include <memory>

namespace dravolt {

// Called without a list, unlike the two customs functions below, which name one by one the master
// tables they require.
Maestros maestros()
{
    return maestros_del_programa();
}

ObjetosVoucher objetos_voucher()
{
    // The manifest object is checked before the CRT object, so when both are missing the error
    // names gl_mic.
    return ObjetosVoucher{
        .manifiesto = objeto_creado(gl_mic, "gl_mic"),
        .cartas_porte = objeto_creado(gl_crt, "gl_crt"),
        .maestros = maestros(),
    };
}

ContextoImportacionMic contexto_importacion_mic()
{
    // Besides what a voucher needs, an import requires the transport kinds and the apportionment
    // kinds; without either of them no context is built.
    return ContextoImportacionMic{
        .manifiesto = objeto_creado(gl_mic, "gl_mic"),
        .carta_porte = objeto_creado(gl_crt, "gl_crt"),
        .maestros = maestros(),
        .tipos_transporte = objeto_creado(gl_tipo_transp, "gl_tipo_transp"),
        .tipos_prorrateo = objeto_creado(gl_prorrateos, "gl_prorrateos"),
    };
}

// ---- Customs sending ----------------------------------------------------------------------

ObjetosMensajeDna objetos_mensaje_dna()
{
    // The customs offices, operative places, personal document kinds and countries may be missing
    // (their codes are written empty), and so may the tables a message does not read.
    return ObjetosMensajeDna{
        .manifiesto = objeto_creado(gl_mic, "gl_mic"),
        .crts = objeto_creado(gl_crt, "gl_crt"),
        .maestros = maestros_del_programa({&MaestrosExigidos::companias, &MaestrosExigidos::clientela,
                                           &MaestrosExigidos::flota, &MaestrosExigidos::semirremolques,
                                           &MaestrosExigidos::choferes, &MaestrosExigidos::duenios,
                                           &MaestrosExigidos::ciudades}),
    };
}

// Holds master tables only: the manifest is the object on which WebServiceOficializacion is
// called, so it is not repeated here. Representatives are required, while clients, owners and
// cities, which the customs message asks for, are not.
ObjetosOficializacion objetos_oficializacion()
{
    return ObjetosOficializacion{
        .maestros = maestros_del_programa({&MaestrosExigidos::companias, &MaestrosExigidos::flota,
                                           &MaestrosExigidos::semirremolques, &MaestrosExigidos::choferes,
                                           &MaestrosExigidos::representantes}),
    };
}

ContextoEnvioDna contexto_envio_dna()
{
    // Nests the message objects and the voucher objects, so gl_mic and gl_crt are required through
    // both. The error catalogue and the settings may be null here, and whoever reads them has to
    // test for that. The signer, the certificate and the service are required, so a sending cannot
    // start without one of them.
    return ContextoEnvioDna{
        .mensaje = objetos_mensaje_dna(),
        .representantes = objeto_creado(gl_representante, "gl_representante"),
        .cola = objeto_creado(gl_mics_a_enviar, "gl_mics_a_enviar"),
        .certificado = objeto_creado(gl_x509_certificate, "gl_x509_certificate"),
        .firmante = objeto_creado(gl_x509_signer, "gl_x509_signer"),
        .servicio = objeto_creado(gl_soap_dna, "gl_soap_dna"),
        .comprobantes = objeto_creado(gl_voucher, "gl_voucher"),
        .objetos_voucher = objetos_voucher(),
        .catalogo_errores = gl_errores_dna.get(),
        .configuracion = gl_config.get(),
    };
}

ContextoEnvioConsolidado contexto_envio_consolidado()
{
    // The optional members differ from contexto_envio_dna: here the settings are required, and
    // only the personal document kinds may be null.
    return ContextoEnvioConsolidado{
        .consolidados = objeto_creado(gl_consolidado, "gl_consolidado"),
        .compania = objeto_creado(gl_empresa, "gl_empresa"),
        .tipos_documento = gl_tipo_doc_personal.get(),
        .certificado = objeto_creado(gl_x509_certificate, "gl_x509_certificate"),
        .firmante = objeto_creado(gl_x509_signer, "gl_x509_signer"),
        .servicio = objeto_creado(gl_soap_dna, "gl_soap_dna"),
        .configuracion = objeto_creado(gl_config, "gl_config"),
    };
}

// ---- Printing ----------------------------------------------------------------------------

ContextoImpresion contexto_impresion()
{
    // All seven members are required whatever is printed, so preparing a CRT also needs the
    // manifest query object to exist.
    return ContextoImpresion{
        .datos = objeto_creado(gl_datos, "gl_datos"),
        .reglas_campos = objeto_creado(gl_armado_campos, "gl_armado_campos"),
        .consultas_mic = objeto_creado(gl_cons_mic, "gl_cons_mic"),
        .consultas_dna = objeto_creado(gl_cons_dna, "gl_cons_dna"),
        .paises = objeto_creado(gl_paises, "gl_paises"),
        .oficinas_aduana = objeto_creado(gl_aduanas, "gl_aduanas"),
        .lugares_operativos = objeto_creado(gl_lugar_operativo, "gl_lugar_operativo"),
    };
}

ContextoSalidaImpresion contexto_salida_impresion()
{
    // The inner context comes first, so its missing objects are reported before the print sets.
    // The three sets are required together: exporting a single CRT fails when the manifest's set
    // was not created. Code that uses configuracion or crt_en_edicion must accept null.
    return ContextoSalidaImpresion{
        .armado = contexto_impresion(),
        .juego_caratula = objeto_creado(gl_datos_impresion_mic, "gl_datos_impresion_mic"),
        .juego_crt = objeto_creado(gl_datos_impresion_crt, "gl_datos_impresion_crt"),
        .juego_continuacion = objeto_creado(gl_datos_impresion_miccrt, "gl_datos_impresion_miccrt"),
        .documentos = objeto_creado(gl_documentos, "gl_documentos"),
        .leyendas_copia = objeto_creado(gl_leyendas, "gl_leyendas"),
        .companias = objeto_creado(gl_empresa, "gl_empresa"),
        .configuracion = gl_config.get(),
        .crt_en_edicion = gl_crt.get(),
    };
}

ObjetosGanchosImpresion objetos_ganchos_impresion()
{
    // The continuation set gl_datos_impresion_miccrt is not asked for, so these hooks can be built
    // without it, unlike contexto_salida_impresion.
    return ObjetosGanchosImpresion{
        .tipos = objeto_creado(gl_tipos_impresion, "gl_tipos_impresion"),
        .datos = objeto_creado(gl_datos, "gl_datos"),
        .juego_caratula = objeto_creado(gl_datos_impresion_mic, "gl_datos_impresion_mic"),
        .juego_crt = objeto_creado(gl_datos_impresion_crt, "gl_datos_impresion_crt"),
    };
}

}  // namespace dravolt
