// The park's core without korvactl: when the poller asks which tracker, what the
// metrics and the trackers' JSON say, and the poller itself against a virtual
// park on 127.0.0.1 (its threads, a lost and a silent tracker, pause and resume,
// the end of every line when it stops).
#include "ParkProcesses.h"
#include "TestSeams.h"
#include "TrackerPark.h"
#include "common/Util.h"
#include "park/readings/ParkHealth.h"
#include "park/readings/ParkMetrics.h"
#include "park/readings/TrackersJson.h"
#include "park/view/ParkHandover.h"
#include "park/view/ParkSource.h"
#ifdef KORVA_EPOLL_LOOP
#include "park/poller/EpollEventDispatcher.h"
#endif
#include "park/poller/ParkPoller.h"
#include "park/poller/PollPlan.h"
#include "park/poller/TrackerLink.h"
#include "rpc/RPC.h"

#include <QEventLoop>
#include <QTcpServer>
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

Q_DECLARE_METATYPE(TrackerState)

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

// Commands' result objects into a tracker's readings, as a poll on connection 1 reads them.
void read(TrackerState& s, const QMap<QString, QJsonObject>& results, qint64 atMs) {
    for (auto it = results.begin(); it != results.end(); ++it)
        QCOMPARE(s.readings->take(it.key(), it.value(), Taken{atMs, s.connection}), QString());
}

