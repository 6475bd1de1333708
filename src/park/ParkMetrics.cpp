/*
 * Renders the park's trackers as Prometheus text exposition: RenderMetrics first turns each
 * TrackerState into Readings once, then writes one metric family after another through Exposition,
 * running over every tracker inside each family so that family's samples stand together. Readings
 * pull numbers out of the trackers' last JSON results, and a value that is absent or not a number
 * gives no sample rather than a zero. A tracker that is not up gets only its labels and info, so
 * it shows in the families fed straight from TrackerState. Every label value passes through
 * EscapeLabelValue.
 */
#include "park/ParkMetrics.h"

#include <QJsonArray>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {
// One tracker's numbers, taken from its results once per rendering.
struct Readings {
    QByteArray labels;                    // tracker="...",group="..."
    QByteArray info;                      // labels of the info series after those two
    std::optional<double> position[2][2]; // [target, current][pa, sa]
    // Each optional stays empty when the result lacks the field or holds something other than a
    // number; an empty one writes no sample.
    std::optional<double> mode;
    std::optional<double> sun[4];
    std::vector<std::pair<QByteArray, double>> adc; // escaped signal name and its closing quote, volts
    std::optional<double> clockOffset;
    std::optional<double> driftKeys;
};

// Only a JSON number counts: a missing key (undefined), null or a string such as "12" all give
// nullopt.
std::optional<double> numberOf(const QJsonValue& v) {
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

// The name is written as it stands and only the value is escaped, e.g. label("tracker", "t03")
// gives tracker="t03".
QByteArray label(const char* name, const QString& value) {
    return QByteArray(name) + "=\"" + EscapeLabelValue(value) + '"';
}

// Each command's last result is looked up in t.results by the command's name; a missing result is
// an empty object, so every lookup below ends in an undefined value and an empty reading.
Readings readingsOf(const TrackerState& t) {
    static const QString whoAmI = QLatin1String(PolledCommand::WhoAmI);
    static const QString getPos = QLatin1String(PolledCommand::GetPos);
    static const QString getSun = QLatin1String(PolledCommand::GetSun);
    static const QString getAdc = QLatin1String(PolledCommand::GetAdc);
    static const QString getTime = QLatin1String(PolledCommand::GetTime);
    static const QString paramsDiff = QLatin1String(PolledCommand::ParamsDiff);
    Readings r;
    r.labels = label("tracker", t.name) + ',' + label("group", t.group);
    // The info labels are built before the up check, so a tracker that never answered WhoAmI still
    // gets them, with identity="" and version="".
    const QJsonObject who = t.results.value(whoAmI);
    r.info = label("port", t.port) + ',' + label("identity", who["identity"].toString()) + ',' +
             label("version", who["version"].toString());
    // Positions, mode, sun, ADC, clock and drift readings stay empty for a tracker that does not
    // answer.
    if (!t.up) return r; // readings only of a tracker that answers
    const QJsonObject pos = t.results.value(getPos);
    const char* const kinds[] = {"target", "current"};
    for (int k = 0; k < 2; ++k) {
        // Indexing through missing levels gives undefined values, and toObject turns them into an
        // empty object.
        const QJsonObject axes = pos[QLatin1String(kinds[k])]["tracker"].toObject();
        r.position[k][0] = numberOf(axes["pa"]);
        r.position[k][1] = numberOf(axes["sa"]);
    }
    r.mode = numberOf(pos["mode"]["number"]);
    const QJsonObject sun = t.results.value(getSun);
    const char* const quadrants[] = {"q0", "q1", "q2", "q3"};
    for (int q = 0; q < 4; ++q)
        r.sun[q] = numberOf(sun[QLatin1String(quadrants[q])]);
    // (not named "signals": a word of Qt's own)
    const QJsonObject values = t.results.value(getAdc)["signals"].toObject();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.value().isDouble())
            r.adc.emplace_back(EscapeLabelValue(it.key()) + '"', it.value().toDouble());
    r.clockOffset = numberOf(t.results.value(getTime)["offset"]);
    // The count of differing entries, e.g. three entries give 3; anything but an array gives no
    // reading.
    if (const QJsonValue differs = t.results.value(paramsDiff)["differs"]; differs.isArray())
        r.driftKeys = double(differs.toArray().size());
    return r;
}

