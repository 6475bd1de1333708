#pragma once
// One byte stream to the tracker's controller. The link holds one port and sees
// nothing else of it; a serial device is the first kind, a network port is
// another implementation of the same few calls.

#include "link/PortName.h"
#include "link/SerialSettings.h"

#include <QObject>
#include <QString>

class Port : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the named port with these line settings; false (errorString() tells why) when it
    // cannot be opened. Never blocks the event loop: a port that takes time to open lets
    // events run meanwhile.
    virtual bool open(const PortName& name, const SerialSettings& settings) = 0;
    virtual void close() = 0;
    // Closes the port and, where a far end holds a device for it (a gateway), waits a moment
    // until that end has let go, so that a connection made next finds the device free.
    virtual void closeAndWait() { close(); }
    virtual bool isOpen() const = 0;
    // Takes the bytes for sending; false when it did not take them all (or lost the device).
    virtual bool write(const char* data, qint64 n) = 0;
    // Of the bytes taken, those not yet handed to the system (0: all have left this program).
    virtual qint64 bytesToWrite() const { return 0; }
    // What has arrived, at most n bytes; 0 or less when nothing waits.
    virtual qint64 read(char* data, qint64 n) = 0;
    // A look at the device without waiting: what it holds becomes readable (readyRead).
    virtual void pollInput() = 0;
    // From now on what arrives is told (readyRead, pollInput) only once at least `bytes` wait;
    // the end of the connection still at once. 1, as after opening: every byte. For a line
    // that nobody reads for a while (a park's monitor between two asks), so that a text the
    // controller prints meanwhile wakes nobody. A port that cannot wait so tells every byte.
    virtual void setReadThreshold(int bytes) { Q_UNUSED(bytes); }
    virtual QString errorString() const = 0;
    // Words for the operator after a failed open, where the system's text is not enough
    // (" - access needs membership of the group ..."); empty otherwise.
    virtual QString openFailureHint() const { return {}; }
    // What tells this device from another at the same name (a USB adapter's vendor, product and
    // serial number); empty where the port has no such identity.
    virtual QString identity() const { return {}; }
    // The next open follows right on a connection to the same far end (a switch between two
    // ports of one gateway), which may still be letting its device go: that open watches longer
    // whether the new connection stands. Nothing for a port without a far end.
    virtual void setOpensAfterSameHost(bool on) { Q_UNUSED(on); }
    // Ends the wait of an open under way at once (a network port that is connecting): that open
    // fails, `why` being its reason. Nothing for a port that opens without waiting.
    virtual void abortOpen(const QString& why) { Q_UNUSED(why); }

signals:
    void readyRead();
    // Bytes taken by write() have been handed to the system (bytesToWrite() tells what is left).
    void bytesWritten();
    // The device went away while open (an adapter unplugged, the far end closed); the port is
    // closed already.
    void lost(const QString& reason);
};
