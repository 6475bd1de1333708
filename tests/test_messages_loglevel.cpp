// "Messages" and "Select remote Log-Level" under the offscreen platform, against
// a scripted peer (where the bytes on the wire matter) and the virtual tracker.
#include "ActionRecording.h"
#include "LinkFixture.h"
#include "WindowFixture.h"
#include "WireBytes.h"
#include "app/KorvaCfg2.h"
#include "windows/Msgs.h"
#include "windows/RemoteLogLevel.h"
#include "windows/UiAp.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

namespace {
// The first argument word of a call starts at payload byte 32, the same offset the other checks
// read with mid(32); it is read as a signed little-endian word so the clear request's index comes
// back as -1.
int32_t argOf(const ScriptedPeer::Frame& f) {
    return qFromLittleEndian<int32_t>(f.payload.constData() + 32);
}

// The messages window with the main window's three menu items bound to it.
template <typename Core> struct MessagesOn : WindowOn<Core, TFMsgs> {
    // Three actions stand in for the main window's menu items, so triggering one drives the window
    // the way the menu would.
    QAction loadLog, updateLog, clearLog;
    // The binding happens in the constructor, so every test can trigger the actions straight away.
    MessagesOn() { this->w->bindMenu(&loadLog, &updateLog, &clearLog); }
    // The memo is split at newlines; an empty memo still gives a list with one empty string, not
    // an empty list.
    QStringList lines() const { return this->w->Memo1->toPlainText().split(u'\n'); }
};

// A peer that keeps a message log: entry n answers entries[n], beyond them an empty
// text; an index listed in silentFor gets no answer that many times.
struct ScriptedLog : MessagesOn<LinkFixture> {
    // The log the peer serves, one text per index.
    QStringList entries;
    // Index to number of calls still to ignore; each ignored call counts the entry down by one.
    QHash<int32_t, int> silentFor;
    // Every index the window asked for, in order, retries included.
    QList<int32_t> asked;
    ScriptedLog() {
        // Every frame is recorded first, so an ignored call still shows up in `asked`.
        peer.onFrame = [this](const ScriptedPeer::Frame& f, int) {
            const int32_t n = argOf(f);
            asked << n;
            // QHash::value gives 0 for an index that is not listed, so unlisted indices are always
            // answered.
            if (silentFor.value(n) > 0) {
                --silentFor[n];
                return;
            }
            // Index -1 is the clear request and is answered with "cleared"; any index past the
            // entries gets an empty text, which the window takes as the end of the log.
            const QByteArray text = n == -1                        ? "cleared"
                                    : n >= 0 && n < entries.size() ? entries[n].toLatin1()
                                                                   : "";
            // The reply is the text's length as a word from le32, followed by the Latin-1 bytes.
            // For example, "0001 one" gives the length 8 and then 8 bytes.
            peer.send(ScriptedPeer::replyFrame(le32(uint32_t(text.size())) + text));
        };
    }
};

// Thirty-one '=' characters. The window writes this line before a reading that starts from entry
// 0.
const QString Separator(31, u'=');
} // namespace

// Each slot builds its own fixture, so no peer script, log or window state carries over from one
// test to the next.
class TestMessagesLogLevel : public QObject {
    Q_OBJECT

private slots:
    // --- Messages --------------------------------------------------------------

    void firstUpdateReadsFromTheStart() {
        ScriptedLog f;
        f.entries = {"0001 one", "0002 two", "0003 three"};
        // The window stays hidden until a menu item asks it to read.
        QVERIFY(!f.w->isVisible());
        f.updateLog.trigger();
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.lines(), QStringList({Separator, "0001 one", "0002 two", "0003 three"}));
        // Index 3 is past the three entries; its empty answer ends the reading, so four calls give
        // three lines.
        QCOMPARE(f.asked, QList<int32_t>({0, 1, 2, 3}));
        // oldn holds the number of entries read, which is also the next index to ask for.
        QCOMPARE(f.w->oldn(), 3);

