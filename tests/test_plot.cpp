// Live plots: the sampler against a scripted peer (known replies become the right
// points, a time-out a gap, a closed port pauses polling, an operator's command
// given during a poll runs right after its exchange), the curves drawn from
// samples, and the "Plot" window under the offscreen platform.
#include "LinkFixture.h"
#include "WireBytes.h"
#include "params/IROM.h"
#include "readouts/PlotSampler.h"
#include "readouts/PlotSeries.h"
#include "windows/HandlerGuard.h"
#include "windows/PlotCharts.h"
#include "windows/UPlot.h"

#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <bit>
#include <cmath>

namespace {
uint32_t f32(float f) {
    return std::bit_cast<uint32_t>(f);
}

// GetPos: mode SUN, sub-mode NEARZERO; targets and positions in radians.
const QByteArray PosReply = words({1, 2, f32(0.1f), f32(0.2f), f32(0.5f), f32(-0.25f), f32(0.3f), f32(0.4f),
                                   f32(0.45f), f32(-0.2f), 100, 200, 300, 400, 0x2020});
// GetSun: q0 = q1 = 1, q2 = q3 = 0 (sum 2, dPA 1, dSA 0).
const QByteArray SunReply = words({f32(1), f32(1), f32(0), f32(0)});

int procOf(const ScriptedPeer::Frame& f) {
    return uint8_t(f.payload[23]);
}

// A sampler on a complete core whose link is open on the pseudo-terminal. The peer answers
// GetPos and GetSun unless `silent` (then both time out); `delayMs` holds each reply back.
struct SamplerOnPeer : LinkFixture {
    TIROM block{};
    HandlerGuard guard{dialogs, [this] { return remote.Busy(); }};
    PlotSampler sampler{remote, clock, [this]() -> const TIROM& { return block; }};
    bool silent = false;
    int delayMs = 0;
    SamplerOnPeer() {
        block.sun2rad = 1.0f;
        block.sofs[0] = block.sofs[1] = 0.0f;
        remote.addExchangeListener([this](EStatus) { guard.exchangeEnded(); });
        sampler.setMayPoll([this] { return guard.idle(); });
        sampler.setRunning(false);
        peer.onFrame = [this](const ScriptedPeer::Frame& f, int) {
            if (silent) return;
            const int p = procOf(f);
            if (p == fGetPos) peer.send(ScriptedPeer::replyFrame(PosReply), delayMs);
            if (p == fGetSun) peer.send(ScriptedPeer::replyFrame(SunReply), delayMs);
            if (p == fGetMode) peer.send(ScriptedPeer::replyFrame(words({3, 0})), delayMs);
        };
        if (!connect()) qFatal("the link did not open the pseudo-terminal");
        sampler.followLink(cif);
    }
    QList<int> procs() const {
        QList<int> l;
        for (const auto& f : peer.frames)
            l << procOf(f);
        return l;
    }
};

PlotSample sample(qint64 ms, PlotSample::Part pos, float pa, PlotSample::Part sun = PlotSample::Part::Skipped,
                  Esubm subm = DAY) {
    PlotSample s;
    s.time = QDateTime::fromMSecsSinceEpoch(ms);
    s.posPart = pos;
    s.posStatus = pos == PlotSample::Part::Failed ? rtimeout : ok;
    s.subm = subm;
    s.pos[2] = pa;
    s.sunPart = sun;
    s.sunStatus = sun == PlotSample::Part::Failed ? rtimeout : ok;
    s.sun.pa = pa;
    return s;
}

// The y values of each segment.
QList<QList<double>> ys(const PlotCurves::Segments& segs) {
    QList<QList<double>> out;
    for (const auto& seg : segs) {
        out << QList<double>{};
        for (const QPointF& p : seg)
            out.last() << p.y();
    }
    return out;
}
} // namespace

class TestPlot : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void knownRepliesBecomeTheRightSample() {
        SamplerOnPeer f;
        QVERIFY(f.sampler.pollOnce());
        QCOMPARE(f.procs(), (QList<int>{fGetPos, fGetSun}));
        const PlotSample& s = f.sampler.samples().back();
        QCOMPARE(s.posPart, PlotSample::Part::Ok);
        QCOMPARE(s.mode, SUN);
        QCOMPARE(s.subm, NEARZERO);
        QCOMPARE(s.trg[2], float(double(0.5f) * 57.295779513));
        QCOMPARE(s.pos[3], float(double(-0.2f) * 57.295779513));
        QCOMPARE(s.sunPart, PlotSample::Part::Ok);
        QCOMPARE(s.sun.sum, 2.0f);
        QCOMPARE(OffsetText(s.sun.pa), QStringLiteral("   57.30")); // the Sun window's arithmetic
        QCOMPARE(s.sun.sa, 0.0f);
        // The editor's current block at the time of the sample: another offset, another result.
        f.block.sofs[0] = float(1.0 / 57.295779513);
        QVERIFY(f.sampler.pollOnce());
        QCOMPARE(OffsetText(f.sampler.samples().back().sun.pa), QStringLiteral("   56.30"));

