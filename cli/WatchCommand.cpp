#include "WatchCommand.h"

#include "Commands.h"
#include "link/Link.h"
#include "readouts/PlotSampler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cmath>
#include <cstdio>

WatchOptions ParseWatchArgs(const QStringList& args) {
    WatchOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size() || !(a == "--interval" || a == "--csv" || a == "--seconds"))
            throw UsageError("unknown watch argument " + a.toStdString());
        const QString v = args[++i];
        bool okNum = false;
        if (a == "--interval") {
            const double s = v.toDouble(&okNum); // C locale: a decimal point
            if (!okNum || !(s >= WatchOptions::MinInterval && s <= WatchOptions::MaxInterval))
                throw UsageError("--interval takes seconds from 0.1 to 86400");
            o.intervalMs = int(std::lround(s * 1000));
        } else if (a == "--csv") {
            if (v.isEmpty()) throw UsageError("--csv needs a FILE");
            o.csv = v;
        } else {
            const qlonglong n = v.toLongLong(&okNum);
            if (!okNum || n < 0 || n > WatchOptions::MaxSeconds)
                throw UsageError("--seconds takes a whole number from 0 to " +
                                 std::to_string(WatchOptions::MaxSeconds));
            o.seconds = int(n);
        }
    }
    if (o.intervalMs == 0) throw UsageError("watch needs --interval S");
    return o;
}

int RunWatch(const WatchOptions& options, TCIF& link, TRemote& remote, const IClock& clock, const TIROM& block) {
    QFile out;
    const bool toFile = !options.csv.isEmpty();
    const bool opened = toFile ? (out.setFileName(options.csv), out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                               : out.open(stdout, QIODevice::WriteOnly);
    if (!opened) {
        std::fprintf(stderr, "korvactl: cannot write %s: %s\n", qPrintable(options.csv), qPrintable(out.errorString()));
        return 1;
    }
    int rc = 0;
    const auto write = [&](const QByteArray& line) {
        if (out.write(line) != line.size() || !out.flush()) {
            std::fprintf(stderr, "korvactl: cannot write %s: %s\n",
                         toFile ? qPrintable(options.csv) : "standard output", qPrintable(out.errorString()));
            rc = 1;
            QCoreApplication::quit();
        }
    };
    write(PlotCsv::header());

    // Each sample goes to the output and nowhere else: no spill file, none kept in memory.
    PlotSampler sampler(remote, clock, [&block]() -> const TIROM& { return block; }, nullptr,
                        PlotSampler::Keeping::Nothing);
    sampler.followLink(link);
    sampler.setIntervalMs(options.intervalMs);
    QObject::connect(&sampler, &PlotSampler::sampled, qApp, [&](const PlotSample& s) { write(PlotCsv::line(s)); });
    const QString port = link.portName();
    QObject::connect(&link, &TCIF::linkStateChanged, qApp, [&](LinkState state) {
        if (state == LinkState::Lost)
            std::fprintf(stderr, "korvactl: serial interface lost - watch paused, opening %s again once a second\n",
                         qPrintable(port));
        else if (state == LinkState::Open)
            std::fprintf(stderr, "korvactl: serial interface open again on %s - watching\n", qPrintable(port));
    });
    if (options.seconds >= 0) QTimer::singleShot(qint64(options.seconds) * 1000, qApp, &QCoreApplication::quit);
    sampler.pollOnce(); // the first sample at once, not after one interval
    QCoreApplication::exec();
    return rc;
}
