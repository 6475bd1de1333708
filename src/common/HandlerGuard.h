#pragma once
// The one guard around every handler that can reach the port: the port's
// not-open error (and any other error that would otherwise cross the event
// loop) ends the command and is shown to the operator; the program goes on.

#include "OperatorDialogs.h"
#include "../link/PortError.h"

#include <QString>
#include <exception>

template <typename Handler>
void Guarded(IOperatorDialogs& dialogs, Handler&& handler) {
    try {
        handler();
    } catch (const EPortNotOpen& e) {
        dialogs.showMessage(QString::fromLatin1(e.what()));
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromLocal8Bit(e.what()));
    }
}
