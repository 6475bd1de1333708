#pragma once
// What a port name asks for: a serial device ("/dev/ttyUSB0", "COM3"), a raw TCP
// byte stream ("socket://host:port") or a Telnet port with COM-Port-Control
// ("rfc2217://host:port"). Any of them may end in "?timeout=MS" (100 to 5000), the
// time a call waits for its reply on that port; without it the wait follows the
// line (see TCIF::ReplyWaitMs).

#include <QString>

struct PortName {
    enum Kind { Device, RawTcp, Rfc2217 };

    static constexpr int MinTimeoutMs = 100;
    static constexpr int MaxTimeoutMs = 5000;

    Kind kind = Device;
    QString device;    // the device path without the option (Device)
    QString host;      // host name or address, without the brackets of an IPv6 literal
    quint16 port = 0;  // TCP port
    int timeoutMs = 0; // 0: none named
    QString error;     // why the name is refused; empty when it is usable

    bool isNetwork() const { return kind != Device; }
    static PortName parse(const QString& name);
};
