/*
 * Commands run one at a time. run executes a command at once only when none is running, the
 * exchange is not busy and nothing is waiting; otherwise it queues the command. Each command goes
 * through runNow, which catches its error, tells the failed callback and shows the message.
 * Whenever a command or an exchange ends, schedule posts a zero-delay drain. Each drain runs one
 * waiting command and schedules the next, so queued commands run in order, one per event-loop
 * turn.
 */
#include "windows/HandlerGuard.h"

#include "common/OperatorDialogs.h"
#include "link/PortError.h"

#include <QString>
#include <QTimer>
#include <exception>

HandlerGuard::HandlerGuard(IOperatorDialogs& dialogs, std::function<bool()> exchangeBusy)
    : m_dialogs(dialogs), m_busy(std::move(exchangeBusy)) {}

bool HandlerGuard::canRunNow() const {
    // An empty exchangeBusy function counts as never busy.
    return m_depth == 0 && !(m_busy && m_busy());
}

bool HandlerGuard::idle() const {
    return canRunNow() && m_queue.empty();
}

void HandlerGuard::run(std::function<void()> command, QObject* window, Failed failed) {
    // A new command queues behind any that already wait, so it never overtakes them.
    if (!m_queue.empty() || !canRunNow()) {
        m_queue.push_back({std::move(command), window, std::move(failed)});
        return;
    }
    runNow(command, window, failed);
    schedule();
}

bool HandlerGuard::runNow(const std::function<void()>& command, QObject* window, const Failed& failed) {
    const IOperatorDialogs::OwnedBy owned(m_dialogs, window);
    // While the depth is above zero, commands given meanwhile (during a reply wait or under the
    // message box) are queued instead of nesting.
    ++m_depth;
    bool done = false;
    QString error;
    try {
        command();
        done = true;
    } catch (const EPortNotOpen& e) { // also the port lost after the call was sent
        error = e.shownText();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!done) {
        // The window hears of the error before the message appears, so its status line is already
        // updated when the box shows.
        if (failed) failed(error);
        m_dialogs.showMessage(error);
    }
    // Lowered only after the message box is dismissed, so clicks made while it is open wait in the
    // queue.
    --m_depth;
    return done;
}

void HandlerGuard::exchangeEnded() {
    schedule();
}

void HandlerGuard::schedule() {
    // Never from inside the handler whose exchange just ended: it finishes first.
    if (m_queue.empty() || m_scheduled) return;
    m_scheduled = true;
    // m_anchor is the timer's context, so a pending drain is dropped if the guard is destroyed
    // first.
    QTimer::singleShot(0, &m_anchor, [this] {
        m_scheduled = false;
        drain();
    });
}

void HandlerGuard::drain() {
    // A busy engine or a running command calls schedule() again when it ends.
    if (m_queue.empty() || !canRunNow()) return;
    // The entry is moved out and popped before it runs, so a command queued during its run lands
    // behind the rest.
    Waiting next = std::move(m_queue.front());
    m_queue.pop_front();
    runNow(next.command, next.window, next.failed);
    schedule();
}
