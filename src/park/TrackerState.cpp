/*
 * Turns tracker states into the JSON document served as /trackers.json, and reads such a document
 * back. TrackerJson writes one state as an object, using null where the state holds its "none"
 * value: lastSeenMs 0, an empty error, or a negative pollSeconds. TrackersDocument puts those
 * objects, in list order, beside the interval. ReadTrackersDocument reverses this, turning nulls
 * and missing keys back into the same defaults, so a state that is written and then read keeps its
 * fields.
 */
#include "park/TrackerState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

QJsonObject TrackerJson(const TrackerState& s) {
    QJsonObject exchanges;
    for (auto it = s.exchanges.begin(); it != s.exchanges.end(); ++it)
        exchanges.insert(it.key(), qint64(it.value()));
    QJsonObject results;
    for (auto it = s.results.begin(); it != s.results.end(); ++it)
        results.insert(it.key(), it.value());
    // A lastSeenMs of 0 means never seen, so it becomes null rather than the epoch date.
    const QJsonValue lastSeen =
        s.lastSeenMs > 0
            ? QJsonValue(QDateTime::fromMSecsSinceEpoch(s.lastSeenMs, Qt::UTC).toString(Qt::ISODateWithMs))
            : QJsonValue();
    // An empty error string is written as null, which fits a tracker that is up.
    return {{"tracker", s.name},
            {"group", s.group},
            {"port", s.port},
            {"up", s.up},
            {"paused", s.paused},
            {"last_seen", lastSeen},
            {"error", s.error.isEmpty() ? QJsonValue() : QJsonValue(s.error)},
            {"polls", s.polls},
            {"failures", s.failures},
            {"poll_seconds", s.pollSeconds < 0 ? QJsonValue() : QJsonValue(s.pollSeconds)},
            {"exchanges", exchanges},
            {"results", results}};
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
    // When the text is not a JSON object, doc.object() is empty, so trackers is undefined and the
    // check below reports it.
    const QJsonValue trackers = doc.object()["trackers"];
    // A parse error takes priority over a missing list when the reason is chosen.
    if (parsed.error != QJsonParseError::NoError || !trackers.isArray()) {
        if (error)
            *error = parsed.error != QJsonParseError::NoError
                         ? QStringLiteral("not JSON: ") + parsed.errorString()
                         : QStringLiteral("no \"trackers\" list");
        return {};
    }
    // A missing or non-numeric "interval" reads as 0.
    if (intervalSeconds) *intervalSeconds = doc.object()["interval"].toDouble();
    QList<TrackerState> out;
    for (const QJsonValue& v : trackers.toArray()) {
        TrackerState s;
        s.name = v["tracker"].toString();
        s.group = v["group"].toString();
        s.port = v["port"].toString();
        s.up = v["up"].toBool();
        s.paused = v["paused"].toBool();
        // A null or missing last_seen gives an empty string, so lastSeenMs stays 0 ("never").
        if (const QString seen = v["last_seen"].toString(); !seen.isEmpty())
            s.lastSeenMs = QDateTime::fromString(seen, Qt::ISODateWithMs).toMSecsSinceEpoch();
        s.error = v["error"].toString();
        s.polls = v["polls"].toInt();
        s.failures = v["failures"].toInt();
        // The default of -1 turns the null that TrackerJson writes for "no poll yet" back into -1.
        s.pollSeconds = v["poll_seconds"].toDouble(-1);
        const QJsonObject exchanges = v["exchanges"].toObject();
        for (auto it = exchanges.begin(); it != exchanges.end(); ++it)
            s.exchanges.insert(it.key(), quint64(it.value().toDouble()));
        const QJsonObject results = v["results"].toObject();
        for (auto it = results.begin(); it != results.end(); ++it)
            s.results.insert(it.key(), it.value().toObject());
        out.append(s);
    }
    // On success the error is emptied, so a caller can test it instead of the list.
    if (error) error->clear();
    return out;
}
