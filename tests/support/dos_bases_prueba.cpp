/*
 * Adds a second database to the base fixture, closing it before the base drops its schema.
 */
#include "support/dos_bases_prueba.h"

namespace dravolt::pruebas {

void PruebaDosBases::SetUp()
{
    PruebaBD::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    m_dna = segunda_base(m_prefijo);
}

void PruebaDosBases::TearDown()
{
    m_dna.reset();
    PruebaBD::TearDown();
}

}  // namespace dravolt::pruebas
