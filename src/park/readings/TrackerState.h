#pragma once
// What a park's monitor knows of one tracker: whether it has been asked yet,
// whether it answered its last poll, when it last did, why not, its counts, and
// its readings (typed, each stamped with when and on which connection it was
// read). The poller fills it in; the metrics, /trackers.json and the park
// window's rows read it.

#include "park/readings/TrackerReadings.h"

#include <QMap>
#include <QString>
#include <memory>

// A value kept once however often its holder is copied, and copied only when it is changed
// while another holder has it: a tracker's readings pass from the poller's thread to the
// monitor's with every poll, and both keep the park's states.
template <typename T> class Shared {
public:
    const T* operator->() const { return m_p ? m_p.get() : &empty(); }
    const T& operator*() const { return *operator->(); }
    T* operator->() {
        detach();
        return m_p.get();
    }
    T& operator*() { return *operator->(); }

private:
    static const T& empty() {
        static const T none{};
        return none;
    }
    void detach() {
        // Only this holder's own copies share it: a count of 1 cannot grow meanwhile.
        if (!m_p)
            m_p = std::make_shared<T>();
        else if (m_p.use_count() > 1)
            m_p = std::make_shared<T>(*m_p);
    }
    std::shared_ptr<T> m_p;
};

// A tracker's error before its first poll (and after it resumes, before the next).
inline constexpr char NotAskedYetError[] = "not asked yet";

struct TrackerState {
    QString name;
    QString group;
    QString port;
    bool asked = false;   // a poll or connection attempt was made since the start (or resume)
    bool up = false;      // answered its last poll
    bool paused = false;  // its polling is paused and its line released
    qint64 lastSeenMs = 0; // when it last answered a poll, ms since the epoch; 0: never
    QString error;        // why it is not up; empty while it is
    int polls = 0;        // polls answered since the monitor started
    int failures = 0;     // polls and connection attempts failed since it last answered
    // Counted up at each connection made, and when the tracker answers again after failures on
    // one connection (behind a gateway that kept the line, it may be another controller): the
    // readings are those of this connection only.
    int connection = 0;
    double pollSeconds = -1;          // the last poll's duration, answered or not; -1: none yet
    double pollGapMaxSeconds = 0;     // the longest time between the starts of two polls in a row
    QMap<QString, quint64> exchanges; // exchanges made, by their status ("ok", "rtimeout", ...)
    QMap<QString, quint64> connectFailures; // failed connections by reason (ConnectFailureReason)
    Shared<TrackerReadings> readings; // readings->position, ...

    // The poller's own clock (a steady one, ms): what the monitor's health and its poll gaps are
    // worked out from. Not in the JSON.
    struct Schedule {
        qint64 lastAskMs = -1;  // the start of the last poll that answered
        qint64 nextAskMs = -1;  // when it is asked next
        qint64 lastGapEndMs = -1; // the start of the poll that ended lastGapSeconds
        double lastGapSeconds = 0;
    } schedule;

    // Read from a monitor's document: the first field that could not be read ("polls"); the
    // tracker's row says so and shows nothing else of it.
    QString unreadable;

    // Down: asked, not answering, not paused.
    bool down() const { return asked && !up && !paused; }
};

// Why a connection attempt failed, as a label: "refused", "timeout", "lost" (made and lost
// before the tracker answered), "unreachable" (no such host or device), "busy" (the line is in
// another's use), "denied" (no access), "other".
QString ConnectFailureReason(const QString& error);
// Why a tracker is down, as a label: a connection's reason as above while no connection
// stands, or "no_answer" (time-out), "bad_answer" (checksum, framing, a reply that does not
// fit), "lost" (the line lost), "other".
QString DownReason(const TrackerState& state);
