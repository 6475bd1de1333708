/*
 * Samples the tracker's position and sun-sensor readings on a timer as PlotSample records, which
 * are emitted, kept in a bounded queue and, when kept for export, appended as CSV lines to a
 * temporary spill file. The timer runs only while sampling is on, a rate is set and the followed
 * link is open; updateTimer reconciles these after each change. Each tick yields to waiting
 * commands, a shared alive flag guards against the object being destroyed during a call, and
 * PollBackoff stretches the interval while the tracker stays silent.
 */
#include "readouts/PlotSampler.h"

#include "common/Clock.h"
#include "common/Util.h"
#include "common/WholeFile.h"
#include "link/Link.h"
#include "link/PortError.h"
#include "params/IROM.h"
#include "readouts/ModeTexts.h"
#include "rpc/RPC.h"

#include <QDir>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
QByteArray num(double v, int decimals) { return QByteArray::number(v, 'f', decimals); }

QByteArray modeName(uint32_t v, const QStringList& names) {
    // An index beyond the list is written as its number, so an unknown mode still shows in the
    // CSV.
    return v < uint32_t(names.size()) ? names[int(v)].toLatin1() : QByteArray::number(v);
}

// The clock seam gives whole seconds; at 10 polls a second the samples need milliseconds. They
// come from the system clock while the seam's time is its current second (a clock set by a test
// stays as it is).
QDateTime sampleTime(const IClock& clock) {
    const QDateTime t = clock.now();
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 extra = ms - t.toMSecsSinceEpoch();
    // The millisecond part is added only when the system clock lies within the seam's second; e.g.
    // seam 12:00:05 and system 12:00:05.340 give .340, while a seam time away from the system
    // clock keeps its whole second.
    return extra >= 0 && extra < 1000 ? t.addMSecs(extra) : t;
}

QByteArray partStatus(PlotSample::Part part, EStatus st) {
    return part == PlotSample::Part::Skipped ? QByteArrayLiteral("skipped") : TUtil::StatusStr(st).toLatin1();
}
} // namespace

namespace PlotCsv {
QByteArray header() {
    return "time,pos_status,mode,submode,"
           "target_astro_pa,target_astro_sa,target_tracker_pa,target_tracker_sa,"
           "current_astro_pa,current_astro_sa,current_tracker_pa,current_tracker_sa,"
           "encoder_pa,encoder_sa,hall_pa,hall_sa,flags,"
           "sun_status,q0,q1,q2,q3,sum,sun_pa,sun_sa\n";
}

QByteArray line(const PlotSample& s) {
    QByteArrayList f;
    f << s.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    f << partStatus(s.posPart, s.posStatus);
    if (s.posPart == PlotSample::Part::Ok) {
        f << modeName(s.mode, ModeItems) << modeName(s.subm, SubItems);
        for (float v : s.trg) f << num(v, 4);
        for (float v : s.pos) f << num(v, 4);
        for (int32_t v : s.raw) f << QByteArray::number(v);
        f << QByteArray::number(s.flg, 16).toUpper().rightJustified(8, '0');
    } else {
        // Fifteen empty fields stand for mode, submode, the eight target and current angles, the
        // four encoder and hall counts and the flags, so every line keeps the header's column
        // count.
        for (int i = 0; i < 15; ++i) f << QByteArray();
    }
    f << partStatus(s.sunPart, s.sunStatus);
    if (s.sunPart == PlotSample::Part::Ok) {
        for (float v : s.q) f << num(v, 4);
        f << num(s.sun.sum, 4) << num(s.sun.pa, 4) << num(s.sun.sa, 4);
    } else {
        // Seven empty fields: q0 to q3, sum, sun_pa and sun_sa.
        for (int i = 0; i < 7; ++i) f << QByteArray();
    }
    return f.join(',') + '\n';
}
} // namespace PlotCsv

PlotSampler::PlotSampler(TRemote& remote, const IClock& clock, std::function<const TIROM&()> block,
                         QObject* parent, Keeping keeping)
    : QObject(parent), m_remote(remote), m_clock(clock), m_block(std::move(block)), m_keeping(keeping) {
    if (m_keeping == Keeping::ForExport) {
        m_spill = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("korvacfg2-plot-XXXXXX.csv")));
        // m_spillOk stays false if opening the file or writing the header fails, which later sends
        // exports to the in-memory samples.
        m_spillOk = m_spill->open() && m_spill->write(PlotCsv::header()) > 0;
    }
    connect(&m_timer, &QTimer::timeout, this, [this] { pollOnce(); });
    updateTimer();
}

PlotSampler::~PlotSampler() { *m_alive = false; }

void PlotSampler::followLink(TCIF& link) {
    m_linkOpen = link.linkState() == LinkState::Open;
    connect(&link, &TCIF::linkStateChanged, this, [this](LinkState state) {
        m_linkOpen = state == LinkState::Open;
        if (m_linkOpen) resetBackoff(); // perhaps another port, another tracker
        updateTimer();
    });
    updateTimer();
}

// A rate of 10 per second gives 100 ms and 3 per second gives 333 ms; with a rate of 0 the result
// is 1000, but updateTimer does not run the timer then.
int PlotSampler::chosenIntervalMs() const { return m_rate > 0 ? int(std::lround(1000.0 / m_rate)) : 1000; }

void PlotSampler::setRate(double perSecond) {
    m_rate = perSecond > 0 ? perSecond : 0.0;
    // Without a rate the interval is left as it is, since updateTimer stops the timer anyway.
    if (m_rate > 0) m_timer.setInterval(m_backoff.intervalMs(chosenIntervalMs()));
    updateTimer();
}

// An interval of 0 or less means rate 0, which stops polling.
void PlotSampler::setIntervalMs(int ms) { setRate(ms > 0 ? 1000.0 / ms : 0.0); }

