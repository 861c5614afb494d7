#pragma once
// How an editor's window was when it was made, kept so that the same window can show the next
// record as a new one would: the controls the window made and named, each as it was (enabled,
// shown, coloured, its text, its tick, its list's choice, its actions), their grids and texts
// empty again. Qt's own parts inside the controls, and the pages a tab widget shows or hides,
// are left to Qt. A combo box made empty counts as one the editor fills: it is emptied.
//
// The editor's own state that no control shows (what it loaded, what it waits to write, what it
// remembers of its last fill) is declared member by member as `Inicial<T>`, each with its first
// value and handed the editor's EstadoInicial, which puts every one back with the controls: a
// member added later is reset without being listed anywhere.
//
//   EstadoInicial m_inicial;                    // declared before the members it resets
//   Inicial<bool> alta{m_inicial, true};
//   Inicial<std::vector<CambioLineaCrt>> cambios_lineas{m_inicial};

#include <QPalette>
#include <QPointer>
#include <QSize>
#include <QString>

#include <type_traits>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTreeWidget;
class QWidget;

namespace dravolt {

// One member of an editor's state, put back to its first value by EstadoInicial::restauro.
class MiembroInicial {
public:
    virtual void restauro() = 0;

protected:
    MiembroInicial() = default;
    ~MiembroInicial() = default;
};

class EstadoInicial {
public:
    EstadoInicial() = default;
    EstadoInicial(const EstadoInicial&) = delete;
    EstadoInicial& operator=(const EstadoInicial&) = delete;

    // Takes the state of `ventana`'s controls now.
    void guardo(QWidget& ventana);
    // Puts the controls back as they were taken, without the signals of a user's edit; what was
    // typed is gone, undo history included. Then every member declared with it goes back to its
    // first value.
    void restauro();
    // Called by each Inicial as it is made.
    void agrego(MiembroInicial* m) { m_miembros.push_back(m); }
    // A combo box made empty that the window fills again itself after every restauro: restauro
    // chooses nothing in it but leaves its list, so that the fill can keep a list that did not
    // change. The window empties it when it has nothing to fill it with.
    void conservo_lista(QComboBox* combo);
    // The same for a text box the window shows again itself after every restauro (with
    // pongo_texto): restauro leaves its text.
    void conservo_texto(QPlainTextEdit* caja);

private:
    struct Control {
        QPointer<QWidget> w;
        bool deshabilitado = false;
        bool oculto = false;
        bool paleta_propia = false;
        QPalette paleta;
    };
    QPointer<QWidget> m_ventana;
    QSize m_tamano;
    std::vector<Control> m_controles;
    // A field and its text as made, and where setText leaves its cursor.
    struct Edicion {
        QPointer<QLineEdit> e;
        QString texto;
        int cursor = 0;
    };
    std::vector<Edicion> m_ediciones;
    struct Texto {
        QPointer<QPlainTextEdit> t;
        QString texto;
        bool conservado = false;
    };
    std::vector<Texto> m_textos;
    std::vector<std::pair<QPointer<QLabel>, QString>> m_etiquetas;
    std::vector<std::pair<QPointer<QCheckBox>, bool>> m_marcas;
    // -2: made empty, emptied again; -3: made empty, its list kept (conservo_lista)
    std::vector<std::pair<QPointer<QComboBox>, int>> m_combos;
    std::vector<QPointer<QTreeWidget>> m_grillas;                 // made empty
    std::vector<std::pair<QPointer<QAction>, std::pair<bool, bool>>> m_acciones;   // enabled, visible
    std::vector<QPointer<QScrollArea>> m_areas;                  // shown from their top left again
    std::vector<MiembroInicial*> m_miembros;                     // declared after this, so alive while it is
};

// A member of an editor's state with its first value, handed back by EstadoInicial::restauro. It
// reads and is written as the value itself: a class (a text, a list) is its value, with its
// member functions; any other type converts to a reference to it.
template <typename T, bool = std::is_class_v<T>>
class Inicial;

template <typename T>
class Inicial<T, true> final : public T, private MiembroInicial {
public:
    explicit Inicial(EstadoInicial& estado, T inicial = T{}) : T(inicial), m_inicial(std::move(inicial))
    {
        estado.agrego(this);
    }
    Inicial(const Inicial&) = delete;
    Inicial& operator=(const Inicial&) = delete;
    using T::operator=;

private:
    void restauro() override { static_cast<T&>(*this) = m_inicial; }
    const T m_inicial;
};

template <typename T>
class Inicial<T, false> final : private MiembroInicial {
public:
    explicit Inicial(EstadoInicial& estado, T inicial = T{}) : m_valor(inicial), m_inicial(inicial) { estado.agrego(this); }
    Inicial(const Inicial&) = delete;
    Inicial& operator=(const Inicial&) = delete;
    Inicial& operator=(T valor)
    {
        m_valor = valor;
        return *this;
    }
    operator T&() { return m_valor; }
    operator const T&() const { return m_valor; }

private:
    void restauro() override { m_valor = m_inicial; }
    T m_valor;
    const T m_inicial;
};

// Shows `texto` in the box as setPlainText shows it (its undo history gone, the cursor at the
// start, the box scrolled to the top). A box that already shows it that way is left alone: it
// then sends no textChanged.
void pongo_texto(QPlainTextEdit* caja, const QString& texto);

// The editor of class `Editor` that `padre` keeps in `guardado`: made the first time, then the
// same window cleared (`reinicio()`) for each later call. Null when `padre` is null or its editor
// is open (the caller makes a new one then). An editor kept for another window is let go.
template <typename Editor>
Editor* editor_guardado(QWidget* padre, QPointer<Editor>& guardado)
{
    if (!padre)
        return nullptr;
    if (guardado && guardado->parentWidget() == padre) {
        if (guardado->isVisible())
            return nullptr;
        guardado->reinicio();
        return guardado;
    }
    if (guardado && !guardado->isVisible())
        guardado->deleteLater();   // another window's, which has none kept from now on
    guardado = new Editor(padre);
    return guardado;
}

}  // namespace dravolt
