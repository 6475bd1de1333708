// korvactl end to end: the real program against the real virtual tracker on a
// pseudo-terminal, every command through --json. Every run has a private settings
// store: XDG_CONFIG_HOME points into the test's directory for the whole process.
#include "CommandTable.h"
#include "Pty.h"
#include "ScriptedPeer.h"
#include "StoreFile.h"
#include "WireBytes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <bit>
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
    {{"set-time", "2031", "12", "31", "23", "59", "58", "7"}, fSetDateTime, words({31, 12, 31, 23, 59, 58, 7})},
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
    {{"get-log", "-1"}, fGetLog, le32(0xFFFFFFFF)},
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

    void everyCommand() {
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
        QCOMPARE(ok({"get-log", "-1"}).json["s"].toString(), QStringLiteral("log cleared"));
        QCOMPARE(ok({"run-motors", "1", "100", "-100"}).exitCode, 0);
        QCOMPARE(ok({"run-motors", "0", "0", "0"}).exitCode, 0);
        for (const char* mode : {"raw", "volts", "physical"}) QCOMPARE(ok({"get-adc", mode}).json["sigs"].toArray().size(), 8);
        QCOMPARE(ok({"set-log-level", "2"}).json["logwas"].toInt(), 0);
        QCOMPARE(ok({"set-log-level", "0"}).json["logwas"].toInt(), 2);

        r = korvactl({"chk-axis"}); // the human form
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
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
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

    // A usage error sends nothing, opens no port and touches no store.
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
        QTest::newRow("flash, unknown argument") << QStringList{"flash", "write", "--force"};
        QTest::newRow("port of an empty name") << QStringList{"--port", "", "whoami"};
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
        QVERIFY(p.readAllStandardError().contains("Usage:"));
        QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // An erase is done only when asked for twice: without --yes it says why and sends nothing.
    void flashEraseNeedsYes() {
        const Run r = korvactl({"flash", "erase"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.startsWith("korvactl: flash erase clears the tracker's flash copy of its parameter block "
                                 "and cannot be undone; add --yes to erase it\n"));
        QCOMPARE(r.out, QByteArray());
    }

    void portCannotBeOpened() {
        const QString message = "cannot open port /dev/korva-none: No such file or directory";
        Run r = korvactl({"--port", "/dev/korva-none", "whoami"}, false);
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.err, "korvactl: " + message.toUtf8() + "\n");
        QCOMPARE(r.out, QByteArray());
        r = korvactl({"--port", "/dev/korva-none", "--json", "whoami"}, false);
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.json, (QJsonObject{{"status", "porterror"}, {"error", message}}));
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
        monitor.start(KORVACTL, QStringList{"--port", link2, "monitor", "--seconds", "60"} +
                                    (reconnect ? QStringList{} : QStringList{"--no-reconnect"}));
        QByteArray out, err;
        auto drain = [&] {
            out += monitor.readAllStandardOutput();
            err += monitor.readAllStandardError();
        };
        QTRY_VERIFY_WITH_TIMEOUT((drain(), out.contains("status ")), 15000);
        first.terminate();
        QVERIFY(first.waitForFinished(5000));
        if (!reconnect) {
            QVERIFY(monitor.waitForFinished(15000));
            drain();
            QCOMPARE(monitor.exitCode(), 3);
            QVERIFY2(err.contains("serial interface lost - port " + link2.toLocal8Bit() + " closed"), err);
            return;
        }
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
        QTest::newRow("target 1e40") << QStringList{"set-pos", "1e40", "0"}
                                     << "PA 1e+40 is outside the travel range -399.991 .. 399.991 degrees"
                                     << QByteArray();
        // The default block stands in the store: SA from -130 to 2345 counts.
        QTest::newRow("target beyond the stored block")
            << QStringList{"set-pos", "10", "95"}
            << "SA 95 is outside the travel range -4.989 .. 90.000 degrees of the stored parameter block"
            << QByteArray();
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
};

QTEST_GUILESS_MAIN(TestKorvactl)
#include "test_korvactl.moc"
