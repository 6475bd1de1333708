#pragma once
#include <QCoreApplication>
#include <QString>
#include <stdexcept>

// The port's not-open error: raised by a write while the port is closed. It ends
// the command and is shown by the handler guard of the window that started it.
class EPortNotOpen : public std::runtime_error {
public:
    EPortNotOpen() : std::runtime_error(QT_TRANSLATE_NOOP("EPortNotOpen", "Port Not Open")) {}
    // As a window shows it: in the operator's language (what() keeps the words as written).
    virtual QString shownText() const { return QCoreApplication::translate("EPortNotOpen", what()); }

protected:
    explicit EPortNotOpen(const std::string& text) : std::runtime_error(text) {}
};
