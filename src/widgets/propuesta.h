#pragma once
// What the program proposes for a field the clerk may fill himself (a truck's usual driver and
// trailer, the itinerary of the places chosen): a proposal goes only into an empty field, or over
// the last proposal while the field still holds it as it was put there. Anything else in the
// field is the clerk's (or the document's own) and stays.

#include <optional>
#include <utility>

namespace dravolt {

template <typename T>
class Propuesta {
public:
    // Proposes `valor` for the field that now holds `actual` (`vacio`: it holds nothing): when
    // the field is free, `pongo(valor)` puts it there and answers what the field holds after it,
    // which is remembered as the last proposal when it is the value proposed (a value the field
    // cannot take is no proposal). True when the field was free.
    template <typename Pongo>
    bool propongo(const T& actual, bool vacio, const T& valor, Pongo&& pongo)
    {
        if (!vacio && !(m_ultima && *m_ultima == actual))
            return false;
        T queda = std::forward<Pongo>(pongo)(valor);
        if (queda == valor)
            m_ultima = std::move(queda);
        else
            m_ultima.reset();
        return true;
    }
    // A field filled from the document, or cleared with it: nothing in it is a proposal.
    void olvido() { m_ultima.reset(); }

private:
    std::optional<T> m_ultima;
};

}  // namespace dravolt
