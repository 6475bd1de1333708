// korvactl end to end: the real program against the real virtual tracker on a
// pseudo-terminal, every command through --json. Every run has a private settings
// store: XDG_CONFIG_HOME points into the test's directory for the whole process.
#include "Blackhole.h"
#include "BlockHelpers.h"
#include "CommandTable.h"
#include "LinkFixture.h"
#include "Pty.h"
#include "ScriptedTcpPeer.h"
#include "ScriptedPeer.h"
#include "StoreFile.h"
#include "TrackerListener.h"
#include "TrackerModel.h"
#include "TrackerServer.h"
#include "WireBytes.h"
#include "link/Framing.h"
#include "params/IROM.h"
#include "settings/AT91Ini.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray floatBits(double degrees) {
    return le32(std::bit_cast<uint32_t>(float(degrees * 0.01745329252)));
}

// One remote command and the one call it puts on the wire.
struct WireRow {
    QStringList args; // "@block" stands for a file of the bytes 0 .. 147
    ERPCt proc;
    QByteArray sent; // the argument bytes after the call header
};
QByteArray blockBytes() {
    QByteArray b;
    for (int i = 0; i < 148; ++i) b += char(i);
    return b;
}
const QList<WireRow> WireRows = {
    {{"whoami"}, fWhoAmI, {}},
    {{"get-rom"}, fGetROMP, {}},
    {{"put-rom", "@block"}, fSetROMP, blockBytes()},
    {{"flash", "read"}, fROMPrw, le32(0)},
    {{"flash", "write"}, fROMPrw, le32(1)},
    {{"flash", "erase", "--yes"}, fROMPrw, le32(2)},
    {{"get-time"}, fGetDateTime, {}},
    {{"set-time", "2031", "12", "31", "23", "59", "58", "7"},
     fSetDateTime,
     words({31, 12, 31, 23, 59, 58, 7})},
    {{"get-mode"}, fGetMode, {}},
    {{"set-mode", "4"}, fSetMode, le32(4)},
    {{"set-pos", "10", "-4.5"}, fSetPos, le32(TRACKER) + floatBits(10) + floatBits(-4.5)},
    {{"set-pos", "--astro", "-150", "45"}, fSetPos, le32(ASTRO) + floatBits(-150) + floatBits(45)},
    {{"get-pos"}, fGetPos, {}},
    {{"get-sun"}, fGetSun, {}},
    {{"get-mem", "0x20000040", "2"}, fGetMem, words({0x20000040, 2})},
    {{"set-mem", "0x20000040", "-4", "0x12345678"}, fSetMem, words({0x20000040, uint32_t(-4), 0x12345678})},
    {{"find-zero", "0x0102"}, fFindZero, le32(0x0102)},
    {{"chk-axis"}, fChkAxis, {}},
    {{"get-log", "3"}, fGetLog, le32(3)},
    {{"get-log", "-1", "--yes"}, fGetLog, le32(0xFFFFFFFF)},
    {{"run-motors", "1", "100", "-7"}, fRunMot, words({1, 100000, uint32_t(-7000)})},
    {{"get-adc", "raw"}, fGetADC, le32(0)},
    {{"get-adc", "volts"}, fGetADC, le32(1)},
    {{"get-adc", "physical"}, fGetADC, le32(2)},
    {{"set-log-level", "0"}, fSetLogMode, le32(0)},
    {{"set-log-level", "1"}, fSetLogMode, le32(1)},
    {{"set-log-level", "2"}, fSetLogMode, le32(2)},
};
} // namespace

