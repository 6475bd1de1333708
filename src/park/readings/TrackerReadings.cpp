/*
 * Turns the JSON results of the polled commands into typed readings, one slot per command. take()
 * picks a reader by command name, and the reader pulls each field through a Fields object. Fields
 * records only the first unreadable path, as the command name followed by its keys, and lets the
 * reader carry on with whatever value it got. put() then either stores the value with its time
 * taken and the raw result, or on a fault clears the slot and returns the fault text, so a bad
 * result never leaves an older reading in place. results() and taken() list the present readings
 * back out.
 */
#include "park/readings/TrackerReadings.h"

#include <QJsonArray>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// A reading's fields, each checked as it is read; the first that cannot be read is named.
class Fields {
public:
    // Holds references to both, so a Fields must not outlive the command and result it reads.
    Fields(const QString& command, const QJsonObject& result) : m_command(command), m_result(result) {}

    // A finite number at a path of keys ("current", "tracker", "pa").
    double number(std::initializer_list<QLatin1StringView> path) {
        const QJsonValue v = at(path);
        // fail only records the path; the value is still returned, the reader carries on, and
        // put() discards the reading because of the fault.
        if (!v.isDouble() || !std::isfinite(v.toDouble())) fail(path);
        return v.toDouble();
    }
    // A whole number from 0 to most.
    qint64 whole(std::initializer_list<QLatin1StringView> path, qint64 most) {
        const QJsonValue v = at(path);
        const double d = v.toDouble(-1);
        if (!v.isDouble() || !(d >= 0 && d <= double(most)) || d != std::floor(d)) {
            fail(path);
            return 0;
        }
        return qint64(d);
    }
    // Where the field may be missing (an older monitor's document): `otherwise`; present, it must be read.
    double number(std::initializer_list<QLatin1StringView> path, double otherwise) {
        // Only an absent key takes the default; a present null, string or non-finite value is a
        // fault.
        return at(path).isUndefined() ? otherwise : number(path);
    }
    qint64 whole(std::initializer_list<QLatin1StringView> path, qint64 most, qint64 otherwise) {
        return at(path).isUndefined() ? otherwise : whole(path, most);
    }
    QString text(std::initializer_list<QLatin1StringView> path, const QString& otherwise) {
        return at(path).isUndefined() ? otherwise : text(path);
    }
    QString text(std::initializer_list<QLatin1StringView> path) {
        const QJsonValue v = at(path);
        if (!v.isString()) fail(path);
        return v.toString();
    }
    QJsonValue at(std::initializer_list<QLatin1StringView> path) const {
        QJsonValue v = m_result;
        for (QLatin1StringView key : path)
            v = v.toObject().value(key);
        return v;
    }
    void fail(std::initializer_list<QLatin1StringView> path) {
        // The first fault wins, and later ones are ignored.
        if (!m_fault.isEmpty()) return;
        m_fault = m_command;
        for (QLatin1StringView key : path)
            m_fault += u'.' + key;
    }
    void fail(const QString& field) {
        if (m_fault.isEmpty()) m_fault = m_command + u'.' + field;
    }
    const QString& fault() const { return m_fault; }

private:
    // References, not copies: valid only while put()'s arguments live.
    const QString& m_command;
    const QJsonObject& m_result;
    QString m_fault;
};

IdentityReading identityOf(Fields& f) {
    return {f.text({"identity"_L1}), f.text({"version"_L1})};
}

PositionReading positionOf(Fields& f) {
    PositionReading p;
    const QLatin1StringView axes[] = {"pa"_L1, "sa"_L1};
    for (int a = 0; a < 2; ++a) {
        // The tracker co-ordinates are required; the astro ones default to 0 when absent.
        p.current[a] = f.number({"current"_L1, "tracker"_L1, axes[a]});
        p.target[a] = f.number({"target"_L1, "tracker"_L1, axes[a]});
        p.astroCurrent[a] = f.number({"current"_L1, "astro"_L1, axes[a]}, 0);
        p.astroTarget[a] = f.number({"target"_L1, "astro"_L1, axes[a]}, 0);
    }
    // The bound INT_MAX keeps the cast to int in range.
    p.mode = int(f.whole({"mode"_L1, "number"_L1}, INT_MAX));
    p.modeName = f.text({"mode"_L1, "name"_L1});
    p.subMode = int(f.whole({"submode"_L1, "number"_L1}, INT_MAX, 0));
    p.subModeName = f.text({"submode"_L1, "name"_L1}, QString());
    // "0x0000000F", as the flag word is written
    const QString flags = f.text({"flags"_L1, "value"_L1}, QStringLiteral("0x0"));
    bool ok = false;
    // A text without "0x", or with non-hex digits or a value above 32 bits, leaves ok false and
    // faults the field; an absent field reads as "0x0", which is 0.
    p.axisFlags = flags.startsWith("0x"_L1) ? flags.mid(2).toUInt(&ok, 16) : 0;
    if (!ok) f.fail({"flags"_L1, "value"_L1});
    return p;
}

SunReading sunOf(Fields& f) {
    SunReading s;
    const QLatin1StringView keys[] = {"q0"_L1, "q1"_L1, "q2"_L1, "q3"_L1};
    for (int q = 0; q < 4; ++q)
        s.quadrant[q] = f.number({keys[q]});
    s.sum = f.number({"sum"_L1});
    return s;
}

const char* const signalKeys[SignalsReading::Count] = {"current_pa", "current_sa", "powersupply", "sun_q0",
                                                       "sun_q1",     "sun_q2",     "sun_q3",      "temperature"};

