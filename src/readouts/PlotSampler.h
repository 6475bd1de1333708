#pragma once
// The live plots' data: polls GetPos and GetSun at a chosen interval, keeps the
// recent samples for the charts and writes every sample to a CSV spill file, so
// an export holds everything since the sampler was made while memory stays bounded.
// A sampler made to keep nothing (korvactl watch) only hands each sample on.
//
// Polling is polite: a tick is skipped while an exchange waits or the owner says
// another command is due (mayPoll), the sun part of a tick is skipped when a
// command became due during the GetPos exchange, and nothing is polled while the
// port is not open. A failed exchange is a gap in the samples, never zeros.
// A tracker that does not answer is polled only every 5 s after three failed polls
// (PollBackoff) until its first answer, and the polls' repeated error lines fold in
// the terminal when a TUtil is given (foldRepeatsIn).

#include "readouts/PollBackoff.h"
#include "readouts/SunMath.h"
#include "common/AT91def.h"

#include <QDateTime>
#include <QObject>
#include <QTemporaryFile>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <memory>

class TRemote;
class TCIF;
class TUtil;
class IClock;
class QIODevice;
struct TIROM;

// One poll. A part that failed holds its status and no values; a skipped part was not asked.
struct PlotSample {
    enum class Part : uint8_t { Ok, Failed, Skipped };
    QDateTime time; // when the poll started (the clock seam's local time)

    Part posPart = Part::Skipped;
    EStatus posStatus = ok;
    Emode mode{};
    Esubm subm{};
    std::array<float, 4> trg{}; // degrees: target astro PA, SA, target tracker PA, SA
    std::array<float, 4> pos{}; // degrees: current astro PA, SA, current tracker PA, SA
    Int4 raw{};                 // encoder PA, SA, Hall PA, SA
    uint32_t flg = 0;

    Part sunPart = Part::Skipped;
    EStatus sunStatus = ok;
    std::array<float, 4> q{};
    SunOffsets sun{}; // sum and the offsets in degrees, from the editor's current block
};

// The CSV form of samples: a header line and one line per sample, C-locale numbers,
// empty fields where a part failed or was skipped.
namespace PlotCsv {
QByteArray header();
QByteArray line(const PlotSample& s);
} // namespace PlotCsv

class PlotSampler : public QObject {
    Q_OBJECT
public:
    // Samples kept in memory: one hour at the fastest rate (10 per second) and a minute more.
    // About 140 bytes each, so at most about 5 MB; older samples live on only in the spill file.
    static constexpr int MaxSamples = 60 * 60 * 10 + 60 * 10;
    // The polling rates offered (per second); 0 is off.
    static constexpr std::array<double, 6> Rates{0.0, 0.5, 1.0, 2.0, 5.0, 10.0};

    // What a sampler keeps of its samples: the recent ones in memory and all of them in the
    // spill file (the plot window), or nothing: each goes only to `sampled` (korvactl watch).
    enum class Keeping : uint8_t { ForExport, Nothing };

    // block: the parameter editor's current block (sun2rad, sofs) at the time of each sample.
    PlotSampler(TRemote& remote, const IClock& clock, std::function<const TIROM&()> block,
                QObject* parent = nullptr, Keeping keeping = Keeping::ForExport);
    ~PlotSampler() override;

    // false: another command is due, the tick is skipped (the handler guard's idle()).
    void setMayPoll(std::function<bool()> mayPoll) { m_mayPoll = std::move(mayPoll); }
    // Polls only while this link's port is open.
    void followLink(TCIF& link);
    // The polls' repeated error lines fold in this terminal log (the windows' TUtil).
    void foldRepeatsIn(TUtil& util) { m_util = &util; }

    // Polls per second (0: off). Takes effect at once.
    void setRate(double perSecond);
    double rate() const { return m_rate; }
    // Polls every `ms` milliseconds (korvactl's --interval).
    void setIntervalMs(int ms);
    // Stops and restarts the ticks, keeping the rate.
    void setRunning(bool on);
    bool running() const { return m_running; }
    bool linkOpen() const { return m_linkOpen; }
    // True while ticks come: running, a rate, the port open.
    bool polling() const { return m_timer.isActive(); }
    // The tracker did not answer the last polls: ticks come every 5 s (or slower, by the rate).
    bool backingOff() const { return m_backoff.active(); }
    // The interval ticks come at now.
    int currentIntervalMs() const { return m_timer.interval(); }

    // One poll now (what a tick does); false when it was skipped.
    bool pollOnce();

    const std::deque<PlotSample>& samples() const { return m_samples; }
    qint64 totalSamples() const { return m_total; }
    qint64 skippedTicks() const { return m_skipped; }

    // Writes the header and every sample taken since the sampler was made. When the spill
    // file could not be made, only the samples still in memory (exportComplete() is false).
    bool exportCsv(QIODevice& out);
    bool exportComplete() const { return m_spillOk; }
    // exportCsv into a file, put in place only once it is whole on disk (a file there before
    // stays as it was until then). Empty on success, else the system's reason.
    QString saveCsv(const QString& path);

signals:
    void sampled(const PlotSample& s);
    // Polling started or stopped (rate, pause, port).
    void pollingChanged(bool polling);
    // The back-off started or ended.
    void backoffChanged(bool on);

private:
    void updateTimer();
    void keep(PlotSample s);
    // After a poll: back off while the tracker does not answer.
    void noteAnswer(bool answered);
    void resetBackoff();
    int chosenIntervalMs() const;

    TRemote& m_remote;
    const IClock& m_clock;
    std::function<const TIROM&()> m_block;
    std::function<bool()> m_mayPoll;
    TUtil* m_util = nullptr;
    PollBackoff m_backoff;
    QTimer m_timer;
    double m_rate = 1.0;
    bool m_running = true;
    bool m_linkOpen = true;
    bool m_inPoll = false;
    std::deque<PlotSample> m_samples;
    qint64 m_total = 0;
    qint64 m_skipped = 0;
    Keeping m_keeping;
    std::unique_ptr<QTemporaryFile> m_spill; // made only where samples are kept
    bool m_spillOk = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
