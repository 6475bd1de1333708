/*
 * Builds the recording's text lines about the serial link from the link's current state and the
 * remote's last identity. Both notes share portState for the port's condition.
 */
#include "app/LinkNotes.h"

#include "link/Link.h"
#include "rpc/RPC.h"

namespace {
QString portState(const TCIF& link) {
    if (link.isOpen()) return QStringLiteral("open");
    // Lost is checked only when the port is not open; any other closed state gives the link's
    // PortError as the reason.
    if (link.linkState() == LinkState::Lost) return QStringLiteral("lost");
    return QStringLiteral("not open: ") + link.PortError();
}
} // namespace

QString RecordingStartNote(const TCIF& link, const TRemote& remote, const QString& storedPort) {
    const QString port = link.portName();
    // The link's own port name wins. Without one, the stored name says which port will be tried:
    // storedPort "ttyUSB0" gives "port ttyUSB0 not opened yet".
    const QString where = !port.isEmpty()        ? QStringLiteral("port %1 %2").arg(port, portState(link))
                          : storedPort.isEmpty() ? QStringLiteral("no port named yet")
                                                 : QStringLiteral("port %1 not opened yet").arg(storedPort);
    const TRemote::Identity& id = remote.LastIdentity();
    // The identity counts only if it was taken on this same port and is not blank once trimmed, so
    // a WhoAmI answer from an earlier port reads "not identified".
    const QString tracker = !port.isEmpty() && id.port == port && !id.text.trimmed().isEmpty()
                                ? id.text.trimmed()
                                : QStringLiteral("not identified");
    return QStringLiteral("recording started - ") + where + QStringLiteral(", tracker ") + tracker;
}

QString PortOpenNote(const QString& lead, const TCIF& link) {
    return lead + QStringLiteral("port ") + link.portName() + u' ' + portState(link);
}
