/*
 * Turns a port name text into a PortName. The "?timeout=MS" option is cut off first, from any kind
 * of name. What is left picks the kind by its scheme prefix, in any letter case; text with no
 * scheme is a device path. A network name is then split into host and TCP port. A refusal returns
 * a PortName with only error set, naming the whole text as given.
 */
#include "link/PortName.h"

#include <algorithm>

namespace {
PortName refused(const QString& name, const QString& why) {
    PortName p;
    p.error = QStringLiteral("port name \"%1\": %2").arg(name, why);
    return p;
}
} // namespace

PortName PortName::parse(const QString& name) {
    PortName p;
    QString rest = name;
    // The option: "?timeout=MS" at the end, for every kind.
    const qsizetype q = rest.lastIndexOf(u'?');
    if (q >= 0) {
        const QString option = rest.mid(q + 1);
        rest.truncate(q);
        if (!option.startsWith(QLatin1String("timeout=")))
            return refused(name, QStringLiteral("unknown option \"%1\" (only timeout=MS)").arg(option));
        // 8 is the length of "timeout=".
        const QString value = option.mid(8);
        bool okNum = false;
        const int ms = value.toInt(&okNum);
        // Both checks must pass. The digit test refuses a sign, and okNum refuses a digit string
        // too long for an int.
        const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); });
        if (!okNum || !digits || ms < MinTimeoutMs || ms > MaxTimeoutMs)
            return refused(name, QStringLiteral("timeout must be a whole number of milliseconds from %1 to %2")
                                     .arg(MinTimeoutMs)
                                     .arg(MaxTimeoutMs));
        p.timeoutMs = ms;
    }
    const auto scheme = [&rest](const char* s) { return rest.startsWith(QLatin1String(s), Qt::CaseInsensitive); };
    if (scheme("socket://")) {
        p.kind = RawTcp;
        rest = rest.mid(9);
    } else if (scheme("rfc2217://")) {
        p.kind = Rfc2217;
        rest = rest.mid(10);
    } else {
        // A name that was only the option, such as "?timeout=200", is refused here.
        if (rest.isEmpty()) return refused(name, QStringLiteral("no port named"));
        p.device = rest;
        return p;
    }
    // host:port, an IPv6 literal in brackets: [::1]:port
    qsizetype colon = -1;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        // For "[::1]:4000", close is 4 and rest[5] is ':', so host is "::1" and colon is 5.
        if (close < 0 || close + 1 >= rest.size() || rest[close + 1] != u':')
            return refused(name, QStringLiteral("an IPv6 address goes in brackets, followed by :PORT"));
        p.host = rest.mid(1, close - 1);
        colon = close + 1;
    } else {
        colon = rest.lastIndexOf(u':');
        if (colon < 0) return refused(name, QStringLiteral("the TCP port is missing (HOST:PORT)"));
        p.host = rest.left(colon);
        // For "::1:4000", the last colon leaves host "::1", which still holds a colon and is
        // refused.
        if (p.host.contains(u':')) return refused(name, QStringLiteral("an IPv6 address goes in brackets"));
    }
    if (p.host.isEmpty()) return refused(name, QStringLiteral("the host is missing (HOST:PORT)"));
    const QString portText = rest.mid(colon + 1);
    bool okNum = false;
    const int port = portText.toInt(&okNum);
    const bool digits = !portText.isEmpty() && std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit(); });
    if (!okNum || !digits || port < 1 || port > 65535)
        return refused(name, QStringLiteral("the TCP port must be a number from 1 to 65535"));
    p.port = quint16(port);
    return p;
}
