/*
 * Shows a combo of representatives with accept and cancel buttons and keeps the choice for the
 * opener to read. Nothing is chosen at the start and accepting is refused until something is, so
 * after an accepted exec() both codigo_elegido() and nombre_elegido() speak of an entry of the
 * list.
 */
#include "parties/forms/formselrep.h"

#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_representante.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace dravolt {

TFormSelRep::TFormSelRep(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelRep"));
    setWindowTitle(QStringLiteral("Seleccion de Representante"));

    representantes = nuevo_combo(this, "representantes");
    representantes->setMinimumWidth(300);
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Nombre:"), this));
    fila->addWidget(representantes, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(fila);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The index is cleared after the filling because a QComboBox selects its first item when one
    // is added to an empty box; otherwise a name nobody picked could be accepted.
    sin_errores([this] {
        if (gl_representante)
            lleno_combo(representantes, [](ListaItems& l) { gl_representante->cargo_combo(l); });
        representantes->setCurrentIndex(-1);
    });
}

int TFormSelRep::codigo_elegido() const
{
    // The namespace is needed: the member of the same name hides the free function, and a plain
    // call would find only the member, which takes no argument.
    return dravolt::codigo_elegido(representantes);
}

QString TFormSelRep::nombre_elegido() const
{
    return representantes->currentIndex() < 0 ? QString() : representantes->currentText();
}

void TFormSelRep::BitBtn1Click()
{
    if (representantes->currentIndex() < 0) {
        rechazo(representantes, QStringLiteral("Debe seleccionar Representante"));
        return;
    }
    accept();
}

}  // namespace dravolt
