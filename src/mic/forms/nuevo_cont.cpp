/*
 * Edits the containers, seal numbers and container links of a manifest through four dialogs.
 * Tnuevo_cont works on the container `c` set by the caller: Cargo_Form fills the form, boton1Click
 * checks it and writes it back. Its further seals wait in precintos_adicionales, which is copied
 * into a Tprecintos list and replaced when that list is accepted; the list in turn asks for single
 * numbers through Tfrmprecinto. Tfrmasocont only collects its entries and leaves reading them to
 * its caller. The four consult their AvisoCambios before a reject closes them.
 */
#include "mic/forms/nuevo_cont.h"

#include "base/funciones.h"
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_tablas.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_consolidado.h"
#include "mic/te_mic.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

constexpr int kAdicionales = 8;         // seals 2 to 9 of a container
constexpr int kLargoPrecinto = 15;

QLineEdit* solo_lectura(QWidget* padre, const char* nombre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(true);
    return e;
}

// The items must come in the order blank, "A", "B", "M", because codigo_operacion_item and
// item_operacion_codigo go by position. The wording may differ between dialogs, the order may not.
QComboBox* combo_operacion(QWidget* padre, const QStringList& items)
{
    auto* c = nuevo_combo(padre, "operacion");
    c->addItems(items);
    return c;
}

}  // namespace

// No selection (-1) gives the empty code too, like the blank item.
QString codigo_operacion_item(int indice)
{
    switch (indice) {
    case 1: return QStringLiteral("A");
    case 2: return QStringLiteral("B");
    case 3: return QStringLiteral("M");
    default: return QString();
    }
}

// Undoes codigo_operacion_item for the three codes. The comparison is case sensitive, so "a" lands
// on the blank item.
int item_operacion_codigo(const QString& codigo)
{
    if (codigo == QLatin1String("A"))
        return 1;
    if (codigo == QLatin1String("B"))
        return 2;
    if (codigo == QLatin1String("M"))
        return 3;
    return 0;
}

// Reads by fixed places, hyphens counted: in "ABCD-123456-7" places 0 to 3 are the letters, 5 to
// 10 the digits and 12 the check digit. The places before the check digit must therefore be
// filled. A blank check digit matches only when the calculated one is 0.
DigitoContenedor verifico_digito_contenedor(const QString& numero)
{
    DigitoContenedor d;
    d.ingresado = numero.mid(12, 1).trimmed().toInt();
    d.calculado = digito_control_contenedor(numero.left(4), numero.mid(5, 6));
    return d;
}

QString pregunta_digito_contenedor(const DigitoContenedor& d)
{
    return QStringLiteral("Atencion: Formula NO Verifica\rDigito Ingresado: ") + QString::number(d.ingresado)
           + QStringLiteral("\rDigito Calculado: ") + QString::number(d.calculado) + QStringLiteral("\rContinua??");
}

// ---- "Datos del Contenedor" ----

