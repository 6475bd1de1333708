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
    const QJsonValue lastSeen =
        s.lastSeenMs > 0
            ? QJsonValue(QDateTime::fromMSecsSinceEpoch(s.lastSeenMs, Qt::UTC).toString(Qt::ISODateWithMs))
            : QJsonValue();
    return {{"tracker", s.name},
            {"group", s.group},
            {"port", s.port},
            {"up", s.up},
            {"paused", s.paused},
            {"last_seen", lastSeen},
            {"error", s.error.isEmpty() ? QJsonValue() : QJsonValue(s.error)},
            {"polls", s.polls},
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
