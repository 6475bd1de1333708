/*
 * Binds CIF and Remote to the connection's own parts and turns automatic reconnecting off.
 */
#include "park/poller/TrackerLink.h"

TrackerLink::TrackerLink(TUtil& util)
    : m_connection(util), CIF(m_connection.CIF), Remote(m_connection.Remote) {
    CIF.setAutoReconnect(false);
}
