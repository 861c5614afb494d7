/*
 * Edits the definition text of printed fields, chosen by company, destination country, document
 * type and field, with small dialogs for a tag's reference, the origin of a copy and a new field's
 * name. The combos are the key for loading and saving through gl_armado_campos, a shared object
 * reset with inicializar before definitions are put in it. "Definir" brings a definition into
 * Memo, a double click inserts a tag at the remembered caret, and saving splits the text into
 * parts, using the references kept in m_referencias. Changing a combo reloads the lists but leaves
 * Memo's text alone.
 */
#include "printing/forms/frm_conf_armado.h"

#include "base/mensajes.h"
#include "database/transaccion.h"
#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "widgets/teclado_formularios.h"
#include "reference/obj_paises.h"
#include "parties/te_empresa.h"
#include "printing/forms/botones_dialogo.h"
#include "printing/te_impresion.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// These texts are what the combos show and also what doy_tipo_documento receives to give the
// type's code, so a change here has to agree with that function.
const QStringList kDocumentos = {QStringLiteral("CRT"), QStringLiteral("MIC"), QStringLiteral("MIC LINEAS")};

// Drops the first character of the class name: "TfrmConfigTag" gives the object name
// "frmConfigTag".
QString nombre_sin_t(const char* clase)
{
    return QString::fromLatin1(clase).mid(1);
}

// Own companies and countries as the window and the copy dialog offer them; each item carries
// its code.
void lleno_empresas_paises(QComboBox* empresa, QComboBox* pais)
{
    if (gl_empresa) {
        ItemsCombo e(empresa);
        gl_empresa->cargo_combo(e, 0);
        e.ordeno();
    }
    if (gl_paises) {
        ItemsCombo p(pais);
        gl_paises->cargo_combo_tipo_1(p);
    }
    // The blank carries code 0, the same value codigo_combo gives when nothing is chosen, so both
    // read as no country. It goes in after the fill to stay on top.
    pais->insertItem(0, QString(), 0);
}

// Gives 0 when no item is chosen, and also when the item's data isn't a number, which is why
// callers that need a choice test for 0 or less.
int codigo_combo(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

QPushButton* boton(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Inside a QDialog push buttons are auto-default, so Enter in a line edit could press one of
    // them. With this off, Enter presses only a button made default explicitly, such as btnOk.
    b->setAutoDefault(false);
    return b;
}

QComboBox* combo_lista(const QString& nombre, QWidget* padre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    return c;
}

}  // namespace

// --- TfrmConfigTag ----------------------------------------------------------------------------

TfrmConfigTag::TfrmConfigTag(QWidget* parent) : QDialog(parent)
{
    setObjectName(nombre_sin_t("TfrmConfigTag"));
    setWindowTitle(QStringLiteral("Configuracion de Tag"));
    auto* f = new QFormLayout;
    // Creates a named line edit and its form row in one step. The order of the calls gives the
    // order of the rows and, as widgets are created in that order too, the Tab order.
    const auto linea = [&](const QString& etiqueta, const QString& nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        f->addRow(etiqueta, e);
        return e;
    };
    txtTag = linea(QStringLiteral("Tag"), QStringLiteral("txtTag"));
    // The tag is the key of the reference in m_referencias, so it is shown but can't be changed;
    // btnOkClick doesn't read it back either.
    txtTag->setReadOnly(true);
    txtValor = linea(QStringLiteral("Valor"), QStringLiteral("txtValor"));
    txtTabla = linea(QStringLiteral("Tabla de referencia"), QStringLiteral("txtTabla"));
    txtCampo = linea(QStringLiteral("Campo de referencia"), QStringLiteral("txtCampo"));
    txtBase = linea(QStringLiteral("Base de referencia"), QStringLiteral("txtBase"));
    cboTipoFormato = combo_lista(QStringLiteral("cboTipoFormato"), this);
    cboTipoFormato->setEditable(true);
    cboTipoFormato->addItems({QStringLiteral("FLOAT"), QStringLiteral("BUSCOCHAR"), QStringLiteral("FALSE"),
                              QStringLiteral("FECHA"), QStringLiteral("LISTA"), QStringLiteral("NOMBREADUANA"),
                              QStringLiteral("NOMBRELUGAROP"), QStringLiteral("PAISADUANA"), QStringLiteral("RENGCRT"),
                              QStringLiteral("RENGCRTSHORT"), QStringLiteral("TEXTO_VALOR"), QStringLiteral("TRUE")});
    // Keeps a typed format in capitals. setEditText emits this signal again, but the second pass
    // finds the text equal to its upper case and stops: "float" becomes "FLOAT" and the next call
    // does nothing.
    connect(cboTipoFormato, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (t != t.toUpper())
            cboTipoFormato->setEditText(t.toUpper());
    });
    f->addRow(QStringLiteral("Tipo de formato"), cboTipoFormato);
    txtFormato = linea(QStringLiteral("Formato"), QStringLiteral("txtFormato"));
    btnOk = boton(QStringLiteral("Aceptar"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    btnCancelar = boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), this);
    connect(btnOk, &QPushButton::clicked, this, &TfrmConfigTag::btnOkClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnOk);
    botones->addWidget(btnCancelar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(botones);
    aviso = new AvisoCambios(this);
}

