#include "fleet/FleetJob.h"

#include "CliOutput.h"
#include "commands/BlockCommands.h"
#include "commands/RemoteCommands.h"
#include "common/Clock.h"
#include "common/Util.h"
#include "link/Link.h"
#include "link/PortError.h"
#include "params/BlockCompare.h"
#include "params/ParamFile.h"
#include "rpc/CallLost.h"
#include "rpc/Connection.h"
#include "rpc/RPC.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimer>

QString StatusText(FleetResult::Status status) {
    switch (status) {
    case FleetResult::Ok:
        return QStringLiteral("ok");
    case FleetResult::Refused:
        return QStringLiteral("refused");
    case FleetResult::Drifted:
        return QStringLiteral("drifted");
    case FleetResult::Failed:
        return QStringLiteral("failed");
    case FleetResult::NotStarted:
        return QStringLiteral("not started");
    }
    return {};
}

void FleetLinks::add(TCIF* link) {
    QMutexLocker lock(&m_mutex);
    m_links.insert(link);
}

void FleetLinks::remove(TCIF* link) {
    QMutexLocker lock(&m_mutex);
    m_links.remove(link);
}

void FleetLinks::interrupt(const QString& why) {
    QMutexLocker lock(&m_mutex);
    m_why = why;
    // Queued into each link's own thread; a link that is gone by then takes its call with it.
    for (TCIF* link : std::as_const(m_links))
        QMetaObject::invokeMethod(
            link, [link, why] { link->AbortOpen(why); }, Qt::QueuedConnection);
}

QString FleetLinks::interrupted() const {
    QMutexLocker lock(&m_mutex);
    return m_why;
}

namespace {
// Ends the tracker's work with this text and, where an exchange failed, its JSON object.
struct JobFailure {
    QString text;
    QJsonObject object;
};

QString keysOf(const QJsonArray& diffs) {
    QStringList keys;
    for (const QJsonValue& d : diffs)
        keys << d.toObject()["key"].toString();
    return keys.join(QStringLiteral(", "));
}

class Job {
public:
    Job(const InventoryEntry& tracker, const FleetContext& c, TUtil& util, const IClock& clock)
        : m_tracker(tracker), m_c(c), m_o(c.options), m_clock(clock), m_link(util), m_cif(m_link.CIF),
          m_remote(m_link.Remote) {
        m_cif.setAutoReconnect(false); // one connection per tracker: a loss ends its work
        m_cif.setReplyTimeout(m_o.replyTimeoutMs);
        if (m_c.links) m_c.links->add(&m_cif);
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer); // a coarse timer may end the work early
        QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] {
            m_expired = true;
            m_remote.Abandon(); // a waiting exchange ends at once, and so does a connect wait
            m_cif.AbortOpen(QStringLiteral("no result within %1 s").arg(m_o.timeoutS));
        });
    }

    ~Job() {
        if (m_c.links) m_c.links->remove(&m_cif);
    }

    FleetResult run() {
        FleetResult r;
        QElapsedTimer took;
        took.start();
        m_deadline.start(m_o.timeoutS * 1000);
        try {
            m_cif.settings = m_c.serial;
            m_cif.settings.Port = m_tracker.port;
            if (m_c.links && !m_c.links->interrupted().isEmpty())
                throw JobFailure{QStringLiteral("cannot open port %1: %2").arg(m_tracker.port, m_c.links->interrupted()), {}};
            const bool opened = m_cif.OpenPort(m_tracker.port);
            onTime();
            if (!opened) {
                const QString text =
                    QStringLiteral("cannot open port %1: %2").arg(m_tracker.port, m_cif.PortError());
                throw JobFailure{text, CliOutput::ErrorObject(CliOutput::PortErrorStatus, text)};
            }
            command(r);
        } catch (const JobFailure& f) {
            fail(r, f);
        } catch (const std::exception& e) { // nothing may leave the worker thread
            fail(r, {QString::fromLocal8Bit(e.what()), {}});
        }
        m_deadline.stop();
        m_cif.FormClose();
        r.seconds = double(took.elapsed()) / 1000.0;
        return r;
    }

