#pragma once
// While one of these exists, the look-ups of ini files (base/ajustes.h) list each folder once
// for each name looked for and reuse that listing, and each file is looked for once: where it
// was found, or that it was found nowhere, is kept. The start-up asks for the same missing file
// in the same folders several times, and the current folder may be a large one.

namespace dravolt {

class ListadosEnMemoria {
public:
    ListadosEnMemoria();
    ~ListadosEnMemoria();
    ListadosEnMemoria(const ListadosEnMemoria&) = delete;
    ListadosEnMemoria& operator=(const ListadosEnMemoria&) = delete;
};

}  // namespace dravolt
