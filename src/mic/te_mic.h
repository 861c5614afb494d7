#pragma once
// The manifest's detail items. For now: the countries a truck crosses between departure and
// destination, each with where it enters and where it leaves the country.

#include <QString>

#include <memory>
#include <vector>

namespace dravolt {

// One country of passage: the country, and the city, customs office and operative place of
// entry and of exit (codes; 0 for none).
class pais_paso {
public:
    int pais = 0;
    int ciudad_entrada = 0;
    int aduana_entrada = 0;
    int lugar_entrada = 0;
    int ciudad_salida = 0;
    int aduana_salida = 0;
    int lugar_salida = 0;
    QString operacion;      // change code: "A" new, "M" modified, "B" removed, empty nothing pending
    bool numerado = false;  // customs has numbered it
};

// The countries of passage of a manifest, in their order; the collection owns its items.
class paises_paso {
public:
    pais_paso& add();                   // a new, empty item at the end
    pais_paso* get_item(int i);         // none past the last item
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    std::vector<std::unique_ptr<pais_paso>> m_items;
};

}  // namespace dravolt
