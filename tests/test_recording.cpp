// The recorder with a clock that the test moves.
#include "TestSeams.h"
#include "recording/Files.h"
#include "settings/AT91Ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// Each test gets a fresh temporary folder, parameter store and recorder, with the clock set to
// 14:07:09 on 5 March 2014, so every generated name is predictable, e.g. 20140305_140709_Primer.
class TestRecording : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TParams> params;
    ScriptedDialogs dialogs;
    MovableClock clock;
    // Declared after the parameters, dialogs and clock it is built from, so as a member it is
    // destroyed before them.
    std::unique_ptr<TMyIO> io;

    // An unreadable or absent file gives "<missing>" rather than empty bytes, so a comparison with
    // an expected empty file still fails.
    QByteArray contents(const QString& name) const {
        QFile f(dir->filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Sorted by name; generated names start with the date and time, so this is also the order in
    // which they were opened.
    QStringList logFiles() const { return QDir(dir->path()).entryList({"*.log"}, QDir::Files, QDir::Name); }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // The store lives inside the temporary folder and the log path is then pointed at the
        // folder itself, so every log file a test makes lands where logFiles() looks.
        params = std::make_unique<TParams>(dir->filePath("store/KorvaCfg.reg"));
        params->Load();
        params->SetPath(dir->path());
        dialogs.shown.clear();
        dialogs.whileShown = nullptr;
        clock.t = QDateTime(QDate(2014, 3, 5), QTime(14, 7, 9));
        io = std::make_unique<TMyIO>(*params, clock, dialogs);
        // A rotation period of 10 minutes, which the rotation and clock tests below count against.
        io->minutes = [] { return 10u; };
    }
    void cleanup() { io.reset(); }

    void generatedNameAndLineFormat() {
        QCOMPARE(io->CreatePathName(), dir->path() + "/20140305_140709_Primer");
        io->SetLogOpen(true);
        QVERIFY(io->LogOpen());
        QCOMPARE(io->Dateiname(), QStringLiteral("20140305_140709_Primer"));
        io->Line2File(QStringLiteral("status 1"));
        // Lines are written as Latin-1: é becomes the byte E9, and the euro sign, having no
        // Latin-1 form, becomes '?'. Each line is "dd.MM.yy hh:mm:ss, " plus the text plus CR LF.
        io->Line2File(QString::fromUtf8("\xE2\x82\xAC caf\xC3\xA9")); // the euro sign has no Latin-1 form
        QCOMPARE(contents("20140305_140709_Primer.log"),
                 QByteArray("05.03.14 14:07:09, status 1\r\n05.03.14 14:07:09, ? caf\xE9\r\n"));
        io->CloseFiles();
        QVERIFY(!io->LogOpen());
        QCOMPARE(io->Dateiname(), QString());
        // Once the files are closed, lines are dropped and no new file is opened.
        io->Line2File(QStringLiteral("dropped"));
        QCOMPARE(logFiles().size(), 1);
    }

    void rotationAfterWholeMinutes() {
        io->OpenFiles(false);
        io->Line2File("first");
        // 659 s is 10 whole minutes and 59 s, which does not exceed the 10-minute period, so the
        // first file stays.
        clock.advance(10 * 60 + 59);
        io->Line2File("still first file");
        QCOMPARE(logFiles(), QStringList{"20140305_140709_Primer.log"});
        clock.advance(1); // 11 whole minutes
        io->Line2File("opens the second file");
        // The second name takes the time of the line that rotated: 14:07:09 plus 11 minutes is
        // 14:18:09.
        QCOMPARE(logFiles(), QStringList({"20140305_140709_Primer.log", "20140305_141809_Primer.log"}));
        QCOMPARE(contents("20140305_141809_Primer.log"), QByteArray("05.03.14 14:18:09, opens the second file\r\n"));
        QCOMPARE(contents("20140305_140709_Primer.log").count('\n'), 2);
    }

    // Setting the clock back by 30 s keeps the file; by a whole minute or more, up to a day, it
    // opens a second one.
    void clockSetBack_data() {
        QTest::addColumn<int>("back");
        QTest::addColumn<int>("files");
        QTest::newRow("30 s") << 30 << 1;
        QTest::newRow("60 s") << 60 << 2;
        QTest::newRow("a day") << 86400 << 2;
    }
    void clockSetBack() {
        QFETCH(int, back);
        QFETCH(int, files);
        io->OpenFiles(false);
        clock.advance(-back);
        io->Line2File("x");
        QCOMPARE(logFiles().size(), files);
    }

    void labelChangeAffectsNextNameOnly() {
        io->OpenFiles(false);
        params->SetLabel("North");
        // The label change leaves the open file's name alone; only the name made at the next
        // rotation carries it.
        QCOMPARE(io->Dateiname(), QStringLiteral("20140305_140709_Primer"));
        clock.advance(11 * 60);
        io->Line2File("x");
        QCOMPARE(io->Dateiname(), QStringLiteral("20140305_141809_North"));
    }

    // Each row pairs a given name with the name kept: a.log.log keeps only a, while run.2.log
    // keeps run.2, and a dot that sits only in a directory part is left alone.
    void dateiname_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("curname");
        QTest::newRow("trace.txt") << "trace.txt" << "trace";
        QTest::newRow("a.log.log") << "a.log.log" << "a";
        QTest::newRow("run.2.log") << "run.2.log" << "run.2";
        QTest::newRow("no extension") << "plain" << "plain";
        QTest::newRow("dot in directory only") << "v1.2/plain" << "v1.2/plain";
    }
    void dateiname() {
        QFETCH(QString, given);
        QFETCH(QString, curname);
        io->SetDateiname(given);
        QCOMPARE(io->Dateiname(), curname);
    }

    // The path command: a chosen name, also while a generated file is being recorded.
    void chosenNameRecorded_data() {
        QTest::addColumn<bool>("recording");
        QTest::newRow("nothing open") << false;
        QTest::newRow("while recording") << true;
    }
    void chosenNameRecorded() {
        QFETCH(bool, recording);
        if (recording) {
            io->OpenFiles(false);
            io->Line2File("g");
        }
        io->SetDateiname("trace.txt");
        // The chosen name gets .log in the log folder; a generated file already being recorded
        // keeps the lines it has, as the last comparison shows.
        io->OpenFiles(true);
        QCOMPARE(io->Dateiname(), QStringLiteral("trace"));
        QCOMPARE(io->FilePath(), dir->filePath("trace.log"));
        io->Line2File("t");
        QCOMPARE(contents("trace.log"), QByteArray("05.03.14 14:07:09, t\r\n"));
        QCOMPARE(logFiles(), recording ? QStringList({"20140305_140709_Primer.log", "trace.log"})
                                       : QStringList{"trace.log"});
        if (recording)
            QCOMPARE(contents("20140305_140709_Primer.log"), QByteArray("05.03.14 14:07:09, g\r\n"));
    }

    void missingDirectory() {
        // The folder is not created: opening fails and one dialog names the full path of the file.
        params->SetPath(dir->filePath("absent"));
        io->OpenFiles(false);
        QVERIFY(!io->LogOpen());
        QCOMPARE(dialogs.shown, QStringList{"logfile " + dir->path() +
                                            "/absent/20140305_140709_Primer.log could not be created"});
    }

    // A write error stops the recording with one message naming the file and the reason;
    // lines that come while the message is shown, and after it, are dropped without another.
    void writeErrorStopsRecording() {
        // A full device: every write fails with "No space left on device".
        QVERIFY(QFile::link("/dev/full", dir->filePath("full.log")));
        io->SetDateiname("full");
        io->OpenFiles(true);
        QVERIFY(io->LogOpen());
        QStringList stops;
        io->recordingStopped = [&](const QString& reason) { stops << reason; };
        int changes = 0;
        io->fileChanged = [&] { ++changes; };
        // A line that comes in while the error box is shown must neither be written nor raise a
        // second box; this hook sends one at that moment.
        dialogs.whileShown = [&] { io->Line2File("while the box is open"); };
        io->Line2File("lost");
        io->Line2File("after the box");
        const QString why = "No space left on device";
        QCOMPARE(dialogs.shown,
                 QStringList{"write error log file " + dir->filePath("full.log") + ": " + why + " - recording stopped"});
        QCOMPARE(stops, QStringList{why});
        QVERIFY(!io->LogOpen());
        QCOMPARE(io->StopReason(), why);
        // The stop is reported to fileChanged exactly once, although three lines arrived.
        QCOMPARE(changes, 1);
        // Recording starts again when the operator opens a file; the reason is gone.
        dialogs.whileShown = nullptr;
        io->SetDateiname("again.txt");
        io->OpenFiles(true);
        QVERIFY(io->LogOpen());
        QCOMPARE(io->StopReason(), QString());
        io->Line2File("recorded");
        QCOMPARE(contents("again.log"), QByteArray("05.03.14 14:07:09, recorded\r\n"));
        QCOMPARE(dialogs.shown.size(), 1);
    }

    void lineCutShortIsTakenBack() {
        io->OpenFiles(false);
        io->Line2File("whole");
        const QByteArray whole = contents("20140305_140709_Primer.log");
        // The file may grow by 10 more bytes: the next line is written only in part, as on a full disk.
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // SIGXFSZ is ignored so that exceeding the size limit makes the write fail with EFBIG
        // ("File too large") instead of ending the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Room for only 10 more bytes, while the next line with its 19-byte time stamp is longer,
        // so it is written only in part.
        small.rlim_cur = rlim_t(whole.size() + 10);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        io->Line2File("a line longer than what fits");
        io->Line2File("dropped");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(dialogs.shown, QStringList{"write error log file " + dir->filePath("20140305_140709_Primer.log") +
                                            ": File too large - recording stopped"});
        QVERIFY(!io->LogOpen());
        // The part of the line that was written has been taken back: the file is byte for byte
        // what it was before.
        QCOMPARE(contents("20140305_140709_Primer.log"), whole);
    }

    // A real file system that fills up under the recording (a small tmpfs; mounting one needs root).
    void fullFileSystem() {
        const QString mnt = dir->filePath("small");
        QVERIFY(QDir().mkpath(mnt));
        if (::geteuid() != 0) QSKIP("mounting a small tmpfs needs root");
        if (::mount("tmpfs", qPrintable(mnt), "tmpfs", 0, "size=16k") != 0)
            QSKIP(qPrintable("cannot mount a tmpfs here: " + QString::fromLocal8Bit(std::strerror(errno))));
        // The guard unmounts on every exit, including a failed QVERIFY; MNT_DETACH lets the
        // unmount go ahead while the recorder may still hold the file open.
        const auto unmount = qScopeGuard([&] { ::umount2(qPrintable(mnt), MNT_DETACH); });
        params->SetPath(mnt);
        io->OpenFiles(false);
        QVERIFY(io->LogOpen());
        const QString file = io->FilePath();
        const QString line(200, u'x');
        int written = 0;
        // The cap of 1000 lines of 221 bytes each is far beyond 16 KiB, so the loop ends even if
        // the recording never stops.
        while (io->LogOpen() && written < 1000) {
            io->Line2File(line);
            ++written;
        }
        QVERIFY(!io->LogOpen());
        QCOMPARE(dialogs.shown, QStringList{"write error log file " + file +
                                            ": No space left on device - recording stopped"});
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray kept = f.readAll();
        // Each whole line is 19 bytes of "05.03.14 14:07:09, ", 200 of text and 2 of CR LF, i.e.
        // 221 bytes.
        QCOMPARE(kept.size() % (19 + 200 + 2), 0); // whole lines only (time stamp, text, CR LF)
        // written also counts the line whose write failed, and that line was not kept.
        QCOMPARE(kept.count('\n'), written - 1);
        io->Line2File("dropped");
        QCOMPARE(dialogs.shown.size(), 1);
    }

    // A tracker's text inside a line (its identity in an action line) cannot add a line of its
    // own: its line ends and escape sequences are recorded made visible, one line per call.
    void trackerTextForgesNoLine() {
        io->OpenFiles(false);
        // CR, LF, ESC and U+0085 in the text are each written as a visible \xNN, so this one call
        // makes exactly one line.
        io->Line2File("[KorvaCfg2] WhoAmI - status:ok iROM-version:101 string:KORVA\r\n05.03.14 14:00:00, "
                      "forged\x1b[1A" +
                      QString(QChar(0x85)));
        QCOMPARE(contents("20140305_140709_Primer.log"),
                 QByteArray("05.03.14 14:07:09, [KorvaCfg2] WhoAmI - status:ok iROM-version:101 string:KORVA"
                            "\\x0d\\x0a05.03.14 14:00:00, forged\\x1b[1A\\x85\r\n"));
    }

    // Two starts in one second with the same label: the first recording survives.
    void twoStartsInOneSecond() {
        io->OpenFiles(false);
        io->Line2File("one");
        // The second start in the same second with the same label gets the same name; the file is
        // added to, not emptied, so the first line survives.
        io->OpenFiles(false);
        io->Line2File("two");
        io->CloseFiles();
        QCOMPARE(contents("20140305_140709_Primer.log"),
                 QByteArray("05.03.14 14:07:09, one\r\n05.03.14 14:07:09, two\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestRecording)
#include "test_recording.moc"
