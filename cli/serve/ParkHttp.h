#pragma once
// What korvactl serve answers over HTTP, with Qt's HTTP server: GET /metrics (the
// park in Prometheus' text format), GET /trackers.json (each tracker's last state
// as the single commands' JSON objects) and GET /healthz (200 "ok", or 503 with the reason
// when the poller stalls or no tracker answers). Any other path is 404,
// any other method 405. Nothing here reaches a tracker: the answers are made from
// what the poller has already read.

#include "serve/GuardedTcpServer.h"

#include <QHostAddress>
#include <QString>
#include <memory>

class ParkPoller;
class QHttpServer;

class ParkHttp {
public:
    explicit ParkHttp(const ParkPoller& poller, const GuardedTcpServer::Limits& limits = {});
    ~ParkHttp();

    // False with the reason when the address cannot be had.
    bool listen(const QHostAddress& address, quint16 port, QString& error);
    QHostAddress address() const;
    quint16 port() const;
    const GuardedTcpServer& socket() const { return *m_socket; }

private:
    const ParkPoller& m_poller;
    std::unique_ptr<QHttpServer> m_http;
    GuardedTcpServer* m_socket; // the HTTP server's child
};
