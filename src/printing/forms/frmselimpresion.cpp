/*
 * Shows the print dialog of one document and turns the user's choices into a RespuestaImpresion.
 * muestro runs the sequence: CargoForm loads printers and legends, pongo_documento fills in the
 * document, and respuesta is read once the dialog is accepted. OkClick checks every field before
 * storing anything; it saves the printers in the registry and puts the legend marks and the copies
 * in gl_leyendas, so part of the result travels outside the returned value.
 */
#include "printing/forms/frmselimpresion.h"

#include "base/ajustes.h"
#include "base/mensajes.h"
#include "printing/leyendas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// A local static, built on first use, so it exists whenever a function is installed. While it is
// empty the system's printers are listed.
ListaImpresoras& lista_impresoras()
{
    static ListaImpresoras l;
    return l;
}

// Continuations have one registry key of their own; the document's key is "PRINTER" followed by
// MIC or CRT.
const QString kRegistroCont = QStringLiteral("PRINTERCONT");

QWidget* con_nombre(QWidget* w, const char* nombre)
{
    w->setObjectName(QLatin1String(nombre));
    return w;
}

}  // namespace

// Hands back the function that was installed so the caller can put it back later; an empty one
// returns to the system's printers.
ListaImpresoras instalo_lista_impresoras(ListaImpresoras nueva)
{
    ListaImpresoras anterior = std::move(lista_impresoras());
    lista_impresoras() = std::move(nueva);
    return anterior;
}

// An installed function decides alone: even an empty list from it is not completed with the
// system's printers.
QStringList impresoras_del_sistema()
{
    if (lista_impresoras())
        return lista_impresoras()();
    return QPrinterInfo::availablePrinterNames();
}

// Reads a quantity from 0 to 99. Empty or blank text is 0, and " 07 " is 7; "100", "-1" and "1a"
// give nullopt, which OkClick takes as invalid.
std::optional<int> leo_cantidad(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    if (t.size() > 2)
        return std::nullopt;
    // Checked digit by digit because toInt would also take a sign, as in "+5".
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toInt();
}

