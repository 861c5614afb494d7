#pragma once
// A list in memory that also records the image (state icon) of each row, as the list views of
// the manifest lists receive it.

#include "base/lista_items.h"
#include "mic/te_mic.h"

#include <vector>

namespace dravolt::pruebas {

class ListaConImagenes : public ListaEnMemoria, public ImagenesDeFilas {
public:
    void limpio() override
    {
        ListaEnMemoria::limpio();
        imagenes.clear();
    }
    void imagen_ultima_fila(int indice) override { imagenes.push_back(indice); }
    std::vector<int> imagenes;
};

}  // namespace dravolt::pruebas
