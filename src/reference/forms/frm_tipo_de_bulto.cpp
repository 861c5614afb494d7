/*
 * Edits the customs code printed for a package type, together with its bulk flag. Two parallel
 * lists, names and codes, select the type, and every choice passes through muestro_bulto, which
 * loads the type into the shared record gl_bultos and shows its values. btnOkClick writes the
 * fields back to that record and saves them. Both lists must keep the same order, because they are
 * matched by position.
 */
#include "reference/forms/frm_tipo_de_bulto.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_bultos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmTipoDeBulto::TfrmTipoDeBulto(QWidget* parent)
    : DialogoEdicion(parent, "frmTipoDeBulto", QStringLiteral("Tipo de bulto"))
{
    // Makes a list that can be typed in but does not grow: NoInsert keeps typed text from becoming
    // an item. setEditable must come before en_mayusculas, which needs the line edit it creates.
    auto combo = [this](const char* nombre) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        en_mayusculas(c);
        return c;
    };
    cboNombre = combo("cboNombre");
    cboCodigo = combo("cboCodigo");
    cboNombre->lineEdit()->setMaxLength(bultos::largo_nombre);
    cboCodigo->lineEdit()->setMaxLength(bultos::largo_codigo);
    txtCodigoAduana = new QLineEdit(this);
    txtCodigoAduana->setObjectName(QStringLiteral("txtCodigoAduana"));
    // Shown for comparison only; btnOkClick does not read it.
    txtCodigoAduana->setEnabled(false);
    txtCodAduanaMic = new QLineEdit(this);
    txtCodAduanaMic->setObjectName(QStringLiteral("txtCodAduanaMic"));
    txtCodAduanaMic->setMaxLength(bultos::largo_cod_aduana);
    en_mayusculas(txtCodAduanaMic);
    chkGranel = new QCheckBox(QStringLiteral("Granel"), this);
    chkGranel->setObjectName(QStringLiteral("chkGranel"));
    const PieFormulario pie = pie_formulario(this, "btnOk", "btnCancelar", [this] { btnOkClick(); });
    btnOk = pie.aceptar;
    btnCancelar = pie.cancelar;

    auto* tipo = new QHBoxLayout;
    tipo->addWidget(cboNombre, 1);
    tipo->addWidget(cboCodigo);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Tipo de bulto"), tipo);
    campos->addRow(QStringLiteral("Codigo de aduana"), txtCodigoAduana);
    campos->addRow(QStringLiteral("Codigo de aduana impresion"), txtCodAduanaMic);
    campos->addRow(QString(), chkGranel);
    armo_formulario(this, campos, pie.fila);

    connect(cboCodigo, &QComboBox::activated, this, [this] { cboCodigoChange(); });
    connect(cboNombre, &QComboBox::activated, this, [this] { cboNombreChange(); });

    ItemsCombo codigos(cboCodigo), nombres(cboNombre);
    // One call fills both lists, which keeps position 3 in one the same type as position 3 in the
    // other.
    sin_errores([&] { gl_bultos->cargo_combo_codigoNombre(codigos, nombres); });
    aviso = new AvisoCambios(this);
}

void TfrmTipoDeBulto::cboCodigoChange()
{
    // Moving the other list from code does not emit activated, so muestro_bulto runs once per
    // choice.
    cboNombre->setCurrentIndex(cboCodigo->currentIndex());
    muestro_bulto();
}

void TfrmTipoDeBulto::cboNombreChange()
{
    // The code list must move before muestro_bulto, which loads by the text of cboCodigo.
    if (cboCodigo->currentIndex() != cboNombre->currentIndex())
        cboCodigo->setCurrentIndex(cboNombre->currentIndex());
    muestro_bulto();
}

void TfrmTipoDeBulto::muestro_bulto()
{
    // Cleared before loading, so a type that is not found, or a load that fails, does not leave
    // the previous type's values on screen.
    txtCodigoAduana->clear();
    txtCodAduanaMic->clear();
    chkGranel->setChecked(false);
    sin_errores([&] {
        // The shared record is reset as well, so no field of the type loaded before survives into
        // this one.
        gl_bultos->inicializar();
        if (gl_bultos->cargo(cboCodigo->currentText())) {
            txtCodigoAduana->setText(gl_bultos->doy_cod_aduana(gl_bultos->codigo, true));
            txtCodAduanaMic->setText(gl_bultos->codAduana);
            chkGranel->setChecked(gl_bultos->granel);
        }
    });
}

void TfrmTipoDeBulto::btnOkClick()
{
    if (cboNombre->currentIndex() < 0 || cboCodigo->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un tipo de bulto"));
        return;
    }
    const QString aduana = txtCodAduanaMic->text().trimmed();
    // A blank code closes the form as accepted without a save and leaves gl_bultos untouched.
    if (aduana.isEmpty()) {
        accept();
        return;
    }
    // salvo_codigo_aduana takes no arguments, so the record must hold the values first; if it
    // fails, its ultimo_error is shown and the form stays open.
    gl_bultos->codigo = cboCodigo->currentText();
    gl_bultos->nombre = cboNombre->currentText();
    gl_bultos->codAduana = aduana;
    gl_bultos->granel = chkGranel->isChecked();
    if (!gl_bultos->salvo_codigo_aduana()) {
        muestro_mensaje_error(gl_bultos->ultimo_error);
        return;
    }
    accept();
}

}  // namespace dravolt
