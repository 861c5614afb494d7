// "Aceptar": the form's values checked, copied into the CRT and saved; and the editor opened for
// a new CRT or an existing one.
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/mensajes.h"
#include "widgets/numeros_formulario.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_prorrateos.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"
#include "crt/chequeo_crt.h"
#include "crt/flete_crt.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_comun.h"
#include "crt/forms/utiles_crt.h"
#include "crt/guardado_crt.h"
#include "crt/te_crt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <utility>

namespace dravolt {

using namespace editor_crt;

namespace {

// A date from its masked edit, already checked by the validation; one of the first days of the
// calendar is the zero date.
QDate fecha_de(const QLineEdit* e)
{
    const auto f = leo_fecha_mascara(e);
    if (!f || es_fecha_cero(*f) || fecha_cero().daysTo(*f) < 10)
        return fecha_cero();
    return *f;
}

}  // namespace

bool TFrm_Crt::rechazo_general(QWidget* foco, const QString& mensaje)
{
    paginas->setCurrentIndex(0);
    return rechazo(foco, mensaje);
}

bool TFrm_Crt::valido()
{
    // What "Aceptar" would save, as far as the checks read it.
    cabezal_crt v;
    v.Numero = numero->text().trimmed();
    v.empresa = codigo_de(empresa);
    v.remitente = codigo_de(remitente);
    v.destinatario = codigo_de(destinatario);
    v.destino = codigo_de(destino);
    v.Monto_Flete = leo_numero_indulgente(edtMontoFlete->text());
    v.Prorrateo_Flete = codigo_de(prorrateo_flete);
    v.Prorrateo_Seguro = codigo_de(prorrateo_seguro);
    const auto r = rechazo_crt(v, d->lineas, [&] { return gl_crt->existe(v.Numero, v.empresa, gl_crt->Codigo); },
                               gl_prorrateos.get());
    if (r) {
        QWidget* const focos[] = {nullptr, numero, empresa, remitente, destinatario, destino, edtMontoFlete,
                                  prorrateo_flete, prorrateo_seguro};
        return rechazo_general(focos[static_cast<int>(r->campo)], r->mensaje);
    }
    // A date the calendar does not have is refused on its page, never stored as no date. The
    // page is turned only for a refusal: turning it there and back lays the other page out.
    const std::pair<QLineEdit*, QString> fechas[] = {
        {fecha_emision, QStringLiteral("Fecha de emisión incorrecta")},
        {fecha_carga, QStringLiteral("Fecha de carga incorrecta")},
    };
    for (const auto& [fecha, mensaje] : fechas)
        if (!leo_fecha_mascara(fecha)) {
            paginas->setCurrentIndex(1);    // "Datos Adicionales", where the dates are
            fecha_o_rechazo(fecha, mensaje);
            return false;
        }
    if (!hay_desglose_flete())
        return false;
    // The paper's place and date of issue are asked for: without them it prints only the country.
    if (lugar_emision->text().trimmed().isEmpty()) {
        paginas->setCurrentIndex(1);
        return rechazo(lugar_emision, QStringLiteral("CRT debe tener Lugar de Emision"));
    }
    if (es_fecha_cero(fecha_de(fecha_emision))) {
        paginas->setCurrentIndex(1);
        return rechazo(fecha_emision, QStringLiteral("CRT debe tener Fecha de Emision"));
    }
    return true;
}

void TFrm_Crt::okClick()
{
    bool seguir = false;
    if (!sin_errores([&] { seguir = valido(); }) || !seguir)
        return;

    crt& c = *gl_crt;
    // What the opener prepared, given back when the save does not happen.
    const cabezal_crt antes = c;
    const std::vector<crt_lin> lineas_antes = c.copia_lineas();
    auto devuelvo = [&] {
        static_cast<cabezal_crt&>(c) = antes;
        c.reemplazo_lineas(lineas_antes);
    };
    copio_al_crt(c);

    // The number format is asked about before anything is written.
    dravolt::empresa* numeracion = nullptr;
    if (alta && gl_empresa) {
        gl_empresa->cargo(c.empresa);
        if (!numero_cumple_formato(*gl_empresa, c.Numero, c.PaisDestino)
            && !pregunto_error(c.Numero + QStringLiteral(" no cumple el formato establecido. ¿Desea continuar?"))) {
            devuelvo();
            return;
        }
        numeracion = gl_empresa.get();
    }

    GuardadoCrt r = GuardadoCrt::Fallo;
    sin_errores([&] { r = salvo_crt_con_numeracion(c, numeracion); });
    if (r != GuardadoCrt::Guardado) {
        devuelvo();
        if (numeracion)
            sin_errores([&] { gl_empresa->cargo(codigo_de(empresa)); });   // its counters as stored
        if (r == GuardadoCrt::NumeroExiste)
            rechazo_general(numero, QStringLiteral("Numero de CRT ya existe para esa empresa"));
        return;
    }

    gl_empresa_def = empresa->currentText();
    armo_impresion(c);
    accept();
}

// The form's values into the CRT, its lines the edited ones.
void TFrm_Crt::copio_al_crt(crt& c)
{
    c.empresa = codigo_de(empresa);
    c.peligrosa = peligro->isChecked();
    c.Monto_Flete = leo_numero_indulgente(edtMontoFlete->text());
    c.Monto_Seguro = leo_numero_indulgente(edtMontoSeguro->text());
    c.Numero = numero->text().trimmed();
    c.remitente = codigo_de(remitente);
    c.destinatario = codigo_de(destinatario);
    c.consignatario = codigo_de(consignatario);
    c.notificar = codigo_de(notificar);
    c.PaisOrigen = doy_pais_embarque();
    c.PaisDestino = doy_pais_destino();
    c.destino = codigo_de(destino);
    c.transito = transito->isChecked();
    c.destinatario_transito = codigo_de(dest_transito);
    c.Prorrateo_Flete = codigo_de(prorrateo_flete);
    c.Prorrateo_Seguro = codigo_de(prorrateo_seguro);
    c.origen_mercaderia = codigo_de(pais_origen);
    c.aduana_destino = codigo_de(aduana_destino);
    c.aduana_origen = codigo_de(aduana_origen);
    c.lugar_emision = lugar_emision->text();
    c.fecha_emision = fecha_de(fecha_emision);
    c.lugar_carga = lugar_carga->text();
    c.lugar_flete = lugar_flete->text();
    c.fecha_carga = fecha_de(fecha_carga);
    c.condicion = condicion->currentText();
    c.flete_externo = leo_numero_indulgente(edtFleteExt->text());
    c.reembolso = leo_numero_indulgente(edtReembolso->text());
    c.factura = edtfact->text();
    c.porc_cruce = leo_numero_indulgente(edtPorCru->text());
    c.porc_nacional = leo_numero_indulgente(edtporNac->text());
    c.porc_internacional = leo_numero_indulgente(edtporInt->text());
    c.pagdestinocru = chkDestinoCru->isChecked();
    c.pagorigencru = chkOrigenCru->isChecked();
    c.pagdestinonac = chkDestinoNac->isChecked();
    c.pagorigennac = chkOrigenNac->isChecked();
    c.pagdestinoint = chkDestinoLim->isChecked();
    c.pagorigenint = chkOrigenLim->isChecked();
    c.monedaFlete = 840;
    c.monedaSeguro = 840;
    copio_importes_tramos(c);
    c.imagen = entero_inicial(imagen->text());
    c.fecha_creado = es_fecha_cero(c.fecha_emision) ? QDate::currentDate() : c.fecha_emision;
    c.numero_automatico = alta ? d->numero_automatico : c.numero_automatico;
    c.reemplazo_lineas(d->lineas);
}

// Each leg's amount stored at the end that pays it, the other end's cleared. A leg paid nowhere
// keeps both stored amounts.
void TFrm_Crt::copio_importes_tramos(crt& c)
{
    const std::pair<double*, double*> guardados[] = {
        {&c.val_cru_or, &c.val_cru_dest}, {&c.val_nac_or, &c.val_nac_dest}, {&c.val_int_or, &c.val_int_dest}};
    const auto campos = campos_tramos();
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const CamposTramo& t = campos[i];
        const auto [val_or, val_dest] = guardados[i];
        const double v = leo_numero_indulgente(t.importe->text());
        if (t.destino->isChecked()) {
            *val_dest = v;
            *val_or = 0;
        }
        if (t.origen->isChecked()) {
            *val_or = v;
            *val_dest = 0;
        }
    }
}

