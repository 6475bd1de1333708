/*
 * Turns the arguments of korvactl serve into ServeOptions and runs the monitor. ParseServeArgs
 * checks the whole command line, reading the golden file too, and throws on any fault. RunServe
 * reads the inventory, raises the open-file limit if needed, builds a ParkPoller and a ParkHttp,
 * and stays in the Qt event loop until a signal ends it. Two handlers on the poller's signals keep
 * state per tracker and per thread, so standard error only reports changes. The poller is stopped
 * once the event loop returns.
 */
#include "serve/ServeCommand.h"

#include "CliOutput.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "ParamsCommand.h"
#include "common/QuitOnSignals.h"
#include "params/ParamFile.h"
#include "park/poller/ParkPoller.h"
#include "serve/ParkHttp.h"
#include "settings/AT91Ini.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {
// "127.0.0.1:9877", "[::1]:9877": an address, not a host name (nothing is looked up).
void parseListen(const QString& text, ServeOptions& o) {
    static const QRegularExpression form(QStringLiteral(R"(^(?:\[([^\[\]]+)\]|([^:\[\]]+)):(\d{1,5})$)"));
    const QRegularExpressionMatch m = form.match(text);
    const bool bracketed = !m.captured(1).isEmpty();
    QHostAddress address;
    const uint port = m.captured(3).toUInt();
    if (!m.hasMatch() || !address.setAddress(bracketed ? m.captured(1) : m.captured(2)) ||
        (address.protocol() == QAbstractSocket::IPv6Protocol) != bracketed || port > 65535)
        throw Refused(
            QStringLiteral("--listen takes ADDRESS:PORT with an IPv4 address (127.0.0.1:9877) or an "
                           "IPv6 address in brackets ([::1]:9877), not \"%1\"")
                .arg(text)
                .toStdString());
    o.address = address;
    o.port = quint16(port);
}

QString urlOf(const QHostAddress& a, quint16 port) {
    const QString host =
        a.protocol() == QAbstractSocket::IPv6Protocol ? '[' + a.toString() + ']' : a.toString();
    return QStringLiteral("http://%1:%2").arg(host).arg(port);
}

// A line to every tracker is an open file each: raise the soft limit where it is too low
// for the park, and say so where even the hard limit is.
void allowOpenFiles(qsizetype trackers) {
#ifdef Q_OS_UNIX
    // For example, 500 trackers need 628.
    const rlim_t needed = rlim_t(trackers) + 128; // the HTTP clients and the program's own
    rlimit l{};
    if (::getrlimit(RLIMIT_NOFILE, &l) != 0 || l.rlim_cur >= needed) return;
    // The soft limit is raised no higher than the hard limit. For example, needed 628 with a hard
    // limit of 512 sets 512, and the warning below is printed. An unlimited hard limit lets the
    // soft limit become exactly needed.
    l.rlim_cur = l.rlim_max == RLIM_INFINITY ? needed : std::min(needed, l.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &l);
    if (l.rlim_cur < needed)
        std::fprintf(stderr,
                     "korvactl serve: %lld trackers need about %llu open files; the limit is %llu, so some "
                     "cannot be reached (raise it: ulimit -n, or LimitNOFILE= of the service)\n",
                     qint64(trackers), (unsigned long long)needed, (unsigned long long)l.rlim_cur);
#else
    Q_UNUSED(trackers);
#endif
}

// Each fault goes to standard error on its own line. With --json they also go out together as one
// JSON error object, joined by "; ". The result is always the usage exit status.
int refuse(const QStringList& faults, bool json) {
    for (const QString& f : faults)
        std::fprintf(stderr, "korvactl: %s\n", qPrintable(f));
    if (json)
        CliOutput::printJson(
            CliOutput::ErrorObject(CliOutput::UsageStatus, faults.join(QStringLiteral("; "))));
    return ExitStatus::Usage;
}
} // namespace

// Any --json before the first other word is skipped, and that first other word decides. So "--json
// serve" is true and "--verbose serve" is false.
bool IsServeCommand(const QStringList& args) {
    for (const QString& a : args) {
        if (a == "--json") continue;
        return a == "serve";
    }
    return false;
}

ServeOptions ParseServeArgs(const QStringList& args) {
    ServeOptions o;
    // --help anywhere wins and skips every other check, even of an unknown option.
    if (args.contains("--help")) {
        o.help = true;
        return o;
    }
    QStringList words = args;
    words.removeAll(QStringLiteral("--json"));
    o.json = words.size() != args.size();
    if (!words.isEmpty() && words.first() == "serve") words.removeFirst();
    QStringList rest;
    bool keysGiven = false, driftGiven = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& a = words[i];
        // value() takes the next word by advancing i, so the loop then skips that word. An option
        // given as the last word throws instead.
        const auto value = [&]() -> QString {
            if (i + 1 >= words.size()) throw UsageError("serve: " + a.toStdString() + " needs a value");
            return words[++i];
        };
        if (a == "--listen") {
            parseListen(value(), o);
        } else if (a == "--interval") {
            o.intervalS = WholeArg(a, value(), 1, ServeOptions::MaxIntervalS);
        } else if (a == "--jobs") {
            o.jobs = WholeArg(a, value(), 1, ParkPoller::MaxThreads);
        } else if (a == "--per-group") {
            o.perGroup = WholeArg(a, value(), 1, 256);
        } else if (a == "--golden") {
            o.goldenFile = value();
            if (o.goldenFile.isEmpty()) throw UsageError("serve: --golden needs a FILE");
        } else if (a == "--drift-interval") {
            o.driftIntervalS = WholeArg(a, value(), 1, ServeOptions::MaxDriftIntervalS);
            driftGiven = true;
        } else if (a == "--except" || a == "--only-keys") {
            // Key options are gathered in order and handed to TakeKeyFilter after the loop, so
            // they may come before --golden.
            rest << a << value();
            keysGiven = true;
        } else if (a == "--port") {
            throw Refused("serve takes each tracker's port from the inventory; --port does not go with it");
        } else if (a.startsWith("--")) {
            throw UsageError("serve: unknown option " + a.toStdString());
        } else if (o.inventory.isEmpty() && !a.isEmpty()) {
            o.inventory = a;
        } else {
            throw UsageError("serve takes one INVENTORY");
        }
    }
    if (o.inventory.isEmpty()) throw UsageError("serve needs an INVENTORY");
    if (o.goldenFile.isEmpty() && (keysGiven || driftGiven))
        throw UsageError("serve: --except, --only-keys and --drift-interval go with --golden FILE");
    o.keys = TakeKeyFilter(rest);
    // The golden file is read during parsing, so a bad file is refused before any tracker line is
    // opened.
    if (!o.goldenFile.isEmpty()) {
        Gears g;
        FillGears(g);
        if (const QString fault = ReadParamFile(o.goldenFile, g, o.golden); !fault.isEmpty())
            throw Refused(("golden file: " + fault).toStdString());
    }
    return o;
}

