#include "app/forms/acciones_configuracion_impresion.h"

#include "app/forms/principal.h"
#include "app/forms/servicios_documentos.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/campos_pdf.h"
#include "printing/forms/frm_conf_armado.h"
#include "printing/forms/frm_importacion_pdf.h"
#include "printing/forms/frm_impresion_configuracion.h"

namespace dravolt {

namespace {

template <typename Forma>
void muestro(TPrincipal& p)
{
    Forma f(&p);
    f.exec();
}

template <typename Documento>
bool importo(QWidget* padre, const QString& archivo, Documento* documento)
{
    if (!gl_campos_pdf || !documento)
        return false;
    VentanasImportacionPDFQt ventanas(padre);
    return gl_campos_pdf->Importar_Desde_PDF(archivo, *documento, ventanas);
}

}  // namespace

void instalo_servicios_importacion_pdf()
{
    ServiciosDocumentos& s = servicios_documentos();
    s.importo_mic_pdf = [](QWidget* padre, const QString& archivo) { return importo(padre, archivo, gl_mic.get()); };
    s.importo_crt_pdf = [](QWidget* padre, const QString& archivo) { return importo(padre, archivo, gl_crt.get()); };
}

void instalo_acciones_configuracion_impresion(TPrincipal& p)
{
    p.asigno_manejador(QStringLiteral("Conf_Campos_Mic"), [&p] { muestro<Tfrm_conf_armado>(p); });
    p.asigno_manejador(QStringLiteral("adminDeConfiguracionDeImpresion"),
                       [&p] { muestro<TfrmImpresionConfiguracion>(p); });
    p.asigno_manejador(QStringLiteral("ListoFuentesEnPDF"), [&p] { muestro<TFrm_ListoFuentesPDF>(p); });
}

}  // namespace dravolt
