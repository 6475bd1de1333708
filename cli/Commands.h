#pragma once
// The remote commands of korvactl as typed: each is checked completely before
// anything is sent, then runs its function of RemoteCommands.h.

#include "CommandResult.h"

#include <QStringList>
#include <functional>
#include <stdexcept>

class TRemote;
struct TIROM;
class TUtil;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
    // A file or a value refused with its own reason in full: no hint at the help is added.
    bool brief = false;
};
// A usage error told in one line.
inline UsageError Refused(const std::string& why) {
    UsageError e(why);
    e.brief = true;
    return e;
}

// One parsed remote command, ready to run against any tracker.
using RemoteCommand = std::function<CommandResult(TRemote&)>;

// A check that needs the stored parameter block (the window's current block): throws
// UsageError. Run before the port is opened.
using BlockCheck = std::function<void(const TIROM& block)>;

// Parses one remote command and its arguments, with the windows' checks and limits; throws
// UsageError when they are wrong. Returns an empty function when `name` is not a remote
// command. blockCheck receives what can only be checked against the stored block (set-pos's
// travel ranges); the command must not run before it has passed.
RemoteCommand ParseRemoteCommand(const QString& name, const QStringList& args, TUtil& util,
                                 BlockCheck* blockCheck = nullptr, ResultForm form = ResultForm::Named);

// A 32-bit address as typed: decimal, or hexadecimal after "0x" or "$" (as the memory
// window reads it). Throws UsageError naming `what`.
uint32_t ParseAddressArg(const QString& s, const char* what = "ADDR");
