#pragma once
#include <QObject>
#include <functional>

// Ends the event loop on SIGINT, SIGTERM and SIGHUP (through a self-pipe, so the
// quit happens on the main thread), or runs the given action there instead. While
// one lives, these signals come here; when the last one goes, they are as before.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(std::function<void()> onSignal = {}, QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    std::function<void()> m_onSignal;
    bool m_installed = false;
};
