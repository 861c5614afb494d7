/*
 * Checks that a fixed moment governs both the current time and date until it is released
 * explicitly, by leaving a block, or by fixing an invalid moment.
 */
#include "base/reloj.h"

#include <gtest/gtest.h>

using namespace dravolt;

TEST(Reloj, MomentoFijoHastaLiberarlo)
{
    const QDateTime fijo(QDate(2023, 6, 12), QTime(8, 30, 0));
    fijo_reloj(fijo);
    EXPECT_EQ(ahora(), fijo);
    EXPECT_EQ(hoy(), QDate(2023, 6, 12));
    libero_reloj();
    const QDateTime sistema = QDateTime::currentDateTime();
    // The two clock readings happen at different instants, so a few seconds' difference is
    // allowed.
    EXPECT_LE(std::llabs(ahora().secsTo(sistema)), 5);
    EXPECT_EQ(hoy(), QDate::currentDate());
}

TEST(Reloj, RelojFijoPorBloqueYMomentoInvalidoLibera)
{
    {
        RelojFijo reloj(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
        EXPECT_EQ(hoy(), QDate(1999, 12, 31));
    }
    EXPECT_NE(hoy(), QDate(1999, 12, 31));
    fijo_reloj(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    fijo_reloj(QDateTime());
    EXPECT_NE(hoy(), QDate(2001, 1, 1));
}
