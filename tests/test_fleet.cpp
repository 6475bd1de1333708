// korvactl fleet end to end: the real program against a virtual park of 20
// trackers (3 of them drifted) and a few misbehaving virtual trackers, all on
// 127.0.0.1, with a private settings store. Every run is bounded: a hang fails.
#include "Blackhole.h"
#include "BlockHelpers.h"
#include "CommandTable.h"
#include "ParkProcesses.h"
#include "ScriptedTcpPeer.h"
#include "TcpTracker.h"
#include "TrackerListener.h"
#include "TrackerModel.h"
#include "TrackerPark.h"
#include "TrackerServer.h"
#include "WireBytes.h"
#include "params/BlockCompare.h"
#include "params/ParamFile.h"
#include "park/Inventory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int ParkSize = 20;
constexpr int Drifted = 3;

struct Run {
    int exitCode = -1;
    QList<QJsonObject> lines; // standard output, one object a line (--json)
    QByteArray out, err;
    qint64 wallMs = 0;

    QJsonObject of(const QString& name) const {
        for (const QJsonObject& o : lines)
            if (o["tracker"].toString() == name) return o;
        return {};
    }
    QSet<QString> withStatus(const QString& status) const {
        QSet<QString> names;
        for (const QJsonObject& o : lines)
            if (o["status"].toString() == status) names.insert(o["tracker"].toString());
        return names;
    }
};

QByteArray inventoryOf(const QList<QPair<QString, QString>>& trackers) {
    QByteArray text;
    for (const auto& [name, port] : trackers)
        text += (name + u' ' + port + u'\n').toUtf8();
    return text;
}

// The worker threads of a running korvactl fleet: every thread but its main one.
int workerThreads(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return threads.contains(QString::number(pid)) ? int(threads.size()) - 1 : 0;
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A park of its own, for a test that changes its trackers: they answer at once, and end
// with the test.
struct OwnPark {
    QProcess process;
    QStringList ports;
    OwnPark(int count, const QString& inventory) {
        EndsWithTest(process);
        process.start(KORVA_TRACKER, {"--park", QString::number(count), "--tcp", "127.0.0.1:0", "--pace-baud",
                                      "0", "--inventory", inventory, "--log-level", "0"});
        while (ports.size() < count && process.waitForReadyRead(10000))
            while (process.canReadLine())
                ports << QString::fromLatin1(process.readLine()).trimmed();
    }
    ~OwnPark() {
        process.terminate();
        process.waitForFinished(5000);
    }
};

// Every value of a JSON object by its path ("target/tracker/pa"); lists are values.
void flatten(const QJsonObject& o, const QString& path, QMap<QString, QJsonValue>& out) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString p = path.isEmpty() ? it.key() : path + u'/' + it.key();
        if (it.value().isObject())
            flatten(it.value().toObject(), p, out);
        else
            out.insert(p, it.value());
    }
}
} // namespace

