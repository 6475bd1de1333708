#pragma once
#include <QObject>
#include <functional>

// Ends the event loop on SIGINT, SIGTERM and SIGHUP (through a self-pipe, so the
// quit happens on the main thread), or runs the given action there instead (told
// the signal's number, if it asks). While one lives, these signals come here; when
// the last one goes, they are as before.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(std::function<void()> onSignal = {}, QObject* parent = nullptr);
    explicit QuitOnSignals(std::function<void(int signo)> onSignal, QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    void install();

    std::function<void(int)> m_onSignal;
    bool m_installed = false;
};
