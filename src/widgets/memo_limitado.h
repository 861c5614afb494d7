#pragma once
// A memo that takes at most a number of characters from the keyboard, a paste or a drop, as a
// line edit's maximum length does: a key or a paste that would pass it is refused whole, with a
// beep, and nothing already typed is cut. A text the program sets is kept as it is, however long,
// and the clerk may shorten it.

#include <QPlainTextEdit>

class QKeyEvent;
class QMimeData;

namespace dravolt {

class MemoLimitado : public QPlainTextEdit {
public:
    MemoLimitado(int maximo, QWidget* padre = nullptr);

    int maximo() const { return m_maximo; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* origen) override;

private:
    // Whether replacing the selection with `texto` keeps the memo within its maximum, or at least
    // does not make it longer.
    bool cabe(const QString& texto) const;

    int m_maximo;
};

}  // namespace dravolt
