#include "park/TrackerLink.h"

TrackerLink::TrackerLink(TUtil& util) : CIF(util), Remote(CIF, util) {
    CIF.setAutoReconnect(false);
    QObject::connect(&CIF, &TCIF::replyTimeoutChanged, &CIF, [this](int ms) { Remote.setReplyTimeout(ms); });
    QObject::connect(&CIF, &TCIF::message, &CIF, [this](const QString& text) {
        // "serial interface lost (REASON) - port closed"
        if (text.startsWith(QLatin1String("serial interface lost")))
            m_lostReason = text.section(u'(', 1).section(u')', 0, -2);
    });
}
