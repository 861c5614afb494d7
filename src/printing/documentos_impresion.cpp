/*
 * Builds and keeps the bundles of objects that printing works with. The list makes its first
 * bundle from the program's own data sets, copying a definition where it can and loading it by
 * code where it cannot; bundles added later receive an empty set of models. The batch queue is a
 * plain vector that hands back references to its new entries.
 */
#include "printing/documentos_impresion.h"

#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <utility>

namespace dravolt {

std::unique_ptr<TDocumentos> gl_documentos;

TDocumento::TDocumento(DBConn& dna, DBConn& drav, const JuegosDatosImpresion& modelos)
    : Plantilla(std::make_unique<PlantillaImpresion>(dna, drav)),
      JuegoDatosMic(std::make_unique<DatosImpresion>(dna)),
      JuegoDatosCrt(std::make_unique<DatosImpresion>(dna)),
      JuegoDatosMicCrt(std::make_unique<DatosImpresion>(dna)),
      Datos_Impresion(std::make_unique<Tdatos>(drav, dna)),
      mic(std::make_unique<dravolt::mic>(drav)),
      crt(std::make_unique<dravolt::crt>(drav))
{
    // The position here is the data set's code, counted from 1, so these rows must stay in the
    // order cover, CRT, continuation.
    const std::pair<DatosImpresion*, const DatosImpresion*> juegos[] = {
        {JuegoDatosMic.get(), modelos.caratula},
        {JuegoDatosCrt.get(), modelos.crt},
        {JuegoDatosMicCrt.get(), modelos.continuacion}};
    int codigo = 0;
    for (const auto& [juego, modelo] : juegos) {
        ++codigo;
        // The null test comes first, so a missing model goes straight to loading by code, as does
        // a copy that returns false.
        if (!(modelo && juego->copio_definicion(*modelo, codigo)))
            juego->CargoPorCodigo(codigo);
    }
}

TDocumento::~TDocumento() = default;

TDocumentos::TDocumentos(DBConn& dna, DBConn& drav, const JuegosDatosImpresion& modelos) : BaseDNA(dna), BaseDrav(drav)
{
    // Made at start-up right after the program's own data sets, which hold the same definitions.
    m_documentos.push_back(std::make_unique<TDocumento>(BaseDNA, BaseDrav, modelos));
}

TDocumentos::~TDocumentos() = default;

TDocumento& TDocumentos::agrego_documento()
{
    m_documentos.push_back(std::make_unique<TDocumento>(BaseDNA, BaseDrav, JuegosDatosImpresion{}));
    return *m_documentos.back();
}

TDocumentoImprimir& TDocumentosImprimir::add()
{
    // The reference returned is good only until the next add, because the vector may move its
    // items when it grows.
    m_items.emplace_back();
    return m_items.back();
}

TDocumentoImprimir& TDocumentosImprimir::addItem(int codigo, int TipoDoc, const QString& Numero)
{
    TDocumentoImprimir& d = add();
    d.codigo = codigo;
    d.tipo = TipoDoc;
    d.Numero = Numero;
    return d;
}

}  // namespace dravolt
