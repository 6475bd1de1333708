/*
 * Runs one fleet command on one tracker and turns the outcome into a FleetResult. RunFleetJob
 * builds a Job that owns its own Connection. The constructor turns off reconnecting, registers the
 * link with FleetLinks so an interrupt from another thread can abort it, and arms a deadline timer
 * that abandons any waiting exchange. run opens the port and carries out the command through
 * check, which turns any status but ok, a lost port or an expired deadline into a JobFailure. Each
 * failure becomes a Failed result with its text, and the port is closed and the time recorded on
 * every path.
 */
#include "FleetJob.h"

#include "common/Clock.h"
#include "common/Util.h"
#include "link/Link.h"
#include "link/PortError.h"
#include "params/BlockCompare.h"
#include "params/ParamFile.h"
#include "readouts/ModeTexts.h"
#include "rpc/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimer>
#include <cmath>

// The words used for each status in the fleet's reports; a value outside the enum gives an empty
// text.
QString StatusText(FleetResult::Status status) {
    switch (status) {
    case FleetResult::Ok:
        return QStringLiteral("ok");
    case FleetResult::Drifted:
        return QStringLiteral("drifted");
    case FleetResult::Failed:
        return QStringLiteral("failed");
    case FleetResult::NotStarted:
        return QStringLiteral("not started");
    }
    return {};
}

// The set is guarded by one mutex because jobs add and remove their links from worker threads
// while interrupt walks the set.
void FleetLinks::add(TCIF* link) {
    QMutexLocker lock(&m_mutex);
    m_links.insert(link);
}

void FleetLinks::remove(TCIF* link) {
    QMutexLocker lock(&m_mutex);
    m_links.remove(link);
}

// why is stored first, so a job that has not yet opened its port sees it through interrupted() and
// fails without opening. Links already in the set get AbortOpen queued with the same reason.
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
// Ends the tracker's work with this text.
struct JobFailure {
    QString text;
};

// The three statuses typical of a failed exchange get a phrase together with the status name; any
// other status goes through TUtil::StatusStr.
QString exchangeFault(EStatus st) {
    switch (st) {
    case rtimeout:
        return QStringLiteral("no answer (rtimeout)");
    case chkserr:
        return QStringLiteral("bad checksum (chkserr)");
    case bcerror:
        return QStringLiteral("reply too short (bcerror)");
    default:
        return TUtil::StatusStr(st);
    }
}

// Degrees with the three decimals the windows show.
double degrees(float rad) {
    // Rounded to three decimals: 12.34567 degrees becomes 12.346.
    return std::round(RadToDeg(rad) * 1000.0) / 1000.0;
}
// rad points to two values, PA then SA; callers pass &trg[0] or &trg[2] for the astro or the
// tracker pair.
QJsonObject pair(const float* rad) {
    return {{"pa_deg", degrees(rad[0])}, {"sa_deg", degrees(rad[1])}};
}

QString keysOf(const QJsonArray& diffs) {
    QStringList keys;
    for (const QJsonValue& d : diffs)
        keys << d.toObject()["key"].toString();
    return keys.join(QStringLiteral(", "));
}

// "2026-03-16 10:15:00" of the tracker's two-digit year.
QDateTime trackerTime(const TRTC& t) {
    // Only the year's last two digits are used, added to 2000. A date or time that does not exist
    // yields an invalid QDateTime, which GetTime reports with a null offset.
    return QDateTime(QDate(2000 + int(t.yy % 100), int(t.mm), int(t.dd)),
                     QTime(int(t.ho), int(t.mi), int(t.se)));
}
QString timeText(const TRTC& t) {
    // The year prints as "20" followed by its last two digits, so it agrees with trackerTime.
    return QString::asprintf("20%02u-%02u-%02u %02u:%02u:%02u", t.yy % 100, t.mm, t.dd, t.ho, t.mi, t.se);
}