void PlotSampler::setRunning(bool on) {
    if (on && !m_running) resetBackoff(); // resumed: at the chosen rate again
    m_running = on;
    updateTimer();
}

void PlotSampler::updateTimer() {
    const bool want = m_running && m_rate > 0 && m_linkOpen;
    // pollingChanged is emitted only when the timer's state actually changes.
    if (want == m_timer.isActive()) return;
    if (want) {
        m_timer.start();
    } else {
        m_timer.stop();
        if (m_util) m_util->EndRepeats(); // a count still held back is shown now
    }
    emit pollingChanged(want);
}

void PlotSampler::resetBackoff() {
    // backoffChanged(false) is emitted only when a back-off was running.
    if (!m_backoff.active()) return;
    m_backoff.reset();
    m_timer.setInterval(chosenIntervalMs());
    emit backoffChanged(false);
}

void PlotSampler::noteAnswer(bool answered) {
    if (answered && m_util) m_util->EndRepeats();
    const bool changed = m_backoff.note(answered);
    // The interval is recomputed from the back-off's state after each answer or silence; without a
    // rate it is left alone.
    if (m_rate > 0) m_timer.setInterval(m_backoff.intervalMs(chosenIntervalMs()));
    if (changed) emit backoffChanged(m_backoff.active());
}

bool PlotSampler::pollOnce() {
    // Another call waits (the engine's or an operator's), or a command is due: this turn is theirs.
    if (m_inPoll || !m_linkOpen || m_remote.Busy() || (m_mayPoll && !m_mayPoll())) {
        ++m_skipped;
        return false;
    }
    // If the sampler is destroyed during GetPos or GetSun, its destructor clears the flag; this
    // copy keeps the flag alive, so the checks after each call can return without touching
    // members.
    const std::shared_ptr<bool> alive = m_alive;
    m_inPoll = true;
    PlotSample s;
    s.time = sampleTime(m_clock);
    // Repeated error lines from this poll's calls are folded while the guard lives.
    const TUtil::RepeatFolding fold(m_util);
    try {
        Single4 trg{}, pos{};
        s.posStatus = m_remote.GetPos(s.mode, s.subm, trg, pos, s.raw, s.flg);
        if (!*alive) return false;
        s.posPart = s.posStatus == ok ? PlotSample::Part::Ok : PlotSample::Part::Failed;
        for (int i = 0; i < 4; ++i) {
            // The angles arrive in radians and are stored in degrees.
            s.trg[i] = float(double(trg[i]) * RAD2DEG);
            s.pos[i] = float(double(pos[i]) * RAD2DEG);
        }
        // A command given during GetPos runs now, not after GetSun as well.
        if (m_linkOpen && !m_remote.Busy() && (!m_mayPoll || m_mayPoll())) {
            s.sunStatus = m_remote.GetSun(s.q);
            if (!*alive) return false;
            s.sunPart = s.sunStatus == ok ? PlotSample::Part::Ok : PlotSample::Part::Failed;
            if (s.sunPart == PlotSample::Part::Ok) s.sun = ComputeSunOffsets(s.q, m_block());
        }
    } catch (const EPortNotOpen&) {
        // The port closed under the poll: the link's state change pauses polling.
        if (!*alive) return false;
        // The sample is dropped and counted as skipped; the back-off is not fed.
        m_inPoll = false;
        ++m_skipped;
        return false;
    }
    m_inPoll = false;
    // Either part answering counts as an answer, so a failing sun read alone does not start the
    // back-off.
    noteAnswer(s.posPart == PlotSample::Part::Ok || s.sunPart == PlotSample::Part::Ok);
    // A failed part keeps no values: whatever the reply buffer held is not a result.
    if (s.posPart != PlotSample::Part::Ok) {
        s.mode = {};
        s.subm = {};
        s.trg = {};
        s.pos = {};
        std::fill(std::begin(s.raw), std::end(s.raw), 0);
        s.flg = 0;
    }
    if (s.sunPart != PlotSample::Part::Ok) {
        s.q = {};
        s.sun = {};
    }
    keep(std::move(s));
    return true;
}

void PlotSampler::keep(PlotSample s) {
    ++m_total;
    if (m_keeping == Keeping::Nothing) {
        // Without keeping, the sample is only emitted and never stored or spilled.
        emit sampled(s);
        return;
    }
    if (m_spillOk) m_spillOk = m_spill->write(PlotCsv::line(s)) > 0;
    m_samples.push_back(std::move(s));
    // MaxSamples bounds the in-memory queue by dropping the oldest sample; the spill file keeps
    // every one.
    if (int(m_samples.size()) > MaxSamples) m_samples.pop_front();
    emit sampled(m_samples.back());
}

QString PlotSampler::saveCsv(const QString& path) {
    return WholeFile::Replace(path, [this](QIODevice& out) { return exportCsv(out); });
}

bool PlotSampler::exportCsv(QIODevice& out) {
    // Flushing first lets the second handle, opened by file name, read every buffered line; the
    // copy then runs in 64 KiB chunks.
    if (m_spillOk && m_spill->flush()) {
        QFile copy(m_spill->fileName());
        if (copy.open(QIODevice::ReadOnly)) {
            while (!copy.atEnd())
                if (out.write(copy.read(1 << 16)) < 0) return false;
            return true;
        }
    }
    // A failure to flush or reopen turns the spill off for good, and only the kept samples, at
    // most MaxSamples, are written.
    m_spillOk = false;
    if (out.write(PlotCsv::header()) < 0) return false;
    for (const PlotSample& s : m_samples)
        if (out.write(PlotCsv::line(s)) < 0) return false;
    return true;
}
