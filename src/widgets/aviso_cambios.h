#pragma once
// What the user typed into an editor is never thrown away without asking. A window that edits a
// record creates one AvisoCambios; from the moment it is first shown, every edit the user makes
// in its fields (typing, choosing in a list, ticking a box) counts as a change, and the editor
// marks the ones its fields do not show (a line added or removed). While there are changes,
// closing the window without saving (Escape, "Cancelar", the title bar) first asks
// "¿Desea descartar los cambios?", No being the default; No keeps the window open as it was.
//
// Escape acts wherever the focus is, a combo box whose list is closed included: it closes the
// window, asking first when there are changes (an open list takes Escape itself and closes).
//
// A dialog routes its reject() through puedo_cerrar():
//   void Tfrmcamion::reject() { if (aviso->puedo_cerrar()) QDialog::reject(); }
// A window that is not a dialog is covered by its close event alone.

#include <QObject>

class QWidget;

namespace dravolt {

class AvisoCambios : public QObject {
    Q_OBJECT
public:
    // Installs itself on the window, which owns it. Without `con_campos` only what the window
    // marks counts (a window whose fields choose what to edit rather than edit it).
    explicit AvisoCambios(QWidget* ventana, bool con_campos = true);

    // A change the fields do not show.
    void marco() { m_cambios = true; }
    // The changes are saved (or were given up on purpose): nothing left to lose.
    void olvido() { m_cambios = false; }
    bool hay_cambios() const { return m_cambios; }

    // True when the window may close without saving: nothing changed, or the user chose to
    // discard the changes.
    bool puedo_cerrar();

    // Starts following the user's edits in every field the window holds now. Runs by itself
    // when the window is first shown; a window that adds fields afterwards calls it again.
    void vigilo();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void documento_cambiado(bool cambiado) { m_cambios = m_cambios || cambiado; }

    QWidget* m_ventana;
    bool m_cambios = false;
    bool m_vigilando = false;
    bool m_con_campos = true;
};

}  // namespace dravolt
