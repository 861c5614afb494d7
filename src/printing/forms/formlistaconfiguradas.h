#pragma once
// "Lista de Configuradas": every company, country and document type that has a template of its
// own, read only.

#include <QDialog>

namespace dravolt {

class TListViewEx;

class TfrmListaConfiguradas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListaConfiguradas(QWidget* parent = nullptr);

    // Fills the list from the template assignments of the main database.
    void cargo_form();

    TListViewEx* lstPlantillas;
};

}  // namespace dravolt
