#pragma once
// What the dialogs of the security administration share: their name and caption without a help
// button, their content above the row of two buttons at the right (the first the default, the
// second closing the dialog), the focus on their first field, and the question before what was
// typed, ticked or moved between paired lists is dropped (Escape, the second button, the title
// bar). The properties dialogs add their pages, the first one "General" with the record's picture
// and name on top.

#include <QDialog>
#include <QString>

#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace dravolt {

class AvisoCambios;
class ListaPareada;

class DialogoAdministracion : public QDialog {
    Q_OBJECT
public:
    AvisoCambios* aviso = nullptr;     // asks before unsaved changes are dropped

    void reject() override;            // asks before unsaved changes are dropped

protected:
    // An empty caption is left for the opener to set.
    DialogoAdministracion(const char* nombre, const QString& titulo, QWidget* parent);

    // The dialog's layout, for its content above the buttons.
    QVBoxLayout* cuerpo() const { return m_cuerpo; }

    // Ends the construction, once every field exists: the buttons under the content (the second
    // one, "Button2", closes), the dialog's minimum width, the focus on `primero`, and the
    // question, which follows the fields and the moves between `listas`.
    void termino(QPushButton*& boton1, const char* nombre1, const QString& texto1, QPushButton*& boton2,
                 const QString& texto2, int ancho, QWidget* primero, std::initializer_list<ListaPareada*> listas = {});

private:
    QVBoxLayout* m_cuerpo = nullptr;
};

// A properties dialog: its pages ("paginas"), the first one "General".
class PropiedadesAdministracion : public DialogoAdministracion {
    Q_OBJECT
public:
    QTabWidget* paginas = nullptr;

protected:
    PropiedadesAdministracion(const char* nombre, QWidget* parent);

    // The "General" page, the parent of its fields; it joins the pages in pagina_general.
    QWidget* general = nullptr;

    // Lays the "General" page and adds it: on top `imagen` and `titulo` (and `al_lado`, when
    // given), then the captioned rows, then `debajo` (when given) and the free space.
    void pagina_general(QLabel* imagen, QLabel* titulo, QWidget* al_lado,
                        std::initializer_list<std::pair<QString, QWidget*>> filas, QWidget* debajo);

    // As DialogoAdministracion::termino, with the pages above the buttons.
    void termino(QPushButton*& boton1, QPushButton*& boton2, int ancho, QWidget* primero,
                 std::initializer_list<ListaPareada*> listas);
};

}  // namespace dravolt
