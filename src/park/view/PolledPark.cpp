/*
 * Adapts a ParkPoller to ParkSource. It forwards the poller's trackerChanged and released signals
 * unchanged and starts polling in the constructor, after the connections. states, pause and resume
 * pass straight to the poller.
 */
#include "park/view/PolledPark.h"

#include <QFileInfo>

PolledPark::PolledPark(const QString& inventoryPath, const QList<InventoryEntry>& trackers,
                       const PollSettings& settings, QObject* parent)
    : ParkSource(parent), m_path(inventoryPath), m_poller(trackers, settings) {
    connect(&m_poller, &ParkPoller::trackerChanged, this, &ParkSource::trackerChanged);
    connect(&m_poller, &ParkPoller::released, this, &ParkSource::released);
    m_poller.start();
}

QString PolledPark::description() const {
    const qint64 ms = m_poller.settings().intervalMs;
    // An interval of 10000 gives "10 s", and one of 2500 gives "2500 ms".
    const QString every =
        ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
    // Only the inventory's file name is shown, not its directory.
    return QStringLiteral("inventory %1, polled here every %2").arg(QFileInfo(m_path).fileName(), every);
}
