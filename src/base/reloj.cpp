/*
 * Answers the time from one shared fixed moment while a valid one is set, and otherwise from the
 * system clock. A mutex guards that moment, so one thread may set or clear it while others read.
 */
#include "base/reloj.h"

#include <mutex>

namespace dravolt {

namespace {

std::mutex& cerrojo()
{
    static std::mutex m;
    return m;
}

QDateTime& momento_fijo()
{
    static QDateTime m;     // invalid: the system clock runs
    return m;
}

}  // namespace

QDateTime ahora()
{
    {
        std::lock_guard<std::mutex> g(cerrojo());
        if (momento_fijo().isValid())
            return momento_fijo();
    }
    return QDateTime::currentDateTime();
}

QDate hoy()
{
    return ahora().date();
}

void fijo_reloj(const QDateTime& momento)
{
    std::lock_guard<std::mutex> g(cerrojo());
    momento_fijo() = momento;
}

void libero_reloj()
{
    std::lock_guard<std::mutex> g(cerrojo());
    momento_fijo() = QDateTime();
}

}  // namespace dravolt
