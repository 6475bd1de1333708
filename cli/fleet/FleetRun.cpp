// korvactl fleet: the trackers run on worker threads, each worker with its own
// utility object, and a link and call engine per tracker made in that thread: the
// engine waits for a reply in an event loop of its own thread, so the trackers of
// one thread go one after another and the threads side by side.
#include "fleet/FleetRun.h"

#include "CliOutput.h"
#include "ExitStatus.h"
#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/QuitOnSignals.h"
#include "common/Util.h"
#include "common/VisibleText.h"
#include "fleet/FleetJob.h"
#include "fleet/FleetQueue.h"
#include "fleet/FleetReport.h"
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

// Faults found before anything is sent: each on standard error, with --json also one line.
int refuse(const QStringList& faults, bool json) {
    for (const QString& f : faults)
        std::fprintf(stderr, "korvactl: %s\n", VisibleText(f).toUtf8().constData());
    if (json)
        CliOutput::printJson(
            CliOutput::ErrorObject(CliOutput::UsageStatus, faults.join(QStringLiteral("; "))));
    return ExitStatus::Usage;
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

// The backup folder, made where missing. A tracker's backup that is there already in any form
// (a file, a link, even one pointing nowhere) would be replaced or written through: refused.
// Empty when fine, else the refusal.
QString prepareBackupFolder(const QString& dir, const QList<InventoryEntry>& trackers) {
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
        return QStringLiteral("cannot create the folder %1").arg(dir);
    if (!QFileInfo(dir).isWritable()) return QStringLiteral("cannot write into the folder %1").arg(dir);
    for (const InventoryEntry& t : trackers) {
        const QFileInfo f(QDir(dir).filePath(t.name + ".json"));
        if (f.isSymLink())
            return QStringLiteral("the backup folder %1 holds a link named as %2's backup; choose another "
                                  "with --backup")
                .arg(dir, t.name);
        if (f.exists())
            return QStringLiteral("the backup folder %1 holds a backup of %2 already; choose another with "
                                  "--backup")
                .arg(dir, t.name);
    }
    return {};
}

// A new folder in `parent` named after the time (PREFIXyyyyMMdd_HHmmss, "-2", "-3", ... when
// that is taken): files written there replace nothing. Empty when none could be made.
QString newDatedFolder(const QString& parent, const QString& prefix) {
    if (!QDir().mkpath(parent)) return {};
    const QString name = prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (int i = 1; i < 100; ++i) {
        const QString folder =
            QDir::cleanPath(parent + u'/' + (i == 1 ? name : name + u'-' + QString::number(i)));
        // mkdir fails for a name that is there in any form; another failure is no use retrying.
        if (QDir().mkdir(folder)) return folder;
        if (const QFileInfo there(folder); !there.exists() && !there.isSymLink()) return {};
    }
    return {};
}
} // namespace

int RunFleet(const FleetOptions& o, TParams& params) {
    const Inventory inventory = ReadInventory(o.inventory);
    if (!inventory.faults.isEmpty()) return refuse(inventory.faults, o.json);
    QList<InventoryEntry> trackers;
    try {
        trackers = chosen(inventory.trackers, o);
        if (o.blockCheck) o.blockCheck(params.EEData()); // as for one tracker: the stored block's limits
    } catch (const UsageError& e) {
        return refuse({QString::fromStdString(e.what())}, o.json);
    }
    if (o.listsOnly()) {
        FleetReport::PrintDryRun(trackers, o);
        return ExitStatus::Done;
    }

    // The line settings from the store (an RFC 2217 port sends them).
    FleetContext context{o, params.StoredOrStartingSerialSettings(), {}, {}, {}};
    FillGears(context.gears);
    if (o.op == FleetOptions::ParamsExport) {
        // Each export in a folder of its own: an earlier export is never replaced.
        context.exportDir = newDatedFolder(o.exportDir, QStringLiteral("korva-export-"));
        if (context.exportDir.isEmpty())
            return refuse({QStringLiteral("cannot create a new folder in %1").arg(o.exportDir)}, o.json);
        std::fprintf(stderr, "korvactl fleet: the blocks are written into %s\n",
                     VisibleText(QDir(context.exportDir).absolutePath()).toUtf8().constData());
    }
    if (o.op == FleetOptions::ParamsImport && !o.dryRun) {
        context.backupDir = o.backupDir.isEmpty()
                                ? newDatedFolder(QStringLiteral("."), QStringLiteral("korva-backup-"))
                                : o.backupDir;
        if (context.backupDir.isEmpty())
            return refuse({QStringLiteral("cannot create a new backup folder here")}, o.json);
        if (const QString fault = prepareBackupFolder(context.backupDir, trackers); !fault.isEmpty())
            return refuse({fault}, o.json);
        std::fprintf(stderr, "korvactl fleet: each tracker's block is saved in %s before it is written\n",
                     VisibleText(QDir(context.backupDir).absolutePath()).toUtf8().constData());
    }

    FleetReport report(trackers, o, ::isatty(STDERR_FILENO) == 1);
    FleetQueue queue(trackers, o.perGroup, o.maxFail);
    QEventLoop loop;
    QObject receiver; // results come to the main thread through its event queue
    const auto deliver = [&report, &receiver, &queue](int index, const FleetResult& r) {
        QMetaObject::invokeMethod(
            &receiver,
            [&report, &queue, index, r] {
                report.add(index, r);
                // Nobody reads any more (a closed pipe, a full disk): no further tracker is started.
                if (CliOutput::StdoutFailed())
                    queue.stop(QStringLiteral("not started: standard output could not be written"));
            },
            Qt::QueuedConnection);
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
        r.object = {{"status", StatusText(r.status)}};
        report.add(i, r);
    }
    return report.finish();
}
