#pragma once
// The print-query administration window ("Configuracion"): the built-in print query of a
// document kind, test runs of an edited query on a chosen manifest or CRT (read-only, off the
// window's thread with "Cancelar" to stop them, shown in a table), the fields the templates of the kind can show, the hidden replacement of the
// background picture of every template of a kind from a report definition, and the customers the
// data migration left without code.

#include "printing/controlador_impresion.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QWidget;

namespace dravolt {

class ControlSql;
class ModeloFilas;
class TListViewEx;

class TfrmImpresionConfiguracion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImpresionConfiguracion(QWidget* parent = nullptr);
    ~TfrmImpresionConfiguracion() override;

    void FormCreate();
    void cmbTiposChange();
    void btnEjecutarClick();
    void btnEjecutarQueryClick();
    void Button2Click();
    void PageControl1Change();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void btnGuardarClick();     // no control calls it
    // The columns narrowed to their widest drawn text (title or cell) plus 20 pixels.
    void ajusto_columnas();
    // The count of rows shown, and the message of the row cap when the query gave more.
    void muestro_cantidad(bool recortada);
    int tipo_elegido() const;
    // The test run in progress (null when none): "Cancelar", Esc and closing the window stop it.
    ControlSql* consulta_en_curso() const { return m_control; }
    void reject() override;

    // The test document: the manifest picker (kinds 1 and 3) or the CRT picker (kind 2); 0 when
    // none was chosen. Replaceable.
    std::function<int(QWidget* padre, int tipo)> elijo_documento;
    // The report definition whose background replaces the templates'; empty when cancelled.
    std::function<QString(QWidget* padre)> elijo_fr3;
    // The longest a test run may take, in milliseconds; 0: the statement time-out setting.
    int limite_ms = 0;

    QComboBox* cmbTipos;
    QTabWidget* PageControl1;
    QPushButton* Button2;
    QPushButton* btnEjecutar;
    QPlainTextEdit* txtQuery;
    QTableView* lv;
    ModeloFilas* modelo;
    QPushButton* btnEjecutarQuery;
    QPushButton* btnCancelar;
    QLabel* lblCantidad;
    QWidget* tabCampos;
    QTreeWidget* lvCampos;
    QPushButton* Button1;
    QWidget* tabClientes;
    QPushButton* Button4;
    TListViewEx* lvClientes;
    QPushButton* Button3;

    std::unique_ptr<ControladorImpresion> _controladorImpresion;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The window page by page, then its handlers.
    void creo_pagina_datos();
    void creo_pagina_campos();
    void creo_pagina_plantilla();
    void creo_pagina_clientes();
    void conecto();
    void seguro(const std::function<void()>& trabajo);
    // Runs a test query with the window's other commands disabled and "Cancelar" enabled.
    void corro(const std::function<void(ControlSql&)>& consulta);
    ControlSql* m_control = nullptr;
};

}  // namespace dravolt
