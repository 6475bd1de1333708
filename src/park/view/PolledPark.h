#pragma once
// A park polled in this program: the monitor's poller over an inventory, its
// states delivered as the poller's signals come.

#include "park/poller/ParkPoller.h"
#include "park/view/ParkSource.h"

#include <memory>

class PolledPark final : public ParkSource {
    Q_OBJECT
public:
    // Starts polling at once.
    PolledPark(const QString& inventoryPath, const QList<InventoryEntry>& trackers,
               const PollSettings& settings, QObject* parent = nullptr);

    const QList<TrackerState>& states() const override { return m_poller.states(); }
    QString description() const override;
    bool holdsLines() const override { return true; }
    void pause(int index) override { m_poller.pause(index); }
    void resume(int index) override { m_poller.resume(index); }
    // Its own lines: every port of the inventory is opened from here.
    bool reachableHere(int) const override { return true; }

private:
    QString m_path;
    ParkPoller m_poller;
};
