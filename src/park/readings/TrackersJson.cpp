/*
 * Writes each TrackerState as one object of /trackers.json and reads such documents back.
 * TrackerJson flattens counts, times and each reading's command object. ReadTrackersDocument
 * parses the text, takes the interval and hands each array entry to trackerOf. trackerOf
 * range-checks every field and replays the stored results through TrackerReadings::take, so
 * readings from a document pass the same checks as live ones. A tracker with any field it cannot
 * read comes back with only its name, group, port and the first bad field.
 */
#include "park/readings/TrackersJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
QJsonValue isoTime(qint64 ms) {
    // A time of 0 (never seen) is written as null rather than the epoch, and the reader below
    // takes null as never.
    return ms > 0 ? QJsonValue(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs))
                  : QJsonValue();
}

QJsonObject counts(const QMap<QString, quint64>& by) {
    QJsonObject out;
    for (auto it = by.begin(); it != by.end(); ++it)
        out.insert(it.key(), qint64(it.value()));
    return out;
}

// The largest count a JSON number holds exactly.
constexpr double MaxCount = 9007199254740992.0; // 2^53

// A whole number from 0 to most, or nothing.
std::optional<qint64> whole(const QJsonValue& v, double most) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // The negated test also refuses NaN, which fails every comparison: -1 and 3.5 give nothing,
    // while 42.0 gives 42.
    if (!(d >= 0 && d <= most) || d != std::floor(d)) return std::nullopt;
    return qint64(d);
}

std::optional<qint64> msOf(const QJsonValue& v) {
    // The text is parsed before its kind is checked. A value that is not a string gives an empty
    // text and an invalid date, so either test refuses it.
    const QDateTime at = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!v.isString() || !at.isValid()) return std::nullopt;
    return at.toMSecsSinceEpoch();
}

// One tracker of a document; the first field that cannot be read goes to `unreadable`.
TrackerState trackerOf(const QJsonObject& v) {
    TrackerState s;
    QString& bad = s.unreadable;
    const auto fail = [&bad](const QString& field) {
        if (bad.isEmpty()) bad = field;
    };
    const auto text = [&](const char* key) {
        const QJsonValue x = v[QLatin1StringView(key)];
        // Only "error" may be null or absent, as it is written for a tracker that is up.
        const bool mayLack = qstrcmp(key, "error") == 0 && (x.isNull() || x.isUndefined()); // up
        if (!x.isString() && !mayLack) fail(QLatin1StringView(key));
        return x.toString();
    };
    s.name = text("tracker");
    s.group = text("group");
    s.port = text("port");
    if (!v["up"].isBool()) fail(QStringLiteral("up"));
    s.up = v["up"].toBool();
    s.paused = v["paused"].toBool();
    s.error = text("error");
    // "asked" is not in the document but inferred: it is false only for a tracker that is neither
    // up nor paused and whose error is exactly NotAskedYetError.
    s.asked = s.up || s.paused || s.error != QLatin1StringView(NotAskedYetError);
    // Null means never seen and leaves lastSeenMs at 0. An absent key reads as undefined, which is
    // not null, so it fails as a bad time.
    if (const QJsonValue seen = v["last_seen"]; !seen.isNull()) {
        if (const auto ms = msOf(seen))
            s.lastSeenMs = *ms;
        else
            fail(QStringLiteral("last_seen"));
    }
    const auto count = [&](const char* key, double most, bool needed) -> qint64 {
        const QJsonValue x = v[QLatin1StringView(key)];
        // Only "failures" and "connection" may be left out; "polls" must be present. A value that
        // is present is checked either way.
        if (x.isUndefined() && !needed) return 0;
        const auto n = whole(x, most);
        if (!n) fail(QLatin1StringView(key));
        return n.value_or(0);
    };
    s.polls = int(count("polls", INT_MAX, true));
    s.failures = int(count("failures", INT_MAX, false));
    s.connection = int(count("connection", INT_MAX, false));
    // Null keeps pollSeconds at -1 (none yet); any other value must be a number from 0 to a day.
    if (const QJsonValue p = v["poll_seconds"]; !p.isNull()) {
        if (!p.isDouble() || !(p.toDouble() >= 0 && p.toDouble() <= 86400.0))
            fail(QStringLiteral("poll_seconds"));
        else
            s.pollSeconds = p.toDouble();
    }
    const auto countsOf = [&](const char* key, QMap<QString, quint64>& into) {
        const QJsonObject all = v[QLatin1StringView(key)].toObject();
        for (auto it = all.begin(); it != all.end(); ++it) {
            const auto n = whole(it.value(), MaxCount);
            // A bad entry is named by its path, e.g. "exchanges.ok", but only the first failure is
            // kept, and the bad count goes in as 0.
            if (!n) fail(QLatin1StringView(key) + u'.' + it.key());
            into.insert(it.key(), quint64(n.value_or(0)));
        }
    };
    countsOf("exchanges", s.exchanges);
    countsOf("connect_failures", s.connectFailures);

    const QJsonObject results = v["results"].toObject();
    const QJsonObject taken = v["taken"].toObject();
    for (auto it = results.begin(); it != results.end(); ++it) {
        // A fast reading was taken when the tracker was last seen.
        Taken when{msOf(taken[it.key()]).value_or(s.lastSeenMs), s.connection};
        // take checks the numbers in the command's object and names the field that fails. A
        // command name it does not know fails too.
        const QString fault = s.readings->take(it.key(), it.value().toObject(), when);
        if (!fault.isEmpty()) fail(fault);
    }
    // Dropping everything else keeps a half-read tracker from showing numbers that may be wrong.
    // Setting asked makes down() true, so the row shows the "unreadable:" error.
    if (!bad.isEmpty()) { // nothing but where it is and what could not be read
        TrackerState only;
        only.name = s.name;
        only.group = s.group;
        only.port = s.port;
        only.asked = true;
        only.unreadable = bad;
        only.error = QStringLiteral("unreadable: ") + bad;
        return only;
    }
    return s;
}
} // namespace

