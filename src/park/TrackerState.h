#pragma once
// What a park's monitor knows of one tracker: whether it answered its last poll,
// when it last did, why not, and the last good result of each command it runs,
// kept as the single commands' JSON objects (what korvactl --json prints). The
// poller fills it in; the trackers' JSON and the metrics read it.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// The commands a poll runs, by the names korvactl gives them.
namespace PolledCommand {
inline constexpr char WhoAmI[] = "whoami";
inline constexpr char GetPos[] = "get-pos";
inline constexpr char GetSun[] = "get-sun";
inline constexpr char GetAdc[] = "get-adc";
inline constexpr char GetTime[] = "get-time";
inline constexpr char ParamsDiff[] = "params diff";
} // namespace PolledCommand

// A tracker's error before its first poll.
inline constexpr char NotAskedYetError[] = "not asked yet";

struct TrackerState {
    QString name;
    QString group;
    QString port;
    bool up = false;                    // answered its last poll
    bool paused = false;                // its polling is paused and its line released
    qint64 lastSeenMs = 0;              // when it last answered a poll, ms since the epoch; 0: never
    QString error;                      // why it is not up; empty while it is
    int polls = 0;                      // polls answered since the monitor started
    int failures = 0;                   // polls and connection attempts failed since it last answered
    double pollSeconds = -1;            // the last poll's duration, answered or not; -1: none yet
    double pollGapMaxSeconds = 0;       // the longest time between the starts of two polls in a row
    QMap<QString, quint64> exchanges;   // exchanges made, by their status ("ok", "rtimeout", ...)
    QMap<QString, QJsonObject> results; // the last good result of each command, by its name
};

// One tracker as /trackers.json shows it: "tracker", "group", "port", "up", "paused",
// "last_seen" (ISO 8601 in UTC, null: never), "error" (null while up), "polls", "failures",
// "poll_seconds", "exchanges" and "results" (each command's object by the command's name).
QJsonObject TrackerJson(const TrackerState& state);
// The whole document: {"interval": seconds, "trackers": [...]} in inventory order.
QByteArray TrackersDocument(const QList<TrackerState>& trackers, double intervalSeconds);
// The trackers of such a document, as a running monitor serves it (what the park window reads
// when it only looks). Empty, with the reason in `error`, when the text is no such document.
// intervalSeconds: the document's "interval" (0 when it has none).
QList<TrackerState> ReadTrackersDocument(const QByteArray& text, QString* error = nullptr,
                                         double* intervalSeconds = nullptr);