class TestKorvactl : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QProcess tracker;
    QString link;

    struct Run {
        int exitCode;
        QJsonObject json;
        QByteArray out, err;
    };

    Run korvactl(const QStringList& args, bool withPort = true) {
        QProcess p;
        p.start(KORVACTL, (withPort ? QStringList{"--port", link} : QStringList{}) + args);
        if (!p.waitForFinished(20000)) p.kill();
        Run r{p.exitCode(), {}, p.readAllStandardOutput(), p.readAllStandardError()};
        r.json = QJsonDocument::fromJson(r.out.split('\n').first()).object();
        return r;
    }
    Run ok(const QStringList& args) {
        Run r = korvactl(QStringList{"--json"} + args);
        if (r.exitCode != 0 || r.json.value("status").toString() != "ok")
            qWarning() << args << r.exitCode << r.out << r.err;
        return r;
    }

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        link = dir.filePath("tracker");
        tracker.start(KORVA_TRACKER, {"--link", link, "--log-level", "0"});
        QVERIFY(tracker.waitForReadyRead(10000));
        QCOMPARE(QString::fromLocal8Bit(tracker.readLine()).trimmed(), link);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(WriteStoreFile(dir.filePath("config/Velmora/KorvaCfg.reg"), dir.path()));
    }
    void cleanupTestCase() {
        tracker.terminate();
        QVERIFY(tracker.waitForFinished(5000));
        QVERIFY(!QFileInfo::exists(link)); // the link goes with the tracker
    }

    // --raw: the procedures' own results under their own names, as korvactl printed them first.
    void everyCommand() {
        const auto ok = [this](const QStringList& args) { return this->ok(QStringList{"--raw"} + args); };
        Run r = ok({"whoami"});
        QCOMPARE(r.json["v"].toInt(), 0x101);
        QVERIFY(r.json["s"].toString().startsWith("KORVA"));

        r = ok({"get-rom", "--out", dir.filePath("block.bin")});
        const QString irom = r.json["irom"].toString();
        QCOMPARE(irom.size(), 296);
        QVERIFY(irom.endsWith("71fd0000"));
        QCOMPARE(r.json["romstatus"].toInt(), 0);
        QCOMPARE(QFileInfo(dir.filePath("block.bin")).size(), 148);
        QCOMPARE(ok({"put-rom", dir.filePath("block.bin")}).exitCode, 0);
        QCOMPARE(ok({"flash", "write"}).json["error"].toInt(), 0);
        QCOMPARE(ok({"flash", "read"}).json["error"].toInt(), 0);
        QCOMPARE(ok({"flash", "erase", "--yes"}).json["error"].toInt(), 0);

        QCOMPARE(ok({"set-time", "24", "6", "21", "12", "0", "0", "6"}).exitCode, 0);
        r = ok({"get-time"});
        const QJsonObject t = r.json["dati"].toObject();
        QCOMPARE(t["yy"].toInt(), 24);
        QCOMPARE(t["mm"].toInt(), 6);
        QCOMPARE(t["dw"].toInt(), 6);
        QCOMPARE(ok({"set-time", "now"}).json["dati"].toObject()["yy"].toInt(), QDate::currentDate().year() % 100);

        QCOMPARE(ok({"set-mode", "3"}).json["err"].toInt(), 0);
        r = ok({"get-mode"});
        QCOMPARE(r.json["mode"].toInt(), 3);
        QVERIFY(r.json.contains("subm"));
        QCOMPARE(ok({"set-pos", "10", "20"}).json["err"].toInt(), 0);
        QCOMPARE(ok({"set-pos", "--astro", "10", "20"}).json["err"].toInt(), 0);
        r = ok({"get-pos"});
        QCOMPARE(r.json["trg"].toArray().size(), 4);
        QCOMPARE(r.json["raw"].toArray().size(), 4);
        // Floats come back exactly: 10 degrees as sent.
        QCOMPARE(float(r.json["trg"].toArray()[0].toDouble()), float(10 * 0.01745329252));
        QCOMPARE(ok({"get-sun"}).json["q"].toArray().size(), 4);
        QCOMPARE(ok({"set-mem", "0x20000040", "4", "0x12345678"}).json["bytes"].toInt(), 0x12345678);
        QCOMPARE(ok({"get-mem", "0x20000040", "2"}).json["bytes"].toInt(), 0x5678);
        QCOMPARE(ok({"find-zero", "0x0101"}).json["ercode"].toInt(), 0);
        QCOMPARE(ok({"chk-axis"}).json["axisstatus"].toInt(), 0x0101);
        QVERIFY(ok({"get-log", "0"}).json["s"].toString().contains("clock set"));
        QCOMPARE(ok({"get-log", "-1", "--yes"}).json["s"].toString(), QStringLiteral("log cleared"));
        QCOMPARE(ok({"run-motors", "1", "100", "-100"}).exitCode, 0);
        QCOMPARE(ok({"run-motors", "0", "0", "0"}).exitCode, 0);
        for (const char* mode : {"raw", "volts", "physical"}) QCOMPARE(ok({"get-adc", mode}).json["sigs"].toArray().size(), 8);
        QCOMPARE(ok({"set-log-level", "2"}).json["logwas"].toInt(), 0);
        QCOMPARE(ok({"set-log-level", "0"}).json["logwas"].toInt(), 2);

        r = korvactl({"--raw", "chk-axis"}); // the human form
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("status: ok\naxisstatus: "));
    }

    // Each remote command puts one call on the wire with its procedure's number and the
    // arguments it was given (a choice's word among them); a scripted peer answers each call
    // with as many zero bytes as its procedure's results have.
    void commandsOnTheWire_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("proc");
        QTest::addColumn<QByteArray>("sent");
        for (const WireRow& r : WireRows) QTest::newRow(qPrintable(r.args.join(u' '))) << r.args << int(r.proc) << r.sent;
    }
    void commandsOnTheWire() {
        QFETCH(QStringList, args);
        QFETCH(int, proc);
        QFETCH(QByteArray, sent);
        const QString blockFile = dir.filePath("wire-block.bin");
        QFile f(blockFile);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(blockBytes()) == 148);
        f.close();
        args.replaceInStrings("@block", blockFile);

        Pty pty;
        ScriptedPeer peer(pty);
        peer.onFrame = [&peer](const ScriptedPeer::Frame& frame, int) {
            const uint32_t called = qFromBigEndian<uint32_t>(frame.payload.constData() + 20);
            const int results = KnownProcedure(called) ? int(Procedures[called].resultBytes) : 0;
            peer.send(ScriptedPeer::replyFrame(QByteArray(results, '\0')));
        };
        QProcess p;
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(KORVACTL, QStringList{"--port", pty.devicePath()} + args);
        QVERIFY(finished.wait(20000));
        // The zero answers may read as a refusal (SetMem's size code 0): here only the wire counts.
        QVERIFY2(p.exitCode() == 0 || p.exitCode() == 5, p.readAllStandardError().constData());
        QCOMPARE(peer.frames.size(), 1);
        const QByteArray payload = peer.frames[0].payload;
        QCOMPARE(peer.frames[0].verdict, ::ok);
        QVERIFY(payload.size() >= 32);
        QCOMPARE(qFromBigEndian<uint32_t>(payload.constData() + 20), uint32_t(proc));
        QCOMPARE(payload.mid(32).toHex(' '), sent.toHex(' '));
    }
    // ... and the table above has a row for every one of them.
    void everyCommandOnTheWire() {
        for (const RemoteCommandName& c : RemoteCommandNames) {
            const QString name = QString::fromLatin1(c.name.data(), qsizetype(c.name.size()));
            QVERIFY2(std::any_of(WireRows.begin(), WireRows.end(), [&](const WireRow& r) { return r.args[0] == name; }),
                     qPrintable(name));
        }
    }

    // A usage error sends nothing, opens no port and touches no store; it is told in one line
    // (and a mistake in the command line points at the help), never the whole help text.
    void usageErrorsSendNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown") << QStringList{"fly"};
        QTest::newRow("mode 5") << QStringList{"set-mode", "5"};
        QTest::newRow("size 3") << QStringList{"get-mem", "0", "3"};
        QTest::newRow("bad hex") << QStringList{"set-mem", "0xZZ", "4", "1"};
        QTest::newRow("log -2") << QStringList{"get-log", "-2"};
        QTest::newRow("adc mode") << QStringList{"get-adc", "kelvin"};
        QTest::newRow("short file") << QStringList{"put-rom", "/dev/null"};
        QTest::newRow("set-time fields") << QStringList{"set-time", "1", "2"};
        QTest::newRow("degrees") << QStringList{"set-pos", "ten", "0"};
        QTest::newRow("nan degrees") << QStringList{"set-pos", "nan", "0"};
        QTest::newRow("infinite degrees") << QStringList{"set-pos", "--astro", "0", "-inf"};
        QTest::newRow("degrees beyond a float") << QStringList{"set-pos", "1e41", "0"};
        QTest::newRow("seconds beyond a timer") << QStringList{"monitor", "--seconds", "2147484"};
        QTest::newRow("seconds beyond 64 bit") << QStringList{"monitor", "--seconds", "99999999999999999999"};
        QTest::newRow("seconds negative") << QStringList{"monitor", "--seconds", "-1"};
        QTest::newRow("settings argument") << QStringList{"settings", "all"};
        QTest::newRow("port without name") << QStringList{"--port"};
        QTest::newRow("erase without --yes") << QStringList{"flash", "erase"};
        QTest::newRow("clearing the log without --yes") << QStringList{"get-log", "-1"};
        QTest::newRow("--if-off-by without seconds") << QStringList{"set-time", "now", "--if-off-by", "-1"};
        QTest::newRow("key of no parameter file")
            << QStringList{"params", "diff", "ram", "store", "--except", "serial"};
        QTest::newRow("flash, unknown argument") << QStringList{"flash", "write", "--force"};
        QTest::newRow("port of an empty name") << QStringList{"--port", "", "whoami"};
        QTest::newRow("address beyond 32 bits") << QStringList{"get-mem", "0x100000000", "4"};
        QTest::newRow("decimal address beyond 32 bits") << QStringList{"get-mem", "4294967296", "4"};
        QTest::newRow("address of no number") << QStringList{"get-mem", "$", "4"};
        QTest::newRow("mode of no name") << QStringList{"set-mode", "FLY"};
        QTest::newRow("record into no folder") << QStringList{"monitor", "--record", "/dev/korva-none"};
        QTest::newRow("--dir without DIR") << QStringList{"monitor", "--dir"};
        QTest::newRow("help of no command") << QStringList{"help", "fly"};
        QTest::newRow("time-out below 100 ms") << QStringList{"--timeout", "99", "whoami"};
        QTest::newRow("time-out above 5 s") << QStringList{"whoami", "--timeout", "5001"};
        QTest::newRow("time-out of no number") << QStringList{"--timeout", "1s", "whoami"};
        QTest::newRow("time-out without MS") << QStringList{"whoami", "--timeout"};
        QTest::newRow("--help of no command") << QStringList{"fly", "--help"};
    }
    void usageErrorsSendNothing() {
        QFETCH(QStringList, args);
        QTemporaryDir config;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        p.setProcessEnvironment(env);
        // A port that does not exist: a usage error is found before any port is opened.
        p.start(KORVACTL, QStringList{"--port", "/dev/korva-none"} + args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        const QList<QByteArray> lines = p.readAllStandardError().split('\n');
        QVERIFY2(lines.size() <= 3 && lines[0].startsWith("korvactl: ") && lines.last().isEmpty(), lines[0]);
        if (lines.size() == 3) QCOMPARE(lines[1], QByteArray("see 'korvactl --help'"));
        QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // What cannot be undone is done only when asked for twice: without --yes it says why and sends
    // nothing; with --json the usage error is a JSON line too.
    void destroyingNeedsYes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("flash erase")
            << QStringList{"flash", "erase"}
            << "flash erase clears the tracker's flash copy of its parameter block and "
               "cannot be undone; add --yes to erase it";
        QTest::newRow("get-log -1")
            << QStringList{"get-log", "-1"}
            << "get-log -1 clears the tracker's message log and cannot be undone; add --yes "
               "to clear it";
    }
    void destroyingNeedsYes() {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        Pty pty; // nothing may reach the port
        Run r = korvactl(QStringList{"--port", pty.devicePath()} + args, false);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(QString::fromUtf8(r.err), "korvactl: " + said + "\n");
        QCOMPARE(r.out, QByteArray());
        r = korvactl(QStringList{"--port", pty.devicePath(), "--json"} + args, false);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.json, (QJsonObject{{"status", "usage"}, {"error", said}}));
        QCOMPARE(r.out.count('\n'), 1);
        QCOMPARE(pty.readAvailable(0), QByteArray());
    }

    void portCannotBeOpened() {
        // A name of this run's own: the serial library locks a port by its name before it opens
        // it, and another run trying the same name then would read "already in use".
        const QString port = QStringLiteral("/dev/korva-none-%1").arg(QCoreApplication::applicationPid());
        const QString message =
            "cannot open port " + port + ": there is no such device (No such file or directory)";
        Run r = korvactl({"--port", port, "whoami"}, false);
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.err, "korvactl: " + message.toUtf8() + "\n");
        QCOMPARE(r.out, QByteArray());
        r = korvactl({"--port", port, "--json", "whoami"}, false);
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.json, (QJsonObject{{"status", "porterror"}, {"error", message}}));
    }

    // The peer takes the whole call and hangs up: korvactl says that the call went out and what
    // that may mean for the tracker (not the text of a port that was never open); exit status 3.
    void portLostAfterTheCall_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        const QString lead = "port lost after the call was sent: ";
        QTest::newRow("put-rom") << QStringList{"put-rom", dir.filePath("lost-block.bin")}
                                 << lead + "the tracker may hold the new block, read it back";
        QTest::newRow("set-mode") << QStringList{"set-mode", "1"} << lead + "the tracker may have done it, read it back";
        QTest::newRow("get-pos") << QStringList{"get-pos"} << lead + "no reply came";
    }
    void portLostAfterTheCall() {
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        QFile block(dir.filePath("lost-block.bin"));
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.write(bytesOf(defaultBlock()));
        block.close();
        Pty pty;
        // korvactl must not inherit the controlling end: the device goes only when the peer closes it.
        QCOMPARE(::fcntl(pty.masterFd(), F_SETFD, FD_CLOEXEC), 0);
        ScriptedPeer peer(pty);
        peer.onFrame = [&](const ScriptedPeer::Frame&, int) { peer.hangUp(); };
        QProcess p;
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(KORVACTL, QStringList{"--port", pty.devicePath(), "--json"} + args);
        QVERIFY(finished.wait(20000));
        QCOMPARE(p.exitCode(), 3);
        // The link's own line about the loss comes first; the command's verdict is the last line.
        const QString err = QString::fromLatin1(p.readAllStandardError());
        QVERIFY2(err.endsWith("\nkorvactl: " + text + "\n"), qPrintable(err));
        QCOMPARE(QJsonDocument::fromJson(p.readAllStandardOutput()).object(),
                 (QJsonObject{{"status", "porterror"}, {"error", text}}));
        QCOMPARE(peer.frames.size(), 1);
    }

    // The reply time-out follows the line (at 57600 baud GetMode waits 112 ms a time), so a reply
    // 250 ms late misses the first attempt; --timeout (or the port's own ?timeout=, which wins)
    // makes the first attempt wait for it.
    void replyTimeOut_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("frames"); // 2: the reply comes after both attempts gave up
        QTest::newRow("from the line") << QStringList{"get-mode"} << 2;
        QTest::newRow("--timeout") << QStringList{"--timeout", "1000", "get-mode"} << 1;
        QTest::newRow("the port's own") << QStringList{"get-mode", "?timeout=1000"} << 1;
        QTest::newRow("the port's own before --timeout")
            << QStringList{"--timeout", "100", "get-mode", "?timeout=1000"} << 1;
    }
    void replyTimeOut() {
        QFETCH(QStringList, args);
        QFETCH(int, frames);
        Pty pty;
        ScriptedPeer peer(pty);
        peer.onFrame = [&peer](const ScriptedPeer::Frame&, int index) {
            if (index == 0) peer.send(ScriptedPeer::replyFrame(words({3, 0})), 250);
        };
        QString port = pty.devicePath();
        if (args.last().startsWith('?')) port += args.takeLast();
        QProcess p;
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(KORVACTL, QStringList{"--port", port, "--json"} + args);
        QVERIFY(finished.wait(20000));
        QCOMPARE(peer.frames.size(), frames);
        if (frames > 1) return; // whether the second attempt still takes the reply is a matter of ms
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QJsonDocument::fromJson(p.readAllStandardOutput()).object()["mode"].toObject()["name"],
                 "REMOTE");
    }

    // SIGINT or SIGTERM: the first ends a connect wait at once (the port does not open, korvactl
    // ends with 128 and the signal's number); a call that waits goes on, and a second signal ends
    // korvactl at once.
    void signalsEndIt_data() {
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<int>("signo");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("said");
        QTest::newRow("SIGINT while connecting")
            << true << SIGINT << 1 << "cannot open port @: connecting ended by SIGINT";
        QTest::newRow("SIGTERM while connecting")
            << true << SIGTERM << 1 << "cannot open port @: connecting ended by SIGTERM";
        QTest::newRow("two SIGINTs while a call waits") << false << SIGINT << 2 << "ended by SIGINT";
        QTest::newRow("two SIGTERMs while a call waits") << false << SIGTERM << 2 << "ended by SIGTERM";
    }
    void signalsEndIt() {
        QFETCH(bool, connecting);
        QFETCH(int, signo);
        QFETCH(int, count);
        QFETCH(QString, said);
        Blackhole down; // answers no connection attempt
        Pty pty;        // answers no call
        ScriptedPeer peer(pty);
        const QString port = connecting ? down.url() : pty.devicePath() + "?timeout=5000";
        QProcess p;
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(KORVACTL, {"--port", port, "whoami"});
        if (connecting)
            QTRY_COMPARE(down.attemptsWaiting(), 1);
        else
            QTRY_COMPARE(peer.frames.size(), 1);
        QByteArray err;
        for (int i = 0; i < count; ++i) {
            ::kill(pid_t(p.processId()), signo);
            // A second signal sent before the first is taken would be merged with it.
            if (i + 1 < count)
                QTRY_VERIFY((err += p.readAllStandardError()).contains("a second one ends it at once"));
        }
        QVERIFY(finished.wait(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + signo);
        err += p.readAllStandardError();
        QVERIFY2(err.endsWith(("korvactl: " + said.replace("@", port) + "\n").toLatin1()), err.constData());
        QCOMPARE(peer.frames.size(), connecting ? 0 : 1);
    }

    // A stored text with control characters (an escape sequence, a line break) is printed by
    // `korvactl settings` with them made visible: it neither moves the terminal's cursor nor
    // forges a line of its own.
    void settingsShowControlCharactersVisibly() {
        QTemporaryDir config;
        {
            TParams store(config.filePath("Velmora/KorvaCfg.reg"));
            store.Load();
            store.SetPort(QStringLiteral("tty\x1b[2J\r\nPort COM9"));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        p.setProcessEnvironment(env);
        p.start(KORVACTL, {"settings"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(out.contains("iCom/Port string tty\\x1b[2J\\x0d\\x0aPort COM9\n"), out.constData());
        QVERIFY(!out.contains('\x1b') && !out.contains('\r'));
    }
    void settingsOfAFirstStart() {
        QTemporaryDir empty;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", empty.path());
        env.insert("HOME", "/home/operator");
        p.setProcessEnvironment(env);
        p.start(KORVACTL, {"--json", "settings"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject s = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(s["Duration"].toObject(), (QJsonObject{{"type", "integer"}, {"value", 3}}));
        QCOMPARE(s["LogLevel"].toObject()["value"].toInt(), 1);
        QCOMPARE(s["MyPath"].toObject(), (QJsonObject{{"type", "string"}, {"value", "/home/operator"}}));
        QCOMPARE(s["MyLabel"].toObject()["value"].toString(), QStringLiteral("Primer"));
        QCOMPARE(s["IROM"].toObject()["type"].toString(), QStringLiteral("binary"));
        QVERIFY(s["IROM"].toObject()["value"].toString().endsWith("71fd0000"));
        QCOMPARE(s["iCom/Port"].toObject()["value"].toString(), QStringLiteral("COM1"));
        QCOMPARE(s["iCom/BaudRate"].toObject()["value"].toString(), QStringLiteral("57600"));
    }

    void silentTrackerTimesOut() {
        QProcess silent;
        const QString silentLink = dir.filePath("silent");
        silent.start(KORVA_TRACKER, {"--link", silentLink, "--drop", "1"});
        QVERIFY(silent.waitForReadyRead(10000));
        QProcess p;
        p.start(KORVACTL, {"--port", silentLink, "--json", "chk-axis"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QJsonDocument::fromJson(p.readAllStandardOutput()).object()["status"].toString(),
                 QStringLiteral("rtimeout"));
        silent.terminate();
        QVERIFY(silent.waitForFinished(5000));
    }

    void monitorRecords() {
        QCOMPARE(ok({"set-log-level", "2"}).exitCode, 0);
        const Run r = korvactl({"monitor", "--seconds", "3", "--record"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("status "), r.out.constData());
        const QStringList logs = QDir(dir.path()).entryList({"*_Primer.log"});
        QCOMPARE(logs.size(), 1);
        QFile f(dir.filePath(logs.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray recorded = f.readAll();
        QVERIFY(recorded.contains(", status "));
        QVERIFY(recorded.endsWith("\r\n"));
        QCOMPARE(ok({"set-log-level", "0"}).exitCode, 0);
    }

    // A tracker that goes away under a running monitor: by default the monitor opens the
    // same port again when the tracker is back; with --no-reconnect it ends with code 3.
    void monitorAfterLostPort_data() {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("reconnects") << true;
        QTest::newRow("--no-reconnect") << false;
    }
    void monitorAfterLostPort() {
        QFETCH(bool, reconnect);
        const QString link2 = dir.filePath("tracker-lost");
        auto startTracker = [&link2](QProcess& t) {
            t.start(KORVA_TRACKER, {"--link", link2, "--log-level", "2"});
            return t.waitForReadyRead(10000);
        };
        QProcess first;
        QVERIFY(startTracker(first));
        QProcess monitor;
        // Without --seconds: the monitor ends when the test ends it or when it has lost its port,
        // never by a clock of its own that a slow machine could run out.
        monitor.start(KORVACTL, QStringList{"--port", link2, "monitor"} +
                                    (reconnect ? QStringList{} : QStringList{"--no-reconnect"}));
        QByteArray out, err;
        auto drain = [&] {
            out += monitor.readAllStandardOutput();
            err += monitor.readAllStandardError();
        };
        QTRY_VERIFY_WITH_TIMEOUT((drain(), out.contains("status ")), 15000);
        QVERIFY2(monitor.state() == QProcess::Running, err); // nothing has gone yet
        first.terminate();
        if (!reconnect) {
            // The event: the monitor ends by itself once it sees its port go.
            QTRY_COMPARE_WITH_TIMEOUT((drain(), monitor.state()), QProcess::NotRunning, 30000);
            drain();
            QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
            QCOMPARE(monitor.exitCode(), 3);
            QVERIFY2(err.contains("serial interface lost - port " + link2.toLocal8Bit() + " closed"), err);
            QTRY_COMPARE_WITH_TIMEOUT(first.state(), QProcess::NotRunning, 10000);
            return;
        }
        QVERIFY(first.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT((drain(), err.contains("opening " + link2.toLocal8Bit() + " again")), 15000);
        out.clear();
        QProcess second;
        QVERIFY(startTracker(second));
        QTRY_VERIFY_WITH_TIMEOUT((drain(), err.contains("open again on " + link2.toLocal8Bit())), 15000);
        QTRY_VERIFY_WITH_TIMEOUT((drain(), out.contains("status ")), 15000); // the text flows again
        QCOMPARE(monitor.state(), QProcess::Running);
        monitor.terminate();
        QVERIFY(monitor.waitForFinished(5000));
        second.terminate();
        QVERIFY(second.waitForFinished(5000));
    }

    // A command that writes the settings store and could not: exit 1 with the reason, never "ok".
    void storeWriteFailureIsExit1_data() {
        QTest::addColumn<QString>("store"); // "read-only folder" or "dangling link"
        QTest::addColumn<bool>("firstStart");
        QTest::addColumn<QStringList>("args");
        const QStringList import{"params", "import", "FILE", "--to", "store"};
        QTest::newRow("import, read-only folder") << "read-only folder" << false << import;
        QTest::newRow("settings, read-only folder, first start") << "read-only folder" << true << QStringList{"settings"};
        QTest::newRow("import, dangling link") << "dangling link" << true << import;
        QTest::newRow("settings, dangling link") << "dangling link" << true << QStringList{"settings"};
    }
    void storeWriteFailureIsExit1() {
        QFETCH(QString, store);
        QFETCH(bool, firstStart);
        QFETCH(QStringList, args);
        const QString file = dir.filePath("defaults.json");
        QCOMPARE(korvactl({"params", "export", file, "--from", "defaults"}, false).exitCode, 0);
        args.replaceInStrings("FILE", file);

        QTemporaryDir config;
        const QString folder = config.filePath("Velmora");
        QVERIFY(QDir().mkpath(folder));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        auto run = [&](const QStringList& a) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(KORVACTL, a);
            if (!p.waitForFinished(10000)) p.kill();
            return Run{p.exitCode(), QJsonDocument::fromJson(p.readAllStandardOutput()).object(), {},
                       p.readAllStandardError()};
        };
        if (!firstStart) QCOMPARE(run({"settings"}).exitCode, 0); // a whole store: loading writes nothing

        QString reason = "No such file or directory";
        std::function<void()> undo; // the folder as it was, whatever happens below
        const auto release = qScopeGuard([&] {
            if (undo) undo();
        });
        if (store == "dangling link") {
            QVERIFY(QFile::link(config.filePath("nowhere/KorvaCfg.reg"), folder + "/KorvaCfg.reg"));
        } else if (::geteuid() == 0) {
            // The owner of every file writes anywhere: the folder becomes a read-only mount.
            if (::mount(qPrintable(folder), qPrintable(folder), nullptr, MS_BIND, nullptr) != 0)
                QSKIP("a read-only folder needs a bind mount, which is not allowed here");
            undo = [&] { ::umount2(qPrintable(folder), MNT_DETACH); };
            QCOMPARE(::mount(nullptr, qPrintable(folder), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
            reason = "Read-only file system";
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            undo = [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); };
            reason = "Permission denied";
        }
        const Run r = run(QStringList{"--json"} + args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.json["status"].toString(), QStringLiteral("error"));
        const QString error = r.json["error"].toString();
        QVERIFY2(error.startsWith("settings store error: could not write ") && error.endsWith(": " + reason),
                 qPrintable(error));
        QVERIFY2(r.err.contains(error.toUtf8()), r.err.constData());
        QVERIFY(!r.json.contains("MyLabel")); // no settings shown as if they were stored
    }

    // Output that did not reach standard output (a full disk) is no success.
    void fullStandardOutputIsExit1_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("a remote command") << QStringList{"--port", link, "--json", "whoami"};
        QTest::newRow("a file command") << QStringList{"params", "export", dir.filePath("d.json"), "--from", "defaults"};
        QTest::newRow("--version") << QStringList{"--version"};
    }
    void fullStandardOutputIsExit1() {
        QFETCH(QStringList, args);
        QProcess p;
        p.setStandardOutputFile("/dev/full");
        p.start(KORVACTL, args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(p.readAllStandardError(), QByteArray("korvactl: cannot write standard output: No space left on device\n"));
    }

    // Standard output whose reader has gone: the run ends with exit status 1 and says why, the
    // same over a serial device and over the network (where sockets would ignore SIGPIPE anyway).
    void closedOutputEndsTheRun_data() {
        QTest::addColumn<bool>("network");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("serial, monitor") << false << QStringList{"monitor"};
        QTest::newRow("network, monitor") << true << QStringList{"monitor"};
        QTest::newRow("serial, whoami") << false << QStringList{"whoami"};
        QTest::newRow("network, whoami") << true << QStringList{"whoami"};
        QTest::newRow("serial, watch") << false << QStringList{"watch", "--interval", "0.1"};
    }
    void closedOutputEndsTheRun() {
        QFETCH(bool, network);
        QFETCH(QStringList, args);
        QElapsedTimer elapsed;
        elapsed.start();
        TrackerModel model{[&elapsed] { return elapsed.elapsed(); }, QDateTime::currentDateTimeUtc()};
        Pty pty;
        TrackerServer server{network ? -1 : pty.masterFd(), model};
        TrackerListener listener{server};
        if (network) QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        QTimer talk; // the tracker's text, for the monitor to pass on
        QObject::connect(&talk, &QTimer::timeout, &server, [&server] { server.print("status tracking"); });
        talk.start(50);
        int pipe[2];
        QCOMPARE(::pipe(pipe), 0);
        ::close(pipe[0]); // nobody reads
        QProcess p;
        p.setChildProcessModifier([w = pipe[1]] { ::dup2(w, STDOUT_FILENO); });
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(KORVACTL, QStringList{"--port", network ? listener.url() : pty.devicePath()} + args);
        ::close(pipe[1]);
        QVERIFY(finished.wait(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit); // not ended by SIGPIPE
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("cannot write standard output: Broken pipe\n"), err.constData());
    }

    // korvactl watch against trackers of every kind of transaction id: each gets within a tenth of
    // the samples an echoing tracker gets, every sample ok, and hardly a call sent twice (frames
    // counted on the tracker's side). A fixed id that equals a call's own never locks it out.
    void watchServesEveryKindOfTracker() {
        const auto run = [](const QString& xid, int& samples, int& good, int& calls, int& frames) {
            QElapsedTimer elapsed;
            elapsed.start();
            TrackerModel model{[&elapsed] { return elapsed.elapsed(); }, QDateTime::currentDateTimeUtc()};
            Pty pty;
            TrackerServer server{pty.masterFd(), model};
            if (!ParseXidReply(xid, server.faults)) return false;
            QProcess p;
            QSignalSpy finished(&p, &QProcess::finished);
            p.start(KORVACTL, {"--port", pty.devicePath(), "--json", "watch", "--interval", "0.1", "--seconds", "5"});
            if (!finished.wait(30000)) return false;
            samples = good = calls = 0;
            for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
                const QJsonObject o = QJsonDocument::fromJson(line).object();
                if (o.isEmpty()) continue;
                ++samples;
                good += o["pos"].toObject()["status"] == "ok" && o["sun"].toObject()["status"] == "ok";
                calls += o.contains("pos") + o.contains("sun");
            }
            frames = server.callsReceived;
            return true;
        };
        int echoing = 0, good = 0, calls = 0, frames = 0;
        QVERIFY(run("echo", echoing, good, calls, frames));
        QCOMPARE(good, echoing);
        QCOMPARE(frames, calls);
        for (const char* xid : {"fixed:0x11223344", "fixed:0", "call:2", "call:3", "previous", "random"}) {
            int samples = 0;
            QVERIFY(run(xid, samples, good, calls, frames));
            const QString what = QStringLiteral("%1: %2 samples (echoing %3), %4 ok, %5 frames for %6 calls")
                                     .arg(xid).arg(samples).arg(echoing).arg(good).arg(frames).arg(calls);
            QVERIFY2(samples >= 0.9 * echoing, qPrintable(what));
            QVERIFY2(good == samples, qPrintable(what));
            QVERIFY2(frames <= calls + 3, qPrintable(what));
        }
    }

    // A gateway that hands its client the replies an earlier process's connection got for the same
    // transaction ids (a buffer kept across clients): korvactl watch takes none of them as the
    // results of another procedure. The earlier process asked GetPos only; watch asks GetPos and
    // GetSun. Time-outs are right; a sun reading made of a GetPos reply is wrong.
    void repliesKeptFromAnEarlierProcess() {
        TrackerFixture earlier;
        QVERIFY(earlier.connect());
        QHash<uint32_t, QByteArray> kept; // transaction id -> the reply frame as it came
        Emode mode{};
        Esubm subm{};
        Single4 trg{}, pos{};
        Int4 raw{};
        uint32_t flg = 0;
        for (int i = 0; i < 40; ++i) {
            QCOMPARE(earlier.remote.GetPos(mode, subm, trg, pos, raw, flg), ::ok);
            const TPack& r = earlier.remote.RPack;
            const std::vector<uint8_t> frame = EncodeFrame(r.user, r.bc - 1);
            kept.insert(qFromBigEndian<uint32_t>(r.user), QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size())));
        }
        std::array<float, 4> sun{};
        QCOMPARE(earlier.remote.GetSun(sun), ::ok); // the tracker's own reading, not kept

        ScriptedTcpPeer gateway;
        gateway.onFrame = [&](const ScriptedPeer::Frame& call, int) {
            const uint32_t xid = qFromBigEndian<uint32_t>(call.payload.constData());
            if (kept.contains(xid)) gateway.send(kept.value(xid));
        };
        QProcess p;
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(KORVACTL, {"--port", gateway.url(), "--json", "watch", "--interval", "0.1", "--seconds", "3"});
        QVERIFY(finished.wait(30000));
        int posOk = 0, sunOk = 0, wrong = 0;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            const QJsonObject ps = o["pos"].toObject(), sn = o["sun"].toObject();
            if (ps["status"] == "ok") {
                ++posOk;
                wrong += ps["mode"].toObject()["number"].toInt() != int(mode) ||
                         ps["submode"].toObject()["number"].toInt() != int(subm);
            }
            if (sn["status"] == "ok") {
                ++sunOk;
                for (int q = 0; q < 4; ++q)
                    wrong += !qFuzzyCompare(1 + sn[QStringLiteral("q%1").arg(q)].toDouble(), 1 + double(sun[q]));
            }
        }
        QCOMPARE(wrong, 0);
        // The first call of a connection carries 0x11223344 in every process (and so does a call
        // sent again to a tracker that answered nothing to its own id): its kept reply is GetPos's,
        // as the first call of watch is. Of GetSun no reply was kept.
        QVERIFY(posOk >= 1);
        QCOMPARE(sunOk, 0);
    }

    // A pipe as put-rom's block file is refused, not waited on.
    void putRomOfAPipe() {
        const QString fifo = dir.filePath("block.pipe");
        QVERIFY(::mkfifo(qPrintable(fifo), 0600) == 0);
        const Run r = korvactl({"put-rom", fifo});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("korvactl: " + fifo.toUtf8() + ": not a regular file\n"), r.err.constData());
    }

    // korvactl checks values as the windows do (their limits, from the same tables): a refused
    // value is a usage error in one line naming the field and its limits, and nothing reaches
    // the port; an accepted one goes out as the window sends it.
    void windowsChecksAndLimits_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        QTest::addColumn<QByteArray>("sent"); // accepted: the arguments on the wire
        QTest::newRow("month 13") << QStringList{"set-time", "24", "13", "21", "12", "0", "0", "6"}
                                  << "Month 13 is outside 0 .. 12" << QByteArray();
        QTest::newRow("hour 99") << QStringList{"set-time", "24", "6", "21", "99", "0", "0", "6"}
                                 << "Hour 99 is outside 0 .. 23" << QByteArray();
        QTest::newRow("hour -1") << QStringList{"set-time", "24", "6", "21", "-1", "0", "0", "6"}
                                 << "Hour -1 is outside 0 .. 23" << QByteArray();
        QTest::newRow("four-digit year") << QStringList{"set-time", "2024", "6", "21", "12", "0", "0", "6"} << ""
                                         << words({24, 6, 21, 12, 0, 0, 6});
        QTest::newRow("memory at address 0")
            << QStringList{"set-mem", "0", "4", "1"}
            << "ADDR $00000000 is outside $00000001 .. $FFFFFFFF: address 0 is never written" << QByteArray();
        QTest::newRow("memory at address 1") << QStringList{"set-mem", "1", "4", "5"} << "" << words({1, 4, 5});
        QTest::newRow("motor beyond 1000") << QStringList{"run-motors", "1", "1001", "0"}
                                           << "PA 1001 is outside -1000 .. 1000" << QByteArray();
        QTest::newRow("motor beyond -1000") << QStringList{"run-motors", "1", "0", "-1001"}
                                            << "SA -1001 is outside -1000 .. 1000" << QByteArray();
        QTest::newRow("motor flag 2") << QStringList{"run-motors", "2", "0", "0"}
                                      << "FLAG 2 is neither 0 (stop) nor 1 (run)" << QByteArray();
        QTest::newRow("motors at the limits") << QStringList{"run-motors", "1", "1000", "-1000"} << ""
                                              << words({1, 1000000, uint32_t(-1000000)});
        // The default block stands in the store: PA from -5211 to 5211 counts, SA from -130 to 2345;
        // the limits named as "Positions and Modes" clamps a target to them.
        QTest::newRow("target 1e40")
            << QStringList{"set-pos", "1e40", "0"}
            << "PA 1e+40 is outside the travel range -199.995 .. 199.995 degrees of the "
               "stored parameter block"
            << QByteArray();
        QTest::newRow("target 999")
            << QStringList{"set-pos", "999", "0"}
            << "PA 999 is outside the travel range -199.995 .. 199.995 degrees of the "
               "stored parameter block"
            << QByteArray();
        QTest::newRow("target 300")
            << QStringList{"set-pos", "300", "0"}
            << "PA 300 is outside the travel range -199.995 .. 199.995 degrees of the "
               "stored parameter block"
            << QByteArray();
        QTest::newRow("target beyond the stored block")
            << QStringList{"set-pos", "10", "95"}
            << "SA 95 is outside the travel range -4.989 .. 90.000 degrees of the stored parameter block"
            << QByteArray();
        // The window's clamped limit itself goes out.
        QTest::newRow("target at the shown limit")
            << QStringList{"set-pos", "199.995", "-4.989"} << ""
            << le32(TRACKER) + floatBits(double(199.995f)) + floatBits(double(-4.989f));
        QTest::newRow("no zero search") << QStringList{"find-zero", "0"} << "CODE 0 selects no zero search"
                                        << QByteArray();
    }
    void windowsChecksAndLimits() {
        QFETCH(QStringList, args);
        QFETCH(QString, refusal);
        QFETCH(QByteArray, sent);
        Pty pty; // nobody answers: what korvactl sends stays here
        const Run r = korvactl(QStringList{"--port", pty.devicePath()} + args, false);
        const QByteArray wire = pty.readAvailable(refusal.isEmpty() ? 1000 : 0);
        if (!refusal.isEmpty()) {
            QCOMPARE(r.exitCode, 2);
            QCOMPARE(QString::fromUtf8(r.err), "korvactl: " + refusal + "\n");
            QCOMPARE(wire, QByteArray());
        } else {
            QCOMPARE(r.exitCode, 1); // rtimeout
            QVERIFY2(wire.contains(sent), wire.toHex(' ').constData());
        }
    }

    // watch keeps nothing of its samples: no temporary file, with or without --csv.
    void watchKeepsNoCopy_data() {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("standard output") << false;
        QTest::newRow("--csv") << true;
    }
    void watchKeepsNoCopy() {
        QFETCH(bool, toFile);
        QTemporaryDir tmp; // the temporary folder of this run only
        const QString csv = dir.filePath("watch.csv");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        p.setProcessEnvironment(env);
        p.start(KORVACTL, QStringList{"--port", link, "watch", "--interval", "0.1", "--seconds", "60"} +
                              (toFile ? QStringList{"--csv", csv} : QStringList{}));
        QByteArray out;
        auto lines = [&] {
            if (toFile) {
                QFile f(csv);
                return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
            }
            out += p.readAllStandardOutput();
            return out.count('\n');
        };
        QTRY_VERIFY_WITH_TIMEOUT(lines() >= 5, 15000);
        // Every file the process holds open: the tracker's device and the CSV file at most.
        QStringList open;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
        for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char buf[4096];
            const ssize_t n = ::readlink(qPrintable(fds + u'/' + fd), buf, sizeof buf);
            const QString target = QString::fromLocal8Bit(buf, n > 0 ? n : 0);
            if (target.startsWith(tmp.path()) || target.contains("(deleted)") || target.contains("korvacfg2-plot"))
                open << target;
        }
        const QStringList left = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(open, QStringList());
        QCOMPARE(left, QStringList());
    }
    // ---- Named results, refusals, the read-only store, help, completion, monitor's streams ----
private:
    // A virtual tracker of its own, for tests that change its state step by step.
    struct OwnTracker {
        QProcess p;
        QString link;
        OwnTracker(const QString& path, const QStringList& options = {}) : link(path) {
            p.start(KORVA_TRACKER, QStringList{"--link", link, "--log-level", "0"} + options);
            if (!p.waitForReadyRead(10000)) qFatal("the tracker did not start");
        }
        ~OwnTracker() {
            p.terminate();
            p.waitForFinished(5000);
        }
    };
    std::unique_ptr<OwnTracker> m_tableTracker;

    // A result by its path ("target/tracker/pa"; "units/signals.temperature").
    static QJsonValue at(const QJsonObject& o, const QString& path) {
        QJsonValue v = o;
        for (const QString& part : path.split(u'/')) v = v.toObject().value(part);
        return v;
    }
    // null: any value; a text ending in "*": a value that begins with the rest.
    static bool fits(const QJsonValue& value, const QJsonValue& expected) {
        if (expected.isNull()) return !value.isUndefined();
        if (expected.isString() && expected.toString().endsWith(u'*'))
            return value.toString().startsWith(expected.toString().chopped(1));
        return value == expected;
    }
    // Every float in the JSON text has the digits a 32-bit float holds, no more.
    static bool floatsShortest(const QJsonValue& v) {
        if (v.isObject() || v.isArray()) {
            const QJsonArray values = v.isArray() ? v.toArray() : QJsonArray::fromVariantList(v.toObject().toVariantMap().values());
            for (const QJsonValue& e : values)
                if (!floatsShortest(e)) return false;
            return true;
        }
        if (!v.isDouble() || v.toDouble() == std::trunc(v.toDouble())) return true; // whole numbers are no floats
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, static_cast<float>(v.toDouble()));
        double back = 0;
        std::from_chars(text, r.ptr, back);
        return back == v.toDouble();
    }

    // The defaults as a parameter file in `defaults`, and in `changed` with each text replaced.
    bool defaultsWith(const QString& defaults, const QString& changed,
                      const QList<QPair<QByteArray, QByteArray>>& edits) {
        if (korvactl({"params", "export", defaults, "--from", "defaults"}, false).exitCode != 0) return false;
        QFile from(defaults), to(changed);
        if (!from.open(QIODevice::ReadOnly)) return false;
        QByteArray text = from.readAll();
        for (const auto& [was, is] : edits)
            text.replace(was, is);
        return to.open(QIODevice::WriteOnly) && to.write(text) == text.size();
    }

    // The commands of --help: the first word of each synopsis line.
    static QStringList helpCommands(const QByteArray& help) {
        const QByteArray list = help.mid(help.indexOf("\nCommands:\n"), help.indexOf("\nExit status:\n") - help.indexOf("\nCommands:\n"));
        QStringList commands;
        for (const QByteArray& line : list.split('\n'))
            if (line.startsWith("  ") && line.size() > 2 && line[2] != ' ')
                commands << QString::fromUtf8(line.mid(2).split(' ').first());
        commands.removeDuplicates();
        return commands;
    }


private slots:
    // Every remote command against one tracker, in the order of the rows (each row starts where
    // the one before left the tracker): the exit status, the named results in JSON, and lines of
    // the text form. A refusal is exit status 5, said on standard error and in "refused".
    void namedResultsAndExitStatus_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QJsonObject>("fields"); // path -> value (see fits)
        QTest::addColumn<QStringList>("lines");  // patterns, each matching a whole line of the text form
        const QJsonValue any = QJsonValue::Null;
        // The tracker's RAM with the SA range up to 45 degrees (1172 counts); the stored block allows 90.
        TIROM narrow{};
        Gears g;
        FillGears(g);
        FillIROMDefaults(narrow, g);
        narrow.range[1][1] = 1172;
        QFile block(dir.filePath("narrow.bin"));
        QVERIFY(block.open(QIODevice::WriteOnly) && block.write(reinterpret_cast<const char*>(&narrow), IROMSize) == IROMSize);
        block.close();

        QTest::newRow("whoami") << QStringList{"whoami"} << 0
            << QJsonObject{{"version", "0x101"}, {"identity", "KORVA tracker controller (virtual) 1.0"}}
            << QStringList{"version: 0x101", "identity: KORVA tracker controller \\(virtual\\) 1\\.0"};
        QTest::newRow("set-mode INIT in INIT: refused") << QStringList{"set-mode", "0"} << 5
            << QJsonObject{{"err", 1}, {"mode/name", "INIT"}, {"mode/number", 0},
                           {"refused", "SetMode answered err 1 (mode is INIT already)"}}
            << QStringList{"err: 1", "refused: SetMode answered err 1 \\(mode is INIT already\\)"};
        QTest::newRow("set-pos outside REMOTE: refused") << QStringList{"set-pos", "10", "20"} << 5
            << QJsonObject{{"err", 3}, {"refused", "SetPos answered err 3"}} << QStringList{"err: 3"};
        QTest::newRow("set-mode by name") << QStringList{"set-mode", "remote"} << 0
            << QJsonObject{{"err", 0}, {"mode/name", "REMOTE"}, {"mode/number", 3}}
            << QStringList{"mode.name: REMOTE", "mode.number: 3"};
        QTest::newRow("set-pos") << QStringList{"set-pos", "10", "20"} << 0
            << QJsonObject{{"err", 0}, {"system", "tracker"}, {"target/pa", 10}, {"target/sa", 20}}
            << QStringList{"system: tracker", "target.pa: 10 deg", "target.sa: 20 deg"};
        QTest::newRow("get-pos") << QStringList{"get-pos"} << 0
            << QJsonObject{{"mode/name", "REMOTE"}, {"mode/number", 3}, {"submode/name", any},
                           {"submode/number", any}, {"target/astro/pa", 10}, {"target/astro/sa", 20},
                           {"target/tracker/pa", 10}, {"target/tracker/sa", 20}, {"current/astro/pa", any},
                           {"current/tracker/sa", any}, {"encoder/pa", any}, {"hall/sa", any},
                           {"flags/value", "0x0000*"}, {"flags/set", any}, {"units/target", "deg"},
                           {"units/current", "deg"}, {"units/encoder", "counts"}, {"units/hall", "counts"}}
            << QStringList{"target.tracker.pa: 10 deg", "target.astro.sa: 20 deg", "current.tracker.pa: [-0-9.e]+ deg",
                           "encoder.sa: -?[0-9]+ counts", "hall.pa: -?[0-9]+ counts", "flags.value: 0x[0-9A-F]{8}"};
        QTest::newRow("put-rom: the tracker's range narrower") << QStringList{"put-rom", dir.filePath("narrow.bin")} << 0
            << QJsonObject{} << QStringList{};
        QTest::newRow("set-pos beyond the tracker's range: refused") << QStringList{"set-pos", "10", "60"} << 5
            << QJsonObject{{"err", 1}, {"target/sa", 60}, {"refused", "SetPos answered err 1"}}
            << QStringList{"refused: SetPos answered err 1"};
        QTest::newRow("get-mode") << QStringList{"get-mode"} << 0
            << QJsonObject{{"mode/name", "REMOTE"}, {"mode/number", 3}, {"submode/name", any}}
            << QStringList{"mode.name: REMOTE", "submode.name: (DAY|EVENING|NEARZERO|WAITZERO|REWIND|MORNING)"};
        QTest::newRow("set-time") << QStringList{"set-time", "2024", "6", "21", "12", "0", "0", "6"} << 0
            << QJsonObject{{"datetime", "2024-06-21T12:00:00"}, {"weekday/number", 6}, {"weekday/name", "Friday"}}
            << QStringList{"datetime: 2024-06-21T12:00:00", "weekday.name: Friday", "weekday.number: 6"};
        QTest::newRow("get-time") << QStringList{"get-time"} << 0
            << QJsonObject{{"datetime", "2024-06-21T12:0*"}, {"weekday/name", "Friday"}}
            << QStringList{"datetime: 2024-06-21T12:0[0-9]:[0-9]{2}"};
        QTest::newRow("get-mem, a decimal address") << QStringList{"get-mem", "536870912", "4"} << 0
            << QJsonObject{{"address", "0x20000000"}, {"size", 4}, {"value", 0x23456789}, {"hex", "0x23456789"}}
            << QStringList{"address: 0x20000000", "value: 591751049", "hex: 0x23456789"};
        QTest::newRow("get-mem, the memory window's address") << QStringList{"get-mem", "$20000000", "2"} << 0
            << QJsonObject{{"address", "0x20000000"}, {"value", 0x6789}, {"hex", "0x6789"}} << QStringList{"hex: 0x6789"};
        QTest::newRow("set-mem") << QStringList{"set-mem", "0x20000040", "4", "0x12345678"} << 0
            << QJsonObject{{"address", "0x20000040"}, {"code", 4}, {"value", 0x12345678}, {"hex", "0x12345678"}}
            << QStringList{"code: 4", "value: 305419896"};
        QTest::newRow("set-mem, a size code refused") << QStringList{"set-mem", "0x20000040", "3", "1"} << 5
            << QJsonObject{{"code", 0}, {"refused", "SetMem answered size code 0 for 3"}} << QStringList{"code: 0"};
        QTest::newRow("find-zero of no axis: refused") << QStringList{"find-zero", "0x10"} << 5
            << QJsonObject{{"ercode", -1}, {"search/value", "0x00000010"}, {"search/set", QJsonArray{}},
                           {"refused", "FindZero answered ercode -1"}}
            << QStringList{"ercode: -1", "search.set:"};
        QTest::newRow("find-zero") << QStringList{"find-zero", "0x101"} << 0
            << QJsonObject{{"ercode", 0}, {"search/set", QJsonArray{"PA ccw", "SA ccw"}}}
            << QStringList{"search.set: PA ccw, SA ccw", "search.value: 0x00000101"};
        // Found after a search of two seconds: the row is read again until it is.
        QTest::newRow("chk-axis") << QStringList{"chk-axis"} << 0
            << QJsonObject{{"axisstatus/value", "0x00002828"},
                           {"axisstatus/set", QJsonArray{"PAzero found", "PApos valid", "SAzero found", "SApos valid"}}}
            << QStringList{"axisstatus.set: PAzero found, PApos valid, SAzero found, SApos valid"};
        QTest::newRow("get-log -1") << QStringList{"get-log", "-1", "--yes"} << 0
                                    << QJsonObject{{"text", "log cleared"}}
                                    << QStringList{"text: log cleared"};
        QTest::newRow("get-sun") << QStringList{"get-sun"} << 0
            << QJsonObject{{"q0", any}, {"q1", any}, {"q2", any}, {"q3", any}, {"sum", any}}
            << QStringList{"sum: [-0-9.e]+"};
        QTest::newRow("get-adc physical") << QStringList{"get-adc", "physical"} << 0
            << QJsonObject{{"conversion", "physical"}, {"signals/powersupply", any}, {"signals/sun_q3", any},
                           {"units/signals.powersupply", "V"}, {"units/signals.temperature", "\u00B0C"},
                           {"units/signals.current_pa", "A"}, {"units/signals.current_sa", "A"}}
            << QStringList{"signals.temperature: [0-9.]+ \u00B0C", "signals.current_sa: [0-9.]+ A",
                           "signals.sun_q0: [0-9.e-]+"};
        QTest::newRow("get-adc raw") << QStringList{"get-adc", "raw"} << 0
            << QJsonObject{{"conversion", "raw"}, {"units/signals", "counts"}}
            << QStringList{"signals.powersupply: [0-9]+ counts"};
        QTest::newRow("get-adc volts") << QStringList{"get-adc", "volts"} << 0
            << QJsonObject{{"units/signals", "V"}} << QStringList{"signals.current_pa: [0-9.]+ V"};
        QTest::newRow("set-log-level") << QStringList{"set-log-level", "2"} << 0
            << QJsonObject{{"level/number", 2}, {"level/name", "eEXTENSIVE"}, {"previous/name", any}}
            << QStringList{"level.name: eEXTENSIVE"};
        QTest::newRow("flash write") << QStringList{"flash", "write"} << 0
            << QJsonObject{{"operation", "write"}, {"error", 0}} << QStringList{"error: 0"};
        QTest::newRow("get-rom") << QStringList{"get-rom"} << 0 << QJsonObject{{"romstatus", 0}, {"irom", "*"}}
                                 << QStringList{"romstatus: 0"};
        QTest::newRow("run-motors") << QStringList{"run-motors", "0", "0", "0"} << 0 << QJsonObject{} << QStringList{};
        QTest::newRow("--raw after the command") << QStringList{"get-mem", "0x20000000", "4", "--raw"} << 0
            << QJsonObject{{"bytes", 0x23456789}} << QStringList{"bytes: 591751049"};
    }
    void namedResultsAndExitStatus() {
        QFETCH(QStringList, args);
        QFETCH(int, exitStatus);
        QFETCH(QJsonObject, fields);
        QFETCH(QStringList, lines);
        if (!m_tableTracker) m_tableTracker = std::make_unique<OwnTracker>(dir.filePath("table-tracker"));
        const QStringList port{"--port", m_tableTracker->link};
        auto matches = [&](const Run& r) {
            for (auto it = fields.begin(); it != fields.end(); ++it)
                if (!fits(at(r.json, it.key()), it.value())) return false;
            return r.exitCode == exitStatus;
        };
        Run r;
        QTRY_VERIFY_WITH_TIMEOUT((r = korvactl(port + QStringList{"--json"} + args, false), matches(r)), 10000);
        QCOMPARE(r.json["status"].toString(), QStringLiteral("ok"));
        QVERIFY2(floatsShortest(r.json), r.out.constData());
        QCOMPARE(r.out.count('\n'), 1);
        const QString refused = r.json["refused"].toString();
        QCOMPARE(QString::fromUtf8(r.err), refused.isEmpty() ? QString() : "korvactl: the tracker refused: " + refused + "\n");

        const Run text = korvactl(port + args, false);
        QCOMPARE(text.exitCode, exitStatus);
        const QStringList out = QString::fromUtf8(text.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.value(0), QStringLiteral("status: ok"));
        for (const QString& pattern : lines) {
            const QRegularExpression line(QRegularExpression::anchoredPattern(pattern));
            QVERIFY2(std::any_of(out.begin(), out.end(), [&](const QString& l) { return line.match(l).hasMatch(); }),
                     qPrintable(pattern + " in\n" + out.join(u'\n')));
        }
    }

    // Commands that do not write the store leave its file as it was, byte for byte, and make none:
    // with a store that a first start would complete, without a store, and with one that cannot
    // be read (which a first start would move aside).
    void readOnlyCommandsLeaveTheStore_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("stores");
        const QStringList every{"partial", "missing", "unreadable"};
        const QStringList partial{"partial"};
        const QString out = dir.filePath("ro-out"), file = dir.filePath("ro-block.json");
        QTest::newRow("whoami") << QStringList{"whoami"} << every;
        QTest::newRow("whoami, the stored port") << QStringList{"NOPORT", "whoami"} << every;
        QTest::newRow("get-pos") << QStringList{"get-pos"} << partial;
        QTest::newRow("set-mode") << QStringList{"set-mode", "3"} << partial;
        QTest::newRow("set-pos") << QStringList{"set-pos", "1", "2"} << every;
        QTest::newRow("set-time") << QStringList{"set-time", "now"} << partial;
        QTest::newRow("get-rom --out") << QStringList{"get-rom", "--out", out + ".bin"} << partial;
        QTest::newRow("put-rom") << QStringList{"put-rom", out + ".bin"} << partial;
        QTest::newRow("flash read") << QStringList{"flash", "read"} << partial;
        QTest::newRow("set-mem") << QStringList{"set-mem", "0x20000040", "4", "7"} << partial;
        QTest::newRow("get-adc") << QStringList{"get-adc", "raw"} << partial;
        QTest::newRow("set-log-level") << QStringList{"set-log-level", "0"} << partial;
        QTest::newRow("a refusal") << QStringList{"find-zero", "0x10"} << partial;
        QDir().mkpath(dir.filePath("ro-records"));
        QTest::newRow("monitor --record DIR") << QStringList{"monitor", "--seconds", "1", "--record", dir.filePath("ro-records")}
                                              << every;
        QTest::newRow("watch") << QStringList{"watch", "--interval", "0.2", "--seconds", "1", "--csv", out + ".csv"}
                               << partial;
        QTest::newRow("params export --from store") << QStringList{"params", "export", file, "--from", "store"} << every;
        QTest::newRow("params import --to ram") << QStringList{"params", "import", file, "--to", "ram"} << partial;
        QTest::newRow("params diff") << QStringList{"params", "diff", "store", "ram"} << every;
        QTest::newRow("help") << QStringList{"help", "get-pos"} << partial;
        QTest::newRow("a usage error") << QStringList{"set-mode", "9"} << partial;
    }
    void readOnlyCommandsLeaveTheStore() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, stores);
        for (const QString& kind : stores) {
            QTemporaryDir config;
            const QString folder = config.filePath("Velmora"), store = folder + "/KorvaCfg.reg";
            if (kind == "partial") {
                QVERIFY(WriteStoreFile(store, dir.path(), link)); // no label, no block, no duration
            } else if (kind == "unreadable") {
                QVERIFY(QDir().mkpath(folder));
                QFile f(store);
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(64, '\0')) == 64);
            }
            auto snapshot = [&] {
                QStringList files;
                for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
                    QFile f(fi.filePath());
                    files << fi.fileName() + u' ' + QString::fromLatin1((f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()).toHex());
                }
                return files;
            };
            const QStringList before = snapshot();
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_CONFIG_HOME", config.path());
            p.setProcessEnvironment(env);
            const bool storedPort = args.first() == "NOPORT";
            p.start(KORVACTL, (storedPort ? QStringList{} : QStringList{"--port", link}) + args.mid(storedPort ? 1 : 0));
            QVERIFY(p.waitForFinished(20000));
            QVERIFY2(p.exitCode() != 3 || kind != "partial", p.readAllStandardError().constData());
            QCOMPARE(snapshot(), before);
            QVERIFY2(kind != "missing" || !QFileInfo::exists(folder), qPrintable(kind));
        }
    }

    // --help, help COMMAND and COMMAND --help, anywhere on the line; --version after other options;
    // every command of the help is one korvactl takes.
    void helpAndVersion() {
        const Run all = korvactl({"--port", "/dev/korva-none", "--help"}, false);
        QCOMPARE(all.exitCode, 0);
        QVERIFY(all.out.startsWith("Usage: korvactl [OPTIONS] COMMAND [ARGS]\n"));
        const QByteArray exits = all.out.mid(all.out.indexOf("\nExit status:\n"));
        for (const char* code :
             {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  ", "\n  5  ", "\n  130, 143  "})
            QVERIFY2(exits.contains(code), code);
        const QStringList commands = helpCommands(all.out);
        QCOMPARE(commands.size(), 26);
        QVERIFY(commands.contains("fleet"));
        QVERIFY(commands.contains("serve"));
        for (const QString& command : commands) {
            const Run one = korvactl({command, "--help"}, false);
            QCOMPARE(one.exitCode, 0);
            QVERIFY2(one.out.startsWith("Usage: korvactl [OPTIONS] " + command.toUtf8() + ' ') ||
                         one.out.startsWith("Usage: korvactl [OPTIONS] " + command.toUtf8() + '\n'),
                     one.out.constData());
            QVERIFY2(one.out.contains("Exit status") && one.out.contains("      Example: korvactl " + command.toUtf8()),
                     one.out.constData());
            const qsizetype from = one.out.indexOf("\n      "), to = one.out.indexOf("\nOptions: ");
            QVERIFY(all.out.contains(one.out.mid(from, to - from))); // the same paragraph as in --help
        }
        const QByteArray setPos = korvactl({"help", "set-pos"}, false).out;
        QCOMPARE(korvactl({"--json", "set-pos", "1", "--help"}, false).out, setPos);
        QCOMPARE(korvactl({"--help", "set-pos"}, false).out, setPos);
        const Run version = korvactl({"--port", "/dev/korva-none", "whoami", "--version"}, false);
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("korvactl "));
        // A wrong command line: one line saying what, and where the help is.
        const Run missing = korvactl({"put-rom"}, false);
        QCOMPARE(missing.exitCode, 2);
        QCOMPARE(missing.err, QByteArray("korvactl: put-rom: missing FILE\nsee 'korvactl --help'\n"));
        QCOMPARE(missing.out, QByteArray());
        // The options stand anywhere: after the command and its arguments too.
        const Run json = korvactl({"whoami", "--json"});
        QCOMPARE(json.json["version"].toString(), QStringLiteral("0x101"));
    }
    // The bash completion: sound bash; it completes every command of the help and no other,
    // each command's words, the options anywhere, and port names (the virtual trackers' links and
    // the ports the store remembers).
    void bashCompletion_data() {
        QTest::addColumn<QString>("line"); // the command line; the cursor at its end
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("exactly"); // else: at least these
        QTest::newRow("set-") << "korvactl set-" << QStringList{"set-time", "set-mode", "set-pos", "set-mem", "set-log-level"} << true;
        QTest::newRow("after options") << "korvactl --json --port /x get-a" << QStringList{"get-adc"} << true;
        QTest::newRow("option") << "korvactl --r" << QStringList{"--raw"} << true;
        QTest::newRow("option after a command") << "korvactl get-pos --j" << QStringList{"--json"} << true;
        QTest::newRow("mode") << "korvactl set-mode RE" << QStringList{"REMOTE"} << true;
        QTest::newRow("conversion") << "korvactl get-adc " << QStringList{"raw", "volts", "physical"} << true;
        QTest::newRow("flash erase") << "korvactl flash erase " << QStringList{"--yes"} << true;
        QTest::newRow("params") << "korvactl params " << QStringList{"export", "import", "diff"} << true;
        QTest::newRow("params --to") << "korvactl params import x.json --to " << QStringList{"ram", "store"} << true;
        QTest::newRow("help") << "korvactl help get-p" << QStringList{"get-pos"} << true;
        QTest::newRow("monitor") << "korvactl monitor --" << QStringList{"--seconds", "--record", "--dir", "--no-reconnect"} << false;
        QTest::newRow("port names") << "korvactl --port " << QStringList{"RUNTIME/korva-tracker-1000", "ttyUSB7", "/tmp/old-link"} << false;
        QTest::newRow("fleet, its command") << "korvactl fleet park.txt --jobs 4 get-"
                                            << QStringList{"get-rom", "get-time", "get-mode", "get-pos",
                                                           "get-sun", "get-mem",  "get-log",  "get-adc"}
                                            << true;
        QTest::newRow("fleet, its options")
            << "korvactl fleet park.txt --jo" << QStringList{"--jobs"} << true;
        QTest::newRow("fleet, the command's words") << "korvactl fleet park.txt --group g set-time now --"
                                                    << QStringList{"--if-off-by", "--dry-run"} << false;
        QTest::newRow("fleet, params")
            << "korvactl fleet park.txt params " << QStringList{"export", "import", "diff"} << true;
        QTest::newRow("serve, its options") << "korvactl serve park.txt --g" << QStringList{"--golden"} << true;
        QTest::newRow("serve, drift") << "korvactl serve park.txt --golden g.json --d"
                                      << QStringList{"--drift-interval"} << true;
    }
    void bashCompletion() {
        QFETCH(QString, line);
        QFETCH(QStringList, offered);
        QFETCH(bool, exactly);
        QTemporaryDir runtime, config;
        QFile(runtime.filePath("korva-tracker-1000")).open(QIODevice::WriteOnly);
        QVERIFY(QDir().mkpath(config.filePath("Velmora")));
        QFile store(config.filePath("Velmora/KorvaCfg.reg"));
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write("[Software\\Velmora\\KorvaCfg]\n\"RecentPorts\"=\"ttyUSB7|/tmp/old-link\"\n");
        store.close();
        offered.replaceInStrings("RUNTIME", runtime.path());
        QProcess bash;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_CONFIG_HOME", config.path());
        bash.setProcessEnvironment(env);
        bash.start("bash", {"-c", "bash -n \"$1\" || exit 9; source \"$1\"; read -ra COMP_WORDS <<< \"$2\"; "
                                  "[[ $2 == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                  "_korvactl; printf '%s\\n' \"${COMPREPLY[@]}\"",
                            "_", KORVACTL_COMPLETION, line});
        QVERIFY(bash.waitForFinished(10000));
        QCOMPARE(bash.exitCode(), 0);
        QStringList got = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        if (exactly) {
            QCOMPARE(got, offered);
        } else {
            for (const QString& o : offered) QVERIFY2(got.contains(o), qPrintable(o + " not in " + got.join(u' ')));
        }
    }
    // The completion offers exactly the commands of the help.
    void bashCompletionKnowsEveryCommand() {
        QProcess bash;
        bash.start("bash", {"-c", "source \"$1\"; COMP_WORDS=(korvactl ''); COMP_CWORD=1; _korvactl; "
                                  "printf '%s\\n' \"${COMPREPLY[@]}\"", "_", KORVACTL_COMPLETION});
        QVERIFY(bash.waitForFinished(10000));
        QStringList completed = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QStringList listed = helpCommands(korvactl({"--help"}, false).out);
        completed.sort();
        listed.sort();
        QCOMPARE(completed, listed);
    }

    // monitor: the tracker's text alone on standard output, the link's messages on standard
    // error; --dir records into the folder named, not into the store's.
    void monitorStreamsAndFolder() {
        QTemporaryDir records;
        auto tracker = std::make_unique<OwnTracker>(dir.filePath("monitor-tracker"), QStringList{"--log-level", "2"});
        QProcess monitor;
        monitor.start(KORVACTL, {"monitor", "--port", tracker->link, "--dir", records.path(), "--seconds", "60"});
        QByteArray out, err;
        auto drain = [&] {
            out += monitor.readAllStandardOutput();
            err += monitor.readAllStandardError();
        };
        QTRY_VERIFY_WITH_TIMEOUT((drain(), out.contains("status ")), 15000);
        tracker.reset();
        QTRY_VERIFY_WITH_TIMEOUT((drain(), err.contains("korvactl: serial interface lost (")), 15000);
        monitor.terminate();
        QVERIFY(monitor.waitForFinished(5000));
        drain();
        for (const QByteArray& line : out.split('\n'))
            QVERIFY2(line.isEmpty() || line.startsWith("status ") || line.startsWith("event: "), line.constData());
        const QStringList logs = QDir(records.path()).entryList({"*_Primer.log"});
        QCOMPARE(logs.size(), 1);
        QVERIFY2(err.contains("recording into " + records.filePath(logs.first()).toUtf8()), err.constData());
    }

    // params diff: beside each raw value that the editor shows in another unit, that value.
    void paramsDiffInTheEditorsUnits() {
        const QString a = dir.filePath("diff-a.json"), b = dir.filePath("diff-b.json");
        QVERIFY(defaultsWith(
            a, b,
            {{"\"range\": [[-5211,", "\"range\": [[-5000,"}, {"\"sunfrac\": 0.75", "\"sunfrac\": 0.5"}}));
        Run r = korvactl({"params", "diff", a, b}, false);
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(QString::fromUtf8(r.out),
                 QString::fromUtf8("range[0][0]: -5211 (-200\u00B0) | -5000 (-192\u00B0)\nsunfrac: 0.75 (75%) | 0.5 (50%)\n"));
        r = korvactl({"--json", "params", "diff", a, b}, false);
        QCOMPARE(r.json["differs"].toArray().first().toObject(),
                 (QJsonObject{{"key", "range[0][0]"}, {"a", -5211}, {"b", -5000}, {"a_degrees", -200}, {"b_degrees", -192}}));
    }

    // --except and --only-keys: diff leaves the other keys out; import keeps the target's own
    // values of the keys left out. An export from the tracker names it as its source.
    void paramsKeysLeftOutAndSource() {
        OwnTracker own(dir.filePath("keys-tracker"));
        const QString mine = dir.filePath("keys-mine.json"), golden = dir.filePath("keys-golden.json");
        QVERIFY(defaultsWith(golden, mine,
                             {{"\"serno\": 0.0", "\"serno\": 77.0"}, {"\"Io\": 0.6", "\"Io\": 0.75"}}));
        const QStringList port{"--port", own.link};
        QCOMPARE(korvactl(port + QStringList{"params", "import", mine, "--to", "ram"}, false).exitCode, 0);

        Run r = korvactl(port + QStringList{"--json", "params", "diff", "ram", golden, "--except", "serno"},
                         false);
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.json["differs"].toArray(),
                 (QJsonArray{QJsonObject{{"key", "Io"}, {"a", 0.75}, {"b", 0.6}}}));
        r = korvactl(port + QStringList{"params", "diff", "ram", golden, "--only-keys", "serno,sofs"}, false);
        QCOMPARE(r.out, QByteArray("serno: 77 | 0\n"));
        QCOMPARE(korvactl(port + QStringList{"params", "import", golden, "--to", "ram", "--except", "serno"},
                          false)
                     .exitCode,
                 0);
        r = korvactl(port + QStringList{"--json", "params", "diff", "ram", golden}, false);
        QCOMPARE(r.json["differs"].toArray(),
                 (QJsonArray{QJsonObject{{"key", "serno"}, {"a", 77}, {"b", 0}}}));

        const QString exported = dir.filePath("keys-export.json");
        QCOMPARE(korvactl(port + QStringList{"params", "export", exported}, false).exitCode, 0);
        QFile fe(exported);
        QVERIFY(fe.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(fe.readAll()).object()["source"].toString(),
                 "tracker RAM at " + own.link + ": KORVA tracker controller (virtual) 1.0, version 0x101");
    }

    // watch --json: one JSON object a line, the sample's parts with get-pos' and get-sun's names.
    void watchJsonLines() {
        QProcess p;
        p.start(KORVACTL, {"--port", link, "--json", "watch", "--interval", "0.1", "--seconds", "60"});
        QList<QByteArray> lines;
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += p.readAllStandardOutput(), lines = out.split('\n'), lines.size() > 3), 15000);
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
        for (const QByteArray& line : lines.mid(0, 3)) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            QVERIFY2(QDateTime::fromString(o["time"].toString(), Qt::ISODateWithMs).isValid(),
                     line.constData());
            const QJsonObject pos = o["pos"].toObject(), sun = o["sun"].toObject();
            QCOMPARE(pos["status"].toString(), QStringLiteral("ok"));
            for (const char* key :
                 {"mode", "submode", "target", "current", "encoder", "hall", "flags", "units"})
                QVERIFY2(pos.contains(key), key);
            QCOMPARE(sun["status"].toString(), QStringLiteral("ok"));
            for (const char* key : {"q0", "q3", "sum", "offset"})
                QVERIFY2(sun.contains(key), key);
        }
    }
};

QTEST_GUILESS_MAIN(TestKorvactl)
#include "test_korvactl.moc"
