#pragma once
// Keyboard access to the menus built from the menu tables: each entry of one menu gets a
// mnemonic (the letter that Alt, or the open menu, selects).

#include <QString>
#include <QStringList>

namespace dravolt {

// The captions of one menu, in their order, each with its mnemonic marked by "&":
// - a caption that already marks one keeps it ("&&" stays a literal ampersand), unless an
//   earlier caption of the menu marks the same letter: its mark then goes;
// - otherwise the first letter or digit (A-Z, 0-9, without regard to case) that no other entry
//   of the menu has taken gets the mark;
// - a caption with no free letter stays without one.
QStringList con_mnemonicos(const QStringList& captions);

// The caption without its mark ("&&" kept).
QString sin_mnemonico(const QString& caption);

// The letter a caption marks with "&" (in lower case); a null character when it marks none.
QChar mnemonico_de(const QString& caption);

}  // namespace dravolt
