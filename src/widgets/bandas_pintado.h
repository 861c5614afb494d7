#pragma once
// Painting in bands. Qt's raster painter splits a shape of 96 lines or more (the rows of a fill,
// the pixels of a line drawn in a translucent colour) among its thread pool and makes the
// window's thread wait for the pieces, which costs it far more than painting them alone. What is
// painted in bands no longer than kBandaPintado, each under its own clip, the window's thread
// paints alone, with the same pixels.

#include <QRect>

#include <algorithm>
#include <vector>

namespace dravolt {

inline constexpr int kBandaPintado = 64;

// `area` cut across its length into bands of at most kBandaPintado: rows one under the other
// when `largo` is vertical, columns side by side when it is horizontal. Empty for an empty area.
inline std::vector<QRect> bandas_de_pintado(const QRect& area, Qt::Orientation largo)
{
    std::vector<QRect> bandas;
    if (area.isEmpty())
        return bandas;
    if (largo == Qt::Vertical) {
        for (int y = area.top(); y <= area.bottom(); y += kBandaPintado)
            bandas.emplace_back(area.left(), y, area.width(), std::min(kBandaPintado, area.bottom() - y + 1));
    } else {
        for (int x = area.left(); x <= area.right(); x += kBandaPintado)
            bandas.emplace_back(x, area.top(), std::min(kBandaPintado, area.right() - x + 1), area.height());
    }
    return bandas;
}

}  // namespace dravolt
