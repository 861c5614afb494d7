#pragma once
// The program's one clock. Every rule that depends on today's date or the current time reads
// it here, so that tests can set a fixed moment and date cut-overs can be checked on both sides.

#include <QDate>
#include <QDateTime>

namespace dravolt {

// The current local date and time, or the fixed moment while one is set.
QDateTime ahora();
// The date of ahora().
QDate hoy();

// From now on ahora() answers this moment (an invalid one frees the clock).
void fijo_reloj(const QDateTime& momento);
// Back to the system clock.
void libero_reloj();

// Sets a fixed moment for the life of the object and frees the clock afterwards.
class RelojFijo {
public:
    explicit RelojFijo(const QDateTime& momento) { fijo_reloj(momento); }
    ~RelojFijo() { libero_reloj(); }
    RelojFijo(const RelojFijo&) = delete;
    RelojFijo& operator=(const RelojFijo&) = delete;
};

}  // namespace dravolt
