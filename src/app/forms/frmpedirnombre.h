#pragma once
// The pick prompt: the user chooses one record by name from a list before the main window edits
// or deletes it. The caller sets the caption and the label, fills the list (through list() with
// a business object's `cargo_combo`), shows it modally and, on OK, reads the chosen entry's text
// or the code it carries. The entries are shown sorted by text whatever the order in which they
// were added, each keeping its code.

#include "widgets/items_combo.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace dravolt {

class Tfrmpedir : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmpedir(QWidget* parent = nullptr);

    // The list as the core's item interface.
    ListaItems& lista() { return m_items; }

    // The chosen entry: its text, and the integer code it carries (0 when it carries none);
    // -1 and an empty text when nothing is chosen.
    QString texto_elegido() const;
    int codigo_elegido() const;

    QLabel* Label1 = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* BitBtn1 = nullptr;     // "Aceptar"
    QPushButton* BitBtn2 = nullptr;     // "Cancelar"

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void acepto();

private:
    ItemsCombo m_items;
};

}  // namespace dravolt
