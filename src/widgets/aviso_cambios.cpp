#include "widgets/aviso_cambios.h"

#include "base/mensajes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QWidget>

namespace dravolt {

AvisoCambios::AvisoCambios(QWidget* ventana, bool con_campos)
    : QObject(ventana), m_ventana(ventana), m_con_campos(con_campos)
{
    setObjectName(QStringLiteral("aviso_cambios"));
    ventana->installEventFilter(this);
}

bool AvisoCambios::puedo_cerrar()
{
    if (!m_cambios)
        return true;
    if (!pregunto_confirmacion(QStringLiteral("¿Desea descartar los cambios?")))
        return false;
    m_cambios = false;   // given up: the close that follows asks nothing more
    return true;
}

void AvisoCambios::vigilo()
{
    m_vigilando = true;
    if (!m_con_campos)
        return;
    // Signals the program's own writes do not send, or sent only while the user is in the field,
    // so that showing a record is never taken for a change. Qt::UniqueConnection: vigilo may run
    // again over the same fields.
    for (QLineEdit* e : m_ventana->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, &AvisoCambios::marco, Qt::UniqueConnection);
    for (QComboBox* c : m_ventana->findChildren<QComboBox*>())
        connect(c, qOverload<int>(&QComboBox::activated), this, &AvisoCambios::marco, Qt::UniqueConnection);
    for (QCheckBox* c : m_ventana->findChildren<QCheckBox*>())
        connect(c, &QCheckBox::clicked, this, &AvisoCambios::marco, Qt::UniqueConnection);
    for (QRadioButton* r : m_ventana->findChildren<QRadioButton*>())
        connect(r, &QRadioButton::clicked, this, &AvisoCambios::marco, Qt::UniqueConnection);
    for (QPlainTextEdit* t : m_ventana->findChildren<QPlainTextEdit*>())
        if (!t->isReadOnly())
            connect(t->document(), &QTextDocument::modificationChanged, this, &AvisoCambios::documento_cambiado,
                    Qt::UniqueConnection);
    for (QTextEdit* t : m_ventana->findChildren<QTextEdit*>())
        if (!t->isReadOnly())
            connect(t->document(), &QTextDocument::modificationChanged, this, &AvisoCambios::documento_cambiado,
                    Qt::UniqueConnection);
    // Arrows and the wheel change a spin box without typing: a change while it has the focus.
    for (QAbstractSpinBox* s : m_ventana->findChildren<QAbstractSpinBox*>()) {
        if (s->property("dravolt_vigilado").toBool())
            continue;
        s->setProperty("dravolt_vigilado", true);
        const QPointer<QAbstractSpinBox> campo(s);
        const auto si_es_del_usuario = [this, campo] {
            if (campo && campo->hasFocus())
                m_cambios = true;
        };
        if (auto* i = qobject_cast<QSpinBox*>(s))
            connect(i, &QSpinBox::valueChanged, this, si_es_del_usuario);
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(s))
            connect(d, &QDoubleSpinBox::valueChanged, this, si_es_del_usuario);
        else if (auto* f = qobject_cast<QDateTimeEdit*>(s))
            connect(f, &QDateTimeEdit::dateTimeChanged, this, si_es_del_usuario);
    }
}

bool AvisoCambios::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != m_ventana)
        return QObject::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::Show:
        if (!m_vigilando)
            vigilo();
        break;
    case QEvent::Close:
        // A dialog asks in its reject(), which its own close runs; any other window asks here.
        if (!qobject_cast<QDialog*>(m_ventana) && !puedo_cerrar()) {
            evento->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}

}  // namespace dravolt
