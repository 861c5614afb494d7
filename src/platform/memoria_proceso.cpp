/*
 * Tunes glibc's malloc; does nothing elsewhere.
 */
#include "platform/memoria_proceso.h"

#include <malloc.h>

namespace dravolt {

void preparo_memoria_proceso()
{
#if defined(__GLIBC__)
    // Also turns off glibc's dynamic threshold adjustment.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

}  // namespace dravolt
