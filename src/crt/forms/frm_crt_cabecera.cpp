// "Datos Generales" and the head: company and number, countries of shipment and destination,
// the parties, the destination city and the transit addressee.
#include "base/mensajes.h"
#include "widgets/items_combo.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_comun.h"
#include "crt/forms/utiles_crt.h"
#include "crt/te_crt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSignalBlocker>

namespace dravolt {

using namespace editor_crt;

namespace {

// Apart from no country at all, this is the one country of shipment for which armo_numero_crt
// proposes a number.
constexpr int kPaisLocal = 858;

}  // namespace

int TFrm_Crt::doy_pais_destino() const
{
    return codigo_de(pais_destino);
}

int TFrm_Crt::doy_pais_embarque() const
{
    return codigo_de(pais_embarque);
}

// Handlers call this after a control has changed. While cargando is set the form itself is
// changing the controls, so a difference is not counted as an edit. Going back to the stored value
// does not take the mark away here.
void TFrm_Crt::comparo(int actual, int guardado)
{
    if (!cargando && actual != guardado)
        marco_cambio();
}

void TFrm_Crt::muestro_parte(QComboBox* combo, QCheckBox* todos, int pais, bool blanco, int codigo, bool relleno)
{
    if (relleno)
        lleno_clientes(combo, pais, todos && todos->isChecked(), blanco, codigo);
    else
        elijo(combo, codigo);
    if (codigo > 0 && combo->findData(codigo) < 0 && todos && !todos->isChecked()) {
        // A customer of another country: the list of every customer shows it.
        todos->setChecked(true);
        lleno_clientes(combo, pais, true, blanco, codigo);
    }
}

// empresaAnterior holds the last company handled here. Leaving the combo with the same company
// must not reach armo_numero_crt, which could overwrite a number typed by hand.
void TFrm_Crt::empresaExit()
{
    const int cod = codigo_de(empresa);
    if (cod == empresaAnterior)
        return;
    empresaAnterior = cod;
    armo_numero_crt(false);
}

// Proposes a number for a new CRT from two candidates: one asked for with country 0 and one for
// the country of destination. cambiarNumero remembers that the number in the box came from here,
// so that it can be withdrawn when the company chosen later has none.
void TFrm_Crt::armo_numero_crt(bool cambioDesdePaisDestino)
{
    if (!alta || !gl_empresa)
        return;
    const int pe = doy_pais_embarque();
    if (pe > 0 && pe != kPaisLocal)
        return;
    const int emp = codigo_de(empresa);
    const int pd = doy_pais_destino();
    if (emp <= 0)
        return;
    // Until this is reset, comparo ignores the changes that the new number sets off.
    cargando = true;
    gl_empresa->cargo(emp);
    int c0 = 0;
    int cd = 0;
    const QString n0 = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, c0);
    const QString nd = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), pd, cd);
    if (c0 > 0 || cd > 0) {
        cambiarNumero = true;
        // The destination's own number wins. With c0 = 120, cd = 7 and nd filled, the box shows nd
        // and numero_automatico is 7; with nd empty it shows n0 and keeps 120.
        const bool del_pais = !nd.isEmpty();
        d->numero_automatico = del_pais ? cd : c0;
        numero->setText(del_pais ? nd : n0);
    } else if (cambiarNumero) {
        // Neither candidate exists, but an earlier call had put a number in the box. It stops
        // counting as automatic, and its text is cleared unless the call came from a change of
        // destination.
        cambiarNumero = false;
        d->numero_automatico = 0;
        if (!cambioDesdePaisDestino)
            numero->clear();
    }
    cargando = false;
}

void TFrm_Crt::pais_embarqueChange()
{
    const int pais = doy_pais_embarque();
    // The current sender is handed over so that it can stay chosen after the refill.
    lleno_clientes(remitente, pais, chkRemitente->isChecked(), false, codigo_de(remitente));
    lleno_combo(aduana_origen, [&](ListaItems& l) {
        if (gl_aduanas)
            gl_aduanas->CargoCombo(l, pais);
    });
    // The customs office chosen before belonged to the former country's list, so it has to be
    // chosen again.
    aduana_origen->setCurrentIndex(-1);
    comparo(pais, gl_crt->PaisOrigen);
}

