// The header and "Datos generales": company and number, countries, customs offices, truck,
// trailer and drivers.
#include "base/mensajes.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_lugares.h"
#include "parties/forms/frmcamion.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmempresas.h"
#include "parties/forms/frmsemi.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "crt/forms/utiles_crt.h"
#include "crt/te_crt.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/frm_manifiestos_comun.h"
#include "mic/te_mic.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace dravolt {

using namespace manifiestos;

// A choice in the header refills what hangs from it: the company its phone and CRTs, a country its
// cities or customs offices, an office its operating places, a truck its usual driver and trailer.
// The buttons open a truck, trailer, driver or company form over the shared gl_ objects, and for
// the first three the list is then refilled and the saved code chosen. During a fill m_leido
// remembers the company and CRT lists already read, so that they are read once. A code of 0 or
// less stands for no choice.
void TFrm_Manifiestos::empresaChange()
{
    const int cod = codigo_elegido(empresa);
    if (gl_empresa && cod > 0) {
        carga_empresa(cod);
        celular->setText(gl_empresa->celular.left(mic::kCelular));
    }
    // The companies with CRTs with balance and the chosen one's CRTs, read once in a fill.
    if (gl_afectaciones_crt && !(m_llenando && m_leido.empresas_crt)) {
        lleno(empresa_crt, [](ListaItems& l) { gl_afectaciones_crt->cargo_empresas_con_crts_con_saldo(l); }, true, false);
        m_leido.empresas_crt = m_llenando;
    } else if (!gl_afectaciones_crt) {
        empresa_crt->clear();
    }
    elijo_cod(empresa_crt, cod);
    // During a fill, CRTs already read for this company are not read again and only lista is
    // emptied; otherwise empresa_crtChange does its full work.
    if (m_llenando && m_leido.crts_de == codigo_elegido(empresa_crt))
        lista->clear();
    else
        empresa_crtChange();
}

bool TFrm_Manifiestos::carga_empresa(int cod)
{
    // Both are compared because other steps load companies into gl_empresa too; m_leido alone
    // could point at one no longer there.
    if (m_llenando && m_leido.empresa == cod && gl_empresa->id == cod)
        return true;
    // Forgotten before the load, so that a failed read does not leave the old code looking
    // current.
    m_leido.empresa = 0;
    if (!sin_errores([&] { gl_empresa->cargo(cod); }))
        return false;
    if (m_llenando)
        m_leido.empresa = cod;
    return true;
}

void TFrm_Manifiestos::empresaExit()
{
    const int cod = codigo_elegido(empresa);
    // Leaving the field without a new company keeps the number as it is, typed or proposed.
    if (cod != empresaAnterior) {
        empresaAnterior = cod;
        propongo_numero(false);
    }
}

void TFrm_Manifiestos::propongo_numero(bool mantener)
{
    if (!alta || !gl_empresa || !gl_mic)
        return;
    const auto t = elegido(tipo);
    // A type other than 1 gets no proposal, but a type not chosen yet does.
    if (t && *t != 1)
        return;
    const int emp = codigo_elegido(empresa);
    if (emp <= 0)
        return;
    if (!carga_empresa(emp))
        return;
    sin_errores([&] {
        int n_general = 0;
        int n_pais = 0;
        const QString general = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("MIC"), 0, n_general);
        const QString de_pais = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("MIC"), codigo_elegido(paisdestino), n_pais);
        // The country's format wins over the general one: with general 120 and country 15,
        // numero_automatico is 15 if de_pais has text, and 120 if it is empty.
        if (n_general > 0 || n_pais > 0) {
            cambiarNumero = true;
            const bool pais = !de_pais.isEmpty();
            gl_mic->numero_automatico = pais ? n_pais : n_general;
            numero->setText(pais ? de_pais : general);
        } else if (cambiarNumero) {
            // cambiarNumero marks that a proposal was made earlier; without that mark a typed
            // number is not cleared.
            cambiarNumero = false;
            if (!mantener)
                numero->clear();
        }
    });
}

