// korvactl fleet: the trackers run on worker threads, each worker with its own
// utility object, and a link and call engine per tracker made in that thread: the
// engine waits for a reply in an event loop of its own thread, so the trackers of
// one thread go one after another and the threads side by side.
#include "CliOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FleetCommand.h"
#include "CommandHelp.h"
#include "FleetJob.h"
#include "FleetQueue.h"
#include "FleetReport.h"
#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/QuitOnSignals.h"
#include "common/Util.h"
#include "settings/AT91Ini.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {
// Nobody to ask on a worker thread: field messages do not arise there.
class NoDialogs final : public IOperatorDialogs {
public:
    void showMessage(const QString&) override {}
    QString askSaveFileName(const QString&) override { return {}; }
};

class FleetWorker final : public QThread {
public:
    using Deliver = std::function<void(int, const FleetResult&)>;
    FleetWorker(FleetQueue& queue, const QList<InventoryEntry>& trackers, const FleetContext& context,
                Deliver deliver)
        : m_queue(queue), m_trackers(trackers), m_context(context), m_deliver(std::move(deliver)) {}

protected:
    void run() override {
        // The worker's own: its clock, its utility object (no terminal: the fleet shows no
        // controller text), and per tracker the link and the engine (in RunFleetJob).
        NoDialogs dialogs;
        SystemClock clock;
        TUtil util(dialogs, clock, [] { return Short; });
        for (int i; (i = m_queue.take()) >= 0;) {
            const FleetResult r = RunFleetJob(m_trackers[i], m_context, util, clock);
            m_queue.finished(i, r.status == FleetResult::Failed);
            m_deliver(i, r);
        }
    }

private:
    FleetQueue& m_queue;
    const QList<InventoryEntry>& m_trackers;
    const FleetContext& m_context;
    Deliver m_deliver;
};

int refuse(const QString& why) {
    std::fprintf(stderr, "korvactl: %s\n", qPrintable(why));
    return 2;
}

// The trackers chosen with --only and --group, in inventory order; throws UsageError.
QList<InventoryEntry> chosen(const QList<InventoryEntry>& all, const FleetOptions& o) {
    QSet<QString> names;
    for (const InventoryEntry& t : all)
        names.insert(t.name);
    QStringList unknown;
    for (const QString& n : o.only)
        if (!names.contains(n)) unknown << n;
    if (!unknown.isEmpty())
        throw Refused(
            QStringLiteral("--only: %1 not in %2").arg(unknown.join(u','), o.inventory).toStdString());
    QList<InventoryEntry> out;
    for (const InventoryEntry& t : all)
        if ((o.only.isEmpty() || o.only.contains(t.name)) && (o.group.isEmpty() || t.group == o.group))
            out << t;
    if (out.isEmpty())
        throw Refused(QStringLiteral("no tracker of %1 is chosen (--group %2)")
                          .arg(o.inventory, o.group)
                          .toStdString());
    return out;
}

// The folder of the per-tracker files; a new backup folder must not hold a tracker's
// earlier backup, which would be replaced. Empty when fine, else the refusal.
QString prepareFolder(const QString& dir, const QList<InventoryEntry>& trackers, bool keepEarlier) {
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
        return QStringLiteral("cannot create the folder %1").arg(dir);
    if (!QFileInfo(dir).isWritable()) return QStringLiteral("cannot write into the folder %1").arg(dir);
    if (keepEarlier)
        for (const InventoryEntry& t : trackers)
            if (QFileInfo::exists(QDir(dir).filePath(t.name + ".json")))
                return QStringLiteral(
                           "the backup folder %1 holds a backup of %2 already; choose another with --backup")
                    .arg(dir, t.name);
    return {};
}
} // namespace

