#pragma once
// A plain combo box seen as the core's item interface, so that a business object's
// `cargo_combo` fills any QComboBox of a form. Each item carries its integer code, or its text
// code, as the item's data (Qt::UserRole), the place currentData() reads.

#include "base/lista_items.h"

class QComboBox;

namespace dravolt {

class ItemsCombo : public ListaItems {
public:
    explicit ItemsCombo(QComboBox* combo) : m_combo(combo) {}

    void limpio() override;
    void agrego(const QString& texto, int codigo) override;
    void agrego_clave(const QString& texto, const QString& clave) override;
    void agrego_fila(const QStringList& columnas, int codigo, bool marcado) override;
    void ordeno() override;
    int cantidad() const override;
    void selecciono(int indice) override;
    void comienzo_cambios() override;
    void termino_cambios() override;

private:
    QComboBox* m_combo;
};

// Puts the items of a combo box in the order of a sorted combo box (alphabetical without regard
// to case); each item keeps its data and the selected item stays selected.
void ordeno_combo(QComboBox* combo);

}  // namespace dravolt
