#pragma once
// The conventions of the report engine that report definitions do not carry. Each is one
// constant here, to be checked against a printout of the forms as they were printed before.

namespace dravolt::motor {

// Positions and sizes of objects are 96-dpi pixels, measured from the corner of the page's left
// and top margins.
inline constexpr double kPixelesPorPulgada = 96.0;
inline constexpr double kMilimetrosPorPulgada = 25.4;
inline constexpr bool kOrigenEnMargen = true;

// Memo text: inner margin left and right and at the top, extra spacing between lines (pixels);
// top aligned, word wrap, clipped to the memo's box.
inline constexpr double kMargenTextoHorizontal = 2.0;
inline constexpr double kMargenTextoSuperior = 1.0;
inline constexpr double kInterlineadoExtra = 2.0;

// The font of a memo with ParentFont, and of one whose definition gives no usable size.
inline constexpr const char* kFuentePagina = "Arial";
inline constexpr double kPuntosFuentePagina = 10.0;

// Frames and lines without a usable Frame.Width are this many pixels wide.
inline constexpr double kAnchoMarcoPorDefecto = 1.0;

// The corner radius of skRoundRectangle, as a part of the shorter side.
inline constexpr double kRadioRectanguloRedondeado = 0.125;

// The background is stretched over the whole paper; pictures keep their proportions inside
// their box, at its top-left corner; scale mode fits the page uniformly at the sheet's top-left.
inline constexpr bool kFondoSobrePapelEntero = true;
inline constexpr bool kImagenConservaProporcion = true;

}  // namespace dravolt::motor