int RunServe(const ServeOptions& o, TParams& params) {
    const Inventory inventory = ReadInventory(o.inventory);
    // An inventory with faults or with no trackers is refused with the usage status before any
    // thread or socket exists.
    if (!inventory.faults.isEmpty()) return refuse(inventory.faults, o.json);
    if (inventory.trackers.isEmpty()) return refuse({o.inventory + QStringLiteral(": no tracker")}, o.json);
    allowOpenFiles(inventory.trackers.size());

    PollSettings settings;
    settings.intervalMs = qint64(o.intervalS) * 1000;
    settings.serial = params.StoredOrStartingSerialSettings(); // an RFC 2217 port sends them
    settings.checksDrift = !o.goldenFile.isEmpty();
    settings.golden = o.golden;
    settings.keys = o.keys;
    settings.driftIntervalMs = qint64(o.driftIntervalS) * 1000;
    ParkPoller poller(inventory.trackers, settings, o.jobs, o.perGroup);

    ParkHttp http(poller);
    QString error;
    if (!http.listen(o.address, o.port, error)) {
        CliOutput::printError(o.json, CliOutput::ErrorStatus,
                              QStringLiteral("cannot listen on %1: %2").arg(urlOf(o.address, o.port), error));
        return ExitStatus::Failed;
    }
    // A tracker that goes down or comes back is said on standard error (each tracker's first
    // answer is not news).
    QList<int> wasUp(poller.size(), -1);
    // wasUp is -1 until a tracker's first report and 0 or 1 after it. A tracker whose first report
    // is up is recorded silently. One whose first report is down is announced at once.
    QObject::connect(&poller, &ParkPoller::trackerChanged, &poller, [&poller, &wasUp](int i) {
        const TrackerState& s = poller.states()[i];
        const int up = s.up ? 1 : 0;
        if (up == wasUp[i] || (up && wasUp[i] < 0)) {
            wasUp[i] = up;
            return;
        }
        wasUp[i] = up;
        if (up)
            std::fprintf(stderr, "korvactl serve: %s answers again\n", qPrintable(s.name));
        else
            std::fprintf(stderr, "korvactl serve: %s is down: %s\n", qPrintable(s.name), qPrintable(s.error));
    });
    // A thread that cannot ask its trackers within the interval says so, with the figure, once
    // it has asked each of them (and again when it can once more).
    QList<bool> overloaded(poller.rounds().size(), false);
    // A thread is reported once its round takes longer than the interval, and as recovered only
    // when the round drops below 90 % of it. At 10 s, a 9.5 s round after an overload prints
    // nothing and keeps the flag, while 8.9 s reports the recovery.
    QObject::connect(&poller, &ParkPoller::roundChanged, &poller, [&poller, &overloaded, &o](int thread) {
        const ParkPoller::Round& r = poller.rounds()[thread];
        const double interval = double(o.intervalS);
        const bool over = r.seconds > interval;
        if (over == overloaded[thread] || (!over && r.seconds >= 0.9 * interval)) return;
        overloaded[thread] = over;
        QStringList groups;
        for (const QString& g : r.groups)
            groups << (g.isEmpty() ? QStringLiteral("(no group)") : g);
        const QString who = (r.groups.size() == 1 ? QStringLiteral("group ") : QStringLiteral("groups ")) +
                            groups.join(QStringLiteral(", "));
        if (over)
            std::fprintf(stderr,
                         "korvactl serve: %s: %d trackers need %.1f s per round at %d s; each is asked about "
                         "every %.1f s (more threads: --jobs, --per-group)\n",
                         qPrintable(who), r.trackers, r.seconds, o.intervalS, r.seconds);
        else
            std::fprintf(stderr, "korvactl serve: %s: %d trackers are asked within %d s again (%.1f s per round)\n",
                         qPrintable(who), r.trackers, o.intervalS, r.seconds);
    });
    std::printf("korvactl serve: %lld trackers every %d s, on %s/metrics and %s/trackers.json\n",
                qint64(poller.size()), o.intervalS, qPrintable(urlOf(http.address(), http.port())),
                qPrintable(urlOf(http.address(), http.port())));
    CliOutput::flushStdout();
    // Polling starts only after listening has succeeded and both handlers are connected, so the
    // first changes reach them.
    poller.start();
    {
        QuitOnSignals quit; // a second signal, once this is gone, ends the program at once
        QCoreApplication::exec();
    }
    poller.stop();
    std::fprintf(stderr, "korvactl serve: stopped; every line closed\n");
    return ExitStatus::Done;
}