void TFrm_Manifiestos::paisorigenChange()
{
    const int pais = codigo_elegido(paisorigen);
    if (!gl_ciudades)
        return;
    lleno_par(partida, ciudad_salida, [pais](ListaItems& l) { gl_ciudades->CargoCombo(l, pais); }, false, false, false);
}

void TFrm_Manifiestos::paisdestinoChange()
{
    const int pais = codigo_elegido(paisdestino);
    if (gl_ciudades) {
        lleno_par(destino, ciudad_entrada, [pais](ListaItems& l) { gl_ciudades->CargoCombo(l, pais); }, false, false, false);
    }
    if (gl_aduanas) {
        lleno_par(aduana_entrada, aduana_destino, [pais](ListaItems& l) { gl_aduanas->CargoCombo(l, pais); }, true, true, true);
    }
    // The places listed belong to offices of the earlier country; aduanaChange fills them again
    // for a chosen office.
    lugar_op_entrada->clear();
    lugar_op_destino->clear();
}

void TFrm_Manifiestos::aduanaChange(QComboBox* aduana, QComboBox* lugar)
{
    const int cod = codigo_elegido(aduana);
    if (gl_lugar_operativo)
        lleno(lugar, [cod](ListaItems& l) { gl_lugar_operativo->cargo_combo(cod, l); }, false, false);
}

void TFrm_Manifiestos::mat_tracChange()
{
    const int cod = codigo_elegido(mat_trac);
    if (!gl_camiones || cod <= 0)
        return;
    sin_errores([&] {
        // This return leaves only the lambda: muestro_aviso_casillas below still runs when the
        // truck is not found.
        if (!gl_camiones->cargo(cod))
            return;
        propongo_del_camion(choferes, gl_camiones->chofer, m_propuesto.chofer);
        propongo_del_camion(mat_ac, gl_camiones->acoplado, m_propuesto.semi);
    });
    muestro_aviso_casillas();
}

// The truck's usual driver or trailer goes where the clerk has chosen none: into an empty field,
// or over what an earlier truck proposed and the clerk left as it was. A choice of the clerk's
// (or the manifest's own) stays, also when the truck has none of its own.
void TFrm_Manifiestos::propongo_del_camion(QComboBox* combo, int del_camion, Propuesta<int>& propuesto)
{
    if (del_camion <= 0)
        return;
    const int actual = codigo_elegido(combo);
    // With driver 7 proposed by one truck, a next truck with driver 9 replaces it while the field
    // still holds 7, but not if the clerk picked 4. The lambda returns the code read back from the
    // combo, which is what it really holds and not just what was asked for.
    propuesto.propongo(actual, actual <= 0, del_camion, [combo](int cod) {
        elijo_cod(combo, cod);
        return codigo_elegido(combo);
    });
}

void TFrm_Manifiestos::choferesChange()
{
    // While a manifest is being loaded its own phone must not be replaced by the driver's.
    if (cargando || !gl_chofer)
        return;
    sin_errores([&] {
        if (gl_chofer->cargo(codigo_elegido(choferes)))
            celular->setText(gl_chofer->telefono1.left(mic::kCelular));
    });
}

// ---- Fleet and company ----

void TFrm_Manifiestos::relleno_choferes(QComboBox* combo, bool blanco, int elegido_)
{
    if (!gl_chofer)
        return;
    lleno(combo, [](ListaItems& l) { gl_chofer->cargo_combo(l); }, true, blanco);
    elijo_cod(combo, elegido_);
}

int TFrm_Manifiestos::camion_en_formulario(int codigo)
{
    if (!gl_camiones)
        return 0;
    // Two ways to fail: an error makes sin_errores false, a code not found sets cargado to false;
    // both return 0, as does cancelling.
    bool cargado = true;
    if (codigo <= 0)
        gl_camiones->inicializo();
    else if (!sin_errores([&] { cargado = gl_camiones->cargo(codigo); }) || !cargado)
        return 0;
    Tfrmcamion f(this);
    if (codigo > 0)
        f.Cargo_Form();
    if (f.exec() != QDialog::Accepted)
        return 0;
    // Kept before the refill and mat_tracChange, which work on gl_camiones again.
    const int cod = gl_camiones->codigo;
    lleno(mat_trac, [](ListaItems& l) { gl_camiones->cargo_combo(l); }, true, false);
    elijo_cod(mat_trac, cod);
    mat_tracChange();
    marco_cambio();
    return cod;
}

