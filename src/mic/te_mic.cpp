#include "mic/te_mic.h"

namespace dravolt {

pais_paso& paises_paso::add()
{
    m_items.push_back(std::make_unique<pais_paso>());
    return *m_items.back();
}

pais_paso* paises_paso::get_item(int i)
{
    if (i < 0 || i >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(i)].get();
}

}  // namespace dravolt