SignalsReading signalsOf(Fields& f) {
    SignalsReading s;
    const QJsonValue all = f.at({"signals"_L1});
    // A non-object "signals" reads as an empty object after the fault, so the loop finds nothing.
    if (!all.isObject()) f.fail({"signals"_L1});
    const QJsonObject values = all.toObject();
    for (int i = 0; i < SignalsReading::Count; ++i) {
        const QLatin1StringView key(signalKeys[i]);
        const QJsonValue v = values.value(key);
        if (v.isUndefined()) continue; // a signal this result does not have
        // A present non-number is faulted but still stored; put() then drops the whole reading.
        if (!v.isDouble() || !std::isfinite(v.toDouble())) f.fail(QStringLiteral("signals.") + key);
        s.volts[i] = v.toDouble();
    }
    return s;
}

ClockReading clockOf(Fields& f) {
    // A tracker's date that does not exist has no offset (null).
    if (f.at({"offset"_L1}).isNull()) return {};
    // Anything but null must be a finite number; an absent offset is a fault.
    return {f.number({"offset"_L1})};
}

DriftReading driftOf(Fields& f) {
    DriftReading d;
    const QJsonValue differs = f.at({"differs"_L1});
    // A non-array "differs" reads as empty after the fault.
    if (!differs.isArray()) f.fail({"differs"_L1});
    for (const QJsonValue& v : differs.toArray()) {
        // A key that is not a string is still appended, as empty text, after the fault; the
        // reading is dropped anyway.
        if (!v["key"].isString()) f.fail(QStringLiteral("differs.key"));
        d.keys << v["key"].toString();
    }
    return d;
}

template <typename T, typename Read>
QString put(std::optional<Reading<T>>& slot, const QString& command, const QJsonObject& result, Taken taken,
            Read read) {
    Fields f(command, result);
    // The reader always runs to the end; the fault is checked only afterwards.
    T value = read(f);
    if (!f.fault().isEmpty()) {
        slot.reset();
        return f.fault();
    }
    // The raw result is kept beside the value, for results().
    slot = Reading<T>{std::move(value), taken, result};
    return {};
}
} // namespace

double PositionReading::trackingError() const {
    // The larger of the two axes' gaps: current (10, 20) and target (12, 19.5) give 2.
    return std::max(std::abs(current[0] - target[0]), std::abs(current[1] - target[1]));
}

// No range check: i must be below Count.
const char* SignalsReading::key(int i) {
    return signalKeys[i];
}

// A linear match on the key; a known key with no value gives an empty optional, just as an unknown
// key does.
std::optional<double> SignalsReading::value(QLatin1StringView key) const {
    for (int i = 0; i < Count; ++i)
        if (key == QLatin1StringView(signalKeys[i])) return volts[i];
    return std::nullopt;
}

QString TrackerReadings::take(const QString& command, const QJsonObject& result, Taken taken) {
    using namespace PolledCommand;
    if (command == QLatin1StringView(GetPos)) return put(position, command, result, taken, positionOf);
    if (command == QLatin1StringView(GetSun)) return put(sun, command, result, taken, sunOf);
    if (command == QLatin1StringView(GetAdc)) return put(signalValues, command, result, taken, signalsOf);
    if (command == QLatin1StringView(WhoAmI)) return put(identity, command, result, taken, identityOf);
    if (command == QLatin1StringView(GetTime)) return put(clock, command, result, taken, clockOf);
    if (command == QLatin1StringView(ParamsDiff)) return put(drift, command, result, taken, driftOf);
    // Any other name stores nothing and returns a fault text.
    return QStringLiteral("unknown command ") + command;
}

namespace {
template <typename T> bool restampOne(std::optional<Reading<T>>& slot, Taken taken) {
    if (!slot) return false;
    // The value and raw result stay as they were; only the time changes.
    slot->taken = taken;
    return true;
}
} // namespace

// Only the position, sun and signal readings can be restamped; false when the command is another
// one or its reading is absent.
bool TrackerReadings::restamp(const QString& command, Taken taken) {
    using namespace PolledCommand;
    if (command == QLatin1StringView(GetPos)) return restampOne(position, taken);
    if (command == QLatin1StringView(GetSun)) return restampOne(sun, taken);
    if (command == QLatin1StringView(GetAdc)) return restampOne(signalValues, taken);
    return false;
}

bool TrackerReadings::isEmpty() const {
    return !identity && !position && !sun && !signalValues && !clock && !drift;
}

namespace {
// Each reading present, with its command's name, in the commands' order.
template <typename Visit> void eachReading(const TrackerReadings& r, Visit visit) {
    using namespace PolledCommand;
    const auto one = [&](const char* command, const auto& slot) {
        // Absent slots are skipped; visit gets the command name, the time taken and the raw
        // result.
        if (slot) visit(QLatin1StringView(command), slot->taken, slot->result);
    };
    one(WhoAmI, r.identity);
    one(GetPos, r.position);
    one(GetSun, r.sun);
    one(GetAdc, r.signalValues);
    one(GetTime, r.clock);
    one(ParamsDiff, r.drift);
}
} // namespace

// QMap orders by key, so this map is ordered by command name, not by the order the readings are
// visited.
QMap<QString, QJsonObject> TrackerReadings::results() const {
    QMap<QString, QJsonObject> out;
    eachReading(*this, [&out](QLatin1StringView command, const Taken&, const QJsonObject& result) {
        out.insert(command, result);
    });
    return out;
}

// Keyed by command name like results(), so the two maps list the same commands.
QMap<QString, Taken> TrackerReadings::taken() const {
    QMap<QString, Taken> out;
    eachReading(*this, [&out](QLatin1StringView command, const Taken& taken, const QJsonObject&) {
        out.insert(command, taken);
    });
    return out;
}
