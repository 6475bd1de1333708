#pragma once
// Hands one tracker's line from the park to the technician's windows and back.
// Opening a tracker of a park polled here pauses its polling, and only once its
// line is released does the technician's link take it; giving it back first
// frees the technician's link and only then resumes the polling, so that the
// two never ask the tracker at once. A monitor's park holds no line here: the
// link takes the port at once, and the monitor takes it back at its next ask.
// One tracker is opened at a time; opening another gives the first one back.

#include <QObject>
#include <QString>
#include <functional>

class ParkSource;

class ParkHandover : public QObject {
    Q_OBJECT
public:
    // What the technician's link does: take the tracker's port; give it back and call
    // `done` once its port is closed (or moved to another one).
    struct Link {
        std::function<void(const QString& port)> take;
        std::function<void(const QString& port, std::function<void()> done)> giveBack;
    };

    ParkHandover(ParkSource& source, Link link, QObject* parent = nullptr);

    void open(int index);
    // Asks first (`ask` says whether to open the tracker of that name and port; a question runs
    // the event loop, and a monitor's list may be replaced meanwhile), then opens the tracker
    // found again by its name in the park's list as it is after the answer.
    enum class Asked { Opened, Declined, Gone };
    using Question = std::function<bool(const QString& name, const QString& port)>;
    Asked openAsked(int index, const Question& ask);
    void back();
    // The tracker opened here (its line taken or about to be); -1: none.
    int opened() const { return m_opened; }
    // Its line is not yet released by the park's poller.
    bool waitingForLine() const { return m_waiting; }

    // The technician's link now uses `port` (another port chosen in its own window): a tracker
    // opened here on another port goes back to the park, its line being free already.
    void linkMovedTo(const QString& port);
    // The park's trackers were replaced: the index no longer names the tracker.
    void forget();

signals:
    // opened() changed.
    void openedChanged(int index);

private:
    void onReleased(int index);

    ParkSource& m_source;
    Link m_link;
    int m_opened = -1;
    QString m_port; // of the tracker opened
    bool m_waiting = false;
};