// "Cancelar" is connected to QDialog::reject, but the call is virtual and lands here, as do Esc
// and closing the window. Accepting doesn't pass through this question.
void TfrmConfigTag::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// The caller sets dataTag before this call. After an accepted exec it reads the result from the
// same member.
void TfrmConfigTag::cargoForm()
{
    txtTag->setText(dataTag.tag);
    txtValor->setText(dataTag.valor);
    txtTabla->setText(dataTag.tablaRef);
    txtCampo->setText(dataTag.campoRef);
    txtBase->setText(dataTag.baseRef);
    const int i = cboTipoFormato->findText(dataTag.tipoformato, Qt::MatchExactly);
    cboTipoFormato->setCurrentIndex(i);
    if (i < 0)
        cboTipoFormato->setEditText(QString());
    txtFormato->setText(dataTag.formato);
}

void TfrmConfigTag::btnOkClick()
{
    // Works on a copy, so a reference that fails the check leaves dataTag untouched and the dialog
    // open for correction. Starting from dataTag also carries over what the window doesn't edit,
    // such as the tag.
    ReferenciaTag r = dataTag;
    r.valor = txtValor->text();
    r.tablaRef = txtTabla->text();
    r.campoRef = txtCampo->text();
    r.baseRef = txtBase->text();
    r.tipoformato = cboTipoFormato->currentText().trimmed().toUpper();
    r.formato = txtFormato->text();
    // The check needs the two databases held by gl_armado_campos and is skipped without that
    // object. Errors are caught here because this slot is connected directly, not through seguro,
    // and an exception must not leave a Qt slot.
    if (gl_armado_campos) {
        try {
            const QString error =
                valido_referencia(r, gl_armado_campos->cons.Database(), gl_armado_campos->consDNA.Database());
            if (!error.isEmpty()) {
                muestro_mensaje_error(error);
                return;
            }
        } catch (const ErrorBase& e) {
            muestro_mensaje_error(e.texto());
            return;
        }
    }
    dataTag = r;
    accept();
}

// --- TfrmArmadoCopiarDesde ---------------------------------------------------------------------

TfrmArmadoCopiarDesde::TfrmArmadoCopiarDesde(QWidget* parent) : QDialog(parent)
{
    setObjectName(nombre_sin_t("TfrmArmadoCopiarDesde"));
    setWindowTitle(QStringLiteral("Copiar armado de campos"));
    cmbTipo = combo_lista(QStringLiteral("cmbTipo"), this);
    cmbTipo->addItem(QString());
    cmbTipo->addItems(kDocumentos);
    empresa = combo_lista(QStringLiteral("empresa"), this);
    cmbpais = combo_lista(QStringLiteral("cmbpais"), this);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Documento:"), cmbTipo);
    f->addRow(QStringLiteral("Empresa:"), empresa);
    f->addRow(QStringLiteral("Pais Destino:"), cmbpais);
    auto* bb = botones_dialogo(this, QStringLiteral("Aceptar"), QStringLiteral("Cancelar"));
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addWidget(bb);
}

// Called before exec, since the constructor leaves both lists empty. Clearing first keeps a second
// call from doubling the items.
void TfrmArmadoCopiarDesde::cargo_form()
{
    empresa->clear();
    cmbpais->clear();
    lleno_empresas_paises(empresa, cmbpais);
}

// A result of 0 counts as no document: BitBtn3Click and BitBtn4Click then drop the copy even
// though the dialog was accepted.
int TfrmArmadoCopiarDesde::tipo() const { return doy_tipo_documento(cmbTipo->currentText()); }
int TfrmArmadoCopiarDesde::empresa_elegida() const { return codigo_combo(empresa); }
int TfrmArmadoCopiarDesde::pais_elegido() const { return codigo_combo(cmbpais); }

// --- TfrmNuevoCampo ---------------------------------------------------------------------------

