#pragma once
// korvactl monitor: the controller's text lines on standard output (and, with
// --record, into recording files), until --seconds have passed or a signal stops it.
// The link's own messages (port lost, open again) go to standard error.

#include <QString>
#include <QStringList>

class TCIF;
class TParams;
class TUtil;
class IClock;
class IOperatorDialogs;

struct MonitorOptions {
    // The longest run a timer can count in milliseconds.
    static constexpr int MaxSeconds = 2147483;
    int seconds = -1; // -1: until stopped
    bool record = false;
    QString recordDir;     // empty: the recording folder of the settings store
    bool reconnect = true; // a lost port is opened again; --no-reconnect: the end, exit code 3
};
// Throws UsageError when an option is unknown or out of range, or DIR is no folder.
MonitorOptions ParseMonitorArgs(const QStringList& args);

// Returns the exit status: 0, 1 (a recording that cannot be written), 3 (lost, --no-reconnect).
// params: read-only for this command; a recording folder given changes it for this run only.
int RunMonitor(const MonitorOptions& options, TParams& params, TUtil& util, const IClock& clock,
               IOperatorDialogs& dialogs, TCIF& link);
