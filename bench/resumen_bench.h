#pragma once
// The line every benchmark prints per measure for scripts/bench's closing table: what was
// measured, the engine, the program's time, the floor's time (the least work a correct program
// does for the same result: the same rows read and written, the same durable commits) and their
// ratio. scripts/bench takes these lines out of the benchmark's own output and prints them
// together at the end.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(nombre) ((void)(nombre))
#endif

namespace dravolt::bench {

// One timed run of one side, counted apart under callgrind when DRAVOLT_TRAMOS is set: with
// `--collect-atstart=no` only the instructions between its start and its end are collected, and
// they are written out under its name ("programa", "piso", ...) when it ends; scripts/instrucciones
// adds them up per name. The load of a shared machine changes wall-clock times by a factor of two,
// not the instructions a run executes. Without the variable (a profile of chosen functions with
// --toggle-collect) it does nothing.
class Tramo {
public:
    explicit Tramo(const char* nombre) : m_nombre(activo() ? nombre : nullptr)
    {
        if (m_nombre)
            CALLGRIND_TOGGLE_COLLECT;
    }
    ~Tramo() { termino(); }
    // Ends the run here rather than at the end of the scope.
    void termino()
    {
        if (!m_nombre)
            return;
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(m_nombre);
        m_nombre = nullptr;
    }
    Tramo(const Tramo&) = delete;
    Tramo& operator=(const Tramo&) = delete;

private:
    static bool activo()
    {
        static const bool a = std::getenv("DRAVOLT_TRAMOS") != nullptr;
        return a;
    }
    const char* m_nombre;
};

// `medida` and `motor` without tabs; times in seconds (any unit, the same for both).
inline void resumen(const char* medida, const char* motor, double programa_s, double piso_s)
{
    std::printf("RESUMEN\t%s\t%s\t%.6f\t%.6f\t%.2f\n", medida, motor, programa_s, piso_s,
                piso_s > 0 ? programa_s / piso_s : 0.0);
    std::fflush(stdout);
}

// One side of a measure taken in turns: `antes` sets the run up (not timed), `paso` is timed.
struct Lado {
    std::function<void()> antes;
    std::function<void()> paso;
    const char* nombre = nullptr;   // its name under callgrind (Tramo); "lado <n>" when none
};

// When a measure taken in turns stops: after at least `vueltas` rounds once the timed runs of all
// the sides add up to `total_s` seconds, or after `vueltas_minimas` once they add up to
// `total_largo_s` (a long measure needs fewer rounds), and never after more than `tope`.
struct Vueltas {
    int vueltas = 15;
    double total_s = 1.0;
    int vueltas_minimas = 5;
    double total_largo_s = 3.0;
    int tope = 2000;
};

// The fastest run of each side, in seconds, the sides run in turn (the first, the second, ...,
// the first again), each run right after its own `antes`. A slow moment of the machine or of the
// server (a checkpoint, a sync, another process) then falls on whichever side runs in it, about
// as often on one as on the other, and not on all the runs of one side as when each side's runs
// come one after the other. A short measure gets many rounds, so each side's fastest is one of
// many quiet moments.
inline std::vector<double> alterno(const std::vector<Lado>& lados, const Vueltas& v = {})
{
    using reloj = std::chrono::steady_clock;
    std::vector<double> mejor(lados.size(), 1e300);
    double total = 0;
    for (int vuelta = 1;; ++vuelta) {
        for (size_t i = 0; i < lados.size(); ++i) {
            if (lados[i].antes)
                lados[i].antes();
            const auto inicio = reloj::now();
            {
                static const char* const sin_nombre[] = {"lado 1", "lado 2", "lado 3", "lado 4"};
                const Tramo tramo(lados[i].nombre ? lados[i].nombre : sin_nombre[std::min<size_t>(i, 3)]);
                lados[i].paso();
            }
            const double s = std::chrono::duration<double>(reloj::now() - inicio).count();
            mejor[i] = std::min(mejor[i], s);
            total += s;
        }
        if ((vuelta >= v.vueltas && total >= v.total_s) || (vuelta >= v.vueltas_minimas && total >= v.total_largo_s)
            || vuelta >= v.tope)
            return mejor;
    }
}

}  // namespace dravolt::bench
