/*
 * Connects printing's dialogs and routines to the rest of the program. instalo_servicios_impresion
 * hands them out as callbacks: the itinerary measure to the manifest editor, the two print dialogs
 * to the print routines, and the batch and back-side entries to the servicios_documentos table.
 * The callbacks that need the printing objects keep their own copy of `contexto` and call it at
 * each use, so those objects need not exist yet when installing. The other functions take a ready
 * context, or none, and can be called directly.
 */
#include "printing/forms/servicios_impresion.h"

#include "base/ajustes.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "base/bitacora.h"
#include "reference/forms/utiles_formularios.h"
#include "mic/editor_mic.h"
#include "printing/forms/frmmandandoaimprimir.h"
#include "printing/forms/frmselecdorso.h"
#include "printing/forms/frmselimpresion.h"
#include "printing/motor/impresion_documentos.h"
#include "printing/motor/motor.h"
#include "printing/armado_campos.h"
#include "printing/consultas_impresion.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>

namespace dravolt {

int imprimo_lote(const ContextoSalidaImpresion& contexto, QWidget* padre, const QString& tipo,
                 const QVector<documento_en_cola>& cola)
{
    if (cola.isEmpty())
        return 0;
    TfrmMandandoAImprimir ventana(contexto, padre);
    ventana.tipo = tipo;
    for (const documento_en_cola& d : cola)
        ventana.lista.addItem(d.codigo, d.tipo, d.descripcion);
    // exec returns once the window closes; the count is read then, while the window object is
    // still alive.
    ventana.exec();
    return ventana.impresos();
}

std::optional<eleccion_dorso> elijo_dorso(QWidget* padre)
{
    TfrmSelecDorso f(padre);
    if (f.exec() != QDialog::Accepted)
        return std::nullopt;
    return eleccion_dorso{f.ComboBox1->currentIndex(), f.copias};
}

void imprimo_dorso_con_mensajes(const ContextoSalidaImpresion& contexto, int tipo, int copias)
{
    // Only ErrorBase becomes a message; any other exception goes on to the caller.
    try {
        imprimo_dorso(contexto, tipo, copias);
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
    }
}

std::optional<QString> elijo_impresora_sistema(const QString& titulo)
{
    QPrinter impresora;
    const QString guardada = leo_registro(QStringLiteral("PRINTERMIC"));
    // A stored name is used only while the system still lists that printer; otherwise the dialog
    // opens on the default one.
    if (!guardada.isEmpty() && impresoras_del_sistema().contains(guardada))
        impresora.setPrinterName(guardada);
    QPrintDialog dialogo(&impresora, QApplication::activeWindow());
    dialogo.setObjectName(QStringLiteral("dlgImpresora"));
    if (!titulo.isEmpty())
        dialogo.setWindowTitle(titulo);
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, false);
    // An accepted dialog with no printer name is treated like a cancelled one, since callers need
    // a queue name.
    if (dialogo.exec() != QDialog::Accepted || impresora.printerName().isEmpty())
        return std::nullopt;
    return impresora.printerName();
}

MedidaRuta medida_ruta_en_caratula(const ContextoImpresion& contexto, int empresa, int pais_destino)
{
    // The cover's template as printing chooses it for the manifest's company and destination.
    DBConn& db = contexto.consultas_mic.Database();
    DBConn& dna = contexto.consultas_dna.Database();
    PlantillaImpresion plantilla(dna, db);
    // Each early return gives an empty function, so whoever receives the measure must test it
    // before calling it.
    if (!plantilla.Cargo_X_Pais_Empresa(pais_destino, empresa, 1))
        return {};
    const motor::CasillaMotor casilla(plantilla.definicion_fr3(), QStringLiteral("XMLCabezalMIC"), QStringLiteral("CAMPO40-0"));
    if (!casilla.valida())
        return {};
    // The box's assembly rules, as the cover's printed values are built.
    auto reglas = std::make_shared<TArmado_campos>(db, dna);
    reglas->cargo(1, empresa, pais_destino, true);
    // This is a bare pointer obtained from `reglas`. The function returned below captures both, so
    // the shared pointer keeps the rules alive for as long as any copy of the measure exists.
    const TArmado_campos::TCampo* campo = &reglas->get_nombre_campo(QStringLiteral("CAMPO40-0"));
    if (campo->valores.Count() == 0)
        return {};      // no rule fills the box: the itinerary is not printed there
    const ContextoCampos campos = contexto.campos();
    return [casilla, reglas, campo, campos](const QString& ruta, const mic& manifiesto) {
        // The names the rules print are read once for all the measure's tries.
        const CacheDescripciones una_vez;
        // The box calls back with each text it tries. The text is put through the field's rule as
        // if it were the manifest's itinerary, so what gets measured includes whatever the rule
        // adds around it, not the bare route.
        return casilla.espacio(ruta.trimmed(), [&](const QString& texto) {
            Tdato d;
            campo->armo_contenido_en_edicion(d.datos, fila_ruta_en_edicion(manifiesto, texto), campos);
            return Tdatos::texto_en_hoja(d.texto());
        });
    };
}

void instalo_servicios_impresion(std::function<ContextoSalidaImpresion()> contexto)
{
    // The context is asked for inside the try, so a missing object also ends in the log and an
    // empty measure. It is a temporary that lasts for this one call, so the measure must keep
    // copies and no reference to it.
    instalo_medida_ruta_mic([contexto](int empresa, int pais_destino) {
        MedidaRuta m;
        try {
            m = medida_ruta_en_caratula(contexto().armado, empresa, pais_destino);
        } catch (const ErrorBase& e) {
            // The editor then goes without the measure: the paper still says what did not fit.
            qCWarning(lcGeneral).noquote() << "No se pudo medir la casilla de la ruta:" << e.texto();
        }
        return m;
    });
    instalo_dialogo_impresion(
        [](const PedidoImpresion& p) { return TfrmSelimpresion::muestro(p, QApplication::activeWindow()); });
    instalo_dialogo_impresora(elijo_impresora_sistema);
    ServiciosDocumentos& s = servicios_documentos();
    s.imprimo_lote = [contexto](QWidget* padre, const QString& tipo, const QVector<documento_en_cola>& cola) {
        // The optional lets the context be built inside the guard and used after it. When building
        // it fails, nothing is printed.
        std::optional<ContextoSalidaImpresion> c;
        if (sin_errores([&] { c.emplace(contexto()); }))
            imprimo_lote(*c, padre, tipo, cola);
    };
    s.elijo_dorso = elijo_dorso;
    s.imprimo_dorso = [contexto](int tipo, int copias) {
        // Only getting the context is guarded here; errors of the print itself are caught in
        // imprimo_dorso_con_mensajes.
        std::optional<ContextoSalidaImpresion> c;
        if (sin_errores([&] { c.emplace(contexto()); }))
            imprimo_dorso_con_mensajes(*c, tipo, copias);
    };
}

}  // namespace dravolt
