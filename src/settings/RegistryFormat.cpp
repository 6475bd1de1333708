#include "settings/RegistryFormat.h"

#include "common/WholeFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileDevice>
#include <QIODevice>
#include <QMap>
#include <QStringList>
#include <utility>

namespace {
// The store writes in the thread that syncs it.
thread_local RegistryFormat::WriteOutcome g_lastWrite;

QString escaped(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'"') out += QStringLiteral("\\\"");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else out += c;
    }
    return out;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool readQuoted(const QString& s, int& pos, QString& out) {
    if (pos >= s.size() || s[pos] != u'"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        const QChar c = s[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c == u'\\' && pos + 1 < s.size()) {
            const QChar e = s[++pos];
            out += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
        } else {
            out += c;
        }
    }
    return false;
}

// Hexadecimal digits only: no sign, no blanks, no prefix.
bool hexNumber(QStringView digits, uint& v) {
    v = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const int d = u >= u'0' && u <= u'9' ? u - u'0'
                      : u >= u'a' && u <= u'f' ? u - u'a' + 10
                      : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                               : -1;
        if (d < 0) return false;
        v = v * 16 + uint(d);
    }
    return !digits.isEmpty();
}

bool readValue(const QString& text, QVariant& value) {
    if (text.startsWith(u'"')) {
        int pos = 0;
        QString s;
        if (!readQuoted(text, pos, s) || pos != text.size()) return false;
        value = s;
        return true;
    }
    if (text.startsWith(QLatin1String("dword:"))) {
        const QStringView digits = QStringView(text).mid(6);
        uint v = 0;
        if (digits.size() != 8 || !hexNumber(digits, v)) return false;
        value = static_cast<int>(v);
        return true;
    }
    if (text.startsWith(QLatin1String("hex:"))) {
        QByteArray bytes;
        const QString body = text.mid(4);
        if (!body.isEmpty()) {
            for (const QString& part : body.split(u',')) {
                uint b = 0;
                if (part.size() != 2 || !hexNumber(part, b)) return false;
                bytes.append(static_cast<char>(b));
            }
        }
        value = bytes;
        return true;
    }
    return false;
}

QString valueText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("dword:%1").arg(v.toLongLong() & 0xFFFFFFFF, 8, 16, QChar(u'0'));
    case QMetaType::QByteArray: {
        QStringList parts;
        for (char b : v.toByteArray()) parts << QStringLiteral("%1").arg(uint8_t(b), 2, 16, QChar(u'0'));
        return QStringLiteral("hex:") + parts.join(u',');
    }
    default:
        return u'"' + escaped(v.toString()) + u'"';
    }
}

} // namespace

namespace RegistryFormat {

bool read(QIODevice& device, QSettings::SettingsMap& map) {
    // A store this large is not one the program wrote: it is not read at all.
    if (device.size() > MaxFileSize) return false;
    const QByteArray bytes = device.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize) return false;

    const QString root = QString::fromLatin1(RootSection);
    QString group;
    bool inRoot = false;
    // Comments vouch for nothing: binary data, or a file of zeros left by a crash, may have
    // lines that begin with ";". A file with a line that is none of the format's is read
    // only when some line is the program's key or a value.
    bool anyDamaged = false, anyKeyOrValue = false;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1); // a byte-order mark from an editor
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString section = line.mid(1, line.size() - 2);
            inRoot = section == root || section.startsWith(root + u'\\');
            group = inRoot ? section.mid(root.size() + 1).replace(u'\\', u'/') : QString();
            anyKeyOrValue = anyKeyOrValue || inRoot; // another program's key vouches for nothing
            continue;
        }
        int pos = 0;
        QString name;
        QVariant value;
        if (!readQuoted(line, pos, name) || pos >= line.size() || line[pos] != u'=' ||
            !readValue(line.mid(pos + 1), value)) {
            anyDamaged = true;
            continue;
        }
        anyKeyOrValue = true;
        // The store reads a slash as a key separator: such a name would land elsewhere.
        if (name.contains(u'/')) continue;
        if (inRoot) map.insert(group.isEmpty() ? name : group + u'/' + name, value);
    }
    return anyKeyOrValue || !anyDamaged;
}

bool write(QIODevice& device, const QSettings::SettingsMap& map) {
    // Group the values by key path; the top key first.
    QMap<QString, QStringList> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const int slash = it.key().lastIndexOf(u'/');
        const QString group = slash < 0 ? QString() : it.key().left(slash);
        const QString name = slash < 0 ? it.key() : it.key().mid(slash + 1);
        sections[group] << u'"' + escaped(name) + QStringLiteral("\"=") + valueText(it.value());
    }
    QString out = QStringLiteral("; KorvaCfg settings\n");
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        QString section = QString::fromLatin1(RootSection);
        if (!it.key().isEmpty()) section += u'\\' + QString(it.key()).replace(u'/', u'\\');
        out += QStringLiteral("\n[") + section + QStringLiteral("]\n") + it.value().join(u'\n') + u'\n';
    }
    const QByteArray bytes = out.toUtf8();
    auto* file = qobject_cast<QFileDevice*>(&device);
    const bool whole = device.write(bytes) == bytes.size() &&
                       (!file || (WholeFile::Flush(*file) && file->size() == bytes.size()));
    g_lastWrite = {};
    if (whole)
        g_lastWrite.bytes = bytes.size();
    else
        g_lastWrite.problem =
            file && file->error() != QFileDevice::NoError
                ? file->errorString()
                : QCoreApplication::translate("WholeFile", "the file could not be written whole");
    return whole;
}

WriteOutcome takeWriteOutcome() {
    return std::exchange(g_lastWrite, {});
}

QSettings::Format format() {
    static const QSettings::Format f = QSettings::registerFormat(QStringLiteral("reg"), read, write);
    return f;
}

} // namespace RegistryFormat
