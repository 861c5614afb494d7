/*
 * Lets the user pick a seal type and type its number, which the opener reads through tipo() and
 * the public numero field. The types are loaded once, in the constructor, when gl_tipo_precinto
 * exists. Accepting closes without checking either value, while reject() first consults the
 * AvisoCambios object.
 */
#include "crt/forms/frmprecintocons.h"

#include "widgets/aviso_cambios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_tipo_precinto.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/te_consolidado.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

TFrmPrecintoCons::TFrmPrecintoCons(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrecintoCons"));
    setWindowTitle(QStringLiteral("Precinto de Consolidado"));
    tipo_precinto = nuevo_combo(this, "tipo_precinto");
    numero = nueva_edicion(this, "numero", kNumeroPrecinto, false);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Tipo de Precinto:"), tipo_precinto);
    campos->addRow(QStringLiteral("Numero:"), numero);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    // OKBtn gets its button in this call, so the connection has to come after it.
    botones_aceptar_cancelar(this, OKBtn, CancelBtn, todo);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    if (gl_tipo_precinto)
        sin_errores([&] { lleno_combo(tipo_precinto, [](ListaItems& l) { gl_tipo_precinto->cargo_combo(l); }); });
    // Qt selects the first item added to an empty combo; clearing it makes the user choose.
    tipo_precinto->setCurrentIndex(-1);
    aviso = new AvisoCambios(this);
}

void TFrmPrecintoCons::reject()
{
    // When puedo_cerrar() refuses, the base method is not called and the dialog stays open.
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

QString TFrmPrecintoCons::tipo() const
{
    return tipo_precinto->currentIndex() < 0 ? QString() : tipo_precinto->currentData().toString();
}

}  // namespace dravolt
