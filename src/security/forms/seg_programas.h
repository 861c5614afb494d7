#pragma once
// The system dialog of the security administration (login policy, password rules, the groups
// allowed and the import of the security definitions) and the task dialog that switches a
// system's tasks on and off for one group.

#include "network/httpsclientxii.h"
#include "security/forms/dialogo_administracion.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace dravolt {

class ListaPareada;
class TTareas;

// "Propiedades de <system>".
class Tseg_programa : public PropiedadesAdministracion {
    Q_OBJECT
public:
    explicit Tseg_programa(QWidget* parent = nullptr);

    void cargo_form();
    void Button1Click();
    void SpeedButton1Click();

    QLabel* imagen = nullptr;
    QLabel* programa = nullptr;
    QLineEdit* descripcion = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QWidget* pass = nullptr;
    QCheckBox* autentica = nullptr;
    QLineEdit* segundos = nullptr;
    QLineEdit* txtMinPass = nullptr;
    QLineEdit* txtMaxPass = nullptr;
    QCheckBox* chkCambioPass = nullptr;
    QLineEdit* txtCantidadDias = nullptr;
    ListaPareada* grupos_programa = nullptr;
    ListaPareada* grupos = nullptr;
    QTreeWidget* instancias = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    THttpsClientXII Pag;          // the client of the definitions import
};

// The task tree: presses on a task's switch (its check mark) toggle it, presses on its text only
// select it.
class ArbolTareas : public QTreeWidget {
    Q_OBJECT
public:
    explicit ArbolTareas(QWidget* parent = nullptr);
    // Where the switch of an item is drawn, in viewport coordinates.
    QRect rect_interruptor(QTreeWidgetItem* item);
    std::function<void(QTreeWidgetItem*)> al_pulsar_interruptor;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// "Tareas del Programa".
class Tseg_Prop_Tarea : public DialogoAdministracion {
    Q_OBJECT
public:
    explicit Tseg_Prop_Tarea(QWidget* parent = nullptr);

    void cargo_datos();
    void Button1Click();
    void ExpandirTodo1Click();
    void ContraerTodo1Click();
    // Inverts the switch of a task with its subtree (and, when now on, its ancestors).
    void conmuto(QTreeWidgetItem* item);

    static int tarea_de(const QTreeWidgetItem* item);
    static bool activa(const QTreeWidgetItem* item);

    QLineEdit* nombre_programa = nullptr;
    ArbolTareas* tareas = nullptr;
    QMenu* menu_tareas = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    TTareas* Tareas_Grupo = nullptr;      // owned by the opener

private:
    void cargo_hijos(int padre, QTreeWidgetItem* nodo, const QHash<int, QString>& nombres, QSet<int>& puestas);
    QTreeWidgetItem* nodo(int tarea, bool on, const QString& nombre);
    void fijo(QTreeWidgetItem* item, bool on);
    void cambio_hijos(QTreeWidgetItem* item, bool on);
    void activo_padres(QTreeWidgetItem* item);
};

}  // namespace dravolt
