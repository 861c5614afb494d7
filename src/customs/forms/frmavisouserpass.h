#pragma once
// The notice that the customs web-service user or password is missing, shown once per run by
// the relay client, and the hooks that let the relay client show it and the busy cursor.

#include <QDialog>

class QLabel;
class QPushButton;

namespace dravolt {

class TFormAvisoUserPass : public QDialog {
    Q_OBJECT
public:
    explicit TFormAvisoUserPass(QWidget* padre = nullptr);

    QLabel* Label1;       // "Advertencia"
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;       // the communiqué; clicking it does nothing
    QPushButton* Button1; // "Aceptar"

private slots:
    void Label5Click();
};

// Installs the notice and the busy cursor (a Qt override cursor) as the relay client's hooks.
void instalo_ganchos_relay(QWidget* padre = nullptr);

}  // namespace dravolt
