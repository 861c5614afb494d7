#pragma once
// The small dialogs of the manifest editor's equipment:
// - "Datos del Contenedor" (Tnuevo_cont): one container of the manifest, its equipment number
//   checked with its check digit, qualifier, size, gross weight, full or empty, first seal, the
//   further seals 2 to 9 and its change code. Nothing reaches the container until "Aceptar"
//   passes every check.
// - "Precintos del Mic/Dta" (Tprecintos): a list of seal numbers without repeats (compared
//   without regard to case), for the manifest's seals and a container's further seals.
// - "Precinto" (Tfrmprecinto): one seal number.
// - "Asociacion Crt - Contenedor" (Tfrmasocont): the packages of one manifest line in one
//   container and the link's change code; the editor fills it and applies it.

#include <QDialog>
#include <QStringList>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace dravolt {

class AvisoCambios;

class Contenedor;
class TListViewEx;

// The check digit typed in an equipment number shown as "LLLL-DDDDDD-C" (0 when that place is
// blank) and the one its letters and digits give.
struct DigitoContenedor {
    int ingresado = 0;
    int calculado = 0;
    bool coincide() const { return ingresado == calculado; }
};
DigitoContenedor verifico_digito_contenedor(const QString& numero);
// The question asked when they differ (carriage returns between its lines).
QString pregunta_digito_contenedor(const DigitoContenedor& d);

class Tnuevo_cont : public QDialog {
    Q_OBJECT
public:
    explicit Tnuevo_cont(QWidget* parent = nullptr);

    // Shows the existing container `c`; its number can no longer change.
    void Cargo_Form();
    void cmbIndicadorChange();
    void edtPrecinto1DblClick();
    void SpeedButton1Click();
    void boton1Click();

    Contenedor* c = nullptr;    // the container edited; set by the caller, not owned
    bool cargando = false;

    QLineEdit* edtnumero;
    QComboBox* calif;
    QComboBox* tamano;
    QLineEdit* edtPesoBruto;
    QComboBox* cmbIndicador;
    QLineEdit* edtPrecinto1;
    QToolButton* SpeedButton1;
    QComboBox* operacion;
    QPushButton* boton1;        // "Aceptar"
    QPushButton* boton2;        // "Cancelar"

    // Seals 2 to 9 as the dialog holds them until "Aceptar".
    QStringList precintos_adicionales;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

class Tprecintos : public QDialog {
    Q_OBJECT
public:
    explicit Tprecintos(QWidget* parent = nullptr);

    // The rows shown, in order.
    void pongo(const QStringList& precintos);
    QStringList precintos() const;
    // Empties `l` and adds the rows' texts in list order.
    void actualizo(QStringList& l) const;

    void Agregar1Click();
    void Modificar1Click();
    void Eliminar1Click();

    // The most rows the list takes; negative for no limit.
    int maximo = -1;

    TListViewEx* lista;
    QMenu* PopupMenu1;
    QAction* Agregar1;
    QAction* Modificar1;
    QAction* Eliminar1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The row showing the text (compared without regard to case); -1 when none.
    int fila_con(const QString& texto) const;
    // A seal number asked through the entry dialog (`inicial` shown first); false when cancelled
    // or empty (refused with its message).
    bool pido_precinto(const QString& inicial, QString& numero);

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

class Tfrmprecinto : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprecinto(QWidget* parent = nullptr);

    QLineEdit* numero;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

class Tfrmasocont : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmasocont(QWidget* parent = nullptr);

    QLineEdit* conocimiento;
    QLineEdit* linea;
    QLineEdit* contenedor;
    QLineEdit* bultos;
    QComboBox* operacion;       // "", "Alta", "Baja", "Modificacion"
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

// The code of a change-code item: "A", "B", "M", or empty for the blank item.
QString codigo_operacion_item(int indice);
// The item of a change code: 1 "A", 2 "B", 3 "M", 0 anything else.
int item_operacion_codigo(const QString& codigo);

}  // namespace dravolt
