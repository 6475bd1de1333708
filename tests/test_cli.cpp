// korvactl's parts without the program: the command table and what a park allows of
// each command, the park's work queue, the inventory parser and the keys a block
// comparison counts. No process is started and no port opened.
#include "CommandTable.h"
#include "commands/KeyFilter.h"
#include "fleet/FleetCommand.h"
#include "fleet/FleetQueue.h"
#include "params/BlockCompare.h"
#include "park/Inventory.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

namespace {
// A command line of each remote command that passes its own checks.
const QHash<QString, QStringList> SampleArgs{
    {"whoami", {}},
    {"get-rom", {}},
    {"put-rom", {"BLOCK"}},
    {"flash", {"write"}},
    {"get-time", {}},
    {"set-time", {"now"}},
    {"get-mode", {}},
    {"set-mode", {"3"}},
    {"set-pos", {"0", "45"}},
    {"get-pos", {}},
    {"get-sun", {}},
    {"get-mem", {"0x20000000", "4"}},
    {"set-mem", {"0x20000040", "4", "1"}},
    {"find-zero", {"0x101"}},
    {"chk-axis", {}},
    {"get-log", {"0"}},
    {"run-motors", {"0", "0", "0"}},
    {"get-adc", {"raw"}},
    {"set-log-level", {"1"}},
};

QString nameOf(const RemoteCommandName& c) {
    return QString::fromLatin1(c.name.data(), qsizetype(c.name.size()));
}

// The fault of a fleet command line, empty when it is taken.
QString fleetFault(const QStringList& args) {
    try {
        ParseFleetArgs(args);
        return {};
    } catch (const UsageError& e) {
        return QString::fromStdString(e.what());
    }
}

QStringList taken(const Inventory& inv) {
    QStringList out;
    for (const InventoryEntry& t : inv.trackers)
        out << QStringLiteral("%1 %2 %3 %4").arg(t.name, t.port, t.group).arg(t.line);
    return out;
}
} // namespace

class TestCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString block;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        block = dir.filePath("block.bin");
        QFile f(block);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(IROMSize, '\0')) == IROMSize);
    }

    // The park column: reads run as they are, writes only with --yes (or --dry-run), set-time
    // only "now"; every remote command's sample passes its own checks.
    void parkColumn() {
        for (const RemoteCommandName& c : RemoteCommandNames) {
            const QString name = nameOf(c);
            QVERIFY2(SampleArgs.contains(name), qPrintable(name + " has no sample"));
            const QStringList line = QStringList{"fleet", "park.txt", name} +
                                     QStringList(SampleArgs[name]).replaceInStrings("BLOCK", block);
            const QString plain = fleetFault(line), yes = fleetFault(line + QStringList{"--yes"}),
                          dry = fleetFault(line + QStringList{"--dry-run"});
            QCOMPARE(yes, QString());
            QCOMPARE(dry, QString());
            if (c.park == ParkUse::Writes)
                QCOMPARE(plain,
                         "fleet " + name +
                             " changes every tracker chosen; add --yes to do it, or --dry-run to list the "
                             "trackers it would touch");
            else
                QCOMPARE(plain, QString());
        }
        QVERIFY(fleetFault({"park.txt", "set-time", "24", "1", "1", "0", "0", "0", "1"})
                    .startsWith("fleet set-time takes only \"now\""));
        QCOMPARE(fleetFault({"park.txt", "set-time", "now", "--if-off-by", "30"}), QString());
        QVERIFY(fleetFault({"park.txt", "get-log", "-1"}).startsWith("get-log -1 clears"));
        QCOMPARE(fleetFault({"park.txt", "--yes", "get-log", "-1"}), QString());
        // The parsed command is the one korvactl runs on one tracker.
        const FleetOptions o = ParseFleetArgs({"park.txt", "--json", "--yes", "set-mode", "REMOTE"});
        QCOMPARE(o.op, FleetOptions::Remote);
        QCOMPARE(o.remote.name, QStringLiteral("set-mode"));
        QVERIFY(o.remote);
        QCOMPARE(o.commandText, QStringLiteral("set-mode REMOTE"));
    }

    // The queue hands out trackers in inventory order, at most perGroup of a group at once,
    // and nothing after maxFail failures or a stop; the rest are left, in order.
    void queueOrderAndGroups() {
        const QList<InventoryEntry> t{
            {"a", "p1", "g", 1}, {"b", "p2", "g", 2}, {"c", "p3", "", 3}, {"d", "p4", "h", 4}};
        FleetQueue q(t, 1, 0);
        QCOMPARE(q.take(), 0);
        QCOMPARE(q.take(), 2); // b waits for its group
        QCOMPARE(q.take(), 3);
        QCOMPARE(q.left(), QList<int>{1});
        // A worker waiting for the group is woken when its tracker is done.
        int got = -2;
        std::unique_ptr<QThread> waiter(QThread::create([&] { got = q.take(); }));
        waiter->start();
        q.finished(0, false);
        QVERIFY(waiter->wait(10000));
        QCOMPARE(got, 1);
        QCOMPARE(q.take(), -1);
        QCOMPARE(q.stopReason(), QString());
    }
    void queueStops_data() {
        QTest::addColumn<int>("maxFail");
        QTest::addColumn<bool>("signalled");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("--max-fail 1")
            << 1 << false << "not started: 1 failure reached --max-fail 1" << QList<int>{1, 2, 3, 4};
        QTest::newRow("--max-fail 2")
            << 2 << false << "not started: 2 failures reached --max-fail 2" << QList<int>{2, 3, 4};
        QTest::newRow("a signal") << 0 << true << "not started: stopped by a signal"
                                  << QList<int>{1, 2, 3, 4};
    }
    void queueStops() {
        QFETCH(int, maxFail);
        QFETCH(bool, signalled);
        QFETCH(QString, why);
        QFETCH(QList<int>, left);
        QList<InventoryEntry> t;
        for (int i = 0; i < 5; ++i)
            t << InventoryEntry{QStringLiteral("t%1").arg(i), QStringLiteral("p%1").arg(i), {}, i + 1};
        FleetQueue q(t, 1, maxFail);
        for (int i; (i = q.take()) >= 0;) {
            if (signalled)
                q.stop(why);
            else
                q.finished(i, true); // every tracker fails
        }
        QCOMPARE(q.stopReason(), why);
        QCOMPARE(q.left(), left);
    }

    // What an inventory gives: every tracker with its port, group and line; text or CSV.
    void inventoryTaken_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("trackers"); // "NAME PORT GROUP LINE"
        QTest::newRow("text, comments and blanks")
            << QByteArray("# park north\n\nn-1  socket://127.0.0.1:4001  gw-1 # row 1\nlab.7\t/dev/ttyUSB0\n")
            << QStringList{"n-1 socket://127.0.0.1:4001 gw-1 3", "lab.7 /dev/ttyUSB0  4"};
        QTest::newRow("CR LF") << QByteArray("a socket://127.0.0.1:1 g\r\nb socket://127.0.0.1:2\r\n")
                               << QStringList{"a socket://127.0.0.1:1 g 1", "b socket://127.0.0.1:2  2"};
        QTest::newRow("CSV, quoted, empty group")
            << QByteArray(
                   "name,port,group\n\"a\",\"rfc2217://127.0.0.1:4002?timeout=500\",gw\nb,/dev/ttyS1,\n")
            << QStringList{"a rfc2217://127.0.0.1:4002?timeout=500 gw 2", "b /dev/ttyS1  3"};
        QTest::newRow("CSV without group") << QByteArray("Name, Port\nx, socket://127.0.0.1:9\n")
                                           << QStringList{"x socket://127.0.0.1:9  2"};
        QTest::newRow("a # inside a port") << QByteArray("a /dev/tty#1\n") << QStringList{"a /dev/tty#1  1"};
    }
    void inventoryTaken() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, trackers);
        const Inventory inv = ParseInventory(text, "inv.txt");
        QCOMPARE(inv.faults, QStringList());
        QCOMPARE(taken(inv), trackers);
    }
    // Faults the park's end-to-end test does not meet: each names its line, and nothing is taken.
    void inventoryRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("faults");
        const QByteArray name65(65, 'n');
        QTest::newRow("name too long: a short piece of it")
            << name65 + " /dev/ttyS0\ngood /dev/ttyS9\n"
            << QStringList{"inv.txt:1: name \"" + QString(48, u'n') +
                           "...\" is not 1 to 64 letters, digits, '.', '_' or '-' (not "
                           "first '.' or '-')"};
        // A line's control characters are shown, not obeyed: no forged line in the message.
        QTest::newRow("control characters in a name")
            << QByteArray("t1\x1b[2K\x08\x08t9 /dev/ttyS0\n")
            << QStringList{"inv.txt:1: name \"t1\\x1b[2K\\x08\\x08t9\" is not 1 to 64 letters, digits, '.', "
                           "'_' or '-' "
                           "(not first '.' or '-')"};
        QTest::newRow("control characters in a port")
            << QByteArray("name,port\na,\"socket://h\x07\"\n")
            << QStringList{"inv.txt:2: port name \"socket://h\\x07\": the TCP port is missing (HOST:PORT)"};
        QTest::newRow("a long port: a short piece of it")
            << QByteArray("a socket://") + QByteArray(200, 'h') + "\n"
            << QStringList{"inv.txt:1: port name \"socket://" + QString(39, u'h') +
                           "...\": the TCP port is missing (HOST:PORT)"};
        // One endpoint, however written: two connections would take the tracker from each other.
        QTest::newRow("raw and RFC 2217 to one port")
            << QByteArray("a socket://gw:4001\nb rfc2217://gw:4001?timeout=500\n")
            << QStringList{"inv.txt:2: port rfc2217://gw:4001?timeout=500 is named on line 1 already"};
        QTest::newRow("localhost and 127.0.0.1")
            << QByteArray("a socket://localhost:4001\nb socket://127.0.0.1:4001\nc socket://[::1]:4001\n")
            << QStringList{"inv.txt:2: port socket://127.0.0.1:4001 is named on line 1 already",
                           "inv.txt:3: port socket://[::1]:4001 is named on line 1 already"};
        QTest::newRow("an address written two ways")
            << QByteArray("a socket://127.0.0.1:1\nb socket://[::ffff:127.0.0.1]:1\n")
            << QStringList{"inv.txt:2: port socket://[::ffff:127.0.0.1]:1 is named on line 1 already"};
        QTest::newRow("a device with and without /dev/")
            << QByteArray("a /dev/ttyS0\nb ttyS0\nc /dev/../dev/ttyS0\n")
            << QStringList{"inv.txt:2: port ttyS0 is named on line 1 already",
                           "inv.txt:3: port /dev/../dev/ttyS0 is named on line 1 already"};
        QTest::newRow("a device and a link to it")
            << QByteArray("a LINK\nb TARGET\n")
            << QStringList{"inv.txt:2: port TARGET is named on line 1 already"};
        // Names become file names; some disks do not tell T01 from t01.
        QTest::newRow("names differing in case")
            << QByteArray("t01 /dev/ttyS0\nT01 /dev/ttyS1\n")
            << QStringList{"inv.txt:2: name T01 is named on line 1 already"};
        QTest::newRow("unknown scheme")
            << QByteArray("a sockt://127.0.0.1:1\n")
            << QStringList{"inv.txt:1: port sockt://127.0.0.1:1: unknown scheme \"sockt://\" (socket:// or "
                           "rfc2217://, or a device path)"};
        QTest::newRow("bad group") << QByteArray("a /dev/ttyS0 g/1\n")
                                   << QStringList{
                                          "inv.txt:1: group \"g/1\" is not 1 to 64 letters, digits, '.', '_' "
                                          "or '-'"};
        QTest::newRow("one host, two spellings")
            << QByteArray("a socket://GW:4001\nb socket://gw:4001\n")
            << QStringList{"inv.txt:2: port socket://gw:4001 is named on line 1 already"};
        QTest::newRow("CSV, four fields")
            << QByteArray("name,port,group\na,/dev/ttyS0,g,x\n")
            << QStringList{"inv.txt:2: expected name,port[,group], found 4 fields"};
        QTest::newRow("empty") << QByteArray() << QStringList{"inv.txt: names no tracker"};
    }
    void inventoryRefused() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, faults);
        // A real device and a link to it.
        const QString target = dir.filePath("ttyFAKE"), link = dir.filePath("by-id-fake");
        if (!QFileInfo::exists(target)) {
            QFile device(target);
            QVERIFY(device.open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(target, link));
        }
        text.replace("LINK", link.toUtf8()).replace("TARGET", target.toUtf8());
        for (QString& f : faults)
            f.replace("TARGET", target);
        // A good line beside them is not taken either.
        const Inventory inv = ParseInventory(text + "# the end\n", "inv.txt");
        QCOMPARE(inv.faults, faults);
        QCOMPARE(inv.trackers.size(), 0);
    }

    // The keys a comparison counts and an import writes: the keys left out keep the tracker's
    // values, the checksum is made again; a key that is none of a parameter file's is named.
    void keyFilter() {
        Gears g;
        FillGears(g);
        TIROM golden, mine;
        FillIROMDefaults(golden, g);
        ApplyChkSumRuleB(golden);
        mine = golden;
        mine.serno = 77;
        mine.sofs[1] = 0.01f;
        mine.Io = 0.75f;
        KeyFilter keys;
        QCOMPARE(keys.set(QStringLiteral("serno, sofs"), QString()), QString());
        const QJsonArray all = BlockDifferences(mine, golden, "tracker", "golden");
        QCOMPARE(all.size(), 3);
        const QJsonArray counted = keys.filtered(all);
        QCOMPARE(counted.size(), 1);
        QCOMPARE(counted[0].toObject()["key"].toString(), QStringLiteral("Io"));
        const TIROM written = keys.merged(golden, mine);
        QCOMPARE(written.serno, 77.0f);
        QCOMPARE(written.sofs[1], 0.01f);
        QCOMPARE(written.Io, golden.Io);
        TIROM checked = written;
        ApplyChkSumRuleB(checked);
        QCOMPARE(written.ChkSum, checked.ChkSum);

        KeyFilter only;
        QCOMPARE(only.set(QString(), QStringLiteral("Io,aofs")), QString());
        QCOMPARE(only.keys(), (QStringList{"aofs", "Io"}));
        QVERIFY(only.counts("aofs[1]") && !only.counts("serno"));
        QCOMPARE(KeyFilter().set(QStringLiteral("serial"), QString()).left(40),
                 QStringLiteral("serial is no key of a parameter file (se"));
        QCOMPARE(KeyFilter().set(QStringLiteral("Io"), QStringLiteral("Io")),
                 QStringLiteral("--except and --only-keys leave no key to compare"));
        QVERIFY(KeyFilter().countsEveryKey());
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
