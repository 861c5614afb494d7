#pragma once
// The windows of the PDF import: the wait window "Importando PDF", the choice among the
// documents of a file, and the font lister of a PDF file.

#include "printing/campos_pdf.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace dravolt {

class Tfrm_ImportandoPDF : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ImportandoPDF(QWidget* parent = nullptr);
    QLabel* Label1;
};

class Tfrm_SeleccionarDocumento : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SeleccionarDocumento(QWidget* parent = nullptr);
    QComboBox* cmbCRTS;
    QGroupBox* GrupoTotalParcial;
    QRadioButton* Total;
    QRadioButton* Parcial;
};

// The wait window and the choice form of one import, shown over `padre`.
class VentanasImportacionPDFQt : public VentanasImportacionPDF {
public:
    explicit VentanasImportacionPDFQt(QWidget* padre);
    ~VentanasImportacionPDFQt() override;
    void muestro_espera() override;
    void oculto_espera() override;
    std::optional<int> elijo_documento(const QList<DocumentoPDF>& documentos, bool crt) override;

    Tfrm_ImportandoPDF* espera;
    Tfrm_SeleccionarDocumento* eleccion;
};

class TFrm_ListoFuentesPDF : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ListoFuentesPDF(QWidget* parent = nullptr);
    void Button1Click();
    QLineEdit* Edit1;
    QPushButton* Button1;
    QListWidget* ListBox1;
};

}  // namespace dravolt
