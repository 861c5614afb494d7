// The freight split by leg on "Datos Adicionales": who pays each leg, the amounts from the
// percentages and back, and the check that the legs make up the freight.
#include "base/mensajes.h"
#include "widgets/numeros_formulario.h"
#include "parties/forms/utiles_partes.h"
#include "crt/flete_crt.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_comun.h"
#include "crt/forms/utiles_crt.h"
#include "crt/te_crt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace dravolt {

void TFrm_Crt::pagadero(QCheckBox* marcado, QCheckBox* otro)
{
    if (!marcado->isChecked())
        return;
    otro->setChecked(false);
    if (marcado == chkOrigenLim)
        lugar_flete->setText(lugar_emision->text());
    else if (marcado == chkDestinoLim)
        lugar_flete->setText(destino->currentText() + QStringLiteral(" - ") + pais_destino->currentText());
}

void TFrm_Crt::muestro_tramos(bool porcentajes, bool importes, const double* porc, const double* imp)
{
    QLineEdit* p[3] = {edtPorCru, edtporNac, edtporInt};
    QLineEdit* m[3] = {edtValCru, edtValNac, edtValInt};
    for (int i = 0; i < 3; ++i) {
        if (porcentajes)
            muestro_numero(p[i], porc[i], 2);
        if (importes)
            muestro_numero(m[i], imp[i], 2);
    }
}

namespace {

TramosFlete leo_tramos(QLineEdit* const p[3], QLineEdit* const m[3], QCheckBox* const f[3])
{
    TramosFlete t;
    for (int i = 0; i < 3; ++i) {
        t.porcentaje[static_cast<std::size_t>(i)] = leo_numero_indulgente(p[i]->text());
        t.importe[static_cast<std::size_t>(i)] = leo_numero_indulgente(m[i]->text());
        t.fijo[static_cast<std::size_t>(i)] = f[i]->isChecked();
    }
    return t;
}

}  // namespace

void TFrm_Crt::SpeedButton4Click()
{
    QLineEdit* const p[3] = {edtPorCru, edtporNac, edtporInt};
    QLineEdit* const m[3] = {edtValCru, edtValNac, edtValInt};
    QCheckBox* const f[3] = {FijoCru, FijoNac, Fijoint};
    TramosFlete t = leo_tramos(p, m, f);
    const QString error = reparto_flete(leo_numero_indulgente(edtMontoFlete->text()), t);
    if (!error.isEmpty()) {
        if (!cargando)
            muestro_mensaje_error(error);
        return;
    }
    muestro_tramos(false, true, t.porcentaje.data(), t.importe.data());
}

void TFrm_Crt::recalculo_porcClick()
{
    QLineEdit* const p[3] = {edtPorCru, edtporNac, edtporInt};
    QLineEdit* const m[3] = {edtValCru, edtValNac, edtValInt};
    QCheckBox* const f[3] = {FijoCru, FijoNac, Fijoint};
    TramosFlete t = leo_tramos(p, m, f);
    const QString error = recalculo_porcentajes(leo_numero_indulgente(edtMontoFlete->text()), t);
    if (!error.isEmpty()) {
        muestro_mensaje_error(error);
        return;
    }
    muestro_tramos(true, true, t.porcentaje.data(), t.importe.data());
}

bool TFrm_Crt::hay_desglose_flete()
{
    // The printed waybill shows the freight only through its legs, each paid at origin or at
    // destination: a freight whose legs would all be stored at zero would print as nothing.
    struct Tramo {
        QCheckBox* origen;
        QCheckBox* destino;
        QLineEdit* importe;
        double guardado;
    };
    const crt& c = *gl_crt;
    const Tramo tramos[] = {{chkOrigenCru, chkDestinoCru, edtValCru, c.val_cru_or + c.val_cru_dest},
                            {chkOrigenNac, chkDestinoNac, edtValNac, c.val_nac_or + c.val_nac_dest},
                            {chkOrigenLim, chkDestinoLim, edtValInt, c.val_int_or + c.val_int_dest}};
    double total = 0;
    QWidget* foco = nullptr;
    for (const Tramo& t : tramos) {
        const double importe = leo_numero_indulgente(t.importe->text());
        // What the save stores for the leg: the typed amount where a box says who pays it.
        if (t.origen->isChecked() || t.destino->isChecked())
            total += importe;
        else
            total += t.guardado;
        if (!foco && importe > 0 && !t.origen->isChecked() && !t.destino->isChecked())
            foco = t.origen;
    }
    const double flete = leo_numero_indulgente(edtMontoFlete->text());
    if (total > 0 && tramos_suman_flete(flete, total))
        return true;
    paginas->setCurrentIndex(1);
    if (!foco)
        foco = edtPorCru->isEnabled() ? static_cast<QWidget*>(edtPorCru) : static_cast<QWidget*>(edtValCru);
    if (total > 0)
        // One freight on every paper: the printed legs and the amount the manifests share out.
        return rechazo(foco, QStringLiteral("Los importes del desglose del flete suman %1 y el Monto Flete es %2: "
                                            "recalcule el desglose o corrija los importes.")
                                 .arg(muestro_numero_formulario(total, 2), muestro_numero_formulario(flete, 2)));
    return rechazo(foco, QStringLiteral("Debe indicar el desglose del flete: el importe de cada tramo y si se paga en "
                                        "origen o en destino"));
}

}  // namespace dravolt
