// The park's core without korvactl: when the poller asks which tracker, what the
// metrics and the trackers' JSON say, and the poller itself against a virtual
// park on 127.0.0.1 (its threads, a lost and a silent tracker, pause and resume,
// the end of every line when it stops).
#include "ParkProcesses.h"
#include "TestSeams.h"
#include "TrackerPark.h"
#include "common/Util.h"
#include "park/ParkMetrics.h"
#ifdef KORVA_EPOLL_LOOP
#include "park/EpollEventDispatcher.h"
#endif
#include "park/ParkPoller.h"
#include "park/PollPlan.h"
#include "park/TrackerLink.h"
#include "rpc/RPC.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <numeric>
#include <unistd.h>

namespace {
QList<InventoryEntry> inventoryOf(const QStringList& ports, const QStringList& groups = {}) {
    QList<InventoryEntry> out;
    for (int i = 0; i < ports.size(); ++i)
        out.append({TrackerPark::Name(i, int(ports.size())), ports[i], groups.value(i), i + 1});
    return out;
}

PollSettings quickPolls() {
    PollSettings s;
    s.intervalMs = 1000;
    return s;
}

// A tracker that answers a poll, as the poller keeps it.
TrackerState answering(const QString& name, const QString& group) {
    TrackerState s;
    s.name = name;
    s.group = group;
    s.port = "socket://127.0.0.1:4001";
    s.up = true;
    s.lastSeenMs = 1'700'000'000'250;
    s.polls = 7;
    s.pollSeconds = 0.031;
    s.pollGapMaxSeconds = 10.02;
    s.exchanges = {{"ok", 30}, {"rtimeout", 2}};
    s.results[PolledCommand::WhoAmI] = {
        {"identity", "KORVA \"north\" \\ row\n1"}, {"version", "0x101"}, {"status", "ok"}};
    s.results[PolledCommand::GetPos] =
        QJsonDocument::fromJson(
            "{\"current\":{\"astro\":{\"pa\":1,\"sa\":2},\"tracker\":{\"pa\":12.5,\"sa\":-3.25}},"
            "\"target\":{\"astro\":{\"pa\":1,\"sa\":2},\"tracker\":{\"pa\":12.75,\"sa\":-3}},"
            "\"mode\":{\"name\":\"REMOTE\",\"number\":3},\"status\":\"ok\"}")
            .object();
    s.results[PolledCommand::GetSun] = {{"q0", 0.5}, {"q1", 0.25}, {"q2", 0}, {"q3", 1e-5}, {"sum", 0.75001}};
    s.results[PolledCommand::GetAdc] =
        QJsonObject{{"signals", QJsonObject{{"powersupply", 2.187278}, {"temperature", 0.815}}}};
    s.results[PolledCommand::GetTime] = {{"offset", -42}};
    s.results[PolledCommand::ParamsDiff] = {
        {"differs", QJsonArray{QJsonObject{{"key", "Io"}}, QJsonObject{{"key", "aofs[0]"}}}},
        {"status", "drifted"}};
    return s;
}

// The samples of one metric in a rendered text: labels (as written) to value.
QMap<QString, QString> samples(const QByteArray& text, const QString& metric) {
    QMap<QString, QString> out;
    for (const QByteArray& line : text.split('\n')) {
        const QString l = QString::fromUtf8(line);
        if (!l.startsWith(metric + '{') && !l.startsWith(metric + ' ')) continue;
        const qsizetype space = l.lastIndexOf(u' ');
        out.insert(l.mid(metric.size(), space - metric.size()), l.mid(space + 1));
    }
    return out;
}
} // namespace

