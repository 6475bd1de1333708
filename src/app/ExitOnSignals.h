#pragma once
// SIGTERM, SIGINT and SIGHUP end the application as "File" > "exit" does: the port
// closed (and with it its lock), the recording file closed, the view records saved.

#include "common/QuitOnSignals.h"

#include <QObject>

class KorvaCfg2;

class ExitOnSignals : public QObject {
    Q_OBJECT
public:
    // Made before the windows, so a signal during the start is not lost: it closes a
    // dialog that waits for the operator and is taken once the windows exist.
    explicit ExitOnSignals(KorvaCfg2& program);
    // The windows exist; a signal that came before ends the program now.
    void started();

private:
    void onSignal();

    KorvaCfg2& m_program;
    QuitOnSignals m_signals;
    bool m_started = false;
    bool m_pending = false;
};
