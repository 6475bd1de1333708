/*
 * Converts the block to and from a JSON parameter file. The file holds four meta keys and one key
 * per BlockKeys entry, with arrays in element order and range written as a pair of pairs. Writing
 * checks the block against the editor's bounds and the gear table, formats the text by hand and
 * passes it to WholeFile. Reading limits the size, strips a byte-order mark, rewrites negative
 * float zeros, parses with Qt and refuses duplicate, unknown or missing keys. It then reads each
 * key into a zeroed block, repeats the bounds check and sets next, Vers, serpa and the rule-B
 * checksum as ReadForm does.
 */
#include "params/ParamFile.h"

#include "common/WholeFile.h"
#include "params/IROMFields.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// clang-format off
const BlockKey BlockKeys[BlockKeyCount] = {
    {"serno",    offsetof(TIROM, serno),    1, BlockKey::Float},
    {"aofs",     offsetof(TIROM, aofs),     2, BlockKey::Int},
    {"range",    offsetof(TIROM, range),    4, BlockKey::Int},
    {"gears",    offsetof(TIROM, gears),    2, BlockKey::Float},
    {"tcm",      offsetof(TIROM, tcm),      2, BlockKey::Int},
    {"tcd",      offsetof(TIROM, tcd),      2, BlockKey::Int},
    {"scm",      offsetof(TIROM, scm),      2, BlockKey::Int},
    {"scd",      offsetof(TIROM, scd),      2, BlockKey::Int},
    {"sofs",     offsetof(TIROM, sofs),     2, BlockKey::Float},
    {"Io",       offsetof(TIROM, Io),       1, BlockKey::Float},
    {"sigma",    offsetof(TIROM, sigma),    1, BlockKey::Float},
    {"lowelev",  offsetof(TIROM, lowelev),  1, BlockKey::Float},
    {"sunrange", offsetof(TIROM, sunrange), 2, BlockKey::Float},
    {"sunfrac",  offsetof(TIROM, sunfrac),  1, BlockKey::Float},
    {"sun2rad",  offsetof(TIROM, sun2rad),  1, BlockKey::Float},
    {"alp",      offsetof(TIROM, alp),      3, BlockKey::Float},
    {"site",     offsetof(TIROM, site),     3, BlockKey::Float},
    {"tbits",    offsetof(TIROM, tbits),    1, BlockKey::Bits},
};
// clang-format on