Tnuevo_cont::Tnuevo_cont(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("nuevo_cont"));
    setWindowTitle(QStringLiteral("Datos del Contenedor"));
    auto* todo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    // Four letters, six digits and an optional check digit; the hyphens are kept.
    edtnumero->setInputMask(QStringLiteral(">AAAA-999999-0;_"));
    calif = nuevo_combo(this, "calif");
    tamano = nuevo_combo(this, "tamano");
    edtPesoBruto = nueva_edicion(this, "edtPesoBruto", 18, false);
    edtPesoBruto->setAlignment(Qt::AlignRight);
    cmbIndicador = nuevo_combo(this, "cmbIndicador");
    cmbIndicador->addItems({QStringLiteral("LLENO"), QStringLiteral("VACIO")});
    cmbIndicador->setCurrentIndex(0);
    edtPrecinto1 = nueva_edicion(this, "edtPrecinto1", mic::kPrecintoContenedor, false);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Precintos 2 a 9"));
    operacion = combo_operacion(this, {QString(), QStringLiteral("ALTA"), QStringLiteral("BAJA"), QStringLiteral("MODIFICACION")});
    // Item 1 is "ALTA", so a container entered from scratch starts with code "A"; Cargo_Form
    // replaces it with the code of an existing one.
    operacion->setCurrentIndex(1);
    f->addRow(QStringLiteral("Nro. de Equipo:"), edtnumero);
    f->addRow(QStringLiteral("Calificador"), calif);
    f->addRow(QStringLiteral("Tamaño:"), tamano);
    f->addRow(QStringLiteral("Peso Bruto:"), edtPesoBruto);
    f->addRow(QStringLiteral("Indicador:"), cmbIndicador);
    auto* fp = new QHBoxLayout;
    fp->addWidget(edtPrecinto1, 1);
    fp->addWidget(SpeedButton1);
    f->addRow(QStringLiteral("Precinto 1"), fp);
    f->addRow(QStringLiteral("Operacion:"), operacion);
    todo->addLayout(f);
    // The helper fills in boton1 and boton2; they cannot be named, ordered or connected before it.
    botones_aceptar_cancelar(this, boton1, boton2, todo);
    boton1->setObjectName(QStringLiteral("boton1"));
    boton2->setObjectName(QStringLiteral("boton2"));

    if (gl_calificadores_contenedores) {
        sin_errores([this] { lleno_combo(calif, [](ListaItems& l) { gl_calificadores_contenedores->cargo_combo(l); }); });
        ordeno_combo(calif);
    }
    // Chosen after filling and sorting, since an index found earlier could point to another row.
    // If the text is not in the list the combo has no selection and boton1Click asks for a
    // qualifier.
    calif->setCurrentIndex(calif->findText(QStringLiteral("CONTAINER"), Qt::MatchExactly));
    if (gl_tamano_cont) {
        sin_errores([this] { lleno_combo(tamano, [](ListaItems& l) { gl_tamano_cont->cargo_combo(l); }); });
        ordeno_combo(tamano);
    }
    // No size is proposed: the user has to choose one, as boton1Click refuses -1.
    tamano->setCurrentIndex(-1);

    setTabOrder(edtnumero, calif);
    setTabOrder(calif, tamano);
    setTabOrder(tamano, edtPesoBruto);
    setTabOrder(edtPesoBruto, cmbIndicador);
    setTabOrder(cmbIndicador, edtPrecinto1);
    setTabOrder(edtPrecinto1, SpeedButton1);
    setTabOrder(SpeedButton1, operacion);
    setTabOrder(operacion, boton1);
    setTabOrder(boton1, boton2);

    connect(cmbIndicador, &QComboBox::currentIndexChanged, this, [this] { cmbIndicadorChange(); });
    boton_con_tecla(SpeedButton1, kTeclaEditar, edtPrecinto1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(boton1, &QPushButton::clicked, this, [this] { boton1Click(); });
    // QLineEdit has no double-click signal, so the dialog watches the box's events in eventFilter.
    edtPrecinto1->installEventFilter(this);
    aviso = new AvisoCambios(this);
}

// Reached by Escape and by closing the window as well; accept() does not come through here.
void Tnuevo_cont::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// `c` must be set first; without it the form keeps the values given by the constructor.
void Tnuevo_cont::Cargo_Form()
{
    if (!c)
        return;
    cargando = true;
    edtnumero->setText(c->numero);
    // Besides protecting the number, the disabled box tells boton1Click to skip the check digit,
    // so an existing container is not questioned again.
    edtnumero->setEnabled(false);
    if (gl_calificadores_contenedores)
        sin_errores([this] { elijo_texto(calif, gl_calificadores_contenedores->doy_nombre(c->calificador)); });
    if (gl_tamano_cont)
        sin_errores([this] { elijo_texto(tamano, gl_tamano_cont->doy_nombre(c->tamano)); });
    operacion->setCurrentIndex(item_operacion_codigo(c->operacion));
    cmbIndicador->setCurrentIndex(c->lleno ? 0 : 1);
    edtPesoBruto->setText(muestro_numero_formulario(c->Peso_Bruto, 2));
    edtPrecinto1->setText(c->precinto1);
    precintos_adicionales.clear();
    // Gaps are closed here: seals stored in places 2 and 5 become a list of two, and "Aceptar"
    // writes them back to places 2 and 3.
    for (int i = 2; i <= 9; ++i)
        if (!c->precinto_n(i).isEmpty())
            precintos_adicionales << c->precinto_n(i);
    // Called directly because the combo signals only a change of index, and a full container
    // leaves it at 0. It must follow the seal's setText: for an empty container the signal may
    // already have put "NC" in the box, the stored seal then replaced it, and a blank stored seal
    // needs "NC" again.
    cmbIndicadorChange();
    cargando = false;
}

