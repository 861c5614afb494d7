/*
 * Lets the user edit a customs office held in the shared record gl_aduanas. The constructor builds
 * the fields and fills the country list; Cargo_Form then copies a record already loaded by the
 * caller into them. Accepting runs BitBtn1Click, which checks the fields, looks for a duplicate
 * name, writes the record and saves it. A failed step returns before accept(), so the dialog stays
 * open with what was typed.
 */
#include "reference/forms/frm_aduanas.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

Tfrm_Aduanas::Tfrm_Aduanas(QWidget* parent) : DialogoEdicion(parent, "frm_Aduanas", QStringLiteral("Alta de Aduanas"))
{
    cmbPais = lista_codigos(this, "cmbPais");
    edtCodigo = nueva_edicion(this, "edtCodigo", aduanas::kCodigoDna, true);
    edtNombre = nueva_edicion(this, "edtNombre", aduanas::kNombre, true);
    const PieFormulario pie = pie_formulario(this, "BitBtn1", "BitBtn2", [this] { BitBtn1Click(); }, true);
    BitBtn1 = pie.aceptar;
    BitBtn2 = pie.cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("País: "), cmbPais);
    campos->addRow(QStringLiteral("Codigo:"), edtCodigo);
    campos->addRow(QStringLiteral("Nombre:"), edtNombre);
    armo_formulario(this, campos, pie.fila);

    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*cmbPais);
    aviso = new AvisoCambios(this);
}

void Tfrm_Aduanas::Cargo_Form()
{
    // Needs the country list the constructor filled; a code that is not in it leaves no country
    // selected.
    elijo_codigo(cmbPais, gl_aduanas->Pais);
    cmbPais->setEnabled(false);
    edtCodigo->setText(gl_aduanas->Codigo_DNA);
    edtNombre->setText(gl_aduanas->Nombre);
}

void Tfrm_Aduanas::BitBtn1Click()
{
    // Every check runs; the last one that fails is the one reported.
    QString mensaje;
    // Doubles as the failure flag: with all three fields empty it ends on edtNombre, and the
    // message is the one about the name.
    QWidget* foco = nullptr;
    if (cmbPais->currentIndex() < 0) {
        mensaje = QStringLiteral("Seleccione un pais");
        foco = cmbPais;
    }
    if (edtCodigo->text().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Ingrese un codigo");
        foco = edtCodigo;
    }
    if (edtNombre->text().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Ingrese un Nombre");
        foco = edtNombre;
    }
    if (foco) {
        muestro_mensaje_error(mensaje);
        foco->setFocus();
        return;
    }
    gl_aduanas->Pais = codigo_elegido(cmbPais);
    // Leading and trailing blanks would let the same name in twice.
    const QString nombre = edtNombre->text().trimmed();
    // A lookup that fails leaves this false, so the result of sin_errores has to be tested first,
    // or the name would pass as free.
    bool existe = false;
    if (!sin_errores([&] { existe = gl_aduanas->existe_nombre(nombre, gl_aduanas->Pais, gl_aduanas->codigo); }))
        return;
    if (existe) {
        muestro_mensaje_error(QStringLiteral("Nombre de la Aduana ya existe para ese Pais"));
        edtNombre->setFocus();
        return;
    }
    // Code and name reach the shared record only once the name check has passed.
    gl_aduanas->Codigo_DNA = edtCodigo->text().trimmed();
    gl_aduanas->Nombre = nombre;
    if (!sin_errores([&] { gl_aduanas->salvo(); }))
        return;
    accept();
}

}  // namespace dravolt