void TFrm_Crt::pais_destinoChange()
{
    const int pais = doy_pais_destino();
    // These codes are read before any refill, because refilling replaces the rows that hold the
    // choices.
    const int dest = codigo_de(destinatario);
    const int cons = codigo_de(consignatario);
    const int noti = codigo_de(notificar);
    // The four combos list the customers of the same country: each list (of the country, or of
    // every customer) is read once, into the first combo that shows it, and copied to the others.
    struct Leido {
        const QComboBox* combo = nullptr;
        bool con_blanco = false;
    } leidos[2];
    // Slot 0 holds the country's list and slot 1 the list of every customer. con_blanco records
    // whether the source has a blank row, since the copy may want it otherwise. A failed read
    // leaves the slot empty, so the next combo tries the read again.
    auto clientes = [&](QComboBox* combo, bool todos, bool blanco, int elegido) {
        Leido& l = leidos[todos ? 1 : 0];
        if (l.combo) {
            lleno_clientes_de(l.combo, l.con_blanco, combo, blanco, elegido);
        } else if (lleno_clientes(combo, pais, todos, blanco, elegido)) {
            l.combo = combo;
            l.con_blanco = blanco;
        }
    };
    clientes(destinatario, chkDestinatario->isChecked(), false, dest);
    {
        const QSignalBlocker b(destino);
        lleno_combo(destino, [&](ListaItems& l) {
            if (gl_ciudades)
                gl_ciudades->CargoCombo(l, pais);
        });
        destino->setCurrentIndex(-1);
    }
    // No box widens this list, and no earlier choice is carried over.
    clientes(dest_transito, false, false, 0);
    lleno_combo(aduana_destino, [&](ListaItems& l) {
        if (gl_aduanas)
            gl_aduanas->CargoCombo(l, pais);
    });
    aduana_destino->setCurrentIndex(-1);
    clientes(consignatario, chkConsignatario->isChecked(), true, cons);
    clientes(notificar, chkTodosNotificar->isChecked(), true, noti);
    comparo(pais, gl_crt->PaisDestino);
}

// isHidden looks at the panel's own flag, whereas isVisible would also be false while its page or
// the form is not on screen. If the transit list lacks the addressee, elijo leaves the transit
// addressee unchosen.
void TFrm_Crt::destinatarioChange()
{
    // A CRT not in transit keeps its transit addressee equal to its addressee.
    if (panel_transito->isHidden())
        elijo(dest_transito, codigo_de(destinatario));
    comparo(codigo_de(destinatario), gl_crt->destinatario);
}

void TFrm_Crt::transitoClick()
{
    panel_transito->setVisible(transito->isChecked());
    comparo(transito->isChecked(), gl_crt->transito);
}

void TFrm_Crt::agrego_parte(QComboBox* combo, QCheckBox* todos, bool del_embarque, bool blanco)
{
    const int pais = del_embarque ? doy_pais_embarque() : doy_pais_destino();
    const int nuevo = agrego_cliente(this, pais);
    if (nuevo <= 0)
        return;
    muestro_parte(combo, todos, pais, blanco, nuevo);
    // A choice made in code may raise no combo signal, so the handler is called directly to keep
    // the transit addressee in step.
    if (combo == destinatario)
        destinatarioChange();
    // nuevo is above 0 here and so differs from -1: adding a customer marks the form as changed
    // unless it is loading.
    comparo(nuevo, -1);
}

void TFrm_Crt::modifico_parte(QComboBox* combo, QCheckBox* todos, bool del_embarque, bool blanco)
{
    const int cod = modifico_cliente(this, codigo_de(combo));
    if (cod <= 0)
        return;
    const int pais = del_embarque ? doy_pais_embarque() : doy_pais_destino();
    // Every combo showing that customer shows its new name.
    struct Parte {
        QComboBox* combo;
        QCheckBox* todos;
        int pais;
        bool blanco;
    };
    const Parte partes[] = {{remitente, chkRemitente, doy_pais_embarque(), false},
                            {destinatario, chkDestinatario, doy_pais_destino(), false},
                            {consignatario, chkConsignatario, doy_pais_destino(), true},
                            {notificar, chkTodosNotificar, doy_pais_destino(), true},
                            {dest_transito, nullptr, doy_pais_destino(), false}};
    for (const Parte& p : partes) {
        const int elegido = codigo_de(p.combo);
        // If customer 40 is edited as addressee and is also the party to notify, both lists are
        // refilled, while a consignee with code 12 is left alone.
        if (p.combo != combo && elegido != cod)
            continue;
        muestro_parte(p.combo, p.todos, p.pais, p.blanco, elegido);
    }
    muestro_parte(combo, todos, pais, blanco, cod);
}

void TFrm_Crt::nuevo_destinoClick()
{
    const int pais = doy_pais_destino();
    if (pais == 0) {
        muestro_mensaje_error(QStringLiteral("Debe indicar el Pais de la Nueva Ciudad"));
        return;
    }
    const int nueva = agrego_ciudad(this, pais);
    if (nueva <= 0)
        return;
    // The combo was filled before the city existed, so it is read again before choosing it. elijo
    // raises no signals, hence the explicit comparo below.
    lleno_combo(destino, [&](ListaItems& l) { gl_ciudades->CargoCombo(l, pais); });
    elijo(destino, nueva);
    comparo(nueva, gl_crt->destino);
}

}  // namespace dravolt
