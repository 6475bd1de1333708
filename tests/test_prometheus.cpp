// korvactl serve as a control room sees it: a real Prometheus (Debian's) scrapes
// the monitor every second on 127.0.0.1, with its storage in a temporary folder and
// the package's alert rules (the down alert's wait made short), and its HTTP API
// answers for the park: which trackers are down, which drifted, where a tracker
// stands, which alerts fire. Then two parks, two monitors and one Prometheus.
// Every process (parks, monitors, Prometheus) ends with the test.
#include "ParkProcesses.h"
#include "TrackerPark.h"
#include "params/ParamFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {
bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QString hostPort(const QString& url) {
    return url.mid(QStringLiteral("http://").size());
}

// A Prometheus of the test's own: its configuration, its storage and its port.
class Prometheus : public TestProcess {
public:
    QString url;
    bool start(const QString& folder, const QByteArray& config) {
        if (!writeFile(folder + "/prometheus.yml", config)) return false;
        for (int attempt = 0; attempt < 3; ++attempt) { // the free port may be taken meanwhile
            const quint16 port = FreeLocalPort();
            url = QStringLiteral("http://127.0.0.1:%1").arg(port);
            process.start(PROMETHEUS, {"--config.file=" + folder + "/prometheus.yml",
                                       "--storage.tsdb.path=" + folder + "/data",
                                       QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port),
                                       "--log.level=warn"});
            if (!process.waitForStarted(10000)) return false;
            QTest::qWaitFor(
                [this] {
                    return process.state() != QProcess::Running ||
                           HttpRequest(url + "/-/ready", "GET", 2000).status == 200;
                },
                60000);
            if (process.state() == QProcess::Running) return true;
            process.waitForFinished();
        }
        return false;
    }
    // An instant query's result vector ([] when it fails).
    QJsonArray query(const QString& promql) const {
        QUrlQuery q;
        q.addQueryItem("query", promql);
        const HttpAnswer a = HttpRequest(url + "/api/v1/query?" + q.toString(QUrl::FullyEncoded));
        const QJsonObject o = QJsonDocument::fromJson(a.body).object();
        return o["status"].toString() == "success" ? o["data"]["result"].toArray() : QJsonArray();
    }
    // The values of one label over a query's result.
    QSet<QString> label(const QString& promql, const QString& name) const {
        QSet<QString> out;
        for (const QJsonValue& r : query(promql))
            out.insert(r["metric"][name].toString());
        return out;
    }
};

QByteArray scrapeJob(const QString& park, const QString& monitorUrl) {
    return QStringLiteral("  - job_name: korva-%1\n"
                          "    static_configs:\n"
                          "      - targets: ['%2']\n"
                          "        labels: {park: %1}\n")
        .arg(park, hostPort(monitorUrl))
        .toUtf8();
}

const QByteArray Global = "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n";

struct Run {
    int exitCode = -1;
    QJsonObject json;
};
Run korvactl(const QStringList& args) {
    QProcess p;
    EndsWithTest(p);
    p.start(KORVACTL, args);
    Run r;
    if (p.waitForFinished(60000)) {
        r.exitCode = p.exitCode();
        r.json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    } else {
        p.kill();
        p.waitForFinished();
    }
    return r;
}
} // namespace

