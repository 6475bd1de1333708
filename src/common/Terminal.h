#pragma once
#include <QString>

// Where terminal lines go: the main window's text area, a line list in tests,
// standard output in the command-line companion.
class ITerminal {
public:
    virtual ~ITerminal() = default;
    virtual int lineCount() const = 0;
    virtual void deleteFirstLine() = 0;
    virtual void appendLine(const QString& line) = 0;
};
