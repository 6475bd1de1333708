/*
 * Turns the watch arguments into WatchOptions, renders one PlotSample as JSON, and runs the watch.
 * RunWatch opens the CSV file first. It then connects a PlotSampler to the link so that each
 * sample becomes a CSV line, written to the file or, without --json, to standard output, and with
 * --json also a JSON line on standard output. All outputs share rc: the first write failure sets
 * it to Failed and quits the event loop, and every later write checks rc and does nothing. One
 * sample is polled before the loop starts, and with --seconds a single-shot timer ends the loop.
 */
#include "WatchCommand.h"

#include "CliOutput.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "commands/RemoteCommands.h"
#include "common/Util.h"
#include "common/WholeFile.h"
#include "link/Link.h"
#include "readouts/PlotSampler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <cmath>
#include <cstdio>

WatchOptions ParseWatchArgs(const QStringList& args) {
    WatchOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Every argument must be one of the three options followed by its value, so an option in
        // last place, or any other word, is refused before a value is read.
        if (i + 1 >= args.size() || !(a == "--interval" || a == "--csv" || a == "--seconds"))
            throw UsageError("unknown watch argument " + a.toStdString());
        const QString v = args[++i];
        bool okNum = false;
        if (a == "--interval") {
            const double s = v.toDouble(&okNum); // C locale: a decimal point
            if (!okNum || !(s >= WatchOptions::MinInterval && s <= WatchOptions::MaxInterval))
                throw UsageError("--interval takes seconds from 0.1 to 86400");
            // Seconds become whole milliseconds, rounded: 0.1 gives 100 and 2.5 gives 2500.
            // Because the smallest accepted value gives 100, intervalMs is 0 only when --interval
            // was never given.
            o.intervalMs = int(std::lround(s * 1000));
        } else if (a == "--csv") {
            if (v.isEmpty()) throw UsageError("--csv needs a FILE");
            o.csv = v;
        } else {
            const qlonglong n = v.toLongLong(&okNum);
            // The cap keeps the timer's milliseconds within an int: 2147483 s is 2147483000 ms.
            if (!okNum || n < 0 || n > WatchOptions::MaxSeconds)
                throw UsageError("--seconds takes a whole number from 0 to " +
                                 std::to_string(WatchOptions::MaxSeconds));
            o.seconds = int(n);
        }
    }
    // --interval is the only option without a default.
    if (o.intervalMs == 0) throw UsageError("watch needs --interval S");
    return o;
}

QJsonObject WatchSampleJson(const PlotSample& s) {
    using namespace ResultJson;
    QJsonObject o{{"time", s.time.toString(Qt::ISODateWithMs)}};
    if (s.posPart != PlotSample::Part::Skipped) {
        // A part whose exchange failed still appears, as an object that holds only its status.
        QJsonObject pos = s.posPart == PlotSample::Part::Ok
                              ? Cmd::PositionResults(s.mode, s.subm, s.trg, s.pos, s.raw, s.flg)
                              : QJsonObject{};
        pos.insert("status", TUtil::StatusStr(s.posStatus));
        o.insert("pos", pos);
    }
    if (s.sunPart != PlotSample::Part::Skipped) {
        QJsonObject sun;
        if (s.sunPart == PlotSample::Part::Ok) {
            sun = Cmd::SunResults(s.q);
            sun.insert("offset", QJsonObject{{"pa", number(s.sun.pa)}, {"sa", number(s.sun.sa)}});
            sun.insert(UnitsKey, QJsonObject{{"offset", "deg"}});
        }
        sun.insert("status", TUtil::StatusStr(s.sunStatus));
        o.insert("sun", sun);
    }
    return o;
}

int RunWatch(const WatchOptions& options, TCIF& link, TRemote& remote, const IClock& clock,
             const TIROM& block, bool json) {
    QFile csv;
    const bool toFile = !options.csv.isEmpty();
    // The file unbuffered: each line reaches it whole, or is taken back, when it is written.
    if (toFile) {
        csv.setFileName(options.csv);
        if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            std::fprintf(stderr, "korvactl: cannot write %s: %s\n", qPrintable(options.csv),
                         qPrintable(csv.errorString()));
            return ExitStatus::Failed;
        }
    }
    int rc = ExitStatus::Done;
    // Setting rc before quitting lets RunWatch return Failed even though exec itself returns
    // normally.
    const auto stop = [&rc] {
        rc = ExitStatus::Failed;
        QCoreApplication::quit();
    };
    qint64 csvBytes = 0; // what the file holds when every line went in whole
    const auto failCsv = [&](const QString& why) {
        std::fprintf(stderr, "korvactl: cannot write %s: %s\n", qPrintable(options.csv), qPrintable(why));
        stop();
    };
    // Standard output takes a line at a time; when it fails (its reader has gone), the watch ends
    // and the end of the run says why.
    const auto toStdout = [&](const QByteArray& line) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        CliOutput::flushStdout();
        if (CliOutput::StdoutFailed()) stop();
    };
    const auto writeCsv = [&](const QByteArray& line) {
        // Once any output has failed, no further line goes anywhere.
        if (rc != ExitStatus::Done) return;
        if (!toFile) {
            // With --json and no file, the CSV lines are dropped and only JSON reaches standard
            // output.
            if (!json) toStdout(line);
            return;
        }
        if (const QString why = WholeFile::AppendLine(csv, line); !why.isEmpty()) return failCsv(why);
        // Counted only after AppendLine reported the whole line written; the total is compared
        // with the file's size at the end.
        csvBytes += line.size();
    };
    // The header goes through the same path as the samples, so a file that cannot be written fails
    // before the first poll.
    writeCsv(PlotCsv::header());

    // Each sample goes to the output and nowhere else: no spill file, none kept in memory.
    PlotSampler sampler(
        remote, clock, [&block]() -> const TIROM& { return block; }, nullptr, PlotSampler::Keeping::Nothing);
    sampler.followLink(link);
    sampler.setIntervalMs(options.intervalMs);
    // The CSV line is written first, and the JSON line follows only when that write left rc at
    // Done.
    QObject::connect(&sampler, &PlotSampler::sampled, qApp, [&](const PlotSample& s) {
        writeCsv(PlotCsv::line(s));
        if (json && rc == ExitStatus::Done)
            toStdout(QJsonDocument(WatchSampleJson(s)).toJson(QJsonDocument::Compact) + '\n');
    });
    const QString port = link.portName();
    // These messages only report the link's state on standard error; the sampler follows the link
    // through followLink.
    QObject::connect(&link, &TCIF::linkStateChanged, qApp, [&](LinkState state) {
        if (state == LinkState::Lost)
            std::fprintf(stderr,
                         "korvactl: serial interface lost - watch paused, opening %s again once a second\n",
                         qPrintable(port));
        else if (state == LinkState::Open)
            std::fprintf(stderr, "korvactl: serial interface open again on %s - watching\n",
                         qPrintable(port));
    });
    // With --seconds 0 the loop quits on its first pass, after the single sample polled below.
    if (options.seconds >= 0)
        QTimer::singleShot(qint64(options.seconds) * 1000, qApp, &QCoreApplication::quit);
    sampler.pollOnce(); // the first sample at once, not after one interval
    // A failure before the loop runs ends the watch here: a quit asked for then would be lost.
    if (rc == ExitStatus::Done) QCoreApplication::exec();
    // Every write reported success, yet the file's size can still differ from the sum of the lines
    // written; that difference makes the run fail.
    if (toFile && rc == ExitStatus::Done && QFileInfo(options.csv).size() != csvBytes)
        failCsv(QStringLiteral("the file on disk is not what was written"));
    return rc;
}
