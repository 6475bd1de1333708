#pragma once
// One scripted session of the program, as test_i18n runs it once per language (its own
// process, LANGUAGE set): the virtual tracker on a pseudo-terminal that DIR/tracker names,
// the store and the recordings in DIR, a clock that stands still. Every command that notes
// an action in the recording or writes the store is given once; it prints the language it
// started in, the main window's first menu and the locale's decimal point.
// 0 when it ran to its end. Needs Qt Widgets and a QApplication.

#include <QString>

int RunLanguageSession(const QString& dir);