// The text of one metric family after another; each family's samples stand together.
class Exposition {
public:
    // Reserving the estimate up front keeps the buffer from growing again and again while samples
    // are appended.
    explicit Exposition(qsizetype expectedBytes) { m_out.reserve(expectedBytes); }

    // The name is kept for every following sample, so a family's samples must come after its
    // family call and before the next one.
    void family(const char* name, const char* type, const char* help) {
        m_name = name;
        m_out.append("# HELP ").append(name).append(' ').append(help);
        m_out.append("\n# TYPE ").append(name).append(' ').append(type).append('\n');
    }
    // A sample with the tracker's labels (may be empty) and more, already escaped and joined
    // (may be empty, else begins with a comma).
    void sample(const QByteArray& labels, const char* more, double value) { sample(labels, more, {}, value); }
    void sample(const QByteArray& labels, const char* more, const QByteArray& more2, double value) {
        m_out.append(m_name);
        // The braces are written only when some label is there: the monitor-wide samples come out
        // as a bare name and value.
        if (!labels.isEmpty() || *more || !more2.isEmpty())
            m_out.append('{').append(labels).append(more).append(more2).append('}');
        m_out.append(' ');
        appendValue(value);
        m_out.append('\n');
    }
    // Moves the text out; it is called once, after the last sample.
    QByteArray take() { return std::move(m_out); }

private:
    // NaN and the infinities are spelt as the exposition format reads them; to_chars would write
    // "nan" and "inf".
    void appendValue(double v) {
        if (std::isnan(v)) {
            m_out.append("NaN");
        } else if (std::isinf(v)) {
            m_out.append(v > 0 ? "+Inf" : "-Inf");
        } else {
            // The shortest text that reads back to the same number ("12.5", "1e-05", "1700000000.25").
            char buf[32];
            // With no format given, to_chars writes the shortest text that reads back to the same
            // double, which fits well within 32 characters.
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            m_out.append(buf, r.ptr - buf);
        }
    }

    QByteArray m_out;
    const char* m_name = "";
};
} // namespace