class TestPark : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    }

    // After each failure in a row the wait doubles from the interval, up to five minutes (or the
    // interval when that is longer).
    void retryWaits_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("intervalMs");
        QTest::addColumn<qint64>("waitMs");
        QTest::newRow("first") << 1 << qint64(10'000) << qint64(10'000);
        QTest::newRow("second") << 2 << qint64(10'000) << qint64(20'000);
        QTest::newRow("fifth") << 5 << qint64(10'000) << qint64(160'000);
        QTest::newRow("capped") << 6 << qint64(10'000) << qint64(300'000);
        QTest::newRow("many") << 1000 << qint64(1'000) << qint64(300'000);
        QTest::newRow("long interval") << 3 << qint64(600'000) << qint64(600'000);
    }
    void retryWaits() {
        QFETCH(int, failures);
        QFETCH(qint64, intervalMs);
        QFETCH(qint64, waitMs);
        QCOMPARE(PollPlan::RetryMs(failures, intervalMs), waitMs);
    }

    // Every tracker is asked by exactly one thread; a group by at most perGroup threads; the
    // threads' shares as even as that allows; and the first polls spread over one interval.
    void threadsShareThePark_data() {
        QTest::addColumn<QStringList>("groups"); // one per tracker, "" for none
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("perGroup");
        QTest::addColumn<int>("busiest"); // trackers of the busiest thread
        QStringList none(100);
        QTest::newRow("no groups") << none << 16 << 1 << 7;
        QTest::newRow("fewer trackers than threads") << QStringList(3) << 16 << 1 << 1;
        QStringList gateways;
        for (int i = 0; i < 40; ++i)
            gateways << QStringLiteral("gw-%1").arg(i % 4);
        QTest::newRow("four gateways, one line each") << gateways << 16 << 1 << 10;
        QTest::newRow("four gateways, two at once") << gateways << 16 << 2 << 5;
        QStringList mixed = QStringList(30) + QStringList(30, "bus-a");
        QTest::newRow("one busy line among single trackers") << mixed << 4 << 1 << 30;
        QTest::newRow("more per group than threads") << QStringList(9, "bus") << 3 << 8 << 3;
    }
    void threadsShareThePark() {
        QFETCH(QStringList, groups);
        QFETCH(int, threads);
        QFETCH(int, perGroup);
        QFETCH(int, busiest);
        QList<InventoryEntry> park;
        for (int i = 0; i < groups.size(); ++i)
            park.append({QStringLiteral("t%1").arg(i), QStringLiteral("socket://127.0.0.1:%1").arg(4000 + i),
                         groups[i], i + 1});
        const QList<QList<int>> shares = PollPlan::AssignThreads(park, threads, perGroup);
        QVERIFY(shares.size() <= threads);
        QList<int> seen;
        int most = 0;
        QHash<QString, QSet<int>> threadsOfGroup;
        for (int t = 0; t < shares.size(); ++t) {
            QVERIFY(!shares[t].isEmpty());
            most = std::max(most, int(shares[t].size()));
            for (int i : shares[t]) {
                seen << i;
                if (!groups[i].isEmpty()) threadsOfGroup[groups[i]].insert(t);
            }
        }
        std::sort(seen.begin(), seen.end());
        QList<int> all(groups.size());
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(seen, all);
        for (const QSet<int>& used : std::as_const(threadsOfGroup))
            QVERIFY(used.size() <= perGroup);
        QCOMPARE(most, busiest);

        for (int i = 0; i < groups.size(); ++i) {
            const qint64 first = PollPlan::FirstDueMs(i, int(groups.size()), 10'000);
            QVERIFY(first >= 0 && first < 10'000);
            if (i > 0) QVERIFY(first >= PollPlan::FirstDueMs(i - 1, int(groups.size()), 10'000));
        }
    }

    // The metrics: a tracker that answers shows its readings, one that does not only what is
    // true of it now; label values are escaped; promtool takes the text.
    void metricsOfTwoTrackers() {
        TrackerState up = answering("n-r1-01", "gw-north-1");
        TrackerState down = answering("n-r1-02", "gw \"north\"");
        down.up = false;
        down.error = "GetPos: no answer (rtimeout)";
        TrackerState never;
        never.name = "lab-7";
        never.port = "/dev/ttyUSB0";
        never.error = "cannot open port /dev/ttyUSB0: No such file or directory";
        MonitorFigures f;
        f.intervalSeconds = 10;
        f.checksDrift = true;
        f.pollGapMaxSeconds = 10.02;
        const QByteArray text = RenderMetrics({up, down, never}, f);

        const QString a = "{tracker=\"n-r1-01\",group=\"gw-north-1\"";
        const QString b = "{tracker=\"n-r1-02\",group=\"gw \\\"north\\\"\"";
        const QString c = "{tracker=\"lab-7\",group=\"\"";
        QCOMPARE(samples(text, "korva_tracker_up"),
                 (QMap<QString, QString>{{a + '}', "1"}, {b + '}', "0"}, {c + '}', "0"}}));
        QCOMPARE(samples(text, "korva_tracker_last_seen_timestamp_seconds"),
                 (QMap<QString, QString>{{a + '}', "1700000000.25"}, {b + '}', "1700000000.25"}}));
        QCOMPARE(samples(text, "korva_tracker_info")
                     .value(a + ",port=\"socket://127.0.0.1:4001\",identity=\"KORVA \\\"north\\\" \\\\ "
                                "row\\n1\",version=\"0x101\"}"),
                 "1");
        QCOMPARE(samples(text, "korva_tracker_info")
                     .value(c + ",port=\"/dev/ttyUSB0\",identity=\"\",version=\"\"}"),
                 "1");
        QCOMPARE(samples(text, "korva_tracker_position_degrees"),
                 (QMap<QString, QString>{{a + ",axis=\"pa\",kind=\"current\"}", "12.5"},
                                         {a + ",axis=\"sa\",kind=\"current\"}", "-3.25"},
                                         {a + ",axis=\"pa\",kind=\"target\"}", "12.75"},
                                         {a + ",axis=\"sa\",kind=\"target\"}", "-3"}}));
        QCOMPARE(samples(text, "korva_tracker_mode"), (QMap<QString, QString>{{a + '}', "3"}}));
        QCOMPARE(samples(text, "korva_tracker_sun_sensor").value(a + ",quadrant=\"3\"}"), "1e-05");
        QCOMPARE(samples(text, "korva_tracker_adc_volts").value(a + ",signal=\"powersupply\"}"), "2.187278");
        QCOMPARE(samples(text, "korva_tracker_clock_offset_seconds"),
                 (QMap<QString, QString>{{a + '}', "-42"}}));
        QCOMPARE(samples(text, "korva_tracker_param_drift_keys"), (QMap<QString, QString>{{a + '}', "2"}}));
        QCOMPARE(samples(text, "korva_tracker_exchanges_total").value(b + ",result=\"rtimeout\"}"), "2");
        QCOMPARE(samples(text, "korva_tracker_poll_duration_seconds").value(b + '}'), "0.031");
        QCOMPARE(samples(text, "korva_serve_poll_gap_max_seconds").value(""), "10.02");
        // Without a golden block there is no drift to show.
        f.checksDrift = false;
        QVERIFY(!RenderMetrics({up}, f).contains("korva_tracker_param_drift_keys"));

        // Each family once, its samples together after its HELP and TYPE.
        QStringList families;
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith("# TYPE ")) families << QString::fromLatin1(line.split(' ')[2]);
        QCOMPARE(QSet<QString>(families.begin(), families.end()).size(), families.size());
        QString current;
        for (const QByteArray& line : text.split('\n')) {
            if (line.startsWith("# TYPE ")) current = QString::fromLatin1(line.split(' ')[2]);
            if (!line.isEmpty() && !line.startsWith('#'))
                QVERIFY2(line.startsWith(current.toLatin1() + '{') ||
                             line.startsWith(current.toLatin1() + ' '),
                         line);
        }

        if (QStandardPaths::findExecutable("promtool").isEmpty()) QSKIP("promtool is not installed");
        QProcess promtool;
        promtool.start("promtool", {"check", "metrics"});
        QVERIFY(promtool.waitForStarted());
        promtool.write(text);
        promtool.closeWriteChannel();
        QVERIFY(promtool.waitForFinished(30000));
        QVERIFY2(promtool.exitCode() == 0,
                 promtool.readAllStandardError() + promtool.readAllStandardOutput());
    }

    // /trackers.json: the state and each command's object as it is.
    void trackersJson() {
        TrackerState up = answering("n-r1-01", "gw-north-1");
        TrackerState down;
        down.name = "lab-7";
        down.error = "cannot open port /dev/ttyUSB0: No such file or directory";
        const QJsonObject doc = QJsonDocument::fromJson(TrackersDocument({up, down}, 10)).object();
        QCOMPARE(doc["interval"].toDouble(), 10.0);
        const QJsonArray trackers = doc["trackers"].toArray();
        QCOMPARE(trackers.size(), 2);
        const QJsonObject a = trackers[0].toObject(), b = trackers[1].toObject();
        QCOMPARE(a["tracker"].toString(), "n-r1-01");
        QCOMPARE(a["group"].toString(), "gw-north-1");
        QCOMPARE(a["up"].toBool(), true);
        QCOMPARE(a["last_seen"].toString(), "2023-11-14T22:13:20.250Z");
        QVERIFY(a["error"].isNull());
        QCOMPARE(a["exchanges"].toObject()["rtimeout"].toInt(), 2);
        QCOMPARE(a["results"].toObject()["get-pos"].toObject(), up.results[PolledCommand::GetPos]);
        QCOMPARE(a["results"].toObject()["params diff"].toObject()["status"].toString(), "drifted");
        QCOMPARE(b["up"].toBool(), false);
        QVERIFY(b["last_seen"].isNull());
        QVERIFY(b["poll_seconds"].isNull());
        QCOMPARE(b["error"].toString(), down.error);
        QCOMPARE(b["results"].toObject(), QJsonObject());

        // Read back as the park window reads a running monitor's.
        QString error;
        const QList<TrackerState> back = ReadTrackersDocument(TrackersDocument({up, down}, 10), &error);
        QCOMPARE(error, QString());
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].name, up.name);
        QCOMPARE(back[0].lastSeenMs, up.lastSeenMs);
        QCOMPARE(back[0].exchanges, up.exchanges);
        QCOMPARE(back[0].results, up.results);
        QCOMPARE(back[1].error, down.error);
        QCOMPARE(back[1].lastSeenMs, 0);
        // Both render alike.
        QCOMPARE(RenderMetrics(back, MonitorFigures{}), RenderMetrics({up, down}, MonitorFigures{}));
        QVERIFY(ReadTrackersDocument("<html>", &error).isEmpty());
        QVERIFY(error.startsWith("not JSON: "));
        QVERIFY(ReadTrackersDocument("{\"interval\": 10}", &error).isEmpty());
        QCOMPARE(error, "no \"trackers\" list");
    }

    // A virtual park polled on three threads: every tracker answers, with the single commands'
    // objects, the clock offset and the drift against the golden block.
    void pollsAPark() {
        VirtualTrackers park;
        QVERIFY(park.start(KORVA_TRACKER, 7, {"--park", "7", "--drift", "1"}));
        PollSettings s = quickPolls();
        s.checksDrift = true;
        Gears g;
        FillGears(g);
        FillIROMDefaults(s.golden, g);
        ParkPoller poller(inventoryOf(park.ports), s, 3);
        QCOMPARE(poller.threadCount(), 3);
        poller.start();
        const auto allUp = [&poller] {
            for (const TrackerState& t : poller.states())
                if (!t.up) return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allUp(), 30000);
        const int drifted = TrackerPark::DriftedIndices(7, 1).first();
        for (int i = 0; i < 7; ++i) {
            const TrackerState& t = poller.states()[i];
            QCOMPARE(t.error, QString());
            QVERIFY(t.lastSeenMs > 0);
            QCOMPARE(t.results.keys(),
                     (QList<QString>{"get-adc", "get-pos", "get-sun", "get-time", "params diff", "whoami"}));
            QCOMPARE(t.results["whoami"], (QJsonObject{{"identity", "KORVA tracker controller (virtual) 1.0"},
                                                       {"status", "ok"},
                                                       {"version", "0x101"}}));
            QCOMPARE(t.results["get-pos"]["mode"].toObject()["name"].toString(), "INIT");
            QCOMPARE(t.results["get-adc"]["conversion"].toString(), "volts");
            QVERIFY(std::abs(t.results["get-time"]["offset"].toDouble()) <= 2);
            QStringList keys;
            for (const QJsonValue& d : t.results["params diff"]["differs"].toArray())
                keys << d["key"].toString();
            QCOMPARE(keys, i == drifted ? TrackerPark::DriftedKeys(0) : QStringList());
            QVERIFY(t.exchanges.value("ok") >= 6);
        }
        // Polls go on at their interval, each tracker's one after the other.
        const int polls = poller.states()[0].polls;
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].polls >= polls + 2, 15000);
        QVERIFY(poller.figures().pollGapMaxSeconds >= 0.9);
    }

    // A tracker that goes away is down with the reason at once, is asked again after the
    // back-off and is up again once it is back.
    void lostAndBack() {
        VirtualTrackers tracker;
        QVERIFY(tracker.startOne(KORVA_TRACKER, 0));
        const quint16 port = tracker.port();
        ParkPoller poller(inventoryOf(tracker.ports), quickPolls(), 1);
        QSignalSpy changed(&poller, &ParkPoller::trackerChanged);
        poller.start();
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].up, 15000);
        const int answered = poller.states()[0].polls;

        QVERIFY(tracker.stop());
        QTRY_VERIFY_WITH_TIMEOUT(!poller.states()[0].up, 15000);
        QVERIFY2(poller.states()[0].error == "connection lost (connection closed by the gateway)" ||
                     poller.states()[0].error.contains(": connection lost"),
                 qPrintable(poller.states()[0].error));
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].error.startsWith("cannot open port " + tracker.ports[0] +
                                                                     ": connection refused"),
                                 15000);
        QCOMPARE(poller.states()[0].polls, answered);
        QVERIFY(poller.states()[0].lastSeenMs > 0); // when it last answered

        QVERIFY(tracker.startOne(KORVA_TRACKER, port));
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].up, 30000);
        QVERIFY(poller.states()[0].polls > answered);
        QVERIFY(poller.states()[0].results.contains("whoami")); // asked again after connecting
    }

    // Between two asks the line is watched for its end only (its text waits for the next ask):
    // a tracker that goes away, printing a status line every second, long before its next ask is
    // down at once, the loss itself the reason.
    void lostBetweenAsks() {
        VirtualTrackers tracker;
        QVERIFY(tracker.startOne(KORVA_TRACKER, 0, {"--log-level", "2"}));
        PollSettings s;
        s.intervalMs = 3'600'000; // no second ask while the test runs
        ParkPoller poller(inventoryOf(tracker.ports), s, 1);
        poller.start();
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].up, 15000);
        QVERIFY(tracker.stop());
        QTRY_VERIFY_WITH_TIMEOUT(!poller.states()[0].up, 15000);
        QCOMPARE(poller.states()[0].error, QString("connection lost (connection closed by the gateway)"));
        QCOMPARE(poller.states()[0].polls, 1);
    }

    // Paused, the tracker's line is free for another program; resumed, the poller takes it again.
    void pauseAndResume() {
        VirtualTrackers park;
        QVERIFY(park.start(KORVA_TRACKER, 3, {"--park", "3", "--pace-baud", "0"}));
        ParkPoller poller(inventoryOf(park.ports), quickPolls(), 2);
        QSignalSpy released(&poller, &ParkPoller::released);
        poller.start();
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[1].up, 15000);

        poller.pause(1);
        QVERIFY(released.wait(10000));
        QCOMPARE(released.first().first().toInt(), 1);
        QTRY_VERIFY(poller.states()[1].paused);
        QCOMPARE(poller.states()[1].up, false);
        QCOMPARE(poller.states()[1].error, "paused: its line is released");

        // The technician's link works on it; the others are still polled.
        ScriptedDialogs dialogs;
        SystemClock clock;
        TUtil util(dialogs, clock, [] { return Short; });
        TrackerLink mine(util);
        QVERIFY(mine.CIF.OpenPort(park.ports[1]));
        uint32_t v = 0;
        QString s;
        QCOMPARE(mine.Remote.WhoAmI(v, s), ok);
        QCOMPARE(v, 0x101u);
        const int others = poller.states()[2].polls;
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[2].polls > others, 15000);
        QCOMPARE(poller.states()[1].paused, true);

        // Resumed: the poller connects again, and the virtual tracker hands it the line.
        QSignalSpy lost(&mine.CIF, &TCIF::linkStateChanged);
        poller.resume(1);
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[1].up, 15000);
        QCOMPARE(poller.states()[1].paused, false);
        QTRY_VERIFY_WITH_TIMEOUT(mine.CIF.linkState() == LinkState::Lost, 10000);
    }

    // A tracker that never answers is down with the procedure's time-out; stopping the poller
    // ends its waiting exchange and closes its line.
    void silentTrackerAndStop() {
        QTcpServer silent; // takes the connection and says nothing
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto poller = std::make_unique<ParkPoller>(
            inventoryOf({QStringLiteral("socket://127.0.0.1:%1").arg(silent.serverPort())}), quickPolls(), 1);
        poller->start();
        QVERIFY(silent.waitForNewConnection(15000));
        QTcpSocket* line = silent.nextPendingConnection();
        QTRY_COMPARE_WITH_TIMEOUT(poller->states()[0].error, QString("WhoAmI: no answer (rtimeout)"), 15000);
        QCOMPARE(poller->states()[0].exchanges.value("rtimeout"), 1u);
        QCOMPARE(poller->states()[0].polls, 0);
        // Stopped while its next attempt waits for a reply: the exchange ends, the line closes.
        line->readAll();
        QTRY_VERIFY_WITH_TIMEOUT(line->bytesAvailable() > 0, 15000);
        poller.reset();
        QTRY_COMPARE_WITH_TIMEOUT(line->state(), QAbstractSocket::UnconnectedState, 10000);
    }

