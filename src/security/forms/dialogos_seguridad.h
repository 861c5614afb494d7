#pragma once
// The user security's windows: the login dialog (also the supervisor's validation), the
// administrator's password asked twice at the first creation, and the bridge that gives the
// security its menu, its dialogs and the active window.

#include "security/securityvtx.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

class QLabel;
class QLineEdit;
class QTimer;
class QMainWindow;
class QMenu;
class QPushButton;

namespace dravolt {

// "Ingrese Usuario y Contraseña" (or the caption given): user name, password, "Aceptar" and
// "Cancelar". The fields keep what was typed between attempts.
class TLogin : public QDialog {
    Q_OBJECT
public:
    explicit TLogin(const QString& titulo, QWidget* parent = nullptr);
    QLineEdit* usuario = nullptr;
    QLineEdit* clave = nullptr;
    QPushButton* Aceptar = nullptr;
    QPushButton* Cancelar = nullptr;

protected:
    // Opens in the password, or in the user's name while it is empty.
    void showEvent(QShowEvent* evento) override;
};

// The wait after repeated failed logins: what is happening, the seconds left, and "Cancelar".
// It closes by itself (accepted) when the time is up.
class TEsperaIngreso : public QDialog {
    Q_OBJECT
public:
    explicit TEsperaIngreso(qint64 milisegundos, QWidget* parent = nullptr);
    QLabel* aviso = nullptr;
    QPushButton* Cancelar = nullptr;

private:
    void actualizo();
    QDeadlineTimer m_fin;
    QTimer* m_tic = nullptr;
};

// "Contraseña del Administrador": the password and its confirmation.
class TClaveAdministrador : public QDialog {
    Q_OBJECT
public:
    explicit TClaveAdministrador(QWidget* parent = nullptr);
    QLineEdit* clave = nullptr;
    QLineEdit* confirmacion = nullptr;
    QPushButton* Aceptar = nullptr;
    QPushButton* Cancelar = nullptr;

    void accept() override;      // refuses an empty or unconfirmed password
};

class DialogosSeguridadQt : public DialogosSeguridad {
public:
    explicit DialogosSeguridadQt(QMainWindow* principal);

    bool pido_login(const QString& titulo, QString& usuario, QString& clave) override;
    bool espero_reintento(qint64 milisegundos) override;
    std::optional<QString> pido_clave_administrador() override;
    bool pido_cambio_clave(TSecurity& seguridad, QString& nueva) override;
    std::optional<bool> pido_activacion(TSecurity& seguridad) override;
    bool agrego_entrada_menu(const QString& nombre, const QString& texto, bool habilitada,
                             std::function<void()> accion) override;
    QObject* ventana_activa() override;
    bool griso_items(QObject* componente, const QString& texto, bool gris) override;
    bool puedo_habilitar(QObject* componente) override;
    AccesoBool acceso_bool(const QMetaProperty& propiedad) override;
    bool es_otra_ventana(QObject* hijo) override;
    void preparo_ventana(QObject* objeto) override;
    QObject* formulario_de(QObject* componente) override;
    void beep() override;
    void administro_seguridad(TSecurity& seguridad) override;

    // Whether a main-window action has work (set by the host; every action may be enabled
    // when it is not set).
    std::function<bool(QObject*)> accion_con_trabajo;

    QMenu* menu() const { return m_menu; }

private:
    QPointer<QMainWindow> m_principal;
    QPointer<QMenu> m_menu;
};

}  // namespace dravolt
