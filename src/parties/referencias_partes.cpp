/*
 * Hands a country or personal document type code to the reference object the caller passes and
 * returns its name unchanged.
 */
#include "parties/referencias_partes.h"

#include "reference/obj_paises.h"
#include "reference/te_tipo_doc_personal.h"

namespace dravolt {

QString nombre_pais_referencia(TPaises& paises, int codigo)
{
    return paises.doy_nombre(codigo);
}

QString nombre_tipo_doc_personal_referencia(Tipo_Doc_Personal& tipos_documento, int codigo)
{
    return tipos_documento.doy_nombre(codigo);
}

}  // namespace dravolt
