#pragma once
// A tool window's live refresh ("auto"): the window's own read repeated at an
// interval while the operator has switched it on and the window is shown.
//
// Polite like the plot's polling: a tick is skipped while an exchange waits or
// an operator's command runs or is due (mayPoll), so the operator always goes
// first. A tracker that does not answer is asked only every 5 s after three
// failed reads (PollBackoff), and the read's repeated error lines fold in the
// terminal (TUtil::RepeatFolding); the first answer ends both.

#include "common/AT91def.h"
#include "readouts/PollBackoff.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class TRemote;
class TUtil;

class LivePoll : public QObject {
    Q_OBJECT
public:
    // What the last read came to.
    enum class Outcome : uint8_t { None, Answered, Failed, PortClosed };

    // read: the window's read. Returns its exchange's status, or nothing when it sent nothing
    // (a choice it needs is not usable); it may throw the port's not-open error.
    using Read = std::function<std::optional<EStatus>()>;
    LivePoll(TRemote& remote, TUtil& util, Read read, QObject* parent = nullptr);
    ~LivePoll() override;

    // false: another command is due, the tick is skipped (the handler guard's idle()).
    void setMayPoll(std::function<bool()> mayPoll) { m_mayPoll = std::move(mayPoll); }
    // The chosen interval.
    void setIntervalMs(int ms);
    int intervalMs() const { return m_chosenMs; }
    // The interval ticks come at now: the chosen one, or the back-off's.
    int currentIntervalMs() const { return m_timer.interval(); }
    // The operator's "auto", and whether the window is shown: ticks come while both hold.
    void setEnabled(bool on);
    void setShown(bool on);
    bool polling() const { return m_timer.isActive(); }
    bool backingOff() const { return m_backoff.active(); }
    Outcome lastOutcome() const { return m_last; }

    // One tick now; false when it was skipped.
    bool pollOnce();
    qint64 skippedTicks() const { return m_skipped; }

signals:
    // After each read that was made (lastOutcome() tells how it went).
    void polled();
    // The back-off started or ended.
    void backoffChanged(bool on);

private:
    void updateTimer();

    TRemote& m_remote;
    TUtil& m_util;
    Read m_read;
    std::function<bool()> m_mayPoll;
    QTimer m_timer;
    PollBackoff m_backoff;
    int m_chosenMs = 1000;
    bool m_enabled = false;
    bool m_shown = false;
    bool m_inPoll = false;
    Outcome m_last = Outcome::None;
    qint64 m_skipped = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