class Job {
public:
    // m_link is declared before m_cif and m_remote, so it is built first and the two references
    // bind to its CIF and Remote members.
    Job(const InventoryEntry& tracker, const FleetContext& c, TUtil& util, const IClock& clock)
        : m_tracker(tracker), m_c(c), m_o(c.options), m_util(util), m_clock(clock), m_link(util),
          m_cif(m_link.CIF), m_remote(m_link.Remote) {
        m_cif.setAutoReconnect(false); // one connection per tracker: a loss ends its work
        m_cif.setReplyTimeout(m_o.replyTimeoutMs);
        // Keeps the link's reason, which lostText adds to "connection lost" when check finds the
        // port closed.
        QObject::connect(&m_cif, &TCIF::portLost, &m_cif, [this](const QString& reason) { m_lost = reason; });
        if (m_c.links) m_c.links->add(&m_cif);
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer); // a coarse timer may end the work early
        // Fires on this job's event loop while an open or an exchange waits. It marks the job
        // expired, and onTime turns that into a failure at the next check.
        QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] {
            m_expired = true;
            m_remote.Abandon(); // a waiting exchange ends at once, and so does a connect wait
            m_cif.AbortOpen(QStringLiteral("no result within %1 s").arg(m_o.timeoutS));
        });
    }

    // The link leaves the set in the destructor body, before members such as m_link are destroyed,
    // so interrupt no longer reaches it once it is gone.
    ~Job() {
        if (m_c.links) m_c.links->remove(&m_cif);
    }

    FleetResult run() {
        FleetResult r;
        QElapsedTimer took;
        took.start();
        // The deadline covers the whole job, opening the port included.
        m_deadline.start(m_o.timeoutS * 1000);
        try {
            // The context's serial settings are copied, then their port is replaced by this
            // tracker's.
            m_cif.settings = m_c.serial;
            m_cif.settings.Port = m_tracker.port;
            // An interrupt that came before this job started fails it without opening the port.
            if (m_c.links && !m_c.links->interrupted().isEmpty())
                throw JobFailure{QStringLiteral("cannot open port: ") + m_c.links->interrupted()};
            const bool opened = m_cif.OpenPort(m_tracker.port);
            // A deadline that fired during a slow open outranks the open's own result.
            onTime();
            if (!opened) throw JobFailure{QStringLiteral("cannot open port: ") + m_cif.PortError()};
            command(r);
        } catch (const JobFailure& f) {
            fail(r, f.text);
        } catch (const std::exception& e) { // nothing may leave the worker thread
            fail(r, QString::fromLocal8Bit(e.what()));
        }
        // Both handlers fall through to here, so the timer stops and FormClose runs whether the
        // job succeeded or failed.
        m_deadline.stop();
        m_cif.FormClose();
        r.seconds = double(took.elapsed()) / 1000.0;
        return r;
    }

