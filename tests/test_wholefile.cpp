// Files whole on disk or not at all. Every file the programs write, on a disk that cannot
// take it: korvactl's commands against a virtual tracker of this process and a virtual
// park, with a file-size limit on korvactl and on a small tmpfs filled up (where this test
// may mount one: as root); the window's writers (the settings store, the plot's CSV) in a
// forked child under a file-size limit. And a file made new in a folder replaces nothing
// and is written through no link.
#include "FullDisk.h"
#include "LinkFixture.h"
#include "TrackerPark.h"
#include "common/WholeFile.h"
#include "params/ParamFile.h"
#include "readouts/PlotSampler.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>

namespace {
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}
// The files of a folder, hidden ones too (a save file's leftovers), without the tmpfs' filler.
QStringList filesIn(const QString& dir) {
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(".filler");
    return files;
}

// What a disk that is full says, by the way it was made full.
QString reasonFor(const QString& disk) {
    return disk == "limit" ? QStringLiteral("File too large") : QStringLiteral("No space left on device");
}
} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString golden;
    // The tracker korvactl talks to, in this process: it runs while korvactl does.
    std::unique_ptr<Pty> pty;
    std::unique_ptr<VirtualTracker> tracker;

    struct Run {
        int exitCode = -1;
        QByteArray out, err;
    };

    // korvactl with the test's store (or `config`), its files limited to `limit` bytes (0: no
    // limit), while this process serves the tracker.
    Run korvactl(const QStringList& args, qint64 limit = 0, const QString& config = {}) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        if (!config.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_CONFIG_HOME", config);
            p.setProcessEnvironment(env);
        }
        if (limit > 0) LimitFileSize(p, limit);
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(KORVACTL, args);
        if (!finished.wait(60000)) p.kill();
        Run r;
        r.exitCode = finished.isEmpty() || p.exitStatus() != QProcess::NormalExit ? -1 : p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    // The folder for a row: on a small tmpfs for the "tmpfs" rows (skipped, saying why, where
    // none can be mounted: the "limit" rows stand for them), else a plain folder.
    std::unique_ptr<SmallTmpfs> diskFor(const QString& disk, QString& folder) {
        folder = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u'-' +
                              QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        if (disk != "tmpfs") {
            QDir().mkpath(folder);
            return {};
        }
        return std::make_unique<SmallTmpfs>(folder, 256 * 1024);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        pty = std::make_unique<Pty>();
        tracker = std::make_unique<VirtualTracker>(pty->masterFd(), QDateTime::currentDateTimeUtc());
        golden = dir.filePath("golden.json");
        QCOMPARE(korvactl({"params", "export", golden, "--from", "defaults"}).exitCode, 0);
    }

    // A file replaced by a command (a parameter file, get-rom's block, the settings store) stays
    // as it was when the new one cannot be written whole: exit 1 with the system's reason, and
    // no half file or leftover beside it.
    void replacedFileStaysAsItWas_data() {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<QStringList>("args"); // FILE: the file in the row's folder, PORT: the tracker
        QTest::addColumn<QString>("file");     // in the row's folder
        const QStringList exportFile{"params", "export", "FILE", "--from", "defaults"};
        const QStringList getRom{"--port", "PORT", "get-rom", "--out", "FILE"};
        const QStringList toStore{"params", "import", "GOLDEN", "--to", "store"};
        for (const char* disk : {"limit", "tmpfs"}) {
            QTest::addRow("params export, %s", disk) << disk << exportFile << "block.json";
            QTest::addRow("get-rom --out, %s", disk) << disk << getRom << "block.bin";
            QTest::addRow("the settings store, %s", disk) << disk << toStore << "Velmora/KorvaCfg.reg";
        }
    }
    void replacedFileStaysAsItWas() {
        QFETCH(QString, disk);
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QString folder;
        const auto tmpfs = diskFor(disk, folder);
        if (tmpfs && !tmpfs->mounted())
            QSKIP(qPrintable(tmpfs->whyNot() + " (the \"limit\" rows stand for it)"));
        const QString path = QDir(folder).filePath(file);
        // What was there: a whole store, a file of earlier work.
        const bool store = file.endsWith(".reg");
        if (store)
            QCOMPARE(korvactl({"settings"}, 0, folder).exitCode, 0);
        else
            QVERIFY(writeFile(path, "earlier work\n"));
        const QByteArray before = contents(path);
        if (tmpfs) QVERIFY(tmpfs->fill());
        args.replaceInStrings("FILE", path)
            .replaceInStrings("PORT", pty->devicePath())
            .replaceInStrings("GOLDEN", golden);
        const Run r = korvactl(args, tmpfs ? 0 : 100, store ? folder : QString());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(": " + reasonFor(disk).toUtf8() + "\n"), r.err.constData());
        QVERIFY2(!r.out.contains("status: ok"), r.out.constData());
        QCOMPARE(contents(path), before);
        QCOMPARE(filesIn(QFileInfo(path).path()), QStringList{QFileInfo(path).fileName()});
    }

    // A replacement whose last step, putting the new file in place of the old one, fails (while it
    // was written, its folder was moved away and the name made a link to a folder on another file
    // system, with a file as long there) is said as failed: the file there is the other one.
    void failedCommitIsSaid() {
        QTemporaryDir scratch, elsewhere(QStringLiteral("/dev/shm/korva-wholefile-XXXXXX"));
        if (!elsewhere.isValid() || QStorageInfo(elsewhere.path()).device() == QStorageInfo(scratch.path()).device())
            QSKIP("no folder on another file system (/dev/shm)");
        const QString folder = scratch.filePath("folder");
        const QString path = QDir(folder).filePath("block.bin");
        QVERIFY(writeFile(path, "old!"));
        const QString why = WholeFile::Replace(path, [&](QIODevice& d) {
            return d.write("new!") == 4 && QDir().rename(folder, scratch.filePath("moved")) &&
                   QFile::link(elsewhere.path(), folder) && writeFile(path, "old!");
        });
        QVERIFY2(!why.isEmpty(), "a failed commit was taken as written");
        QCOMPARE(contents(path), QByteArray("old!"));
    }

    // A file written line by line (watch --csv, a recording) that fills the disk ends the command
    // with exit 1 and the reason; the file holds whole lines only, the last one cut short taken back.
    void streamEndsWithWholeLines_data() {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<QStringList>("args"); // DIR: the row's folder, PORT: the tracker
        QTest::addColumn<QString>("said");     // standard error names the file and the reason: FILE, REASON
        QTest::addColumn<QByteArray>("lineEnd");
        for (const char* disk : {"limit", "tmpfs"}) {
            QTest::addRow("watch --csv, %s", disk)
                << disk
                << QStringList{"--port", "PORT", "watch", "--interval", "0.1", "--csv", "DIR/samples.csv"}
                << "korvactl: cannot write FILE: REASON\n"
                << QByteArray("\n");
            QTest::addRow("monitor --record, %s", disk)
                << disk << QStringList{"--port", "PORT", "monitor", "--record", "DIR"}
                << "korvactl: write error log file FILE: REASON - recording stopped\n"
                << QByteArray("\r\n");
        }
    }
    void streamEndsWithWholeLines() {
        QFETCH(QString, disk);
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        QFETCH(QByteArray, lineEnd);
        QString folder;
        const auto tmpfs = diskFor(disk, folder);
        if (tmpfs && !tmpfs->mounted())
            QSKIP(qPrintable(tmpfs->whyNot() + " (the \"limit\" rows stand for it)"));
        // Room for some lines, then not for the next one whole.
        if (tmpfs) QVERIFY(tmpfs->fill(4096));
        args.replaceInStrings("DIR", folder).replaceInStrings("PORT", pty->devicePath());
        // The tracker's text, long lines of it, for the recording.
        QTimer talk;
        connect(&talk, &QTimer::timeout, this,
                [this] { tracker->server.print("status " + QByteArray(150, 's')); });
        talk.start(20);
        const Run r = korvactl(args, tmpfs ? 0 : 700);
        QCOMPARE(r.exitCode, 1);
        const QStringList files = filesIn(folder);
        QCOMPARE(files.size(), 1);
        const QString path = QDir(folder).filePath(files.first());
        QVERIFY2(
            r.err.endsWith(QString(said).replace("FILE", path).replace("REASON", reasonFor(disk)).toUtf8()),
            r.err.constData());
        const QByteArray written = contents(path);
        QVERIFY2(written.endsWith(lineEnd), written.right(200).constData());
        const QStringList lines =
            QString::fromLatin1(written.chopped(lineEnd.size())).split(QString::fromLatin1(lineEnd));
        QVERIFY(lines.size() >= 2);
        // Every line whole: a sample with every field, a recorded line with its time stamp.
        static const QRegularExpression recorded("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d, \\S");
        for (const QString& line : lines.mid(1))
            QVERIFY2(lineEnd == "\n" ? line.count(u',') == lines.first().count(u',')
                                     : recorded.match(line).hasMatch(),
                     qPrintable(line));
    }

    // The park on a full disk: an export leaves no empty file, and a tracker whose backup is not
    // whole gets nothing written (its block stays as it was).
    void parkWritesOnAFullDisk_data() {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<QStringList>("args"); // INVENTORY, DIR: the row's folder
        QTest::addColumn<QString>("error");    // each tracker's, before the file's path and reason
        for (const char* disk : {"limit", "tmpfs"}) {
            QTest::addRow("params export, %s", disk) << disk << QStringList{"params", "export", "DIR"} << "";
            QTest::addRow("params import with backups, %s", disk)
                << disk
                << QStringList{"params", "import", "GOLDEN", "--to", "ram", "--yes", "--backup", "DIR/backup"}
                << "no backup, nothing written: ";
        }
    }
    void parkWritesOnAFullDisk() {
        QFETCH(QString, disk);
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QString folder;
        const auto tmpfs = diskFor(disk, folder);
        if (tmpfs && !tmpfs->mounted())
            QSKIP(qPrintable(tmpfs->whyNot() + " (the \"limit\" rows stand for it)"));
        // Two trackers whose blocks differ from the golden one, ending with the test.
        const QString inventory = dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".txt");
        QProcess park;
        park.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        park.start(KORVA_TRACKER, {"--park", "2", "--tcp", "127.0.0.1:0", "--pace-baud", "0", "--drift", "2",
                                   "--inventory", inventory, "--log-level", "0"});
        const auto end = qScopeGuard([&park] {
            park.terminate();
            park.waitForFinished(5000);
        });
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromLatin1(park.peek(1 << 12)).count('\n'), 2, 10000);
        if (tmpfs) QVERIFY(tmpfs->fill());
        args.replaceInStrings("DIR", folder).replaceInStrings("GOLDEN", golden);
        const Run r = korvactl(QStringList{"fleet", inventory, "--json"} + args, tmpfs ? 0 : 100);
        QCOMPARE(r.exitCode, 1);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        for (const QByteArray& line : lines) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            const QString e = o["error"].toString();
            QVERIFY2(e.startsWith(error) && e.endsWith(".json: cannot be written: " + reasonFor(disk)),
                     qPrintable(e));
            QVERIFY(!o["written"].toBool());
        }
        // No file of a tracker left behind, empty or in part.
        QDirIterator it(folder, {"*.json"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
        // The blocks before are still the trackers'.
        if (!error.isEmpty()) QCOMPARE(korvactl({"fleet", inventory, "params", "diff", golden}).exitCode, 4);
    }

    // The window's writers in a child whose files cannot grow past 50 bytes: the settings store
    // says why it could not be written and keeps its file, the plot's CSV keeps the earlier one.
    void windowWritersInAChild() {
        CoreOnPty core;
        const QString store = core.params.regist.StoreLocation();
        QVERIFY(core.params.SetEEData(core.params.dIROM));
        const QByteArray storeBefore = contents(store);
        QVERIFY(storeBefore.size() > 50);
        const QString said = InChildWithFileSizeLimit(50, [&core] {
            TIROM b = core.params.dIROM;
            b.Io = 0.75f;
            return core.params.SetEEData(b) ? QStringLiteral("written") : core.params.LastStoreError();
        });
        QCOMPARE(said, "settings store error: could not write " + store + ": File too large");
        QCOMPARE(contents(store), storeBefore);

        PlotSampler sampler(core.remote, core.clock, [&core]() -> const TIROM& { return core.params.dIROM; });
        const QString csv = core.dir.filePath("plot.csv");
        QVERIFY(writeFile(csv, "earlier plot\n"));
        QCOMPARE(InChildWithFileSizeLimit(50, [&] { return sampler.saveCsv(csv); }),
                 QStringLiteral("File too large"));
        QCOMPARE(contents(csv), QByteArray("earlier plot\n"));
        QCOMPARE(sampler.saveCsv(csv), QString()); // without the limit it is written
        QVERIFY(contents(csv).startsWith("time,pos_status,"));
        QCOMPARE(filesIn(core.dir.path()).filter("plot"), QStringList{"plot.csv"});
    }

    // A file made new (a park's export or backup) replaces nothing and is written through no
    // link: a name that is there in any form is refused and what it leads to stays untouched.
    void newFileReplacesNothing_data() {
        QTest::addColumn<QString>("there"); // what the name is already
        QTest::addColumn<QString>("said");
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("a file") << "file"
                                << "it is there already";
        QTest::newRow("a folder") << "folder"
                                  << "it is there already";
        QTest::newRow("a link to a file") << "link"
                                          << "a symbolic link is there already";
        QTest::newRow("a link pointing nowhere") << "dangling"
                                                 << "a symbolic link is there already";
    }
    void newFileReplacesNothing() {
        QFETCH(QString, there);
        QFETCH(QString, said);
        QTemporaryDir folder, outside;
        const QString path = folder.filePath("t01.json"), target = outside.filePath("precious");
        if (there == "file") QVERIFY(writeFile(path, "earlier"));
        if (there == "folder") QVERIFY(QDir().mkpath(path));
        if (there == "link" || there == "dangling") QVERIFY(QFile::link(target, path));
        if (there == "link") QVERIFY(writeFile(target, "earlier"));
        QCOMPARE(WholeFile::CreateNew(path, "new"), said);
        if (there.isEmpty()) {
            QCOMPARE(contents(path), QByteArray("new"));
            return;
        }
        QCOMPARE(QFileInfo::exists(target), there == "link");
        if (there == "link" || there == "file")
            QCOMPARE(contents(there == "link" ? target : path), QByteArray("earlier"));
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_wholefile.moc"