int RunFleet(const QStringList& args) {
    if (args.contains("--help")) {
        std::printf("%s", qPrintable(FullHelp()));
        return 0;
    }
    FleetOptions o;
    try {
        o = ParseFleetArgs(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "korvactl: %s\n%s", e.what(), e.brief ? "" : "see 'korvactl --help'\n");
        return 2;
    }
    const Inventory inventory = ReadInventory(o.inventory);
    if (!inventory.faults.isEmpty()) {
        for (const QString& f : inventory.faults)
            std::fprintf(stderr, "korvactl: %s\n", qPrintable(f));
        return 2;
    }
    QList<InventoryEntry> trackers;
    try {
        trackers = chosen(inventory.trackers, o);
    } catch (const UsageError& e) {
        return refuse(QString::fromStdString(e.what()));
    }

    // The line settings from the store, read only (an RFC 2217 port sends them).
    TParams params;
    FleetContext context{
        o, params.HasSerialSettings() ? params.GetSerialSettings() : SerialSettings(), {}, {}};
    FillGears(context.gears);
    if (o.op == FleetOptions::ParamsExport)
        if (const QString fault = prepareFolder(o.exportDir, trackers, false); !fault.isEmpty())
            return refuse(fault);
    if (o.op == FleetOptions::ParamsImport && !o.dryRun) {
        context.backupDir = !o.backupDir.isEmpty()
                                ? o.backupDir
                                : QStringLiteral("korva-backup-") + QDateTime::currentDateTime().toString(
                                                                        QStringLiteral("yyyyMMdd_HHmmss"));
        if (const QString fault = prepareFolder(context.backupDir, trackers, true); !fault.isEmpty())
            return refuse(fault);
        std::fprintf(stderr, "korvactl fleet: each tracker's block is saved in %s before it is written\n",
                     qPrintable(QDir(context.backupDir).absolutePath()));
    }

    FleetReport report(trackers, o, ::isatty(STDERR_FILENO) == 1);
    FleetQueue queue(trackers, o.perGroup, o.maxFail);
    QEventLoop loop;
    QObject receiver; // results come to the main thread through its event queue
    const auto deliver = [&report, &receiver](int index, const FleetResult& r) {
        QMetaObject::invokeMethod(
            &receiver, [&report, index, r] { report.add(index, r); }, Qt::QueuedConnection);
    };
    // A signal to end: the trackers running finish (each within its deadline; one that is still
    // connecting stops), no more start. A second one ends korvactl at once with the report so
    // far and 128 and the signal's number.
    FleetLinks links;
    context.links = &links;
    int signalsSeen = 0;
    QuitOnSignals stopOnSignals([&](int signo) {
        if (signalsSeen++ == 0) {
            queue.stop(QStringLiteral("not started: stopped by a signal"));
            links.interrupt(QStringLiteral("connecting stopped by a signal"));
            std::fprintf(stderr,
                         "korvactl fleet: stopping - no more trackers start, those running finish; a second "
                         "signal ends it at once\n");
            return;
        }
        QCoreApplication::sendPostedEvents(&receiver); // the results delivered so far
        const QList<int> left = queue.left();
        for (int i = 0; i < trackers.size(); ++i) {
            FleetResult r;
            r.status = left.contains(i) ? FleetResult::NotStarted : FleetResult::Failed;
            r.error = r.status == FleetResult::NotStarted
                          ? QStringLiteral("not started: stopped by a signal")
                          : QStringLiteral("ended by a second signal while it ran");
            report.add(i, r); // taken only for the trackers without a result
        }
        report.finish();
        std::fflush(nullptr);
        std::_Exit(128 + signo);
    });

    std::vector<std::unique_ptr<FleetWorker>> workers;
    int running = int(std::min<qsizetype>(o.jobs, trackers.size()));
    for (int w = 0; w < running; ++w) {
        workers.push_back(std::make_unique<FleetWorker>(queue, trackers, context, deliver));
        // Queued after the worker's last result, so every result is in when the last one ends.
        QObject::connect(
            workers.back().get(), &QThread::finished, &receiver,
            [&running, &loop] {
                if (--running == 0) loop.quit();
            },
            Qt::QueuedConnection);
    }
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &receiver, [&report] { report.progress(); });
    ticker.start(1000);
    report.progress();
    for (auto& w : workers)
        w->start();
    loop.exec();
    for (auto& w : workers)
        w->wait();
    QCoreApplication::sendPostedEvents(&receiver); // results posted as the last worker ended

    const QString why = queue.stopReason();
    for (int i : queue.left()) {
        FleetResult r;
        r.status = FleetResult::NotStarted;
        r.error = why;
        report.add(i, r);
    }
    return report.finish();
}