private:
    void fail(FleetResult& r, const QString& text) {
        r.status = FleetResult::Failed;
        // Once the deadline has fired, its text replaces whatever the aborted call reported,
        // including the empty text that onTime throws.
        r.error = m_expired ? QStringLiteral("no result within %1 s").arg(m_o.timeoutS) : text;
        if (!m_wroteNote.isEmpty()) r.error += QStringLiteral(" - ") + m_wroteNote;
    }
    QString lostText() const {
        return QStringLiteral("connection lost") + (m_lost.isEmpty() ? QString() : " (" + m_lost + ")");
    }
    void onTime() const {
        // Throws an empty JobFailure; fail supplies the timeout text because m_expired is set.
        if (m_expired) throw JobFailure{};
    }
    // One exchange: anything but ok ends the tracker's work, naming the procedure.
    template <typename Exchange> void check(const char* proc, Exchange exchange) const {
        onTime();
        // st starts as rtimeout, so a call stopped by EPortNotOpen reads as a time-out and is then
        // named as a lost connection, since the port is closed.
        EStatus st = rtimeout;
        try {
            st = exchange();
        } catch (const EPortNotOpen&) { // the port went before the call could go out
        }
        // Checked again after the call, so an exchange abandoned by the deadline reports the
        // deadline rather than its own status.
        onTime();
        if (st == ok) return;
        // A lost port shows as a time-out: say what happened.
        const QString why = !m_cif.isOpen() ? lostText() : exchangeFault(st);
        throw JobFailure{QString::fromLatin1(proc) + QStringLiteral(": ") + why};
    }
    TIROM readRam() {
        TIROM b{};
        uint32_t romstatus = 0;
        // Reads the tracker's RAM block; romstatus is not used.
        check("GetROMP", [&] { return m_remote.GetROMP(b, romstatus); });
        return b;
    }
    QString fileFor(const QString& dir) const {
        // One file per tracker in dir, named after its inventory name.
        return QDir(dir).filePath(m_tracker.name + QStringLiteral(".json"));
    }

    void command(FleetResult& r) {
        switch (m_o.op) {
        case FleetOptions::WhoAmI: {
            uint32_t v = 0;
            QString s;
            check("WhoAmI", [&] { return m_remote.WhoAmI(v, s); });
            r.result = {{"version", qint64(v)}, {"identity", s}};
            r.summary = s;
            return;
        }
        case FleetOptions::GetTime: {
            TRTC t{};
            check("GetDateTime", [&] { return m_remote.GetDateTime(t); });
            const QDateTime pc = m_clock.now();
            const QDateTime at = trackerTime(t);
            r.result = {{"time", timeText(t)},
                        {"weekday", qint64(t.dw)},
                        {"pc_time", pc.toString("yyyy-MM-dd HH:mm:ss")}};
            r.summary = timeText(t);
            if (at.isValid()) {
                // Positive when the tracker is ahead of the PC: a tracker 5 s ahead gives "+5 s".
                const qint64 offset = pc.secsTo(at);
                r.result.insert("offset_s", offset);
                r.summary += QStringLiteral(" (%1%2 s from the PC)").arg(offset >= 0 ? "+" : "").arg(offset);
            } else {
                r.result.insert("offset_s", QJsonValue::Null); // the tracker's date does not exist
                r.summary += QStringLiteral(" (no such date)");
            }
            return;
        }
        case FleetOptions::SetTimeNow: {
            TRTC t{};
            m_util.Jetzt(t); // each tracker gets the time of its own turn, as "SendNow" sends it
            check("SetDateTime", [&] { return m_remote.SetDateTime(t); });
            r.result = {{"sent", timeText(t)}, {"weekday", qint64(t.dw)}};
            r.summary = QStringLiteral("set to ") + timeText(t);
            return;
        }
        case FleetOptions::GetPos: {
            Emode mode{};
            Esubm subm{};
            Single4 trg{}, pos{};
            Int4 raw{};
            uint32_t flg = 0;
            check("GetPos", [&] { return m_remote.GetPos(mode, subm, trg, pos, raw, flg); });
            // A mode or submode shows its name when the number indexes the list, and the bare
            // number otherwise.
            const auto named = [](const QStringList& names, uint32_t v) {
                return v < uint32_t(names.size()) ? QJsonValue(names[int(v)]) : QJsonValue(qint64(v));
            };
            // trg and pos hold astro PA and SA at 0 and 1 and tracker PA and SA at 2 and 3; raw
            // holds the encoders at 0 and 1 and the hall values at 2 and 3.
            r.result = {{"mode", named(ModeItems, mode)},
                        {"submode", named(SubItems, subm)},
                        {"target_astro", pair(&trg[0])},
                        {"target_tracker", pair(&trg[2])},
                        {"current_astro", pair(&pos[0])},
                        {"current_tracker", pair(&pos[2])},
                        {"encoders", QJsonObject{{"pa", raw[0]}, {"sa", raw[1]}}},
                        {"hall", QJsonObject{{"pa", raw[2]}, {"sa", raw[3]}}},
                        {"flags", QString::asprintf("0x%08X", flg)}};
            // The summary gives the tracker-frame position, pos[2] and pos[3].
            r.summary =
                QStringLiteral("%1/%2 PA %3 SA %4 deg")
                    .arg(r.result["mode"].toVariant().toString(), r.result["submode"].toVariant().toString())
                    .arg(degrees(pos[2]), 0, 'f', 3)
                    .arg(degrees(pos[3]), 0, 'f', 3);
            return;
        }
        case FleetOptions::GetLog: {
            QString s;
            check("GetLog", [&] { return m_remote.GetLog(m_o.logEntry, s); });
            r.result = {{"entry", m_o.logEntry}, {"text", s}};
            r.summary = s;
            return;
        }
        case FleetOptions::FlashWrite: {
            uint32_t error = 0;
            check("ROMPrw", [&] { return m_remote.ROMPrw(1, error); });
            r.result = {{"error", qint64(error)}};
            // The error is stored in the result before a nonzero value fails the job, so the
            // failed result still carries it.
            if (error != 0) throw JobFailure{QStringLiteral("flash write answered error %1").arg(error)};
            r.summary = QStringLiteral("RAM block written to flash");
            return;
        }
        case FleetOptions::ParamsExport: {
            const TIROM ram = readRam();
            const QString file = fileFor(m_o.exportDir);
            if (const QString fault = WriteParamFile(file, ram, m_c.gears, BlockSource::Ram, m_clock.now());
                !fault.isEmpty())
                throw JobFailure{fault};
            r.result = {{"file", file}};
            r.summary = file;
            return;
        }
        case FleetOptions::ParamsDiff: {
            const QJsonArray diffs =
                BlockDifferences(readRam(), m_o.golden, QStringLiteral("tracker"), QStringLiteral("golden"));
            r.result = {{"differs", diffs}};
            // Drift is not a failure: the job ends with status Drifted and the differing keys.
            r.status = diffs.isEmpty() ? FleetResult::Ok : FleetResult::Drifted;
            r.summary = diffs.isEmpty() ? QStringLiteral("same as the golden block")
                                        : QStringLiteral("differs in ") + keysOf(diffs);
            return;
        }
        case FleetOptions::ParamsImport:
            return import(r);
        }
    }

    // The golden block into RAM: the block before saved first, nothing written where nothing
    // differs, the block read back and compared.
    void import(FleetResult& r) {
        // The block as read before anything is written; it is both the left side of the diff and
        // the content of the backup.
        const TIROM before = readRam();
        const QJsonArray diffs =
            BlockDifferences(before, m_o.golden, QStringLiteral("tracker"), QStringLiteral("golden"));
        r.result = {{"differs", diffs}, {"written", false}};
        // A dry run stops after the comparison, with no backup and no write.
        if (m_o.dryRun) {
            r.status = diffs.isEmpty() ? FleetResult::Ok : FleetResult::Drifted;
            r.summary = diffs.isEmpty() ? QStringLiteral("same as the golden block")
                                        : QStringLiteral("would change ") + keysOf(diffs);
            return;
        }
        // The backup is written even when nothing differs, and a failed backup ends the job before
        // any write.
        const QString backup = fileFor(m_c.backupDir);
        if (const QString fault = WriteParamFile(backup, before, m_c.gears, BlockSource::Ram, m_clock.now());
            !fault.isEmpty())
            throw JobFailure{QStringLiteral("no backup, nothing written: ") + fault};
        r.result.insert("backup", backup);
        if (diffs.isEmpty()) {
            r.summary = QStringLiteral("same as the golden block, nothing written");
            return;
        }
        // The last deadline check before the write; from here on any failure carries m_wroteNote.
        onTime();
        // From here on the tracker may hold the golden block, or a part of it.
        m_wroteNote =
            QStringLiteral("the block may have been written in part; the block before is in ") + backup;
        check("SetROMP", [&] { return m_remote.SetROMP(m_o.golden); });
        // The RAM is read again after SetROMP and compared with what was sent; any difference
        // fails the job with the note still set.
        const QJsonArray back =
            BlockDifferences(m_o.golden, readRam(), QStringLiteral("sent"), QStringLiteral("read"), true);
        if (!back.isEmpty())
            throw JobFailure{QStringLiteral("the RAM read back differs from the golden block in ") +
                             keysOf(back)};
        // Cleared only after the read-back matched, so every failure between SetROMP and here
        // names the backup.
        m_wroteNote.clear();
        r.result.insert("written", true);
        r.summary = QStringLiteral("wrote ") + keysOf(diffs);
    }

    const InventoryEntry& m_tracker;
    const FleetContext& m_c;
    const FleetOptions& m_o;
    TUtil& m_util;
    const IClock& m_clock;
    Connection m_link;
    TCIF& m_cif;
    TRemote& m_remote;
    QTimer m_deadline;
    bool m_expired = false;
    QString m_lost;      // the link's words when the connection went
    QString m_wroteNote; // said with a failure while a write may have reached the tracker
};
} // namespace

// Runs synchronously on the caller's thread; the Job and its Connection are destroyed before the
// result is returned.
FleetResult RunFleetJob(const InventoryEntry& tracker, const FleetContext& context, TUtil& util,
                        const IClock& clock) {
    Job job(tracker, context, util, clock);
    return job.run();
}
