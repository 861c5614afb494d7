#pragma once
// The program's version, as the build names it (CMake's project version, four parts: the
// release and the build number). Only the generated version_programa.cpp of the build folder
// holds the number, linked into the two programs; what else links the program's code carries a
// fixed version (paquete/version_fija.cpp).

namespace dravolt {

const char* version_programa();

}  // namespace dravolt
