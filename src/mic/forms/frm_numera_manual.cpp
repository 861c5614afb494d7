/*
 * Builds the small dialog where the numbers of one CRT are typed, and turns their text into
 * integers. The caller reads the fields through entero once the dialog is accepted, while reject
 * first consults aviso about changes.
 */
#include "mic/forms/frm_numera_manual.h"

#include "widgets/aviso_cambios.h"
#include "widgets/numeros_formulario.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_consolidado.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace dravolt {

TFrm_numera_manual::TFrm_numera_manual(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_numera_manual"));
    setWindowTitle(QStringLiteral("Numeracion Manual del Crt"));
    auto* todo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    conoc = nueva_edicion(this, "conoc", 0, false);
    // The CRT is shown for reference: it can be neither edited nor reached with the Tab key.
    conoc->setReadOnly(true);
    conoc->setFocusPolicy(Qt::NoFocus);
    nro_dna = nueva_edicion(this, "nro_dna", 9, false);
    imagen = nueva_edicion(this, "imagen", 9, false);
    secuencial = nueva_edicion(this, "secuencial", 9, false);
    f->addRow(QStringLiteral("Conocimiento:"), conoc);
    f->addRow(QStringLiteral("Nro Dna:"), nro_dna);
    f->addRow(QStringLiteral("Nro de Imagen:"), imagen);
    f->addRow(QStringLiteral("Secuencial:"), secuencial);
    todo->addLayout(f);
    botones_aceptar_cancelar(this, ok, cancelar, todo);
    ok->setObjectName(QStringLiteral("ok"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    nro_dna->setFocus();
    aviso = new AvisoCambios(this);
}

void TFrm_numera_manual::reject()
{
    // Escape and the window's close button also arrive here, so they ask the same question as the
    // cancel button.
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

int TFrm_numera_manual::entero(const QLineEdit* edit)
{
    // The bounds keep the cast within int. Text such as "12a" gives 0, so a caller cannot tell it
    // from a typed 0.
    const auto v = leo_entero_formulario(edit->text(), 0, std::numeric_limits<int>::max());
    return v ? static_cast<int>(*v) : 0;
}

}  // namespace dravolt
