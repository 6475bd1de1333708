/*
 * Wires a tracker's link to its engine with auto-reconnect off, remembering why its port was lost.
 */
#include "park/TrackerLink.h"

TrackerLink::TrackerLink(TUtil& util) : m_connection(util), CIF(m_connection.CIF), Remote(m_connection.Remote) {
    CIF.setAutoReconnect(false);
    QObject::connect(&CIF, &TCIF::portLost, &CIF, [this](const QString& reason) { m_lostReason = reason; });
}
