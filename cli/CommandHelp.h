#pragma once
// korvactl's help: one paragraph per command (what it does, its arguments and
// units, its exit status, an example). --help prints them all, and the manual
// page is made from that text; "help COMMAND" and "COMMAND --help" print one.

#include <QString>
#include <QStringList>

// The whole help text.
QString FullHelp();
// The help of one command; empty when there is no such command.
QString CommandHelpText(const QString& command);
// Every command with a help paragraph, in the order of the help.
QStringList HelpCommands();

// The hint that ends the line of a usage error.
inline constexpr const char* SeeHelp = "see 'korvactl --help'";
