// The version of what links the program's code but is not installed: the tests, the benchmarks
// and the build's own tools. It is fixed, so that a new commit, which gives the two programs a
// new version (paquete/version_programa.cpp.in), relinks only them.
#include "platform/version_programa.h"

namespace dravolt {

const char* version_programa()
{
    return "0.0.0.0";
}

}  // namespace dravolt
