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
    if (!guardada.isEmpty() && impresoras_del_sistema().contains(guardada))
        impresora.setPrinterName(guardada);
    QPrintDialog dialogo(&impresora, QApplication::activeWindow());
    dialogo.setObjectName(QStringLiteral("dlgImpresora"));
    if (!titulo.isEmpty())
        dialogo.setWindowTitle(titulo);
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialogo.exec() != QDialog::Accepted || impresora.printerName().isEmpty())
        return std::nullopt;
    return impresora.printerName();
}

MedidaCasilla medida_ruta_en_caratula(const ContextoImpresion& contexto, int empresa, int pais_destino)
{
    // The cover's template as printing chooses it for the manifest's company and destination.
    PlantillaImpresion plantilla(contexto.consultas_dna.Database(), contexto.consultas_mic.Database());
    if (!plantilla.Cargo_X_Pais_Empresa(pais_destino, empresa, 1))
        return {};
    const motor::CasillaMotor casilla(plantilla.definicion_fr3(), QStringLiteral("XMLCabezalMIC"), QStringLiteral("CAMPO40-0"));
    if (!casilla.valida())
        return {};
    return [casilla](const QString& ruta) { return casilla.espacio(ruta.trimmed()); };
}

void instalo_servicios_impresion(std::function<ContextoSalidaImpresion()> contexto)
{
    instalo_medida_ruta_mic([contexto](int empresa, int pais_destino) {
        MedidaCasilla m;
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
        std::optional<ContextoSalidaImpresion> c;
        if (sin_errores([&] { c.emplace(contexto()); }))
            imprimo_lote(*c, padre, tipo, cola);
    };
    s.elijo_dorso = elijo_dorso;
    s.imprimo_dorso = [contexto](int tipo, int copias) {
        std::optional<ContextoSalidaImpresion> c;
        if (sin_errores([&] { c.emplace(contexto()); }))
            imprimo_dorso_con_mensajes(*c, tipo, copias);
    };
}

}  // namespace dravolt
