/*
 * Lets an edit dialog close through reject() only when its change guard agrees; aviso must be set
 * by then.
 */
#include "reference/forms/dialogo_edicion.h"

#include "widgets/aviso_cambios.h"

namespace dravolt {

DialogoEdicion::DialogoEdicion(QWidget* parent, const char* nombre, const QString& titulo) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(nombre));
    setWindowTitle(titulo);
}

void DialogoEdicion::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

}  // namespace dravolt
