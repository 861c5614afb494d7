#pragma once
// Scroll bars painted from a kept picture. The style draws a long scroll bar (a list's horizontal
// bar as wide as the list, a tall vertical one) as fills and translucent lines along its whole
// length, which Qt's raster painter hands to its thread pool in pieces while the window's thread
// waits: a list's 840-pixel horizontal bar, 48 hand-overs at every showing of its window. A bar
// at rest (the pointer neither over it nor pressed) is drawn once by the same style from the same
// option as QScrollBar draws itself, kept, and copied onto the bar while nothing it was drawn
// from changes (size, range, position, steps, state, direction, palette, style, pixel ratio):
// the same pixels. A bar being hovered, pressed or dragged, one the style draws as transient and
// one the style leaves translucent anywhere are left to Qt's own painting.

class QAbstractScrollArea;
class QScrollBar;

namespace dravolt {

// Both scroll bars of `area` (those it has now) painted from their kept pictures.
void barras_guardadas(QAbstractScrollArea* area);
// The same for one scroll bar; what keeps its picture belongs to the bar.
void barra_guardada(QScrollBar* barra);

}  // namespace dravolt
