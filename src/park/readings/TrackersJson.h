#pragma once
// /trackers.json, the park's JSON edge: what a script reads of a running monitor,
// and what the park window reads when it only looks. {"interval": seconds,
// "trackers": [...]} in inventory order, each tracker with "tracker", "group",
// "port", "up", "paused", "last_seen" (ISO 8601 in UTC, null: never), "error" (null
// while up), "polls", "failures", "poll_seconds", "exchanges" (by status),
// "connect_failures" (by reason), "connection", "results" (each reading's command
// object, as korvactl --json prints it, by the command's name) and "taken" (when the
// slow ones, whoami, get-time and params diff, were read, ISO 8601 in UTC; the others
// are as old as last_seen).

#include "park/readings/TrackerState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

QJsonObject TrackerJson(const TrackerState& state);
QByteArray TrackersDocument(const QList<TrackerState>& trackers, double intervalSeconds);

// The trackers of such a document. Empty, with the reason in `error`, when the text is no such
// document. Every number is range-checked before it is taken: a tracker with a field out of
// range (or of the wrong kind) keeps its name, group and port and says which field in
// `unreadable`. intervalSeconds: the document's "interval" when it is a number of seconds from
// 0.001 to a day, else 0.
QList<TrackerState> ReadTrackersDocument(const QByteArray& text, QString* error = nullptr,
                                         double* intervalSeconds = nullptr);
