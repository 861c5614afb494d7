#pragma once
// An ordered collection of detail records that owns its items: the shape every detail list of
// a document shares (the lines, containers, seals and images of a manifest or a CRT). Positions
// count from 0; asking for a position past either end gives no item and removes nothing.
// Collections with look-ups of their own derive from it and reach the items through m_items.

#include <cstddef>
#include <memory>
#include <vector>

namespace dravolt {

template <typename T>
class Coleccion {
public:
    T& add()                                        // a new, default item at the end
    {
        m_items.push_back(std::make_unique<T>());
        return *m_items.back();
    }

    T* get_item(int i)                              // none past the last one
    {
        return dentro(i) ? m_items[static_cast<std::size_t>(i)].get() : nullptr;
    }

    const T* get_item(int i) const
    {
        return dentro(i) ? m_items[static_cast<std::size_t>(i)].get() : nullptr;
    }

    int Count() const { return static_cast<int>(m_items.size()); }

    void elimino(int i)                             // the ones after it move up
    {
        if (dentro(i))
            m_items.erase(m_items.begin() + i);
    }

    void inicializar() { m_items.clear(); }         // removes every item

    // The items in their order, for range-for and the standard algorithms (each element is the
    // owning pointer).
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    // Makes this collection an item-by-item copy of `otra`.
    void copio(const Coleccion& otra)
    {
        if (this == &otra)
            return;
        m_items.clear();
        for (const auto& i : otra.m_items)
            m_items.push_back(std::make_unique<T>(*i));
    }

    std::vector<std::unique_ptr<T>> m_items;

private:
    bool dentro(int i) const { return i >= 0 && i < Count(); }
};

}  // namespace dravolt
