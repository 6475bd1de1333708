// korvactl serve end to end: the real program against a virtual park on
// 127.0.0.1, asked over HTTP as Prometheus and the park window ask it, with a
// private settings store; and the HTTP server's limits, in-process with short
// ones. Every process ends with the test.
#include "BlockHelpers.h"
#include "ParkProcesses.h"
#include "TrackerPark.h"
#include "params/ParamFile.h"
#include "park/ParkPoller.h"
#include "serve/ParkHttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {
struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

Run korvactl(const QStringList& args) {
    QProcess p;
    EndsWithTest(p);
    p.start(KORVACTL, args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Samples of a metric in a rendered text whose line ends with `value`.
int samplesWith(const QByteArray& metrics, const QByteArray& metric, const QByteArray& value) {
    int n = 0;
    for (const QByteArray& line : metrics.split('\n'))
        if (line.startsWith(metric + '{') && line.endsWith("} " + value)) ++n;
    return n;
}

QJsonObject trackerIn(const QByteArray& trackersJson, const QString& name) {
    for (const QJsonValue& t : QJsonDocument::fromJson(trackersJson).object()["trackers"].toArray())
        if (t["tracker"].toString() == name) return t.toObject();
    return {};
}

// What a raw client gets on a connection before the server closes it (or timeoutMs pass).
QByteArray untilClosed(QTcpSocket& s, int timeoutMs = 20000) {
    QByteArray got;
    QSignalSpy closed(&s, &QTcpSocket::disconnected);
    if (s.state() == QAbstractSocket::ConnectedState) closed.wait(timeoutMs);
    got += s.readAll();
    return got;
}
} // namespace

class TestServe : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString golden;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        golden = dir.filePath("golden.json");
        QCOMPARE(WriteParamFile(golden, defaultBlock(), gears(), BlockSource::Defaults, QDateTime::currentDateTime()),
                 QString());
        QVERIFY(writeFile(dir.filePath("park.txt"), "t1 socket://127.0.0.1:4001\n"));
        QVERIFY(
            writeFile(dir.filePath("bad.txt"), "t1 socket://127.0.0.1:4001\nt1 socket://127.0.0.1:4002\n"));
    }

    // A wrong command line, inventory or golden file: exit status 2, the reason, nothing served.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        const QString park = dir.filePath("park.txt");
        QTest::newRow("no inventory") << QStringList{} << "serve needs an INVENTORY";
        QTest::newRow("two inventories") << QStringList{park, park} << "serve takes one INVENTORY";
        QTest::newRow("unknown option")
            << QStringList{park, "--every", "3"} << "serve: unknown option --every";
        QTest::newRow("interval 0") << QStringList{park, "--interval", "0"}
                                    << "--interval takes a whole number from 1 to 86400";
        QTest::newRow("interval missing")
            << QStringList{park, "--interval"} << "serve: --interval needs a value";
        QTest::newRow("jobs") << QStringList{park, "--jobs", "300"}
                              << "--jobs takes a whole number from 1 to 256";
        QTest::newRow("host name") << QStringList{park, "--listen", "localhost:9877"}
                                   << "--listen takes ADDRESS:PORT with an IPv4 address";
        QTest::newRow("port too big")
            << QStringList{park, "--listen", "127.0.0.1:65536"} << "--listen takes ADDRESS:PORT";
        QTest::newRow("IPv6 without brackets")
            << QStringList{park, "--listen", "::1:9877"} << "--listen takes ADDRESS:PORT";
        QTest::newRow("keys without golden")
            << QStringList{park, "--except", "serno"}
            << "--except, --only-keys and --drift-interval go with --golden FILE";
        QTest::newRow("unknown key") << QStringList{park, "--golden", golden, "--except", "colour"}
                                     << "colour";
        QTest::newRow("no golden file")
            << QStringList{park, "--golden", dir.filePath("none.json")} << "golden file: ";
        QTest::newRow("a port") << QStringList{park, "--port", "/dev/ttyUSB0"}
                                << "--port does not go with it";
        QTest::newRow("faulty inventory")
            << QStringList{dir.filePath("bad.txt")} << "bad.txt:2: name t1 is named on line 1 already";
        QTest::newRow("no inventory file") << QStringList{dir.filePath("none.txt")} << "none.txt";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const Run r = korvactl(QStringList{"serve"} + args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(said.toUtf8()), r.err);
        QCOMPARE(r.out, QByteArray());
        // The same in JSON on standard output.
        const Run j = korvactl(QStringList{"--json", "serve"} + args);
        QCOMPARE(j.exitCode, 2);
        const QJsonObject line = QJsonDocument::fromJson(j.out).object();
        QCOMPARE(line["status"].toString(), "usage");
        QVERIFY2(line["error"].toString().contains(said), j.out);
    }

    void helpAndListenFault() {
        Run r = korvactl({"help", "serve"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("(127.0.0.1:9877)"), r.out);
        QCOMPARE(korvactl({"serve", "--help"}).out, r.out);

        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        r = korvactl({"serve", dir.filePath("park.txt"), "--listen",
                      QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(
            r.err.contains(
                QStringLiteral("cannot listen on http://127.0.0.1:%1: ").arg(taken.serverPort()).toUtf8()),
            r.err);
    }

    // A park served: the metrics as Prometheus reads them, each tracker's JSON exactly as the single
    // commands print theirs, only GET on three paths, a technician taking a line and giving it
    // back, and the end on SIGTERM.
    void servesAPark() {
        VirtualTrackers park;
        QVERIFY(park.start(KORVA_TRACKER, 6,
                           {"--park", "6", "--drift", "1", "--inventory", dir.filePath("six.txt")}));
        MonitorProcess monitor;
        QVERIFY(monitor.start(
            KORVACTL, {dir.filePath("six.txt"), "--interval", "1", "--jobs", "3", "--golden", golden}));
        const QString drifted = TrackerPark::Name(TrackerPark::DriftedIndices(6, 1).first(), 6);
        const QString t2 = TrackerPark::Name(1, 6), t3 = TrackerPark::Name(2, 6);
        QTRY_VERIFY_WITH_TIMEOUT(
            samplesWith(HttpRequest(monitor.url + "/metrics").body, "korva_tracker_up", "1") == 6, 30000);

        const HttpAnswer health = HttpRequest(monitor.url + "/healthz");
        QCOMPARE(health.status, 200);
        QCOMPARE(health.body, QByteArray("ok\n"));

        const HttpAnswer metrics = HttpRequest(monitor.url + "/metrics");
        QCOMPARE(metrics.status, 200);
        QCOMPARE(metrics.contentType, QByteArray("text/plain; version=0.0.4; charset=utf-8"));
        QVERIFY2(metrics.body.contains("korva_tracker_param_drift_keys{tracker=\"" + drifted.toUtf8() +
                                       "\",group=\"\"} 2\n"),
                 metrics.body);
        QCOMPARE(samplesWith(metrics.body, "korva_tracker_param_drift_keys", "0"), 5);
        if (!QStandardPaths::findExecutable("promtool").isEmpty()) {
            QProcess promtool;
            promtool.start("promtool", {"check", "metrics"});
            QVERIFY(promtool.waitForStarted());
            promtool.write(metrics.body);
            promtool.closeWriteChannel();
            QVERIFY(promtool.waitForFinished(30000));
            QVERIFY2(promtool.exitCode() == 0,
                     promtool.readAllStandardError() + promtool.readAllStandardOutput());
        }

        // /trackers.json holds what the single commands print for that tracker.
        const HttpAnswer trackers = HttpRequest(monitor.url + "/trackers.json");
        QCOMPARE(trackers.status, 200);
        QCOMPARE(trackers.contentType, QByteArray("application/json"));
        const QJsonObject second = trackerIn(trackers.body, t2);
        QCOMPARE(second["up"].toBool(), true);
        QCOMPARE(second["port"].toString(), park.ports[1]);
        Run single = korvactl({"--port", park.ports[1], "--json", "whoami"});
        QCOMPARE(single.exitCode, 0);
        QCOMPARE(second["results"]["whoami"].toObject(), QJsonDocument::fromJson(single.out).object());
        single = korvactl({"--port", park.ports[1], "--json", "get-adc", "volts"});
        QCOMPARE(QJsonDocument::fromJson(single.out).object().keys(),
                 second["results"]["get-adc"].toObject().keys());
        const QJsonObject driftedResults = trackerIn(trackers.body, drifted)["results"].toObject();
        QCOMPARE(driftedResults["params diff"]["status"].toString(), "drifted");

        // Only GET, only the three paths.
        for (const QByteArray path :
             {"/", "/metric", "/metrics/x", "/trackers", "/healthz/", "/metrics.txt"}) {
            const HttpAnswer a = HttpRequest(monitor.url + path);
            QVERIFY2(a.status == 404, path + ": " + QByteArray::number(a.status));
        }
        for (const QByteArray verb : {"POST", "PUT", "DELETE", "PATCH", "HEAD"})
            for (const char* path : {"/metrics", "/trackers.json", "/healthz"}) {
                const HttpAnswer a = HttpRequest(monitor.url + path, verb);
                QVERIFY2(a.status == 405, verb + ' ' + path + ": " + QByteArray::number(a.status));
                QCOMPARE(a.header("allow"), QByteArray("GET"));
            }

        // An oversized request is cut off unanswered; the monitor serves on.
        QTcpSocket big;
        big.connectToHost(QHostAddress::LocalHost, quint16(QUrl(monitor.url).port()));
        QVERIFY(big.waitForConnected(10000));
        big.write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + QByteArray(256 * 1024, 'x') +
                  "\r\n\r\n");
        QCOMPARE(untilClosed(big), QByteArray());
        QCOMPARE(HttpRequest(monitor.url + "/healthz").status, 200);

        // A technician's program takes t3's line (the virtual tracker gives it to the newest
        // client): the monitor says t3 is down, and once the line is free again that it answers.
        QTcpSocket technician;
        technician.connectToHost(QHostAddress::LocalHost, park.port(2));
        QVERIFY(technician.waitForConnected(10000));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += monitor.process.readAllStandardError())
                .contains("korvactl serve: " + t3.toUtf8() +
                          " is down: connection lost (connection closed by the gateway)\n"),
            15000);
        technician.abort();
        QTRY_VERIFY_WITH_TIMEOUT((said += monitor.process.readAllStandardError())
                                     .contains("korvactl serve: " + t3.toUtf8() + " answers again\n"),
                                 30000);

        monitor.process.terminate();
        QVERIFY(monitor.process.waitForFinished(15000));
        QCOMPARE(monitor.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.process.exitCode(), 0);
        QVERIFY(
            monitor.process.readAllStandardError().endsWith("korvactl serve: stopped; every line closed\n"));
    }

    // SIGINT while an exchange waits on a tracker that never answers: the monitor ends at once
    // with exit 0, and the tracker's line is closed.
    void endsWhileAsking() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QVERIFY(writeFile(dir.filePath("silent.txt"),
                          QStringLiteral("s1 socket://127.0.0.1:%1\n").arg(silent.serverPort()).toUtf8()));
        MonitorProcess monitor;
        QVERIFY(monitor.start(KORVACTL, {dir.filePath("silent.txt"), "--interval", "1"}));
        QVERIFY(silent.waitForNewConnection(15000));
        QTcpSocket* line = silent.nextPendingConnection();
        QTRY_VERIFY_WITH_TIMEOUT(line->bytesAvailable() > 0, 15000); // a call waits for its reply
        ::kill(pid_t(monitor.process.processId()), SIGINT);
        QVERIFY(monitor.process.waitForFinished(15000));
        QCOMPARE(monitor.process.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(line->state(), QAbstractSocket::UnconnectedState, 10000);
    }

    // A line to every tracker is an open file each: a soft limit below that is raised, and a hard
    // one is said with what the park needs.
    void openFileLimit() {
        VirtualTrackers park;
        QVERIFY(park.start(KORVA_TRACKER, 60,
                           {"--park", "60", "--pace-baud", "0", "--inventory", dir.filePath("sixty.txt")}));
        const auto serve = [this](const QString& limits) {
            auto monitor = std::make_unique<MonitorProcess>();
            monitor->process.start(
                "bash", {"-c", limits + "; exec \"$0\" serve --listen 127.0.0.1:0 \"$1\" --interval 1",
                         KORVACTL, dir.filePath("sixty.txt")});
            const QString first = monitor->readLines(1).value(0);
            monitor->url = QRegularExpression("http://127\\.0\\.0\\.1:\\d+").match(first).captured(0);
            return monitor;
        };
        const auto soft = serve("ulimit -Sn 40 && ulimit -Hn 4096");
        QVERIFY(!soft->url.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(
            samplesWith(HttpRequest(soft->url + "/metrics").body, "korva_tracker_up", "1"), 60, 30000);
        QVERIFY(soft->stop());
        QCOMPARE(soft->process.exitCode(), 0);
        const QByteArray softSaid = soft->process.readAllStandardError();
        QVERIFY2(!softSaid.contains("open files"), softSaid);

        const auto hard = serve("ulimit -n 40");
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += hard->process.readAllStandardError())
                .contains("korvactl serve: 60 trackers need about 188 open files; the limit is 40, so some "
                          "cannot be "
                          "reached (raise it: ulimit -n, or LimitNOFILE= of the service)\n"),
            15000);
        QVERIFY(hard->stop());
    }

    // A client that trickles a request, a byte at a time, never finishing it: its request time
    // counts from the first byte, so it is cut off once that is up, however often bytes come.
    void tricklingRequestIsCutOff() {
        ParkPoller none({}, PollSettings{});
        GuardedTcpServer::Limits limits;
        limits.requestMs = 300;
        limits.idleMs = 60'000;
        ParkHttp http(none, limits);
        QString error;
        QVERIFY2(http.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));
        QTcpSocket trickle;
        trickle.connectToHost(QHostAddress::LocalHost, http.port());
        QVERIFY(trickle.waitForConnected(10000));
        const QByteArray request = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(200, 'x');
        int sent = 0;
        QTimer drip;
        QObject::connect(&drip, &QTimer::timeout, &trickle, [&] {
            if (sent < request.size() && trickle.state() == QAbstractSocket::ConnectedState)
                trickle.write(request.mid(sent++, 1));
        });
        drip.start(50);
        QTRY_COMPARE_WITH_TIMEOUT(trickle.state(), QAbstractSocket::UnconnectedState, 5000);
        QVERIFY2(sent < 60, qPrintable(QString::number(sent))); // 3 s of bytes at the most, not 10
        QCOMPARE(http.socket().cutOff(), 1);
    }

    // The HTTP server's limits, short ones in-process: a request that does not finish, a client
    // that says nothing, too many connections. A whole request is answered and kept alive.
    void limitsCutOff() {
        ParkPoller none({}, PollSettings{});
        GuardedTcpServer::Limits limits;
        limits.maxConnections = 3;
        limits.requestMs = 300;
        limits.idleMs = 600;
        limits.maxRequestBytes = 1024;
        ParkHttp http(none, limits);
        QString error;
        QVERIFY2(http.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));
        const auto connect = [&http](QTcpSocket& s) {
            s.connectToHost(QHostAddress::LocalHost, http.port());
            return s.waitForConnected(10000);
        };

        QTcpSocket whole;
        QVERIFY(connect(whole));
        whole.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(whole.bytesAvailable() > 0 && whole.peek(4096).endsWith("ok\n"), 10000);
        QVERIFY(whole.readAll().startsWith("HTTP/1.1 200 OK"));
        whole.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); // the same connection again
        QTRY_VERIFY_WITH_TIMEOUT(whole.peek(4096).endsWith("ok\n"), 10000);
        QCOMPARE(http.socket().cutOff(), 0);

        QTcpSocket slow;
        QVERIFY(connect(slow));
        slow.write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n"); // and never the end of it
        QCOMPARE(untilClosed(slow), QByteArray());
        QCOMPARE(http.socket().cutOff(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(http.socket().connections(), 1, 10000); // the cut one is gone
        QTcpSocket a, b, c;
        QVERIFY(connect(a) && connect(b));
        QTRY_COMPARE(http.socket().connections(), 3); // whole, a, b
        QVERIFY(connect(c));
        QCOMPARE(untilClosed(c), QByteArray()); // the fourth at once
        QCOMPARE(http.socket().cutOff(), 2);

        // A request past its size is cut off as it grows, long before its time is up.
        limits.requestMs = limits.idleMs = 120'000;
        ParkHttp patient(none, limits);
        QVERIFY2(patient.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));
        QTcpSocket big;
        big.connectToHost(QHostAddress::LocalHost, patient.port());
        QVERIFY(big.waitForConnected(10000));
        big.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + QByteArray(4096, 'x') + "\r\n\r\n");
        QCOMPARE(untilClosed(big), QByteArray());
        QCOMPARE(patient.socket().cutOff(), 1);

        // Idle connections are closed, the kept-alive one too.
        QCOMPARE(untilClosed(a), QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(whole.state(), QAbstractSocket::UnconnectedState, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(http.socket().connections(), 0, 10000);
    }
};

QTEST_GUILESS_MAIN(TestServe)
#include "test_serve.moc"