class TestFleet : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QProcess park;
    QStringList parkPorts;
    QString inventory, golden;
    // Misbehaving trackers, each its own process: started by name, ended at the end.
    std::map<QString, std::unique_ptr<QProcess>> odd;
    QHash<QString, QString> oddPorts;

    Run fleet(const QStringList& args) { return korvactl(QStringList{"fleet"} + args); }

    // korvactl while this process serves a tracker of its own: the event loop runs meanwhile.
    Run serving(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(KORVACTL, args);
        if (!finished.wait(60000)) p.kill();
        Run r;
        r.exitCode = finished.isEmpty() ? -1 : p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    // korvactl with the test's settings store, in the test's folder.
    Run korvactl(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        QElapsedTimer wall;
        wall.start();
        p.start(KORVACTL, args);
        const bool finished = p.waitForFinished(60000);
        if (!finished) p.kill();
        Run r;
        r.wallMs = wall.elapsed();
        r.exitCode = finished ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        for (const QByteArray& line : r.out.split('\n'))
            if (!line.isEmpty()) r.lines << QJsonDocument::fromJson(line).object();
        return r;
    }

    // An inventory of the ports given, named t1, t2, ...
    QString inventoryOfPorts(const QString& file, const QStringList& ports) {
        QList<QPair<QString, QString>> trackers;
        for (int i = 0; i < ports.size(); ++i)
            trackers << QPair{QStringLiteral("t%1").arg(i + 1), ports[i]};
        const QString path = dir.filePath(file);
        return writeFile(path, inventoryOf(trackers)) ? path : QString();
    }

    QString startOdd(const QString& name, const QStringList& faults) {
        auto p = std::make_unique<QProcess>();
        EndsWithTest(*p);
        p->start(KORVA_TRACKER, QStringList{"--tcp", "127.0.0.1:0", "--log-level", "0"} + faults);
        if (!p->waitForReadyRead(10000)) return {};
        const QString port = QString::fromLatin1(p->readLine()).trimmed();
        odd[name] = std::move(p);
        oddPorts[name] = port;
        return port;
    }

    QString parkName(int i) const { return TrackerPark::Name(i, ParkSize); }
    QSet<QString> driftedNames() const {
        QSet<QString> names;
        for (int i : TrackerPark::DriftedIndices(ParkSize, Drifted))
            names.insert(parkName(i));
        return names;
    }
    // An inventory of the named park trackers and odd ones, in the order given.
    QString inventoryFile(const QString& file, const QStringList& names) {
        QList<QPair<QString, QString>> trackers;
        for (const QString& n : names) {
            const int i = n.startsWith('t') ? n.mid(1).toInt() - 1 : -1;
            trackers << QPair{n, i >= 0 ? parkPorts[i] : oddPorts[n]};
        }
        const QString path = dir.filePath(file);
        return writeFile(path, inventoryOf(trackers)) ? path : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        inventory = dir.filePath("park.txt");
        EndsWithTest(park);
        park.start(KORVA_TRACKER, {"--park", QString::number(ParkSize), "--tcp", "127.0.0.1:0", "--drift",
                                   QString::number(Drifted), "--inventory", inventory, "--log-level", "0"});
        QVERIFY(park.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(park.canReadLine() || park.state() != QProcess::Running, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            (parkPorts += QString::fromLatin1(park.readAll()).split('\n', Qt::SkipEmptyParts),
             parkPorts.size()),
            ParkSize, 10000);
        // The park's golden block: the defaults, as a parameter file.
        golden = dir.filePath("golden.json");
        QCOMPARE(WriteParamFile(golden, defaultBlock(), gears(), BlockSource::Defaults,
                                QDateTime::currentDateTime()),
                 QString());
        QVERIFY(!startOdd("silent", {"--drop", "1"}).isEmpty());
        QVERIFY(!startOdd("silent2", {"--drop", "1"}).isEmpty());
        QVERIFY(!startOdd("garbage", {"--bad-checksum"}).isEmpty());
        QVERIFY(!startOdd("vanishing", {"--drift", "1", "--hang-up-on-write"}).isEmpty());
        QVERIFY(!startOdd("lostafter", {"--drift", "1", "--hang-up-after-write"}).isEmpty());
    }
    void cleanupTestCase() {
        for (auto& [name, p] : odd) {
            p->terminate();
            QVERIFY(p->waitForFinished(5000));
        }
        park.terminate();
        QVERIFY(park.waitForFinished(5000));
    }

    // The park's inventory names every tracker with its port and says which drifted.
    void parkInventory() {
        QFile f(inventory);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), ParkSize + 2);
        QStringList drifted;
        for (int i : TrackerPark::DriftedIndices(ParkSize, Drifted))
            drifted << parkName(i);
        QCOMPARE(lines[1], "# drifted blocks: " + drifted.join(' '));
        QCOMPARE(lines[2], parkName(0) + ' ' + parkPorts[0]);
        QCOMPARE(lines.last(), parkName(ParkSize - 1) + ' ' + parkPorts.last());
    }

    // Drift found, previewed, mended: diff names exactly the drifted trackers and their values,
    // a dry run changes nothing, an import saves every block and writes only where needed.
    void driftFoundAndMended() {
        Run r = fleet({inventory, "--json", "params", "diff", golden});
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.lines.size(), ParkSize);
        QCOMPARE(r.withStatus("drifted"), driftedNames());
        QCOMPARE(r.withStatus("ok").size(), ParkSize - Drifted);
        const QList<int> driftedIdx = TrackerPark::DriftedIndices(ParkSize, Drifted);
        for (int j = 0; j < Drifted; ++j) {
            const QJsonObject line = r.of(parkName(driftedIdx[j]));
            QCOMPARE(line["port"].toString(), parkPorts[driftedIdx[j]]);
            const QJsonArray differs = line["differs"].toArray();
            QStringList keys;
            for (const QJsonValue& d : differs)
                keys << d.toObject()["key"].toString();
            QCOMPARE(keys, TrackerPark::DriftedKeys(j));
            // Both values, as a parameter file holds them.
            QCOMPARE(BlockDifferences(
                         TrackerPark::DriftedBlock(j),
                         [this] {
                             Gears g;
                             FillGears(g);
                             TIROM b;
                             ReadParamFile(golden, g, b);
                             return b;
                         }(),
                         "tracker", "golden"),
                     differs);
        }
        QVERIFY(r.of(parkName(0))["differs"].toArray().isEmpty());

        // Without --json: a table and the summary line.
        r = fleet({inventory, "params", "diff", golden});
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.out.startsWith("NAME"), r.out);
        QVERIFY2(r.out.contains("\n    aofs[0]: tracker 25, golden 0\n"), r.out);
        QVERIFY2(
            r.out.contains(
                QStringLiteral("\nanswered %1, failed 0, refused 0, drifted %2, not started 0 (%1 trackers, ")
                    .arg(ParkSize)
                    .arg(Drifted)
                    .toUtf8()),
            r.out);

        // Without --yes nothing is written.
        r = fleet({inventory, "params", "import", golden, "--to", "ram"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("add --yes to write it, or --dry-run"), r.err);

        r = fleet({inventory, "--json", "params", "import", golden, "--to", "ram", "--dry-run"});
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.withStatus("drifted"), driftedNames());
        for (const QJsonObject& line : r.lines)
            QCOMPARE(line["written"].toBool(), false);
        QCOMPARE(fleet({inventory, "params", "diff", golden}).exitCode, 4); // changed nothing
        QCOMPARE(QDir(dir.path()).entryList({"korva-backup-*"}), QStringList());

        r = fleet({inventory, "--json", "params", "import", golden, "--to", "ram", "--yes"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.withStatus("ok").size(), ParkSize);
        QSet<QString> written;
        for (const QJsonObject& line : r.lines)
            if (line["written"].toBool()) written.insert(line["tracker"].toString());
        QCOMPARE(written, driftedNames());
        // Every tracker's block before, in a new backup folder named after the time.
        const QStringList folders = QDir(dir.path()).entryList({"korva-backup-*"}, QDir::Dirs);
        QCOMPARE(folders.size(), 1);
        const QDir backups(dir.filePath(folders.first()));
        QCOMPARE(backups.entryList(QDir::Files).size(), ParkSize);
        QCOMPARE(r.of(parkName(driftedIdx[0]))["backup"].toString(),
                 folders.first() + '/' + parkName(driftedIdx[0]) + ".json");
        for (int j = 0; j < Drifted; ++j) {
            Gears g;
            FillGears(g);
            TIROM saved{};
            QCOMPARE(ReadParamFile(backups.filePath(parkName(driftedIdx[j]) + ".json"), g, saved), QString());
            QVERIFY(BlockDifferences(saved, TrackerPark::DriftedBlock(j), "a", "b").isEmpty());
        }

        r = fleet({inventory, "params", "diff", golden});
        QCOMPARE(r.exitCode, 0);
        // A second import into the same backup folder would replace the first backups: refused.
        r = fleet(
            {inventory, "params", "import", golden, "--to", "ram", "--yes", "--backup", folders.first()});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("holds a backup of t01 already"), r.err);
    }

    // Misbehaving trackers each get their own line; the others are done; nothing hangs.
    void trackersThatFail() {
        Blackhole down;
        QTcpServer closed; // a port that refuses: listened on, then closed
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 refusing = closed.serverPort();
        closed.close();
        const QString file = dir.filePath("odd.txt");
        QVERIFY(
            writeFile(file, inventoryOf({{"t01", parkPorts[0]},
                                         {"silent", oddPorts["silent"]},
                                         {"garbage", oddPorts["garbage"]},
                                         {"t02", parkPorts[1]},
                                         {"refusing", QStringLiteral("socket://127.0.0.1:%1").arg(refusing)},
                                         // waits 5 s for each reply: only the deadline ends it
                                         {"slow", oddPorts["silent2"] + "?timeout=5000"},
                                         // answers no connection attempt: the deadline ends it
                                         {"down", down.url()},
                                         {"t03", parkPorts[2]}})));
        const Run r = fleet({file, "--json", "--timeout-s", "2", "whoami"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines.size(), 8);
        QCOMPARE(r.withStatus("ok"), (QSet<QString>{"t01", "t02", "t03"}));
        QCOMPARE(r.of("t02")["identity"].toString(),
                 QStringLiteral("KORVA tracker controller (virtual) 1.0"));
        QCOMPARE(r.of("silent")["error"].toString(), QStringLiteral("WhoAmI: no answer (rtimeout)"));
        QCOMPARE(r.of("garbage")["error"].toString(), QStringLiteral("WhoAmI: bad checksum (chkserr)"));
        QCOMPARE(r.of("refusing")["error"].toString(),
                 QStringLiteral("cannot open port socket://127.0.0.1:%1: connection refused").arg(refusing));
        QCOMPARE(r.of("refusing")["status"].toString(), QStringLiteral("porterror"));
        QCOMPARE(r.of("silent")["status"].toString(), QStringLiteral("rtimeout"));
        QCOMPARE(r.of("slow")["error"].toString(), QStringLiteral("no result within 2 s"));
        const double slow = r.of("slow")["seconds"].toDouble();
        QVERIFY2(slow >= 2.0 && slow < 3.0, qPrintable(QString::number(slow)));
        QCOMPARE(r.of("down")["error"].toString(), QStringLiteral("no result within 2 s"));
        const double waited = r.of("down")["seconds"].toDouble(); // not the 3 s a connection may take
        QVERIFY2(waited >= 2.0 && waited < 3.0, qPrintable(QString::number(waited)));
        QVERIFY2(r.err.contains("answered 3, failed 5, refused 0, drifted 0, not started 0 (8 trackers"),
                 r.err);
    }

    // --timeout sets the reply time-out of every port that names none: a silent tracker then
    // takes two waits of 1 s (instead of two of about 0.3 s from the line).
    void replyTimeOutForEveryPort() {
        const QString file = inventoryFile("timeout.txt", {"silent", "t09"});
        const Run r = fleet({file, "--json", "--timeout", "1000", "whoami"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.of("silent")["error"].toString(), QStringLiteral("WhoAmI: no answer (rtimeout)"));
        QVERIFY2(r.of("silent")["seconds"].toDouble() >= 2.0,
                 qPrintable(QString::number(r.of("silent")["seconds"].toDouble())));
        QCOMPARE(r.of("t09")["status"].toString(), QStringLiteral("ok"));
    }

    // SIGINT: a tracker still connecting stops at once; one whose call waits goes on. A second
    // SIGINT ends korvactl at once with the report so far and exit status 130.
    void signalsStopTheFleet() {
        Blackhole down;
        QVERIFY(writeFile(dir.filePath("down.txt"), inventoryOf({{"down", down.url()}})));
        QProcess p;
        QSignalSpy finished(&p, &QProcess::finished);
        p.setWorkingDirectory(dir.path());
        p.start(KORVACTL, {"fleet", dir.filePath("down.txt"), "--json", "whoami"});
        QTRY_COMPARE(down.attemptsWaiting(), 1);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(finished.wait(20000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QJsonDocument::fromJson(p.readAllStandardOutput()).object()["error"].toString(),
                 "cannot open port " + down.url() + ": connecting stopped by a signal");

        const QString file = dir.filePath("stopped.txt");
        QVERIFY(writeFile(
            file, inventoryOf({{"t10", parkPorts[9]}, {"silent", oddPorts["silent"] + "?timeout=5000"}})));
        QProcess q;
        QSignalSpy ended(&q, &QProcess::finished);
        q.start(KORVACTL, {"fleet", file, "--json", "--jobs", "2", "whoami"});
        QByteArray out, err;
        QTRY_VERIFY((out += q.readAllStandardOutput()).contains("\"tracker\":\"t10\"")); // done; silent waits
        ::kill(pid_t(q.processId()), SIGINT);
        QTRY_VERIFY((err += q.readAllStandardError()).contains("a second signal ends it at once"));
        ::kill(pid_t(q.processId()), SIGINT);
        QVERIFY(ended.wait(20000));
        QCOMPARE(q.exitStatus(), QProcess::NormalExit);
        QCOMPARE(q.exitCode(), 130);
        out += q.readAllStandardOutput();
        err += q.readAllStandardError();
        QList<QJsonObject> lines;
        for (const QByteArray& line : out.split('\n'))
            if (!line.isEmpty()) lines << QJsonDocument::fromJson(line).object();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0]["status"].toString(), QStringLiteral("ok"));
        QCOMPARE(lines[1]["tracker"].toString(), QStringLiteral("silent"));
        QCOMPARE(lines[1]["error"].toString(), QStringLiteral("ended by a second signal while it ran"));
        QVERIFY2(err.contains("answered 1, failed 1, refused 0, drifted 0, not started 0 (2 trackers"),
                 err.constData());
    }

    // A tracker whose line breaks while its block is written: its line says so and where its
    // block before is; the others are written.
    void trackerVanishesMidWrite() {
        const QString file = inventoryFile("vanish.txt", {"t04", "vanishing", "t05"});
        const Run r =
            fleet({file, "--json", "params", "import", golden, "--to", "ram", "--yes", "--backup", "vanish"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.withStatus("ok"), (QSet<QString>{"t04", "t05"}));
        QCOMPARE(
            r.of("vanishing")["error"].toString(),
            QStringLiteral("SetROMP: connection lost (connection closed by the gateway) - the block may have "
                           "been written in part; the block before is in vanish/vanishing.json"));
        QVERIFY(QFileInfo::exists(dir.filePath("vanish/vanishing.json")));
    }

    // A tracker that acknowledged the block and lost its connection during the read-back holds
    // the new block: its line says it was written and that it should be read back.
    void writtenThenLostDuringReadBack() {
        const QString file = inventoryFile("lostafter.txt", {"lostafter"});
        const Run r = fleet(
            {file, "--json", "params", "import", golden, "--to", "ram", "--yes", "--backup", "lostafter"});
        QCOMPARE(r.exitCode, 1);
        const QJsonObject line = r.of("lostafter");
        QCOMPARE(line["written"].toBool(), true);
        QCOMPARE(line["backup"].toString(), QStringLiteral("lostafter/lostafter.json"));
        QVERIFY(!line["differs"].toArray().isEmpty());
        QCOMPARE(line["error"].toString(),
                 QStringLiteral(
                     "GetROMP: connection lost (connection closed by the gateway) - the block was written "
                     "but not read back: read it back; the block before is in lostafter/lostafter.json"));
        // The tracker holds the golden block: read back now, nothing differs.
        QCOMPARE(korvactl({"--port", oddPorts["lostafter"], "params", "diff", "ram", golden}).exitCode, 0);
    }

    // A tracker's identity that holds line ends and escape sequences: text outputs (one tracker,
    // the park's table) show them made visible, so it adds no row and moves no cursor; JSON
    // carries it exactly.
    void trackerTextForgesNoRow_data() {
        QTest::addColumn<QStringList>("args"); // PORT: the tracker's port, INVENTORY: a park of it
        QTest::addColumn<int>("lines");        // of standard output
        QTest::newRow("one tracker, text") << QStringList{"--port", "PORT", "whoami"} << 3;
        QTest::newRow("one tracker, JSON") << QStringList{"--port", "PORT", "--json", "whoami"} << 1;
        QTest::newRow("park, table") << QStringList{"fleet", "INVENTORY", "whoami"} << 5;
        QTest::newRow("park, JSON") << QStringList{"fleet", "INVENTORY", "--json", "whoami"} << 1;
    }
    void trackerTextForgesNoRow() {
        QFETCH(QStringList, args);
        QFETCH(int, lines);
        const QByteArray identity = "KORVA 1.0\nt999   socket://127.0.0.1:1  ok  0.01\r\x1b[1A\x1b[2K";
        TcpTracker forger;
        forger.model.setIdentity(identity);
        args.replaceInStrings("PORT", forger.listener.url())
            .replaceInStrings("INVENTORY", inventoryOfPorts("forger.txt", {forger.listener.url()}));
        const Run r = serving(args);
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> out = r.out.split('\n');
        QCOMPARE(out.size(), lines + 1); // and the last line's end
        for (const QByteArray& line : out)
            QVERIFY2(!line.startsWith("t999") && !line.contains('\r') && !line.contains('\x1b'), r.out);
        if (args.contains("--json")) {
            QCOMPARE(QJsonDocument::fromJson(out.first()).object()["identity"].toString().toLatin1(),
                     identity);
        } else {
            QVERIFY2(r.out.contains("identity: KORVA 1.0\\x0at999   socket://127.0.0.1:1  ok  "
                                    "0.01\\x0d\\x1b[1A\\x1b[2K\n"),
                     r.out);
        }
    }

    // After --max-fail failures no further tracker starts; those are "not started".
    void maxFailStopsStarting() {
        const QString file = inventoryFile("maxfail.txt", {"silent", "silent2", "t06", "t07", "t08"});
        const Run r = fleet({file, "--json", "--jobs", "1", "--max-fail", "1", "--yes", "flash", "write"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines.size(), 5);
        QCOMPARE(r.withStatus("rtimeout"),
                 QSet<QString>{"silent"}); // the exchange's status, as for one tracker
        QCOMPARE(r.withStatus("not started"), (QSet<QString>{"silent2", "t06", "t07", "t08"}));
        QCOMPARE(r.of("t07")["error"].toString(),
                 QStringLiteral("not started: 1 failure reached --max-fail 1"));
        QVERIFY2(r.err.contains("answered 0, failed 1, refused 0, drifted 0, not started 4"), r.err);
        // Without a limit every tracker is tried.
        QCOMPARE(fleet({file, "--json", "--jobs", "1", "--yes", "flash", "write"}).withStatus("ok").size(),
                 3);
    }

    // Trackers of one group never run at once beyond --per-group; other trackers run beside them.
    void perGroup() {
        QByteArray csv = "name,port,group\n";
        for (int i = 8; i < 12; ++i)
            csv += (parkName(i) + ',' + parkPorts[i] + ",gw-1\n").toUtf8();
        csv += (parkName(12) + ',' + parkPorts[12] + ",\n").toUtf8();
        const QString file = dir.filePath("groups.csv");
        QVERIFY(writeFile(file, csv));
        const Run r = fleet({file, "--json", "--jobs", "8", "get-pos"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines.size(), 5);
        QCOMPARE(r.of(parkName(8))["group"].toString(), QStringLiteral("gw-1"));
        // One after another: the run takes at least the sum of the group's times.
        double group = 0;
        for (int i = 8; i < 12; ++i)
            group += r.of(parkName(i))["seconds"].toDouble();
        QVERIFY2(r.wallMs >= qint64(group * 1000) - 20,
                 qPrintable(QStringLiteral("%1 ms, group %2 s").arg(r.wallMs).arg(group)));
        // --group chooses that group only.
        const Run g = fleet({file, "--json", "--group", "gw-1", "--per-group", "4", "whoami"});
        QCOMPARE(g.lines.size(), 4);
        QVERIFY(g.of(parkName(12)).isEmpty());
    }

    // The reading commands' named results, and export: one file per tracker, named after it.
    void commands() {
        const QString file = inventoryFile("two.txt", {"t13", "t14"});
        Run r = fleet({file, "--json", "set-time", "now"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.of("t13")["datetime"].toString().startsWith(QString::number(QDate::currentDate().year())));
        r = fleet({file, "--json", "get-time"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(qAbs(r.of("t14")["offset"].toInt()) <= 2);
        r = fleet({file, "--json", "get-log", "0"});
        // The park's clock is this machine's: the hour may have crossed into another sub-mode
        // (at 08:00, say) before the clock was set, which the log holds first.
        if (r.of("t13")["text"].toString().contains("sub-mode")) r = fleet({file, "--json", "get-log", "1"});
        QVERIFY2(r.of("t13")["text"].toString().contains("clock set"), r.out);
        r = fleet({file, "--json", "params", "export", "blocks"});
        QCOMPARE(r.exitCode, 0);
        const QString folder = QFileInfo(r.of("t14")["file"].toString()).path();
        QCOMPARE(QDir(dir.filePath(folder)).entryList(QDir::Files), (QStringList{"t13.json", "t14.json"}));
        Gears g;
        FillGears(g);
        TIROM b{};
        QCOMPARE(ReadParamFile(dir.filePath(r.of("t14")["file"].toString()), g, b), QString());
    }

    // Each export goes into a new folder named after the time, under the folder given, and
    // says where: an earlier export is never replaced, not even by two runs in one second.
    void exportsReplaceNothing() {
        const QString file = inventoryFile("again.txt", {"t13", "t14"});
        QStringList folders;
        for (int run = 0; run < 2; ++run) {
            const Run r = fleet({file, "--json", "params", "export", "history"});
            QCOMPARE(r.exitCode, 0);
            const QString folder = QFileInfo(r.of("t13")["file"].toString()).path();
            QVERIFY2(
                QRegularExpression("^history/korva-export-\\d{8}_\\d{6}(-\\d+)?$").match(folder).hasMatch(),
                qPrintable(folder));
            QVERIFY2(r.err.contains("korvactl fleet: the blocks are written into " +
                                    QDir(dir.filePath(folder)).absolutePath().toUtf8() + "\n"),
                     r.err);
            folders << folder;
        }
        QCOMPARE(QDir(dir.filePath("history")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        QVERIFY(folders[0] != folders[1]);
        for (const QString& folder : folders)
            QCOMPARE(QDir(dir.filePath(folder)).entryList(QDir::Files),
                     (QStringList{"t13.json", "t14.json"}));
    }

    // A backup folder whose tracker's name is taken by a link (to a file outside, or to nowhere)
    // is refused before anything is sent: nothing is written through the link.
    void backupsFollowNoLink_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("a link to a file outside") << false;
        QTest::newRow("a link pointing nowhere") << true;
    }
    void backupsFollowNoLink() {
        QFETCH(bool, dangling);
        QTemporaryDir outside;
        const QString target = outside.filePath(dangling ? "missing/t1.json" : "precious.json");
        if (!dangling) QVERIFY(writeFile(target, "precious"));
        const QString backups = dir.filePath(dangling ? "links-dangling" : "links-outside");
        QVERIFY(QDir().mkpath(backups));
        QVERIFY(QFile::link(target, backups + "/t1.json"));
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        const QString inv = inventoryOfPorts(
            "links.txt", {QStringLiteral("socket://127.0.0.1:%1").arg(listener.serverPort())});
        const Run r = fleet({inv, "params", "import", golden, "--to", "ram", "--yes", "--backup", backups});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("holds a link named as t1's backup; choose another with --backup"), r.err);
        QVERIFY(!listener.waitForNewConnection(0));
        if (dangling) {
            QVERIFY(!QFileInfo::exists(outside.filePath("missing")));
        } else {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("precious"));
        }
    }

    // The inventory is taken whole or not at all: each faulty line named with its number, and
    // nothing sent (the port of the good lines sees no connection).
    void inventoryErrors_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("faults");
        const QByteArray good = "a PORT\n";
        QTest::newRow("no port") << good + "# c\n\nb\n" << QStringList{"inv.txt:4: tracker b has no port"};
        QTest::newRow("four fields") << good + "b PORT g x\n"
                                     << QStringList{"inv.txt:2: expected NAME PORT [GROUP], found 4 fields"};
        QTest::newRow("duplicate name") << good + "b socket://127.0.0.1:9\na socket://127.0.0.1:10\n"
                                        << QStringList{"inv.txt:3: name a is named on line 1 already"};
        QTest::newRow("duplicate port")
            << good + "b PORT?timeout=200\n"
            << QStringList{"inv.txt:2: port PORT?timeout=200 is named on line 1 already"};
        QTest::newRow("bad port")
            << good + "b socket://h\n"
            << QStringList{"inv.txt:2: port name \"socket://h\": the TCP port is missing (HOST:PORT)"};
        QTest::newRow("bad name")
            << QByteArray("../x PORT\n")
            << QStringList{"inv.txt:1: name \"../x\" is not 1 to 64 letters, digits, '.', '_' or "
                           "'-' (not first '.' or '-')"};
        QTest::newRow("csv, empty port") << "name,port,group\n" + QByteArray("a,PORT,g\nb,,g\n")
                                         << QStringList{"inv.txt:3: tracker b has an empty port"};
        QTest::newRow("csv, open quote") << "Name, Port\n" + QByteArray("a,\"PORT\nb,x\n")
                                         << QStringList{"inv.txt:2: a quote is not closed"};
        QTest::newRow("every faulty line")
            << "a\n" + good + "c\n"
            << QStringList{"inv.txt:1: tracker a has no port", "inv.txt:3: tracker c has no port"};
        QTest::newRow("no tracker") << QByteArray("# only a comment\n")
                                    << QStringList{"inv.txt: names no tracker"};
    }
    void inventoryErrors() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, faults);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        const QString port = QStringLiteral("socket://127.0.0.1:%1").arg(listener.serverPort());
        QVERIFY(writeFile(dir.filePath("inv.txt"), text.replace("PORT", port.toUtf8())));
        const Run r = fleet({"inv.txt", "whoami"});
        QCOMPARE(r.exitCode, 2);
        QStringList said = QString::fromUtf8(r.err).split('\n', Qt::SkipEmptyParts);
        for (QString& s : said)
            s.remove("korvactl: ").replace(port, "PORT");
        QCOMPARE(said, faults);
        QCOMPARE(r.out, QByteArray());
        QVERIFY(!listener.waitForNewConnection(0));
    }

    // Usage faults are found before anything is sent: exit 2, one line.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing inventory")
            << QStringList{"none.txt", "whoami"} << "cannot read none.txt: No such file or directory";
        QTest::newRow("golden unreadable")
            << QStringList{"INV", "params", "diff", "none.json"} << "golden file: ";
        QTest::newRow("unknown --only")
            << QStringList{"INV", "--only", "t01,t99", "whoami"} << "--only: t99 not in";
        QTest::newRow("jobs 0") << QStringList{"INV", "--jobs", "0", "whoami"}
                                << "--jobs takes a whole number from 1";
        QTest::newRow("fixed time") << QStringList{"INV", "set-time", "24", "1", "1", "0", "0", "0", "1"}
                                    << "fleet set-time takes only \"now\"";
        QTest::newRow("clearing logs")
            << QStringList{"INV", "get-log", "-1"}
            << "get-log -1 clears the tracker's message log and cannot be undone; add --yes";
        QTest::newRow("--port") << QStringList{"INV", "--port", "x", "whoami"}
                                << "--port does not go with it";
        QTest::newRow("time-out 50 ms") << QStringList{"INV", "--timeout", "50", "whoami"}
                                        << "--timeout takes a whole number of milliseconds from 100 to 5000";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const Run r = fleet(args.replaceInStrings("INV", inventory));
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("korvactl: ") && r.err.contains(said.toUtf8()), r.err);
        QVERIFY2(!r.err.contains("Usage:"), r.err); // the reason alone, in one line
        QCOMPARE(r.out, QByteArray());
    }
    // Every remote command, once on one tracker and once through fleet on a park of three: the
    // same exit status, and each tracker's line is the single command's object field by field
    // (values that move with time, such as positions on their way, only of the same kind).
    // The single command goes to a fourth tracker, so that every tracker sees the same steps.
    void remoteCommandsAsOnOneTracker() {
        const QString inv = dir.filePath("same4.txt");
        OwnPark own(4, inv);
        QCOMPARE(own.ports.size(), 4);
        const QString three = inventoryOfPorts("same3.txt", own.ports.mid(0, 3));
        QVERIFY(writeFile(dir.filePath("default.bin"), bytesOf(defaultBlock())));
        struct Row {
            QStringList args;
            QStringList moving; // paths whose values move with time
        };
        const QList<Row> rows{
            {{"whoami"}, {}},
            {{"--raw", "whoami"}, {}},
            {{"get-mode"}, {}},
            {{"set-mode", "0"}, {}}, // INIT already: refused
            {{"set-mode", "REMOTE"}, {}},
            {{"set-pos", "10", "20"}, {}},
            {{"set-pos", "--astro", "-150", "45"}, {}},
            {{"get-pos"}, {"current", "encoder", "hall", "flags", "submode"}},
            {{"get-sun"}, {"q0", "q1", "q2", "q3", "sum"}},
            {{"get-adc", "raw"}, {"signals"}},
            {{"get-adc", "volts"}, {"signals"}},
            {{"get-adc", "physical"}, {"signals"}},
            {{"get-time"}, {"datetime", "offset", "weekday"}},
            {{"set-time", "now"}, {"datetime", "weekday"}},
            {{"set-time", "now", "--if-off-by", "30"}, {"offset"}},
            {{"set-mem", "0x20000040", "4", "0x12345678"}, {}},
            {{"get-mem", "0x20000040", "2"}, {}},
            {{"find-zero", "0x101"}, {}},
            {{"chk-axis"}, {"axisstatus"}},
            {{"put-rom", dir.filePath("default.bin")}, {}},
            {{"get-rom"}, {}},
            {{"flash", "write"}, {}},
            {{"flash", "read"}, {}},
            {{"flash", "erase"}, {}},
            {{"set-log-level", "2"}, {}},
            {{"set-log-level", "0"}, {}},
            {{"get-log", "-1"}, {}},
            // A zero search ends on its own time: its "zero found" may come after the log was cleared.
            {{"get-log", "0"}, {"text"}},
            {{"run-motors", "1", "100", "-100"}, {}},
            {{"run-motors", "0", "0", "0"}, {}},
        };
        QSet<QString> covered;
        for (const Row& row : rows) {
            const QString name = row.args.value(row.args.first() == "--raw" ? 1 : 0);
            covered.insert(name);
            const Run single = korvactl(QStringList{"--port", own.ports[3], "--json", "--yes"} + row.args);
            const Run park = fleet(QStringList{three, "--json", "--yes"} + row.args);
            const QString what = row.args.join(u' ');
            QVERIFY2(single.exitCode == 0 || single.exitCode == 5, qPrintable(what + ": " + single.err));
            QCOMPARE(park.exitCode, single.exitCode);
            QCOMPARE(park.lines.size(), 3);
            QMap<QString, QJsonValue> one;
            flatten(single.lines.value(0), {}, one);
            for (const QJsonObject& line : park.lines) {
                QMap<QString, QJsonValue> each;
                flatten(line, {}, each);
                for (const char* added : {"tracker", "group", "port", "seconds"})
                    QVERIFY2(each.remove(QLatin1String(added)) == 1, qPrintable(what + ": no " + added));
                QCOMPARE(each.keys(), one.keys());
                for (auto it = one.begin(); it != one.end(); ++it) {
                    const bool moves =
                        std::any_of(row.moving.begin(), row.moving.end(), [&](const QString& m) {
                            return it.key() == m || it.key().startsWith(m + u'/');
                        });
                    if (moves)
                        QVERIFY2(each[it.key()].type() == it.value().type(),
                                 qPrintable(what + ": " + it.key()));
                    else
                        QVERIFY2(each[it.key()] == it.value(),
                                 qPrintable(what + ": " + it.key() + " " + QJsonDocument(line).toJson()));
                }
            }
        }
        for (const RemoteCommandName& c : RemoteCommandNames)
            QVERIFY2(covered.contains(QString::fromLatin1(c.name.data(), qsizetype(c.name.size()))),
                     c.name.data());
    }

    // What each tracker holds of its own is neither reported nor written when left out: a
    // tracker's serial number and sun-sensor offset stay; the golden Io is written.
    void calibrationKept() {
        const QString inv = dir.filePath("calibration.txt");
        OwnPark own(2, inv);
        QCOMPARE(own.ports.size(), 2);
        Gears g;
        FillGears(g);
        TIROM own1;
        FillIROMDefaults(own1, g);
        own1.serno = 77;
        own1.sofs[1] = 0.01f;
        own1.Io = 0.75f;
        ApplyChkSumRuleB(own1);
        const QString ownFile = dir.filePath("own1.json");
        QCOMPARE(WriteParamFile(ownFile, own1, g, BlockSource::Editor, QDateTime::currentDateTime()),
                 QString());
        QCOMPARE(korvactl({"--port", own.ports[1], "params", "import", ownFile, "--to", "ram"}).exitCode, 0);
        const auto keysOf = [](const QJsonObject& line) {
            QStringList keys;
            for (const QJsonValue& d : line["differs"].toArray())
                keys << d.toObject()["key"].toString();
            return keys;
        };

        Run r = fleet({inv, "--json", "params", "diff", golden});
        QCOMPARE(keysOf(r.of("t02")), (QStringList{"serno", "sofs[1]", "Io"}));
        r = fleet({inv, "--json", "params", "diff", golden, "--except", "serno,sofs"});
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(keysOf(r.of("t02")), QStringList{"Io"});
        QCOMPARE(r.of("t01")["status"].toString(), QStringLiteral("ok"));
        r = fleet({inv, "--json", "params", "diff", golden, "--only-keys", "serno"});
        QCOMPARE(keysOf(r.of("t02")), QStringList{"serno"});
        r = fleet({inv, "--json", "params", "import", golden, "--to", "ram", "--dry-run", "--except",
                   "serno,sofs"});
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(keysOf(r.of("t02")), QStringList{"Io"}); // only what it would write

        r = fleet({inv, "--json", "params", "import", golden, "--to", "ram", "--yes", "--except",
                   "serno,sofs", "--backup", "calibration-backup"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.of("t02")["written"].toBool(), true);
        QCOMPARE(r.of("t01")["written"].toBool(), false);
        const QString back = dir.filePath("t2-after.json");
        QCOMPARE(korvactl({"--port", own.ports[1], "params", "export", back}).exitCode, 0);
        TIROM after{};
        QCOMPARE(ReadParamFile(back, g, after), QString());
        QCOMPARE(after.serno, 77.0f);
        QCOMPARE(after.sofs[1], 0.01f);
        QCOMPARE(after.Io, 0.6f);
        QCOMPARE(fleet({inv, "params", "diff", golden, "--except", "serno,sofs"}).exitCode, 0);
        // A key that is none of a parameter file's: nothing sent.
        r = fleet({inv, "params", "diff", golden, "--except", "serial"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("korvactl: serial is no key of a parameter file (serno,aofs,"), r.err);
    }

    // --if-off-by sets only the clocks that are off by more, and says by how much each was.
    void clocksOffBy() {
        const QString inv = dir.filePath("clocks.txt");
        OwnPark own(3, inv);
        QCOMPARE(own.ports.size(), 3);
        // t2's clock 10 minutes ahead, the others on time.
        const QDateTime ahead = QDateTime::currentDateTime().addSecs(600);
        QCOMPARE(fleet({inv, "set-time", "now"}).exitCode, 0);
        QCOMPARE(korvactl({"--port", own.ports[1], "set-time", ahead.toString("yy"), ahead.toString("M"),
                           ahead.toString("d"), ahead.toString("H"), ahead.toString("m"), ahead.toString("s"),
                           QString::number(ahead.date().dayOfWeek() % 7 + 1)})
                     .exitCode,
                 0);
        Run r = fleet({inv, "--json", "set-time", "now", "--if-off-by", "60"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.of("t02")["set"].toBool(), true);
        QVERIFY2(qAbs(r.of("t02")["offset"].toInt() - 600) <= 5, r.out);
        QVERIFY(r.of("t02")["datetime"].toString().startsWith(QString::number(QDate::currentDate().year())));
        for (const char* onTime : {"t01", "t03"}) {
            QCOMPARE(r.of(onTime)["set"].toBool(), false);
            QVERIFY(!r.of(onTime).contains("datetime"));
        }
        r = fleet({inv, "--json", "get-time"});
        for (const QJsonObject& line : r.lines)
            QVERIFY2(qAbs(line["offset"].toInt()) <= 5, qPrintable(QJsonDocument(line).toJson()));
    }

    // A storm: one group to its stow position, the other group untouched; the dry run lists only
    // the trackers of that group.
    void stowOneGroup() {
        const QString inv = dir.filePath("stow.txt");
        OwnPark own(4, inv);
        QCOMPARE(own.ports.size(), 4);
        const QString groups = dir.filePath("stow.csv");
        QVERIFY(writeFile(groups, ("name,port,group\nn1," + own.ports[0] + ",north\ns1," + own.ports[1] +
                                   ",south\nn2," + own.ports[2] + ",north\ns2," + own.ports[3] + ",south\n")
                                      .toUtf8()));
        Run r = fleet({groups, "--json", "--group", "north", "--dry-run", "set-pos", "0", "45"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines.size(), 2);
        QCOMPARE(r.lines[0], (QJsonObject{{"tracker", "n1"}, {"group", "north"}, {"port", own.ports[0]}}));
        QCOMPARE(r.lines[1]["tracker"].toString(), QStringLiteral("n2"));

        QCOMPARE(fleet({groups, "--group", "north", "--yes", "set-mode", "REMOTE"}).exitCode, 0);
        r = fleet({groups, "--json", "--group", "north", "--yes", "--max-fail", "1", "set-pos", "0", "45"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.withStatus("ok"), (QSet<QString>{"n1", "n2"}));
        r = fleet({groups, "--json", "get-pos"});
        QCOMPARE(r.exitCode, 0);
        for (const QJsonObject& line : r.lines) {
            const bool north = line["group"].toString() == "north";
            const QJsonObject target = line["target"].toObject()["tracker"].toObject();
            QCOMPARE(target["sa"].toDouble(), north ? 45.0 : 0.0);
            QCOMPARE(line["mode"].toObject()["name"].toString(),
                     north ? QStringLiteral("REMOTE") : QStringLiteral("INIT"));
        }
    }

    // What changes a park asks for --yes: without it, one line saying so, exit 2, no line out,
    // and no tracker sees a connection.
    void writesNeedYes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        const QString lead =
            "changes every tracker chosen; add --yes to do it, or --dry-run to list the trackers";
        QTest::newRow("set-mode") << QStringList{"set-mode", "3"} << "fleet set-mode " + lead;
        QTest::newRow("set-pos") << QStringList{"set-pos", "0", "45"} << "fleet set-pos " + lead;
        QTest::newRow("find-zero") << QStringList{"find-zero", "0x101"} << "fleet find-zero " + lead;
        QTest::newRow("flash write") << QStringList{"flash", "write"} << "fleet flash " + lead;
        QTest::newRow("run-motors") << QStringList{"run-motors", "0", "0", "0"} << "fleet run-motors " + lead;
        QTest::newRow("put-rom") << QStringList{"put-rom", "BLOCK"} << "fleet put-rom " + lead;
        QTest::newRow("clearing logs") << QStringList{"get-log", "-1"}
                                       << "get-log -1 clears the tracker's message log and cannot be undone";
        QTest::newRow("params import") << QStringList{"params", "import", "GOLDEN", "--to", "ram"}
                                       << "fleet params import writes the golden block";
        QTest::newRow("get-rom --out")
            << QStringList{"get-rom", "--out", "x.bin"}
            << "fleet get-rom: --out would write every tracker's block into one file";
    }
    void writesNeedYes() {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        const QString inv =
            inventoryOfPorts("yes.txt", {QStringLiteral("socket://127.0.0.1:%1").arg(listener.serverPort())});
        QVERIFY(writeFile(dir.filePath("yes.bin"), QByteArray(IROMSize, '\\0')));
        args.replaceInStrings("BLOCK", dir.filePath("yes.bin")).replaceInStrings("GOLDEN", golden);
        const Run r = fleet(QStringList{inv, "--json"} + args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("korvactl: " + said.toUtf8()), r.err);
        QCOMPARE(r.lines.size(), 1); // --json: the usage error as a line
        QCOMPARE(r.lines[0]["status"].toString(), QStringLiteral("usage"));
        QVERIFY(r.lines[0]["error"].toString().startsWith(said));
        QVERIFY(!listener.waitForNewConnection(0));
    }

    // An exported block names the tracker it came from, and the time.
    void exportsNameTheirTracker() {
        const QString file = inventoryFile("export.txt", {"t15"});
        const Run r = fleet({file, "--json", "params", "export", "named"});
        QCOMPARE(r.exitCode, 0);
        const QString exported = r.of("t15")["file"].toString();
        QVERIFY2(exported.startsWith("named/korva-export-") && exported.endsWith("/t15.json"),
                 qPrintable(exported));
        QFile f(dir.filePath(exported));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(f.readAll()).object();
        QCOMPARE(saved["source"].toString(), "tracker RAM of t15 at " + parkPorts[14] +
                                                 ": KORVA tracker controller (virtual) 1.0, version 0x101");
        const QDateTime at = QDateTime::fromString(saved["saved"].toString(), "yyyy-MM-dd hh:mm:ss");
        QVERIFY2(qAbs(at.secsTo(QDateTime::currentDateTime())) <= 60, qPrintable(saved["saved"].toString()));
    }

    // The fleet only reads the settings store: one that cannot be read stays as it is, beside no
    // copy, and the park is run with the starting settings.
    void storeOnlyRead() {
        QTemporaryDir config;
        const QString folder = config.filePath("Velmora"), store = folder + "/KorvaCfg.reg";
        QVERIFY(QDir().mkpath(folder));
        const QByteArray zeros(64, '\0');
        QVERIFY(writeFile(store, zeros));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        p.setProcessEnvironment(env);
        p.start(KORVACTL, {"fleet", inventoryFile("store.txt", {"t16"}), "--json", "whoami"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"KorvaCfg.reg"});
        QFile f(store);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), zeros);
    }

    // Every reader of an inventory (not only the fleet command) gets a file with a faulty line
    // whole or not at all: the faults, and no tracker to run.
    void inventoryTakenWholeOrNotAtAll_data() { inventoryErrors_data(); }
    void inventoryTakenWholeOrNotAtAll() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, faults);
        const QString path = dir.filePath("whole.txt");
        QVERIFY(writeFile(path, text.replace("PORT", "socket://127.0.0.1:7")));
        const Inventory taken = ReadInventory(path);
        QStringList said = taken.faults;
        for (QString& s : said)
            s.replace(path, "inv.txt").replace("socket://127.0.0.1:7", "PORT");
        QCOMPARE(said, faults);
        QCOMPARE(taken.trackers.size(), 0);
    }

    // An inventory saved with CR LF line ends (edited on Windows) names the same trackers, ports
    // and groups as one with LF, plain and as CSV, and every tracker answers.
    void inventoryWithCrLf() {
        // Replies may take their time on a loaded machine: what is checked is where they come from.
        const auto port = [this](int i) { return parkPorts[i] + "?timeout=5000"; };
        const auto line = [this](int i, const QString& rest) {
            return (parkName(i) + rest + "\r\n").toUtf8();
        };
        const QList<QPair<QString, QByteArray>> files = {
            {"crlf.txt", "# park east\r\n\r\n" + line(14, ' ' + port(14)) +
                             line(15, ' ' + port(15) + " gw-2  # behind gateway 2")},
            {"crlf.csv", "name,port,group\r\n" + line(16, ',' + port(16) + ",gw-3") +
                             line(17, ",\"" + port(17) + "\",")}};
        const QList<QStringList> expected = {{parkName(14), port(14), ""},
                                             {parkName(15), port(15), "gw-2"},
                                             {parkName(16), port(16), "gw-3"},
                                             {parkName(17), port(17), ""}};
        QList<QStringList> ran;
        for (const auto& [file, text] : files) {
            QVERIFY(writeFile(dir.filePath(file), text));
            const Run r = fleet({file, "--json", "whoami"});
            QVERIFY2(r.exitCode == 0, r.out + r.err);
            for (const QJsonObject& o : r.lines) {
                QCOMPARE(o["status"].toString(), QStringLiteral("ok"));
                ran << QStringList{o["tracker"].toString(), o["port"].toString(), o["group"].toString()};
            }
        }
        // In the order they finished.
        std::sort(ran.begin(), ran.end(),
                  [](const QStringList& a, const QStringList& b) { return a[0] < b[0]; });
        QCOMPARE(ran, expected);
    }

    // A run ended by a signal lets the tracker at work finish and starts no other: those are "not
    // started", and the exit status says that not every tracker was done, although none failed.
    void signalLeavesTrackersNotStarted() {
        // The first tracker answers only once the run has stopped: the second worker, held back
        // by the group, has then ended.
        ScriptedTcpPeer held;
        const QString file = dir.filePath("stopped.txt");
        QVERIFY(writeFile(file, "held " + held.url().toUtf8() + "?timeout=5000 gw\n" +
                                    (parkName(18) + ' ' + parkPorts[18] + " gw\n" + parkName(19) + ' ' +
                                     parkPorts[19] + " gw\n")
                                        .toUtf8()));
        QProcess run;
        run.setWorkingDirectory(dir.path());
        int workers = 0;
        held.onFrame = [&](const ScriptedPeer::Frame&, int index) {
            if (index > 0) return;
            workers = workerThreads(run.processId());
            ::kill(pid_t(run.processId()), SIGTERM);
        };
        run.start(KORVACTL, {"fleet", file, "--json", "--jobs", "2", "whoami"});
        QTRY_VERIFY_WITH_TIMEOUT(workers > 0, 20000);
        QCOMPARE(workers, 2);
        QTRY_COMPARE_WITH_TIMEOUT(workerThreads(run.processId()), 1, 20000);
        held.send(ScriptedPeer::replyFrame(le32(0x105) + le32(4) + "held"));
        QTRY_COMPARE_WITH_TIMEOUT(run.state(), QProcess::NotRunning, 20000);
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        const QByteArray err = run.readAllStandardError();
        Run r;
        for (const QByteArray& l : run.readAllStandardOutput().split('\n'))
            if (!l.isEmpty()) r.lines << QJsonDocument::fromJson(l).object();
        QCOMPARE(r.withStatus("ok"), QSet<QString>{"held"});
        QCOMPARE(r.withStatus("not started"), (QSet<QString>{parkName(18), parkName(19)}));
        QCOMPARE(r.of(parkName(19))["error"].toString(), QStringLiteral("not started: stopped by a signal"));
        QVERIFY2(err.contains("answered 1, failed 0, refused 0, drifted 0, not started 2"), err);
        QCOMPARE(run.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFleet)
#include "test_fleet.moc"
