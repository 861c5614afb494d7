#pragma once
// One list of a member/available pair of the security administration. Each item shows a name,
// keeps its icon and carries its record's key (Qt::UserRole). Items move between the two lists
// of a pair only: by dragging (a list accepts a drag only from its partner, recognised by the
// partner's object name), or from the keyboard with the space bar, which sends the current item
// to the partner. A move takes the source's current item; the source may
// refuse to let a key go.

#include "base/lista_items.h"

#include <QDialog>
#include <QIcon>
#include <QListWidget>

#include <functional>
#include <vector>

class QLayout;
class QTabWidget;
class QVBoxLayout;

namespace dravolt {

class ListaPareada : public QListWidget, public ListaItems {
    Q_OBJECT
public:
    ListaPareada(const QString& nombre, const QIcon& icono, QWidget* parent = nullptr);

    // Makes `a` and `b` partners.
    static void emparejo(ListaPareada* a, ListaPareada* b);
    ListaPareada* pareja() const { return m_pareja; }

    // Whether a drag from `fuente` may land here: only from the partner, by its name.
    bool acepta_de(const QObject* fuente) const;
    // Moves the current item of `fuente` here (text, icon, key); false when the source is not the
    // partner, has no current item or refuses to let it go.
    bool recibo_de(QObject* fuente);
    // Sends the current item to the partner.
    bool envio_a_pareja();

    // Keys this list refuses to let go (the built-in administrator in group 0's members).
    std::function<bool(int clave)> retengo;

    std::vector<int> claves() const;
    static int clave_de(const QListWidgetItem* item);

    // ListaItems
    void limpio() override { clear(); }
    void agrego(const QString& texto, int codigo) override;
    void agrego_clave(const QString& texto, const QString& clave) override;
    void agrego_fila(const QStringList& columnas, int codigo, bool marcado) override;
    void ordeno() override { sortItems(); }
    int cantidad() const override { return count(); }
    void selecciono(int indice) override { setCurrentRow(indice); }

signals:
    // An item of this key arrived here.
    void recibido(int clave);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QIcon m_icono;
    ListaPareada* m_pareja = nullptr;
};

// Two partner lists side by side under their captions ("member" first).
QLayout* par_de_listas(ListaPareada* miembros, const QString& titulo_miembros, ListaPareada* disponibles,
                       const QString& titulo_disponibles);

// A page of `paginas` (object name `nombre`, caption `titulo`) holding a new pair of lists
// with the icon of their records; the page's layout, for anything shown below them.
QVBoxLayout* pagina_de_pares(QTabWidget* paginas, const char* nombre, const QString& titulo, const QIcon& icono,
                             ListaPareada*& miembros, const char* nombre_miembros, const QString& titulo_miembros,
                             ListaPareada*& disponibles, const char* nombre_disponibles,
                             const QString& titulo_disponibles);

// The dialogs of the administration are shown through this, so that tests can drive them.
extern std::function<int(QDialog&)> gl_muestro_dialogo_seguridad;
int muestro_dialogo_seguridad(QDialog& d);

}  // namespace dravolt
