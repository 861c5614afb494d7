#include "widgets/teclas_anticipadas.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace dravolt {

namespace {

// How long the queue is read at most: it holds what was typed during the wait, which the
// window system hands over at once.
constexpr int kLecturaMs = 100;

// While the queue is read: every key press is kept instead of delivered, and nothing typed or
// clicked acts (no shortcut, no mnemonic, no button).
class Captura : public QObject {
public:
    Captura(std::vector<std::unique_ptr<QKeyEvent>>& teclas, QPointer<QWidget>& destino)
        : m_teclas(teclas), m_destino(destino)
    {
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Accepted here, the key is not tried as a shortcut and comes as a key press.
            e->accept();
            return true;
        case QEvent::KeyPress:
            // The field the keys were typed into: the one with the focus when they arrive.
            if (m_teclas.empty())
                m_destino = QApplication::focusWidget();
            m_teclas.emplace_back(static_cast<QKeyEvent*>(e)->clone());
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    std::vector<std::unique_ptr<QKeyEvent>>& m_teclas;
    QPointer<QWidget>& m_destino;
};

bool toma_texto(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QComboBox*>(w);
}

}  // namespace

TeclasAnticipadas::TeclasAnticipadas()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    Captura captura(m_teclas, m_campo);
    QCoreApplication::instance()->installEventFilter(&captura);
    QCoreApplication::processEvents(QEventLoop::AllEvents, kLecturaMs);
    QCoreApplication::instance()->removeEventFilter(&captura);
}

TeclasAnticipadas::~TeclasAnticipadas() = default;

bool TeclasAnticipadas::se_devuelve(const QKeyEvent& tecla, const QWidget* destino)
{
    if (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (tecla.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return toma_texto(destino);
    default:
        break;
    }
    const QString texto = tecla.text();
    if (texto.isEmpty() || !toma_texto(destino))
        return false;
    for (const QChar c : texto) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

void TeclasAnticipadas::devuelvo()
{
    if (m_teclas.empty() || !m_campo)
        return;
    auto teclas = std::make_shared<std::vector<std::unique_ptr<QKeyEvent>>>(std::move(m_teclas));
    m_teclas.clear();
    QPointer<QWidget> campo = m_campo;
    QPointer<QWidget> ventana = campo->window();
    QTimer::singleShot(0, ventana, [ventana, campo, teclas] {
        // The typing goes on in the field it was typed into, wherever the step that failed left
        // the focus (a form that points at its first field after an error, for one).
        if (campo && campo->isVisible() && campo->isEnabled())
            campo->setFocus(Qt::OtherFocusReason);
        for (const auto& tecla : *teclas) {
            if (!ventana || !ventana->isVisible())
                return;
            // Each key goes where the focus is now: a Tab replayed before it moved it.
            QWidget* destino = ventana->focusWidget() ? ventana->focusWidget() : ventana.data();
            if (!se_devuelve(*tecla, destino))
                continue;
            std::unique_ptr<QKeyEvent> pulsada(tecla->clone());
            QCoreApplication::sendEvent(destino, pulsada.get());
            QKeyEvent soltada(QEvent::KeyRelease, tecla->key(), tecla->modifiers(), tecla->text());
            QCoreApplication::sendEvent(destino, &soltada);
        }
    });
}

}  // namespace dravolt