class TestPrometheus : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        if (QString(PROMETHEUS).isEmpty()) QSKIP("prometheus is not installed (scripts/install-deps.sh)");
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    }

    // A park of 30 on 127.0.0.1, 2 of them drifted, 3 stopped while Prometheus watches.
    void parkInPrometheus() {
        VirtualTrackers park; // 27 in one park, and 3 on their own that the test stops
        QVERIFY(park.start(KORVA_TRACKER, 27, {"--park", "27", "--drift", "2"}));
        VirtualTrackers single[3];
        QStringList lines;
        for (int i = 0; i < 27; ++i)
            lines << TrackerPark::Name(i, 30) + ' ' + park.ports[i];
        QSet<QString> stopped;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(single[i].startOne(KORVA_TRACKER, 0));
            lines << TrackerPark::Name(27 + i, 30) + ' ' + single[i].ports[0];
            stopped.insert(TrackerPark::Name(27 + i, 30));
        }
        QVERIFY(writeFile(dir.filePath("park.txt"), lines.join('\n').toUtf8() + '\n'));
        QSet<QString> drifted;
        for (int i : TrackerPark::DriftedIndices(27, 2))
            drifted.insert(TrackerPark::Name(i, 30));
        const QString golden = dir.filePath("golden.json");
        QCOMPARE(korvactl({"params", "export", golden, "--from", "defaults"}).exitCode, 0);

        // One tracker is sent somewhere before the monitor starts.
        const QString t05 = TrackerPark::Name(4, 30);
        QCOMPARE(korvactl({"--port", park.ports[4], "set-mode", "REMOTE"}).exitCode, 0);
        QCOMPARE(korvactl({"--port", park.ports[4], "set-pos", "12.5", "20.75"}).exitCode, 0);

        MonitorProcess monitor;
        QVERIFY(monitor.start(
            KORVACTL, {dir.filePath("park.txt"), "--interval", "1", "--jobs", "8", "--golden", golden}));
        // The package's rules, the down alert after 3 s instead of 5 minutes.
        QFile rules(KORVA_ALERTS);
        QVERIFY(rules.open(QIODevice::ReadOnly));
        QByteArray testRules = rules.readAll();
        const qsizetype down = testRules.indexOf("alert: KorvaTrackerDown");
        QVERIFY(down > 0);
        testRules.replace(testRules.indexOf("for: 5m", down), 7, "for: 3s");
        QVERIFY(writeFile(dir.filePath("rules.yml"), testRules));
        Prometheus prometheus;
        QVERIFY(prometheus.start(dir.path(), Global + "rule_files: ['" + dir.filePath("rules.yml").toUtf8() +
                                                 "']\nscrape_configs:\n" + scrapeJob("north", monitor.url)));

        QTRY_COMPARE_WITH_TIMEOUT(prometheus.query("korva_tracker_up == 1").size(), 30, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.label("korva_tracker_param_drift_keys > 0", "tracker"), drifted,
                                  30000);
        QCOMPARE(prometheus.query("korva_tracker_param_drift_keys == 0").size(), 28);

        // Stopped: exactly those three are down, and their alert fires.
        for (VirtualTrackers& s : single)
            QVERIFY(s.stop());
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.label("korva_tracker_up == 0", "tracker"), stopped, 30000);
        const QJsonArray count = prometheus.query("count(korva_tracker_up == 0) == 3");
        QCOMPARE(count.size(), 1);
        QCOMPARE(count[0]["value"][1].toString(), "3");
        QTRY_COMPARE_WITH_TIMEOUT(
            prometheus.label("ALERTS{alertname=\"KorvaTrackerDown\",alertstate=\"firing\"}", "tracker"),
            stopped, 30000);
        QCOMPARE(prometheus.label("ALERTS{alertname=\"KorvaTrackerDown\",alertstate=\"firing\"}", "park"),
                 QSet<QString>{"north"});

        // Where t05 stands, as korvactl get-pos reads it from the tracker itself (which takes its
        // line from the monitor for a moment).
        const auto prometheusPosition = [&prometheus, &t05] {
            QMap<QString, double> out;
            for (const QJsonValue& r :
                 prometheus.query("korva_tracker_position_degrees{tracker=\"" + t05 + "\",kind=\"current\"}"))
                out.insert(r["metric"]["axis"].toString(), r["value"][1].toString().toDouble());
            return out;
        };
        const QMap<QString, double> target{{"pa", 12.5}, {"sa", 20.75}};
        QTRY_COMPARE_WITH_TIMEOUT(prometheusPosition(), target, 60000); // it has got there
        const Run read = korvactl({"--port", park.ports[4], "--json", "get-pos"});
        QCOMPARE(read.exitCode, 0);
        const QJsonObject current = read.json["current"]["tracker"].toObject();
        const QMap<QString, double> fromTracker{{"pa", current["pa"].toDouble()},
                                                {"sa", current["sa"].toDouble()}};
        QCOMPARE(fromTracker, target);
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.query("korva_tracker_up{tracker=\"" + t05 + "\"} == 1").size(),
                                  1, 30000);
        QCOMPARE(prometheusPosition(), fromTracker);
    }

    // The package's rules over a park of 30 (one port refused, one drifted tracker on its own):
    // a drifted tracker down for a minute keeps its drift alert firing; a monitor restarted (its
    // trackers waiting for their first ask, spread over 10 s) raises no down alert, pending or
    // firing, for the trackers that answer, and the refused port's stays firing.
    void restartAndOutage() {
        VirtualTrackers park;
        QVERIFY(park.start(KORVA_TRACKER, 28, {"--park", "28", "--pace-baud", "0"}));
        VirtualTrackers drifted;
        QVERIFY(drifted.startOne(KORVA_TRACKER, 0, {"--drift", "1"}));
        const quint16 driftedPort = drifted.port();
        QStringList lines;
        for (int i = 0; i < 28; ++i)
            lines << TrackerPark::Name(i, 30) + ' ' + park.ports[i];
        lines << "drifted " + drifted.ports[0] << QStringLiteral("dead socket://127.0.0.1:%1").arg(FreeLocalPort());
        QVERIFY(writeFile(dir.filePath("thirty.txt"), lines.join('\n').toUtf8() + '\n'));
        const QString golden = dir.filePath("golden30.json");
        QCOMPARE(korvactl({"params", "export", golden, "--from", "defaults"}).exitCode, 0);

        const QString listen = QStringLiteral("127.0.0.1:%1").arg(FreeLocalPort());
        const QStringList serve{dir.filePath("thirty.txt"), "--listen", listen, "--golden", golden};
        auto monitor = std::make_unique<MonitorProcess>();
        QVERIFY(monitor->start(KORVACTL, serve + QStringList{"--interval", "1"}));
        QFile rules(KORVA_ALERTS);
        QVERIFY(rules.open(QIODevice::ReadOnly));
        QByteArray testRules = rules.readAll();
        const qsizetype down = testRules.indexOf("alert: KorvaTrackerDown");
        testRules.replace(testRules.indexOf("for: 5m", down), 7, "for: 3s");
        QVERIFY(writeFile(dir.filePath("rules30.yml"), testRules));
        QTemporaryDir folder;
        Prometheus prometheus;
        QVERIFY(prometheus.start(folder.path(), Global + "rule_files: ['" + dir.filePath("rules30.yml").toUtf8() +
                                                    "']\nscrape_configs:\n" + scrapeJob("north", "http://" + listen)));
        const QString firing = "ALERTS{alertname=\"%1\",alertstate=\"firing\"}";
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.query("korva_tracker_up == 1").size(), 29, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.label(firing.arg("KorvaTrackerDown"), "tracker"), QSet<QString>{"dead"},
                                  30000);
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.label(firing.arg("KorvaParamDrift"), "tracker").contains("drifted"), true,
                                  30000);

        // Down for a minute, its readings withheld: its drift alert fires on.
        QVERIFY(drifted.stop());
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.query("korva_tracker_up{tracker=\"drifted\"} == 0").size(), 1, 30000);
        QElapsedTimer outage;
        outage.start();
        while (outage.elapsed() < 60'000) {
            QVERIFY2(prometheus.label(firing.arg("KorvaParamDrift"), "tracker").contains("drifted"),
                     qPrintable(QStringLiteral("resolved after %1 s down").arg(outage.elapsed() / 1000)));
            QTest::qWait(2000); // a sample every two scrapes, not a wait for an event
        }
        QVERIFY(drifted.startOne(KORVA_TRACKER, driftedPort, {"--drift", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.query("korva_tracker_up{tracker=\"drifted\"} == 1").size(), 1, 30000);
        QVERIFY(prometheus.label(firing.arg("KorvaParamDrift"), "tracker").contains("drifted"));
        const auto downAlerts = [&prometheus] {
            QSet<QString> alerting;
            for (const QJsonValue& r : prometheus.query("ALERTS{alertname=\"KorvaTrackerDown\"}"))
                alerting.insert(r["metric"]["tracker"].toString() + ' ' + r["metric"]["alertstate"].toString());
            return alerting;
        };
        QTRY_COMPARE_WITH_TIMEOUT(downAlerts(), QSet<QString>{"dead firing"}, 30000); // it answers again

        // The monitor restarted, its first asks spread over 10 s: no down alert but the dead one's.
        QVERIFY(monitor->stop());
        monitor = std::make_unique<MonitorProcess>();
        QVERIFY(monitor->start(KORVACTL, serve + QStringList{"--interval", "10"}));
        QElapsedTimer restart;
        restart.start();
        while (restart.elapsed() < 15'000) {
            QCOMPARE(downAlerts(), QSet<QString>{"dead firing"});
            QTest::qWait(1000); // a sample every scrape
        }
        QTRY_COMPARE_WITH_TIMEOUT(prometheus.query("korva_tracker_up == 1").size(), 29, 30000);
    }

    // Beyond one machine: two parks, each with its monitor, one Prometheus; every tracker of both
    // under its own park label, the same names in both parks kept apart.
    void twoMonitorsOnePrometheus() {
        VirtualTrackers north, south;
        QVERIFY(north.start(KORVA_TRACKER, 5, {"--park", "5", "--inventory", dir.filePath("north.txt")}));
        QVERIFY(south.start(KORVA_TRACKER, 4, {"--park", "4", "--inventory", dir.filePath("south.txt")}));
        MonitorProcess northMonitor, southMonitor;
        QVERIFY(northMonitor.start(KORVACTL, {dir.filePath("north.txt"), "--interval", "1"}));
        QVERIFY(southMonitor.start(KORVACTL, {dir.filePath("south.txt"), "--interval", "1"}));
        QTemporaryDir folder;
        Prometheus prometheus;
        QVERIFY(prometheus.start(folder.path(), Global + "scrape_configs:\n" +
                                                    scrapeJob("north", northMonitor.url) +
                                                    scrapeJob("south", southMonitor.url)));

        const auto upByPark = [&prometheus] {
            QMap<QString, QString> out;
            for (const QJsonValue& r : prometheus.query("count by (park) (korva_tracker_up == 1)"))
                out.insert(r["metric"]["park"].toString(), r["value"][1].toString());
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(upByPark(), (QMap<QString, QString>{{"north", "5"}, {"south", "4"}}),
                                  60000);
        QSet<QString> seen, expected;
        for (const QJsonValue& r : prometheus.query("korva_tracker_info"))
            seen.insert(r["metric"]["park"].toString() + '/' + r["metric"]["tracker"].toString() + ' ' +
                        r["metric"]["port"].toString());
        for (int i = 0; i < 5; ++i)
            expected.insert("north/" + TrackerPark::Name(i, 5) + ' ' + north.ports[i]);
        for (int i = 0; i < 4; ++i)
            expected.insert("south/" + TrackerPark::Name(i, 4) + ' ' + south.ports[i]);
        QCOMPARE(seen, expected);
    }
};

QTEST_GUILESS_MAIN(TestPrometheus)
#include "test_prometheus.moc"
