#pragma once
// "Exportar datos": lists owners, companies, trucks, trailers and drivers on tabs, each with its
// count. It writes nothing.

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;

namespace dravolt {

class TListViewEx;

class TformExportar : public QDialog {
    Q_OBJECT
public:
    explicit TformExportar(QWidget* parent = nullptr);

    // Clears the six count labels.
    void cargo_form();

    void btnListarPropietariosClick();
    void btnEmpresasClick();
    void btnListarCamionesClick();
    void btnListarSemiClick();
    void btnListarChoferesClick();

    QTabWidget* paginas;
    QPushButton *btnListarManifiestos, *btnListarPropietarios, *btnEmpresas, *btnListarCamiones, *btnListarSemi,
        *btnListarChoferes;
    QLabel *lblManifiestos, *lblPropietarios, *lblEmpresas, *lblCamiones, *lblSemis, *lblChoferes;
    TListViewEx *lvManifiestos, *lvPropietarios, *lvEmpresas, *lvCamiones, *lvSemis, *lvChoferes;
};

}  // namespace dravolt
