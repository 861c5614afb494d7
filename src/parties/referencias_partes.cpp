#include "parties/referencias_partes.h"

#include "reference/obj_paises.h"
#include "reference/te_tipo_doc_personal.h"

namespace dravolt {

QString nombre_pais_referencia(int codigo)
{
    return gl_paises ? gl_paises->doy_nombre(codigo) : QString();
}

QString nombre_tipo_doc_personal_referencia(int codigo)
{
    return gl_tipo_doc_personal ? gl_tipo_doc_personal->doy_nombre(codigo) : QString();
}

}  // namespace dravolt
