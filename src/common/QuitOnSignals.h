#pragma once
#include <QObject>

// Ends the event loop on SIGINT, SIGTERM and SIGHUP (through a self-pipe, so the
// quit happens on the main thread). One per process.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject* parent = nullptr);
};
