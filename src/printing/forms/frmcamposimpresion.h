#pragma once
// "Campos de Impresión": the printed sheets of one manifest or CRT, one tab per sheet, either as
// they print (preview) or with the texts of their fields editable in place (editing), where
// "Guardar y Cerrar" writes the edited texts back as the document's stored print values. The
// template and the document's data are never touched.
//
// Each sheet's template is resolved for its own kind (1 cover, 3 continuation sheet, 2 CRT) for
// the document's company and destination country and kept as a definition in memory; no
// definition or data files are written. The sheets shown are the stored ones: the cover (or the
// CRT) and every continuation sheet stored for the manifest.

#include "database/dbobj.h"
#include "printing/motor/motor.h"
#include "printing/te_datos.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;

namespace dravolt {

class AvisoCambios;
class DatosImpresion;
class LienzoHoja;

// One sheet: its tab's canvas and its stored print values.
class Thoja {
public:
    Thoja(DBConn& db, DBConn& dbDna);

    LienzoHoja* lienzo = nullptr;       // owned by its tab
    Tdatos DatosImpresion;              // the sheet's stored values
    int tipo = 0;                       // 1 cover, 2 CRT, 3 continuation sheet
    int orden = 0;                      // 0, or the continuation sheet's number
    QString nombre_conjunto;            // the data set the template's memos name
};

class Thojas {
public:
    Thojas(DBConn& db, DBConn& dbDna) : db(db), dbDna(dbDna) {}

    // A new sheet on the tab `pagina`: a canvas filling it, in preview or text-editing mode.
    Thoja& add(QWidget* pagina, bool vista_previa);
    Thoja* get_item(int i);
    int Count() const { return static_cast<int>(m_hojas.size()); }
    void destruyo_hojas() { m_hojas.clear(); }

    DBConn& db;
    DBConn& dbDna;

private:
    std::vector<std::unique_ptr<Thoja>> m_hojas;
};

class TfrmCamposImpresion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCamposImpresion(QWidget* padre = nullptr);
    ~TfrmCamposImpresion() override;

    // The main and the customs reference connections; before Cargo_Form.
    void seteo_bases(DBConn& db, DBConn& dbDna);
    // Builds the sheets of document `CodigoDocumento` of kind `TipoDocumento` (1 manifest,
    // 2 CRT). False, with the message shown, when a sheet's template cannot be resolved or the
    // stored values cannot be read: the window is then not to be shown.
    bool Cargo_Form(int TipoDocumento, int cod_emp, int cod_pais, int CodigoDocumento, int OrdenDoc, bool vista_previa);
    // "Guardar y Cerrar": every sheet's edited texts written into its stored values, all sheets
    // in one transaction. False, with the message shown and nothing stored, when it fails.
    bool guardo();
    // Closing without saving asks first when a sheet's text was changed (or is being typed).
    void reject() override;

    // The printed-fields screen as the document commands open it: built, shown maximised and
    // modal, released. Nothing is shown when the sheets cannot be built.
    static void abro(QWidget* padre, int tipo, int empresa, int pais, int codigo, bool vista_previa);

    // The messages when a sheet's template cannot be resolved (kind 1, 2 or 3), and the start of
    // the one when saving fails.
    static QString mensaje_sin_plantilla(int tipo, const QString& pais);
    static const QString kErrorGuardar;

    QTabWidget* paginas;
    QPushButton* btnGuardar;
    std::unique_ptr<Thojas> hojas;
    int GlobTipoDoc = 0;
    int GlobCodigoDoc = 0;
    int GlobOrdenDoc = 0;

private:
    bool cargo_hoja(int tipo, int orden, const QString& nombre_tab, const QString& titulo, const QByteArray& definicion,
                    const DatosImpresion* juego, const QString& conjunto_defecto, bool vista_previa);
    void btnGuardarClick();

    AvisoCambios* aviso = nullptr;
};

// The engine's data of one sheet as printing binds it: its stored values (with "&#13;&#10;"
// written in them turned into line breaks) under the data set's name.
motor::DatosInforme datos_vista_previa(const Tdatos& datos, const DatosImpresion* juego, const QString& conjunto);

// Puts the printed-fields screen into the document commands' service table.
void instalo_campos_impresion();

}  // namespace dravolt