// A tracker that answers a poll, as the poller keeps it.
TrackerState answering(const QString& name, const QString& group) {
    TrackerState s;
    s.name = name;
    s.group = group;
    s.port = "socket://127.0.0.1:4001";
    s.asked = true;
    s.up = true;
    s.lastSeenMs = 1'700'000'000'250;
    s.polls = 7;
    s.connection = 1;
    s.pollSeconds = 0.031;
    s.pollGapMaxSeconds = 10.02;
    s.exchanges = {{"ok", 30}, {"rtimeout", 2}};
    QMap<QString, QJsonObject> r;
    r[PolledCommand::WhoAmI] = {
        {"identity", "KORVA \"north\" \\ row\n1"}, {"version", "0x101"}, {"status", "ok"}};
    r[PolledCommand::GetPos] =
        QJsonDocument::fromJson(
            "{\"current\":{\"astro\":{\"pa\":1,\"sa\":2},\"tracker\":{\"pa\":12.5,\"sa\":-3.25}},"
            "\"target\":{\"astro\":{\"pa\":1,\"sa\":2},\"tracker\":{\"pa\":12.75,\"sa\":-3}},"
            "\"mode\":{\"name\":\"REMOTE\",\"number\":3},\"status\":\"ok\"}")
            .object();
    r[PolledCommand::GetSun] = {{"q0", 0.5}, {"q1", 0.25}, {"q2", 0}, {"q3", 1e-5}, {"sum", 0.75001}};
    r[PolledCommand::GetAdc] =
        QJsonObject{{"signals", QJsonObject{{"powersupply", 2.187278}, {"temperature", 0.815}}}};
    r[PolledCommand::GetTime] = {{"offset", -42}};
    r[PolledCommand::ParamsDiff] = {
        {"differs", QJsonArray{QJsonObject{{"key", "Io"}}, QJsonObject{{"key", "aofs[0]"}}}},
        {"status", "drifted"}};
    read(s, r, 1'700'000'000'000);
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

// A gateway of the test's own on 127.0.0.1: it keeps the poller's connection open and passes
// the bytes both ways to a tracker behind it; it can fall silent (every byte dropped, the
// connection kept) and then pass to another tracker, as a gateway does whose controller is
// replaced during an outage.
class Gateway : public QObject {
public:
    QTcpServer server;
    bool silent = false;
    bool listen() {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            m_front = server.nextPendingConnection();
            connect(m_front, &QTcpSocket::readyRead, this, [this] {
                const QByteArray bytes = m_front->readAll();
                if (!silent && m_back) m_back->write(bytes);
            });
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    QString port() const { return QStringLiteral("socket://127.0.0.1:%1?timeout=300").arg(server.serverPort()); }
    bool behind(quint16 trackerPort) {
        m_back = std::make_unique<QTcpSocket>();
        connect(m_back.get(), &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = m_back->readAll();
            if (!silent && m_front) m_front->write(bytes);
        });
        m_back->connectToHost(QHostAddress::LocalHost, trackerPort);
        return m_back->waitForConnected(10000);
    }

private:
    QTcpSocket* m_front = nullptr;
    std::unique_ptr<QTcpSocket> m_back;
};

// Every state a poller tells of, from when `since` is set.
struct Told {
    QList<TrackerState> states;
    bool since = false;
    void follow(const ParkPoller& poller) {
        QObject::connect(&poller, &ParkPoller::trackerChanged, &poller, [this, &poller](int i) {
            if (since) states << poller.states()[i];
        });
    }
};

PollSettings withGolden(PollSettings s) {
    s.checksDrift = true;
    s.driftIntervalMs = 3'600'000; // read anew only with a new connection while the test runs
    Gears g;
    FillGears(g);
    FillIROMDefaults(s.golden, g);
    return s;
}

// A park whose trackers the test sets, as a monitor's list that is replaced.
class ScriptedPark final : public ParkSource {
public:
    QList<TrackerState> trackers;
    const QList<TrackerState>& states() const override { return trackers; }
    QString description() const override { return QStringLiteral("scripted"); }
    bool holdsLines() const override { return false; }
    bool reachableHere(int) const override { return true; }
    void replace(const QList<TrackerState>& all) {
        trackers = all;
        emit trackersReplaced();
    }
};

TrackerState named(const QString& name, const QString& port) {
    TrackerState s;
    s.name = name;
    s.port = port;
    return s;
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
    // true of it now (why it is down, its counts), one not asked yet no "up" at all; label
    // values are escaped; promtool takes the text.
    void metricsOfTrackers() {
        TrackerState up = answering("n-r1-01", "gw-north-1");
        TrackerState down = answering("n-r1-02", "gw \"north\"");
        down.up = false;
        down.error = "GetPos: no answer (rtimeout)";
        TrackerState never;
        never.name = "lab-7";
        never.port = "/dev/ttyUSB0";
        never.asked = true;
        never.error = "cannot open port /dev/ttyUSB0: No such file or directory";
        never.connectFailures = {{"unreachable", 3}};
        TrackerState notAsked;
        notAsked.name = "lab-8";
        notAsked.error = NotAskedYetError;
        MonitorFigures f;
        f.intervalSeconds = 10;
        f.checksDrift = true;
        f.pollGapMaxSeconds = 10.02;
        f.pollGapRecentSeconds = 9.5;
        f.roundSeconds = {{"gw-north-1", 11.6}, {"", 0.25}};
        const QByteArray text = RenderMetrics({up, down, never, notAsked}, f);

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
        QCOMPARE(samples(text, "korva_tracker_sun_sensor"),
                 (QMap<QString, QString>{{a + ",quadrant=\"0\"}", "0.5"},
                                         {a + ",quadrant=\"1\"}", "0.25"},
                                         {a + ",quadrant=\"2\"}", "0"},
                                         {a + ",quadrant=\"3\"}", "1e-05"}}));
        QCOMPARE(samples(text, "korva_tracker_adc_volts").value(a + ",signal=\"powersupply\"}"), "2.187278");
        QCOMPARE(samples(text, "korva_tracker_clock_offset_seconds"),
                 (QMap<QString, QString>{{a + '}', "-42"}}));
        QCOMPARE(samples(text, "korva_tracker_param_drift_keys"), (QMap<QString, QString>{{a + '}', "2"}}));
        QCOMPARE(samples(text, "korva_tracker_exchanges_total").value(b + ",result=\"rtimeout\"}"), "2");
        QCOMPARE(samples(text, "korva_tracker_poll_duration_seconds").value(b + '}'), "0.031");
        QCOMPARE(samples(text, "korva_serve_poll_gap_max_seconds").value(""), "10.02");
        QCOMPARE(samples(text, "korva_serve_poll_gap_recent_seconds").value(""), "9.5");
        QCOMPARE(samples(text, "korva_serve_round_seconds"),
                 (QMap<QString, QString>{{"{group=\"gw-north-1\"}", "11.6"}, {"{group=\"\"}", "0.25"}}));
        // Why each is down; what failed to connect; when the slow readings were taken (the last
        // known, also while down).
        QCOMPARE(samples(text, "korva_tracker_down_info"),
                 (QMap<QString, QString>{{b + ",reason=\"no_answer\"}", "1"}, {c + ",reason=\"unreachable\"}", "1"}}));
        QCOMPARE(samples(text, "korva_tracker_connect_failures_total"),
                 (QMap<QString, QString>{{c + ",reason=\"unreachable\"}", "3"}}));
        QCOMPARE(samples(text, "korva_tracker_clock_checked_timestamp_seconds"),
                 (QMap<QString, QString>{{a + '}', "1700000000"}, {b + '}', "1700000000"}}));
        QCOMPARE(samples(text, "korva_tracker_param_drift_checked_timestamp_seconds"),
                 (QMap<QString, QString>{{a + '}', "1700000000"}, {b + '}', "1700000000"}}));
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
        down.asked = true;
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
        QCOMPARE(a["results"].toObject()["get-pos"].toObject(), up.readings->position->result);
        QCOMPARE(a["taken"].toObject()["get-time"].toString(), "2023-11-14T22:13:20.000Z");
        QCOMPARE(a["connection"].toInt(), 1);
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
        QCOMPARE(back[0].readings->results(), up.readings->results());
        QCOMPARE(back[0].readings->clock->taken.atMs, 1'700'000'000'000);
        QCOMPARE(back[0].readings->clock->value.offsetSeconds, -42.0);
        QCOMPARE(back[0].unreadable, QString());
        QCOMPARE(back[1].error, down.error);
        QCOMPARE(back[1].lastSeenMs, 0);
        // Both render alike.
        QCOMPARE(RenderMetrics(back, MonitorFigures{}), RenderMetrics({up, down}, MonitorFigures{}));
        QVERIFY(ReadTrackersDocument("<html>", &error).isEmpty());
        QVERIFY(error.startsWith("not JSON: "));
        QVERIFY(ReadTrackersDocument("{\"interval\": 10}", &error).isEmpty());
        QCOMPARE(error, "no \"trackers\" list");
    }

    // A monitor's document is read with every number checked before it becomes an integer: a
    // field out of range or of the wrong kind makes that tracker "unreadable: FIELD" (its name,
    // group and port kept), the others are read as they are; an interval out of range is none.
    void unreadableFields_data() {
        QTest::addColumn<QString>("path"); // in the first tracker's object, "/" between keys
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("field"); // "": read
        QTest::newRow("polls huge") << "polls" << QJsonValue(1e300) << "polls";
        QTest::newRow("polls negative") << "polls" << QJsonValue(-1) << "polls";
        QTest::newRow("polls a fraction") << "polls" << QJsonValue(2.5) << "polls";
        QTest::newRow("polls text") << "polls" << QJsonValue("7") << "polls";
        QTest::newRow("failures past int") << "failures" << QJsonValue(4294967296.0) << "failures";
        QTest::newRow("an exchange count of -1") << "exchanges/ok" << QJsonValue(-1) << "exchanges.ok";
        QTest::newRow("an exchange count of 2^60") << "exchanges/ok" << QJsonValue(1152921504606846976.0)
                                                   << "exchanges.ok";
        QTest::newRow("a large count") << "exchanges/ok" << QJsonValue(4294967296.0) << "";
        QTest::newRow("mode number huge") << "results/get-pos/mode/number" << QJsonValue(1e19)
                                          << "get-pos.mode.number";
        QTest::newRow("a position as text") << "results/get-pos/current/tracker/pa" << QJsonValue("12")
                                            << "get-pos.current.tracker.pa";
        QTest::newRow("last seen no time") << "last_seen" << QJsonValue("yesterday") << "last_seen";
        QTest::newRow("poll seconds negative") << "poll_seconds" << QJsonValue(-3) << "poll_seconds";
        QTest::newRow("up a number") << "up" << QJsonValue(1) << "up";
        QTest::newRow("name a number") << "tracker" << QJsonValue(7) << "tracker";
        QTest::newRow("drift keys not a list") << "results/params diff/differs" << QJsonValue(3)
                                               << "params diff.differs";
    }
    void unreadableFields() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(QString, field);
        QJsonObject doc = QJsonDocument::fromJson(TrackersDocument(
                                                      {answering("t1", "g"), answering("t2", "g")}, 1e300))
                              .object();
        QJsonArray trackers = doc["trackers"].toArray();
        // Sets the value at the path, making the objects on the way anew.
        const std::function<QJsonObject(QJsonObject, QStringList)> set = [&](QJsonObject o, QStringList keys) {
            const QString key = keys.takeFirst();
            o[key] = keys.isEmpty() ? value : QJsonValue(set(o[key].toObject(), keys));
            return o;
        };
        trackers[0] = set(trackers[0].toObject(), path.split('/'));
        doc["trackers"] = trackers;
        QString error;
        double interval = -1;
        const QList<TrackerState> back =
            ReadTrackersDocument(QJsonDocument(doc).toJson(QJsonDocument::Compact), &error, &interval);
        QCOMPARE(error, QString());
        QCOMPARE(interval, 0.0); // 1e300 s is no interval
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].unreadable, field);
        QCOMPARE(back[1].unreadable, QString());
        QCOMPARE(back[1].polls, 7);
        if (field.isEmpty()) return;
        QCOMPARE(back[0].port, "socket://127.0.0.1:4001");
        QVERIFY(back[0].readings->isEmpty());
        QCOMPARE(back[0].up, false);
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
            const QMap<QString, QJsonObject> results = t.readings->results();
            QCOMPARE(results.keys(),
                     (QList<QString>{"get-adc", "get-pos", "get-sun", "get-time", "params diff", "whoami"}));
            QCOMPARE(results["whoami"], (QJsonObject{{"identity", "KORVA tracker controller (virtual) 1.0"},
                                                     {"status", "ok"},
                                                     {"version", "0x101"}}));
            QCOMPARE(results["get-adc"]["conversion"].toString(), "volts");
            // The typed readings, each taken on the tracker's one connection.
            QCOMPARE(t.connection, 1);
            QCOMPARE(t.readings->position->value.modeName, "INIT");
            QCOMPARE(t.readings->position->taken.connection, 1);
            QVERIFY(t.readings->signalValues->value.supply() > 2.0);
            QVERIFY(std::abs(*t.readings->clock->value.offsetSeconds) <= 2);
            QCOMPARE(t.readings->drift->value.keys, i == drifted ? TrackerPark::DriftedKeys(0) : QStringList());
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
        QVERIFY(poller.states()[0].failures >= 2);  // lost, then refused
        QVERIFY(poller.states()[0].connectFailures.value("refused") >= 1);
        QCOMPARE(DownReason(poller.states()[0]), "refused");

        QVERIFY(tracker.startOne(KORVA_TRACKER, port));
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].up, 30000);
        QVERIFY(poller.states()[0].polls > answered);
        QCOMPARE(poller.states()[0].connection, 2);
        QVERIFY(poller.states()[0].readings->identity); // asked again after connecting
        // Answering again, it has no failures in a row, and keeps none while it answers.
        QCOMPARE(poller.states()[0].failures, 0);
        const int again = poller.states()[0].polls;
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].polls >= again + 2, 15000);
        QCOMPARE(poller.states()[0].failures, 0);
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
        ParkPoller poller(inventoryOf(park.ports), quickPolls(), 1); // one thread asks all three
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
        // The thread asks the others for a few rounds, and never the paused one: its line stays the
        // technician's.
        const quint64 exchanged = poller.states()[1].exchanges.value("ok");
        const int others = poller.states()[2].polls;
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[2].polls >= others + 3, 15000);
        QCOMPARE(poller.states()[1].paused, true);
        QCOMPARE(poller.states()[1].exchanges.value("ok"), exchanged);
        QCOMPARE(poller.states()[1].up, false);
        QVERIFY(mine.CIF.linkState() != LinkState::Lost);
        QCOMPARE(mine.Remote.WhoAmI(v, s), ok);

        // Resumed: the poller connects again, and the virtual tracker hands it the line.
        QSignalSpy lost(&mine.CIF, &TCIF::linkStateChanged);
        poller.resume(1);
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[1].up, 15000);
        QCOMPARE(poller.states()[1].paused, false);
        QTRY_VERIFY_WITH_TIMEOUT(mine.CIF.linkState() == LinkState::Lost, 10000);
    }

    // A drifted tracker that is replaced at its port by another controller (another identity,
    // its clock an hour off, the golden block): once it answers on the new connection, not one
    // state shows the old drift, and the first already shows the new identity, clock and drift 0
    // (read at once, not at the next clock read or drift check an hour later).
    void newConnectionReadsAnew() {
        VirtualTrackers tracker;
        QVERIFY(tracker.startOne(KORVA_TRACKER, 0, {"--drift", "1"}));
        const quint16 port = tracker.port();
        ParkPoller poller(inventoryOf(tracker.ports), withGolden(quickPolls()), 1);
        Told told;
        told.follow(poller);
        poller.start();
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].up && poller.states()[0].readings->drift, 15000);
        QCOMPARE(poller.states()[0].readings->drift->value.keys.size(), 2);
        const QByteArray drift = "korva_tracker_param_drift_keys{tracker=\"" + poller.states()[0].name.toUtf8() + "\",group=\"\"} ";
        QVERIFY(RenderMetrics(poller.states(), {10, true}).contains(drift + "2\n"));

        QVERIFY(tracker.stop());
        QTRY_VERIFY_WITH_TIMEOUT(!poller.states()[0].up, 15000);
        told.since = true;
        QVERIFY(tracker.startOne(KORVA_TRACKER, port,
                                 {"--identity", "KORVA other controller 2.0", "--clock-offset", "3600"}));
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].up, 30000);
        int upStates = 0;
        for (const TrackerState& t : told.states) {
            const QByteArray metrics = RenderMetrics({t}, {10, true});
            QVERIFY2(!metrics.contains(drift + '2'), metrics);
            if (!t.up) continue;
            ++upStates;
            QCOMPARE(t.readings->identity->value.identity, "KORVA other controller 2.0");
            QVERIFY(std::abs(*t.readings->clock->value.offsetSeconds - 3600) <= 5);
            QVERIFY(t.readings->drift);
            QCOMPARE(t.readings->drift->value.keys, QStringList());
            QCOMPARE(t.readings->drift->taken.connection, t.connection);
            QVERIFY(metrics.contains(drift + "0\n"));
        }
        QVERIFY(upStates >= 1);
        QCOMPARE(poller.states()[0].connection, 2);
    }

    // Another controller (another identity, clock and block) behind a gateway that kept the line
    // open through a time-out outage: from its first good poll, identity, clock offset and drift
    // are the new one's, and no state in between serves anything of the old one.
    void anotherControllerBehindTheLine() {
        VirtualTrackers first, second;
        QVERIFY(first.startOne(KORVA_TRACKER, 0, {"--drift", "1"}));
        QVERIFY(second.startOne(KORVA_TRACKER, 0, {"--identity", "KORVA other controller 2.0", "--clock-offset", "3600"}));
        Gateway gateway;
        QVERIFY(gateway.listen());
        QVERIFY(gateway.behind(first.port()));
        ParkPoller poller(inventoryOf({gateway.port()}), withGolden(quickPolls()), 1);
        Told told;
        told.follow(poller);
        poller.start();
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].up && poller.states()[0].readings->clock, 15000);
        QCOMPARE(poller.states()[0].readings->identity->value.identity, "KORVA tracker controller (virtual) 1.0");
        QCOMPARE(poller.states()[0].readings->drift->value.keys.size(), 2);
        QVERIFY(std::abs(*poller.states()[0].readings->clock->value.offsetSeconds) <= 2);
        const int connection = poller.states()[0].connection;

        gateway.silent = true;
        QTRY_VERIFY_WITH_TIMEOUT(!poller.states()[0].up, 15000);
        QVERIFY2(poller.states()[0].error.endsWith("no answer (rtimeout)"), qPrintable(poller.states()[0].error));
        told.since = true;
        QVERIFY(gateway.behind(second.port()));
        gateway.silent = false;
        QTRY_VERIFY_WITH_TIMEOUT(poller.states()[0].up, 15000);
        int upStates = 0;
        for (const TrackerState& t : told.states) {
            const QByteArray metrics = RenderMetrics({t}, {10, true});
            if (!t.up) {
                QVERIFY2(!metrics.contains("korva_tracker_position_degrees"), metrics);
                continue;
            }
            ++upStates;
            QVERIFY(t.connection > connection);
            QCOMPARE(t.readings->identity->value.identity, "KORVA other controller 2.0");
            QVERIFY(std::abs(*t.readings->clock->value.offsetSeconds - 3600) <= 5);
            QCOMPARE(t.readings->drift->value.keys, QStringList());
            for (const Taken& taken : t.readings->taken())
                QCOMPARE(taken.connection, t.connection);
            QVERIFY2(!metrics.contains("(virtual) 1.0"), metrics);
        }
        QVERIFY(upStates >= 1);
    }

    // Open across the question: the tracker is found again by its name in the list as it is
    // after the answer (a monitor's list is replaced every interval), or said gone; nothing of
    // the list asked about is kept across the question (AddressSanitizer watches this test).
    void openAcrossTheQuestion() {
        ScriptedPark park;
        park.trackers = {named("t1", "socket://127.0.0.1:5001"), named("t2", "socket://127.0.0.1:5002"),
                         named("t3", "socket://127.0.0.1:5003")};
        QStringList taken;
        ParkHandover handover(park, {[&taken](const QString& port) { taken << port; },
                                     [](const QString&, std::function<void()> done) { done(); }});
        QStringList asked;
        // Replaced while asked: t2 now stands first, t1 is gone.
        const ParkHandover::Question replacing = [&](const QString& name, const QString& port) {
            asked << name + ' ' + port;
            park.replace({named("t2", "socket://127.0.0.1:5002"), named("t3", "socket://127.0.0.1:5003")});
            return true;
        };
        QCOMPARE(handover.openAsked(1, replacing), ParkHandover::Asked::Opened);
        QCOMPARE(asked, QStringList{"t2 socket://127.0.0.1:5002"});
        QCOMPARE(handover.opened(), 0);
        QCOMPARE(taken, QStringList{"socket://127.0.0.1:5002"});
        handover.back();

        // The one asked about is gone once the answer comes: nothing is opened.
        const ParkHandover::Question removing = [&](const QString&, const QString&) {
            park.replace({named("t9", "socket://127.0.0.1:5009")});
            return true;
        };
        park.trackers = {named("t3", "socket://127.0.0.1:5003")};
        QCOMPARE(handover.openAsked(0, removing), ParkHandover::Asked::Gone);
        QCOMPARE(handover.opened(), -1);
        QCOMPARE(taken.size(), 1);
        // Declined: nothing.
        QCOMPARE(handover.openAsked(0, [](const QString&, const QString&) { return false; }),
                 ParkHandover::Asked::Declined);
        QCOMPARE(handover.opened(), -1);
        QCOMPARE(taken.size(), 1);
    }

    // Health on the poller's clock: stalled when a due tracker has waited more than three
    // intervals (and 10 s), unhealthy when none of the trackers asked answers, else ok; paused
    // trackers and those not asked yet count for neither.
    void health_data() {
        QTest::addColumn<QList<TrackerState>>("trackers");
        QTest::addColumn<bool>("healthy");
        QTest::addColumn<QString>("reason");
        const qint64 now = 1'000'000;
        const auto tracker = [now](bool asked, bool up, qint64 dueAgoMs, bool paused = false) {
            TrackerState t;
            t.asked = asked;
            t.up = up;
            t.paused = paused;
            t.schedule.nextAskMs = now - dueAgoMs;
            return t;
        };
        QTest::newRow("starting") << QList<TrackerState>{tracker(false, false, -500), tracker(false, false, 0)}
                                  << true << "ok";
        QTest::newRow("one answers") << QList<TrackerState>{tracker(true, true, -5000), tracker(true, false, -9000)}
                                     << true << "ok";
        QTest::newRow("none answers")
            << QList<TrackerState>{tracker(true, false, -5000), tracker(true, false, -9000), tracker(false, false, 0)}
            << false << "no tracker answers: 2 asked, none answered";
        QTest::newRow("due two intervals ago")
            << QList<TrackerState>{tracker(true, true, 20'000)} << true << "ok";
        QTest::newRow("stalled") << QList<TrackerState>{tracker(true, true, 20'001), tracker(true, true, 0)}
                                 << false << "stalled: 1 of 2 trackers not asked for more than 3 intervals";
        QTest::newRow("paused long ago")
            << QList<TrackerState>{tracker(true, false, 900'000, true), tracker(true, true, 0)} << true << "ok";
    }
    void health() {
        QFETCH(QList<TrackerState>, trackers);
        QFETCH(bool, healthy);
        QFETCH(QString, reason);
        const ParkHealth h = HealthOf(trackers, 10'000, 1'000'000);
        QCOMPARE(h.reason, reason);
        QCOMPARE(h.healthy, healthy);
        QCOMPARE(HealthOf(trackers, 10'000, 1'000'000, false).healthy, false);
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