QJsonObject TrackerJson(const TrackerState& s) {
    QJsonObject results, taken;
    const QMap<QString, QJsonObject> all = s.readings->results();
    const QMap<QString, Taken> when = s.readings->taken();
    // When the slow readings were taken (the others are as old as last_seen).
    static const QString slow[] = {QLatin1String(PolledCommand::WhoAmI), QLatin1String(PolledCommand::GetTime),
                                   QLatin1String(PolledCommand::ParamsDiff)};
    for (auto it = all.begin(); it != all.end(); ++it) {
        results.insert(it.key(), it.value());
        // Only whoami, get-time and params diff get a "taken" time. The reader stamps the rest
        // with last_seen, so their own times are not written.
        if (std::find(std::begin(slow), std::end(slow), it.key()) != std::end(slow))
            taken.insert(it.key(), isoTime(when.value(it.key()).atMs));
    }
    return {{"tracker", s.name},
            {"group", s.group},
            {"port", s.port},
            {"up", s.up},
            {"paused", s.paused},
            {"last_seen", isoTime(s.lastSeenMs)},
            {"error", s.error.isEmpty() ? QJsonValue() : QJsonValue(s.error)},
            {"polls", s.polls},
            {"failures", s.failures},
            {"connection", s.connection},
            {"poll_seconds", s.pollSeconds < 0 ? QJsonValue() : QJsonValue(s.pollSeconds)},
            {"exchanges", counts(s.exchanges)},
            {"connect_failures", counts(s.connectFailures)},
            {"results", results},
            {"taken", taken}};
}

QByteArray TrackersDocument(const QList<TrackerState>& trackers, double intervalSeconds) {
    QJsonArray all;
    for (const TrackerState& t : trackers)
        all.append(TrackerJson(t));
    return QJsonDocument(QJsonObject{{"interval", intervalSeconds}, {"trackers", all}})
        .toJson(QJsonDocument::Compact);
}

QList<TrackerState> ReadTrackersDocument(const QByteArray& text, QString* error, double* intervalSeconds) {
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parsed);
    // After a failed parse, doc.object() is empty and "trackers" is undefined, so the parse error
    // is checked first to be the one reported.
    const QJsonValue trackers = doc.object()["trackers"];
    if (parsed.error != QJsonParseError::NoError || !trackers.isArray()) {
        if (error)
            *error = parsed.error != QJsonParseError::NoError
                         ? QStringLiteral("not JSON: ") + parsed.errorString()
                         : QStringLiteral("no \"trackers\" list");
        return {};
    }
    if (intervalSeconds) {
        const double interval = doc.object()["interval"].toDouble();
        *intervalSeconds = interval >= 0.001 && interval <= 86400.0 ? interval : 0;
    }
    QList<TrackerState> out;
    out.reserve(trackers.toArray().size());
    for (const QJsonValue& v : trackers.toArray())
        out.append(trackerOf(v.toObject()));
    // The error string is cleared only on success, so one string can be reused across reads.
    if (error) error->clear();
    return out;
}
