#pragma once
// Text from outside the program (the tracker's lines, identity and log, a line of an
// inventory file) as it may stand among the program's own lines: every control character
// made visible, so that a CR, LF or escape sequence can neither start a line of its own
// nor move a terminal's cursor. "\x1b" for the controls of one byte (C0, DEL, C1),
// "\u202e" for the invisible format and separator characters beyond them. Everything
// else, a backslash included, stays as it is. JSON needs none of this: it escapes them.

#include <QString>

QString VisibleText(const QString& text);
// The same, at most `maxChars` characters of the text, "..." marking a cut.
QString VisibleText(const QString& text, qsizetype maxChars);
