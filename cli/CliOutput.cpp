/*
 * Turns a command's JSON results into korvactl's standard output: one compact JSON line with
 * "status", or a "status:" line followed by one "name: value unit" line per leaf, with nested
 * objects giving dotted names. Each write to standard output ends in flushStdout, which keeps the
 * errno of the first failed flush. At the end of a run, FinishStdout reports that loss and turns a
 * success-like exit code into Failed.
 */
#include "CliOutput.h"

#include "ExitStatus.h"

#include "commands/RemoteCommands.h"
#include "common/Util.h"
#include "common/VisibleText.h"

#include <QJsonDocument>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace CliOutput {

namespace {
// Zero means no reason is kept yet, and FinishStdout then prints a generic message; only the first
// failure's errno is ever stored here.
int g_stdoutErrno = 0; // the reason of the first failed flush

// An integer that a double holds exactly prints without a fraction or an exponent.
constexpr double ExactIntegers = 9007199254740992.0; // 2^53

// Tries the whole dotted name, then each shorter prefix, so a unit given for an object covers all
// of its values. "target.astro.pa" tries itself, then "target.astro", then "target". The result is
// empty when none of them holds a string.
QString unitOf(const QString& path, const QJsonObject& units) {
    for (QString p = path;; p.truncate(p.lastIndexOf(u'.'))) {
        if (const QJsonValue u = units.value(p); u.isString()) return u.toString();
        if (!p.contains(u'.')) return {};
    }
}

QString scalarText(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A whole number under 2^53 prints through qint64 with no fraction or exponent, so 10.0
        // gives "10". Anything else uses the shortest text that reads back as the same double.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < ExactIntegers)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull()) return QStringLiteral("null");
    return VisibleText(v.toString()); // a tracker's text: its line ends cannot forge lines of ours
}

// Recognises the --raw clock object by its shape: exactly seven keys, including "yy" and "dw".
// Such an object prints on one line; an eighth key, or a missing one, makes flatten split it like
// any other object.
bool isDati(const QJsonObject& o) {
    return o.size() == 7 && o.contains("yy") && o.contains("dw");
}

QString valueText(const QJsonValue& v) {
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        // A non-empty list of strings only is joined with ", " (["a","b"] gives "a, b"). Any other
        // list, nested lists included, is joined with a space ([1,2] gives "1 2").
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

// Objects are walked in key order, each key appended after a dot. An empty object adds no line at
// all, and an empty text leaves "name:" with nothing after the colon.
void flatten(const QString& path, const QJsonValue& v, const QJsonObject& units, QStringList& out) {
    if (v.isObject() && !isDati(v.toObject())) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            flatten(path + u'.' + it.key(), it.value(), units, out);
        return;
    }
    QString line = path + u':';
    if (const QString text = valueText(v); !text.isEmpty()) line += u' ' + text;
    if (const QString unit = unitOf(path, units); !unit.isEmpty()) line += u' ' + unit;
    out << line;
}
} // namespace

void flushStdout() {
    // errno is cleared first so the value kept belongs to this flush. Only the first failure is
    // recorded, while ferror stays set for StdoutFailed and FinishStdout.
    errno = 0;
    if (std::fflush(stdout) != 0 && g_stdoutErrno == 0) g_stdoutErrno = errno;
}

QStringList textLines(const QJsonObject& results) {
    const QJsonObject units = results.value(QLatin1String(UnitsKey)).toObject();
    QStringList lines;
    for (auto it = results.begin(); it != results.end(); ++it)
        if (it.key() != QLatin1String(UnitsKey)) flatten(it.key(), it.value(), units, lines);
    return lines;
}

void printJson(const QJsonObject& o) {
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    flushStdout();
}

QJsonObject ErrorObject(const char* status, const QString& message) {
    return {{"status", QString::fromLatin1(status)}, {"error", message}};
}

QJsonObject ResultObject(const CommandResult& r) {
    return Cmd::ResultObject(r);
}

void print(bool json, EStatus st, const QJsonObject& results) {
    if (json) {
        QJsonObject all = results;
        all.insert("status", TUtil::StatusStr(st));
        printJson(all);
        return;
    }
    std::printf("status: %s\n", qPrintable(TUtil::StatusStr(st)));
    for (const QString& line : textLines(results))
        std::printf("%s\n", line.toUtf8().constData());
    flushStdout();
}

void print(bool json, const CommandResult& r) {
    if (!r.error.isEmpty()) {
        printError(json, ErrorStatus, r.error);
        return;
    }
    if (!r.refusal.isEmpty())
        std::fprintf(stderr, "korvactl: the tracker refused: %s\n",
                     VisibleText(r.refusal).toUtf8().constData());
    // ResultObject's "status" is removed so the text form does not repeat it as an ordinary result
    // line; print adds it back from r.status.
    QJsonObject results = ResultObject(r);
    results.remove("status");
    print(json, r.status, results);
}

void printError(bool json, const char* status, const QString& message, bool toldOnStderr) {
    if (!toldOnStderr) std::fprintf(stderr, "korvactl: %s\n", VisibleText(message).toUtf8().constData());
    if (json) printJson(ErrorObject(status, message));
}

bool StdoutFailed() {
    return std::ferror(stdout) != 0;
}

int FinishStdout(int exitCode) {
    flushStdout();
    if (!std::ferror(stdout)) return exitCode;
    std::fprintf(stderr, "korvactl: cannot write standard output: %s\n",
                 g_stdoutErrno != 0 ? std::strerror(g_stdoutErrno) : "some of it was lost");
    // A result not delivered is a failure, and a failure comes before the other statuses.
    switch (exitCode) {
    // Done, Port, Refused and Drift all become Failed; any other exit code is returned unchanged.
    case ExitStatus::Done:
    case ExitStatus::Port:
    case ExitStatus::Refused:
    case ExitStatus::Drift:
        return ExitStatus::Failed;
    default:
        return exitCode;
    }
}

} // namespace CliOutput
