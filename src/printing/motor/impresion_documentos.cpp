/*
 * Prints a manifest, a CRT or a blank back side per call: it loads the template, asks for the
 * print choices, and sends one job for each sheet and copy pass. The installed hooks, the last
 * dialog answer and the templates already read live in function-local statics shared by
 * consecutive calls, so a batch starts with inicializo_seleccion_impresion or it inherits the
 * choices of the one before. A page is filled once per sheet and only its footer changes between
 * passes. Missing records, missing templates and refused prints show a message and return, while
 * an engine failure leaves as an ErrorBase exception.
 */
#include "printing/motor/impresion_documentos.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "reference/obj_paises.h"
#include "parties/te_empresas.h"
#include "crt/desglose_mic.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/datos_impresion.h"
#include "printing/documentos_impresion.h"
#include "printing/leyendas.h"
#include "printing/motor/paginas_impresion.h"
#include "printing/motor/salidas.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <QHash>

#include <algorithm>
#include <exception>

namespace dravolt {

namespace {

const QString kCampoDescripcion = QStringLiteral("CAMPO11-0");
const QString kPrefijoDescLarga = QStringLiteral("DESCLARGA_");

// The hooks sit inside functions so that each is built on first use, which lets other units
// install one during their own static initialization.
DialogoImpresion& dialogo()
{
    static DialogoImpresion d;
    return d;
}

DialogoImpresora& dialogo_impresora()
{
    static DialogoImpresora d;
    return d;
}

FabricaSalida& fabrica()
{
    static FabricaSalida f;
    return f;
}

// Each job gets a new output, because a Salida serves a single document.
std::unique_ptr<motor::Salida> salida_para(const QString& impresora, int copias, const QString& titulo)
{
    if (fabrica())
        return fabrica()(impresora, copias, titulo);
    return std::make_unique<motor::SalidaImpresora>(impresora, copias, titulo);
}

// Code 0 stands for no company and gives an empty name without a lookup.
QString nombre_empresa(const ContextoSalidaImpresion& ctx, int codigo)
{
    return codigo != 0 ? ctx.companias.doy_nombre(codigo) : QString();
}

// The definitions already read in this batch, by country, company and kind: the batch window is
// modal, so no template changes while it prints, and a new batch reads them again.
struct PlantillaLeida {
    QByteArray definicion;
    bool solo_datos = false;
};
QHash<QString, PlantillaLeida>& plantillas_leidas()
{
    static QHash<QString, PlantillaLeida> h;
    return h;
}

// The template of a kind for the company and country, as a definition; false with the message
// shown when none can be loaded.
bool cargo_plantilla(PlantillaImpresion& p, TPaises& paises, int pais, int empresa, int tipo, const QString& mensaje,
                     QByteArray& definicion, bool& solo_datos)
{
    // The slashes keep the numbers apart: country 1 with company 23 gives "1/23/1" and country 12
    // with company 3 gives "12/3/1", which would otherwise be the same key.
    const QString clave = QStringLiteral("%1/%2/%3").arg(pais).arg(empresa).arg(tipo);
    // A template found here leaves `p` as it was, so callers must use `definicion` and
    // `solo_datos` and not read `p` afterwards.
    const auto leida = plantillas_leidas().constFind(clave);
    if (leida != plantillas_leidas().constEnd()) {
        definicion = leida->definicion;
        solo_datos = leida->solo_datos;
        return true;
    }
    // A failed load is not remembered: the next document that needs the same template tries again
    // and shows the message again.
    if (!p.Cargo_X_Pais_Empresa(pais, empresa, tipo)) {
        muestro_mensaje_error(mensaje + paises.doy_nombre(pais));
        return false;
    }
    // Both values are copied out because a manifest loads its cover and its continuation template
    // through the same object.
    definicion = p.definicion_fr3();
    solo_datos = p.SoloDatos;
    plantillas_leidas().insert(clave, PlantillaLeida{definicion, solo_datos});
    return true;
}

// The passes of the ticked legends and of the extra copies.
struct Pasadas {
    int marcadas = 0;
    int extra = 0;          // copies of the pass without legend
    int total = 0;
    // `copia` counts from 1. With 3 legends ticked, 5 extra copies and 2 prints asked for, passes
    // 1 to 3 print 2 copies each and pass 4 prints 5.
    int copias(int copia, int cant_impresiones) const { return copia <= marcadas ? cant_impresiones : extra; }
};

Pasadas cuento_pasadas(const leyendas& copias, TDocumento& d)
{
    Pasadas p;
    p.marcadas = copias.CantidadMarcadas();
    p.extra = copias.copias;
    // All the extra copies share one last pass. With no legend ticked and no extra copies the
    // total is 0 and the print loops do not run.
    p.total = p.marcadas + (p.extra > 0 ? 1 : 0);
    d.TotMarcadas = p.marcadas;
    d.TotImpresiones = p.total;
    return p;
}

// Writes the footer into every data set of the page, so it is found whichever set the template
// names. The same page serves all the passes, and each call replaces the footer of the pass
// before.
void pongo_pie(motor::PaginaInforme& pagina, const QString& pie)
{
    for (auto it = pagina.datos.begin(); it != pagina.datos.end(); ++it)
        it->insert(QStringLiteral("Pie"), pie);
}

// "CAMPO11-0" holding "DESCLARGA_" and a line number becomes the long description of that line.
void expando_descripcion_larga(motor::PaginaInforme& pagina, crt& documento)
{
    for (auto it = pagina.datos.begin(); it != pagina.datos.end(); ++it) {
        auto campo = it->find(kCampoDescripcion);
        if (campo == it->end() || !campo->startsWith(kPrefijoDescLarga))
            continue;
        const int linea = campo->mid(kPrefijoDescLarga.size(), 10).trimmed().toInt();
        *campo = documento.DoyDescLarga(documento.Codigo, linea);
    }
}

}  // namespace

SeleccionImpresion& seleccion_impresion()
{
    static SeleccionImpresion s;
    return s;
}

void inicializo_seleccion_impresion()
{
    SeleccionImpresion& s = seleccion_impresion();
    s.impresora_doc.clear();
    s.mantener_config = -1;
    s.cant_impresiones = 1;
    s.hoja_continuacion = 0;
    s.cancelada = false;
    // Dropping the templates here lets a template edited between two batches take effect in the
    // second one.
    plantillas_leidas().clear();
}

bool impresion_cancelada()
{
    return seleccion_impresion().cancelada;
}

DialogoImpresion instalo_dialogo_impresion(DialogoImpresion nuevo)
{
    // The old hook is moved out before the new one is stored, so a caller can keep it and install
    // it again later.
    DialogoImpresion anterior = std::move(dialogo());
    dialogo() = std::move(nuevo);
    return anterior;
}

DialogoImpresora instalo_dialogo_impresora(DialogoImpresora nuevo)
{
    DialogoImpresora anterior = std::move(dialogo_impresora());
    dialogo_impresora() = std::move(nuevo);
    return anterior;
}

FabricaSalida instalo_fabrica_salida(FabricaSalida nueva)
{
    FabricaSalida anterior = std::move(fabrica());
    fabrica() = std::move(nueva);
    return anterior;
}

QString error_impresion(const QString& mensaje)
{
    return QStringLiteral("Ocurrio un error al intentar imprimir el documento. Verifique la plantilla.") +
           QLatin1Char('\r') + QStringLiteral(" Error: ") + mensaje;
}

QString pie_de_pasada(const leyendas& copias, int copia, bool continuacion)
{
    const QString copia_sin_leyenda = continuacion ? QStringLiteral("Copia ") : QStringLiteral("Copia");
    const int marcadas = copias.CantidadMarcadas();
    // Passes above the number of ticked legends are the extra copies, which have no legend to look
    // up.
    if (copia > marcadas)
        return copia_sin_leyenda;
    // Passes count from 1 and the ticked legends from 0, so pass 1 takes legend 0.
    const QString texto = copias.DoyLyendaXItemMarcado(copia - 1);
    // A ticked legend with an empty text falls back to the copy footer on a continuation sheet
    // only; on a cover the footer stays empty.
    return continuacion && texto.isEmpty() ? copia_sin_leyenda : texto;
}

void muestro_seleccion_impresion(const QString& empresa, const QString& numero, int tipo, int hojas)
{
    SeleccionImpresion& s = seleccion_impresion();
    // Both -1 (new batch) and 0 (answered without keeping the choice) show the dialog; 1 leaves
    // the whole stored selection in force.
    if (s.mantener_config >= 1)
        return;
    // Set before asking, so a closed dialog, a missing one or one that throws all count as
    // cancelled. Only an answer clears it.
    s.cancelada = true;
    const PedidoImpresion pedido{empresa, numero, tipo, hojas};
    // Calling an empty std::function would throw, so a dialog not installed is turned into "no
    // answer".
    const std::optional<RespuestaImpresion> r = dialogo() ? dialogo()(pedido) : std::nullopt;
    if (!r)
        return;
    s.cancelada = false;
    s.impresora_doc = r->impresora_doc;
    s.impresora_cont = r->impresora_cont;
    s.imprime_doc = r->imprime_doc;
    s.imprime_cont = r->imprime_cont;
    s.mantener_config = r->mantener ? 1 : 0;
    // A number past the last sheet becomes the last one: with 3 sheets, 5 gives 3. Zero or less
    // means all sheets. A CRT passes 0 sheets, so its result is 0.
    s.hoja_continuacion = r->hoja <= 0 ? 0 : std::min(r->hoja, hojas);
    s.cant_impresiones = r->cant_impresiones <= 0 ? 1 : r->cant_impresiones;
}

namespace {

// For one print order: the texts that did not fit in their boxes in any of its sheets and copies,
// told once when the order ends (not when it ends by an error, which is told instead).
class AvisoRecortes {
public:
    AvisoRecortes() : m_anterior(activo()) { activo() = this; }
    // The previous notice becomes active again before the message is shown, so nothing that
    // happens meanwhile is added to this one.
    ~AvisoRecortes()
    {
        activo() = m_anterior;
        // During stack unwinding the count is above 0 and the notice stays silent, leaving the
        // user with the error alone.
        if (!m_textos.isEmpty() && std::uncaught_exceptions() == 0)
            muestro_informacion(motor::aviso_recortados(m_textos, m_casillas, m_documento));
    }
    AvisoRecortes(const AvisoRecortes&) = delete;
    AvisoRecortes& operator=(const AvisoRecortes&) = delete;
    // What the notice names as the document printed ("el MIC/DTA 26001MIC000200K").
    void documento(const QString& que) { m_documento = que; }
    // Static so that imprimo_reporte can reach the order in progress without being handed it;
    // outside an order the texts are dropped.
    static void agrego(const QStringList& textos, const QStringList& casillas)
    {
        if (!activo())
            return;
        // A text is kept once per order, with the box where it was first seen. Both lists grow
        // together, with an empty box number if none came, so that equal positions keep matching.
        for (qsizetype i = 0; i < textos.size(); ++i)
            if (!activo()->m_textos.contains(textos[i])) {
                activo()->m_textos.append(textos[i]);
                activo()->m_casillas.append(i < casillas.size() ? casillas[i] : QString());
            }
    }

private:
    static AvisoRecortes*& activo()
    {
        static AvisoRecortes* a = nullptr;
        return a;
    }
    QStringList m_textos;
    QStringList m_casillas;
    QString m_documento;
    AvisoRecortes* m_anterior;
};

}  // namespace

void imprimo_reporte(const motor::PaginaInforme& pagina, const QString& impresora, int copias,
                     const motor::OpcionesMotor& opciones, const QString& titulo)
{
    std::unique_ptr<motor::Salida> salida = salida_para(impresora, copias, titulo);
    const motor::ResultadoMotor r = motor::imprimo_pagina(pagina, *salida, opciones);
    // The throw comes before the cut texts are collected, so a failed job adds none to the notice.
    if (!r.ok)
        throw ErrorBase(error_impresion(r.error));
    AvisoRecortes::agrego(r.recortados, r.casillas_recortadas);
}

void imprimo_mic(const ContextoSalidaImpresion& ctx, int codigo)
{
    // Declared first so that it outlives all the printing below and speaks once, whichever return
    // is taken.
    AvisoRecortes aviso;
    TDocumento& d = ctx.documentos.get_Doc();
    if (!d.mic->CargoXImpresion(codigo)) {
        muestro_mensaje_error(QStringLiteral("No existe el manifiesto de codigo ") + QString::number(codigo));
        return;
    }
    const dravolt::mic& m = *d.mic;
    aviso.documento(QStringLiteral("el MIC/DTA ") + m.numero.trimmed());
    // A manifest is not put on paper while a CRT it carries has no payer for its freight yet.
    if (const QString motivo = motivo_sin_papel(d.crt->base(), 1, codigo, QStringLiteral("imprimirlo")); !motivo.isEmpty()) {
        muestro_mensaje_error(motivo);
        return;
    }
    d.JuegoDatosMic->armo_campos_impresion(ctx.armado, 1, codigo, false);
    const int hojas = d.Datos_Impresion->cantidad_hojas_continuacion(codigo);

    QByteArray def_caratula, def_continuacion;
    bool solo_caratula = false, solo_continuacion = false;
    // Templates are loaded before the dialog and before the first job, so a missing one stops the
    // order with nothing printed. Kind 1 is the cover, 3 the continuation sheet and 2 the CRT.
    if (!cargo_plantilla(*d.Plantilla, ctx.armado.paises, m.pais_destino, m.empresa, 1,
                         QStringLiteral("No se encontro Plantilla de MIC para esa Empresa y Pais Destino: "), def_caratula,
                         solo_caratula))
        return;
    // A manifest without continuation sheets needs no template for them, and the test on `hojas`
    // skips the load.
    if (hojas > 0 &&
        !cargo_plantilla(*d.Plantilla, ctx.armado.paises, m.pais_destino, m.empresa, 3,
                         QStringLiteral("No se encontro Plantilla de Continuacion para esa Empresa y Pais Destino: "),
                         def_continuacion, solo_continuacion))
        return;

    muestro_seleccion_impresion(nombre_empresa(ctx, m.empresa), m.numero, 1, hojas);
    if (impresion_cancelada())
        return;
    const SeleccionImpresion& s = seleccion_impresion();
    const motor::OpcionesMotor opciones = opciones_escala(QStringLiteral("MIC"));
    const Pasadas pasadas = cuento_pasadas(ctx.leyendas_copia, d);

    // The sheets to print, read together.
    HojasDocumento leidas(*d.Datos_Impresion, 1, codigo);
    if (s.imprime_doc) {
        // The cover is sheet 0 and the continuation sheets count from 1. The page is built outside
        // the copy loop because only the footer differs from pass to pass.
        motor::PaginaInforme pagina = pagina_de_valores(*d.Datos_Impresion, leidas, def_caratula, d.JuegoDatosMic.get(),
                                                        QStringLiteral("XMLCabezalMIC"), 1, 0);
        pagina.solo_datos = solo_caratula;
        // The loop counter is the document's own Copia, so the current pass stays visible to code
        // that holds the document. After the loop it is one past the total.
        for (d.Copia = 1; d.Copia <= pasadas.total; ++d.Copia) {
            pongo_pie(pagina, pie_de_pasada(ctx.leyendas_copia, d.Copia, false));
            imprimo_reporte(pagina, s.impresora_doc, pasadas.copias(d.Copia, s.cant_impresiones), opciones, m.numero);
        }
    }
    if (hojas > 0 && s.imprime_cont) {
        for (int i = 1; i <= hojas; ++i) {
            // With sheet 2 chosen, the other sheets are skipped before their pages are built; 0
            // lets them all through.
            if (s.hoja_continuacion != 0 && i != s.hoja_continuacion)
                continue;
            motor::PaginaInforme pagina = pagina_de_valores(*d.Datos_Impresion, leidas, def_continuacion,
                                                            d.JuegoDatosMicCrt.get(), QStringLiteral("XMLMicCrt"), 3,
                                                            i);
            pagina.solo_datos = solo_continuacion;
            for (d.Copia = 1; d.Copia <= pasadas.total; ++d.Copia) {
                pongo_pie(pagina, pie_de_pasada(ctx.leyendas_copia, d.Copia, true));
                imprimo_reporte(pagina, s.impresora_cont, pasadas.copias(d.Copia, s.cant_impresiones), opciones,
                                m.numero);
            }
        }
    }
}

void imprimo_crt(const ContextoSalidaImpresion& ctx, int codigo)
{
    AvisoRecortes aviso;
    TDocumento& d = ctx.documentos.get_Doc();
    if (!d.crt->cargo(codigo)) {
        muestro_mensaje_error(QStringLiteral("No existe el CRT de codigo ") + QString::number(codigo));
        return;
    }
    dravolt::crt& c = *d.crt;
    aviso.documento(QStringLiteral("el CRT ") + c.Numero.trimmed());
    // A CRT whose freight has no payer yet is not put on paper.
    if (const QString motivo = motivo_sin_papel(c.base(), 2, codigo, QStringLiteral("imprimirlo")); !motivo.isEmpty()) {
        muestro_mensaje_error(motivo);
        return;
    }
    QByteArray definicion;
    bool solo_datos = false;
    if (!cargo_plantilla(*d.Plantilla, ctx.armado.paises, c.PaisDestino, c.empresa, 2,
                         QStringLiteral("No se encontro Plantilla de CRT para esa Empresa y Pais Destino: "), definicion,
                         solo_datos))
        return;
    d.JuegoDatosCrt->armo_campos_impresion(ctx.armado, 2, c.Codigo, false);

    // Kind 2 with 0 sheets: a CRT is printed without continuation sheets.
    muestro_seleccion_impresion(nombre_empresa(ctx, c.empresa), c.Numero, 2, 0);
    if (impresion_cancelada())
        return;
    const SeleccionImpresion& s = seleccion_impresion();
    const motor::OpcionesMotor opciones = opciones_escala(QStringLiteral("CRT"));
    const Pasadas pasadas = cuento_pasadas(ctx.leyendas_copia, d);

    motor::PaginaInforme pagina = pagina_de_valores(*d.Datos_Impresion, definicion, d.JuegoDatosCrt.get(),
                                                    QStringLiteral("XMLCabezalCRT"), 2, c.Codigo, 0);
    pagina.solo_datos = solo_datos;
    // Done once, before the passes, since the expanded text is the same on every copy. It needs
    // the CRT loaded above, whose code is used in the lookup.
    expando_descripcion_larga(pagina, c);
    for (d.Copia = 1; d.Copia <= pasadas.total; ++d.Copia) {
        pongo_pie(pagina, pie_de_pasada(ctx.leyendas_copia, d.Copia, false));
        imprimo_reporte(pagina, s.impresora_doc, pasadas.copias(d.Copia, s.cant_impresiones), opciones, c.Numero);
    }
}

void imprimo_dorso(const ContextoSalidaImpresion& ctx, int codigo, int copias)
{
    AvisoRecortes aviso;
    // Zero or negative copies end the call before a template is loaded or a queue asked for.
    if (copias <= 0)
        return;
    const motor::OpcionesMotor opciones = opciones_escala(QStringLiteral("MIC"));
    TDocumento& d = ctx.documentos.get_Doc();
    if (!d.Plantilla->CargoPorCodigoDNA(codigo, true)) {
        muestro_mensaje_error(QStringLiteral("No se encontro la plantilla de referencia ") + QString::number(codigo));
        return;
    }
    // The page carries no data sets, so it has no footer and no legend passes: all the copies go
    // in a single job.
    motor::PaginaInforme pagina;
    pagina.definicion = d.Plantilla->definicion_fr3();
    pagina.solo_datos = d.Plantilla->SoloDatos;
    const QString titulo = d.Plantilla->Nombre.trimmed();
    // The queue is asked for each time. This path neither reads nor changes the stored selection,
    // so a kept choice does not apply here.
    const std::optional<QString> cola = dialogo_impresora() ? dialogo_impresora()(titulo) : std::nullopt;
    if (!cola)
        return;
    imprimo_reporte(pagina, *cola, copias, opciones, titulo);
}

}  // namespace dravolt
