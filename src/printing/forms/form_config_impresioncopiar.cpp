/*
 * Lets the user pick the company and country a template copy is taken from, next to labels naming
 * its destination. The constructor lays out the window, fills both combos and leaves the country
 * unchosen. The caller then gives cargoForm the type, a suggested origin and the destination,
 * which relies on the combos being filled already, and runs the dialog. btnAceptarClick accepts
 * only a company that has a code, after which origen reads the choice from the combos.
 */
#include "printing/forms/form_config_impresioncopiar.h"

#include "base/mensajes.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_crt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

Tform_config_impresion_copiar::Tform_config_impresion_copiar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form_config_impresion_copiar"));
    setWindowTitle(QStringLiteral("Copiar desde"));

    gbTarea = new QGroupBox(QStringLiteral("Copiar la configuracion desde"), this);
    gbTarea->setObjectName(QStringLiteral("gbTarea"));
    empresasCopiar = nuevo_combo(gbTarea, "empresasCopiar");
    paisesCopiar = nuevo_combo(gbTarea, "paisesCopiar");
    auto* tarea = new QFormLayout(gbTarea);
    tarea->addRow(QStringLiteral("Empresa:"), empresasCopiar);
    tarea->addRow(QStringLiteral("Pais:"), paisesCopiar);

    gbMensaje = new QGroupBox(QStringLiteral("Destino de la copia"), this);
    gbMensaje->setObjectName(QStringLiteral("gbMensaje"));
    lblEmpresa = new QLabel(QStringLiteral("Empresa: TODAS"), gbMensaje);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    lblPais = new QLabel(QStringLiteral("Pais: TODOS"), gbMensaje);
    lblPais->setObjectName(QStringLiteral("lblPais"));
    lblTipo = new QLabel(gbMensaje);
    lblTipo->setObjectName(QStringLiteral("lblTipo"));
    auto* mensaje = new QVBoxLayout(gbMensaje);
    mensaje->addWidget(lblEmpresa);
    mensaje->addWidget(lblPais);
    mensaje->addWidget(lblTipo);

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(gbTarea);
    todo->addWidget(gbMensaje);
    todo->addLayout(botones);
    // The window takes its size from the layout and can't be resized by hand, so it grows by
    // itself when cargoForm writes longer names in the labels.
    todo->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: the own companies and the countries, a blank first.
    sin_errores([this] {
        lleno_empresas(empresasCopiar);
        if (gl_paises) {
            lleno_combo(paisesCopiar, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
            ordeno_combo(paisesCopiar);
        }
        // Added after the sort so that the blank stays on top, and outside the check so that the
        // list has it even without gl_paises.
        agrego_blanco_arriba(paisesCopiar);
        paisesCopiar->setCurrentIndex(-1);
    });
}

void Tform_config_impresion_copiar::cargoForm(const QString& tipo, const DataCopia& origen, const DataCopia& destino)
{
    lblTipo->setText(QStringLiteral("Tipo: ") + tipo);
    elijo_codigo(empresasCopiar, origen.empresa);
    elijo_codigo(paisesCopiar, origen.pais);
    if (!destino.empresaNom.trimmed().isEmpty())
        lblEmpresa->setText(QStringLiteral("Empresa: ") + destino.empresaNom);
    if (!destino.paisNom.trimmed().isEmpty())
        lblPais->setText(QStringLiteral("Pais: ") + destino.paisNom);
}

DataCopia Tform_config_impresion_copiar::origen() const
{
    DataCopia o;
    o.empresa = codigo_elegido(empresasCopiar);
    o.empresaNom = empresasCopiar->currentText();
    o.pais = codigo_elegido(paisesCopiar);
    o.paisNom = paisesCopiar->currentText();
    return o;
}

void Tform_config_impresion_copiar::btnAceptarClick()
{
    // Only the company is required; the country may stay blank. On error the dialog remains open
    // with the choices as they were.
    if (codigo_elegido(empresasCopiar) <= 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar una empresa"));
        return;
    }
    accept();
}

}  // namespace dravolt