#ifdef KORVA_EPOLL_LOOP
    // The poller threads' loop as the call engine uses it: a repeating timer whose handler waits
    // in a nested loop is not sent again meanwhile, while another timer, a descriptor that
    // becomes readable and an event posted from another thread all reach the nested loop; the
    // thread's loop ends when asked from outside.
    void epollLoop() {
        QThread thread;
        auto* loop = new EpollEventDispatcher;
        QVERIFY(loop->isValid());
        thread.setEventDispatcher(loop);
        int pipe[2];
        QVERIFY(::pipe(pipe) == 0);
        QObject context;
        context.moveToThread(&thread);
        std::atomic<int> depth = 0, deepest = 0, ticks = 0, activations = 0, posted = 0;
        std::atomic<QEventLoop*> nested = nullptr; // the nested loop, once it waits
        std::atomic<bool> nestedWaits = false, nestedEnded = false;
        thread.start();
        QMetaObject::invokeMethod(&context, [&] {
            auto* repeating = new QTimer(&context);
            repeating->setTimerType(Qt::PreciseTimer);
            QObject::connect(repeating, &QTimer::timeout, &context, [&, repeating] {
                deepest = std::max(deepest.load(), ++depth);
                if (++ticks == 1) {
                    QEventLoop inner;
                    nested = &inner;
                    QSocketNotifier readable(pipe[0], QSocketNotifier::Read);
                    QObject::connect(&readable, &QSocketNotifier::activated, &inner, [&] {
                        char c;
                        if (::read(pipe[0], &c, 1) == 1) ++activations;
                        readable.setEnabled(false);
                    });
                    QTimer::singleShot(1, &inner, [&] { nestedWaits = true; });
                    inner.exec();
                    nested = nullptr;
                    nestedEnded = true;
                    repeating->stop();
                }
                --depth;
            });
            repeating->start(1);
        });
        QTRY_VERIFY_WITH_TIMEOUT(nestedWaits.load(), 10000);
        QCOMPARE(::write(pipe[1], "x", 1), 1);
        QTRY_COMPARE_WITH_TIMEOUT(activations.load(), 1, 10000);
        QMetaObject::invokeMethod(nested.load(), [&] { ++posted; }); // from this thread, queued
        QTRY_COMPARE_WITH_TIMEOUT(posted.load(), 1, 10000);
        QMetaObject::invokeMethod(nested.load(), [&] { nested.load()->quit(); });
        QTRY_VERIFY_WITH_TIMEOUT(nestedEnded.load(), 10000);
        QCOMPARE(deepest.load(), 1);
        QCOMPARE(ticks.load(), 1);
        thread.quit();
        QVERIFY(thread.wait(10000));
        ::close(pipe[0]);
        ::close(pipe[1]);
    }
#endif
};

QTEST_GUILESS_MAIN(TestPark)
#include "test_park.moc"
