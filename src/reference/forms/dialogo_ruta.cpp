#include "reference/forms/dialogo_ruta.h"

#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "reference/obj_paises.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace dravolt {

DialogoRuta::DialogoRuta(QWidget* parent, const char* nombre, const QString& titulo) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(nombre));
    setWindowTitle(titulo);
    aviso = new AvisoCambios(this);
}

void DialogoRuta::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

TComboBoxVtx* DialogoRuta::lista(const char* nombre)
{
    auto* c = new TComboBoxVtx(this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->SetSmart(false);
    return c;
}

void DialogoRuta::cargo_paises(TComboBoxVtx& paises)
{
    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(paises);
}

QHBoxLayout* DialogoRuta::botones(QPushButton*& aceptar, const char* nombre_aceptar, QPushButton*& cancelar,
                                  const char* nombre_cancelar, QWidget* izquierda)
{
    aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QString::fromLatin1(nombre_aceptar));
    aceptar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QString::fromLatin1(nombre_cancelar));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* fila = new QHBoxLayout;
    if (izquierda)
        fila->addWidget(izquierda);
    fila->addStretch();
    fila->addWidget(aceptar);
    fila->addWidget(cancelar);
    return fila;
}

}  // namespace dravolt