TfrmSelimpresion::TfrmSelimpresion(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("frmSelimpresion"));
    setWindowTitle(QStringLiteral("Impresión"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The widgets are created first because distribuyo and ordeno_tab use their pointers.
    creo_documento_e_impresoras();
    creo_leyendas_y_cantidades();
    creo_continuaciones();
    creo_pie();
    distribuyo();
    ordeno_tab();
    impresoraDoc->setFocus();

    connect(Ok, &QPushButton::clicked, this, &TfrmSelimpresion::OkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmSelimpresion::SpeedButton1Click);
    // The number can be typed only while "Numero continuacion" is the chosen option.
    connect(chkPorHoja, &QRadioButton::toggled, txtPorHojaNro, &QLineEdit::setEnabled);
}

// The document printed (shown, not edited) and the printers of its cover and continuations.
void TfrmSelimpresion::creo_documento_e_impresoras()
{
    txtEmpresa = new QLineEdit(this);
    txtDoc = new QLineEdit(this);
    txtNumero = new QLineEdit(this);
    con_nombre(txtEmpresa, "txtEmpresa");
    con_nombre(txtDoc, "txtDoc");
    con_nombre(txtNumero, "txtNumero");
    for (QLineEdit* w : {txtEmpresa, txtDoc, txtNumero})
        w->setEnabled(false);
    impresoraDoc = new QComboBox(this);
    con_nombre(impresoraDoc, "impresoraDoc");
    imprimedoc = new QCheckBox(this);
    con_nombre(imprimedoc, "imprimedoc");
    imprimedoc->setChecked(true);
    imprimedoc->setToolTip(QStringLiteral("Imprimir Caratula del Documento"));
    Label7 = new QLabel(QStringLiteral("Impresora Continuacion:"), this);
    con_nombre(Label7, "Label7");
    ImpresoraCont = new QComboBox(this);
    con_nombre(ImpresoraCont, "ImpresoraCont");
    imprimecont = new QCheckBox(this);
    con_nombre(imprimecont, "imprimecont");
    imprimecont->setChecked(true);
    imprimecont->setToolTip(QStringLiteral("Imprimir Continuaciones del Documento"));
}

// The legends to print, and how many prints and copies.
void TfrmSelimpresion::creo_leyendas_y_cantidades()
{
    chkLeyendas = new QListWidget(this);
    con_nombre(chkLeyendas, "chkLeyendas");
    chkLeyendas->setMinimumHeight(110);
    SpeedButton1 = new QToolButton(this);
    con_nombre(SpeedButton1, "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("✓"));
    SpeedButton1->setToolTip(QStringLiteral("Marcar todas las leyendas"));
    txtCantImpresiones = new QLineEdit(QStringLiteral("1"), this);
    con_nombre(txtCantImpresiones, "txtCantImpresiones");
    // Left empty here; CargoForm sets it to "0".
    txtCopias = new QLineEdit(this);
    con_nombre(txtCopias, "txtCopias");
}

// The group "Continuaciones": all of them or one by its number.
void TfrmSelimpresion::creo_continuaciones()
{
    gbContinuaciones = new QGroupBox(QStringLiteral("Continuaciones"), this);
    con_nombre(gbContinuaciones, "gbContinuaciones");
    // Both radio buttons share the group box as parent, which is what makes them exclude each
    // other.
    chkTodos = new QRadioButton(QStringLiteral("Todos"), gbContinuaciones);
    con_nombre(chkTodos, "chkTodos");
    chkTodos->setChecked(true);
    chkPorHoja = new QRadioButton(QStringLiteral("Numero continuacion"), gbContinuaciones);
    con_nombre(chkPorHoja, "chkPorHoja");
    txtPorHojaNro = new QLineEdit(gbContinuaciones);
    con_nombre(txtPorHojaNro, "txtPorHojaNro");
    txtPorHojaNro->setEnabled(false);
    // Stays hidden until pongo_documento is given at least one continuation, and OkClick reads the
    // sheet number only while the group is shown.
    gbContinuaciones->hide();
}

// "Aplicar configuración a todas las impresiones" and the buttons.
void TfrmSelimpresion::creo_pie()
{
    chkMantenerCfg = new QCheckBox(QStringLiteral("Aplicar configuración a todas las impresiones"), this);
    con_nombre(chkMantenerCfg, "chkMantenerCfg");
    Ok = new QPushButton(QStringLiteral("&Imprimir"), this);
    con_nombre(Ok, "Ok");
    Ok->setDefault(true);
    Ok->setAutoDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    con_nombre(BitBtn2, "BitBtn2");
    // Keeps "Imprimir" as the default button even when the focus is on "Cancelar".
    BitBtn2->setAutoDefault(false);
}

// The rows of the form, the continuations, the box and the buttons, top to bottom.
void TfrmSelimpresion::distribuyo()
{
    auto* grupo = new QHBoxLayout(gbContinuaciones);
    grupo->addWidget(chkTodos);
    grupo->addWidget(chkPorHoja);
    grupo->addWidget(txtPorHojaNro);

    auto* forma = new QFormLayout;
    forma->addRow(QStringLiteral("Empresa:"), txtEmpresa);
    forma->addRow(QStringLiteral("Documento:"), txtDoc);
    forma->addRow(QStringLiteral("Número:"), txtNumero);
    auto* fila_doc = new QHBoxLayout;
    fila_doc->addWidget(impresoraDoc, 1);
    fila_doc->addWidget(imprimedoc);
    forma->addRow(QStringLiteral("Impresora Documento:"), fila_doc);
    auto* fila_cont = new QHBoxLayout;
    fila_cont->addWidget(ImpresoraCont, 1);
    fila_cont->addWidget(imprimecont);
    // The label is passed as a widget, not as text, so CargoForm can hide it together with the
    // rest of the row.
    forma->addRow(Label7, fila_cont);
    auto* fila_leyendas = new QHBoxLayout;
    fila_leyendas->addWidget(chkLeyendas, 1);
    fila_leyendas->addWidget(SpeedButton1, 0, Qt::AlignTop);
    forma->addRow(QStringLiteral("Leyendas:"), fila_leyendas);
    forma->addRow(QStringLiteral("Cantidad de impresiones:"), txtCantImpresiones);
    forma->addRow(QStringLiteral("Via Copias:"), txtCopias);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Ok);
    botones->addWidget(BitBtn2);

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(forma);
    todo->addWidget(gbContinuaciones);
    todo->addWidget(chkMantenerCfg);
    todo->addLayout(botones);
}

// The printers, the legends, the quantities, the continuations, then the buttons.
void TfrmSelimpresion::ordeno_tab()
{
    // Each call places the second widget right after the first, so the calls have to follow the
    // chain from start to end.
    setTabOrder(impresoraDoc, imprimedoc);
    setTabOrder(imprimedoc, ImpresoraCont);
    setTabOrder(ImpresoraCont, imprimecont);
    setTabOrder(imprimecont, chkLeyendas);
    setTabOrder(chkLeyendas, SpeedButton1);
    setTabOrder(SpeedButton1, txtCantImpresiones);
    setTabOrder(txtCantImpresiones, txtCopias);
    setTabOrder(txtCopias, chkTodos);
    setTabOrder(chkTodos, chkPorHoja);
    setTabOrder(chkPorHoja, txtPorHojaNro);
    setTabOrder(txtPorHojaNro, chkMantenerCfg);
    setTabOrder(chkMantenerCfg, Ok);
    setTabOrder(Ok, BitBtn2);
}

// Fills the list and selects the printer saved under the given registry entry. With nothing saved,
// or a saved printer that is no longer listed, nothing is selected and OkClick asks for a choice.
// Clearing first keeps a second load from repeating the names.
void TfrmSelimpresion::elijo_impresora(QComboBox* lista, const QString& registro)
{
    lista->clear();
    lista->addItems(impresoras_del_sistema());
    const QString guardada = leo_registro(registro);
    lista->setCurrentIndex(guardada.isEmpty() ? -1 : lista->findText(guardada, Qt::MatchExactly));
}

// Kind 1 is the manifest and any other kind is treated as a CRT. It has to run before OkClick,
// which builds the registry key from TipoLeyenda.
void TfrmSelimpresion::CargoForm(int Tipo)
{
    TipoLeyenda = Tipo == 1 ? QStringLiteral("MIC") : QStringLiteral("CRT");
    txtDoc->setText(TipoLeyenda);
    // The choice is remembered per kind, under PRINTERMIC or PRINTERCRT.
    elijo_impresora(impresoraDoc, QStringLiteral("PRINTER") + TipoLeyenda);
    elijo_impresora(ImpresoraCont, kRegistroCont);
    chkLeyendas->clear();
    if (gl_leyendas) {
        gl_leyendas->CargoXTipo(Tipo);
        // Rows are added in the order of gl_leyendas; OkClick pairs row i with legend i, so the
        // list must not be sorted or filtered.
        for (int i = 0; i < gl_leyendas->Count(); ++i) {
            auto* item = new QListWidgetItem(gl_leyendas->get_item(i)->Texto, chkLeyendas);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    txtCopias->setText(QStringLiteral("0"));
    CantCopias = 0;
    const bool manifiesto = Tipo == 1;
    // Only a manifest has continuations. Hiding ImpresoraCont also switches off its check in
    // OkClick.
    Label7->setVisible(manifiesto);
    ImpresoraCont->setVisible(manifiesto);
    imprimecont->setVisible(manifiesto);
}

// With three continuations the box starts at "3", which is used only if the user picks "Numero
// continuacion". With 0 the group stays hidden.
void TfrmSelimpresion::pongo_documento(const QString& empresa, const QString& numero, int hojas)
{
    txtEmpresa->setText(empresa);
    txtNumero->setText(numero);
    if (hojas > 0) {
        gbContinuaciones->show();
        txtPorHojaNro->setText(QString::number(hojas));
    }
}

// Gives at least 1: empty text, "0" and text that is not a quantity all give 1, while "5" gives 5.
int TfrmSelimpresion::getCantImpresiones() const
{
    const int n = leo_cantidad(txtCantImpresiones->text()).value_or(1);
    return n == 0 ? 1 : n;
}

// The message comes first, and after it the focus goes to the field to correct.
bool TfrmSelimpresion::rechazo(const QString& mensaje, QWidget* control)
{
    muestro_mensaje_error(mensaje);
    control->setFocus();
    return false;
}

// Checks the fields one by one and stops at the first that fails, leaving the dialog open.
void TfrmSelimpresion::OkClick()
{
    if (impresoraDoc->currentIndex() < 0) {
        rechazo(QStringLiteral("No ha seleccionado Impresora de Documentos"), impresoraDoc);
        return;
    }
    // isHidden tells what CargoForm set on the combo itself, so a CRT is not asked for a
    // continuation printer.
    if (!ImpresoraCont->isHidden() && ImpresoraCont->currentIndex() < 0) {
        rechazo(QStringLiteral("No ha seleccionado Impresora de Continuaciones"), ImpresoraCont);
        return;
    }
    if (!leo_cantidad(txtCantImpresiones->text())) {
        rechazo(QStringLiteral("Cantidad de impresiones invalida"), txtCantImpresiones);
        return;
    }
    // Here 0 is a valid answer, unlike the number of prints, where getCantImpresiones turns it
    // into 1.
    const std::optional<int> copias = leo_cantidad(txtCopias->text());
    if (!copias) {
        rechazo(QStringLiteral("Via Copias invalida"), txtCopias);
        return;
    }
    // 0 stands for all the continuations; a single one needs a number from 1 up.
    int hoja = 0;
    if (!gbContinuaciones->isHidden() && chkPorHoja->isChecked()) {
        bool ok = false;
        hoja = txtPorHojaNro->text().trimmed().toInt(&ok);
        if (!ok || hoja <= 0) {
            rechazo(QStringLiteral("Numero de hoja de continuacion invalida"), txtPorHojaNro);
            return;
        }
    }
    // Everything is valid: only now does the choice reach the legends and the registry.
    nroHojaContinuacion = hoja;
    CantCopias = *copias;
    int marcadas = 0;
    if (gl_leyendas) {
        // Bounded by both lists because they are paired only by position.
        for (int i = 0; i < gl_leyendas->Count() && i < chkLeyendas->count(); ++i) {
            const bool marcada = chkLeyendas->item(i)->checkState() == Qt::Checked;
            gl_leyendas->get_item(i)->Marcada = marcada;
            marcadas += marcada ? 1 : 0;
        }
    }
    // With no legend marked and 0 copies, one copy is set. Two legends marked and 0 copies stay at
    // 0, and 3 copies stay at 3 either way.
    if (marcadas == 0 && CantCopias == 0)
        CantCopias = 1;
    if (gl_leyendas)
        gl_leyendas->copias = CantCopias;
    grabo_registro(QStringLiteral("PRINTER") + TipoLeyenda, impresoraDoc->currentText());
    // With no continuation printer selected, which a CRT allows, the saved one is kept instead of
    // being replaced by an empty name.
    if (ImpresoraCont->currentIndex() >= 0)
        grabo_registro(kRegistroCont, ImpresoraCont->currentText());
    accept();
}

// Only marks the rows; the marks reach gl_leyendas when OkClick accepts them.
void TfrmSelimpresion::SpeedButton1Click()
{
    for (int i = 0; i < chkLeyendas->count(); ++i)
        chkLeyendas->item(i)->setCheckState(Qt::Checked);
}

// Meant to be read after an accepted dialog, since nroHojaContinuacion is set by OkClick. For a
// CRT it still reports the values of the hidden continuation controls.
RespuestaImpresion TfrmSelimpresion::respuesta() const
{
    RespuestaImpresion r;
    r.impresora_doc = impresoraDoc->currentText();
    r.impresora_cont = ImpresoraCont->currentText();
    r.imprime_doc = imprimedoc->isChecked();
    r.imprime_cont = imprimecont->isChecked();
    r.mantener = chkMantenerCfg->isChecked();
    r.hoja = chkTodos->isChecked() ? 0 : nroHojaContinuacion;
    r.cant_impresiones = getCantImpresiones();
    return r;
}

// Gives nullopt when the dialog is cancelled. The registry is then unchanged, but gl_leyendas has
// already been loaded for this kind by CargoForm.
std::optional<RespuestaImpresion> TfrmSelimpresion::muestro(const PedidoImpresion& pedido, QWidget* padre)
{
    TfrmSelimpresion f(padre);
    f.CargoForm(pedido.tipo);
    f.pongo_documento(pedido.empresa, pedido.numero, pedido.hojas);
    if (f.exec() != QDialog::Accepted)
        return std::nullopt;
    return f.respuesta();
}

}  // namespace dravolt
