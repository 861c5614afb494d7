/*
 * Connects the printing configuration windows to their actions and supplies the PDF import
 * services. The windows are modal and made for each use. The permission rule is kept in
 * abro_consultas_impresion, which both the handler and the code that disables the action consult.
 */
#include "app/forms/acciones_configuracion_impresion.h"

#include "base/mensajes.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/campos_pdf.h"
#include "printing/forms/frm_conf_armado.h"
#include "printing/forms/frm_importacion_pdf.h"
#include "printing/forms/frm_impresion_configuracion.h"
#include "printing/forms/servicios_documentos.h"
#include "security/securityvtx.h"
#include "security/tareas_administrador.h"
#include "app/forms/principal.h"

#include <QAction>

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
    // A missing importer or document object counts as nothing imported, so the caller shows its
    // own message.
    if (!gl_campos_pdf || !documento)
        return false;
    VentanasImportacionPDFQt ventanas(padre);
    return gl_campos_pdf->Importar_Desde_PDF(archivo, *documento, ventanas);
}

}  // namespace

// Without a security object the window opens for everyone; otherwise the rule is looked up by the
// main window's object name and the action's name, so renaming either changes which rule applies.
bool abro_consultas_impresion(TPrincipal& p)
{
    const auto* seguridad = qobject_cast<const TSecurity*>(p.Seguridad);
    return !seguridad || abre_tarea_administrador(*seguridad, p.objectName(), QStringLiteral("adminDeConfiguracionDeImpresion"));
}

void cierro_consultas_impresion_sin_permiso(TPrincipal& p)
{
    // Only ever disables: a later user with permission does not get the action back from this
    // call.
    if (QAction* a = p.busco_accion(QStringLiteral("adminDeConfiguracionDeImpresion")); a && !abro_consultas_impresion(p))
        a->setEnabled(false);
}

void instalo_servicios_importacion_pdf()
{
    ServiciosDocumentos& s = servicios_documentos();
    // gl_mic is read when the import runs, so the service may be installed before the object
    // exists.
    s.importo_mic_pdf = [](QWidget* padre, const QString& archivo) { return importo(padre, archivo, gl_mic.get()); };
    s.importo_crt_pdf = [](QWidget* padre, const QString& archivo) { return importo(padre, archivo, gl_crt.get()); };
}

void instalo_acciones_configuracion_impresion(TPrincipal& p)
{
    p.asigno_manejador(QStringLiteral("Conf_Campos_Mic"), [&p] { muestro<Tfrm_conf_armado>(p); });
    // The print queries read the main database: with user security on, only administrators, or
    // whoever a rule lets in, open the window.
    p.asigno_manejador(QStringLiteral("adminDeConfiguracionDeImpresion"), [&p] {
        // Asked again at each opening, because the logged user may have changed since the action
        // was last disabled.
        if (!abro_consultas_impresion(p)) {
            muestro_mensaje_error(
                QStringLiteral("Solo un administrador puede abrir la configuración de las consultas de impresión."));
            return;
        }
        muestro<TfrmImpresionConfiguracion>(p);
    });
    p.asigno_manejador(QStringLiteral("ListoFuentesEnPDF"), [&p] { muestro<TFrm_ListoFuentesPDF>(p); });
}

}  // namespace dravolt
