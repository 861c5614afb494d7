#pragma once
// The program's version, as the build names it (CMake's project version, four parts). Only the
// generated version_programa.cpp of the build folder holds the number, so a new version
// recompiles that one file.

namespace dravolt {

const char* version_programa();

}  // namespace dravolt
