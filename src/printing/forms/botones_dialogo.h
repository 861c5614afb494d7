#pragma once
// The closing row of the printing configuration dialogs: an accepting button (the default one on
// Enter, named btnAceptar) and a cancelling one (btnCancelar; Escape too).

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace dravolt {

inline QDialogButtonBox* botones_dialogo(QDialog* dialogo, const QString& aceptar, const QString& cancelar)
{
    auto* bb = new QDialogButtonBox(dialogo);
    auto* ok = bb->addButton(aceptar, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnAceptar"));
    ok->setDefault(true);
    bb->addButton(cancelar, QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancelar"));
    QObject::connect(bb, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    return bb;
}

}  // namespace dravolt
