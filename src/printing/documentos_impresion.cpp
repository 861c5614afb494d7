#include "printing/documentos_impresion.h"

#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <utility>

namespace dravolt {

std::unique_ptr<TDocumentos> gl_documentos;

TDocumento::TDocumento(DBConn& dna, DBConn& drav, bool de_los_globales)
    : Plantilla(std::make_unique<PlantillaImpresion>(dna, drav)),
      JuegoDatosMic(std::make_unique<DatosImpresion>(dna)),
      JuegoDatosCrt(std::make_unique<DatosImpresion>(dna)),
      JuegoDatosMicCrt(std::make_unique<DatosImpresion>(dna)),
      Datos_Impresion(std::make_unique<Tdatos>(drav, dna)),
      mic(std::make_unique<dravolt::mic>(drav)),
      crt(std::make_unique<dravolt::crt>(drav))
{
    const std::pair<DatosImpresion*, const std::unique_ptr<DatosImpresion>*> juegos[] = {
        {JuegoDatosMic.get(), &gl_datos_impresion_mic},
        {JuegoDatosCrt.get(), &gl_datos_impresion_crt},
        {JuegoDatosMicCrt.get(), &gl_datos_impresion_miccrt}};
    int codigo = 0;
    for (const auto& [juego, global] : juegos) {
        ++codigo;
        if (!(de_los_globales && *global && juego->copio_definicion(**global, codigo)))
            juego->CargoPorCodigo(codigo);
    }
}

TDocumento::~TDocumento() = default;

TDocumentos::TDocumentos(DBConn& dna, DBConn& drav) : BaseDNA(dna), BaseDrav(drav)
{
    // Made at start-up right after the program's own data sets, which hold the same definitions.
    m_documentos.push_back(std::make_unique<TDocumento>(BaseDNA, BaseDrav, true));
}

TDocumentos::~TDocumentos() = default;

TDocumento& TDocumentos::agrego_documento()
{
    m_documentos.push_back(std::make_unique<TDocumento>(BaseDNA, BaseDrav));
    return *m_documentos.back();
}

TDocumentoImprimir& TDocumentosImprimir::add()
{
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
