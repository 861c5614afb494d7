#pragma once
// A value looked up once per code while one list or document is written: the first call for a
// code asks the look-up, later calls answer what it answered. It lives only as long as that
// work, so nothing read through it outlives it.

#include <functional>
#include <unordered_map>
#include <utility>

namespace dravolt {

template <typename T>
class PorCodigo {
public:
    explicit PorCodigo(std::function<T(int)> consulta) : m_consulta(std::move(consulta)) {}

    // The value of `codigo`; the reference stays valid as long as this object.
    const T& operator()(int codigo)
    {
        auto it = m_valores.find(codigo);
        if (it == m_valores.end())
            it = m_valores.emplace(codigo, m_consulta(codigo)).first;
        return it->second;
    }

private:
    std::function<T(int)> m_consulta;
    std::unordered_map<int, T> m_valores;
};

}  // namespace dravolt
