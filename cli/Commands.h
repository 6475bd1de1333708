#pragma once
// The remote commands of korvactl as typed: each is checked completely before
// anything is sent, then runs its function of commands/RemoteCommands.h, on one
// tracker or on each tracker of a park.

#include "commands/CommandResult.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class IClock;
class TRemote;
struct TIROM;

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

// A check that needs the stored parameter block (the window's current block): throws
// UsageError. Run before the port is opened.
using BlockCheck = std::function<void(const TIROM& block)>;

// One parsed remote command, ready to run against any tracker, from any thread: it holds
// only values. clock: the PC's (set-time now, get-time's offset).
struct RemoteCommand {
    QString name; // "set-mode"
    std::function<CommandResult(TRemote&, const IClock& clock)> run;
    // get-rom --out: a file of its own, which several trackers would overwrite.
    bool writesFile = false;
    explicit operator bool() const { return bool(run); }
};

// How the command line asks for the results and what it allows.
struct RemoteOptions {
    ResultForm form = ResultForm::Named;
    bool yes = false; // --yes: what cannot be undone may be done
};

// Parses one remote command and its arguments, with the windows' checks and limits; throws
// UsageError when they are wrong. Returns an empty command when `name` is not a remote
// command. blockCheck receives what can only be checked against the stored block (set-pos's
// travel ranges); the command must not run before it has passed.
RemoteCommand ParseRemoteCommand(const QString& name, const QStringList& args,
                                 const RemoteOptions& options = {}, BlockCheck* blockCheck = nullptr);

// A 32-bit address as typed: decimal, or hexadecimal after "0x" or "$" (as the memory
// window reads it). Throws UsageError naming `what`.
uint32_t ParseAddressArg(const QString& s, const char* what = "ADDR");
// A whole number from low to high as typed for `option`; throws UsageError naming its limits.
int WholeArg(const QString& option, const QString& text, int low, int high);
