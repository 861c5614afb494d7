#pragma once
// "Copiar desde": the origin (company and country) of a template copy, with the destination
// shown for reference. The template configuration form also uses it to ask the origin of
// "Aplicar configuracion a".

#include "printing/config_impresion.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace dravolt {

class Tform_config_impresion_copiar : public QDialog {
    Q_OBJECT
public:
    explicit Tform_config_impresion_copiar(QWidget* parent = nullptr);

    // "Tipo: " and the type; the origin's company and country chosen by their codes; the
    // destination's names when it has them.
    void cargoForm(const QString& tipo, const DataCopia& origen, const DataCopia& destino);
    // The origin chosen: the company's code (0 with its name when the name has no code) and the
    // country's.
    DataCopia origen() const;

    QGroupBox* gbTarea;
    QComboBox* empresasCopiar;
    QComboBox* paisesCopiar;
    QGroupBox* gbMensaje;
    QLabel* lblEmpresa;
    QLabel* lblPais;
    QLabel* lblTipo;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

private:
    void btnAceptarClick();
};

}  // namespace dravolt
