/*
 * Shows the customer held in the shared record gl_clientes at fixed positions in a window of fixed
 * size, and saves it when accepted. The constructor places the widgets and calls FormCreate() to
 * fill the lists; cargo_form() then shows the record. The personal document types follow the
 * country, so paisesChange() rebuilds them each time one is shown or picked. On accepting,
 * rClick() runs valido_y_guardo(), which checks the fields, copies them to the record and closes
 * the form only if the save succeeds.
 */
#include "parties/forms/frmcliente.h"

#include "database/te_config.h"
#include "widgets/aviso_cambios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_clientes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <iterator>

namespace dravolt {

namespace {

constexpr int kPaisLocal = 858;     // the home country: the only one whose documents are checked

}  // namespace

Tfrmcliente::Tfrmcliente(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmcliente"));
    setWindowTitle(QStringLiteral("Datos del Cliente"));
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPixelSize(11);
    setFont(letra);
    setFixedSize(550, 247);

    auto etiqueta = [this](const char* texto, int x, int y) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->move(x, y);
    };
    // Each field is 21 pixels high; only its place and width vary. The labels are moved without a
    // size.
    auto coloco = [](QWidget* w, int x, int y, int ancho) { w->setGeometry(x, y, ancho, 21); };

    // Never more than the customer tables hold.
    nombre = nueva_edicion(this, "nombre", clientes::kNombre, true);
    coloco(nombre, 96, 16, 441);
    etiqueta("Nombre:", 8, 20);
    direccion = nueva_edicion(this, "direccion", clientes::kDomicilio, true);
    coloco(direccion, 96, 40, 441);
    etiqueta("Direccion:", 8, 44);
    ciudad = nueva_edicion(this, "ciudad", clientes::kCiudad, true);
    coloco(ciudad, 96, 64, 305);
    etiqueta("Ciudad:", 8, 68);
    paises = nuevo_combo(this, "paises");
    coloco(paises, 96, 88, 305);
    etiqueta("Pais:", 8, 92);
    tipo_doc = nuevo_combo(this, "tipo_doc");
    coloco(tipo_doc, 96, 112, 185);
    etiqueta("Tipo Doc:", 8, 116);
    nro_doc = nueva_edicion(this, "nro_doc", clientes::kNroDoc, true);
    coloco(nro_doc, 352, 112, 185);
    etiqueta("Nro Doc.:", 296, 120);
    tipo_doc_dgi = nuevo_combo(this, "tipo_doc_dgi");
    coloco(tipo_doc_dgi, 96, 136, 249);
    etiqueta("Tipo Doc DGI:", 8, 140);
    telefono1 = nueva_edicion(this, "telefono1", clientes::kTelefono, true);
    coloco(telefono1, 96, 160, 185);
    etiqueta("Telefono:", 8, 164);
    telefono2 = nueva_edicion(this, "telefono2", clientes::kTelefono, true);
    coloco(telefono2, 288, 160, 185);
    fax = nueva_edicion(this, "fax", clientes::kFax, true);
    coloco(fax, 96, 184, 185);
    etiqueta("Fax:", 8, 188);
    r = new QPushButton(QStringLiteral("Aceptar"), this);
    r->setObjectName(QStringLiteral("r"));
    r->setGeometry(184, 216, 75, 25);
    r->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(288, 216, 75, 25);
    chkDuplicados = new QCheckBox(QStringLiteral("Verifica Duplicados"), this);
    chkDuplicados->setObjectName(QStringLiteral("chkDuplicados"));
    // Its caption whole ("Verifica Duplicados", not "Verifica Duplicad"), inside the form.
    const QSize casilla = chkDuplicados->sizeHint().expandedTo(QSize(115, 17));
    // The box starts at 406 unless its caption is too wide, and then moves left to keep 8 pixels
    // free at the right edge. With a width of 115 the limit is 550 - 8 - 115 = 427, so it stays at
    // 406; with 150 the limit is 392, and it ends at 542.
    chkDuplicados->setGeometry(qMin(406, width() - 8 - casilla.width()), 90, casilla.width(), casilla.height());

