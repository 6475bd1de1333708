#include "park/Inventory.h"

#include "common/VisibleText.h"
#include "link/PortName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QRegularExpression>

namespace {
// Names become file names: letters, digits, '.', '_' and '-', not first a '.' or '-'.
bool goodName(const QString& s) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    return s.size() <= Inventory::MaxNameLength && form.match(s).hasMatch();
}

// A comment starts at a '#' at the line's start or after a blank.
QString withoutComment(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line[i] == u'#' && (i == 0 || line[i - 1].isSpace())) return line.left(i);
    return line;
}

// The fields of a CSV line; a field may be quoted ("a ""b"""). False on an open quote.
bool csvFields(const QString& line, QStringList& fields) {
    fields.clear();
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            field.clear();
        } else if (c == u',') {
            fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else if (!wasQuoted || !c.isSpace()) {
            field += c;
        }
    }
    fields << (wasQuoted ? field : field.trimmed());
    return !quoted;
}

// What a fault shows of a line: a short piece, its control characters made visible.
QString piece(const QString& s) {
    return VisibleText(s, Inventory::MaxShownChars);
}

// The endpoint a port reaches, however it is written: one host and TCP port whether raw or
// RFC 2217, the loopback by any of its names, a device by its path (ttyS0 is /dev/ttyS0,
// a link such as /dev/serial/by-id/... is the device it points to).
QString endpointOf(const PortName& p) {
    if (p.isNetwork()) {
        QString host = p.host.toLower();
        if (host.endsWith(u'.')) host.chop(1);
        QHostAddress address;
        if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
            (address.setAddress(host) && address.isLoopback()))
            host = QStringLiteral("loopback");
        else if (!address.isNull()) {
            // One spelling of each address; an IPv4 address mapped into IPv6 is that address.
            bool v4 = false;
            const quint32 ip4 = address.toIPv4Address(&v4);
            host = v4 ? QHostAddress(ip4).toString() : address.toString();
        }
        return QStringLiteral("tcp %1:%2").arg(host).arg(p.port);
    }
    QString device = p.device.contains(u'/') ? p.device : QStringLiteral("/dev/") + p.device;
    device = QDir::cleanPath(device);
    if (const QString real = QFileInfo(device).canonicalFilePath(); !real.isEmpty()) device = real;
    return QStringLiteral("device ") + device;
}

// "sockt://host:1" is a misspelt scheme, not a device of that name.
QString unknownScheme(const QString& port) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch m = scheme.match(port);
    if (!m.hasMatch()) return {};
    const QString s = m.captured(1).toLower();
    if (s == QLatin1String("socket") || s == QLatin1String("rfc2217")) return {};
    return m.captured(0);
}

bool isCsvHeader(const QString& line) {
    QStringList f;
    if (!csvFields(line, f)) return false;
    for (QString& s : f)
        s = s.toLower();
    return f == QStringList{"name", "port", "group"} || f == QStringList{"name", "port"};
}
} // namespace

Inventory ParseInventory(const QByteArray& text, const QString& fileName) {
    Inventory inv;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    bool csv = false, seenFirst = false;
    QHash<QString, int> names; // the name in lower case -> line
    QHash<QString, int> ports; // the endpoint -> line
    const auto fault = [&](int line, const QString& why) {
        inv.faults << QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(why);
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        const QString content = withoutComment(line).trimmed();
        if (content.isEmpty()) continue;
        if (!seenFirst) {
            seenFirst = true;
            if (isCsvHeader(content)) {
                csv = true;
                continue;
            }
        }
        QStringList f;
        if (csv) {
            if (!csvFields(content, f)) {
                fault(lineNo, QStringLiteral("a quote is not closed"));
                continue;
            }
            if (f.size() == 3 && f[2].isEmpty()) f.removeLast();
        } else {
            f = content.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        }
        if (f.size() == 1) {
            fault(lineNo, QStringLiteral("tracker %1 has no port").arg(piece(f[0])));
            continue;
        }
        if (f.size() > 3) {
            fault(lineNo, csv ? QStringLiteral("expected name,port[,group], found %1 fields").arg(f.size())
                              : QStringLiteral("expected NAME PORT [GROUP], found %1 fields").arg(f.size()));
            continue;
        }
        InventoryEntry e{f[0], f[1], f.value(2), lineNo};
        if (!goodName(e.name)) {
            fault(lineNo, QStringLiteral("name \"%1\" is not 1 to %2 letters, digits, '.', '_' or '-' "
                                         "(not first '.' or '-')")
                              .arg(piece(e.name))
                              .arg(Inventory::MaxNameLength));
            continue;
        }
        if (e.port.isEmpty()) {
            fault(lineNo, QStringLiteral("tracker %1 has an empty port").arg(e.name));
            continue;
        }
        if (!e.group.isEmpty() && !goodName(e.group)) {
            fault(lineNo, QStringLiteral("group \"%1\" is not 1 to %2 letters, digits, '.', '_' or '-'")
                              .arg(piece(e.group))
                              .arg(Inventory::MaxNameLength));
            continue;
        }
        if (const QString scheme = unknownScheme(e.port); !scheme.isEmpty()) {
            fault(lineNo,
                  QStringLiteral("port %1: unknown scheme \"%2\" (socket:// or rfc2217://, or a device path)")
                      .arg(piece(e.port), piece(scheme)));
            continue;
        }
        const PortName port = PortName::parse(e.port);
        if (!port.error.isEmpty()) {
            // The port's own words, with only a piece of the port in them.
            fault(lineNo, QString(port.error).replace(u'"' + e.port + u'"', u'"' + piece(e.port) + u'"'));
            continue;
        }
        // Names become file names, and some disks do not tell T01 from t01.
        if (const auto n = names.constFind(e.name.toLower()); n != names.cend()) {
            fault(lineNo, QStringLiteral("name %1 is named on line %2 already").arg(e.name).arg(*n));
            continue;
        }
        // One port is one line to one tracker: two connections to it would take it from each other.
        const QString where = endpointOf(port);
        if (const auto p = ports.constFind(where); p != ports.cend()) {
            fault(lineNo, QStringLiteral("port %1 is named on line %2 already").arg(piece(e.port)).arg(*p));
            continue;
        }
        names.insert(e.name.toLower(), lineNo);
        ports.insert(where, lineNo);
        inv.trackers << e;
    }
    if (inv.faults.isEmpty() && inv.trackers.isEmpty())
        inv.faults << QStringLiteral("%1: names no tracker").arg(fileName);
    if (!inv.faults.isEmpty()) inv.trackers.clear();
    return inv;
}

Inventory ReadInventory(const QString& path) {
    Inventory inv;
    const QFileInfo info(path);
    // A pipe or a device is never opened: opening it may wait for a writer.
    if (info.exists() && !info.isFile()) {
        inv.faults << QStringLiteral("%1: not a regular file").arg(path);
        return inv;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        inv.faults << QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return inv;
    }
    const QByteArray text = f.read(Inventory::MaxSize + 1);
    if (text.size() > Inventory::MaxSize) {
        inv.faults << QStringLiteral("%1: larger than %2 MiB, not an inventory")
                          .arg(path)
                          .arg(Inventory::MaxSize >> 20);
        return inv;
    }
    if (f.error() != QFileDevice::NoError) {
        inv.faults << QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return inv;
    }
    return ParseInventory(text, path);
}
