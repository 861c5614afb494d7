#pragma once
// The user and group dialogs of the security administration: new user, user properties, new
// group and group properties. They work on gl_usuario, gl_grupo and gl_programa, which the
// administration window loaded before opening them. Passwords are never shown: the password
// edits start empty, and an empty password on "Aceptar" of the properties leaves it unchanged.

#include "security/forms/dialogo_administracion.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace dravolt {

class ListaPareada;

// "Usuario Nuevo": creates users one after another; "Crear" keeps the dialog open.
class Tseg_frmusuario : public DialogoAdministracion {
    Q_OBJECT
public:
    // The password length bounds of the running program's system (0: no bound).
    Tseg_frmusuario(int minPass, int maxPass, QWidget* parent = nullptr);

    void usuarioChange();
    void crearClick();
    void cargo_form();

    QLineEdit* usuario = nullptr;
    QLineEdit* nombre = nullptr;
    QLineEdit* pass1 = nullptr;
    QLineEdit* pass2 = nullptr;
    QLineEdit* mail = nullptr;
    QPushButton* crear = nullptr;
    QPushButton* Button2 = nullptr;

private:
    int m_min;
    int m_max;
};

// "Propiedades de <login>": full name, mail, a new password and the groups.
class Tseg_prop_usuario : public PropiedadesAdministracion {
    Q_OBJECT
public:
    Tseg_prop_usuario(int minPass, int maxPass, QWidget* parent = nullptr);

    void cargo_form(int usr_log, bool EsAdministrador);
    void Button1Click();

    QLabel* usuario = nullptr;
    QLineEdit* nombre = nullptr;
    QLineEdit* mail = nullptr;
    QWidget* pass = nullptr;
    QLineEdit* pass1 = nullptr;
    QLineEdit* pass2 = nullptr;
    ListaPareada* grupos_usr = nullptr;
    ListaPareada* grupos = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    int m_min;
    int m_max;
};

// "Grupo": a new group with its members (and no systems).
class Tseg_frmgrupo : public DialogoAdministracion {
    Q_OBJECT
public:
    explicit Tseg_frmgrupo(QWidget* parent = nullptr);

    void FormActivate();
    void crearClick();

    QLineEdit* nombre = nullptr;
    QLineEdit* descripcion = nullptr;
    ListaPareada* usuarios = nullptr;
    ListaPareada* usuarios_grupo = nullptr;
    QPushButton* crear = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_cargado = false;
};

// "Propiedades de <group>": description, members, systems and, per system, the task switches.
class Tseg_fgrupo : public PropiedadesAdministracion {
    Q_OBJECT
public:
    explicit Tseg_fgrupo(QWidget* parent = nullptr);

    void cargo_form();
    void Button1Click();
    void areasdelPrograma1Click();

    QLabel* nombre = nullptr;
    QLineEdit* descripcion = nullptr;
    ListaPareada* usuarios_grupo = nullptr;
    ListaPareada* usuarios = nullptr;
    ListaPareada* programas_grupo = nullptr;
    ListaPareada* programas = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace dravolt
