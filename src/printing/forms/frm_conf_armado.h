#pragma once
// The field assembly rules window ("Armado de Campos de Impresion") and its three dialogs: a
// tag's reference settings, the source of a copy of rules, and a new field's code. The window
// edits the rules of gl_armado_campos for the own company, destination country and document
// kind chosen at its top; the text of a field's definition holds its query columns as
// "[CODIGO]" tags.

#include "printing/definicion_armado.h"

#include <QDialog>

#include <map>

class QAction;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;

namespace dravolt {

class AvisoCambios;

class TfrmConfigTag : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfigTag(QWidget* parent = nullptr);
    void cargoForm();       // dataTag into the controls
    void btnOkClick();      // the controls into dataTag (refused with a message when not valid)

    ReferenciaTag dataTag;
    QLineEdit* txtTag;
    QLineEdit* txtValor;
    QLineEdit* txtTabla;
    QLineEdit* txtCampo;
    QLineEdit* txtBase;
    QComboBox* cboTipoFormato;
    QLineEdit* txtFormato;
    QPushButton* btnOk;
    QPushButton* btnCancelar;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

class TfrmArmadoCopiarDesde : public QDialog {
    Q_OBJECT
public:
    explicit TfrmArmadoCopiarDesde(QWidget* parent = nullptr);
    void cargo_form();
    int tipo() const;
    int empresa_elegida() const;
    int pais_elegido() const;

    QComboBox* cmbTipo;
    QComboBox* empresa;
    QComboBox* cmbpais;
};

class TfrmNuevoCampo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNuevoCampo(QWidget* parent = nullptr);
    QLineEdit* edtcampo;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

class Tfrm_conf_armado : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_conf_armado(QWidget* parent = nullptr);

    void FormCreate();
    void cargo_campos_combo();
    void cargo_sustituibles();
    void tomo_posicion();
    void BitBtn1Click();            // "Definir"
    void BitBtn2Click();            // "Guardar"
    void salvo_definicion();
    void lvSustituiblesDblClick();
    void Agregar1Click();
    void Eliminarreferencia1Click();
    void nuevo_destinoClick();
    void BitBtn3Click();            // "Copiar Desde"
    void BitBtn4Click();            // "Copiar a Todas"
    void Button1Click();            // "Importar"
    void BitBtn5Click();            // "Tamaño de letra"
    void cmbSeparadorMilesChange();
    QTreeWidgetItem* busco_sustituible(const QString& codigo) const;

    int empresa_elegida() const;
    int pais_elegido() const;
    int tipo_elegido() const;
    // The reference the user gave a tag of the list, if any.
    const ReferenciaTag* referencia_de(const QString& tag) const;

    int Lpos = 0;
    int Cpos = 0;
    QComboBox* empresa;
    QComboBox* cmbpais;
    QComboBox* cmbTipo;
    QComboBox* cmbCampo;
    QPushButton* nuevo_destino;
    QPushButton* BitBtn1;
    QPlainTextEdit* Memo;
    QTreeWidget* lvSustituibles;
    QMenu* PopupMenu1;
    QPushButton* BitBtn2;
    QPushButton* Button1;
    QPushButton* BitBtn5;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QComboBox* cmbSeparadorMiles;

    // Closing without saving asks first when the definition was typed into.
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The window part by part: the selection at the top, the definition, the tags, the options
    // below; then its handlers.
    QGridLayout* creo_seleccion();
    QGroupBox* creo_definicion();
    QGroupBox* creo_sustituibles();
    QHBoxLayout* creo_opciones();
    void conecto();
    void seguro(const std::function<void()>& trabajo);
    QAction* m_agregar = nullptr;       // "Agregar referencia" of PopupMenu1
    QAction* m_eliminar = nullptr;      // "Eliminar referencia"
    AvisoCambios* aviso = nullptr;
    std::map<QString, ReferenciaTag> m_referencias;
};

}  // namespace dravolt