        // The CSV line carries the same values, with a decimal point whatever the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QByteArrayList csv = PlotCsv::line(s).trimmed().split(',');
        const QByteArrayList head = PlotCsv::header().trimmed().split(',');
        QCOMPARE(csv.size(), head.size());
        const auto field = [&](const char* name) { return csv[head.indexOf(name)]; };
        QCOMPARE(field("time"), QByteArray("2014-03-05 14:07:09.000"));
        QCOMPARE(field("pos_status"), QByteArray("ok"));
        QCOMPARE(field("mode"), QByteArray("SUN"));
        QCOMPARE(field("submode"), QByteArray("NEARZERO"));
        QCOMPARE(field("target_tracker_pa"), QByteArray("28.6479"));
        QCOMPARE(field("current_tracker_sa"), QByteArray("-11.4592"));
        QCOMPARE(field("hall_sa"), QByteArray("400"));
        QCOMPARE(field("flags"), QByteArray("00002020"));
        QCOMPARE(field("sum"), QByteArray("2.0000"));
        QCOMPARE(field("sun_pa"), QByteArray("57.2958"));
    }

    void aTimeOutIsAGapNeverZeros() {
        SamplerOnPeer f;
        QVERIFY(f.sampler.pollOnce());
        f.clock.advance(1);
        f.silent = true;
        QVERIFY(f.sampler.pollOnce());
        f.clock.advance(1);
        f.silent = false;
        QVERIFY(f.sampler.pollOnce());

        const auto& s = f.sampler.samples();
        QCOMPARE(int(s.size()), 3);
        QCOMPARE(s[1].posPart, PlotSample::Part::Failed);
        QCOMPARE(s[1].posStatus, rtimeout);
        QCOMPARE(s[1].sunPart, PlotSample::Part::Failed);
        // The reply buffer still held the last answer; none of it counts as a result.
        QCOMPARE(s[1].pos[2], 0.0f);
        const QByteArray line = PlotCsv::line(s[1]);
        QCOMPARE(line, QByteArray("2014-03-05 14:07:10.000,rtimeout" + QByteArray(15, ',') + ",rtimeout" +
                                  QByteArray(7, ',') + "\n"));

        const qint64 t0 = s[0].time.toMSecsSinceEpoch();
        const PlotCurves c = BuildCurves(s, t0, t0 + 2000, 100, 10'000);
        const double pa = double(s[0].pos[2]);
        QCOMPARE(ys(c.pos[PlotCurves::CurrentPA]), (QList<QList<double>>{{pa}, {pa}}));
        QCOMPARE(c.sun[PlotCurves::SunPA].size(), 2);
    }

    void curvesFromSamples_data() {
        using P = PlotSample::Part;
        QTest::addColumn<QList<PlotSample>>("samples");
        QTest::addColumn<qint64>("gapMs");
        QTest::addColumn<QList<QList<double>>>("currentPA");
        QTest::addColumn<QList<QList<double>>>("sunPA");
        QTest::addColumn<int>("modeRuns");
        QTest::newRow("joined") << QList<PlotSample>{sample(0, P::Ok, 1, P::Ok),
                                                     sample(1000, P::Ok, 2, P::Ok)}
                                << qint64(5000) << QList<QList<double>>{{1, 2}}
                                << QList<QList<double>>{{1, 2}} << 1;
        QTest::newRow("a skipped sun part joins, a failed one breaks")
            << QList<PlotSample>{sample(0, P::Ok, 1, P::Ok), sample(1000, P::Ok, 2, P::Skipped),
                                 sample(2000, P::Ok, 3, P::Ok), sample(3000, P::Ok, 4, P::Failed),
                                 sample(4000, P::Ok, 5, P::Ok)}
            << qint64(5000) << QList<QList<double>>{{1, 2, 3, 4, 5}} << QList<QList<double>>{{1, 3}, {5}}
            << 1;
        QTest::newRow("a pause longer than the gap breaks")
            << QList<PlotSample>{sample(0, P::Ok, 1), sample(1000, P::Ok, 2), sample(9000, P::Ok, 3)}
            << qint64(2500) << QList<QList<double>>{{1, 2}, {3}} << QList<QList<double>>{} << 2;
        QTest::newRow("outside the span left out")
            << QList<PlotSample>{sample(-5000, P::Ok, 9), sample(0, P::Ok, 1), sample(70'000, P::Ok, 9)}
            << qint64(5000) << QList<QList<double>>{{1}} << QList<QList<double>>{} << 1;
        QTest::newRow("sub-mode change starts a run")
            << QList<PlotSample>{sample(0, P::Ok, 1, P::Skipped, DAY),
                                 sample(1000, P::Ok, 1, P::Skipped, EVENING),
                                 sample(2000, P::Ok, 1, P::Skipped, EVENING)}
            << qint64(5000) << QList<QList<double>>{{1, 1, 1}} << QList<QList<double>>{} << 2;
    }
    void curvesFromSamples() {
        QFETCH(QList<PlotSample>, samples);
        QFETCH(qint64, gapMs);
        const std::deque<PlotSample> d(samples.begin(), samples.end());
        const PlotCurves c = BuildCurves(d, 0, 60'000, 0, gapMs);
        QTEST(ys(c.pos[PlotCurves::CurrentPA]), "currentPA");
        QTEST(ys(c.sun[PlotCurves::SunPA]), "sunPA");
        QTEST(int(c.modes.size()), "modeRuns");
    }

    void curvesAreThinnedToTheSpan() {
        // 10 per second for a minute, shown with at most 60 points: one a second, the first one kept.
        std::deque<PlotSample> d;
        for (int i = 0; i < 600; ++i)
            d.push_back(sample(i * 100, PlotSample::Part::Ok, float(i)));
        const PlotCurves c = BuildCurves(d, 0, 60'000, 60, 5000);
        QCOMPARE(c.pos[PlotCurves::CurrentPA].size(), 1);
        const auto& seg = c.pos[PlotCurves::CurrentPA][0];
        QCOMPARE(seg.size(), 60);
        QCOMPARE(seg[1], QPointF(1000, 10));
    }

    void aClosedPortPausesPolling() {
        SamplerOnPeer f;
        QSignalSpy samples(&f.sampler, &PlotSampler::sampled);
        f.sampler.setRate(10);
        f.sampler.setRunning(true);
        QVERIFY(f.sampler.polling());
        QTRY_VERIFY_WITH_TIMEOUT(samples.size() >= 2, 5000);

        f.peer.stop();
        f.pty.closeMaster(); // the device goes away
        QTRY_COMPARE_WITH_TIMEOUT(f.cif.linkState(), LinkState::Lost, 5000);
        QVERIFY(!f.sampler.polling());
        QVERIFY(!f.sampler.pollOnce()); // an explicit poll is refused as well
        const qint64 taken = f.sampler.totalSamples();
        QVERIFY(!samples.wait(700)); // seven ticks' time: none comes
        QCOMPARE(f.sampler.totalSamples(), taken);
        QVERIFY(f.sampler.running()); // it resumes when the port is back
    }

    // A silent tracker: ten failed polls give one error line in the terminal (forty without
    // folding), polling drops to every 5 s after the third, and the first answer ends both.
    void aSilentTrackerIsPolledRarelyAndQuietly() {
        SamplerOnPeer f;
        ToolContext ctx{f.params,
                        f.util,
                        f.remote,
                        f.dialogs,
                        f.clock,
                        f.guard,
                        [&f]() -> const TIROM& { return f.block; }};
        TFPlot w(ctx, f.cif);              // its sampler folds its polls' lines in the window's terminal log
        w.ensureBuilt();                   // its controls, as its first showing makes them
        w.IntervalBox->setCurrentIndex(5); // 10 per second
        w.sampler().setRunning(false);     // the ticks come from the test
        QSignalSpy backoff(&w.sampler(), &PlotSampler::backoffChanged);
        f.term.lines.clear(); // the port's "Serial: ..." line
        f.silent = true;
        const QString err = QStringLiteral("ERROR rtatus:rtimeout");
        for (int i = 1; i <= 10; ++i) {
            QVERIFY(w.sampler().pollOnce());
            QCOMPARE(w.sampler().backingOff(), i >= 3);
        }
        QCOMPARE(f.peer.frames.size(), 40); // every poll asked: GetPos and GetSun, twice each
        QCOMPARE(f.term.lines.filter(err).size(), 1);
        QCOMPARE(f.term.lines.size(), 1);
        QCOMPARE(w.sampler().currentIntervalMs(), 5000);
        QCOMPARE(backoff.size(), 1);
        QVERIFY(w.meShow->text().contains(QStringLiteral("tracker not answering - polling every 5 s")));

        // The first answer: back to the chosen rate, and the count of what was held back.
        f.silent = false;
        QVERIFY(w.sampler().pollOnce());
        QVERIFY(!w.sampler().backingOff());
        QCOMPARE(w.sampler().currentIntervalMs(), 100);
        QCOMPARE(f.term.lines, QStringList({TUtil::TimeStamp(f.clock.now()) + err,
                                            TUtil::TimeStamp(f.clock.now()) + err + " (repeated 39 times)"}));
        QVERIFY(w.meShow->text().contains(QStringLiteral("polling 10 /s")));

        // Under real ticks: three failed polls at 10 per second, then none for seconds.
        f.silent = true;
        f.peer.frames.clear();
        w.ShowFront();
        QVERIFY(w.sampler().polling());
        QTRY_VERIFY_WITH_TIMEOUT(w.sampler().backingOff(), 5000);
        const qsizetype asked = f.peer.frames.size();
        QCOMPARE(asked, 12);
        QSignalSpy sampled(&w.sampler(), &PlotSampler::sampled);
        QVERIFY(!sampled.wait(1500));
        QCOMPARE(f.peer.frames.size(), asked);
        w.close();
    }

    void anOperatorCommandDuringAPollRunsRightAfterIt() {
        SamplerOnPeer f;
        f.delayMs = 60;
        QStringList order;
        // Given while the poll's GetPos waits for its reply.
        QTimer::singleShot(20, [&] {
            QVERIFY(f.remote.Busy());
            f.guard.run([&] {
                Emode m{};
                Esubm s{};
                order << (f.remote.GetMode(m, s) == ok ? "GetMode ok" : "GetMode failed");
            });
        });
        QVERIFY(f.sampler.pollOnce());
        order << "poll done";
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 5000);
        QCOMPARE(order, (QStringList{"poll done", "GetMode ok"}));
        // GetSun waited for the command: this sample has no sun part, and no GetSun went out.
        QCOMPARE(f.procs(), (QList<int>{fGetPos, fGetMode}));
        QCOMPARE(f.sampler.samples().back().posPart, PlotSample::Part::Ok);
        QCOMPARE(f.sampler.samples().back().sunPart, PlotSample::Part::Skipped);
        QVERIFY(f.dialogs.shown.isEmpty());

        // A tick while a command runs or waits is skipped without sending anything.
        f.guard.run([&] { QVERIFY(!f.sampler.pollOnce()); });
        QCOMPARE(f.procs().size(), 2);
    }

    void theWindowPollsWhileOpenAndExportsEverySample() {
        SamplerOnPeer f;
        ToolContext ctx{f.params,
                        f.util,
                        f.remote,
                        f.dialogs,
                        f.clock,
                        f.guard,
                        [&f]() -> const TIROM& { return f.block; }};
        TFPlot w(ctx, f.cif);
        w.FormCreate();
        w.ensureBuilt(); // its controls, as its first showing makes them
        QCOMPARE(w.objectName(), QStringLiteral("FPlot"));
        QCOMPARE(w.IntervalBox->currentText(), QStringLiteral("1 /s"));
        QVERIFY(!w.sampler().polling());   // not before it is shown
        w.IntervalBox->setCurrentIndex(5); // 10 per second
        w.ShowFront();
        QVERIFY(w.sampler().polling());
        QTRY_VERIFY_WITH_TIMEOUT(w.sampler().totalSamples() >= 3, 5000);

        w.PauseButton->click();
        QCOMPARE(w.PauseButton->text(), QStringLiteral("Resume"));
        QVERIFY(!w.sampler().polling());
        QVERIFY(w.meShow->text().contains(QStringLiteral("paused")));

        // The chart shows the known values in degrees.
        w.redraw();
        auto* positions = qobject_cast<QChartView*>(w.PosChart);
        QVERIFY(positions);
        const auto series = positions->chart()->series();
        QLineSeries* current = nullptr;
        for (auto* s : series)
            if (s->name() == QStringLiteral("current PA")) current = qobject_cast<QLineSeries*>(s);
        QVERIFY(current);
        QVERIFY(current->count() >= 1);
        QCOMPARE(float(current->at(0).y()), float(double(0.45f) * 57.295779513));

        const QString csv = f.dir.filePath(QStringLiteral("plot.csv"));
        f.dialogs.saveAnswers << csv;
        w.ExportButton->click();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArrayList lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), int(w.sampler().totalSamples()) + 2); // the header, and the last '\n'
        QCOMPARE(lines[0] + '\n', PlotCsv::header());
        QCOMPARE(lines[1] + '\n', PlotCsv::line(w.sampler().samples().front()));
        QVERIFY(w.meShow->text().endsWith(QStringLiteral(" samples written to ") + csv));

        // A file that cannot be written is said, not reported as written.
        f.dialogs.saveAnswers << f.dir.filePath(QStringLiteral("no/such/dir/plot.csv"));
        w.ExportButton->click();
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY(f.dialogs.shown[0].startsWith(QStringLiteral("Cannot write ")));

        w.PauseButton->click();
        QVERIFY(w.sampler().polling());
        w.close();
        QVERIFY(!w.sampler().polling()); // closed: nothing is watched
    }

    // The charts come from a plugin loaded with the window; one that is missing or is not a
    // plugin is named with the reason, and found where the build put it.
    void chartsPluginLoadedOrToldWhyNot() {
        QString why;
        QVERIFY(LoadPlotCharts(why));
        QTemporaryDir empty, bogus;
        QVERIFY(!LoadPlotCharts(why, {empty.path()}));
        QVERIFY2(why.endsWith(" not found in " + empty.path()), qPrintable(why));
        const QString name = QDir(PlotChartsPlaces().last()).entryList({"korva_plot*"}).value(0);
        QVERIFY(!name.isEmpty());
        QFile file(QDir(bogus.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a library") > 0);
        file.close();
        why.clear();
        QVERIFY(!LoadPlotCharts(why, {empty.path(), bogus.path()}));
        QVERIFY2(why.contains(name), qPrintable(why));
    }

    void korvactlWatchWritesTheSamplesAsCsv() {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        const QString link = dir.filePath("tracker");
        QProcess tracker;
        tracker.start(KORVA_TRACKER, {"--link", link, "--log-level", "0"});
        QVERIFY(tracker.waitForReadyRead(10000));
        const auto run = [&](const QStringList& args) {
            QProcess p;
            p.start(KORVACTL, QStringList{"--port", link, "watch"} + args);
            if (!p.waitForFinished(20000)) p.kill();
            return std::make_tuple(p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError());
        };
        for (const QStringList& bad :
             {QStringList{}, QStringList{"--interval", "0.05"},
              QStringList{"--interval", "1", "--seconds", "-1"}, QStringList{"--csv"}}) {
            const auto [rc, out, err] = run(bad);
            QCOMPARE(rc, 2);
            QVERIFY2(err.startsWith("korvactl: "), err.constData());
        }

        const QString csv = dir.filePath("watch.csv");
        auto [rc, out, err] = run({"--interval", "0.25", "--csv", csv, "--seconds", "2"});
        QCOMPARE(rc, 0);
        QVERIFY(out.isEmpty());
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArrayList lines = f.readAll().split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.takeFirst() + '\n', PlotCsv::header());
        QVERIFY2(lines.size() >= 5 && lines.size() <= 10, QByteArray::number(lines.size()).constData());
        const int fields = int(PlotCsv::header().count(',')) + 1;
        QDateTime before;
        for (const QByteArray& l : lines) {
            const QByteArrayList f = l.split(',');
            QCOMPARE(f.size(), fields);
            QCOMPARE(f[1], QByteArray("ok"));
            QCOMPARE(f[17], QByteArray("ok"));
            const QDateTime t = QDateTime::fromString(QString::fromLatin1(f[0]), "yyyy-MM-dd hh:mm:ss.zzz");
            QVERIFY(t.isValid() && (before.isNull() || before.msecsTo(t) >= 150)); // a quarter second apart
            before = t;
        }

        std::tie(rc, out, err) = run({"--interval", "1", "--seconds", "0"});
        QCOMPARE(rc, 0);
        QVERIFY(out.startsWith(PlotCsv::header()));
        std::tie(rc, out, err) =
            run({"--interval", "1", "--seconds", "1", "--csv", dir.filePath("no/dir.csv")});
        QCOMPARE(rc, 1);
        QVERIFY(err.contains("cannot write"));
        tracker.terminate();
        QVERIFY(tracker.waitForFinished(5000));
    }
};

QTEST_MAIN(TestPlot)
#include "test_plot.moc"
