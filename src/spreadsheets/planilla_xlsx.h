#pragma once
// Writing a collection of cells as an .xlsx workbook (libxlsxwriter). One rule decides what
// each cell becomes:
//   1. Formula not empty: written instead of Contenido; a formula cell when it starts with "=",
//      else read as the content below.
//   2. A date the listing marked (TCelda::Fecha), or formato "dd/mm/aaaa" with a text that
//      reads as day/month/year: a date cell shown dd/mm/yyyy.
//   3. formato "@": a text cell (leading zeros stay).
//   4. A text that reads entirely as a number with at most 15 significant digits: a number.
//   5. Anything else: a text cell. A text never becomes a formula or a date.
// The text is taken without leading and trailing blanks. Sheets are created up to the highest
// sheet index ("Hoja1", "Hoja2" ...). Colours are Windows colour values, converted to RGB.
// Column widths are in characters, row heights in points. Cells with a negative place or one
// beyond the sheet's limits are left out.

#include <QString>

namespace dravolt {

class TCeldas;

// Writes the workbook to `archivo`. False, with a Spanish reason in `error`, when the file
// cannot be written (the workbook is only written when complete; a partial file is removed).
bool escribo_planilla_xlsx(const TCeldas& celdas, const QString& archivo, QString* error);

// A Windows colour value as 0xRRGGBB; system colours (high byte 0xFF) resolved to their usual
// values. -1 for a value that names no colour (such as "none" or "default").
int rgb_de_color_windows(int color);

}  // namespace dravolt
