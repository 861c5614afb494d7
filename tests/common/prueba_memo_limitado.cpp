/*
 * Drives a MemoLimitado with simulated keys and pastes, then compares the text left in it with the
 * text expected. The tests build the local Memo fixture, which sets the text and the caret or
 * selection, and act on its widget. Two of them walk a table of cases with a fresh widget per
 * case, so nothing carries over; the Enter test chains its keys, so there each step depends on the
 * one before.
 */
#include "widgets/memo_limitado.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

// A memo of 10 characters at most holding `texto`, the caret at the end or the selection given.
struct Memo {
    MemoLimitado m{10};
    explicit Memo(const QString& texto, int desde = -1, int hasta = -1)
    {
        // The text goes in first: replacing the whole text resets the caret, so a selection made
        // earlier would be lost.
        m.setPlainText(texto);
        QTextCursor c = m.textCursor();
        if (desde >= 0) {
            // The first call moves the anchor too and the second keeps it: 2 and 5 over
            // "abcdefghij" select "cde".
            c.setPosition(desde);
            c.setPosition(hasta, QTextCursor::KeepAnchor);
        } else {
            c.movePosition(QTextCursor::End);
        }
        // textCursor() hands out a copy, so the moves above reach the widget only through this
        // call.
        m.setTextCursor(c);
    }
};

}  // namespace

TEST(MemoLimitado, ElTecladoNoPasaDelMaximo)
{
    struct Caso {
        const char* nombre;
        QString texto;
        int desde, hasta;           // the selection, or -1 for the caret at the end
        QString teclas;
        QString queda;
    };
    // From "abc", seven of the ten keys fit (3 + 7 = 10) and k, l and m are dropped. Replacing
    // three characters with two gives 10 - 3 + 2 = 9.
    const Caso casos[] = {
        {"se escribe hasta el maximo", QStringLiteral("abc"), -1, -1, QStringLiteral("defghijklm"), QStringLiteral("abcdefghij")},
        {"lleno: no entra nada mas", QStringLiteral("abcdefghij"), -1, -1, QStringLiteral("x"), QStringLiteral("abcdefghij")},
        {"lo seleccionado se reemplaza", QStringLiteral("abcdefghij"), 2, 5, QStringLiteral("XY"), QStringLiteral("abXYfghij")},
        {"un texto del programa mas largo se conserva", QStringLiteral("abcdefghijkl"), -1, -1, QStringLiteral("x"),
         QStringLiteral("abcdefghijkl")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Memo memo(c.texto, c.desde, c.hasta);
        QTest::keyClicks(&memo.m, c.teclas);
        EXPECT_EQ(memo.m.toPlainText(), c.queda);
    }
}

TEST(MemoLimitado, EnterBorrarYControlEnElLimite)
{
    Memo lleno(QStringLiteral("abcdefghij"));
    QTest::keyClick(&lleno.m, Qt::Key_Return);
    EXPECT_EQ(lleno.m.toPlainText(), QStringLiteral("abcdefghij")) << "a new line would pass the maximum";
    // Backspace leaves 9 characters, so the line break now fits as the tenth.
    QTest::keyClick(&lleno.m, Qt::Key_Backspace);
    QTest::keyClick(&lleno.m, Qt::Key_Return);
    EXPECT_EQ(lleno.m.toPlainText(), QStringLiteral("abcdefghi\n"));

    // A longer text the program set is shortened from the keyboard, one key at a time.
    Memo largo(QStringLiteral("abcdefghijkl"));
    QTest::keyClick(&largo.m, Qt::Key_Backspace);
    EXPECT_EQ(largo.m.toPlainText(), QStringLiteral("abcdefghijk"));
    QTest::keyClick(&largo.m, Qt::Key_Home);
    QTest::keyClick(&largo.m, Qt::Key_Delete);
    EXPECT_EQ(largo.m.toPlainText(), QStringLiteral("bcdefghijk"));
    QTest::keyClick(&largo.m, Qt::Key_A, Qt::ControlModifier);   // select all, a shortcut: never refused
    EXPECT_EQ(largo.m.textCursor().selectedText(), QStringLiteral("bcdefghijk"));
}

TEST(MemoLimitado, LoPegadoEntraEnteroONoEntra)
{
    struct Caso {
        const char* nombre;
        QString texto;
        int desde, hasta;
        QString pegado;
        QString queda;
    };
    // 3 + 7 fills the memo exactly, 3 + 8 = 11 is refused whole, and 10 - 8 + 8 = 10 fits because
    // the selected text makes room.
    const Caso casos[] = {
        {"entra", QStringLiteral("abc"), -1, -1, QStringLiteral("1234567"), QStringLiteral("abc1234567")},
        {"no entra: no se corta, se rechaza", QStringLiteral("abc"), -1, -1, QStringLiteral("12345678"), QStringLiteral("abc")},
        {"reemplaza lo seleccionado", QStringLiteral("abcdefghij"), 0, 8, QStringLiteral("12345678"),
         QStringLiteral("12345678ij")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Memo memo(c.texto, c.desde, c.hasta);
        QApplication::clipboard()->setText(c.pegado);
        memo.m.paste();
        EXPECT_EQ(memo.m.toPlainText(), c.queda);
    }
}
