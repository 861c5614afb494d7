#pragma once
// Waiting in tests. A wait lets Qt's events run, ends as soon as what it waits for holds, and
// gives up only after a limit meant for a loaded machine; a wait that gives up fails the test
// naming what it waited for. No test sleeps a fixed time instead.
//
//     ASSERT_ESPERA(f.btnOk->isEnabled());
//     EXPECT_ESPERA(servidor.cantidad_pedidos() == 2u) << "the second request";

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

namespace dravolt::pruebas {

// How long a wait lasts at most, in milliseconds. A wait ends as soon as its condition holds, so
// the limit costs nothing when the test passes; it is set for a busy machine, where starting the
// desktop's mail program through xdg-open took more than 30 s.
inline constexpr int kLimiteEspera = 120000;

// Lets events run until `condicion` holds; false when the limit passed first.
template <typename F>
[[nodiscard]] bool espero_que(F&& condicion, int limite_ms = kLimiteEspera)
{
    return QTest::qWaitFor(std::forward<F>(condicion), limite_ms);
}

// Puts the keyboard in `campo` as a click would: its window active again (on the offscreen
// platform a window a dialog closed over stays inactive) and the focus in the field. True once
// the field truly holds the keyboard; false when the limit passed first.
[[nodiscard]] inline bool doy_foco(QWidget* campo)
{
    QWidget* ventana = campo->window();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    campo->setFocus();
    return espero_que([campo] { return QApplication::focusWidget() == campo; });
}

}  // namespace dravolt::pruebas

// Waits for the condition (an expression of the test's scope); when the limit passes first, a
// failure that names it (ASSERT_: fatal, returns from the function; EXPECT_: the test goes on).
#define ASSERT_ESPERA(condicion)                                                                          \
    ASSERT_TRUE(::dravolt::pruebas::espero_que([&]() -> bool { return static_cast<bool>(condicion); })) \
        << "waited " << ::dravolt::pruebas::kLimiteEspera / 1000 << " s for: " #condicion " "
#define EXPECT_ESPERA(condicion)                                                                          \
    EXPECT_TRUE(::dravolt::pruebas::espero_que([&]() -> bool { return static_cast<bool>(condicion); })) \
        << "waited " << ::dravolt::pruebas::kLimiteEspera / 1000 << " s for: " #condicion " "
// Gives the field the keyboard (doy_foco); a fatal failure naming it when the focus never arrives.
#define ASSERT_FOCO(campo)                                                                                \
    ASSERT_TRUE(::dravolt::pruebas::doy_foco(campo))                                                      \
        << "waited " << ::dravolt::pruebas::kLimiteEspera / 1000 << " s for the focus in " #campo " "
