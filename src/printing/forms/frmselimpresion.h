#pragma once
// The print dialog ("Impresión"): printers, copy legends, extra copies, number of prints and
// continuation sheets of a manifest or a CRT about to print. OK ("&Imprimir") validates every
// box first, then ticks the legends of gl_leyendas as shown, sets their extra copies and keeps
// the printer names in PRINTERMIC/PRINTERCRT and PRINTERCONT.

#include "printing/motor/impresion_documentos.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace dravolt {

// The printers offered: the system's queues by default; tests install a list of their own.
// Installing an empty function restores the default; the previous one is returned.
using ListaImpresoras = std::function<QStringList()>;
ListaImpresoras instalo_lista_impresoras(ListaImpresoras lista);
QStringList impresoras_del_sistema();

// A whole number from 0 to 99 with empty counting as 0; nothing for any other text.
std::optional<int> leo_cantidad(const QString& texto);

class TfrmSelimpresion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelimpresion(QWidget* padre = nullptr);

    // 1 manifest, 2 CRT: printers, legends of the kind, "Via Copias" 0; for a CRT the
    // continuation printer is hidden.
    void CargoForm(int Tipo);
    // Company, number and, with sheets, the group "Continuaciones" holding their number.
    void pongo_documento(const QString& empresa, const QString& numero, int hojas);
    // "Cantidad de impresiones", 0 counting as 1.
    int getCantImpresiones() const;
    // The answer of a dialog closed with "Imprimir".
    RespuestaImpresion respuesta() const;

    // Made, loaded, shown modally and released: the answer, nothing when cancelled.
    static std::optional<RespuestaImpresion> muestro(const PedidoImpresion& pedido, QWidget* padre = nullptr);

    QString TipoLeyenda;
    int CantCopias = 0;
    int nroHojaContinuacion = 0;

    QLineEdit* txtEmpresa;
    QLineEdit* txtDoc;
    QLineEdit* txtNumero;
    QComboBox* impresoraDoc;
    QCheckBox* imprimedoc;
    QLabel* Label7;
    QComboBox* ImpresoraCont;
    QCheckBox* imprimecont;
    QListWidget* chkLeyendas;
    QToolButton* SpeedButton1;
    QLineEdit* txtCantImpresiones;
    QLineEdit* txtCopias;
    QGroupBox* gbContinuaciones;
    QRadioButton* chkTodos;
    QRadioButton* chkPorHoja;
    QLineEdit* txtPorHojaNro;
    QCheckBox* chkMantenerCfg;
    QPushButton* Ok;
    QPushButton* BitBtn2;

public slots:
    void OkClick();
    void SpeedButton1Click();

private:
    // The dialog part by part, then its layout and Tab order.
    void creo_documento_e_impresoras();
    void creo_leyendas_y_cantidades();
    void creo_continuaciones();
    void creo_pie();
    void distribuyo();
    void ordeno_tab();
    bool rechazo(const QString& mensaje, QWidget* control);
    void elijo_impresora(QComboBox* lista, const QString& registro);
};

}  // namespace dravolt
