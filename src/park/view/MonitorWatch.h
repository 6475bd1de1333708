#pragma once
// A park read from a running monitor (korvactl serve): its /trackers.json is
// fetched at once and then every interval the monitor names, and read on a
// thread of its own so that a large park costs the owner's thread nothing. No
// line is taken: the monitor keeps them. A monitor that cannot be read leaves
// the last trackers as they were and says why until it can be read again.

#include "park/view/ParkSource.h"

#include <QNetworkAccessManager>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

class MonitorWatch final : public ParkSource {
    Q_OBJECT
public:
    static constexpr qint64 DefaultIntervalMs = 10'000; // until the monitor names its own
    static constexpr qint64 MinIntervalMs = 1'000;
    static constexpr qint64 MaxIntervalMs = 300'000;
    static constexpr int TimeoutMs = 10'000;
    static constexpr qint64 MaxDocumentBytes = 64 * 1024 * 1024;

    // The trackers' address of a monitor as the operator gives it ("http://host:9877", its
    // /trackers.json or its /metrics); invalid, with the reason in `error`, when it is none.
    static QUrl TrackersUrl(const QString& address, QString* error = nullptr);
    // Whether this computer reaches a port that a monitor on `monitorHost` polls: a device, or
    // a network port on the monitor's own loopback, only when the monitor runs here.
    static bool PortReachableHere(const QString& port, const QString& monitorHost);

    // Reads at once.
    explicit MonitorWatch(const QUrl& trackersUrl, QObject* parent = nullptr);
    ~MonitorWatch() override;

    const QList<TrackerState>& states() const override { return m_states; }
    QString description() const override;
    bool holdsLines() const override { return false; }
    bool reachableHere(int index) const override;

    const QUrl& url() const { return m_url; }
    qint64 intervalMs() const { return m_intervalMs; }
    QString problem() const { return m_problem; }
    // Reads now (unless a reading is under way).
    void refresh();

private:
    void fetched();
    void apply(QList<TrackerState> states, double intervalSeconds, const QString& error);
    void setProblem(const QString& problem);
    void scheduleNext();

    QUrl m_url;
    QNetworkAccessManager m_nam;
    QNetworkReply* m_reply = nullptr;
    QThreadPool m_reader; // one thread: documents are read in the order they came
    bool m_reading = false;
    QTimer m_next;
    qint64 m_intervalMs = DefaultIntervalMs;
    QList<TrackerState> m_states;
    QString m_problem;
};
