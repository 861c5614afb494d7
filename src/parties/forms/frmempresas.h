#pragma once
// The company editor "Datos de la Empresa": one own company of gl_empresa, its general data and
// documents on the page "Datos Generales", and its document numbering rows on "Numeraciones".
// The numbering rows are edited on a copy: only "Aceptar" gives them to the company and saves
// it; "Cancelar" leaves gl_empresa as the editor found it.

#include "parties/te_empresa.h"

#include <QDialog>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace dravolt {

class AvisoCambios;
class TListViewEx;

class TfrmEmpresas : public QDialog {
    Q_OBJECT
public:
    // Creation: the countries, the document types of the home country (both preset to
    // "R.U.T."), the tax-office types, and a copy of the company's numbering rows.
    explicit TfrmEmpresas(QWidget* parent = nullptr);

    // Shows the company of gl_empresa.
    void Cargo_Form();

    // The numbering rows as the editor holds them (given to the company on "Aceptar").
    const std::vector<Numeracion>& numeraciones() const { return m_numeraciones; }

    QTabWidget* PageControl1;
    // Page "Datos Generales"
    QLineEdit* nombre;
    QLineEdit* direccion;
    QLineEdit* ciudad;
    QComboBox* paises;
    QComboBox* tipo_doc_ex;
    QLineEdit* nro_doc_ex;
    QComboBox* tipo_doc_dgi;
    QLineEdit* telefono1;       // the company's `telefono`
    QLineEdit* telefono2;       // the company's `telefono1`
    QLineEdit* celular;         // only for an authorised operator
    QCheckBox* oea;
    QLineEdit* fax;
    QLineEdit* casilla;
    QLineEdit* txtnroPermiso;
    QLineEdit* txtnroSeguro;
    QLineEdit* txtSeguroVencimiento;
    QGroupBox* GroupBox1;       // "Empresa"
    QComboBox* tipo_doc;
    QLineEdit* nro_doc;
    QGroupBox* GroupBox2;       // "Representante"
    QComboBox* tipo_doc_rep;
    QLineEdit* nro_doc_rep;
    QLineEdit* empresa_factura;
    QCheckBox* chkMostrarEnFacturacion;
    // Page "Numeraciones"
    TListViewEx* lista_numeraciones;
    QMenu* PopupMenu1;
    QAction* Agregar1;
    QAction* Modificar1;
    QAction* Eliminar1;
    QPushButton* BitBtn1;       // "Aceptar"
    QPushButton* BitBtn2;       // "Cancelar"
    AvisoCambios* aviso;        // asks before unsaved changes are dropped

    void Agregar1Click();
    void Modificar1Click();
    // "Modificar" and "Eliminar" enabled only while a numbering row is selected.
    void habilito_comandos_numeracion();
    void Eliminar1Click();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    int fila_del_pais(int pais, int salvo) const;   // the other row of that country, -1 when none
    void selecciono_fila(int i);
    bool pais_repetido(int i);

private:
    // The form page by page, the buttons below them, the handlers.
    void creo_campos_generales(QWidget* generales);
    void distribuyo_generales(QWidget* generales);
    void creo_numeraciones(QWidget* numeracion);
    void creo_botones();
    void conecto();
    void FormCreate();
    void cargo_tipos_858(QComboBox* combo);
    void paisesChange();
    void oeaClick();
    void refresco_numeraciones();
    int fila_elegida() const;
    void BitBtn1Click();
    bool valido_y_guardo();

    std::vector<Numeracion> m_numeraciones;
};

}  // namespace dravolt
