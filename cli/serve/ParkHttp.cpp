/*
 * Builds the monitor's HTTP answers: three GET routes on a QHttpServer, each made from the
 * poller's stored states, figures and health, plus a 404 handler for any other path. The HTTP
 * server does not listen by itself. listen() first opens the GuardedTcpServer socket and binds the
 * HTTP server to it only after that succeeds, so a failed listen leaves nothing bound. The socket
 * is a child of the HTTP server, so when the unique_ptr deletes the HTTP server, the socket goes
 * with it.
 */
#include "serve/ParkHttp.h"

#include "park/readings/ParkMetrics.h"
#include "park/readings/TrackersJson.h"
#include "park/poller/ParkPoller.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace {
using Status = QHttpServerResponse::StatusCode;

QHttpServerResponse text(const QByteArray& body, Status status) {
    return QHttpServerResponse(QByteArrayLiteral("text/plain; charset=utf-8"), body, status);
}

// Only GET reads; any other method is told which one the path takes.
template <typename Answer> auto getOnly(Answer answer) {
    // The closure holds its own copy of answer. The method is checked on every request, so answer
    // never runs for a refused method.
    return [answer](const QHttpServerRequest& request) {
        if (request.method() != QHttpServerRequest::Method::Get) {
            QHttpServerResponse r = text("method not allowed: GET only\n", Status::MethodNotAllowed);
            r.setHeader("Allow", "GET");
            return r;
        }
        return answer();
    };
}
} // namespace

ParkHttp::ParkHttp(const ParkPoller& poller, const GuardedTcpServer::Limits& limits)
    : m_poller(poller), m_http(std::make_unique<QHttpServer>()),
      m_socket(new GuardedTcpServer(limits, m_http.get())) {
    m_http->route("/metrics", getOnly([this] {
                      return QHttpServerResponse(QByteArray(MetricsContentType),
                                                 RenderMetrics(m_poller.states(), m_poller.figures()));
                  }));
    m_http->route("/trackers.json", getOnly([this] {
                      return QHttpServerResponse(
                          QByteArrayLiteral("application/json"),
                          TrackersDocument(m_poller.states(), m_poller.figures().intervalSeconds));
                  }));
    // 503 with the reason when the poller stalls or no tracker answers: a health check that
    // always says "ok" says nothing.
    m_http->route("/healthz", getOnly([this] {
                      const ParkHealth h = m_poller.health();
                      // The body is always the reason plus a newline. Only the status code tells a
                      // healthy park from an unhealthy one.
                      return text(h.reason.toUtf8() + '\n', h.healthy ? Status::Ok : Status::ServiceUnavailable);
                  }));
    m_http->setMissingHandler([](const QHttpServerRequest&, QHttpServerResponder&& responder) {
        responder.write(QByteArrayLiteral("not found: /metrics, /trackers.json and /healthz are served\n"),
                        QByteArrayLiteral("text/plain; charset=utf-8"),
                        QHttpServerResponder::StatusCode::NotFound);
    });
}

ParkHttp::~ParkHttp() = default;

bool ParkHttp::listen(const QHostAddress& address, quint16 port, QString& error) {
    if (!m_socket->listen(address, port)) {
        error = m_socket->errorString();
        return false;
    }
    m_http->bind(m_socket);
    return true;
}

QHostAddress ParkHttp::address() const {
    // These are read back from the socket, so after listening on port 0 they give the address and
    // port that were actually bound.
    return m_socket->serverAddress();
}

quint16 ParkHttp::port() const {
    return m_socket->serverPort();
}
