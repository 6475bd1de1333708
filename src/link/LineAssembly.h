#pragma once
// The terminal line assembly: the text that the controller prints between
// frames, one character at a time, into lines. Pure code, checked alone.

#include "common/AT91def.h"

#include <QString>

// Takes one character of text. CR or LF ends a line, unless it is the second character
// of a CR LF or LF CR pair, which is dropped. A line keeps its first 256 characters, and
// a zero character cuts it when it is handed on. Returns true when `c` completed a line,
// which is then in `line`.
bool AssembleLine(TCurLine& cline, char16_t c, QString& line);

// The unfinished line as it stands, when the text breaks off (the port lost); false when
// nothing waits. The line is then empty.
bool TakeUnfinishedLine(TCurLine& cline, QString& line);
