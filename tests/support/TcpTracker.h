#pragma once
// The virtual tracker on its own TCP line on 127.0.0.1, in the test's process: a test can
// change what it says (its model, its server's faults) while a port talks to it.

#include "TrackerListener.h"
#include "TrackerModel.h"
#include "TrackerServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>

struct TcpTracker {
    QElapsedTimer elapsed = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    TrackerModel model{[this] { return elapsed.elapsed(); }, QDateTime::currentDateTimeUtc()};
    TrackerServer server{-1, model};
    TrackerListener listener{server};
    TcpTracker() { listener.listen(QHostAddress::LocalHost, 0); }
};
