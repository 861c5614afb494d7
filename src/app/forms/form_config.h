#pragma once
// The configuration dialog "Configuracion": the working folders, the kind and route of the
// customs messaging, how documents fit the paper, the customs web-service user with the
// workstation's DAE namespace and central server address, the mail
// settings with a test of the SMTP connection, and the proxy dialog. The values live in the
// program's registry key (TIPO_MENSAJERIA in the machine's) and four in the configuration record
// gl_config; "Aceptar" checks the folders and the paper choices, writes everything and saves the
// record, "Cancelar" writes nothing (the mail-program choice excepted, which is stored at once).
//
// Passwords (customs, SMTP) are shown as asterisks and never logged; the SMTP password is its own
// user setting, apart from the database password.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace dravolt {

class AvisoCambios;

class TComboBoxVtx;

class TfrmConfig : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the first tab in front, the customs message types valid today in
    // `tipo_mensaje`, and the mail programs in `cboClienteCorreo` through cargo_clientes_correo.
    explicit TfrmConfig(QWidget* parent = nullptr);

    // Every control from its setting, then Cargo_Combos and arreglo_form. A folder setting that
    // is empty shows the folder proposed for it (a private folder of the data folder).
    void cargo_form();
    // The five paper sizes in both paper combos, each showing the size stored in HOJA_MIC and
    // HOJA_CRT (none when no size has the stored code).
    void Cargo_Combos();
    // A checked "Ajustar" box enables its paper combo; an unchecked one clears and disables it.
    void arreglo_form();

    // Filled by the mail subsystem: puts the mail programs into the combo, selects the stored one
    // and stores every later change of the combo at once (whatever button closes the dialog).
    // Until it is installed the combo stays empty.
    inline static std::function<void(TComboBoxVtx& combo)> cargo_clientes_correo;

    // How long the SMTP test waits, in milliseconds.
    int espera_prueba_smtp = 10000;

    // Whether the user may change the workstation-wide customs values (the DAE namespace and the
    // central server's address): false when user security is on and the user is not an
    // administrator. Set before cargo_form.
    void permito_valores_equipo(bool permitido);

    QTabWidget* PageControl1;
    QWidget* tsDirectorios;
    QWidget* tsMensajeria;
    QWidget* tsImpresion;
    QWidget* tsAduana;
    QWidget* tsEMail;

    // "Directorios"
    QLineEdit* envio;
    QLineEdit* recep;
    QLineEdit* temporal;
    QLineEdit* txtPDF;
    QLineEdit* txtDirImportacion;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* btnPDF;
    QToolButton* btnDirImportacion;
    QCheckBox* chkVerficoCliDuplicado;
    // "Mensajeria"
    QComboBox* tipo_mensaje;
    QComboBox* enviodna;
    QLineEdit* cctmail;
    QCheckBox* noEnvioWebLastre;
    // "Impresion"
    QCheckBox* chkHojaMic;
    QComboBox* cboHojaMic;
    QCheckBox* chkHojaCrt;
    QComboBox* cboHojaCRT;
    QCheckBox* chkPreguntoArmado;
    // "Aduana"
    QLineEdit* txtUsuarioAduana;
    QLineEdit* txtContrasenaAduana;
    QLineEdit* txtNamespaceDae;         // machine value NAMESPACE_DAE
    QLineEdit* txtServidorCentral;      // machine value SERVIDOR_CENTRAL
    QPushButton* btnProxy;
    // "E-Mail"
    QLineEdit* txtHost;
    QLineEdit* txtPuerto;
    QLineEdit* txtUsuario;
    QLineEdit* txtContrasena;
    QLineEdit* txtRemitente;
    QLineEdit* txtNombre;
    QLineEdit* txtCCO;
    TComboBoxVtx* cboClienteCorreo;
    QCheckBox* chkValidarEmail;
    QPushButton* btnProbarConexion;
    QCheckBox* chkMailEnvioPorSmtp;

    QPushButton* OK;            // "Aceptar"
    QPushButton* CancelBtn;     // "Cancelar"

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void creo_directorios();
    void creo_mensajeria();
    void creo_impresion();
    void creo_aduana();
    void creo_email();

    // "Aceptar": the checks, the registry values, the configuration record, then what failed.
    void OKClick();
    bool reviso_valores();
    // What the registry did not take.
    struct RegistroNoGrabado {
        bool usuario = false;           // some value of the user
        bool maquina = false;           // the machine's message type
        QLineEdit* equipo = nullptr;    // the first workstation value
    };
    RegistroNoGrabado grabo_registro_valores();
    bool salvo_registro_configuracion();
    bool registro_grabado(const RegistroNoGrabado& r);
    void btnProbarConexionClick();
    void btnProxyClick();
    void elijo_carpeta(QLineEdit* edit, const QString& titulo);
    // Shows the error with its tab in front and the control in focus.
    void rechazo(const QString& mensaje, QWidget* pagina, QWidget* control);

    bool m_valores_equipo = true;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