namespace {
// These keys are accepted besides the block keys. saved and source must be texts; format and
// version are checked separately.
constexpr const char* MetaKeys[] = {"format", "version", "saved", "source"};

// Byte copies at an offset from ValueOffset; T must be the 4-byte type of the key's kind.
template <typename T> T valueAt(const TIROM& b, std::size_t offset) {
    T v;
    std::memcpy(&v, reinterpret_cast<const char*>(&b) + offset, sizeof v);
    return v;
}
template <typename T> void storeAt(TIROM& b, std::size_t offset, T v) {
    std::memcpy(reinterpret_cast<char*>(&b) + offset, &v, sizeof v);
}

QString quoted(const QString& key) {
    return u'"' + key + u'"';
}

// The float nearest to d whose own shortest text reads as d: a file this program
// wrote comes back to the same bits even where decimal to double to float rounds twice.
float floatOf(double d) {
    // Tries f first, then the float below it, then the float above it; the first whose shortest
    // text parses to exactly d wins. A text with more digits than any float's shortest form, such
    // as 0.1000000001, matches none of the three and gets the plain conversion.
    const float f = static_cast<float>(d);
    for (float candidate : {f, std::nextafter(f, -INFINITY), std::nextafter(f, INFINITY)})
        if (FloatText(candidate).toDouble() == d) return candidate;
    return f;
}

// A linear search by offset. gears and tbits have no edit field, so their offsets get nullptr.
const IROMField* editorField(std::size_t offset) {
    for (const IROMField& f : IROMFields)
        if (f.offset == offset) return &f;
    return nullptr;
}

// The editor's bounds in the block's units: what a check of the view can produce.
template <typename T> struct Bounds {
    bool bounded = false;
    T low{}, high{};
};
// No field, or equal bounds (tcm, tcd, scm, scd), means the value is unbounded. Count fields are
// bounded in counts: the offsets' ±5° become ±130 counts (5 × 469 / 18 ≈ 130.3), and Range PA
// high's 400° becomes 10422.
Bounds<int32_t> intBounds(std::size_t offset) {
    const IROMField* f = editorField(offset);
    if (!f || f->low == f->high) return {};
    if (f->conversion == FieldConversion::Counts)
        return {true, DegreesToCounts(f->low), DegreesToCounts(f->high)};
    return {true, int32_t(f->low), int32_t(f->high)};
}
// Float fields are always bounded here. Radian fields use their converted degree bounds (latitude
// ±90° becomes ±DegreesToRadians(90)), sunfrac uses 0 .. 1, and the others use the table's numbers
// as they stand. gears, the only float key without a field, is handled before this is called.
Bounds<float> floatBounds(std::size_t offset) {
    const IROMField* f = editorField(offset);
    if (!f) return {};
    switch (f->conversion) {
    case FieldConversion::Radians:
        return {true, DegreesToRadians(f->low), DegreesToRadians(f->high)};
    case FieldConversion::Percent:
        return {true, static_cast<float>(f->low / 100.0L), static_cast<float>(f->high / 100.0L)};
    default:
        return {true, f->low, f->high};
    }
}

// Compared by bits, so only the table's exact values pass: +0 and -0 are told apart, and a value
// one ulp off is refused.
bool isGear(const Gears& g, float v) {
    for (float x : g)
        if (std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(v)) return true;
    return false;
}

// One value's bounds; empty when inside.
QString boundsFault(const TIROM& b, const BlockKey& k, int e, const Gears& g) {
    const std::size_t offset = ValueOffset(k, e);
    const QString name = quoted(ValueName(k, e));
    // A Bits key never faults, and an Int key faults only where the editor bounds it.
    if (k.kind == BlockKey::Int) {
        const auto bounds = intBounds(offset);
        const int32_t v = valueAt<int32_t>(b, offset);
        if (bounds.bounded && (v < bounds.low || v > bounds.high))
            return QCoreApplication::translate("ParamFile", "key %1: %2 is outside %3 .. %4")
                .arg(name)
                .arg(v)
                .arg(bounds.low)
                .arg(bounds.high);
    } else if (k.kind == BlockKey::Float) {
        const float v = valueAt<float>(b, offset);
        // Both gear elements, at offsets 36 and 40, must be one of the three table values instead
        // of lying within a range.
        if (offset == offsetof(TIROM, gears) || offset == offsetof(TIROM, gears) + 4) {
            if (!isGear(g, v))
                return QCoreApplication::translate("ParamFile",
                                                   "key %1: %2 is none of the gear values %3, %4, %5")
                    .arg(name, FloatText(v), FloatText(g[g66]), FloatText(g[g592]), FloatText(g[g14]));
            return {};
        }
        const auto bounds = floatBounds(offset);
        // Infinities and NaN fault even where the value is unbounded.
        if (!std::isfinite(v) || (bounds.bounded && !(v >= bounds.low && v <= bounds.high)))
            return QCoreApplication::translate("ParamFile", "key %1: %2 is outside %3 .. %4")
                .arg(name, FloatText(v), FloatText(bounds.low), FloatText(bounds.high));
    }
    return {};
}
} // namespace

// range, the only key with a count of 4, is named as a pair of pairs: element 3 is "range[1][1]"
// and element 2 is "range[1][0]". A single value carries no index.
QString ValueName(const BlockKey& k, int element) {
    const QString name = QString::fromLatin1(k.name);
    if (k.count == 1) return name;
    if (k.count == 4) return name + QStringLiteral("[%1][%2]").arg(element / 2).arg(element % 2);
    return name + QStringLiteral("[%1]").arg(element);
}

std::size_t ValueOffset(const BlockKey& k, int element) {
    return k.offset + 4 * std::size_t(element);
}

