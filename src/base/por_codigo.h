#pragma once
// A value looked up once per code while one list or document is written: the first call for a
// code asks the look-up, later calls answer what it answered. It lives only as long as that
// work, so nothing read through it outlives it.

#include <functional>
#include <unordered_map>
#include <utility>

namespace dravolt {

template <typename T, typename Codigo = int>
class PorCodigo {
public:
    explicit PorCodigo(std::function<T(Codigo)> consulta) : m_consulta(std::move(consulta)) {}

    // The value of `codigo`; the reference stays valid as long as this object.
    const T& operator()(const Codigo& codigo)
    {
        auto it = m_valores.find(codigo);
        if (it == m_valores.end())
            it = m_valores.emplace(codigo, m_consulta(codigo)).first;
        return it->second;
    }

private:
    std::function<T(Codigo)> m_consulta;
    std::unordered_map<Codigo, T> m_valores;
};

}  // namespace dravolt