TfrmNuevoCampo::TfrmNuevoCampo(QWidget* parent) : QDialog(parent)
{
    setObjectName(nombre_sin_t("TfrmNuevoCampo"));
    setWindowTitle(QStringLiteral("Campo Nuevo"));
    edtcampo = new QLineEdit(this);
    edtcampo->setObjectName(QStringLiteral("edtcampo"));
    edtcampo->setMaxLength(30);
    // textEdited comes only from the user's typing, so the setText below doesn't call this again.
    // setText sends the caret to the end, hence the saved position: typing "b" between the letters
    // of "AC" gives "AbC" with the caret at 2, and "ABC" keeps it at 2.
    connect(edtcampo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = edtcampo->cursorPosition();
            edtcampo->setText(t.toUpper());
            edtcampo->setCursorPosition(pos);
        }
    });
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Campo:"), edtcampo);
    auto* bb = botones_dialogo(this, QStringLiteral("Aceptar"), QStringLiteral("Cancelar"));
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addWidget(bb);
    aviso = new AvisoCambios(this);
}

void TfrmNuevoCampo::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// --- Tfrm_conf_armado -------------------------------------------------------------------------

Tfrm_conf_armado::Tfrm_conf_armado(QWidget* parent) : QDialog(parent)
{
    setObjectName(nombre_sin_t("Tfrm_conf_armado"));
    setWindowTitle(QStringLiteral("Armado de Campos de Impresion"));

    // The four creo_ functions make the widgets that conecto and FormCreate use, so they run
    // first. The two layouts they return have no owner until they are added to the window's layout
    // below.
    QGridLayout* arriba = creo_seleccion();
    QGroupBox* definicion = creo_definicion();
    QGroupBox* sustituibles = creo_sustituibles();
    QHBoxLayout* abajo = creo_opciones();
    auto* medio = new QHBoxLayout;
    medio->addWidget(definicion, 3);
    medio->addWidget(sustituibles, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addLayout(medio, 1);
    v->addLayout(abajo);
    resize(1000, 600);
    conecto();

    // Runs with the handlers already connected. FormCreate blocks the signals of empresa and
    // cmbpais but not of cmbTipo, whose change from its blank item to no choice runs the reload
    // once. That happens before aviso exists, so the reload functions must not use it.
    FormCreate();
    // Choosing the company, country, kind or field picks what to edit: only the definition's
    // text counts as a change.
    aviso = new AvisoCambios(this, false);
    // The document signals only when its modified flag flips, so the first edit marks the change
    // and later ones stay quiet. salvo_definicion sets the flag back to false so that the next
    // edit signals again.
    connect(Memo->document(), &QTextDocument::modificationChanged, this, [this](bool cambiado) {
        if (cambiado)
            aviso->marco();
    });
}

// Company, destination country, document and field, with "+" and "Definir".
QGridLayout* Tfrm_conf_armado::creo_seleccion()
{
    empresa = combo_lista(QStringLiteral("empresa"), this);
    cmbpais = combo_lista(QStringLiteral("cmbpais"), this);
    cmbTipo = combo_lista(QStringLiteral("cmbTipo"), this);
    cmbTipo->addItem(QString());
    cmbTipo->addItems(kDocumentos);
    cmbCampo = combo_lista(QStringLiteral("cmbCampo"), this);
    nuevo_destino = boton(QStringLiteral("+"), QStringLiteral("nuevo_destino"), this);
    nuevo_destino->setToolTip(QStringLiteral("Agregar Campo"));
    BitBtn1 = boton(QStringLiteral("Definir"), QStringLiteral("BitBtn1"), this);

    auto* arriba = new QGridLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 0);
    arriba->addWidget(empresa, 0, 1);
    arriba->addWidget(new QLabel(QStringLiteral("Pais Destino:"), this), 0, 2);
    arriba->addWidget(cmbpais, 0, 3);
    arriba->addWidget(new QLabel(QStringLiteral("Documento"), this), 1, 0);
    arriba->addWidget(cmbTipo, 1, 1);
    arriba->addWidget(new QLabel(QStringLiteral("Campo"), this), 1, 2);
    auto* campo = new QHBoxLayout;
    campo->addWidget(cmbCampo, 1);
    campo->addWidget(nuevo_destino);
    campo->addWidget(BitBtn1);
    arriba->addLayout(campo, 1, 3);
    return arriba;
}

// The group "Definicion": the field's definition text.
QGroupBox* Tfrm_conf_armado::creo_definicion()
{
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Without wrapping, each row on screen is one line of the definition, which keeps the line
    // number in BitBtn2Click's message easy to find.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* definicion = new QGroupBox(QStringLiteral("Definicion"), this);
    definicion->setObjectName(QStringLiteral("Definicion"));
    (new QVBoxLayout(definicion))->addWidget(Memo);
    return definicion;
}

