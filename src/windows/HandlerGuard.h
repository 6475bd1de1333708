#pragma once
// The one guard around every operator command that can reach the port.
//
// - The port's not-open error (and any other error that would otherwise cross
//   the event loop) ends the command and is shown to the operator.
// - A command given while an exchange waits for its reply (a click handled
//   during another command's wait or during a background poll), or while
//   another command still runs (behind its message box), runs as soon as that
//   has ended, in the order the commands were given: nothing is refused or lost.
// - The dialogs a command raises (its error's included) belong to the window that
//   gave it, and the window is told of the error before it is shown (its status
//   line then no longer tells of an earlier command).

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>

class IOperatorDialogs;

class HandlerGuard {
public:
    // exchangeBusy: true while the call engine waits for a reply.
    HandlerGuard(IOperatorDialogs& dialogs, std::function<bool()> exchangeBusy);

    // Told the text of the error that ended a command.
    using Failed = std::function<void(const QString&)>;

    // Runs the command now, or after what is in progress. window: the one that gives
    // it, which the command's dialogs belong to; failed: told of the error that ends it.
    void run(std::function<void()> command, QObject* window = nullptr, Failed failed = {});
    // Runs the command now, whatever is in progress (typed keys go to the port at
    // once); false when it ended with an error, which has been shown.
    bool runNow(const std::function<void()>& command, QObject* window = nullptr, const Failed& failed = {});
    // The call engine's exchange has ended: waiting commands may run.
    void exchangeEnded();
    // Nothing runs, waits or is being exchanged: background work may take its turn.
    bool idle() const;
    int waitingCommands() const { return int(m_queue.size()); }

private:
    void schedule();
    void drain();
    bool canRunNow() const;

    IOperatorDialogs& m_dialogs;
    std::function<bool()> m_busy;
    struct Waiting {
        std::function<void()> command;
        QPointer<QObject> window;
        Failed failed;
    };
    std::deque<Waiting> m_queue;
    int m_depth = 0;
    bool m_scheduled = false;
    QObject m_anchor; // queued drains die with the guard
};
