/*
 * Runs a modal picker that fills a list from gl_crt and gives back the key of one row or the keys
 * of the ticked ones. The constructor builds the widgets, wires them and makes the first load; a
 * caller wanting boxes calls seleccion_multiple() after that and before exec(). Loads go through
 * cargo_lista(), which reads the filters from the widgets at that moment. Enter in the number
 * field, the accept button and a double click all end in acepto(), the one place that closes the
 * dialog as accepted. chequeo_seleccionado tells acepto() whether a selected row or ticked boxes
 * are required.
 */
#include "crt/forms/sel_crt.h"

#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"
#include "crt/forms/selector_numero.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/te_crt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

Tsel_crt::Tsel_crt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sel_crt"));
    setWindowTitle(QStringLiteral("Seleccion de CRT"));
    auto* todo = new QVBoxLayout(this);
    empresa = nuevo_combo(this, "empresa");
    empresa->setMinimumContentsLength(20);
    numero = nueva_edicion(this, "numero", 25, true);
    con_saldo = new QCheckBox(QStringLiteral("Con Saldo"), this);
    con_saldo->setObjectName(QStringLiteral("con_saldo"));
    con_saldo->setChecked(true);
    chkTodos = new QCheckBox(QStringLiteral("Listar Todos"), this);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Buscar"));
    SpeedButton1->setToolTip(QStringLiteral("Buscar CRT's"));
    SpeedButton1->setAutoRaise(true);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    filtros->addWidget(empresa, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Numero:"), this));
    filtros->addWidget(numero);
    filtros->addWidget(con_saldo);
    filtros->addWidget(chkTodos);
    filtros->addWidget(SpeedButton1);
    todo->addLayout(filtros);
    Lista = nueva_lista(this, "Lista", {QStringLiteral("Numero"), QStringLiteral("Remitente"), QStringLiteral("Destinatario")});
    Lista->setSorted(true);
    Lista->setColumnWidth(0, 160);
    Lista->setColumnWidth(1, 260);
    todo->addWidget(Lista, 1);
    chkMarcarTodo = new QCheckBox(QStringLiteral("Marcar todos"), this);
    chkMarcarTodo->setObjectName(QStringLiteral("chkMarcarTodo"));
    chkMarcarTodo->hide();
    todo->addWidget(chkMarcarTodo);
    // Both button pointers are filled in here by reference, so nothing may use ok or BitBtn2
    // before this call. The object names given by the helper are then replaced.
    botones_aceptar_cancelar(this, ok, BitBtn2, todo);
    ok->setObjectName(QStringLiteral("ok"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    resize(720, 480);

    setTabOrder(empresa, numero);
    setTabOrder(numero, con_saldo);
    setTabOrder(con_saldo, chkTodos);
    setTabOrder(chkTodos, SpeedButton1);
    setTabOrder(SpeedButton1, Lista);
    setTabOrder(Lista, chkMarcarTodo);
    setTabOrder(chkMarcarTodo, ok);
    setTabOrder(ok, BitBtn2);

    numero->installEventFilter(this);
    // cargo_lista() rethrows what the load throws. The wrapper keeps an exception from leaving
    // through a Qt slot.
    auto recargo = [this] { sin_errores([this] { cargo_lista(); }); };
    // activated and clicked fire on the user's action, not on setCurrentIndex() or setChecked().
    // Setting the default company below therefore loads nothing by itself, and the first load is
    // called explicitly.
    connect(empresa, &QComboBox::activated, this, recargo);
    connect(SpeedButton1, &QToolButton::clicked, this, recargo);
    connect(con_saldo, &QCheckBox::clicked, this, recargo);
    connect(chkMarcarTodo, &QCheckBox::clicked, this, [this] { marco_todas(Lista, chkMarcarTodo->isChecked()); });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(Lista, &QTreeWidget::itemDoubleClicked, this, [this] { ListaDblClick(); });

    // What the clerk types is the number looked for, whether typed in "Numero" or on the list; the
    // list's row follows it, and a row chosen with the arrows or the mouse is shown in "Numero"
    // (single selection: the number Enter opens is always the one on screen).
    escritura_al_numero(Lista, numero);
    connect(numero, &QLineEdit::textEdited, this, [this] { marco_fila_del_numero(Lista, numero->text()); });
    connect(Lista, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* actual) {
        // The focus test separates a row the user moved to from one moved by code. While the clerk
        // types in the field, marco_fila_del_numero() also changes the current row, and without
        // the test that would write back over the text being typed. The pointer is null when the
        // list loses its current row.
        if (actual && chequeo_seleccionado && Lista->hasFocus())
            numero->setText(actual->text(0).trimmed());
    });

    lleno_empresas(empresa);
    // A default name that is not in the combo gives index -1, which cargo_lista() turns into
    // company 0.
    empresa->setCurrentIndex(empresa->findText(gl_empresa_def, Qt::MatchExactly));
    recargo();
    chequeo_seleccionado = true;
    // The first row chosen, so that Enter with nothing typed takes it; the keyboard in "Numero".
    if (Lista->topLevelItemCount() > 0 && !Lista->currentItem()) {
        // The list has no focus yet, so the handler above leaves the number field empty. Enter
        // then goes through busco_numero() to acepto() and finds this row selected.
        Lista->setCurrentItem(Lista->topLevelItem(0));
        Lista->topLevelItem(0)->setSelected(true);
    }
    numero->setFocus();
}

// The constructor has already loaded rows without boxes, so the list is loaded again once boxes
// are on: FilasCrt looks at Checkboxes() when it builds a row in a batch. Clearing
// chequeo_seleccionado makes acepto() ask for ticked rows instead of a selected one.
void Tsel_crt::seleccion_multiple(bool con_marcar_todos, const QString& titulo)
{
    chequeo_seleccionado = false;
    Lista->setCheckboxes(true);
    chkMarcarTodo->setVisible(con_marcar_todos);
    if (!titulo.isEmpty())
        setWindowTitle(titulo);
    sin_errores([this] { cargo_lista(); });
}

// Replaces the rows with those the current filters give; does nothing without gl_crt. Exceptions
// are passed on, so a caller in an event handler must wrap the call in sin_errores().
void Tsel_crt::cargo_lista()
{
    if (!gl_crt)
        return;
    // Override cursors stack up in Qt, so this call needs exactly one restore on each way out,
    // including the exception path; otherwise the wait cursor would stay on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FilasCrt filas(Lista);
    try {
        // With no company chosen currentIndex() is -1 and 0 is passed in place of a key. The limit
        // is 20 rows, or 0 when all are to be listed.
        gl_crt->cargo_lista_por_empresa(filas, numero->text(), empresa->currentIndex() < 0 ? 0 : empresa->currentData().toInt(),
                                        chkTodos->isChecked() ? 0 : 20, con_saldo->isChecked());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    Lista->ajusto_columnas_a_lo_visible();
}

// fila_elegida() gives -1 without a selected row, and the maximum turns it into 0; a code of 12
// stays 12.
int Tsel_crt::crt_elegido() const
{
    return std::max(0, fila_elegida(Lista));
}

QList<int> Tsel_crt::crts_marcados() const
{
    return codigos_marcados(Lista);
}

void Tsel_crt::okClick()
{
    // A number typed decides: its row is taken, never a row of another number; of several rows of
    // that number, the one chosen.
    if (!numero->text().trimmed().isEmpty()) {
        busco_numero();
        return;
    }
    acepto();
}

// A refused choice returns before accept(), so the dialog stays open for another try. The casts to
// void discard what rechazo() returns.
void Tsel_crt::acepto()
{
    if (chequeo_seleccionado) {
        // Both -1 (no selected row) and a code of 0 are refused, so after an accepted single
        // selection crt_elegido() is above 0.
        if (fila_elegida(Lista) <= 0)
            return void(rechazo(Lista, QStringLiteral("Debe seleccionar el CRT a editar")));
    } else if (crts_marcados().isEmpty()) {
        return void(rechazo(Lista, QStringLiteral("Debe seleccionar al menos un CRT de la lista")));
    }
    accept();
}

bool Tsel_crt::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == numero && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            busco_numero();
            // The key is consumed here. If it went on, the dialog would press its default button
            // and okClick() would start the same search again.
            return true;
        }
        // Down hands the keyboard to the list so that the arrows can go on from there; with an
        // empty list the key takes its normal course.
        if (tecla == Qt::Key_Down && Lista->topLevelItemCount() > 0) {
            Lista->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// An empty field means the row as chosen, so acepto() decides alone. Otherwise acepto() runs only
// after elijo_numero_escrito() has settled on one row of that number.
void Tsel_crt::busco_numero()
{
    const QString buscado = numero->text().trimmed();
    if (buscado.isEmpty()) {
        acepto();
        return;
    }
    // The text names the filters in force, so the clerk can see which one may be hiding the
    // number. It is built beforehand but shown only if no row is found.
    QString texto = QStringLiteral("No hay ningún CRT con el número ") + buscado;
    if (empresa->currentIndex() >= 0)
        texto += QStringLiteral(" de ") + empresa->currentText();
    if (con_saldo->isChecked())
        texto += QStringLiteral(" entre los que tienen saldo (destilde \"Con Saldo\" para buscar en todos)");
    // The reload uses the typed number as a filter, so a CRT left out of the 20 rows first listed
    // can still turn up.
    if (elijo_numero_escrito(Lista, numero, [this] { sin_errores([this] { cargo_lista(); }); }, QStringLiteral("CRT"),
                             texto + QLatin1Char('.')))
        acepto();
}

void Tsel_crt::ListaDblClick()
{
    // The row double-clicked is the one meant, whatever "Numero" held.
    QTreeWidgetItem* it = Lista->currentItem();
    if (Lista->Checkboxes()) {
        if (!it)
            return;
        // Adds this row to those already ticked; the other ticks stay and are accepted with it.
        it->setCheckState(0, Qt::Checked);
    } else if (it) {
        // The field is brought into line with the row, and acepto() is called directly rather than
        // busco_numero(), so no search by number comes between the click and the row taken.
        numero->setText(it->text(0).trimmed());
    }
    acepto();
}

// The key is read while the dialog object still exists. A cancelled dialog gives 0 even if a row
// was selected.
int Tsel_crt::elijo(QWidget* padre)
{
    Tsel_crt s(padre);
    return s.exec() == QDialog::Accepted ? s.crt_elegido() : 0;
}

}  // namespace dravolt