// The group "Sustituibles": the tags, with the menu that gives or removes a tag's reference.
QGroupBox* Tfrm_conf_armado::creo_sustituibles()
{
    lvSustituibles = new QTreeWidget(this);
    lvSustituibles->setObjectName(QStringLiteral("lvSustituibles"));
    lvSustituibles->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descripcion")});
    lvSustituibles->setColumnWidth(0, 150);
    lvSustituibles->setColumnWidth(1, 350);
    lvSustituibles->setRootIsDecorated(false);
    lvSustituibles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSustituibles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSustituibles->setContextMenuPolicy(Qt::DefaultContextMenu);
    // eventFilter opens PopupMenu1 and handles Enter for this list, so the filter has to stay
    // installed for either to work.
    lvSustituibles->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_agregar = PopupMenu1->addAction(QStringLiteral("Agregar referencia"));
    m_agregar->setObjectName(QStringLiteral("Agregar1"));
    m_eliminar = PopupMenu1->addAction(QStringLiteral("Eliminar referencia"));
    m_eliminar->setObjectName(QStringLiteral("Eliminarreferencia1"));
    auto* sustituibles = new QGroupBox(QStringLiteral("Sustituibles"), this);
    sustituibles->setObjectName(QStringLiteral("Sustituibles"));
    (new QVBoxLayout(sustituibles))->addWidget(lvSustituibles);
    return sustituibles;
}

// "Guardar" and the groups "Opciones desde DNA", "Opciones" and "Separador de Miles".
QHBoxLayout* Tfrm_conf_armado::creo_opciones()
{
    BitBtn2 = boton(QStringLiteral("Guardar"), QStringLiteral("BitBtn2"), this);
    Button1 = boton(QStringLiteral("Importar"), QStringLiteral("Button1"), this);
    BitBtn5 = boton(QStringLiteral("Tamaño de letra"), QStringLiteral("BitBtn5"), this);
    BitBtn3 = boton(QStringLiteral("Copiar Desde"), QStringLiteral("BitBtn3"), this);
    BitBtn4 = boton(QStringLiteral("Copiar a Todas"), QStringLiteral("BitBtn4"), this);
    cmbSeparadorMiles = combo_lista(QStringLiteral("cmbSeparadorMiles"), this);
    cmbSeparadorMiles->addItems({QStringLiteral("Punto"), QStringLiteral("Coma")});
    // addItems selects the first item by itself; this returns the combo to no choice, so that it
    // doesn't suggest a separator that was not read from anywhere.
    cmbSeparadorMiles->setCurrentIndex(-1);
    auto* dna = new QGroupBox(QStringLiteral("Opciones desde DNA"), this);
    auto* ldna = new QHBoxLayout(dna);
    ldna->addWidget(Button1);
    ldna->addWidget(BitBtn5);
    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), this);
    auto* lop = new QHBoxLayout(opciones);
    lop->addWidget(BitBtn3);
    lop->addWidget(BitBtn4);
    auto* miles = new QGroupBox(QStringLiteral("Separador de Miles"), this);
    (new QHBoxLayout(miles))->addWidget(cmbSeparadorMiles);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(BitBtn2);
    abajo->addWidget(dna);
    abajo->addWidget(opciones);
    abajo->addWidget(miles);
    return abajo;
}

