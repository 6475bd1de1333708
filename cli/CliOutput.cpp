#include "CliOutput.h"

#include "common/Util.h"

#include <QJsonDocument>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace CliOutput {

namespace {
int g_stdoutErrno = 0; // the reason of the first failed flush

// An integer that a double holds exactly prints without a fraction or an exponent.
constexpr double ExactIntegers = 9007199254740992.0; // 2^53

QString unitOf(const QString& path, const QJsonObject& units) {
    for (QString p = path;; p.truncate(p.lastIndexOf(u'.'))) {
        if (const QJsonValue u = units.value(p); u.isString()) return u.toString();
        if (!p.contains(u'.')) return {};
    }
}

QString scalarText(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < ExactIntegers)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull()) return QStringLiteral("null");
    return v.toString();
}

bool isDati(const QJsonObject& o) {
    return o.size() == 7 && o.contains("yy") && o.contains("dw");
}

QString valueText(const QJsonValue& v) {
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        bool texts = !a.isEmpty();
        QStringList parts;
        for (const QJsonValue& e : a) {
            texts = texts && e.isString();
            parts << valueText(e);
        }
        return parts.join(texts ? QStringLiteral(", ") : QStringLiteral(" "));
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        // The clock as procedures return it (--raw), in the order of "Time & Date".
        if (isDati(o))
            return QString::asprintf("%02d.%02d.%02d %02d:%02d:%02d dw:%d", o["yy"].toInt(), o["mm"].toInt(),
                                     o["dd"].toInt(), o["ho"].toInt(), o["mi"].toInt(), o["se"].toInt(),
                                     o["dw"].toInt());
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    return scalarText(v);
}

void flatten(const QString& path, const QJsonValue& v, const QJsonObject& units, QStringList& out) {
    if (v.isObject() && !isDati(v.toObject())) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) flatten(path + u'.' + it.key(), it.value(), units, out);
        return;
    }
    QString line = path + u':';
    if (const QString text = valueText(v); !text.isEmpty()) line += u' ' + text;
    if (const QString unit = unitOf(path, units); !unit.isEmpty()) line += u' ' + unit;
    out << line;
}
} // namespace

void flushStdout() {
    errno = 0;
    if (std::fflush(stdout) != 0 && g_stdoutErrno == 0) g_stdoutErrno = errno;
}

QString floatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QJsonValue number(float v) {
    // The double nearest to the float's shortest text prints as that text; where that double
    // would not read back to the float, the float's own double (longer, but exact).
    const QByteArray text = floatText(v).toLatin1();
    double d = 0;
    const auto r = std::from_chars(text.constData(), text.constData() + text.size(), d);
    if (r.ec == std::errc() && (static_cast<float>(d) == v || std::isnan(v))) return QJsonValue(d);
    return QJsonValue(double(v));
}

QJsonArray floats(const float* v, int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i) a.append(number(v[i]));
    return a;
}

QJsonObject dati(const TRTC& t) {
    return {{"yy", qint64(t.yy)}, {"mm", qint64(t.mm)}, {"dd", qint64(t.dd)}, {"ho", qint64(t.ho)},
            {"mi", qint64(t.mi)}, {"se", qint64(t.se)}, {"dw", qint64(t.dw)}};
}

QString hex(const void* bytes, int n) {
    return QString::fromLatin1(QByteArray(static_cast<const char*>(bytes), n).toHex());
}

QString hexWord(uint32_t v, int digits) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(v, digits, 16, QChar(u'0')).toUpper();
}

QStringList textLines(const QJsonObject& results) {
    const QJsonObject units = results.value(QLatin1String(UnitsKey)).toObject();
    QStringList lines;
    for (auto it = results.begin(); it != results.end(); ++it)
        if (it.key() != QLatin1String(UnitsKey)) flatten(it.key(), it.value(), units, lines);
    return lines;
}

void print(bool json, EStatus st, const QJsonObject& results) {
    if (json) {
        QJsonObject all = results;
        all.insert("status", TUtil::StatusStr(st));
        std::printf("%s\n", QJsonDocument(all).toJson(QJsonDocument::Compact).constData());
    } else {
        std::printf("status: %s\n", qPrintable(TUtil::StatusStr(st)));
        for (const QString& line : textLines(results)) std::printf("%s\n", line.toUtf8().constData());
    }
    flushStdout();
}

void print(bool json, const CommandResult& r) {
    if (!r.error.isEmpty()) {
        printError(json, ErrorStatus, r.error);
        return;
    }
    QJsonObject results = r.results;
    if (!r.refusal.isEmpty()) {
        results.insert("refused", r.refusal);
        std::fprintf(stderr, "korvactl: the tracker refused: %s\n", r.refusal.toUtf8().constData());
    }
    print(json, r.status, results);
}

void printError(bool json, const char* status, const QString& message, bool toldOnStderr) {
    if (!toldOnStderr) std::fprintf(stderr, "korvactl: %s\n", qPrintable(message));
    if (json) {
        const QJsonObject o{{"status", QString::fromLatin1(status)}, {"error", message}};
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
        flushStdout();
    }
}

int FinishStdout(int exitCode) {
    flushStdout();
    if (!std::ferror(stdout)) return exitCode;
    std::fprintf(stderr, "korvactl: cannot write standard output: %s\n",
                 g_stdoutErrno != 0 ? std::strerror(g_stdoutErrno) : "some of it was lost");
    return exitCode == 0 ? 1 : exitCode;
}

} // namespace CliOutput
