#pragma once
// Where the park window's trackers come from: the park polled in this program
// (PolledPark, which holds the lines) or a running monitor that is only read
// (MonitorWatch, which holds none). Either tells of each change through the
// owner's event loop.

#include "park/readings/TrackerState.h"

#include <QList>
#include <QObject>
#include <QString>

class ParkSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const QList<TrackerState>& states() const = 0;
    // What the park is and how it is read, for the window ("inventory park.txt, polled here
    // every 10 s").
    virtual QString description() const = 0;
    // True when this program keeps the trackers' lines: a tracker opened here is paused first.
    virtual bool holdsLines() const = 0;
    // Polling of one tracker stops and its line is closed (released follows), or starts again.
    virtual void pause(int index) { (void)index; }
    virtual void resume(int index) { (void)index; }
    // Whether this computer can open the tracker's port itself.
    virtual bool reachableHere(int index) const = 0;

signals:
    void trackerChanged(int index);
    // The list itself changed (other trackers, or in another order).
    void trackersReplaced();
    // The tracker's line is closed after pause(index).
    void released(int index);
    // The source itself cannot be read (a monitor that does not answer); empty when it can again.
    void problemChanged(const QString& problem);
};