        // Nothing new: index 3 is asked once more, nothing is added.
        f.updateLog.trigger();
        // The reading resumes at oldn (3). Because oldn is not 0, no separator is written.
        QCOMPARE(f.asked, QList<int32_t>({0, 1, 2, 3, 3}));
        QCOMPARE(f.lines().size(), 4);
        QCOMPARE(f.w->oldn(), 3);

        // A new entry appears without a separator.
        f.entries << "0004 four";
        f.updateLog.trigger();
        // mid(4) skips the separator and the three earlier entries.
        QCOMPARE(f.lines().mid(4), QStringList{"0004 four"});
        QCOMPARE(f.w->oldn(), 4);

        // LoadLog reads the whole log again, below what is shown.
        f.loadLog.trigger();
        // LoadLog starts again from index 0 and writes a new separator, but oldn ends at the same
        // count, 4.
        QCOMPARE(f.lines().mid(5),
                 QStringList({Separator, "0001 one", "0002 two", "0003 three", "0004 four"}));
        QCOMPARE(f.w->oldn(), 4);
    }

    void emptyLogShowsSeparatorEachTime() {
        ScriptedLog f;
        f.loadLog.trigger();
        // With no entries, the first call, index 0, already ends the reading, so only the
        // separator is written.
        QCOMPARE(f.lines(), QStringList{Separator});
        QCOMPARE(f.w->oldn(), 0);
        f.updateLog.trigger();
        // oldn is still 0, so UpdateLog also counts as a fresh start and writes a second
        // separator.
        QCOMPARE(f.lines(), QStringList({Separator, Separator}));
        QCOMPARE(f.asked, QList<int32_t>({0, 0}));
    }

    void failedIndexIsAskedAgain() {
        ScriptedLog f;
        for (int i = 0; i < 8; ++i)
            f.entries << QStringLiteral("entry %1").arg(i);
        f.silentFor[5] = 2; // the call and its repetition
        // Indices 0 to 4 are answered. Index 5 is ignored twice, so the call and its retry both
        // time out and the reading stops with the error line.
        f.loadLog.trigger();
        QCOMPARE(f.lines(), QStringList({Separator, "entry 0", "entry 1", "entry 2", "entry 3", "entry 4",
                                         "GetLog error status:rtimeout"}));
        // The failed index is not counted, so the next reading asks for it again.
        QCOMPARE(f.w->oldn(), 5);
        f.updateLog.trigger();
        // silentFor[5] is now 0, so 5, 6 and 7 are answered. mid(7) skips the separator, five
        // entries and the error line.
        QCOMPARE(f.lines().mid(7), QStringList({"entry 5", "entry 6", "entry 7"}));
        QCOMPARE(f.w->oldn(), 8);
    }

    void clearLogLeavesOneLine() {
        ScriptedLog f;
        f.entries = {"a", "b"};
        f.loadLog.trigger();
        f.clearLog.trigger();
        // The clear replaces the whole memo with one line that carries the status and the peer's
        // answer text.
        QCOMPARE(f.lines(), QStringList{"  Remote-Log cleared - status:ok answer:cleared"});
        QCOMPARE(f.peer.frames.last().payload.mid(32), QByteArray("\xFF\xFF\xFF\xFF", 4)); // index -1
        // Clearing resets oldn to 0, so the next reading starts fresh.
        QCOMPARE(f.w->oldn(), 0);
        // The next reading starts from entry 0 with a separator.
        f.updateLog.trigger();
        // mid(1) skips the clear line; the reading starts again at index 0 with a separator.
        QCOMPARE(f.lines().mid(1), QStringList({Separator, "a", "b"}));

        // A failed clear still writes its line, with the failure's status.
        f.silentFor[-1] = 2;
        f.clearLog.trigger();
        // Even a timed-out clear empties the memo down to its one report line and resets oldn.
        QCOMPARE(f.lines().size(), 1);
        // Only the start of the line is checked; what follows "answer:" after a time-out is left
        // open.
        QVERIFY2(f.lines()[0].startsWith("  Remote-Log cleared - status:rtimeout answer:"),
                 qPrintable(f.lines()[0]));
        QCOMPARE(f.w->oldn(), 0);
    }

    void endlessLogStopsAtTheBound() {
        MessagesOn<LinkFixture> f;
        int32_t highest = -1;
        // Every index gets "x", so the log never ends on its own and only the window's bound stops
        // the reading.
        f.peer.onFrame = [&](const ScriptedPeer::Frame& frame, int) {
            highest = std::max(highest, argOf(frame));
            f.peer.send(ScriptedPeer::replyFrame(le32(1) + "x"));
        };
        f.loadLog.trigger();
        const QStringList lines = f.lines();
        // The highest index asked is 9999: 10000 entries, counted from 0.
        QCOMPARE(highest, 9999);
        // The lines are the separator, 10000 entries and one stop note.
        QCOMPARE(lines.size(), 1 + 10000 + 1);
        QCOMPARE(lines.first(), Separator);
        QCOMPARE(lines.count("x"), 10000);
        QCOMPARE(lines.last(), "reading stopped after 10000 entries - UpdateLog reads on from entry 10000");
        QCOMPARE(f.w->oldn(), 10000);
        // UpdateLog goes on where the reading stopped.
        f.peer.onFrame = [&](const ScriptedPeer::Frame& frame, int) {
            QCOMPARE(argOf(frame), 10000);
            // A zero length is an empty text, which ends the reading at once with nothing added.
            f.peer.send(ScriptedPeer::replyFrame(le32(0)));
        };
        f.updateLog.trigger();
        // The line count is unchanged: oldn is not 0, so no separator is added either.
        QCOMPARE(f.lines().size(), lines.size());
        QCOMPARE(f.w->oldn(), 10000);
    }

    void trackerLogFollowsModes() {
        MessagesOn<TrackerFixture> f;
        uint32_t err = 1;
        // The first mode change is logged at the tracker's starting time, which the checks below
        // show as 11:00:00.
        QCOMPARE(f.remote.SetMode(SUN, err), ok);
        // Seven hours of skew move the tracker's clock from 11:00 to 18:00, so its next mode
        // change also logs the evening sub-mode.
        f.skewMs += 7 * 3600 * 1000; // 18:00 UTC: the evening begins
        QCOMPARE(f.remote.SetMode(CLOCK, err), ok);
        f.loadLog.trigger();
        const QStringList lines = f.lines();
        // The lines are the separator and three tracker entries: mode SUN, sub-mode EVENING and
        // mode CLOCK.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], Separator);
        // Only the ends of the lines are checked, because the text before the time is not fixed
        // here.
        QVERIFY2(lines[1].endsWith("11:00:00 mode SUN"), qPrintable(lines[1]));
        QVERIFY2(lines[2].endsWith("18:00:00 sub-mode EVENING"), qPrintable(lines[2]));
        QVERIFY2(lines[3].endsWith("18:00:00 mode CLOCK"), qPrintable(lines[3]));

        f.clearLog.trigger();
        // The tracker answers the clear with its own text, "log cleared".
        QCOMPARE(f.lines(), QStringList{"  Remote-Log cleared - status:ok answer:log cleared"});
        f.updateLog.trigger();
        // After the clear the tracker's log is empty, so the reading writes only a separator.
        QCOMPARE(f.lines().mid(1), QStringList{Separator});
    }

    // --- Select remote Log-Level -----------------------------------------------

    void levelChoiceIsFixed() {
        WindowOn<LinkFixture, TFRemoteLogLevel> f;
        auto* box = f.w->findChild<QComboBox*>("SelectLevelBox");
        // The level can only be picked from the list, never typed.
        QVERIFY(!box->isEditable());
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, QStringList({"eSEVERE", "eSHORT", "eEXTENSIVE"}));
        // The first item is selected at start, before anything is read from the peer.
        QCOMPARE(box->currentText(), "eSEVERE");
        QCOMPARE(f.w->findChild<QLineEdit*>("edStatusMsg")->text(), "");
        // Wide enough for its whole title beside the title bar's buttons.
        QFont bold = f.w->font();
        bold.setBold(true);
        // The 100 pixels leave room for the title bar's buttons beside the bold title text.
        QVERIFY(f.w->width() > QFontMetrics(bold).horizontalAdvance(f.w->windowTitle()) + 100);
    }

    void setLevel_data() {
        // The combo index that is chosen, which is also the level number sent.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QByteArray>("answer"); // the results; empty: no answer
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("note"); // in the recording
        // The answer is the peer's previous level; the note gives both levels by number and name.
        QTest::newRow("eEXTENSIVE from eSEVERE") << 2 << le32(0) << "done - old was: eSEVERE"
                                                 << "SetLogMode 2 (eEXTENSIVE) - status:ok (was 0 (eSEVERE))";
        QTest::newRow("eSEVERE from eSHORT") << 0 << le32(1) << "done - old was: eSHORT"
                                             << "SetLogMode 0 (eSEVERE) - status:ok (was 1 (eSHORT))";
        QTest::newRow("eSHORT from eEXTENSIVE") << 1 << le32(2) << "done - old was: eEXTENSIVE"
                                                << "SetLogMode 1 (eSHORT) - status:ok (was 2 (eEXTENSIVE))";
        // An old level outside the three names is shown as its number in the status and as "?" in
        // the note.
        QTest::newRow("unknown old level") << 1 << le32(7) << "done - old was: 7"
                                           << "SetLogMode 1 (eSHORT) - status:ok (was 7 (?))";
        // Only the lowest byte of the answer counts: 0x0102 gives 2, eEXTENSIVE.
        QTest::newRow("lowest byte only") << 1 << le32(0x0102) << "done - old was: eEXTENSIVE"
                                          << "SetLogMode 1 (eSHORT) - status:ok (was 2 (eEXTENSIVE))";
        // An empty answer means the peer never replies, so the status reports the failure and the
        // note carries the time-out status.
        QTest::newRow("time-out") << 2 << QByteArray() << "setting remote log level failed"
                                  << "SetLogMode 2 (eEXTENSIVE) - status:rtimeout";
    }
    void setLevel() {
        QFETCH(int, chosen);
        QFETCH(QByteArray, answer);
        QFETCH(QString, status);
        QFETCH(QString, note);
        WindowOn<LinkFixture, TFRemoteLogLevel> f;
        ActionRecording rec(f);
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            // The same answer goes to every frame; with no answer the call and its retry both time
            // out.
            if (!answer.isEmpty()) f.peer.send(ScriptedPeer::replyFrame(answer));
        };
        auto* box = f.w->findChild<QComboBox*>("SelectLevelBox");
        box->setCurrentIndex(chosen);
        f.w->findChild<QPushButton*>("SetLevelButton")->click();
        QCOMPARE(f.w->findChild<QLineEdit*>("edStatusMsg")->text(), status);
        QVERIFY(!f.peer.frames.isEmpty());
        // The procedure number is a big-endian word at payload byte 20; the chosen level follows
        // at byte 32 as a little-endian word.
        QCOMPARE(qFromBigEndian<uint32_t>(f.peer.frames[0].payload.constData() + 20), uint32_t(fSetLogMode));
        QCOMPARE(f.peer.frames[0].payload.mid(32), le32(uint32_t(chosen)));
        // Setting the level leaves the combo on the chosen item.
        QCOMPARE(box->currentIndex(), chosen);
        // The recording line begins with the fixture clock's time stamp and the application name.
        QCOMPARE(rec.lines(), QStringList{"05.03.14 14:07:09, [KorvaCfg2] " + note});
    }

    // The first attempt was carried out but its reply lost: the second names the level just set as
    // the old one, and the status line says that it may be.
    void retriedSetLevelSaysSo() {
        WindowOn<LinkFixture, TFRemoteLogLevel> f;
        // Frame 0 is ignored and only the retry, frame 1, is answered, with the level just chosen.
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int index) {
            if (index == 1) f.peer.send(ScriptedPeer::replyFrame(le32(eEXTENSIVE)));
        };
        f.w->findChild<QComboBox*>("SelectLevelBox")->setCurrentIndex(eEXTENSIVE);
        f.w->findChild<QPushButton*>("SetLevelButton")->click();
        QCOMPARE(f.w->findChild<QLineEdit*>("edStatusMsg")->text(),
                 "done - old was: eEXTENSIVE - retried, sent twice: the previous level may be the one this call set");
        // Exactly two frames: the first call and its one repetition.
        QCOMPARE(f.peer.frames.size(), 2);
    }

    void sameLevelTwiceReportsIt() {
        WindowOn<TrackerFixture, TFRemoteLogLevel> f;
        // The virtual tracker starts from a known level, so the first old level is certain.
        f.model.setLogLevel(eSEVERE);
        f.w->findChild<QComboBox*>("SelectLevelBox")->setCurrentIndex(1);
        auto* set = f.w->findChild<QPushButton*>("SetLevelButton");
        auto* status = f.w->findChild<QLineEdit*>("edStatusMsg");
        set->click();
        QCOMPARE(status->text(), "done - old was: eSEVERE");
        set->click();
        // The second press sets the same level again and reports the level the first press set.
        QCOMPARE(status->text(), "done - old was: eSHORT");
        QCOMPARE(f.model.logLevel(), uint32_t(eSHORT));
    }

    // --- In the application --------------------------------------------------------

    void menuItemsReachTheWindows() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        MovableClock clock;
        const QByteArray home = qgetenv("HOME");
        // HOME points at a temporary directory while the application runs; it is restored at the
        // end.
        qputenv("HOME", dir.path().toLocal8Bit());
        KorvaCfg2 app(dialogs, clock, dir.filePath("KorvaCfg.reg"));
        // With no system ports the link never opens, so every tracker call fails with "Port Not
        // Open".
        app.SystemPorts = [] { return QStringList(); }; // no port at all
        app.CreateWindows();
        // Dialogs shown while the windows are created are dropped, so only those the menu items
        // cause are counted.
        dialogs.shown.clear();
        for (QAction* item : {app.FiAp->SetRemoteLogLevel1, app.FiAp->SetLogLevel1}) {
            // The window is hidden before each item is triggered, so its visibility shows that
            // this item opened it.
            app.FRemoteLogLevel->hide();
            QVERIFY(item->isEnabled());
            item->trigger();
            QVERIFY(app.FRemoteLogLevel->isVisible());
        }
        // Without a port the reading ends with the port's error, shown once, after the separator.
        app.FiAp->UpdateLog->trigger();
        QVERIFY(app.FMsgs->isVisible());
        QCOMPARE(dialogs.shown, QStringList{"Port Not Open"});
        // The error box is owned by the messages window, the window that tried to read.
        QCOMPARE(dialogs.owners, QList<QObject*>{app.FMsgs.get()}); // over the window that read
        QCOMPARE(app.FMsgs->Memo1->toPlainText(), Separator);
        // A reading that fails before its first entry keeps oldn at 0 but still writes its
        // separator.
        QCOMPARE(app.FMsgs->oldn(), 0);
        // ClearLog without a port clears nothing, here or in the tracker.
        app.FiAp->ClearLog1->trigger();
        QCOMPARE(dialogs.shown, QStringList({"Port Not Open", "Port Not Open"}));
        QCOMPARE(app.FMsgs->Memo1->toPlainText(), Separator);
        // The windows are released before HOME is restored.
        app.ReleaseWindows();
        qputenv("HOME", home);
    }
};

// Creates the application and runs every private slot of the class in order.
QTEST_MAIN(TestMessagesLogLevel)
#include "test_messages_loglevel.moc"