int TFrm_Manifiestos::semi_en_formulario(int codigo)
{
    if (!gl_semis)
        return 0;
    bool cargado = true;
    gl_semis->inicializo();
    if (codigo > 0 && (!sin_errores([&] { cargado = gl_semis->cargo(codigo); }) || !cargado))
        return 0;
    TfrmSemi f(this);
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return 0;
    const int cod = gl_semis->codigo;
    // The blank first item stays, so that "no trailer" can still be chosen.
    lleno(mat_ac, [](ListaItems& l) { gl_semis->cargo_combo(l); }, true, true);
    elijo_cod(mat_ac, cod);
    return cod;
}

int TFrm_Manifiestos::chofer_en_formulario(int codigo, QComboBox* combo)
{
    if (!gl_chofer)
        return 0;
    bool cargado = true;
    if (codigo <= 0)
        gl_chofer->inicializo();
    else if (!sin_errores([&] { cargado = gl_chofer->cargo(codigo); }) || !cargado)
        return 0;
    TfrmChofer f(this);
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return 0;
    const int cod = gl_chofer->Codigo;
    // The combo the form was opened for takes the saved driver and the other keeps its own: driver
    // 31 added as second, with 12 as first, gives 12 and 31. Both are read before the refill.
    const int primero = combo == choferes ? cod : codigo_elegido(choferes);
    const int segundo = combo == cmbSegundoChofer ? cod : codigo_elegido(cmbSegundoChofer);
    // The second driver's list keeps its blank first item: "no second driver" stays choosable.
    relleno_choferes(choferes, false, primero);
    relleno_choferes(cmbSegundoChofer, true, segundo);
    return cod;
}

void TFrm_Manifiestos::SpeedButton1Click()
{
    camion_en_formulario(0);
}

void TFrm_Manifiestos::SpeedButton3Click()
{
    const int cod = codigo_elegido(mat_trac);
    if (cod > 0)
        camion_en_formulario(cod);
}

void TFrm_Manifiestos::SpeedButton2Click()
{
    // A new trailer changes the manifest; SpeedButton4Click edits the one already chosen, whose
    // code stays, and marks nothing.
    if (semi_en_formulario(0) > 0)
        marco_cambio();
}

void TFrm_Manifiestos::SpeedButton4Click()
{
    const int cod = codigo_elegido(mat_ac);
    if (cod > 0)
        semi_en_formulario(cod);
}

void TFrm_Manifiestos::SpeedButton7Click()
{
    if (chofer_en_formulario(0, choferes) > 0) {
        choferesChange();
        marco_cambio();
    }
}

void TFrm_Manifiestos::SpeedButton15Click()
{
    const int cod = codigo_elegido(choferes);
    // The phone is copied again because the driver's record may have a new one.
    if (cod > 0 && chofer_en_formulario(cod, choferes) > 0)
        choferesChange();
}

void TFrm_Manifiestos::SpeedButton10Click()
{
    if (chofer_en_formulario(0, cmbSegundoChofer) > 0)
        marco_cambio();
}

void TFrm_Manifiestos::btnModSegChoferClick()
{
    // The first driver's phone stays as it is: only the second driver changed.
    const int cod = codigo_elegido(cmbSegundoChofer);
    if (cod > 0)
        chofer_en_formulario(cod, cmbSegundoChofer);
}

void TFrm_Manifiestos::btnModEmpresaClick()
{
    const int cod = codigo_elegido(empresa);
    bool cargada = false;
    // The form opens only with the chosen company loaded in gl_empresa; no choice, an error or an
    // unknown code ends here.
    if (!gl_empresa || cod <= 0 || !sin_errores([&] { cargada = gl_empresa->cargo(cod); }) || !cargada)
        return;
    TfrmEmpresas f(this);
    f.Cargo_Form();
    f.exec();
}

}  // namespace dravolt
