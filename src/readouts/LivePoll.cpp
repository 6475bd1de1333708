#include "readouts/LivePoll.h"

#include "common/Util.h"
#include "link/PortError.h"
#include "rpc/RPC.h"

#include <exception>

LivePoll::LivePoll(TRemote& remote, TUtil& util, Read read, QObject* parent)
    : QObject(parent), m_remote(remote), m_util(util), m_read(std::move(read)) {
    m_timer.setInterval(m_chosenMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { pollOnce(); });
}

LivePoll::~LivePoll() { *m_alive = false; }

void LivePoll::setIntervalMs(int ms) {
    m_chosenMs = std::max(ms, 1);
    m_timer.setInterval(m_backoff.intervalMs(m_chosenMs));
}

void LivePoll::setEnabled(bool on) {
    m_enabled = on;
    updateTimer();
}

void LivePoll::setShown(bool on) {
    m_shown = on;
    updateTimer();
}

void LivePoll::updateTimer() {
    const bool want = m_enabled && m_shown;
    if (want == m_timer.isActive()) return;
    if (want) {
        // Switched on again: at the chosen rate until the tracker is found silent again.
        if (m_backoff.active()) emit backoffChanged(false);
        m_backoff.reset();
        m_timer.setInterval(m_chosenMs);
        m_timer.start();
    } else {
        m_timer.stop();
        m_util.EndRepeats(); // a count still held back is shown now
    }
}

bool LivePoll::pollOnce() {
    // Another call waits, or an operator's command is due: this turn is theirs.
    if (m_inPoll || m_remote.Busy() || (m_mayPoll && !m_mayPoll())) {
        ++m_skipped;
        return false;
    }
    const std::shared_ptr<bool> alive = m_alive;
    m_inPoll = true;
    std::optional<EStatus> st;
    bool portClosed = false;
    {
        const TUtil::RepeatFolding fold(&m_util);
        try {
            st = m_read();
        } catch (const EPortNotOpen&) {
            // Said on the status line, not in a message box: nobody asked for this read.
            portClosed = true;
        } catch (const std::exception&) {
            st = rtimeout; // nothing may cross the event loop; the read is as good as unanswered
        }
    }
    if (!*alive) return false;
    m_inPoll = false;
    if (!portClosed && !st) {
        m_last = Outcome::None;
        emit polled();
        return true;
    }
    const bool answered = !portClosed && *st == ok;
    m_last = portClosed ? Outcome::PortClosed : answered ? Outcome::Answered : Outcome::Failed;
    if (answered) m_util.EndRepeats();
    const bool changed = m_backoff.note(answered);
    m_timer.setInterval(m_backoff.intervalMs(m_chosenMs));
    if (changed) emit backoffChanged(m_backoff.active());
    emit polled();
    return true;
}
