#pragma once
// What a tracker's polls read, typed: identity and version, positions current and
// target (the tracker's co-ordinates and the astronomical ones), mode and sub-mode,
// axis flags, the sun sensor's quadrants, the analogue signals, the clock's offset
// and the keys that differ from the golden block. Each reading is stamped with when
// it was taken and on which of the tracker's connections, and keeps the command's
// own result object (what korvactl --json prints) for the JSON edge. Read once from
// those objects, here only: the metrics, the park window's rows and any other face
// of the park take numbers from this record and never dig in JSON themselves.

#include <QJsonObject>
#include <QLatin1StringView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The commands a poll runs, by the names korvactl gives them.
namespace PolledCommand {
inline constexpr char WhoAmI[] = "whoami";
inline constexpr char GetPos[] = "get-pos";
inline constexpr char GetSun[] = "get-sun";
inline constexpr char GetAdc[] = "get-adc";
inline constexpr char GetTime[] = "get-time";
inline constexpr char ParamsDiff[] = "params diff";
} // namespace PolledCommand

// When a reading was taken and on which connection.
struct Taken {
    qint64 atMs = 0;    // ms since the epoch
    int connection = 0; // the tracker's connection, counted from 1 (TrackerState::connection)
};

struct IdentityReading {
    QString identity; // what WhoAmI answered
    QString version;  // the parameter block's version, "0x101"
};

// Axes are indexed [pa, sa]; degrees.
struct PositionReading {
    double current[2]{};      // in the tracker's co-ordinates
    double target[2]{};       // in the tracker's co-ordinates
    double astroCurrent[2]{}; // astronomical
    double astroTarget[2]{};  // astronomical
    int mode = 0;             // 0 INIT, 1 SUN, 2 CLOCK, 3 REMOTE, 4 TEST
    QString modeName;
    int subMode = 0;
    QString subModeName;
    quint32 axisFlags = 0;
    // The larger of the two axes' distances from their targets.
    double trackingError() const;
};

struct SunReading {
    double quadrant[4]{};
    double sum = 0;
};

struct SignalsReading {
    static constexpr int Count = 8;
    // The signals' keys in the result, in their order there: "current_pa", "current_sa",
    // "powersupply", "sun_q0" .. "sun_q3", "temperature" (no text is made per reading).
    static const char* key(int i);
    // Volts at the converter, by the keys' index; none where the result has no such key.
    std::optional<double> volts[Count];
    std::optional<double> value(QLatin1StringView key) const;
    std::optional<double> supply() const { return volts[2]; }
};

struct ClockReading {
    // The tracker's clock minus the reader's; none when the tracker's date does not exist.
    std::optional<double> offsetSeconds;
};

struct DriftReading {
    QStringList keys; // the parameter file's keys whose values differ from the golden block
};

template <typename T> struct Reading {
    T value;
    Taken taken;
    QJsonObject result; // the command's object as korvactl --json prints it
};

class TrackerReadings {
public:
    std::optional<Reading<IdentityReading>> identity;
    std::optional<Reading<PositionReading>> position;
    std::optional<Reading<SunReading>> sun;
    std::optional<Reading<SignalsReading>> signalValues; // ("signals" is a word of Qt's own)
    std::optional<Reading<ClockReading>> clock;
    std::optional<Reading<DriftReading>> drift;

    // Reads one command's result into its reading, replacing the one before. Empty when taken;
    // else the field that could not be read ("get-pos.current.tracker.pa"), and the reading
    // of that command is left out (a number that is missing, not a number, or out of range).
    // A command this record does not know is refused ("unknown command").
    QString take(const QString& command, const QJsonObject& result, Taken taken);
    // The same reading again, unchanged: only its stamp moves on.
    bool restamp(const QString& command, Taken taken);
    // Every reading goes (a new connection, a resumed tracker).
    void clear() { *this = TrackerReadings(); }
    bool isEmpty() const;

    // Each reading's result object by its command's name, and when each was taken.
    QMap<QString, QJsonObject> results() const;
    QMap<QString, Taken> taken() const;
};
