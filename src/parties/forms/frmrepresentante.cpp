/*
 * Edits one representative and the signing certificate that goes with it. The constructor builds
 * the form and fills its combos, cargo_form then copies gl_representante into the fields, and
 * "Aceptar" checks them, saves the record and then stores the certificate's name. That name is
 * kept apart from the record, under the representative's document number, so it is read and
 * written by separate calls. Importing a certificate from the menu refreshes the combo while the
 * form stays open.
 */
#include "parties/forms/frmrepresentante.h"

#include "platform/registro.h"
#include "base/reloj.h"
#include "widgets/aviso_cambios.h"
#include "widgets/clave_certificado.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_representante.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace dravolt {

namespace {

constexpr int kPaisLocal = 858;     // the home country, whose document types representatives use

}  // namespace

TfrmRepresentante::TfrmRepresentante(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRepresentante"));
    setWindowTitle(QStringLiteral("Datos de Representante"));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Certificados1 = MainMenu1->addMenu(QStringLiteral("Certificados"));
    Certificados1->setObjectName(QStringLiteral("Certificados1"));
    importar_certificado = Certificados1->addAction(QStringLiteral("Importar certificado..."));
    importar_certificado->setObjectName(QStringLiteral("importar_certificado"));

    // Never more than the representatives table holds.
    nombre = nueva_edicion(this, "nombre", representante::kNombre, true);
    direccion = nueva_edicion(this, "direccion", representante::kDireccion, true);
    tipo_doc = nuevo_combo(this, "tipo_doc");
    nro_doc_rep = nueva_edicion(this, "nro_doc_rep", representante::kNroDoc, true);
    certificados = nuevo_combo(this, "certificados");
    certificados->setMinimumWidth(250);
    email = nueva_edicion(this, "email", representante::kEmail, false);
    en_minusculas(email);
    userdna = nueva_edicion(this, "userdna", representante::kUserDna, false);
    passdna = nueva_edicion(this, "passdna", representante::kPassDna, false);
    // Shows dots in place of the characters typed or loaded.
    passdna->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nombre:"), nombre);
    campos->addRow(QStringLiteral("Direccion:"), direccion);
    campos->addRow(QStringLiteral("Tipo de Doc:"), tipo_doc);
    campos->addRow(QStringLiteral("Nro. Doc.:"), nro_doc_rep);
    campos->addRow(QStringLiteral("Cert. Firma:"), certificados);
    campos->addRow(QStringLiteral("Email Notif.:"), email);
    campos->addRow(QStringLiteral("User DNA:"), userdna);
    campos->addRow(QStringLiteral("Pass DNA:"), passdna);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    // The layout places the menu bar above the fields and reserves its height, so it does not
    // cover the first row.
    todo->setMenuBar(MainMenu1);
    todo->addLayout(campos);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    connect(importar_certificado, &QAction::triggered, this, [this] { importar_certificadoExecute(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    sin_errores([this] {
        if (gl_tipo_doc_personal)
            lleno_combo(tipo_doc, [](ListaItems& l) { gl_tipo_doc_personal->cargo_combo(l, kPaisLocal); });
        // A preset for a new representative; cargo_form replaces it with the stored type.
        elijo_texto(tipo_doc, QStringLiteral("R.U.T."));
    });
    cargo_certificados();
    // Created after the fields and their presets; reject() uses it without a test, so it must
    // exist before the dialog can be closed.
    aviso = new AvisoCambios(this);
}

// "Cancelar", Escape and the window's close button all come through here, and the dialog stays
// open when puedo_cerrar() says no.
void TfrmRepresentante::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Fills the combo from the certificate store and keeps the user's choice. It runs at creation and
// again after each import.
void TfrmRepresentante::cargo_certificados()
{
    // Remembered by name, because clearing the combo loses the choice and positions can shift when
    // an import adds a certificate: a name at place 1 may come back at place 2.
    const QString elegido = certificados->currentText();
    certificados->clear();
    // The store's valid certificates that hold their key, sorted by name.
    lleno_combo(certificados, [](ListaItems& l) {
        l.limpio();
        for (const CertificadoOfrecido& c : certificados_ofrecidos(listo_certificados(), ahora(), true, true))
            l.agrego(c.nombre_comun, c.indice);
        l.ordeno();
    });
    elijo_texto(certificados, elegido);
}

// Needs gl_representante to be set, as it is read without a test, and runs after the constructor
// has filled both combos, since choosing an entry only works on a filled list.
void TfrmRepresentante::cargo_form()
{
    sin_errores([this] {
        const representante& r = *gl_representante;
        nombre->setText(r.nombre);
        direccion->setText(r.direccion);
        nro_doc_rep->setText(r.nro_doc);
        elijo_codigo(tipo_doc, r.tipo_doc);
        email->setText(r.email);
        // No certificate is chosen when the one named is no longer offered.
        elijo_texto(certificados, leo_certificado_representante(r.nro_doc));
        userdna->setText(r.userdna);
        passdna->setText(r.passdna);
    });
}

bool TfrmRepresentante::importo_certificado_archivo(const QString& archivo)
{
    // The run's signing certificate reads the store again by itself at its next choice.
    if (!importo_certificado(archivo, this, pido_clave))
        return false;
    // The new certificate joins the list, but the earlier choice stays; the user still has to pick
    // the new one.
    cargo_certificados();
    return true;
}

void TfrmRepresentante::importar_certificadoExecute()
{
    const QString archivo = QFileDialog::getOpenFileName(this, QStringLiteral("Importar certificado"), QString(),
                                                         QStringLiteral("Certificados PKCS#12 (*.p12 *.pfx)"));
    // The file dialog returns an empty name when it is cancelled, and then nothing is imported.
    if (!archivo.isEmpty())
        importo_certificado_archivo(archivo);
}

// The record is written only after all the checks have passed, so a refused field leaves it
// untouched. Returns true once both the record and the certificate's name are stored.
bool TfrmRepresentante::valido_y_guardo()
{
    representante& r = *gl_representante;
    if (nombre_vacio(nombre->text()))
        return rechazo(nombre, QStringLiteral("Nombre de Representante no puede ser vacio"));
    // The record's own code goes along, to tell it from another representative when the name has
    // not changed.
    if (r.nombre_existe(nombre->text(), r.Codigo))
        return rechazo(nombre, QStringLiteral("Nombre de Representante ya existe"));
    // Two cases are refused: nothing chosen, and an entry whose code is 0. The search for an equal
    // document below therefore always has a real type.
    if (tipo_doc->currentIndex() < 0 || codigo_elegido(tipo_doc) == 0)
        return rechazo(tipo_doc, QStringLiteral("Tipo de documento incorrecto"));
    if (nro_doc_rep->text().isEmpty())
        return rechazo(nro_doc_rep, QStringLiteral("Nro. de documento incorrecto"));
    // Type and number are compared together, so the same number under another type is accepted.
    // The answer is the code of the other representative, 0 when there is none, and it serves to
    // name that one in the message.
    const int otro = r.doy_rep_por_tipo_y_nro_doc(r.Codigo, codigo_elegido(tipo_doc), nro_doc_rep->text());
    if (otro != 0)
        return rechazo(nro_doc_rep, QStringLiteral("Tipo y Nro de Documento identicos a datos de ") + r.doy_nombre(otro));

    r.nombre = nombre->text();
    r.direccion = direccion->text();
    r.tipo_doc = codigo_elegido(tipo_doc);
    r.nro_doc = nro_doc_rep->text();
    r.email = email->text();
    r.userdna = userdna->text();
    r.passdna = passdna->text();
    if (!guardo_registro(QStringLiteral("el Representante"), [&] { r.salvo(); }))
        return false;
    // Comes after the save and uses the number just saved as its key, the same one cargo_form
    // looks it up by. If it fails, the record is already stored; the form stays open, and pressing
    // "Aceptar" again repeats both steps.
    if (!grabo_certificado_representante(r.nro_doc, certificados->currentText()))
        return rechazo(certificados, QStringLiteral("No se pudo guardar el certificado de firma del Representante: ")
                                         + motivo_ultimo_fallo_registro());
    return true;
}

// Closes only when no error was caught and both steps succeeded; `guardado` starts false so that
// an interrupted run does not count as saved.
void TfrmRepresentante::BitBtn1Click()
{
    bool guardado = false;
    if (sin_errores([&] { guardado = valido_y_guardo(); }) && guardado)
        accept();
}

}  // namespace dravolt
