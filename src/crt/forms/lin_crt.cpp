/*
 * Edits one goods line in a dialog and writes it back only after its checks pass. The opener sets
 * linea and, for an existing line, calls cargo_form() to copy it into the controls; BitBtn1Click
 * copies the controls back. The package type appears in two combos, by name and by code, which are
 * kept in step through the code. A second dialog edits a copy of the description in a larger box.
 * In both dialogs reject() asks before closing, whereas accept() does not pass through it.
 */
#include "crt/forms/lin_crt.h"

#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_tablas.h"
#include "reference/te_bultos.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/te_crt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

QLineEdit* edicion_numero(QWidget* padre, const char* nombre)
{
    auto* e = nueva_edicion(padre, nombre, 20, false);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The caret one character before the end, as the line editor leaves it after filling.
void cursor_al_final(QPlainTextEdit* t, int atras)
{
    // With the text ABC and atras 1 the caret goes to position 3 and back to 2; with atras 0 it
    // stays at 3. In an empty text the position is 0 and the step back is skipped.
    QTextCursor c = t->textCursor();
    c.movePosition(QTextCursor::End);
    if (atras > 0 && c.position() > 0)
        c.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, atras);
    t->setTextCursor(c);
}

}  // namespace

Tlin_crt::Tlin_crt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("lin_crt"));
    setWindowTitle(QStringLiteral("Linea de Crt"));
    auto* principal = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    principal->addLayout(campos);
    creo_descripcion(campos);
    creo_bultos_y_valores(campos);
    botones_aceptar_cancelar(this, BitBtn1, BitBtn2, principal);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    ordeno_tab();

    // activated fires only when the user picks an item, not on setCurrentIndex, so code that sets
    // one combo must update the other itself.
    connect(bultos_desc, &QComboBox::activated, this, [this] { bultos_descChange(); });
    connect(bultos_cod, &QComboBox::activated, this, [this] { bultos_codChange(); });
    connect(nuevo_destino, &QToolButton::clicked, this, [this] { nuevo_destinoClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    sin_errores([this] { lleno_listas(); });
    descripcion->setFocus();
    aviso = new AvisoCambios(this);
}

// The description, with the hidden button of the larger box beside it.
void Tlin_crt::creo_descripcion(QFormLayout* campos)
{
    descripcion = new QPlainTextEdit(this);
    descripcion->setObjectName(QStringLiteral("descripcion"));
    descripcion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    descripcion->setTabChangesFocus(true);
    descripcion->setMinimumHeight(110);
    nuevo_destino = new QToolButton(this);
    nuevo_destino->setObjectName(QStringLiteral("nuevo_destino"));
    nuevo_destino->setText(QStringLiteral("..."));
    nuevo_destino->setToolTip(QStringLiteral("Descripcion Adicional"));
    nuevo_destino->setAutoRaise(true);
    nuevo_destino->setFocusPolicy(Qt::NoFocus);
    // Connected to its handler in the constructor but not shown; its layout takes no room for it
    // while hidden.
    nuevo_destino->hide();
    auto* fila_desc = new QHBoxLayout;
    fila_desc->addWidget(descripcion);
    fila_desc->addWidget(nuevo_destino, 0, Qt::AlignTop);
    campos->addRow(QStringLiteral("Descripcion:"), fila_desc);
}

// The package type by name and by code, the quantities, the value and its currency.
void Tlin_crt::creo_bultos_y_valores(QFormLayout* campos)
{
    bultos_desc = nuevo_combo(this, "bultos_desc");
    bultos_cod = nuevo_combo(this, "bultos_cod");
    // Keeps the keyboard focus out of the code combo; it can still be opened with the mouse.
    bultos_cod->setFocusPolicy(Qt::NoFocus);
    bultos_cod->setMinimumContentsLength(4);
    auto* fila_bulto = new QHBoxLayout;
    fila_bulto->addWidget(bultos_desc, 1);
    fila_bulto->addWidget(bultos_cod);
    campos->addRow(QStringLiteral("Tipo de Bulto:"), fila_bulto);

    bultos = edicion_numero(this, "bultos");
    campos->addRow(QStringLiteral("Cant. Bultos:"), bultos);
    bruto = edicion_numero(this, "bruto");
    campos->addRow(QStringLiteral("Peso Bruto:"), bruto);
    neto = edicion_numero(this, "neto");
    campos->addRow(QStringLiteral("Peso Neto:"), neto);
    edtVolumen = edicion_numero(this, "edtVolumen");
    campos->addRow(QStringLiteral("Volumen:"), edtVolumen);
    valor = edicion_numero(this, "valor");
    campos->addRow(QStringLiteral("Valor:"), valor);
    monedas = nuevo_combo(this, "monedas");
    campos->addRow(QStringLiteral("Moneda:"), monedas);
    txtValorDeclarado = edicion_numero(this, "txtValorDeclarado");
    campos->addRow(QStringLiteral("Valor declarado:"), txtValorDeclarado);
}

// Top to bottom, then the buttons; the package code and the larger box's button are left out.
void Tlin_crt::ordeno_tab()
{
    setTabOrder(descripcion, bultos_desc);
    setTabOrder(bultos_desc, bultos);
    setTabOrder(bultos, bruto);
    setTabOrder(bruto, neto);
    setTabOrder(neto, edtVolumen);
    setTabOrder(edtVolumen, valor);
    setTabOrder(valor, monedas);
    setTabOrder(monedas, txtValorDeclarado);
    setTabOrder(txtValorDeclarado, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

// The package types, sorted, none chosen; the currencies with the dollar chosen.
void Tlin_crt::lleno_listas()
{
    if (gl_bultos) {
        {
            // The inner block ends the first ItemsCombo before the one for the code combo is
            // created.
            ItemsCombo items(bultos_desc);
            gl_bultos->cargo_combo_nombre(items);
        }
        ItemsCombo items(bultos_cod);
        gl_bultos->cargo_combo_codigo(items);
    }
    // Each combo is sorted by its own text, so a name and its code can stand at different
    // positions; match them by code, never by index. The selection is cleared after filling and
    // sorting.
    ordeno_combo(bultos_desc);
    ordeno_combo(bultos_cod);
    bultos_desc->setCurrentIndex(-1);
    bultos_cod->setCurrentIndex(-1);
    if (gl_monedas) {
        ItemsCombo items(monedas);
        gl_monedas->cargo_combo(items);
    }
    // findText gives -1 when the name is not in the list, which leaves no currency chosen.
    monedas->setCurrentIndex(monedas->findText(QStringLiteral("DOLARES AMERICANOS")));
}

void Tlin_crt::reject()
{
    // A refusal from puedo_cerrar() leaves the dialog open with its contents untouched.
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void Tlin_crt::bultos_descChange()
{
    // The blocker keeps the other combo from emitting signals while it is set from here.
    const QSignalBlocker b(bultos_cod);
    const QString cod = bultos_desc->currentIndex() < 0 ? QString() : bultos_desc->currentData().toString();
    // The name's item data is the code: a name holding CJ selects the entry CJ in the code combo.
    // If no entry matches exactly, the code combo is cleared, and BitBtn1Click will then refuse
    // the line.
    bultos_cod->setCurrentIndex(cod.isEmpty() ? -1 : bultos_cod->findText(cod, Qt::MatchExactly));
}

void Tlin_crt::bultos_codChange()
{
    const QSignalBlocker b(bultos_desc);
    const QString cod = bultos_cod->currentText();
    // The reverse search looks for the code in the item data of the names. No code, or one without
    // a name, clears the name.
    bultos_desc->setCurrentIndex(cod.isEmpty() ? -1 : bultos_desc->findData(cod));
}

void Tlin_crt::cargo_form()
{
    // Without a line the controls keep the state the constructor gave them, so linea must be set
    // before this call.
    if (!linea)
        return;
    const crt_lin& l = *linea;
    bultos_cod->setCurrentIndex(bultos_cod->findText(l.tipobulto, Qt::MatchExactly));
    // Called by hand because setting the index does not emit activated. A stored code missing from
    // the list gives index -1 and an empty text, which clears the name as well.
    bultos_codChange();
    muestro_numero(bultos, l.bultos, 3);
    muestro_numero(bruto, l.pesobruto, 3);
    muestro_numero(valor, l.valor, 3);
    muestro_numero(edtVolumen, l.volumen, 3);
    // Replaces the dollar preselected by the constructor, even with no choice at all when the
    // stored currency is not found.
    monedas->setCurrentIndex(gl_monedas ? monedas->findData(l.moneda) : -1);
    muestro_numero(neto, l.pesoneto, 3);
    muestro_numero(txtValorDeclarado, l.valorDeclarado, 3);
    // The stored text keeps carriage returns; the box shows plain line breaks.
    QString texto = l.descripcion();
    // Only one final break is dropped: A, CR, LF, B, CR, LF becomes A, LF, B. Further blank lines
    // at the end stay visible.
    texto.remove(QLatin1Char('\r'));
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    descripcion->setPlainText(texto);
    cursor_al_final(descripcion, 1);
}

void Tlin_crt::nuevo_destinoClick()
{
    TfrmDescAdicional d(this);
    // The larger box works on a copy, so cancelling it leaves the description as it was.
    d.Memo1->setPlainText(descripcion->toPlainText());
    cursor_al_final(d.Memo1, 0);
    if (d.exec() != QDialog::Accepted)
        return;
    descripcion->setPlainText(d.Memo1->toPlainText());
    cursor_al_final(descripcion, 0);
}

void Tlin_crt::BitBtn1Click()
{
    // The checks run from top to bottom and stop at the first failure. The numbers read are held
    // in locals, so a refused form has changed nothing in linea.
    if (descripcion->toPlainText().trimmed().isEmpty())
        return void(rechazo(descripcion, QStringLiteral("Debe ingresar descripcion")));
    // Both combos must have a choice, since the code is what gets stored and the name alone may
    // have no matching code.
    if (bultos_desc->currentIndex() < 0 || bultos_cod->currentIndex() < 0)
        return void(rechazo(bultos_desc, QStringLiteral("Debe seleccionar Tipo de Bulto")));
    const auto nb = leo_numero(bultos);
    // A field without a readable number is refused just like zero or a negative amount; the same
    // rule holds for gross weight and value.
    if (!nb || *nb <= 0)
        return void(rechazo(bultos, QStringLiteral("Cantidad de Bultos Incorrecta")));
    const auto nbr = leo_numero(bruto);
    if (!nbr || *nbr <= 0)
        return void(rechazo(bruto, QStringLiteral("Peso Bruto Incorrecto")));
    const auto nv = leo_numero(valor);
    if (!nv || *nv <= 0)
        return void(rechazo(valor, QStringLiteral("Valor Incorrecto")));
    if (monedas->currentIndex() < 0)
        return void(rechazo(monedas, QStringLiteral("Debe seleccionar Moneda")));
    // With no line there is nowhere to write, so the dialog closes as cancelled, which may bring
    // up the question about unsaved changes.
    if (!linea) {
        reject();
        return;
    }
    crt_lin& l = *linea;
    l.tipobulto = bultos_cod->currentText();
    l.valor = *nv;
    l.bultos = *nb;
    l.pesobruto = *nbr;
    // Net weight, volume and declared value are not checked: their leading number is taken.
    l.pesoneto = leo_numero_indulgente(neto->text());
    l.volumen = leo_numero_indulgente(edtVolumen->text());
    l.moneda = monedas->currentData().toInt();
    l.valorDeclarado = leo_numero_indulgente(txtValorDeclarado->text());
    // Each line of the box becomes one entry without its break. Blank lines are kept as empty
    // entries, so a text ending in a break adds an empty one at the end.
    l.LineasDescripcion = descripcion->toPlainText().split(QLatin1Char('\n'));
    accept();
}

TfrmDescAdicional::TfrmDescAdicional(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDescAdicional"));
    setWindowTitle(QStringLiteral("Descripcion Adicional de Mercaderia"));
    auto* principal = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    principal->addWidget(Memo1);
    botones_aceptar_cancelar(this, OKBtn, CancelBtn, principal);
    // Accepts without any check; an empty text is allowed here and is refused only later, by
    // BitBtn1Click.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    resize(600, 400);
    aviso = new AvisoCambios(this);
}

void TfrmDescAdicional::reject()
{
    // Closing is asked about separately from the line dialog, which has its own AvisoCambios.
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

}  // namespace dravolt