// The printed fields of the saved CRT made again, asking first for an existing CRT when the
// setting says so.
void TFrm_Crt::armo_impresion(const crt& c)
{
    auto& impresion = impresion_crt();
    if (!impresion.armo_campos_impresion) {
        qCInfo(lcGeneral).noquote() << "Sin impresión instalada: no se arman los campos impresos del crt" << c.Numero;
        return;
    }
    bool rearmo = true;
    if (!alta && leo_registro_entero(QStringLiteral("PREGUNTO_ARMADO")) == 1)
        rearmo = pregunto_confirmacion(QStringLiteral("¿Desea rearmar la impresión?"));
    if (rearmo)
        sin_errores([&] { impresion.armo_campos_impresion(2, c.Codigo, true); });
}

bool TFrm_Crt::nuevo(QWidget* padre)
{
    if (!gl_crt)
        return false;
    gl_crt->inicializo();
    std::unique_ptr<TFrm_Crt> propio;
    return para(padre, propio).exec() == QDialog::Accepted;
}

bool TFrm_Crt::modifico(QWidget* padre, int codigo, bool mostrarAfectaciones)
{
    if (!gl_crt || codigo <= 0)
        return false;
    bool cargado = false;
    if (!sin_errores([&] { cargado = gl_crt->cargo(codigo); }) || !cargado)
        return false;
    std::unique_ptr<TFrm_Crt> propio;
    TFrm_Crt& f = para(padre, propio);
    f.alta = false;
    if (!sin_errores([&] { f.Cargo_Form(mostrarAfectaciones); }))
        return false;
    return f.exec() == QDialog::Accepted;
}

}  // namespace dravolt
