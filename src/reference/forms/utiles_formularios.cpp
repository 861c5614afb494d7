/*
 * Holds the building blocks the forms share. One group creates named fields, lists and the button
 * row and stacks them into a dialog; the other reads or sets the selection of a list by code or by
 * text. Forms call pie_formulario first and then pass its row to armo_formulario, which installs
 * the layout. Throughout, index -1 means no selection, and codigo_elegido turns it into 0.
 */
#include "reference/forms/utiles_formularios.h"

#include "widgets/comboboxvtx.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

QLineEdit* nueva_edicion(QWidget* padre, const char* nombre, int largo, bool mayusculas)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    // A length of 0 or less keeps Qt's own default limit instead of blocking input.
    if (largo > 0)
        e->setMaxLength(largo);
    if (mayusculas)
        en_mayusculas(e);
    return e;
}

TComboBoxVtx* lista_codigos(QWidget* padre, const char* nombre)
{
    auto* c = new TComboBoxVtx(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->SetSmart(false);
    return c;
}

PieFormulario pie_formulario(QDialog* forma, const char* nombre_aceptar, const char* nombre_cancelar,
                             const std::function<void()>& acepto, bool con_atajos, QWidget* izquierda)
{
    PieFormulario p;
    // With shortcuts, Alt+E accepts and Alt+A cancels.
    p.aceptar = new QPushButton(con_atajos ? QStringLiteral("Ac&eptar") : QStringLiteral("Aceptar"), forma);
    p.aceptar->setObjectName(QString::fromLatin1(nombre_aceptar));
    p.aceptar->setDefault(true);
    p.cancelar = new QPushButton(con_atajos ? QStringLiteral("C&ancelar") : QStringLiteral("Cancelar"), forma);
    p.cancelar->setObjectName(QString::fromLatin1(nombre_cancelar));
    // The accept button does not close the dialog by itself: acepto has to call accept(). An empty
    // function is not connected, since calling it would throw.
    if (acepto)
        QObject::connect(p.aceptar, &QPushButton::clicked, forma, acepto);
    QObject::connect(p.cancelar, &QPushButton::clicked, forma, &QDialog::reject);
    // The row has no parent yet; it gets one when the caller adds it to the dialog's layout.
    p.fila = new QHBoxLayout;
    if (izquierda)
        p.fila->addWidget(izquierda);
    p.fila->addStretch();
    p.fila->addWidget(p.aceptar);
    p.fila->addWidget(p.cancelar);
    return p;
}

QVBoxLayout* armo_formulario(QDialog* forma, QLayout* campos, QHBoxLayout* pie)
{
    auto* todo = new QVBoxLayout(forma);
    todo->addLayout(campos);
    todo->addLayout(pie);
    return todo;
}

void en_mayusculas(QLineEdit* edit)
{
    // textEdited fires for typing and not for setText, so the handler does not trigger itself, and
    // text set from code keeps its case.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& texto) {
        const QString mayusculas = texto.toUpper();
        if (mayusculas == texto)
            return;
        // setText moves the cursor to the end. Typing b in the middle of "AC" gives "AbC" with the
        // cursor at 2; it becomes "ABC" and the cursor goes back to 2.
        const int cursor = edit->cursorPosition();
        edit->setText(mayusculas);
        edit->setCursorPosition(cursor);
    });
}

void en_mayusculas(QComboBox* combo)
{
    // A list that is not editable has no line edit and is left alone.
    if (combo->lineEdit())
        en_mayusculas(combo->lineEdit());
}

int codigo_elegido(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return 0;
    return combo->currentData().toInt();
}

void elijo_codigo(QComboBox* combo, int codigo)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        // Items without data or with text data are skipped, because toInt would turn them into
        // numbers: missing data would match code 0, and the text "12" would match code 12.
        if (d.isValid() && d.typeId() != QMetaType::QString && d.toInt() == codigo) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

void elijo_texto(QComboBox* combo, const QString& texto)
{
    // findText gives -1 when nothing matches, which clears the selection.
    combo->setCurrentIndex(combo->findText(texto, Qt::MatchExactly));
}

}  // namespace dravolt
