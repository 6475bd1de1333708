#include "park/ParkMetrics.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>
#include <vector>

namespace {
QByteArray valueText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QByteArray::number(qint64(v));
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

// The text of one metric family after another; each family's samples stand together.
class Exposition {
public:
    explicit Exposition(qsizetype expectedBytes) { m_out.reserve(expectedBytes); }

    void family(const char* name, const char* type, const char* help) {
        m_name = name;
        m_out += "# HELP ";
        m_out += name;
        m_out += ' ';
        m_out += help;
        m_out += "\n# TYPE ";
        m_out += name;
        m_out += ' ';
        m_out += type;
        m_out += '\n';
    }
    // labels: already escaped, name="value" pairs joined by commas (may be empty).
    void sample(const QByteArray& labels, double value) {
        m_out += m_name;
        if (!labels.isEmpty()) {
            m_out += '{';
            m_out += labels;
            m_out += '}';
        }
        m_out += ' ';
        m_out += valueText(value);
        m_out += '\n';
    }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
    const char* m_name = "";
};

QByteArray label(const char* name, const QString& value) {
    return QByteArray(name) + "=\"" + EscapeLabelValue(value) + '"';
}

// A number at a path of a result object ("current/tracker/pa"); false when it is not there.
bool numberAt(const QJsonObject& o, std::initializer_list<const char*> path, double& out) {
    QJsonValue v = o;
    for (const char* key : path)
        v = v.toObject().value(QLatin1String(key));
    if (!v.isDouble()) return false;
    out = v.toDouble();
    return true;
}
} // namespace

QByteArray EscapeLabelValue(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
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
    using namespace PolledCommand;
    Exposition e(qsizetype(trackers.size()) * 2400 + 4096);
    // Every tracker series carries these two labels, escaped once.
    std::vector<QByteArray> base;
    base.reserve(size_t(trackers.size()));
    for (const TrackerState& t : trackers)
        base.push_back(label("tracker", t.name) + ',' + label("group", t.group));
    const auto each = [&](auto&& write) {
        for (qsizetype i = 0; i < trackers.size(); ++i)
            write(trackers[i], base[size_t(i)]);
    };
    // The readings of the trackers that answer.
    const auto eachUp = [&](auto&& write) {
        each([&](const TrackerState& t, const QByteArray& labels) {
            if (t.up) write(t, labels);
        });
    };

    e.family("korva_tracker_up", "gauge", "1 when the tracker answered its last poll, else 0.");
    each([&](const TrackerState& t, const QByteArray& l) { e.sample(l, t.up ? 1 : 0); });

    e.family("korva_tracker_last_seen_timestamp_seconds", "gauge",
             "When the tracker last answered a poll, in seconds since the epoch.");
    each([&](const TrackerState& t, const QByteArray& l) {
        if (t.lastSeenMs > 0) e.sample(l, double(t.lastSeenMs) / 1000.0);
    });

    e.family("korva_tracker_info", "gauge",
             "The tracker's port and, once it has answered, its identity and version (WhoAmI); always 1.");
    each([&](const TrackerState& t, const QByteArray& l) {
        const QJsonObject who = t.results.value(WhoAmI);
        e.sample(l + ',' + label("port", t.port) + ',' + label("identity", who["identity"].toString()) + ',' +
                     label("version", who["version"].toString()),
                 1);
    });

    e.family("korva_tracker_position_degrees", "gauge",
             "The axes' target and current positions in the tracker's co-ordinates (GetPos), in degrees.");
    eachUp([&](const TrackerState& t, const QByteArray& l) {
        const QJsonObject pos = t.results.value(GetPos);
        for (const char* kind : {"target", "current"})
            for (const char* axis : {"pa", "sa"})
                if (double v; numberAt(pos, {kind, "tracker", axis}, v))
                    e.sample(l + ",axis=\"" + axis + "\",kind=\"" + kind + '"', v);
    });

    e.family("korva_tracker_mode", "gauge", "The operating mode: 0 INIT, 1 SUN, 2 CLOCK, 3 REMOTE, 4 TEST.");
    eachUp([&](const TrackerState& t, const QByteArray& l) {
        if (double v; numberAt(t.results.value(GetPos), {"mode", "number"}, v)) e.sample(l, v);
    });

    e.family("korva_tracker_sun_sensor", "gauge", "The sun sensor's four quadrant values (GetSun).");
    eachUp([&](const TrackerState& t, const QByteArray& l) {
        const QJsonObject sun = t.results.value(GetSun);
        const char* const keys[] = {"q0", "q1", "q2", "q3"};
        for (int q = 0; q < 4; ++q)
            if (double v; numberAt(sun, {keys[q]}, v))
                e.sample(l + ",quadrant=\"" + QByteArray::number(q) + '"', v);
    });

    e.family("korva_tracker_adc_volts", "gauge",
             "The eight analogue signals at the controller's converter (GetADC in volts), in volts.");
    eachUp([&](const TrackerState& t, const QByteArray& l) {
        // (not named "signals": a word of Qt's own)
        const QJsonObject values = t.results.value(GetAdc).value("signals").toObject();
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.value().isDouble()) e.sample(l + ',' + label("signal", it.key()), it.value().toDouble());
    });

    e.family("korva_tracker_clock_offset_seconds", "gauge",
             "The tracker's clock minus the monitor's, in seconds (read every tenth poll).");
    eachUp([&](const TrackerState& t, const QByteArray& l) {
        if (double v; numberAt(t.results.value(GetTime), {"offset"}, v)) e.sample(l, v);
    });

    if (monitor.checksDrift) {
        e.family("korva_tracker_param_drift_keys", "gauge",
                 "Values of the tracker's parameter block that differ from the golden block.");
        eachUp([&](const TrackerState& t, const QByteArray& l) {
            const QJsonObject diff = t.results.value(ParamsDiff);
            if (diff.contains("differs")) e.sample(l, double(diff["differs"].toArray().size()));
        });
    }

    e.family("korva_tracker_exchanges_total", "counter", "Exchanges with the tracker, by their status.");
    each([&](const TrackerState& t, const QByteArray& l) {
        for (auto it = t.exchanges.begin(); it != t.exchanges.end(); ++it)
            e.sample(l + ',' + label("result", it.key()), double(it.value()));
    });

    e.family("korva_tracker_poll_duration_seconds", "gauge",
             "How long the tracker's last poll took, answered or not, in seconds.");
    each([&](const TrackerState& t, const QByteArray& l) {
        if (t.pollSeconds >= 0) e.sample(l, t.pollSeconds);
    });

    e.family("korva_serve_poll_interval_seconds", "gauge", "The time between two polls of one tracker.");
    e.sample({}, monitor.intervalSeconds);
    e.family("korva_serve_poll_gap_max_seconds", "gauge",
             "The longest time between the starts of two polls in a row of one tracker since the monitor "
             "started.");
    e.sample({}, monitor.pollGapMaxSeconds);
    return e.take();
}
