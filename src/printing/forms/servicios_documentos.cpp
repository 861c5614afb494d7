/*
 * Holds the single service table, built on the first call and shared.
 */
#include "printing/forms/servicios_documentos.h"

namespace dravolt {

ServiciosDocumentos& servicios_documentos()
{
    static ServiciosDocumentos servicios;
    return servicios;
}

}  // namespace dravolt