// Only a full container has its seals open for editing. An empty one gets "NC" if the first seal
// is blank; a text already there is kept, though the box is disabled.
void Tnuevo_cont::cmbIndicadorChange()
{
    const bool lleno = cmbIndicador->currentIndex() == 0;
    edtPrecinto1->setEnabled(lleno);
    SpeedButton1->setEnabled(lleno);
    if (cmbIndicador->currentIndex() == 1 && edtPrecinto1->text().isEmpty())
        edtPrecinto1->setText(QStringLiteral("NC"));
}

// Fills a blank box only, so a double click cannot replace a seal already typed.
void Tnuevo_cont::edtPrecinto1DblClick()
{
    if (edtPrecinto1->text().isEmpty())
        edtPrecinto1->setText(QStringLiteral("S/N"));
}

// The list works on a copy, so cancelling it leaves precintos_adicionales as it was. The cut to
// kAdicionales is needed because pongo does not apply `maximo` to the rows it is given.
void Tnuevo_cont::SpeedButton1Click()
{
    Tprecintos p(this);
    p.maximo = kAdicionales;
    p.pongo(precintos_adicionales);
    if (p.exec() == QDialog::Accepted)
        precintos_adicionales = p.precintos().mid(0, kAdicionales);
}

// The checks run from top to bottom and the first failure ends the method with the dialog still
// open.
void Tnuevo_cont::boton1Click()
{
    const QString numero = edtnumero->text();
    // With nothing typed, the input mask still leaves its hyphens in the text, so they are removed
    // before testing for blank.
    QString tecleado = numero;
    tecleado.remove(QLatin1Char('-'));
    if (tecleado.trimmed().isEmpty())
        return void(rechazo(edtnumero, QStringLiteral("Debe definir Numero de Equipo")));
    if (edtnumero->isEnabled()) {
        const DigitoContenedor d = verifico_digito_contenedor(numero);
        // A wrong check digit is not final: the user may confirm the number as typed. Declining
        // returns to the number box.
        if (!d.coincide() && !pregunto_error(pregunta_digito_contenedor(d))) {
            edtnumero->setFocus();
            return;
        }
    }
    if (calif->currentIndex() < 0)
        return void(rechazo(calif, QStringLiteral("Debe definir Calificador")));
    const auto peso = leo_numero_formulario(edtPesoBruto->text(), con_negativos());
    // Blank is tested on its own, so it is refused whatever the parser makes of it.
    if (!peso || edtPesoBruto->text().trimmed().isEmpty())
        return void(rechazo(edtPesoBruto, QStringLiteral("Debe definir Peso Bruto")));
    // Zero, and a negative figure if the parser lets it through, get this more exact message.
    if (*peso <= 0)
        return void(rechazo(edtPesoBruto, QStringLiteral("El Peso Bruto debe ser mayor que 0")));
    if (tamano->currentIndex() < 0)
        return void(rechazo(tamano, QStringLiteral("Debe definir Tipo de equipo")));
    if (cmbIndicador->currentIndex() < 0)
        return void(rechazo(cmbIndicador, QStringLiteral("Debe definir Indicador")));
    // With no container to write to, the dialog still closes with OK and the checked values remain
    // only in its boxes.
    if (!c)
        return accept();
    c->numero = numero.trimmed();
    // The item's data is the code the container keeps; its text is the name that Cargo_Form looks
    // up from that code.
    c->calificador = calif->currentData().toString();
    c->Peso_Bruto = *peso;
    c->tamano = tamano->currentData().toString();
    c->lleno = cmbIndicador->currentIndex() == 0;
    c->precinto1 = edtPrecinto1->text();
    // value() gives an empty string past the end of the list, so with two further seals places 2
    // and 3 are filled and 4 to 9 are cleared of older numbers.
    for (int i = 2; i <= 9; ++i)
        c->precinto_n(i) = precintos_adicionales.value(i - 2);
    c->operacion = codigo_operacion_item(operacion->currentIndex());
    accept();
}