// Works on the UTF-8 bytes; the bytes of a multi-byte character never equal these ASCII
// characters, so they pass unchanged. For example, a"b becomes a\"b.
QByteArray EscapeLabelValue(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    // Escaping only lengthens the text, so the input size is the least it needs.
    out.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

QByteArray RenderMetrics(const QList<TrackerState>& trackers, const MonitorFigures& monitor) {
    // The readings are kept in the same order as trackers, so each closure gets trackers[i]
    // together with park[i].
    std::vector<Readings> park;
    park.reserve(size_t(trackers.size()));
    for (const TrackerState& t : trackers)
        park.push_back(readingsOf(t));
    // About 2 KiB per tracker plus 4 KiB for the families: 100 trackers reserve 204800 + 4096 =
    // 208896 bytes.
    Exposition e(qsizetype(trackers.size()) * 2048 + 4096);
    const auto each = [&](auto&& write) {
        for (qsizetype i = 0; i < trackers.size(); ++i)
            write(trackers[i], park[size_t(i)]);
    };

    e.family("korva_tracker_up", "gauge", "1 when the tracker answered its last poll, else 0.");
    each([&](const TrackerState& t, const Readings& r) { e.sample(r.labels, "", t.up ? 1 : 0); });

    e.family("korva_tracker_last_seen_timestamp_seconds", "gauge",
             "When the tracker last answered a poll, in seconds since the epoch.");
    each([&](const TrackerState& t, const Readings& r) {
        // A tracker that was never seen (lastSeenMs 0) gets no sample; 1700000000250 ms becomes
        // 1700000000.25 s.
        if (t.lastSeenMs > 0) e.sample(r.labels, "", double(t.lastSeenMs) / 1000.0);
    });

    e.family("korva_tracker_info", "gauge",
             "The tracker's port and, once it has answered, its identity and version (WhoAmI); always 1.");
    // The "," joins the info labels after the tracker's labels; the value is always 1, since the
    // labels are the information.
    each([&](const TrackerState&, const Readings& r) { e.sample(r.labels, ",", r.info, 1); });

    e.family("korva_tracker_position_degrees", "gauge",
             "The axes' target and current positions in the tracker's co-ordinates (GetPos), in degrees.");
    // Indexed like Readings::position, [target, current][pa, sa], so each sample needs no string
    // building.
    const char* const positionLabels[2][2] = {
        {",axis=\"pa\",kind=\"target\"", ",axis=\"sa\",kind=\"target\""},
        {",axis=\"pa\",kind=\"current\"", ",axis=\"sa\",kind=\"current\""}};
    each([&](const TrackerState&, const Readings& r) {
        for (int k = 0; k < 2; ++k)
            for (int a = 0; a < 2; ++a)
                if (r.position[k][a]) e.sample(r.labels, positionLabels[k][a], *r.position[k][a]);
    });

    e.family("korva_tracker_mode", "gauge", "The operating mode: 0 INIT, 1 SUN, 2 CLOCK, 3 REMOTE, 4 TEST.");
    each([&](const TrackerState&, const Readings& r) {
        if (r.mode) e.sample(r.labels, "", *r.mode);
    });

    e.family("korva_tracker_sun_sensor", "gauge", "The sun sensor's four quadrant values (GetSun).");
    const char* const quadrantLabels[] = {",quadrant=\"0\"", ",quadrant=\"1\"", ",quadrant=\"2\"",
                                          ",quadrant=\"3\""};
    each([&](const TrackerState&, const Readings& r) {
        for (int q = 0; q < 4; ++q)
            if (r.sun[q]) e.sample(r.labels, quadrantLabels[q], *r.sun[q]);
    });

    e.family("korva_tracker_adc_volts", "gauge",
             "The eight analogue signals at the controller's converter (GetADC in volts), in volts.");
    each([&](const TrackerState&, const Readings& r) {
        for (const auto& [name, volts] : r.adc)
            e.sample(r.labels, ",signal=\"", name, volts);
    });

    e.family("korva_tracker_clock_offset_seconds", "gauge",
             "The tracker's clock minus the monitor's, in seconds (read every tenth poll).");
    each([&](const TrackerState&, const Readings& r) {
        if (r.clockOffset) e.sample(r.labels, "", *r.clockOffset);
    });

    // Without drift checks the whole family, its HELP and TYPE included, is left out.
    if (monitor.checksDrift) {
        e.family("korva_tracker_param_drift_keys", "gauge",
                 "Values of the tracker's parameter block that differ from the golden block.");
        each([&](const TrackerState&, const Readings& r) {
            if (r.driftKeys) e.sample(r.labels, "", *r.driftKeys);
        });
    }

    e.family("korva_tracker_exchanges_total", "counter", "Exchanges with the tracker, by their status.");
    each([&](const TrackerState& t, const Readings& r) {
        // A counter per status; each key is escaped and closed with its quote, as for the ADC
        // signal names.
        for (auto it = t.exchanges.begin(); it != t.exchanges.end(); ++it)
            e.sample(r.labels, ",result=\"", EscapeLabelValue(it.key()) + '"', double(it.value()));
    });

    e.family("korva_tracker_poll_duration_seconds", "gauge",
             "How long the tracker's last poll took, answered or not, in seconds.");
    each([&](const TrackerState& t, const Readings& r) {
        // A negative pollSeconds writes no sample.
        if (t.pollSeconds >= 0) e.sample(r.labels, "", t.pollSeconds);
    });

    e.family("korva_serve_poll_interval_seconds", "gauge", "The time between two polls of one tracker.");
    // The monitor-wide figures carry no labels, one sample each.
    e.sample({}, "", monitor.intervalSeconds);
    e.family("korva_serve_poll_gap_max_seconds", "gauge",
             "The longest time between the starts of two polls in a row of one tracker since the monitor "
             "started.");
    e.sample({}, "", monitor.pollGapMaxSeconds);
    return e.take();
}
