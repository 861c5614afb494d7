/*
 * Asks which back side to print and how many copies, and accepts only when both are valid. The
 * choice stays in ComboBox1 as its index (0 MIC, 1 CRT, 2 continuation) and the number in copias,
 * which changes only on a valid OK.
 */
#include "printing/forms/frmselecdorso.h"

#include "base/mensajes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

TfrmSelecDorso::TfrmSelecDorso(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("frmSelecDorso"));
    setWindowTitle(QStringLiteral("Seleccione Impresión"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("DORSO MIC"), QStringLiteral("DORSO CRT"), QStringLiteral("DORSO CONTINUACION")});
    // Adding items to an empty combo selects the first one; this clears it so the user has to
    // choose, and BitBtn1Click tests for that -1.
    ComboBox1->setCurrentIndex(-1);
    edtCopias = new QLineEdit(QStringLiteral("1"), this);
    edtCopias->setObjectName(QStringLiteral("edtCopias"));
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Keeps "Cancelar" from taking over as the default button when it has the focus.
    BitBtn2->setAutoDefault(false);

    auto* forma = new QFormLayout;
    forma->addRow(ComboBox1);
    forma->addRow(QStringLiteral("Copias:"), edtCopias);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(forma);
    todo->addLayout(botones);
    setTabOrder(ComboBox1, edtCopias);
    setTabOrder(edtCopias, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    ComboBox1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSelecDorso::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Each failed check shows its message, puts the focus on the field to correct and leaves the
// dialog open.
void TfrmSelecDorso::BitBtn1Click()
{
    if (ComboBox1->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un dorso de impresion."));
        ComboBox1->setFocus();
        return;
    }
    bool ok = false;
    // ok is false for empty text, letters and numbers too large for an int. " 3 " reads as 3, and
    // 0 is accepted.
    const int n = edtCopias->text().trimmed().toInt(&ok);
    if (!ok || n < 0) {
        muestro_mensaje_error(QStringLiteral("Cantidad de copias invalida"));
        edtCopias->setFocus();
        return;
    }
    copias = n;
    accept();
}

}  // namespace dravolt
