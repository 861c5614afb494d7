#pragma once
// "Direcciones de Correo": the user's mail accounts and the mail destinations, each list with
// its buttons; adding or changing goes through the dialog "Cuenta de Correo".

#include <QDialog>

class QMenu;
class QPushButton;

namespace dravolt {

class TListViewEx;

class TfrmDireccCorreo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDireccCorreo(QWidget* parent = nullptr);

    // Fills both lists from gl_origenes and gl_destinos.
    void CargoForm();

    void btnAgregarOrigenClick();
    void btnModificarOrigenClick();
    void btnEliminarOrigenClick();
    void btnPredeterminarClick();
    void btnAgregarDestinoClick();
    void btnModificarDestinoClick();
    void btnEliminarDestinoClick();

    TListViewEx* origen;
    TListViewEx* destino;
    QPushButton *btnAgregarOrigen, *btnModificarOrigen, *btnEliminarOrigen, *btnPredeterminar;
    QPushButton *btnAgregarDestino, *btnModificarDestino, *btnEliminarDestino;
    QPushButton* btnCerrar;
    QMenu* PopupOrigen;     // the account buttons, on the list's context menu
    QMenu* PopupDestino;

private:
    void cargo_origenes();
    void cargo_destinos();
};

}  // namespace dravolt
