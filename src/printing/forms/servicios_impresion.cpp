#include "printing/forms/servicios_impresion.h"

#include "base/ajustes.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "reference/forms/utiles_formularios.h"
#include "printing/forms/frmmandandoaimprimir.h"
#include "printing/forms/frmselecdorso.h"
#include "printing/forms/frmselimpresion.h"
#include "printing/motor/impresion_documentos.h"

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

void instalo_servicios_impresion(std::function<ContextoSalidaImpresion()> contexto)
{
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
