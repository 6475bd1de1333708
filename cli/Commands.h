#pragma once
// The remote commands of korvactl: each is checked completely before anything
// is sent, then runs one remote operation.

#include "common/AT91def.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <stdexcept>

class TRemote;
struct TIROM;
class TUtil;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
    // A file or a value refused with its own reason in full: the usage text would not help.
    bool brief = false;
};
// A usage error told in one line.
inline UsageError Refused(const std::string& why) {
    UsageError e(why);
    e.brief = true;
    return e;
}

using RemoteCommand = std::function<EStatus(TRemote&, QJsonObject& results)>;

// A check that needs the stored parameter block (the window's current block): throws
// UsageError. Run before the port is opened.
using BlockCheck = std::function<void(const TIROM& block)>;

// Parses one remote command and its arguments, with the windows' checks and limits; throws
// UsageError when they are wrong. Returns an empty function when `name` is not a remote
// command. blockCheck receives what can only be checked against the stored block (set-pos's
// travel ranges); the command must not run before it has passed.
RemoteCommand ParseRemoteCommand(const QString& name, const QStringList& args, TUtil& util,
                                 BlockCheck* blockCheck = nullptr);

// The options of "monitor".
struct MonitorOptions {
    // The longest run a timer can count in milliseconds.
    static constexpr int MaxSeconds = 2147483;
    int seconds = -1; // -1: until stopped
    bool record = false;
    bool reconnect = true; // a lost port is opened again; --no-reconnect: the end, exit code 3
};
// Throws UsageError when an option is unknown or out of range.
MonitorOptions ParseMonitorArgs(const QStringList& args);
