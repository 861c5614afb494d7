/*
 * Asks the user to pick one entry from a drop-down list the caller has filled. Showing the dialog
 * sorts the list and selects a lone entry; Aceptar closes it as accepted only when something is
 * selected, while Cancelar rejects it. The reading methods look at the combo's current index, so
 * they are meant to be called after the dialog was accepted.
 */
#include "app/forms/frmpedirnombre.h"

#include "base/mensajes.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace dravolt {

namespace {

QComboBox* creo_combo(QWidget* padre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QStringLiteral("combo"));
    c->setEditable(false);                          // a drop-down list: no typing
    return c;
}

}  // namespace

// The class declares combo before m_items and members are built in that order, so m_items receives
// a finished combo; swapping the declarations would hand it a pointer not yet set.
Tfrmpedir::Tfrmpedir(QWidget* parent)
    : QDialog(parent), combo(creo_combo(this)), m_items(combo)
{
    setObjectName(QStringLiteral("frmpedir"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(419, 68);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 16, 73, 16);

    combo->setGeometry(88, 8, 321, 24);

    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(248, 38, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { acepto(); });

    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(334, 38, 75, 25);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmpedir::showEvent(QShowEvent* evento)
{
    ordeno_combo(combo);            // whatever filled it, the list shows sorted
    // With a single entry there is nothing to choose: it is shown chosen.
    if (combo->count() == 1 && combo->currentIndex() < 0)
        combo->setCurrentIndex(0);
    QDialog::showEvent(evento);
    combo->setFocus(Qt::OtherFocusReason);
}

void Tfrmpedir::acepto()
{
    // "Aceptar" (or Enter) without a choice says so and leaves the list open to choose.
    if (combo->currentIndex() < 0) {
        // The label without its colon names what is missing: "Ciudad:" gives "Debe elegir Ciudad
        // en la lista.", and an empty label falls back to the general wording.
        QString que = Label1 ? Label1->text().trimmed() : QString();
        if (que.endsWith(QLatin1Char(':')))
            que.chop(1);
        muestro_mensaje_error(combo->count() == 0
                                  ? QStringLiteral("No hay nada para elegir en la lista.")
                                  : que.isEmpty() ? QStringLiteral("Debe elegir un elemento de la lista.")
                                                  : QStringLiteral("Debe elegir ") + que + QStringLiteral(" en la lista."));
        // An empty list can never pass the check above, so the dialog closes as cancelled instead
        // of holding the user in it.
        if (combo->count() == 0)
            return reject();
        combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

QString Tfrmpedir::texto_elegido() const
{
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

int Tfrmpedir::codigo_elegido() const
{
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

}  // namespace dravolt
