#pragma once
// The recording's own lines about the link: the port and the tracker at the start of
// every recording file, and each port opened at the start or chosen, with the reason
// when it did not open.

#include <QString>

class TCIF;
class TRemote;

// "recording started - port /dev/ttyUSB0 open, tracker KORVA ..." (before the link's
// first open: "port ttyUSB0 not opened yet", or "no port named yet"; a tracker no WhoAmI
// has named on the port: "tracker not identified").
QString RecordingStartNote(const TCIF& link, const TRemote& remote, const QString& storedPort);
// "port ttyUSB0 open" or "port ttyUSB0 not open: REASON", after `lead` ("port chosen: ").
QString PortOpenNote(const QString& lead, const TCIF& link);
