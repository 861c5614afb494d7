#include "widgets/dialogos_mensajes.h"

#include "base/pregunta_ok.h"
#include "widgets/teclas_anticipadas.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace dravolt {

namespace {

bool pregunta(QMessageBox::Icon icono, const QString& titulo, const QString& texto, bool ok_por_defecto = false)
{
    QMessageBox box(icono, titulo, texto, QMessageBox::No | QMessageBox::Ok);
    // Questions guard deletions and other steps that cannot be undone: Enter and Escape both
    // answer No, so only a deliberate OK goes on. A question on the very step the user asked
    // for, which destroys nothing, takes OK on Enter; Escape still answers No.
    box.setDefaultButton(ok_por_defecto ? QMessageBox::Ok : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Ok;
}

void aviso(QMessageBox::Icon icono, const QString& titulo, const QString& texto)
{
    QMessageBox box(icono, titulo, texto, QMessageBox::Ok);
    box.exec();
}

bool muestro_dialogo(const Mensaje& m)
{
    switch (m.tipo) {
    case TipoMensaje::Error:
        aviso(QMessageBox::Critical, QStringLiteral("Error"), m.texto);
        return false;
    case TipoMensaje::Informacion:
        aviso(QMessageBox::Information, QStringLiteral("Información"), m.texto);
        return false;
    case TipoMensaje::Advertencia:
        return pregunta(QMessageBox::Warning, QStringLiteral("Advertencia"), m.texto);
    case TipoMensaje::PreguntaError:
        return pregunta(QMessageBox::Critical, QStringLiteral("Error"), m.texto);
    case TipoMensaje::Confirmacion:
        return pregunta(QMessageBox::Question, QStringLiteral("Confirmación"), m.texto);
    case TipoMensaje::PreguntaInformacion:
        // A yes-or-no question (a deletion, an export) looks like one, not like a notice.
        return pregunta(QMessageBox::Question, QStringLiteral("Confirmación"), m.texto, pregunta_con_ok_por_defecto());
    case TipoMensaje::ErrorSistema: {
        QWidget* w = creo_ventana_error_sistema(m.texto);
        static_cast<QDialog*>(w)->exec();
        delete w;
        return false;
    }
    }
    return false;
}

}  // namespace

bool ManejadorDialogos::muestro(const Mensaje& m)
{
    // What the user typed while the step that ends in this message held the window is given
    // back to it, not thrown away when the box opens.
    TeclasAnticipadas anticipadas;
    const bool ok = muestro_dialogo(m);
    anticipadas.devuelvo();
    return ok;
}

QWidget* creo_ventana_error_sistema(const QString& texto)
{
    auto* f = new QDialog(nullptr);
    f->setObjectName(QStringLiteral("ErrorSistema"));
    f->setWindowTitle(QStringLiteral("Error de sistema"));
    f->resize(612, 335);
    auto* lay = new QVBoxLayout(f);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* memo = new QPlainTextEdit(f);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setPlainText(texto);
    lay->addWidget(memo, 1);
    auto* panel = new QFrame(f);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFixedHeight(41);
    lay->addWidget(panel);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        f->move(g.center() - QPoint(306, 167));
    }
    return f;
}

void muestro_64_bits(QLabel* etiqueta)
{
    etiqueta->setText(QStringLiteral("64"));
    QPalette p = etiqueta->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
    etiqueta->setPalette(p);
}

}  // namespace dravolt
