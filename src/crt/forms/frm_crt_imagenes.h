#pragma once
// The customs images of a CRT across the manifests that carry it: "Imagenes mic - crt" lists each
// manifest's current image of the CRT, adds an image to the ticked manifests and writes them all
// on "Aceptar" in one transaction; "Historico de imagenes" shows and marks one manifest's whole
// image list (kept in memory until "Aceptar"); "Imagenes Crt" changes the four image numbers of
// one CRT inside the manifest being edited (the manifest editor saves them).

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TListViewEx;
class mic_lista;
struct NumerosImagenCrt;

class TfrmCrtImagenes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCrtImagenes(QWidget* parent = nullptr);

    // Shows the CRT `codCrt` and the manifests of gl_mics_lista.
    void cargo_form();
    // gl_mics_lista loaded for the CRT, the form filled and shown. True when "Aceptar" saved.
    static bool abro(QWidget* padre, int codCrt);

    int codCrt = 0;
    int imagen = 0;                 // the image last added with "Actualizar" in this opening

    QLineEdit* txtEmpresa;
    QLineEdit* txtCrt;
    TListViewEx* lvMics;
    QMenu* PopupMenu1;
    QAction* Verhistorico1;
    QAction* Eliminar1;
    QCheckBox* chkMarcarTodos;
    QLineEdit* txtImagen;
    QLineEdit* txtSecuencial;
    QComboBox* cmbOperacion;
    QPushButton* btnActualizar;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

    void btnActualizarClick();
    void btnAceptarClick();
    void Verhistorico1Click();
    void Eliminar1Click();

private:
    void lleno_lista();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

class TfrmCrtImagenesLineas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCrtImagenesLineas(QWidget* parent = nullptr);

    void cargo_form();

    mic_lista* mic = nullptr;

    TListViewEx* lvImagenes;
    QMenu* PopupMenu1;
    QAction* Alta1;
    QAction* Sinoperacion1;
    QAction* Baja1;
    QAction* Eliminar1;
    QPushButton* btnCerrar;

    void Eliminar1Click();

private:
    void marco(const QString& operacion);
};

class TfrmImgLineasCrt : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImgLineasCrt(QWidget* parent = nullptr);

    void cargo_form();

    NumerosImagenCrt* crt = nullptr;    // the image numbers of a CRT entry of a manifest

    TListViewEx* lvImagenes;
    QMenu* PopupMenu1;
    QMenu* Marcarcomo1;
    QAction* EnviarcomoAlta1;
    QAction* EnviarcomoBaja1;
    QAction* Noenviar1;
    QAction* Numerado1;
    QAction* MarcarcomoAnulado1;
    QAction* Eliminar1;
    QLineEdit* txtImagen;
    QLineEdit* txtSecuencial;
    QComboBox* cmbOperacion;
    QPushButton* btnActualizar;
    QGroupBox* grpSecuencial;       // "Cambiar Secuencial": stores nothing, kept hidden
    QLineEdit* txtNroImagenDna;
    QPushButton* Button1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void btnActualizarClick();

private:
    void muestro_fila();
    template <typename F>
    void marco(F&& regla);
};

}  // namespace dravolt