    // Tab follows the form as it is seen, line by line: "Verifica Duplicados" stands beside the
    // country, and a clerk on the keyboard reaches it before "Aceptar" saves with or without it.
    QWidget* orden[] = {nombre, direccion, ciudad, paises, chkDuplicados, tipo_doc, nro_doc, tipo_doc_dgi,
                        telefono1, telefono2, fax, r, BitBtn2};
    // Links each widget to the one before it, which is why the count starts at 1: 13 widgets give
    // 12 links.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    // Only a choice by the user sends activated. FormCreate() and cargo_form() set the country in
    // code and therefore call paisesChange() themselves.
    connect(paises, &QComboBox::activated, this, [this] { sin_errores([this] { paisesChange(); }); });
    connect(r, &QPushButton::clicked, this, [this] { rClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    sin_errores([this] { FormCreate(); });
    // Null until this point, and reject() uses it without a test, so nothing earlier in the
    // constructor may close the form.
    aviso = new AvisoCambios(this);
}

// The cancel button, Escape and the window's close box come through here; a successful save leaves
// by accept() instead.
void Tfrmcliente::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Runs once, from the constructor, before any record is shown. It copes with missing shared
// objects: a list whose source is null is not filled, and without gl_clientes the country looked
// up is 0.
void Tfrmcliente::FormCreate()
{
    if (gl_paises) {
        lleno_combo(paises, [](ListaItems& l) { gl_paises->cargo_combo(l); });
        ordeno_combo(paises);
    }
    elijo_codigo(paises, gl_clientes ? gl_clientes->Pais : 0);
    paisesChange();
    // Only the starting state comes from the configuration; the clerk can change the box for this
    // customer, and valido_y_guardo() goes by the box.
    chkDuplicados->setChecked(gl_config && gl_config->verifico_cliDuplicados);
    if (gl_tipo_doc_dgi)
        lleno_combo(tipo_doc_dgi, [](ListaItems& l) { gl_tipo_doc_dgi->cargo_combo(l); });
    tipo_doc_dgi->setCurrentIndex(-1);
}

// Empties the type list before refilling it for the country now chosen, and leaves no type
// selected. Callers choose the type after it, never before.
void Tfrmcliente::paisesChange()
{
    const int pais = codigo_elegido(paises);
    tipo_doc->clear();
    if (gl_tipo_doc_personal)
        lleno_combo(tipo_doc, [&](ListaItems& l) { gl_tipo_doc_personal->cargo_combo(l, pais); });
    tipo_doc->setCurrentIndex(-1);
}

void Tfrmcliente::cargo_form()
{
    sin_errores([this] {
        const clientes& c = *gl_clientes;
        nombre->setText(c.Nombre);
        direccion->setText(c.Direccion);
        ciudad->setText(c.ciudad);
        // The country comes first because paisesChange() reads it from the combo, and the type can
        // be looked up only in the list this builds.
        elijo_codigo(paises, c.Pais);
        paisesChange();
        // A type of 0, or one not offered for the country, chooses the empty first item.
        elijo_codigo(tipo_doc, c.TipoDocumento);
        if (tipo_doc->currentIndex() < 0)
            elijo_codigo(tipo_doc, 0);
        nro_doc->setText(c.NumeroDocumento);
        // Comes after the personal type is settled, since the fallback below reads the text shown
        // there.
        elijo_codigo(tipo_doc_dgi, c.TipoDocumentoDGI);
        // Without a tax-office type, one named exactly like the personal type shown is taken.
        if (tipo_doc_dgi->currentIndex() < 0)
            elijo_texto(tipo_doc_dgi, tipo_doc->currentText());
        telefono1->setText(c.telefono1);
        telefono2->setText(c.telefono2);
        fax->setText(c.fax);
    });
}

// Up to the last check the record is only read, so a refused form leaves gl_clientes unchanged.
bool Tfrmcliente::valido_y_guardo()
{
    clientes& c = *gl_clientes;
    if (nombre_vacio(nombre->text()))
        return rechazo(nombre, QStringLiteral("Ingrese el nombre del Cliente"));
    // This test for a repeated name does not depend on the duplicates box, which governs the
    // document check alone. The key is passed so that the customer being edited can be told from
    // the others.
    if (c.existe_nombre(c.Codigo, nombre->text()))
        return rechazo(nombre, QStringLiteral("Nombre de Cliente ya existe"));
    if (direccion->text().isEmpty())
        return rechazo(direccion, QStringLiteral("Ingrese la direccion del Cliente"));
    if (ciudad->text().isEmpty())
        return rechazo(ciudad, QStringLiteral("Ingrese la ciudad del Cliente"));
    if (paises->currentIndex() < 0)
        return rechazo(paises, QStringLiteral("Seleccione el pais del cliente"));

    const int pais = codigo_elegido(paises);
    const int tipo = codigo_elegido(tipo_doc);
    // Judged by the text, so both no selection and the empty first item count as no type.
    const bool sin_tipo = tipo_doc->currentText().trimmed().isEmpty();
    const bool verifico_documento =
        pais == kPaisLocal && chkDuplicados->isChecked() && !(sin_tipo && nro_doc->text().trimmed().isEmpty());
    // The document is checked only for the home country with the box ticked, and not when type and
    // number are both blank. With the box ticked there, a blank type with number 123 is refused
    // for its type, a type without a number is refused for its number, and both blank are saved
    // without a document. For another country none of this is asked.
    if (verifico_documento) {
        if (sin_tipo)
            return rechazo(tipo_doc, QStringLiteral("Seleccione el tipo de documento para cliente"));
        if (nro_doc->text().isEmpty())
            return rechazo(nro_doc, QStringLiteral("ingrese un numero de documento para el cliente"));
        // Asked only once type and number are both present, so customers without a document are
        // not compared with each other.
        if (c.existe_tipoNumeroDocumento(c.Codigo, tipo, nro_doc->text()))
            return rechazo(nro_doc, QStringLiteral("ya existe un cliente con ese documento/tipo"));
    }

    // From here the shared record takes the form's values, and it keeps them even if the save
    // below fails.
    c.Nombre = nombre->text();
    c.Direccion = direccion->text();
    c.ciudad = ciudad->text();
    c.Pais = pais;
    c.NumeroDocumento = nro_doc->text();
    c.telefono1 = telefono1->text();
    c.telefono2 = telefono2->text();
    c.fax = fax->text();
    c.TipoDocumento = tipo;
    c.TipoDocumentoDGI = codigo_elegido(tipo_doc_dgi);
    // A failed save is told by the return value, and the reason is read from the same object.
    // Returning false keeps the form open with what was typed, so the clerk can try again.
    if (!c.salvo(true)) {
        muestro_mensaje_error(QStringLiteral("No se pudo guardar el Cliente. Error: ") + c.error_guardado());
        nombre->setFocus();
        return false;
    }
    return true;
}

void Tfrmcliente::rClick()
{
    // Stays false if an exception breaks off the checks or the save, so the form closes as
    // accepted only after valido_y_guardo() has returned true.
    bool guardado = false;
    if (sin_errores([&] { guardado = valido_y_guardo(); }) && guardado)
        accept();
}

}  // namespace dravolt