bool Tnuevo_cont::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtPrecinto1 && evento->type() == QEvent::MouseButtonDblClick) {
        edtPrecinto1DblClick();
        // Consuming the event keeps the line edit from also selecting the word under the mouse.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- "Precintos del Mic/Dta" ----

Tprecintos::Tprecintos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("precintos"));
    setWindowTitle(QStringLiteral("Precintos del Mic/Dta"));
    auto* todo = new QVBoxLayout(this);
    lista = nueva_lista(this, "lista", {QStringLiteral("Precinto")});
    todo->addWidget(lista, 1);
    PopupMenu1 = menu_de_lista(lista, "PopupMenu1");
    Agregar1 = item_menu(PopupMenu1, "Agregar1", QStringLiteral("Agregar"));
    Modificar1 = item_menu(PopupMenu1, "Modificar1", QStringLiteral("Modificar"));
    Eliminar1 = item_menu(PopupMenu1, "Eliminar1", QStringLiteral("Eliminar"));
    botones_aceptar_cancelar(this, OKBtn, CancelBtn, todo);
    resize(340, 320);
    setTabOrder(lista, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    connect(Agregar1, &QAction::triggered, this, [this] { Agregar1Click(); });
    connect(Modificar1, &QAction::triggered, this, [this] { Modificar1Click(); });
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(lista, &QTreeWidget::itemDoubleClicked, this, [this] { Modificar1Click(); });
    // Insert adds, Enter changes, Delete removes; Enter on the list never closes the dialog.
    teclas_lista(lista, [this] { Agregar1Click(); }, [this] { Modificar1Click(); }, [this] { Eliminar1Click(); });
    // Changes to the rows are reported by hand: adding, changing and deleting call marco() once
    // they have succeeded.
    aviso = new AvisoCambios(this, false);
}

void Tprecintos::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Loads rows without checking for repeats or the limit, and without marking a change. The list
// owns its items: clear() deletes the old ones and the new ones attach through their parent
// argument.
void Tprecintos::pongo(const QStringList& precintos)
{
    lista->clear();
    for (const QString& p : precintos)
        new QTreeWidgetItem(lista, {p});
}

QStringList Tprecintos::precintos() const
{
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(0);
    return r;
}

void Tprecintos::actualizo(QStringList& l) const
{
    l = precintos();
}

