/*
 * Edits a kind of personal document through the shared record gl_tipo_doc_personal. The
 * constructor fills the country list and takes the field limits from the record, Cargo_Form shows
 * the record's values, and BitBtn1Click checks the fields, writes them back and saves. The first
 * failed check gets the message and the focus.
 */
#include "reference/forms/frm_documentos_personales.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_tipo_doc_personal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TFrm_DocumentosPersonales::TFrm_DocumentosPersonales(QWidget* parent)
    : DialogoEdicion(parent, "Frm_DocumentosPersonales", QStringLiteral("Documentos Personales"))
{
    paises = lista_codigos(this, "paises");
    // Length 0 sets no limit at this point; the real limits come from the record further down.
    nombre = nueva_edicion(this, "nombre", 0, true);
    codigo = nueva_edicion(this, "codigo", 0, true);
    const PieFormulario pie = pie_formulario(this, "BitBtn1", "BitBtn2", [this] { BitBtn1Click(); });
    BitBtn1 = pie.aceptar;
    BitBtn2 = pie.cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("País :"), paises);
    campos->addRow(QStringLiteral("Documento:"), nombre);
    campos->addRow(QStringLiteral("Codigo:"), codigo);
    armo_formulario(this, campos, pie.fila);

    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*paises);
    if (gl_tipo_doc_personal) {
        // Never more than the reference table's columns hold.
        if (const int n = gl_tipo_doc_personal->largo_nombre(); n > 0)
            nombre->setMaxLength(n);
        // The test for a positive length matters: a maximum of 0 would stop the user from typing
        // anything.
        if (const int n = gl_tipo_doc_personal->largo_cod_doc(); n > 0)
            codigo->setMaxLength(n);
    }
    aviso = new AvisoCambios(this);
}

// The record must exist and be loaded before this call. A country that is not in the list leaves
// none selected, and BitBtn1Click then asks for one.
void TFrm_DocumentosPersonales::Cargo_Form()
{
    elijo_codigo(paises, gl_tipo_doc_personal->Cod_Pais);
    nombre->setText(gl_tipo_doc_personal->Nombre);
    codigo->setText(gl_tipo_doc_personal->Cod_Doc);
}

void TFrm_DocumentosPersonales::BitBtn1Click()
{
    if (paises->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe indicar Pais del Documento"));
        paises->setFocus();
        return;
    }
    // Texts of blanks only would give a document type nobody can tell apart.
    if (nombre->text().trimmed().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe indicar Nombre del Documento"));
        nombre->setFocus();
        return;
    }
    if (codigo->text().trimmed().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe indicar Codigo del Documento"));
        codigo->setFocus();
        return;
    }
    // Trimming serves only the checks above; the record gets the texts as typed, outer blanks
    // included.
    gl_tipo_doc_personal->Nombre = nombre->text();
    gl_tipo_doc_personal->Cod_Pais = codigo_elegido(paises);
    gl_tipo_doc_personal->Cod_Doc = codigo->text();
    // A failed save returns before accept(), so the form stays open and the user can try again.
    if (!sin_errores([&] { gl_tipo_doc_personal->salvo(); }))
        return;
    accept();
}

}  // namespace dravolt