private:
    void fail(FleetResult& r, const JobFailure& f) {
        r.status = FleetResult::Failed;
        r.error = m_expired ? QStringLiteral("no result within %1 s").arg(m_o.timeoutS) : f.text;
        if (!m_wroteNote.isEmpty()) r.error += QStringLiteral(" - ") + m_wroteNote;
        // What a composition had done before it failed stays said ("written", "backup", ...).
        QJsonObject object =
            f.object.isEmpty() ? CliOutput::ErrorObject(CliOutput::ErrorStatus, r.error) : f.object;
        for (auto it = r.object.begin(); it != r.object.end(); ++it)
            if (it.key() != QLatin1String("status") && !object.contains(it.key()))
                object.insert(it.key(), it.value());
        r.object = object;
    }
    void onTime() const {
        if (m_expired) throw JobFailure{};
    }
    // One command on the tracker: a failed exchange ends its work, naming the procedure.
    template <typename Exchange> CommandResult run(Exchange exchange) const {
        onTime();
        CommandResult c;
        try {
            c = exchange();
        } catch (const EPortNotOpen& e) { // lost while the call was under way, or before
            onTime();
            // The object tells what a single command tells (the tracker may have done it); the
            // error names the procedure and the link's reason.
            const std::optional<ERPCt> proc = CallProcedure(m_remote.Sent());
            throw JobFailure{
                QString::fromLatin1(proc ? Procedure(*proc).name : "call") + QStringLiteral(": ") +
                    Cmd::LostText(m_cif),
                CliOutput::ErrorObject(CliOutput::PortErrorStatus, QString::fromLocal8Bit(e.what()))};
        }
        onTime();
        if (!c.error.isEmpty()) throw JobFailure{c.error, CliOutput::ResultObject(c)};
        if (c.status == ok) return c;
        // A lost port shows as a time-out: say what happened.
        const QString why = !m_cif.isOpen() ? Cmd::LostText(m_cif) : Cmd::ExchangeFault(c.status);
        throw JobFailure{QString::fromLatin1(Procedure(c.procedure).name) + QStringLiteral(": ") + why,
                         CliOutput::ResultObject(c)};
    }
    QString fileFor(const QString& dir) const {
        return QDir(dir).filePath(m_tracker.name + QStringLiteral(".json"));
    }
    TIROM readBlock(QString& source) {
        TIROM b{};
        run([&] { return Cmd::ReadTrackerBlock(m_remote, m_tracker.name, m_tracker.port, b, source); });
        return b;
    }

    void command(FleetResult& r) {
        switch (m_o.op) {
        case FleetOptions::Remote: {
            const CommandResult c = run([&] { return m_o.remote.run(m_remote, m_clock); });
            r.object = CliOutput::ResultObject(c);
            if (c.refused()) r.status = FleetResult::Refused;
            return;
        }
        case FleetOptions::ParamsExport: {
            QString source;
            const TIROM ram = readBlock(source);
            const QString file = fileFor(m_c.exportDir);
            if (const QString fault =
                    WriteParamFile(file, ram, m_c.gears, source, m_clock.now(), ParamFileWrite::CreateNew);
                !fault.isEmpty())
                throw JobFailure{fault, {}};
            r.object = {{"file", file}, {"from", SourceText(BlockSource::Ram)}, {"status", "ok"}};
            return;
        }
        case FleetOptions::ParamsDiff: {
            const CommandResult c = run([&] { return Cmd::ParamsDiff(m_remote, m_o.golden, m_o.keys); });
            r.object = c.results;
            setDrift(r, c.results["differs"].toArray());
            return;
        }
        case FleetOptions::ParamsImport:
            return import(r);
        }
    }

    void setDrift(FleetResult& r, const QJsonArray& diffs) const {
        r.status = diffs.isEmpty() ? FleetResult::Ok : FleetResult::Drifted;
        r.object.insert("status", StatusText(r.status));
    }

    // The golden block into RAM (the keys left out as the tracker holds them): the block before
    // saved first, nothing written where nothing differs, the block read back and compared.
    void import(FleetResult& r) {
        QString source;
        const TIROM before = readBlock(source);
        const TIROM wanted = m_o.keys.merged(m_o.golden, before);
        const QJsonArray diffs = m_o.keys.filtered(
            BlockDifferences(before, wanted, QStringLiteral("tracker"), QStringLiteral("golden")));
        r.object = {{"differs", diffs}, {"written", false}};
        if (m_o.dryRun) return setDrift(r, diffs);
        r.object.insert("status", "ok");
        const QString backup = fileFor(m_c.backupDir);
        // Only a backup whole on disk lets the write go ahead.
        if (const QString fault =
                WriteParamFile(backup, before, m_c.gears, source, m_clock.now(), ParamFileWrite::CreateNew);
            !fault.isEmpty())
            throw JobFailure{QStringLiteral("no backup, nothing written: ") + fault, {}};
        r.object.insert("backup", backup);
        if (diffs.isEmpty()) return;
        onTime();
        // From here on the tracker may hold the golden block, or a part of it.
        m_wroteNote =
            QStringLiteral("the block may have been written in part; the block before is in ") + backup;
        run([&] { return Cmd::PutRom(m_remote, wanted); });
        // The tracker acknowledged the block: it is written, whatever becomes of the read-back.
        r.object.insert("written", true);
        m_wroteNote =
            QStringLiteral("the block was written but not read back: read it back; the block before is in ") +
            backup;
        TIROM back{};
        run([&] { return Cmd::ReadBlock(m_remote, back); });
        m_wroteNote = QStringLiteral("the block before is in ") + backup;
        const QJsonArray differs =
            BlockDifferences(wanted, back, QStringLiteral("sent"), QStringLiteral("read"), true);
        if (!differs.isEmpty())
            throw JobFailure{
                QStringLiteral("the RAM read back differs from the golden block in ") + keysOf(differs), {}};
        m_wroteNote.clear();
    }

    const InventoryEntry& m_tracker;
    const FleetContext& m_c;
    const FleetOptions& m_o;
    const IClock& m_clock;
    Connection m_link;
    TCIF& m_cif;
    TRemote& m_remote;
    QTimer m_deadline;
    bool m_expired = false;
    QString m_wroteNote; // said with a failure while a write may have reached the tracker
};
} // namespace

FleetResult RunFleetJob(const InventoryEntry& tracker, const FleetContext& context, TUtil& util,
                        const IClock& clock) {
    Job job(tracker, context, util, clock);
    return job.run();
}
