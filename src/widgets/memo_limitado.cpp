/*
 * Keys and pasted or dropped text both ask cabe for the resulting length before QPlainTextEdit
 * gets them.
 */
#include "widgets/memo_limitado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace dravolt {

MemoLimitado::MemoLimitado(int maximo, QWidget* padre) : QPlainTextEdit(padre), m_maximo(maximo) {}

bool MemoLimitado::cabe(const QString& texto) const
{
    const qsizetype ahora = toPlainText().size();
    const QTextCursor c = textCursor();
    // The selection is about to be replaced, so it is subtracted: with a maximum of 10, a
    // 12-character text with 3 selected takes one letter (10), with none selected it refuses it
    // (13).
    const qsizetype despues = ahora - (c.selectionEnd() - c.selectionStart()) + texto.size();
    return despues <= m_maximo || despues <= ahora;
}

void MemoLimitado::keyPressEvent(QKeyEvent* e)
{
    const bool nueva_linea = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QString texto = nueva_linea ? QStringLiteral("\n") : e->text();
    // Shortcuts, Backspace, Delete and arrows yield no printable text here, so they still work in
    // a full memo.
    const bool escribe = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !texto.isEmpty()
                         && (nueva_linea || texto.at(0).isPrint() || (texto.at(0) == QLatin1Char('\t') && !tabChangesFocus()));
    if (escribe && !isReadOnly() && !cabe(texto)) {
        QApplication::beep();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void MemoLimitado::insertFromMimeData(const QMimeData* origen)
{
    if (origen && origen->hasText() && !cabe(origen->text())) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::insertFromMimeData(origen);
}

}  // namespace dravolt
