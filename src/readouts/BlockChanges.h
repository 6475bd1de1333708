#pragma once
// What a step that writes a parameter block would change, for the question asked
// before it: one line per value that differs, in the editor's units.

#include "params/IROM.h"

#include <QString>

// "Io: 0.600 -> 0.750" for each value in which `to` differs from `from`, one a line, in
// the block's order (at most `most`, then "... and N more"); "none" when nothing differs.
QString BlockChangeLines(const TIROM& from, const TIROM& to, const Gears& g, int most = 20);
