#pragma once
// The about box: the program's version, the maker's credits and a link to its web site. A double
// click on the picture shows a few facts about the installation: the database driver setting
// and the external address of this computer as the central web server sees it.

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace dravolt {

// Asks the central web server for this computer's external address. An empty answer means
// there is none (no server, no network): the box then shows nothing and no message. The
// program's HTTP client installs it; until then the address stays empty.
using ConsultaIpExterna = std::function<QString()>;
// Installs the question (an empty function removes it) and returns the previous one.
ConsultaIpExterna instalo_consulta_ip_externa(ConsultaIpExterna consulta);

// The maker's web site, opened by the link.
inline constexpr const char* kSitioFabricante = "https://www.veltrasco.example/";

class Tacerca_drav : public QDialog {
    Q_OBJECT
public:
    explicit Tacerca_drav(QWidget* parent = nullptr);     // FormCreate

    void FormActivate();        // at every activation: arms the link, version, external address
    void Label6Click();         // opens the web site once per activation
    void Image2DblClick();      // shows the hidden facts

    QLabel* Image2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;   // maker's name
    QLabel* Label2 = nullptr;   // postal address
    QLabel* Label3 = nullptr;   // telephone
    QLabel* Label6 = nullptr;   // the link
    QLabel* Label5 = nullptr;   // "Version " and the version
    QLabel* Label16 = nullptr;  // "Motor BD:"
    QLabel* Label7 = nullptr;   // the database driver setting
    QLabel* Label17 = nullptr;  // "Ip Ext:"
    QLabel* dir_ip = nullptr;   // the external address
    QPushButton* BitBtn1 = nullptr;

    bool enlace_armado() const;

protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void pinto_enlace(bool armado);
};

}  // namespace dravolt
