/*
 * Fetches a monitor's /trackers.json over HTTP, parses it on a pool of one thread and publishes
 * the trackers, then schedules the next fetch. refresh starts the request. fetched handles
 * network, size and status failures, or hands the body to the pool. apply runs queued back on the
 * object's thread: it takes the interval, replaces the states and signals changes row by row or as
 * a whole. Together m_reply and m_reading keep only one fetch-and-parse in flight, and the
 * single-shot timer restarts only after each cycle ends.
 */
#include "park/view/MonitorWatch.h"

#include "link/PortName.h"
#include "park/readings/TrackersJson.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <cmath>

namespace {
bool isLoopback(const QString& host) {
    // "localhost" is matched by name. Any other host name fails to parse as an address, so it
    // counts as not loopback even if it resolves to one.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

QUrl MonitorWatch::TrackersUrl(const QString& address, QString* error) {
    const QString text = address.trimmed();
    // fromUserInput guesses a scheme for bare input; only http and https get past the check below.
    QUrl url = QUrl::fromUserInput(text);
    const auto refuse = [&](const QString& why) {
        if (error) *error = why;
        return QUrl();
    };
    if (text.isEmpty()) return refuse(QStringLiteral("no monitor's address given"));
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return refuse(QStringLiteral("not a monitor's address: ") + text.left(80));
    // The monitor's own address, or one of its pages: its trackers are at /trackers.json.
    QString path = url.path();
    for (const char* page : {"/trackers.json", "/metrics", "/healthz"})
        if (path.endsWith(QLatin1String(page))) path.chop(qsizetype(qstrlen(page)));
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/trackers.json"));
    // The query and fragment are dropped, so every form of a monitor's address gives the same URL.
    url.setQuery(QString());
    url.setFragment(QString());
    if (error) error->clear();
    return url;
}

bool MonitorWatch::PortReachableHere(const QString& port, const QString& monitorHost) {
    const bool monitorHere = isLoopback(monitorHost);
    const PortName name = PortName::parse(port);
    if (!name.error.isEmpty()) return false;
    // A device exists only on the monitor's computer. A network port is reachable from here unless
    // it names a loopback address while the monitor runs elsewhere.
    if (!name.isNetwork()) return monitorHere; // a device on the monitor's computer
    return monitorHere || !isLoopback(name.host);
}

MonitorWatch::MonitorWatch(const QUrl& trackersUrl, QObject* parent)
    : ParkSource(parent), m_url(trackersUrl) {
    // With one thread, parsed documents come back in the order they were fetched.
    m_reader.setMaxThreadCount(1);
    m_nam.setProxy(QNetworkProxy::NoProxy);
    m_nam.setTransferTimeout(TimeoutMs);
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &MonitorWatch::refresh);
    refresh();
}

MonitorWatch::~MonitorWatch() {
    if (m_reply) {
        // Disconnecting first keeps the finished signal that abort causes from reaching fetched
        // while the object is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // This blocks until any parse under way has finished, so the pool's task does not outlive the
    // object it captured.
    m_reader.waitForDone(); // its answer goes nowhere once this is gone
}

QString MonitorWatch::description() const {
    return QStringLiteral("monitor %1, read every %2 s")
        .arg(m_url.adjusted(QUrl::RemovePath).toString())
        .arg(double(m_intervalMs) / 1000.0);
}

bool MonitorWatch::reachableHere(int index) const {
    return index >= 0 && index < m_states.size() && PortReachableHere(m_states[index].port, m_url.host());
}

void MonitorWatch::refresh() {
    // If a fetch or parse is under way the call does nothing; the cycle in flight schedules the
    // next one itself.
    if (m_reply || m_reading) return;
    m_next.stop();
    QNetworkRequest request(m_url);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_nam.get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // Aborting here turns an oversized answer into OperationCanceledError, which fetched
        // reports together with a transfer timeout.
        if (received > MaxDocumentBytes && m_reply) m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &MonitorWatch::fetched);
}

void MonitorWatch::fetched() {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    // status is 0 when no HTTP answer came, which is how network errors are told apart from HTTP
    // ones below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString where = QStringLiteral("cannot read ") + m_url.toString() + QStringLiteral(": ");
    if (reply->bytesAvailable() > MaxDocumentBytes ||
        reply->error() == QNetworkReply::OperationCanceledError) {
        setProblem(where + QStringLiteral("its answer is larger than %1 MiB or came too late")
                               .arg(MaxDocumentBytes / (1024 * 1024)));
    } else if (reply->error() != QNetworkReply::NoError && status == 0) {
        setProblem(where + reply->errorString());
    } else if (status != 200) {
        setProblem(where + QStringLiteral("HTTP status %1").arg(status));
    } else {
        // A park of a thousand trackers is a few megabytes of JSON: read beside the window.
        m_reading = true;
        // The body is copied into the task, so the task never touches the reply that deleteLater
        // removes.
        const QByteArray text = reply->readAll();
        m_reader.start([this, text] {
            QString error;
            double interval = 0;
            QList<TrackerState> states = ReadTrackersDocument(text, &error, &interval);
            // The result goes back as a queued call, so apply, m_states and the signals stay on
            // the object's thread.
            QMetaObject::invokeMethod(
                this,
                [this, states = std::move(states), interval, error]() mutable {
                    apply(std::move(states), interval, error);
                },
                Qt::QueuedConnection);
        });
        // No timer is started yet: apply schedules the next fetch once the parse is done.
        return;
    }
    scheduleNext();
}

void MonitorWatch::apply(QList<TrackerState> states, double intervalSeconds, const QString& error) {
    m_reading = false;
    if (!error.isEmpty()) {
        setProblem(QStringLiteral("cannot read ") + m_url.toString() + QStringLiteral(": ") + error);
        scheduleNext();
        return;
    }
    if (std::isfinite(intervalSeconds) && intervalSeconds > 0)
        m_intervalMs = std::clamp<qint64>(qint64(intervalSeconds * 1000), MinIntervalMs, MaxIntervalMs);
    // If the names match in the same order, the rows are updated in place; any difference in count
    // or order replaces the whole list.
    bool sameTrackers = states.size() == m_states.size();
    for (qsizetype i = 0; sameTrackers && i < states.size(); ++i)
        sameTrackers = states[i].name == m_states[i].name;
    m_states = std::move(states);
    setProblem({});
    if (sameTrackers) {
        for (int i = 0; i < m_states.size(); ++i)
            emit trackerChanged(i);
    } else {
        emit trackersReplaced();
    }
    scheduleNext();
}

void MonitorWatch::setProblem(const QString& problem) {
    // Only a change is signalled, so a monitor that fails the same way on every cycle emits once.
    if (problem == m_problem) return;
    m_problem = problem;
    emit problemChanged(problem);
}

void MonitorWatch::scheduleNext() {
    m_next.start(int(m_intervalMs));
}
