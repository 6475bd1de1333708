#pragma once
// Read-outs that go stale: while the port is lost or closed, the values a window read
// from the tracker can no longer be refreshed. They are then drawn greyed, and a note
// beside them (and each one's hint) tells when they were read; the next read makes them
// fresh again.

#include "link/Link.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

class IClock;
class QLabel;
class QWidget;

class StaleReadouts : public QObject {
    Q_OBJECT
public:
    // link: whose state makes the values stale (none: they never are); note: where the
    // time of the read is told while they are stale (hidden otherwise).
    StaleReadouts(const IClock& clock, const TCIF* link, QList<QWidget*> readouts, QLabel* note,
                  QObject* parent = nullptr);

    // The values were read from the tracker just now.
    void fresh();
    // The widgets hold no value read from the tracker any more (cleared, or the PC's own).
    void forget();
    bool isStale() const { return m_stale; }

private:
    void onLinkState(LinkState state);
    void show(bool stale);

    const IClock& m_clock;
    QList<QPointer<QWidget>> m_readouts;
    QStringList m_ownHints; // each read-out's own hint, shown again once it is fresh
    QPointer<QLabel> m_note;
    QDateTime m_readAt; // invalid until the first read
    bool m_lost = false; // lost, else closed
    bool m_stale = false;
};