void Tfrm_conf_armado::conecto()
{
    // Shared by company, country and type. cargo_campos_combo blocks its combo's signals, so the
    // tags are reloaded once, by the second call, and not again through cmbCampo's handler.
    const auto recargo = [this] {
        seguro([this] {
            cargo_campos_combo();
            cargo_sustituibles();
        });
    };
    connect(empresa, &QComboBox::currentIndexChanged, this, recargo);
    connect(cmbpais, &QComboBox::currentIndexChanged, this, recargo);
    connect(cmbTipo, &QComboBox::currentIndexChanged, this, recargo);
    // Choosing another field reloads the tags because that also empties m_referencias: references
    // given for one field must not be saved with the next. The definition itself changes only with
    // BitBtn1Click.
    connect(cmbCampo, &QComboBox::currentIndexChanged, this, [this] { seguro([this] { cargo_sustituibles(); }); });
    connect(Memo, &QPlainTextEdit::cursorPositionChanged, this, &Tfrm_conf_armado::tomo_posicion);
    // Handlers that reach the shared printing objects run inside seguro. Those connected directly,
    // here and below, touch only widgets, the caret position and m_referencias.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { seguro([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { seguro([this] { BitBtn2Click(); }); });
    connect(lvSustituibles, &QTreeWidget::itemDoubleClicked, this, &Tfrm_conf_armado::lvSustituiblesDblClick);
    connect(m_agregar, &QAction::triggered, this, [this] { seguro([this] { Agregar1Click(); }); });
    connect(m_eliminar, &QAction::triggered, this, &Tfrm_conf_armado::Eliminarreferencia1Click);
    connect(nuevo_destino, &QPushButton::clicked, this, [this] { seguro([this] { nuevo_destinoClick(); }); });
    // "+" beside "Campo": F2 from the list, out of the Tab chain.
    boton_con_tecla(nuevo_destino, kTeclaAgregar, cmbCampo);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { seguro([this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { seguro([this] { BitBtn4Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { seguro([this] { Button1Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { seguro([this] { BitBtn5Click(); }); });
    // activated comes only from the user, and also when the same item is picked again, so the
    // change can be repeated for another company or country without moving to the other separator
    // first.
    connect(cmbSeparadorMiles, &QComboBox::activated, this, [this] { seguro([this] { cmbSeparadorMilesChange(); }); });
}

void Tfrm_conf_armado::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Turns an ErrorBase thrown by a handler into a message, since an exception must not travel
// through Qt's event loop. Other exception types are not caught, so work passed here should report
// its failures as ErrorBase.
void Tfrm_conf_armado::seguro(const std::function<void()>& trabajo)
{
    try {
        trabajo();
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
    }
}

// Returning true ends the event here, so the list doesn't act on the same key or click as well.
// Enter, from the main keys or the keypad, inserts the tag just as a double click does. popup
// returns at once and the chosen action arrives later through its triggered signal.
bool Tfrm_conf_armado::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lvSustituibles && evento->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(evento);
        PopupMenu1->popup(e->globalPos());
        return true;
    }
    if (objeto == lvSustituibles && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            lvSustituiblesDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrm_conf_armado::FormCreate()
{
    // Filling a combo changes its current item, which would run the reload while the lists are
    // half ready; the blockers hold that back until the function ends.
    const QSignalBlocker b1(empresa);
    const QSignalBlocker b2(cmbpais);
    lleno_empresas_paises(empresa, cmbpais);
    empresa->setCurrentIndex(-1);
    cmbpais->setCurrentIndex(-1);
    cmbTipo->setCurrentIndex(-1);
}

int Tfrm_conf_armado::empresa_elegida() const { return codigo_combo(empresa); }
int Tfrm_conf_armado::pais_elegido() const { return codigo_combo(cmbpais); }
int Tfrm_conf_armado::tipo_elegido() const { return doy_tipo_documento(cmbTipo->currentText()); }

void Tfrm_conf_armado::cargo_campos_combo()
{
    // Blocked through the whole function, so neither the clearing, the refill nor the final -1
    // reloads the tags; a caller that needs them calls cargo_sustituibles itself. The field ends
    // up unchosen and has to be picked again.
    const QSignalBlocker b(cmbCampo);
    cmbCampo->clear();
    if (!gl_armado_campos)
        return;
    ItemsCombo c(cmbCampo);
    gl_armado_campos->cargo_campos(empresa_elegida(), pais_elegido(), tipo_elegido(), c);
    cmbCampo->setCurrentIndex(-1);
}

// Rows and references are emptied together because a row's icon tells that its tag has an entry in
// m_referencias; the new rows start without icon and the map without entries. Clearing deletes the
// row items, so a pointer to one must not be kept across this call.
void Tfrm_conf_armado::cargo_sustituibles()
{
    lvSustituibles->clear();
    m_referencias.clear();
    if (!gl_armado_campos)
        return;
    // The rows are gathered in memory and then turned into tree items owned by lvSustituibles.
    // Their first column is the tag that busco_sustituible compares and lvSustituiblesDblClick
    // inserts.
    ListaEnMemoria l;
    gl_armado_campos->cargo_lv_descripcion_datos(tipo_elegido(), l);
    for (const ItemLista& i : l.items)
        new QTreeWidgetItem(lvSustituibles, i.columnas);
}

void Tfrm_conf_armado::tomo_posicion()
{
    const QTextCursor c = Memo->textCursor();
    Lpos = c.blockNumber();
    Cpos = c.position() - c.block().position();
}

void Tfrm_conf_armado::BitBtn1Click()
{
    Lpos = 0;
    Cpos = 0;
    const QString codigo = cmbCampo->currentText();
    if (codigo.isEmpty() || !gl_armado_campos)
        return;
    gl_armado_campos->inicializar();
    // Loads the fields of the chosen type, company and country; the loop then looks for the one
    // named in the combo. If two had the same name the last would be taken, and if none has it
    // Memo keeps its text.
    gl_armado_campos->cargo(tipo_elegido(), empresa_elegida(), pais_elegido(), false);
    armado::TCampo* campo = nullptr;
    for (const auto& c : *gl_armado_campos)
        if (c->nro_campo == codigo)
            campo = c.get();
    if (!campo)
        return;
    // Another definition over one typed and not saved: asked first.
    if (!aviso->puedo_cerrar())
        return;
    Memo->setPlainText(texto_definicion(*campo).join(QLatin1Char('\n')));
    // Has to follow setPlainText, so that bringing a stored definition into Memo doesn't count as
    // a change by the user.
    aviso->olvido();
    Lpos = 0;
    Cpos = 0;
}

void Tfrm_conf_armado::BitBtn2Click()
{
    // The length check covers the whole text before anything is saved, so a line that is too long
    // stops the save completely. nuevo_destinoClick skips this check because it saves with Memo
    // empty.
    const QStringList lineas = Memo->toPlainText().split(QLatin1Char('\n'));
    if (const int n = linea_demasiado_larga(lineas); n > 0) {
        muestro_mensaje_error(QStringLiteral("La linea numero ") + QString::number(n) +
                              QStringLiteral(" sobrepasa el largo admitido"));
        return;
    }
    salvo_definicion();
}

// The pointer leads into m_referencias and is good only until that entry is erased or the tags are
// reloaded, so salvo_definicion copies the value at once. Null means the tag has no reference of
// its own.
const ReferenciaTag* Tfrm_conf_armado::referencia_de(const QString& tag) const
{
    const auto it = m_referencias.find(tag);
    return it == m_referencias.end() ? nullptr : &it->second;
}

void Tfrm_conf_armado::salvo_definicion()
{
    if (!gl_armado_campos)
        return;
    const int tipo = tipo_elegido();
    const int emp = empresa_elegida();
    const int pais = pais_elegido();
    const QString codigo = cmbCampo->currentText();
    QStringList lineas = Memo->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty text still gives one empty line, so the list is cleared to save the field
    // with no lines at all.
    if (Memo->toPlainText().isEmpty())
        lineas.clear();
    // The lookup answers only for tags that are in the list and were given a reference in this
    // window; for the rest it returns nullopt. The default references for this field and type go
    // along as the last argument.
    TValores_campo partes = partes_definicion(
        lineas,
        [this](const QString& tag) -> std::optional<ReferenciaTag> {
            if (!busco_sustituible(tag))
                return std::nullopt;
            const ReferenciaTag* r = referencia_de(tag);
            return r ? std::optional<ReferenciaTag>(*r) : std::nullopt;
        },
        referencias_por_defecto(*gl_armado_campos, codigo, tipo));
    // The shared object is reset only once the parts are worked out, and then holds this single
    // field. Each part is copied into it because partes is local and ends with this function.
    gl_armado_campos->inicializar();
    armado::TCampo& campo = gl_armado_campos->add();
    campo.nro_campo = codigo;
    for (auto& p : partes)
        campo.valores.add() = *p;
    gl_armado_campos->SalvoXEmpDocPais(emp, pais, tipo, codigo);
    // Done after the save: if it throws, these two lines don't run and the text still counts as
    // not saved.
    Memo->document()->setModified(false);
    aviso->olvido();
}

// Compares the whole code in the first column, with case. The item still belongs to the tree;
// salvo_definicion uses the result only to know whether the tag exists.
QTreeWidgetItem* Tfrm_conf_armado::busco_sustituible(const QString& codigo) const
{
    for (int i = 0; i < lvSustituibles->topLevelItemCount(); ++i)
        if (lvSustituibles->topLevelItem(i)->text(0) == codigo)
            return lvSustituibles->topLevelItem(i);
    return nullptr;
}

void Tfrm_conf_armado::lvSustituiblesDblClick()
{
    QTreeWidgetItem* item = lvSustituibles->currentItem();
    if (!item)
        return;
    QStringList lineas = Memo->toPlainText().split(QLatin1Char('\n'));
    // Adds empty lines until the remembered one exists: with one line of text and Lpos 2, two are
    // added. The column is likewise limited to the line's length below.
    while (lineas.size() <= Lpos)
        lineas << QString();
    QString& l = lineas[Lpos];
    const int c = std::min<int>(Cpos, static_cast<int>(l.size()));
    // With the line "PESO KG", column 5 and the tag "NETO" this gives "PESO [NETO]KG". The new
    // column is 5 + 4 + 2 = 11, the 2 being the brackets, so the caret ends just after "]".
    l = l.left(c) + QLatin1Char('[') + item->text(0) + QLatin1Char(']') + l.mid(c);
    // Line and column are kept in locals because setPlainText moves the caret, and tomo_posicion
    // then overwrites Lpos and Cpos. Setting the cursor at the end updates them again, so a second
    // tag goes right after the first.
    const int linea = Lpos;
    const int columna = c + static_cast<int>(item->text(0).size()) + 2;
    Memo->setPlainText(lineas.join(QLatin1Char('\n')));
    QTextCursor cursor(Memo->document()->findBlockByNumber(linea));
    cursor.setPosition(cursor.block().position() + columna);
    Memo->setTextCursor(cursor);
}

void Tfrm_conf_armado::Agregar1Click()
{
    if (cmbCampo->currentText().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar el campo"));
        return;
    }
    QTreeWidgetItem* item = lvSustituibles->currentItem();
    if (!item || !gl_armado_campos)
        return;
    const QString tag = item->text(0);
    // A tag without a reference of its own starts from its default, which referencias_por_defecto
    // supplies through the function it returns. The dialog edits a copy, and the map takes the
    // result only on acceptance.
    if (!m_referencias.count(tag)) {
        m_referencias[tag] = referencias_por_defecto(*gl_armado_campos, cmbCampo->currentText(), tipo_elegido())(tag);
    }
    TfrmConfigTag dlg(this);
    dlg.dataTag = m_referencias[tag];
    dlg.cargoForm();
    if (dlg.exec() == QDialog::Accepted) {
        m_referencias[tag] = dlg.dataTag;
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileLinkIcon));
    } else {
        m_referencias.erase(tag);
        item->setIcon(0, QIcon());
    }
}

// Entry and icon go together. From then on referencia_de gives null for the tag, so the next save
// treats it as one without a reference given here.
void Tfrm_conf_armado::Eliminarreferencia1Click()
{
    QTreeWidgetItem* item = lvSustituibles->currentItem();
    if (!item || !m_referencias.count(item->text(0)))
        return;
    m_referencias.erase(item->text(0));
    item->setIcon(0, QIcon());
}

void Tfrm_conf_armado::nuevo_destinoClick()
{
    TfrmNuevoCampo dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString codigo = dlg.edtcampo->text().trimmed().toUpper();
    if (codigo.isEmpty())
        return;
    if (cmbCampo->findText(codigo, Qt::MatchExactly) >= 0) {
        muestro_informacion(QStringLiteral("El campo agregado ya existe en la configuración."));
        return;
    }
    Memo->clear();
    {
        // The signal is blocked so that the tags are not reloaded from the handler; the call below
        // does it once. The new field has to be the chosen one before salvo_definicion, which
        // takes the code from the combo.
        const QSignalBlocker b(cmbCampo);
        cmbCampo->addItem(codigo);
        cmbCampo->setCurrentIndex(cmbCampo->count() - 1);
    }
    // Goes before the save, so that references given for the previous field are gone and the new
    // one is stored without them.
    cargo_sustituibles();
    salvo_definicion();
}

void Tfrm_conf_armado::BitBtn3Click()
{
    if (empresa_elegida() <= 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar una empresa para configurar. "));
        return;
    }
    if (tipo_elegido() == 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un tipo de documento para configurar."));
        return;
    }
    TfrmArmadoCopiarDesde dlg(this);
    dlg.cargo_form();
    if (dlg.exec() != QDialog::Accepted || dlg.tipo() == 0 || !gl_armado_campos)
        return;
    // The origin's type comes from the dialog and the destination's from the window, so one
    // document's definitions can be copied to another, such as "MIC" to "MIC LINEAS". An origin
    // without definitions leaves the destination as it was.
    gl_armado_campos->inicializar();
    gl_armado_campos->cargo(dlg.tipo(), dlg.empresa_elegida(), dlg.pais_elegido(), false);
    if (gl_armado_campos->Count() > 0)
        gl_armado_campos->salvo(empresa_elegida(), pais_elegido(), tipo_elegido());
    cargo_campos_combo();
}

void Tfrm_conf_armado::BitBtn4Click()
{
    TfrmArmadoCopiarDesde dlg(this);
    dlg.cargo_form();
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (!pregunto_confirmacion(QStringLiteral("Atencion: se van a sobreescribir todos los armados de campos, ¿continuar?")))
        return;
    if (dlg.tipo() == 0 || !gl_armado_campos)
        return;
    const int origen = dlg.empresa_elegida();
    Transaccion tx(gl_armado_campos->cons.Database());
    // The destinations are the companies in the window's combo, and the origin itself is skipped:
    // with 1, 3 and 5 listed and 3 as origin, the copy goes to 1 and 5. The country written is the
    // window's, while the type is the dialog's. The commit comes after the last company, so an
    // error halfway leaves the loop without reaching it.
    for (int i = 0; i < empresa->count(); ++i) {
        const int destino = empresa->itemData(i).toInt();
        if (destino == origen)
            continue;
        gl_armado_campos->inicializar();
        gl_armado_campos->cargo(dlg.tipo(), origen, dlg.pais_elegido(), false);
        if (gl_armado_campos->Count() > 0)
            gl_armado_campos->salvo(destino, pais_elegido(), dlg.tipo());
    }
    tx.commit();
    cargo_campos_combo();
}

void Tfrm_conf_armado::Button1Click()
{
    if (tipo_elegido() == 0) {
        muestro_mensaje_error(QStringLiteral("Debe elegir tipo de documento."));
        cmbTipo->setFocus();
        return;
    }
    if (empresa_elegida() <= 0) {
        muestro_mensaje_error(QStringLiteral("Debe elegir empresa."));
        empresa->setFocus();
        return;
    }
    if (!pregunto_confirmacion(QStringLiteral("Se va a sobrescribir la configuracion para ") + empresa->currentText()))
        return;
    if (!gl_armado_campos)
        return;
    // Loading, deleting and saving share one transaction, so the deletion is not committed without
    // the definitions that replace it. Loading goes first: if it fails, the deletion isn't even
    // tried.
    Transaccion tx(gl_armado_campos->cons.Database());
    gl_armado_campos->inicializar();
    gl_armado_campos->cargo_dna(tipo_elegido());
    gl_armado_campos->EliminoCFG(empresa_elegida(), tipo_elegido());
    gl_armado_campos->salvo(empresa_elegida(), pais_elegido(), tipo_elegido());
    tx.commit();
    cargo_campos_combo();
}

void Tfrm_conf_armado::BitBtn5Click()
{
    if (cmbTipo->currentText().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Falta documento"));
        return;
    }
    if (cmbCampo->currentText().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Falta campo"));
        return;
    }
    // The size belongs to an object of a template, found from the document and the field, so
    // neither company nor country is asked for. A field without such an object ends here with no
    // message.
    const std::optional<ObjetoTamanoLetra> objeto = objeto_tamano_letra(cmbTipo->currentText(), cmbCampo->currentText());
    if (!objeto || !gl_plantilla_impresion)
        return;
    const int actual = gl_plantilla_impresion->Campos.getFontSizeXPlantillaYNombre(objeto->plantilla, objeto->nombre);
    bool ok = false;
    const QString respuesta = QInputDialog::getText(this, QStringLiteral("Tamaño de letra"), QStringLiteral("Nuevo tamaño"),
                                                    QLineEdit::Normal, QString::number(actual), &ok);
    int tamano = 0;
    // Cancelling, or a text that leo_tamano_letra doesn't accept, leaves the size as it was. An
    // accepted size is passed on at once, without waiting for "Guardar".
    if (ok && CamposPlantilla::leo_tamano_letra(respuesta.trimmed(), tamano))
        gl_plantilla_impresion->Campos.setFontSizeXPlantillaYNombre(objeto->plantilla, objeto->nombre, tamano);
}

void Tfrm_conf_armado::cmbSeparadorMilesChange()
{
    if (tipo_elegido() == 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un tipo de documento"));
        return;
    }
    if (empresa_elegida() <= 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar una empresa"));
        return;
    }
    // A country with a code is required here, so the blank one, with code 0, is refused, unlike in
    // the copy and import handlers.
    if (pais_elegido() <= 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un pais"));
        return;
    }
    const QString eleccion = cmbSeparadorMiles->currentText();
    // An empty mask means there is no separator to apply, so it ends before the question is asked.
    const QString mascara = mascara_separador_miles(eleccion);
    if (mascara.isEmpty() || !gl_armado_campos)
        return;
    if (!pregunto_confirmacion(QStringLiteral("Se cambiara el separador de miles a ") + eleccion + QStringLiteral(" ¿Continua?")))
        return;
    gl_armado_campos->cambio_separador_de_miles(empresa_elegida(), pais_elegido(), tipo_elegido(), mascara);
}

}  // namespace dravolt
