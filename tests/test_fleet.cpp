// korvactl fleet end to end: the real program against a virtual park of 20
// trackers (3 of them drifted) and a few misbehaving virtual trackers, all on
// 127.0.0.1, with a private settings store. Every run is bounded: a hang fails.
#include "Blackhole.h"
#include "TrackerPark.h"
#include "params/BlockCompare.h"
#include "params/ParamFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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
            if (o["name"].toString() == name) return o;
        return {};
    }
    QSet<QString> withStatus(const QString& status) const {
        QSet<QString> names;
        for (const QJsonObject& o : lines)
            if (o["status"].toString() == status) names.insert(o["name"].toString());
        return names;
    }
};

QByteArray inventoryOf(const QList<QPair<QString, QString>>& trackers) {
    QByteArray text;
    for (const auto& [name, port] : trackers)
        text += (name + u' ' + port + u'\n').toUtf8();
    return text;
}

// A virtual tracker ends with the test, also when the test itself is ended by a fault.
void endsWithTest(QProcess& p) {
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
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

    Run fleet(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        QElapsedTimer wall;
        wall.start();
        p.start(KORVACTL, QStringList{"fleet"} + args);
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

    QString startOdd(const QString& name, const QStringList& faults) {
        auto p = std::make_unique<QProcess>();
        endsWithTest(*p);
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
        endsWithTest(park);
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
        Gears g;
        FillGears(g);
        TIROM defaults;
        FillIROMDefaults(defaults, g);
        QCOMPARE(WriteParamFile(golden, defaults, g, BlockSource::Defaults, QDateTime::currentDateTime()),
                 QString());
        QVERIFY(!startOdd("silent", {"--drop", "1"}).isEmpty());
        QVERIFY(!startOdd("silent2", {"--drop", "1"}).isEmpty());
        QVERIFY(!startOdd("garbage", {"--bad-checksum"}).isEmpty());
        QVERIFY(!startOdd("vanishing", {"--drift", "1", "--hang-up-on-write"}).isEmpty());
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
            QCOMPARE(line["command"].toString(), QStringLiteral("params diff"));
            const QJsonArray differs = line["result"].toObject()["differs"].toArray();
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
        QVERIFY(r.of(parkName(0))["result"].toObject()["differs"].toArray().isEmpty());

        // Without --json: a table and the summary line.
        r = fleet({inventory, "params", "diff", golden});
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.out.startsWith("NAME"), r.out);
        QVERIFY2(r.out.contains("\n    aofs[0]: tracker 25, golden 0\n"), r.out);
        QVERIFY2(
            r.out.contains(QStringLiteral("\nanswered %1, failed 0, drifted %2, not started 0 (%1 trackers, ")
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
            QCOMPARE(line["result"].toObject()["written"].toBool(), false);
        QCOMPARE(fleet({inventory, "params", "diff", golden}).exitCode, 4); // changed nothing
        QCOMPARE(QDir(dir.path()).entryList({"korva-backup-*"}), QStringList());

        r = fleet({inventory, "--json", "params", "import", golden, "--to", "ram", "--yes"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.withStatus("ok").size(), ParkSize);
        QSet<QString> written;
        for (const QJsonObject& line : r.lines)
            if (line["result"].toObject()["written"].toBool()) written.insert(line["name"].toString());
        QCOMPARE(written, driftedNames());
        // Every tracker's block before, in a new backup folder named after the time.
        const QStringList folders = QDir(dir.path()).entryList({"korva-backup-*"}, QDir::Dirs);
        QCOMPARE(folders.size(), 1);
        const QDir backups(dir.filePath(folders.first()));
        QCOMPARE(backups.entryList(QDir::Files).size(), ParkSize);
        QCOMPARE(r.of(parkName(driftedIdx[0]))["result"].toObject()["backup"].toString(),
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
        QCOMPARE(r.of("t02")["result"].toObject()["identity"].toString(),
                 QStringLiteral("KORVA tracker controller (virtual) 1.0"));
        QCOMPARE(r.of("silent")["error"].toString(), QStringLiteral("WhoAmI: no answer (rtimeout)"));
        QCOMPARE(r.of("garbage")["error"].toString(), QStringLiteral("WhoAmI: bad checksum (chkserr)"));
        QCOMPARE(r.of("refusing")["error"].toString(),
                 QStringLiteral("cannot open port: connection refused"));
        QCOMPARE(r.of("slow")["error"].toString(), QStringLiteral("no result within 2 s"));
        const double slow = r.of("slow")["seconds"].toDouble();
        QVERIFY2(slow >= 2.0 && slow < 3.0, qPrintable(QString::number(slow)));
        QCOMPARE(r.of("down")["error"].toString(), QStringLiteral("no result within 2 s"));
        const double waited = r.of("down")["seconds"].toDouble(); // not the 3 s a connection may take
        QVERIFY2(waited >= 2.0 && waited < 3.0, qPrintable(QString::number(waited)));
        QVERIFY2(r.err.contains("answered 3, failed 5, drifted 0, not started 0 (8 trackers"), r.err);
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
                 QStringLiteral("cannot open port: connecting stopped by a signal"));

        const QString file = dir.filePath("stopped.txt");
        QVERIFY(writeFile(
            file, inventoryOf({{"t10", parkPorts[9]}, {"silent", oddPorts["silent"] + "?timeout=5000"}})));
        QProcess q;
        QSignalSpy ended(&q, &QProcess::finished);
        q.start(KORVACTL, {"fleet", file, "--json", "--jobs", "2", "whoami"});
        QByteArray out, err;
        QTRY_VERIFY((out += q.readAllStandardOutput()).contains("\"name\":\"t10\"")); // done; silent waits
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
        QCOMPARE(lines[1]["name"].toString(), QStringLiteral("silent"));
        QCOMPARE(lines[1]["error"].toString(), QStringLiteral("ended by a second signal while it ran"));
        QVERIFY2(err.contains("answered 1, failed 1, drifted 0, not started 0 (2 trackers"), err.constData());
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

    // After --max-fail failures no further tracker starts; those are "not started".
    void maxFailStopsStarting() {
        const QString file = inventoryFile("maxfail.txt", {"silent", "silent2", "t06", "t07", "t08"});
        const Run r = fleet({file, "--json", "--jobs", "1", "--max-fail", "1", "flash", "write"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines.size(), 5);
        QCOMPARE(r.withStatus("failed"), QSet<QString>{"silent"});
        QCOMPARE(r.withStatus("not started"), (QSet<QString>{"silent2", "t06", "t07", "t08"}));
        QCOMPARE(r.of("t07")["error"].toString(),
                 QStringLiteral("not started: 1 failure reached --max-fail 1"));
        QVERIFY2(r.err.contains("answered 0, failed 1, drifted 0, not started 4"), r.err);
        // Without a limit every tracker is tried.
        QCOMPARE(fleet({file, "--json", "--jobs", "1", "flash", "write"}).withStatus("ok").size(), 3);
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
        QVERIFY(r.of("t13")["result"].toObject()["sent"].toString().startsWith(
            QString::number(QDate::currentDate().year())));
        r = fleet({file, "--json", "get-time"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(qAbs(r.of("t14")["result"].toObject()["offset_s"].toInt()) <= 2);
        r = fleet({file, "--json", "get-pos"});
        const QJsonObject pos = r.of("t13")["result"].toObject();
        QVERIFY(pos["current_tracker"].toObject().contains("pa_deg"));
        QVERIFY(pos["mode"].isString());
        r = fleet({file, "--json", "get-log", "0"});
        QVERIFY2(r.of("t13")["result"].toObject()["text"].toString().contains("clock set"), r.out);
        r = fleet({file, "--json", "params", "export", "blocks"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QDir(dir.filePath("blocks")).entryList(QDir::Files), (QStringList{"t13.json", "t14.json"}));
        Gears g;
        FillGears(g);
        TIROM b{};
        QCOMPARE(ReadParamFile(dir.filePath("blocks/t14.json"), g, b), QString());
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
            << QStringList{"INV", "get-log", "-1"} << "get-log takes a whole number from 0";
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
};

QTEST_GUILESS_MAIN(TestFleet)
#include "test_fleet.moc"
