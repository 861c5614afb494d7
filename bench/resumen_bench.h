#pragma once
// The line every benchmark prints per measure for scripts/bench's closing table: what was
// measured, the engine, the program's time, the floor's time (the least work a correct program
// does for the same result: the same rows read and written, the same durable commits) and their
// ratio. scripts/bench takes these lines out of the benchmark's own output and prints them
// together at the end.

#include <cstdio>

namespace dravolt::bench {

// `medida` and `motor` without tabs; times in seconds (any unit, the same for both).
inline void resumen(const char* medida, const char* motor, double programa_s, double piso_s)
{
    std::printf("RESUMEN\t%s\t%s\t%.6f\t%.6f\t%.2f\n", medida, motor, programa_s, piso_s,
                piso_s > 0 ? programa_s / piso_s : 0.0);
    std::fflush(stdout);
}

}  // namespace dravolt::bench
