#include "reference/forms/utiles_formularios.h"

#include <QComboBox>
#include <QLineEdit>

namespace dravolt {

void en_mayusculas(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& texto) {
        const QString mayusculas = texto.toUpper();
        if (mayusculas == texto)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(mayusculas);
        edit->setCursorPosition(cursor);
    });
}

void en_mayusculas(QComboBox* combo)
{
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
        if (d.isValid() && d.typeId() != QMetaType::QString && d.toInt() == codigo) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

void elijo_texto(QComboBox* combo, const QString& texto)
{
    combo->setCurrentIndex(combo->findText(texto, Qt::MatchExactly));
}

}  // namespace dravolt
