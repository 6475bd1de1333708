#pragma once
// korvactl watch: the live plots' samples (GetPos and GetSun) as CSV lines, on
// standard output or into a file, or with --json as JSON lines on standard output
// (get-pos' and get-sun's named results), for headless logging.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class TCIF;
class TRemote;
class IClock;
struct TIROM;

struct WatchOptions {
    static constexpr double MinInterval = 0.1;   // the plot window's fastest rate
    static constexpr double MaxInterval = 86400; // a day
    static constexpr int MaxSeconds = 2147483;   // the longest run a timer counts in milliseconds
    int intervalMs = 0;                          // required
    QString csv;                                 // empty: standard output
    int seconds = -1;                            // -1: until stopped
};
// Throws UsageError when an option is missing, unknown or out of range.
WatchOptions ParseWatchArgs(const QStringList& args);

// Polls until --seconds have passed or a signal stops it; a lost port pauses polling until it is
// back. block: the sun sensor's constants. json: JSON lines on standard output (and CSV only
// into --csv FILE). Returns the exit status (1: the output cannot be written).
int RunWatch(const WatchOptions& options, TCIF& link, TRemote& remote, const IClock& clock,
             const TIROM& block, bool json);

struct PlotSample;
// One sample as a JSON object: "time" (ISO, with milliseconds), "pos" and "sun" each with its
// "status" and, when the exchange went well, get-pos' and get-sun's named results; "sun"
// also with "offset" (pa, sa in degrees). A part the poll skipped is left out.
QJsonObject WatchSampleJson(const PlotSample& s);