int Tprecintos::fila_con(const QString& texto) const
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0).compare(texto, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Use `numero` only when this returns true: a blank entry has already overwritten it with an empty
// text by the time it is refused. Spaces at the ends are dropped, so they cannot make two seals
// look different.
bool Tprecintos::pido_precinto(const QString& inicial, QString& numero)
{
    Tfrmprecinto f(this);
    f.numero->setText(inicial);
    if (f.exec() != QDialog::Accepted)
        return false;
    numero = f.numero->text().trimmed();
    if (numero.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe ingresar Numero de Precinto"));
        return false;
    }
    return true;
}

void Tprecintos::Agregar1Click()
{
    // Tested before asking for a number: with `maximo` at 8, a list of 8 rows refuses the ninth
    // without opening the entry dialog.
    if (maximo >= 0 && lista->topLevelItemCount() >= maximo)
        return muestro_mensaje_error(QStringLiteral("Solo se pueden declarar %1 precintos adicionales").arg(maximo));
    QString numero;
    if (!pido_precinto(QString(), numero))
        return;
    if (fila_con(numero) >= 0)
        return muestro_mensaje_error(QStringLiteral("Precinto ya esta declarado"));
    auto* it = new QTreeWidgetItem(lista, {numero});
    lista->setCurrentItem(it);
    aviso->marco();
}

void Tprecintos::Modificar1Click()
{
    QTreeWidgetItem* it = lista->currentItem();
    // In Qt the current row and the selected row are separate: a row can stay current after its
    // selection is cleared, so both are required before acting on it.
    if (!it || !it->isSelected())
        return;
    QString numero;
    if (!pido_precinto(it->text(0), numero))
        return;
    const int fila = fila_con(numero);
    // Finding the edited row itself is not a repeat, which allows changing "ab1" to "AB1".
    if (fila >= 0 && lista->topLevelItem(fila) != it)
        return muestro_mensaje_error(QStringLiteral("Precinto ya esta declarado"));
    it->setText(0, numero);
    aviso->marco();
}

void Tprecintos::Eliminar1Click()
{
    QTreeWidgetItem* it = lista->currentItem();
    if (!it || !it->isSelected())
        return;
    if (pregunto_informacion(QStringLiteral("Seguro desea eliminar precinto \"") + it->text(0) + QStringLiteral("\" ?"))) {
        // Destroying the item also takes it out of the tree; `it` must not be used after this.
        delete it;
        aviso->marco();
    }
}

bool Tprecintos::eventFilter(QObject* objeto, QEvent* evento)
{
    return QDialog::eventFilter(objeto, evento);
}

// ---- "Precinto" ----

Tfrmprecinto::Tfrmprecinto(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmprecinto"));
    setWindowTitle(QStringLiteral("Precinto"));
    auto* todo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    numero = nueva_edicion(this, "numero", kLargoPrecinto, false);
    f->addRow(QStringLiteral("Numero de Precinto:"), numero);
    todo->addLayout(f);
    botones_aceptar_cancelar(this, OKBtn, CancelBtn, todo);
    // Closes without looking at the text; pido_precinto trims it and refuses a blank one
    // afterwards.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    aviso = new AvisoCambios(this);
}

void Tfrmprecinto::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// ---- "Asociacion Crt - Contenedor" ----

Tfrmasocont::Tfrmasocont(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmasocont"));
    setWindowTitle(QStringLiteral("Asociacion Crt - Contenedor"));
    auto* todo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // These three boxes only show which link is being edited; the packages and the change code are
    // what the user can alter.
    conocimiento = solo_lectura(this, "conocimiento");
    linea = solo_lectura(this, "linea");
    contenedor = solo_lectura(this, "contenedor");
    bultos = nueva_edicion(this, "bultos", 18, false);
    bultos->setAlignment(Qt::AlignRight);
    // Same order as in Tnuevo_cont, so the same two functions convert between item and code.
    operacion = combo_operacion(this, {QString(), QStringLiteral("Alta"), QStringLiteral("Baja"), QStringLiteral("Modificacion")});
    f->addRow(QStringLiteral("Conocimiento:"), conocimiento);
    f->addRow(QStringLiteral("Linea:"), linea);
    f->addRow(QStringLiteral("Contenedor:"), contenedor);
    f->addRow(QStringLiteral("Bultos:"), bultos);
    f->addRow(QStringLiteral("Operacion:"), operacion);
    todo->addLayout(f);
    botones_aceptar_cancelar(this, OKBtn, CancelBtn, todo);
    setTabOrder(bultos, operacion);
    setTabOrder(operacion, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    // OK closes without reading `bultos`, so the caller must check that text before using it as a
    // number.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    aviso = new AvisoCambios(this);
}

void Tfrmasocont::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

}  // namespace dravolt