// to_chars without a format gives the shortest text that reads back as the same float. A finite
// value with neither a point nor an exponent gets ".0", so 2.0f is written "2.0"; exponent forms
// such as "1e+10" stay as they are.
QString FloatText(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    QString text = QString::fromLatin1(buf, end - buf);
    if (std::isfinite(v) && !text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}

// Floats go through their shortest text, so the JSON number is the double nearest that decimal
// rather than the widened float. Bits become an uppercase hex text such as "0x0000001F".
QJsonValue ValueJson(const TIROM& b, const BlockKey& k, int element) {
    const std::size_t offset = ValueOffset(k, element);
    switch (k.kind) {
    case BlockKey::Int:
        return valueAt<int32_t>(b, offset);
    case BlockKey::Float:
        return FloatText(valueAt<float>(b, offset)).toDouble();
    case BlockKey::Bits:
        break;
    }
    return QString::asprintf("0x%08X", valueAt<uint32_t>(b, offset));
}

QString ValueText(const TIROM& b, const BlockKey& k, int element) {
    const std::size_t offset = ValueOffset(k, element);
    switch (k.kind) {
    case BlockKey::Int:
        return QString::number(valueAt<int32_t>(b, offset));
    case BlockKey::Float:
        return FloatText(valueAt<float>(b, offset));
    case BlockKey::Bits:
        break;
    }
    return QString::asprintf("0x%08X", valueAt<uint32_t>(b, offset));
}

// Gives the word written to "source"; Editor, and any value outside the enumerators, gives
// "editor".
QString SourceText(BlockSource s) {
    switch (s) {
    case BlockSource::Ram:
        return QStringLiteral("tracker RAM");
    case BlockSource::Store:
        return QStringLiteral("stored copy");
    case BlockSource::Defaults:
        return QStringLiteral("defaults");
    case BlockSource::Editor:
        break;
    }
    return QStringLiteral("editor");
}

QByteArray ParamFileText(const TIROM& b, BlockSource source, const QDateTime& saved) {
    return ParamFileText(b, SourceText(source), saved);
}

QByteArray ParamFileText(const TIROM& b, const QString& source, const QDateTime& saved) {
    // Written by hand: one field per line, in the block's order, so that two files diff well.
    QString t = QStringLiteral("{\n");
    // Each line has the form `  "key": value,`, and the last line drops the comma, which JSON
    // would not allow.
    auto line = [&t](const char* key, const QString& value, bool last = false) {
        t += QStringLiteral("  \"%1\": %2%3\n")
                 .arg(QLatin1String(key), value, last ? QString() : QStringLiteral(","));
    };
    // Escapes a text as JSON by writing a one-element array compactly and dropping the brackets:
    // ab becomes ["ab"] and then "ab", quotes included.
    auto text = [](const QString& s) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    };
    line("format", text(QString::fromLatin1(ParamFileFormat)));
    line("version", QString::number(ParamFileVersion));
    line("saved", text(saved.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    line("source", text(source));
    for (int i = 0; i < BlockKeyCount; ++i) {
        const BlockKey& k = BlockKeys[i];
        QString value;
        // Bits are written quoted, because readKey takes them only as a text starting with "0x".
        if (k.kind == BlockKey::Bits) {
            value = u'"' + ValueText(b, k, 0) + u'"';
        } else if (k.count == 1) {
            value = ValueText(b, k, 0);
        } else if (k.count == 4) {
            value = QStringLiteral("[[%1, %2], [%3, %4]]")
                        .arg(ValueText(b, k, 0), ValueText(b, k, 1), ValueText(b, k, 2), ValueText(b, k, 3));
        } else {
            QStringList parts;
            for (int e = 0; e < k.count; ++e)
                parts << ValueText(b, k, e);
            value = u'[' + parts.join(QStringLiteral(", ")) + u']';
        }
        line(k.name, value, i == BlockKeyCount - 1);
    }
    t += QStringLiteral("}\n");
    return t.toUtf8();
}

// Returns the first fault in key order, then element order; values after it are not checked.
QString CheckBlockBounds(const TIROM& b, const Gears& g) {
    for (const BlockKey& k : BlockKeys)
        for (int e = 0; e < k.count; ++e)
            if (QString fault = boundsFault(b, k, e, g); !fault.isEmpty()) return fault;
    return {};
}

namespace {
// Reads the values of one key into `b`; empty, or the fault without the file's name.
QString readKey(const BlockKey& k, const QJsonValue& v, TIROM& b) {
    const QString name = quoted(QString::fromLatin1(k.name));
    // The values in order; a pair of pairs for range.
    QList<QJsonValue> values;
    if (k.count == 1) {
        values << v;
    } else {
        // A key with several values needs an array of that many entries. range needs an array of 2
        // pairs, whose 4 values are flattened row-major into `values`.
        const int outer = k.count == 4 ? 2 : k.count;
        if (!v.isArray() || v.toArray().size() != outer)
            return QCoreApplication::translate("ParamFile", "key %1: expected an array of %2 %3")
                .arg(name)
                .arg(outer)
                .arg(k.count == 4 ? QCoreApplication::translate("ParamFile", "pairs")
                                  : QCoreApplication::translate("ParamFile", "numbers"));
        for (const QJsonValue& e : v.toArray()) {
            if (k.count != 4) {
                values << e;
                continue;
            }
            if (!e.isArray() || e.toArray().size() != 2)
                return QCoreApplication::translate("ParamFile", "key %1: expected an array of 2 pairs")
                    .arg(name);
            for (const QJsonValue& ee : e.toArray())
                values << ee;
        }
    }
    for (int e = 0; e < k.count; ++e) {
        const QJsonValue& x = values[e];
        const QString valueName = quoted(ValueName(k, e));
        const std::size_t offset = ValueOffset(k, e);
        switch (k.kind) {
        case BlockKey::Int: {
            double d = x.toDouble();
            // Any magnitude below the smallest normal double counts as 0. This includes the tiny
            // negative number keepNegativeZeros puts in for "-0.0", so "-0.0" in an integer key
            // reads as 0.
            if (std::fabs(d) < std::numeric_limits<double>::min()) d = 0; // a "-0.0"
            // Any JSON number with no fraction that fits in int32 passes: 3, 3.0 and 1e3 pass,
            // while 2.5, "3" and 3000000000 fail.
            if (!x.isDouble() || d != std::trunc(d) || d < std::numeric_limits<int32_t>::min() ||
                d > std::numeric_limits<int32_t>::max())
                return QCoreApplication::translate("ParamFile", "key %1: expected a 32-bit whole number")
                    .arg(valueName);
            storeAt(b, offset, static_cast<int32_t>(d));
            break;
        }
        case BlockKey::Float: {
            if (!x.isDouble() || !std::isfinite(x.toDouble()))
                return QCoreApplication::translate("ParamFile", "key %1: expected a number").arg(valueName);
            const float f = floatOf(x.toDouble());
            if (!std::isfinite(f))
                return QCoreApplication::translate("ParamFile", "key %1: too large for a 32-bit float")
                    .arg(valueName);
            storeAt(b, offset, f);
            break;
        }
        case BlockKey::Bits: {
            // x.toString() is empty for a non-string, which then fails the prefix test. The text
            // must be a lowercase "0x" followed by 1 to 8 hex digits: "0x1f" gives 31, while
            // "0X1F", "0x" and "0x123456789" are refused.
            const QString s = x.toString();
            // Digits only after "0x": no blank, no sign ("0x 1" and "0x+1" are no numbers).
            const bool digitsOnly = std::all_of(s.begin() + std::min<qsizetype>(2, s.size()), s.end(),
                                                [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); });
            bool okHex = false;
            const uint32_t bits = s.mid(2).toUInt(&okHex, 16);
            if (!x.isString() || !s.startsWith(QLatin1String("0x")) || s.size() < 3 || s.size() > 10 ||
                !digitsOnly || !okHex)
                return QCoreApplication::translate("ParamFile",
                                                   "key %1: expected a hexadecimal text like \"0x00000000\"")
                    .arg(valueName);
            storeAt(b, offset, bits);
            break;
        }
        }
    }
    return {};
}

// Qt's JSON reader turns every zero into +0. A negative zero written as a float
// ("-0.0") is therefore handed to it as the smallest negative double, which is -0
// as a float. Strings are left alone.
QByteArray keepNegativeZeros(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Characters inside strings are copied unchanged. A backslash takes the next character
        // with it, so an escaped quote does not end the string.
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        // Only a minus outside a string starts a number check; every other character is copied.
        if (c != '-') {
            out += c;
            continue;
        }
        // A number token: a zero mantissa with a point or an exponent is a float's -0.
        qsizetype end = i + 1;
        bool zero = true, isFloat = false, exponent = false;
        // Scans the token's characters. Digits after an exponent do not make the mantissa nonzero,
        // so "-0e5" still counts as a zero.
        while (end < text.size() && QByteArrayView("0123456789.eE+-").contains(text[end])) {
            const char d = text[end];
            if (d == 'e' || d == 'E') exponent = true;
            if (d == '.' || exponent) isFloat = true;
            if (d >= '1' && d <= '9' && !exponent) zero = false;
            ++end;
        }
        // A token is rewritten only when a 0 follows the minus directly and a point or an exponent
        // appears. "-0.0" and "-0e1" are rewritten; "-0" (an integer) and "-0.5" are copied as
        // they are.
        if (zero && isFloat && end > i + 1 && text[i + 1] == '0') {
            out += "-4.9406564584124654e-324";
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The first key that the top-level object of a valid JSON text holds twice (the JSON
// reader keeps only one of them); empty when every key is there once.
QString duplicateKey(const QByteArray& text) {
    QSet<QString> seen;
    QByteArray containers; // '{' or '[' for each level entered
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            containers += c;
        } else if (c == '}' || c == ']') {
            containers.chop(1);
        } else if (c == '"') {
            const qsizetype start = i;
            // Steps to the closing quote, skipping each escaped character.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            // This runs only after the JSON parse has succeeded, so the brackets balance.
            // `containers` equal to exactly "{" means the top-level object, and a string there is
            // a key only when a colon follows it.
            if (containers != "{") continue; // a text inside a value
            qsizetype after = i + 1;
            while (after < text.size() && QByteArrayView(" \t\r\n").contains(text[after])) ++after;
            if (after >= text.size() || text[after] != ':') continue; // a value, not a key
            // The key as the reader sees it, its escapes resolved.
            const QString key =
                QJsonDocument::fromJson('[' + text.mid(start, i + 1 - start) + ']').array().first().toString();
            if (seen.contains(key)) return key;
            seen << key;
        }
    }
    return {};
}

// The checks run in a fixed order and the first fault ends the parse; `out` is written only at the
// end, after every check has passed.
QString parse(const QByteArray& text, const Gears& g, TIROM& out) {
    if (text.trimmed().isEmpty()) return QCoreApplication::translate("ParamFile", "the file is empty");
    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3); // a byte-order mark some editors write
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(keepNegativeZeros(body), &error);
    if (error.error != QJsonParseError::NoError)
        return QCoreApplication::translate("ParamFile", "not a parameter file: %1 at byte %2")
            .arg(error.errorString())
            .arg(error.offset);
    if (!doc.isObject())
        return QCoreApplication::translate("ParamFile", "not a parameter file: no JSON object");
    if (const QString twice = duplicateKey(body); !twice.isEmpty())
        return QCoreApplication::translate("ParamFile", "key %1 appears twice").arg(quoted(twice));
    const QJsonObject o = doc.object();

    // The format text must match exactly; a missing key reads as an empty text and fails.
    if (o.value("format").toString() != QLatin1String(ParamFileFormat))
        return QCoreApplication::translate("ParamFile", "key \"format\": not \"%1\"")
            .arg(QLatin1String(ParamFileFormat));
    const QJsonValue version = o.value("version");
    // version must be a JSON number that is whole and at least 1: 1 and 1.0 pass, while 0, 1.5 and
    // "1" fail. Older versions from 1 up are read with the current keys.
    if (!version.isDouble() || version.toDouble() != std::trunc(version.toDouble()) || version.toDouble() < 1)
        return QCoreApplication::translate("ParamFile", "key \"version\": expected a whole number from 1");
    // A newer version may mean anything: its keys are not guessed at.
    if (version.toDouble() > ParamFileVersion)
        return QCoreApplication::translate(
                   "ParamFile", "key \"version\": format version %1 is newer than this program reads (%2)")
            .arg(version.toDouble())
            .arg(ParamFileVersion);
    for (const char* meta : {"saved", "source"}) {
        if (!o.contains(QLatin1String(meta)))
            return QCoreApplication::translate("ParamFile", "missing key \"%1\"").arg(QLatin1String(meta));
        if (!o.value(QLatin1String(meta)).isString())
            return QCoreApplication::translate("ParamFile", "key \"%1\": expected a text")
                .arg(QLatin1String(meta));
    }

    // Any key outside the meta keys and BlockKeys is refused, so a misspelt name is reported
    // instead of being ignored.
    QSet<QString> known;
    for (const char* meta : MetaKeys)
        known << QString::fromLatin1(meta);
    for (const BlockKey& k : BlockKeys)
        known << QString::fromLatin1(k.name);
    for (const QString& key : o.keys())
        if (!known.contains(key))
            return QCoreApplication::translate("ParamFile", "unknown key %1").arg(quoted(key));

    // Every block key is required, so the only fields left at these zeros are next, Vers, serpa
    // and ChkSum, which are set below.
    TIROM b{};
    for (const BlockKey& k : BlockKeys) {
        const QString key = QString::fromLatin1(k.name);
        if (!o.contains(key))
            return QCoreApplication::translate("ParamFile", "missing key %1").arg(quoted(key));
        if (QString fault = readKey(k, o.value(key), b); !fault.isEmpty()) return fault;
    }
    // Bounds are checked only after every key has been read, and then in key order.
    if (QString fault = CheckBlockBounds(b, g); !fault.isEmpty()) return fault;
    // As a successful check of the editor builds it.
    b.next = 0;
    b.Vers = IROMVersion;
    b.serpa = 0;
    // Rule B runs after next, Vers and serpa are set, because those words enter its sum.
    ApplyChkSumRuleB(b);
    out = b;
    return {};
}
} // namespace

QString ParseParamFile(const QByteArray& text, const QString& fileName, const Gears& g, TIROM& b) {
    const QString fault = parse(text, g, b);
    // Success is an empty text; a fault gets the file name in front.
    return fault.isEmpty() ? fault : fileName + QStringLiteral(": ") + fault;
}

QString ReadParamFile(const QString& path, const Gears& g, TIROM& b) {
    // A pipe or a device is never opened: opening a pipe waits for a writer, and a device
    // may be read without end.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return QCoreApplication::translate("ParamFile", "%1: not a regular file, not a parameter file")
            .arg(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("ParamFile", "%1: cannot be read: %2").arg(path, f.errorString());
    // The size is checked before anything is read; a device or a growing file is read
    // no further than one byte past the limit.
    const QString tooLarge =
        QCoreApplication::translate("ParamFile", "%1: larger than %2 bytes, not a parameter file")
            .arg(path, QString::number(ParamFileMaxSize));
    if (f.size() > ParamFileMaxSize) return tooLarge;
    const QByteArray text = f.read(ParamFileMaxSize + 1);
    if (text.size() > ParamFileMaxSize) return tooLarge;
    return ParseParamFile(text, path, g, b);
}

QString WriteParamFile(const QString& path, const TIROM& b, const Gears& g, BlockSource source,
                       const QDateTime& saved) {
    return WriteParamFile(path, b, g, SourceText(source), saved);
}

QString WriteParamFile(const QString& path, const TIROM& b, const Gears& g, const QString& source,
                       const QDateTime& saved, ParamFileWrite how) {
    // Applies the same bounds check that parse runs on reading, so a block the reader would refuse
    // is not written.
    if (QString fault = CheckBlockBounds(b, g); !fault.isEmpty())
        return QCoreApplication::translate("ParamFile", "%1 not written to %2: %3").arg(source, path, fault);
    const QByteArray text = ParamFileText(b, source, saved);
    // `how` chooses between WholeFile's CreateNew and Replace, and an empty answer from either
    // means the file was written.
    const QString why =
        how == ParamFileWrite::CreateNew ? WholeFile::CreateNew(path, text) : WholeFile::Replace(path, text);
    return why.isEmpty()
               ? why
               : QCoreApplication::translate("ParamFile", "%1: cannot be written: %2").arg(path, why);
}
