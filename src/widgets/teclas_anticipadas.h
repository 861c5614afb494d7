#pragma once
// Keys typed while the program was busy, kept across the message that interrupts them.
//
// While a long step holds the window's thread (a save that waits for a database another
// workstation has locked, for instance), the clerk's keys wait in the window system's queue.
// A message box opened at the end of that step is modal: Qt hands a key only to a window no
// modal box is blocking, so every key typed into the window before the box appeared would be
// thrown away the moment the box is shown.
//
// TeclasAnticipadas takes those keys out of the queue before the box is shown (the window they
// were typed into still has the focus then), holds them, and gives the typing back to the field
// it was typed into once the box is closed, wherever the failed step moved the focus meanwhile:
// - printable characters, Backspace, Delete and the cursor keys, to a field that takes text;
// - Tab and Shift+Tab, which move between fields as they would have.
// Keys that command rather than type (Enter, Escape, function keys, anything with Ctrl, Alt or
// Meta, the space bar on a button) are not replayed: they were pressed before the message was
// seen and must not act after it. Mouse clicks queued the same way are dropped, as the modal
// box would have dropped them.
//
//     TeclasAnticipadas anticipadas;   // before the box opens
//     box.exec();
//     anticipadas.devuelvo();          // after it closes

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QKeyEvent;

namespace dravolt {

class TeclasAnticipadas {
public:
    // Takes the keys and clicks already queued for the program's windows.
    TeclasAnticipadas();
    ~TeclasAnticipadas();
    TeclasAnticipadas(const TeclasAnticipadas&) = delete;
    TeclasAnticipadas& operator=(const TeclasAnticipadas&) = delete;

    // Hands the typing back to the field it was typed into, once the events in course have run
    // (as if typed now). Nothing when that window is gone or hidden.
    void devuelvo();

    // Whether a key typed into `destino` is replayed there (see above).
    static bool se_devuelve(const QKeyEvent& tecla, const QWidget* destino);

private:
    QPointer<QWidget> m_campo;   // where the keys were typed
    std::vector<std::unique_ptr<QKeyEvent>> m_teclas;
};

}  // namespace dravolt
