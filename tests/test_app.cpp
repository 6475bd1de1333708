// The application shell under the offscreen platform: start-up order, the main
// window, the save, port and About windows, exit. Controls are found by name;
// dialogs are answered by the test.
#include "AppFixture.h"
#include "KorvaVersion.h"
#include "LinkFixture.h"
#include "StoreFile.h"
#include "app/ExitOnSignals.h"
#include "app/KorvaCfg2.h"
#include "app/Style.h"
#include "recording/Files.h"
#include "windows/Msgs.h"
#include "windows/PathField.h"
#include "windows/RemoteLogLevel.h"
#include "windows/TerminalFind.h"
#include "windows/UAbout.h"
#include "windows/UAny.h"
#include "windows/UCompare.h"
#include "windows/UComsettings.h"
#include "windows/UGetADC.h"
#include "windows/UMode.h"
#include "windows/USave.h"
#include "windows/USun.h"
#include "windows/UiAp.h"
#include "windows/UiROM.h"
#include "windows/WindowPlace.h"
#include "windows/ZeitDatum.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>

class TestApp : public QObject, AppFixture {
    Q_OBJECT
    int terminations = 0;
    QByteArray savedHome = qgetenv("HOME");

    void preset(const QString& name, const QVariant& v) {
        TRegistry r(store());
        const int slash = name.indexOf(u'/');
        r.OpenKey(slash < 0 ? QString::fromLatin1(KorvaKey) : QString::fromLatin1(ComKey), true);
        const QString value = slash < 0 ? name : name.mid(slash + 1);
        if (v.typeId() == QMetaType::Int)
            r.WriteInteger(value, v.toInt());
        else
            r.WriteString(value, v.toString());
        r.CloseKey();
    }
    void start() {
        startApp([this] { ++terminations; });
    }
    // The tool windows made at start, in the order of their making.
    QList<ToolWindow*> toolWindows() const {
        return {app->FMode.get(), app->FMsgs.get(), app->FAny.get(),       app->FGetADC.get(),
                app->FIROM.get(), app->FSun.get(),  app->FZeitDatum.get(), app->FRemoteLogLevel.get()};
    }
    // Every tool window's controls, as their first openings make them.
    void makeToolWindows() {
        for (ToolWindow* w : toolWindows())
            w->ensureBuilt();
    }
    // Lines reach the text area in batches: what waits is put there first.
    QStringList terminal() const {
        app->FiAp->terminal().flush();
        return app->FiAp->Memo1->toPlainText().split(u'\n');
    }
    void clearTerminal() {
        app->FiAp->terminal().flush();
        app->FiAp->findChild<QPlainTextEdit*>("Memo1")->clear();
    }
    // The program's own lines in the recording file.
    QStringList recordedActions() const {
        QFile f(app->FiAp->MyIO().FilePath());
        if (!f.open(QIODevice::ReadOnly)) return {"<no recording>"};
        return QString::fromLatin1(f.readAll()).split("\r\n").filter("[KorvaCfg2] ");
    }
    template <typename T> T* find(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c && w->objectName() == QLatin1String(name)) c = qobject_cast<T*>(w);
        return c;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        qputenv("HOME", dir->path().toLocal8Bit());
        dialogs.shown.clear();
        dialogs.saveAnswers.clear();
        dialogs.saveProposals.clear();
        clock.t = QDateTime(QDate(2014, 3, 5), QTime(14, 7, 9));
        terminations = 0;
        systemPorts.clear();
    }
    void cleanup() { app.reset(); }
    void cleanupTestCase() { qputenv("HOME", savedHome); }

    void startCancelled() {
        start();
        // The save-file dialog came first, proposing the generated name.
        QCOMPARE(dialogs.saveProposals, QStringList{dir->path() + "/20140305_140709_Primer.log"});
        QCOMPARE(terminal().first(), "file open aborted - continuing with current file");
        // Recording is on all the same, through the save window.
        QVERIFY(app->FiAp->MyIO().LogOpen());
        QVERIFY(action("save1")->isChecked());
        QVERIFY(QFileInfo::exists(dir->filePath("20140305_140709_Primer.log")));
        app->FSave->ensureBuilt(); // its controls, as when it is first shown
        QVERIFY(find<QCheckBox>(app->FSave.get(), "RecBox")->isChecked());
        QVERIFY(app->FiAp->isVisible());
        QCOMPARE(app->FiAp->windowTitle(), "Korva-Terminal");
        // No port here: the port selection window was shown, and says so.
        QVERIFY(app->FComsettings->isVisible());
        QCOMPARE(app->FComsettings->windowTitle(), "ComPort-Setting");
        QVERIFY(terminal().contains("no serial port found - choose one in the port window"));
        QCOMPARE(app->FComsettings->cbCOMno->count(), 0); // no COM1 where there is none
        QVERIFY(app->FComsettings->lbPortInfo->text().startsWith("no serial port found"));
    }

    // A first start opens the first port the system reports, not a designed COM1.
    void firstStartTakesTheFirstReportedPort() {
        Pty pty, other;
        systemPorts = {pty.devicePath(), other.devicePath()};
        start();
        QVERIFY(app->CIF->isOpen());
        QCOMPARE(app->CIF->portName(), pty.devicePath());
        QCOMPARE(TRegistry(store()).RawValue("iCom/Port").toString(), pty.devicePath());
        QVERIFY(!app->FComsettings->isVisible());
    }

    // The start writes the store once, when the windows exist: the load's defaults and the main
    // window's first view record together. A tool window's controls and first record wait for
    // its first opening (its designed size, at its first place); one never opened gets its
    // designed record at exit.
    void firstStartWritesTheStoreOnce() {
        QVERIFY(WriteStoreFile(store(), dir->path() + u'/'));
        QFile file(store());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray preset = file.readAll();
        file.close();
        app = std::make_unique<KorvaCfg2>(dialogs, clock, store());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), preset); // loaded, not yet written
        file.close();
        app->SystemPorts = [] { return QStringList(); };
        app->CreateWindows();
        app->FiAp->requestTermination = [] {};
        auto record = [this](const char* name) { return TRegistry(store()).RawValue(name).toByteArray(); };
        QCOMPARE(TRegistry(store()).RawValue("Duration").toInt(), 3);
        QCOMPARE(TRegistry(store()).RawValue("MyLabel").toString(), "Primer");
        QCOMPARE(record("View_FiAp").size(), TVPos::Size);
        for (ToolWindow* w : toolWindows()) {
            QVERIFY2(!w->isBuilt() && w->firstPlacePending(), qPrintable(w->objectName()));
            QVERIFY2(record(qPrintable("View_" + w->objectName())).isEmpty(), qPrintable(w->objectName()));
        }

        action("meMode")->trigger();
        TFMode* mode = app->FMode.get();
        QVERIFY(mode->isBuilt() && mode->isVisible());
        QCOMPARE(mode->size(), mode->sizeHint()); // the designed size
        const QByteArray first = record("View_FMode");
        QCOMPARE(first.size(), TVPos::Size);
        QCOMPARE(TVPos::fromBytes(reinterpret_cast<const uint8_t*>(first.constData())).record(),
                 (ViewRecord{mode->pos(), mode->size(), false}));
        QVERIFY(mode->pos().x() >= app->FiAp->frameGeometry().right() ||
                mode->pos().y() > app->FiAp->pos().y()); // beside the main window, or below its title

        action("exit1")->trigger();
        for (const char* name : {"View_FiAp", "View_FMode", "View_FIROM", "View_FRemoteLogLevel", "View_FSun"})
            QCOMPARE(record(name).size(), TVPos::Size);
        const QByteArray editor = record("View_FIROM");
        QCOMPARE(TVPos::fromBytes(reinterpret_cast<const uint8_t*>(editor.constData())).record(),
                 (ViewRecord{app->FIROM->pos(), app->FIROM->size(), false}));
        QVERIFY(app->FIROM->isBuilt()); // made at exit, for its designed record
    }

    // A store that cannot be written at a first start is told once, and the program goes on
    // with the designed values.
    void unwritableStoreAtFirstStartToldOnce() {
        QVERIFY(QFile::link(dir->filePath("nowhere/KorvaCfg.reg"), store())); // a dangling link
        start();
        QCOMPARE(dialogs.shown, QStringList{"settings store error: could not write " + store() +
                                            ": No such file or directory"});
        QVERIFY(app->FiAp->isVisible());
        QCOMPARE(app->Params.Duration(), 3u);
    }

    void startWithChosenFile() {
        dialogs.saveAnswers << dir->filePath("x.txt");
        start();
        QVERIFY(terminal().contains("file opened:" + dir->filePath("x.txt")));
        QCOMPARE(app->FiAp->MyIO().Dateiname(), "x");
        app->CIF->Receive(reinterpret_cast<const uint8_t*>("hi\r"), 3);
        QFile f(dir->filePath("x.log"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file was opened before the link's first open at a first start: it says so, then
        // how that open went.
        QCOMPARE(f.readAll(),
                 QByteArray("05.03.14 14:07:09, [KorvaCfg2] recording started - no port named yet, "
                            "tracker not identified\r\n"
                            "05.03.14 14:07:09, [KorvaCfg2] start: no port named\r\n"
                            "05.03.14 14:07:09, hi\r\n"));
        QCOMPARE(QDir(dir->path()).entryList({"*.log"}), QStringList{"x.log"}); // no second file
    }

    void menuAndNames() {
        start();
        const QStringList names = {"save1",
                                   "path1",
                                   "exit1",
                                   "meEEProm",
                                   "meTimeDate",
                                   "comsettings",
                                   "SetRemoteLogLevel1",
                                   "meWhoAmI",
                                   "meMode",
                                   "Sun1",
                                   "Memory1",
                                   "ADC1",
                                   "LoadLog",
                                   "UpdateLog",
                                   "ClearLog1",
                                   "SetLogLevel1",
                                   "Severe1",
                                   "Short1",
                                   "Extensive1",
                                   "About1"};
        for (const QString& n : names)
            QVERIFY2(app->FiAp->findChild<QAction*>(n), qPrintable(n));
        // Each caption reads as designed; its marked letter opens it with Alt (Alt+F: "File").
        QStringList menus;
        QList<QKeySequence> keys;
        for (QAction* a : app->FiAp->menuBar()->actions()) {
            menus << QString(a->text()).remove(u'&');
            keys << QKeySequence::mnemonic(a->text());
        }
        QCOMPARE(menus,
                 QStringList({"File", "RemoteCfg", "Utilities", "Messages", "LocalLog", "Park", "About"}));
        QCOMPARE(keys,
                 (QList<QKeySequence>{QKeySequence("Alt+F"), QKeySequence("Alt+R"), QKeySequence("Alt+U"),
                                      QKeySequence("Alt+M"), QKeySequence("Alt+L"), QKeySequence("Alt+P"),
                                      QKeySequence("Alt+A")}));
        // Within each menu, no two items share a letter, and every item has one.
        for (QMenu* m : app->FiAp->menuBar()->findChildren<QMenu*>()) {
            QList<QKeySequence> inMenu;
            for (QAction* a : m->actions()) {
                const QKeySequence k = QKeySequence::mnemonic(a->text());
                QVERIFY2(!k.isEmpty() && !inMenu.contains(k), qPrintable(a->text()));
                inMenu << k;
            }
        }
        for (const QString& n : names)
            QVERIFY2(app->FiAp->findChild<QAction*>(n)->isEnabled(), qPrintable(n)); // every window exists
        // Its text is the received lines only; it can be selected and copied.
        QVERIFY(app->FiAp->Memo1->isReadOnly());
        QVERIFY(app->FiAp->Memo1->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    // Alt with a marked letter opens the menu and types nothing to the tracker.
    void altLetterOpensTheMenu() {
        Pty pty;
        preset("iCom/Port", pty.devicePath());
        start();
        app->FiAp->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->FiAp.get()));
        app->FiAp->Memo1->setFocus();
        QTest::keyClick(app->FiAp->Memo1, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(app->FiAp->Files1->isVisible());
        app->FiAp->Files1->close();
        QCOMPARE(pty.readAvailable(50), QByteArray());
    }

    void logLevelMarks() {
        preset("LogLevel", 7);
        start();
        QVERIFY(action("Extensive1")->isChecked());
        QVERIFY(!action("Short1")->isChecked());
        action("Severe1")->trigger();
        QVERIFY(action("Severe1")->isChecked());
        QVERIFY(!action("Extensive1")->isChecked());
        QCOMPARE(app->Params.LogLevel(), Severe);
        QCOMPARE(TRegistry(store()).RawValue("LogLevel"), QVariant(0));
    }

    void typedKeys_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("CR") << "\r" << QByteArray("\r\n");
        QTest::newRow("LF") << "\n" << QByteArray("\r\n");
        QTest::newRow("CR LF") << "\r\n" << QByteArray("\r\n");
        QTest::newRow("LF LF") << "\n\n" << QByteArray("\r\n\r\n");
        QTest::newRow("controls") << QString("\b\t\x1b\x02") << QByteArray();
        QTest::newRow("euro sign") << QString(QChar(0x20AC)) << QByteArray("\xAC");
        QTest::newRow("e acute") << QString(QChar(0xE9)) << QByteArray("\xE9");
        QTest::newRow("DEL") << QString(QChar(127)) << QByteArray("\x7F");
        QTest::newRow("text") << "ab" << QByteArray("ab");
    }
    void typedKeys() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        Pty pty;
        preset("iCom/Port", pty.devicePath());
        start();
        QVERIFY(app->CIF->isOpen());
        for (QChar c : typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(app->FiAp->Memo1, &press);
        }
        QByteArray got;
        for (int i = 0; i < 20 && got.size() < sent.size(); ++i)
            got += pty.readAvailable(10);
        got += pty.readAvailable(20); // nothing more follows
        QCOMPARE(got, sent);
    }

    // Typing into the terminal changes none of its lines, wherever the caret stands: the
    // keys go to the port only.
    void typingLeavesTheTerminalAlone() {
        Pty pty;
        preset("iCom/Port", pty.devicePath());
        start();
        app->Util.Show(QStringLiteral("an old line"));
        app->Util.Show(QStringLiteral("the last line"));
        const QString before = terminal().join(u'\n');
        QPlainTextEdit* memo = app->FiAp->Memo1;
        QTextCursor c = memo->textCursor();
        c.setPosition(memo->toPlainText().indexOf("old") + 1); // a click into an old line
        memo->setTextCursor(c);
        QTest::keyClicks(memo, "help");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Delete);
        QByteArray got;
        for (int i = 0; i < 20 && got.size() < 6; ++i)
            got += pty.readAvailable(10);
        QCOMPARE(got, QByteArray("help\r\n"));
        QCOMPARE(terminal().join(u'\n'), before);
        // What is selected can be copied; the copy key sends nothing.
        c.setPosition(memo->toPlainText().indexOf("old"));
        c.setPosition(c.position() + 3, QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "old");
        QCOMPARE(pty.readAvailable(30), QByteArray());
    }

    // Long lines wrap; Ctrl+F finds text in the terminal, round the end, and sends nothing.
    void terminalWrapsAndFinds() {
        Pty pty;
        preset("iCom/Port", pty.devicePath());
        start();
        app->FiAp->show();
        QVERIFY(QTest::qWaitForWindowExposed(app->FiAp.get()));
        QPlainTextEdit* memo = app->FiAp->Memo1;
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        app->Util.Show(QString(300, u'x') + " reason: motor stalled");
        app->Util.Show("motor ok");
        app->FiAp->terminal().flush();
        QVERIFY(!memo->horizontalScrollBar()->isVisible()); // the end of a long line is in sight

        TerminalFind* find = app->FiAp->FindBar;
        QVERIFY(!find->isVisible());
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find->isVisible());
        QTest::keyClicks(find->edFind, "motor");
        const int first = memo->textCursor().selectionStart();
        QCOMPARE(memo->textCursor().selectedText(), "motor");
        QCOMPARE(first, memo->toPlainText().indexOf("motor"));
        QTest::keyClick(find->edFind, Qt::Key_Return);
        QCOMPARE(memo->textCursor().selectionStart(), memo->toPlainText().lastIndexOf("motor"));
        QTest::keyClick(find->edFind, Qt::Key_Return); // round the end
        QCOMPARE(memo->textCursor().selectionStart(), first);
        QTest::keyClick(find->edFind, Qt::Key_Return, Qt::ShiftModifier); // back round the start
        QCOMPARE(memo->textCursor().selectionStart(), memo->toPlainText().lastIndexOf("motor"));
        find->edFind->clear();
        QTest::keyClicks(find->edFind, "gearbox");
        QCOMPARE(find->lbFound->text(), "not found");
        QTest::keyClick(find->edFind, Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        QCOMPARE(pty.readAvailable(30), QByteArray()); // none of it went to the port
    }

    void keyWithoutPort() {
        start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(app->FiAp->Memo1, &press);
        QCOMPARE(dialogs.shown, QStringList{"Port Not Open"});
    }

    void identification() {
        Pty pty;
        preset("iCom/Port", pty.devicePath());
        VirtualTracker tracker(pty.masterFd(), QDateTime::currentDateTime());
        start();
        clearTerminal();
        action("meWhoAmI")->trigger();
        const QStringList lines = terminal();
        QVERIFY(lines[0].endsWith("calling WhoAmI"));
        QCOMPARE(lines[1], "KORVA tracker controller (virtual) 1.0");
        QCOMPARE(lines[2], "iROM-version: 101 string:");
        // The recording tells who answered; after a call that got no answer, only its status.
        tracker.server.faults.dropShare = 1;
        action("meWhoAmI")->trigger();
        QCOMPARE(recordedActions(),
                 QStringList({"05.03.14 14:07:09, [KorvaCfg2] recording started - port " + pty.devicePath() +
                                  " open, tracker not identified",
                              "05.03.14 14:07:09, [KorvaCfg2] WhoAmI - status:ok "
                              "iROM-version:101 string:KORVA tracker controller (virtual) 1.0",
                              "05.03.14 14:07:09, [KorvaCfg2] WhoAmI - status:rtimeout"}));
    }

    void identificationWithoutPort() {
        preset("iCom/Port", "");
        start();
        clearTerminal();
        action("meWhoAmI")->trigger();
        QCOMPARE(terminal(), QStringList{"no COMx defined"});
        // A configured port that is not open: the guard shows the error and the program goes on.
        preset("iCom/Port", "/dev/korva-none");
        action("meWhoAmI")->trigger();
        QCOMPARE(dialogs.shown, QStringList{"Port Not Open"});
        QVERIFY(!app->Remote->Busy());
    }

    void exitStoresViewRecords() {
        start();
        app->FiAp->move(33, 44);
        action("exit1")->trigger();
        QCOMPARE(terminations, 1);
        QVERIFY(!app->FiAp->MyIO().LogOpen());
        TRegistry r(store());
        for (const char* name : {"View_FiAp", "View_CIF", "View_FAbout"})
            QCOMPARE(r.RawValue(name).toByteArray().size(), 17);
        QCOMPARE(r.RawValue("View_FiAp").toByteArray().right(1), QByteArray("\x01"));
        QCOMPARE(r.RawValue("View_FAbout").toByteArray().right(1), QByteArray(1, '\0'));
        QVERIFY(!r.ValueExists("View_FSave"));
    }

    // Closing the main window while a call waits ends the call at once and the program cleanly.
    void closeDuringCall() {
        Pty pty; // nobody answers
        preset("iCom/Port", pty.devicePath());
        start();
        // The window is closed as soon as the first call frame has gone out.
        QByteArray sent;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, app->FiAp.get(), [&] {
            sent += pty.readAvailable(0);
            if (sent.contains('\x03') && app->FiAp->isVisible()) app->FiAp->close();
        });
        watch.start(5);
        action("meWhoAmI")->trigger();
        watch.stop();
        sent += pty.readAvailable(20);
        QCOMPARE(sent.count('\x03'), 1); // the second attempt never started
        QCOMPARE(terminations, 1);
        QVERIFY(!app->FiAp->MyIO().LogOpen());
        QVERIFY(!app->CIF->isOpen());
        QVERIFY(!app->Remote->Busy());
        QVERIFY(terminal().contains("no answer"));
    }

    void saveWindow() {
        start();
        TFSave* s = app->FSave.get();
        s->ensureBuilt();
        QLineEdit* label = find<QLineEdit>(s, "edLabel");
        QCOMPARE(s->windowTitle(), "Save-Parameters");
        QCOMPARE(label->text(), "Primer");
        label->setText(QString());
        QCOMPARE(app->Params.MyLabel(), QString());

        QCheckBox* rec = find<QCheckBox>(s, "RecBox");
        rec->setChecked(false);
        QVERIFY(!app->FiAp->MyIO().LogOpen());
        QCOMPARE(find<QLineEdit>(s, "edSave")->text(), dir->path() + "/");
        QVERIFY(!action("save1")->isChecked());
        clock.advance(1);
        rec->setChecked(true);
        QCOMPARE(app->FiAp->MyIO().Dateiname(), "20140305_140710_"); // the empty label
        QCOMPARE(find<QLineEdit>(s, "edSave")->text(), dir->path() + "/20140305_140710_");
        QVERIFY(action("save1")->isChecked());

        // A file 30 minutes old, then "20 minutes" chosen: the next line starts a new file.
        clock.advance(30 * 60);
        QComboBox* combo = find<QComboBox>(s, "DauerCombo");
        QCOMPARE(combo->currentText(), "2 hours");
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QCOMPARE(s->Minutes(), 20u);
        QCOMPARE(TRegistry(store()).RawValue("Duration"), QVariant(1));
        app->CIF->Receive(reinterpret_cast<const uint8_t*>("z\r"), 2);
        QCOMPARE(app->FiAp->MyIO().Dateiname(), "20140305_143710_");

        find<QPushButton>(s, "SaveOk")->click();
        QVERIFY(!s->isVisible());
        action("save1")->trigger();
        QVERIFY(s->isVisible());
    }

    // A label goes into every generated file name: one that could not stand there is refused,
    // said beside the field without a message box, and the field, the label in use and the
    // store keep the previous one.
    void labelField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("used");    // the label in use (and in the store) afterwards
        QTest::addColumn<QString>("message"); // part of the message shown; empty: none
        QTest::newRow("separator") << "Site3/North"
                                   << "Primer"
                                   << "\"/\"";
        QTest::newRow("NUL") << QString("Site3") + QChar(0) + "North"
                             << "Primer"
                             << "control character 0";
        QTest::newRow("25 characters") << QString(25, u'y') << QString(25, u'y') << "";
        // The field takes no more than the store does: what it shows is what is used.
        QTest::newRow("26 characters") << QString(26, u'y') << QString(25, u'y') << "";
#ifdef Q_OS_WIN
        QTest::newRow("drive colon") << "C:North"
                                     << "Primer"
                                     << "\":\"";
#endif
    }
    void labelField() {
        QFETCH(QString, typed);
        QFETCH(QString, used);
        QFETCH(QString, message);
        start();
        app->FSave->ensureBuilt();
        QLineEdit* label = find<QLineEdit>(app->FSave.get(), "edLabel");
        label->setText(typed);
        QCOMPARE(label->text(), used);
        QCOMPARE(app->Params.MyLabel(), used);
        QCOMPARE(TRegistry(store()).RawValue("MyLabel").toString(), used);
        QCOMPARE(dialogs.shown, QStringList());
        if (!message.isEmpty()) {
            const QString hint = find<QLabel>(app->FSave.get(), "lbLabelHint")->text();
            QVERIFY2(hint.contains(message), qPrintable(hint));
        }
        clock.advance(1);
        find<QCheckBox>(app->FSave.get(), "RecBox")->setChecked(false);
        find<QCheckBox>(app->FSave.get(), "RecBox")->setChecked(true);
        QCOMPARE(app->FiAp->MyIO().FilePath(), dir->filePath("20140305_140710_" + used + ".log"));
    }

    // Keys that a label cannot hold are refused as they are typed: the others go on, no
    // message box interrupts, and the hint beside the field says why.
    void labelTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("hint"); // part of the hint afterwards; empty: the rule
        QTest::newRow("separator mid-word") << "Site7/A"
                                            << "Site7A"
                                            << "\"/\"";
        QTest::newRow("too long") << QString(27, u'x') << QString(25, u'x') << "at most 25 characters";
        QTest::newRow("good") << "North_2"
                              << "North_2"
                              << "";
    }
    void labelTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, hint);
        start();
        app->FSave->ShowSave();
        QLineEdit* label = find<QLineEdit>(app->FSave.get(), "edLabel");
        label->clear();
        QTest::keyClicks(label, typed);
        QCOMPARE(label->text(), kept);
        QCOMPARE(app->Params.MyLabel(), kept);
        QCOMPARE(TRegistry(store()).RawValue("MyLabel").toString(), kept);
        QCOMPARE(dialogs.shown, QStringList());
        QLabel* said = find<QLabel>(app->FSave.get(), "lbLabelHint");
        if (hint.isEmpty())
            QVERIFY2(said->text().startsWith("at most 25 characters"), qPrintable(said->text()));
        else
            QVERIFY2(said->text().contains(hint), qPrintable(said->text()));
    }

    // The current path is shortened in the middle, so the file's name stays in sight; the
    // field's text and its hint hold it whole.
    void savePathShortenedInTheMiddle() {
        const QString deep = dir->filePath(QString("a-rather-long-folder-name/").repeated(6));
        QVERIFY(QDir().mkpath(deep));
        preset("MyPath", deep);
        start();
        app->FSave->ShowSave();
        QLineEdit* path = find<QLineEdit>(app->FSave.get(), "edSave");
        const QString whole = deep + "20140305_140709_Primer";
        QCOMPARE(path->text(), whole);
        QCOMPARE(path->toolTip(), whole);
        const QString shown = static_cast<PathField*>(path)->shownText();
        QVERIFY2(shown.size() < whole.size() && shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.startsWith(whole.left(5)));
        QVERIFY(shown.endsWith("_Primer"));
    }

    // A label in the store that the field would refuse is not used either.
    void storedLabelThatBreaksFileNames() {
        preset("MyLabel", "../elsewhere/x");
        start();
        QCOMPARE(app->Params.MyLabel(), "Primer");
        QCOMPARE(TRegistry(store()).RawValue("MyLabel").toString(), "Primer");
        QVERIFY(QFileInfo::exists(dir->filePath("20140305_140709_Primer.log")));
    }

    void durationOutsideListSelectsDefault() {
        preset("Duration", 9);
        start();
        app->FSave->ensureBuilt();
        QCOMPARE(find<QComboBox>(app->FSave.get(), "DauerCombo")->currentIndex(), 3);
        QCOMPARE(app->FSave->Minutes(), 120u);
    }

    void portWindowWithTypedPath() {
        Pty pty;
        start();
        TFComsettings* w = app->FComsettings.get();
        w->systemPorts = [] { return QStringList{"ttyS0", "ttyUSB0"}; };
        w->hide();
        preset("iCom/Port", "ttyUSB0");
        w->show();
        QComboBox* list = find<QComboBox>(w, "cbCOMno");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentText(), "ttyUSB0");
        list->setEditText(pty.devicePath());
        clearTerminal();
        find<QPushButton>(w, "okButton")->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(TRegistry(store()).RawValue("iCom/Port").toString(), pty.devicePath());
        QVERIFY(app->CIF->isOpen());
        QVERIFY(
            terminal().contains("Serial: com:" + pty.devicePath() + " baud:57600 data:8 parity:None stop:1"));

        // Shown again, the list holds the port in use although the system does not list it,
        // chosen; "ok" on it reconnects.
        w->show();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentText(), pty.devicePath());
        QCOMPARE(list->currentIndex(), 2);
        clearTerminal();
        find<QPushButton>(w, "okButton")->click();
        QVERIFY(app->CIF->isOpen());
        QVERIFY(
            terminal().contains("Serial: com:" + pty.devicePath() + " baud:57600 data:8 parity:None stop:1"));

        // Nothing selected or typed: reported, nothing changes.
        w->show();
        list->setCurrentIndex(-1);
        list->setEditText(QString());
        find<QPushButton>(w, "okButton")->click();
        QCOMPARE(dialogs.shown, QStringList{"no port selected"});
        QVERIFY(w->isVisible());
        QCOMPARE(TRegistry(store()).RawValue("iCom/Port").toString(), pty.devicePath());
    }

    void portWindowWideEnoughForLongPath() {
        Pty pty;
        const QString link = dir->filePath("a-rather-long-name-for-the-link-to-the-tracker-device");
        QVERIFY(QFile::link(pty.devicePath(), link));
        preset("iCom/Port", link);
        start();
        TFComsettings* w = app->FComsettings.get();
        w->systemPorts = [] { return QStringList{"ttyS0"}; };
        w->show();
        QComboBox* list = find<QComboBox>(w, "cbCOMno");
        QCOMPARE(list->currentText(), link);
        // After the layout has followed the list's new contents.
        QTRY_VERIFY(list->lineEdit()->width() > list->fontMetrics().horizontalAdvance(link));
    }

    // The port-open line shows the settings the port runs with: a setting missing from the
    // store, or one whose text names none, as its starting value.
    void portOpenLine_data() {
        QTest::addColumn<QStringList>("stored"); // serial values besides "Port"
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("summary");
        QTest::newRow("only the port") << QStringList() << "baud:57600 data:8 parity:None stop:1"
                                       << "57600 8N1";
        QTest::newRow("some set, some unknown")
            << QStringList{"BaudRate=fast", "Parity=Even", "StopBits=1.5", "DataBits=7"}
            << "baud:57600 data:7 parity:Even stop:1"
            << "57600 7E1";
        QTest::newRow("all set") << QStringList{"BaudRate=115200", "Parity=Odd", "StopBits=2", "DataBits=8",
                                                "FlowControl=Hardware"}
                                 << "baud:115200 data:8 parity:Odd stop:2"
                                 << "115200 8O2 RTS/CTS";
    }
    void portOpenLine() {
        QFETCH(QStringList, stored);
        QFETCH(QString, shown);
        QFETCH(QString, summary);
        Pty pty;
        preset("iCom/Port", "/dev/korva-none");
        for (const QString& v : stored)
            preset("iCom/" + v.section(u'=', 0, 0), v.section(u'=', 1));
        start();
        // The failed open at start names the port.
        QVERIFY(terminal().filter("reason: ").value(0).startsWith("reason: /dev/korva-none: "));
        TFComsettings* w = app->FComsettings.get();
        find<QComboBox>(w, "cbCOMno")->setEditText(pty.devicePath());
        clearTerminal();
        find<QPushButton>(w, "okButton")->click();
        QCOMPARE(terminal(), QStringList{"Serial: com:" + pty.devicePath() + u' ' + shown});
        QCOMPARE(app->FiAp->findChild<QLabel*>("lbSettings")->text(), summary);
        // The store keeps what it held.
        if (!stored.isEmpty())
            QCOMPARE(TRegistry(store()).RawValue("iCom/" + stored[0].section(u'=', 0, 0)).toString(),
                     stored[0].section(u'=', 1));
        else
            QVERIFY(!TRegistry(store()).ValueExists("iCom/BaudRate"));
    }

    void portListWithoutSystemPorts() {
        Pty pty; // the port opens, so the window stays hidden at start
        preset("iCom/Port", pty.devicePath());
        start();
        QVERIFY(!app->FComsettings->isVisible());
        TFComsettings* w = app->FComsettings.get();
        w->systemPorts = [] { return QStringList{}; };
        w->hide();
        w->show();
        QComboBox* list = find<QComboBox>(w, "cbCOMno");
        // No designed COM names here: the port in use alone.
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), pty.devicePath());
        QCOMPARE(w->lbPortInfo->text(), "in use");
    }

    // A command that the port's error cuts short says so in its window's status line, where
    // the outcome of an earlier command stood, as well as in its message.
    void statusLineTellsOfThePortError_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::newRow("Positions and Modes") << "FMode"
                                             << "GetPosButton"
                                             << "meShow";
        QTest::newRow("Sun-Sensor") << "FSun"
                                    << "SunButton"
                                    << "meShow";
        QTest::newRow("GetADC") << "FGetADC"
                                << "ADCButton"
                                << "eStatus";
        QTest::newRow("IROM") << "FIROM"
                              << "Button1"
                              << "edStatus";
        QTest::newRow("Compare") << "FCompare"
                                 << "btRefresh"
                                 << "edStatus";
        QTest::newRow("Time & Date") << "FZeitDatum"
                                     << "GetButton"
                                     << "edTimeMsg";
        QTest::newRow("Get- / SetMemory") << "FAny"
                                          << "GetButton"
                                          << "edStatus";
        QTest::newRow("remote Log-Level") << "FRemoteLogLevel"
                                          << "SetLevelButton"
                                          << "edStatusMsg";
    }
    void statusLineTellsOfThePortError() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, line);
        start(); // no port here
        makeToolWindows();
        if (window == "FCompare") { // opened from the editor, which reads for it at once
            app->FIROM->findChild<QPushButton*>("CompareButton")->click();
            QTRY_VERIFY(app->Guard.idle());
            QCOMPARE(app->FIROM->compareWindow()->edStatus->text(), "14.03.05 14:07:09 Port Not Open");
        }
        QWidget* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == window) w = top;
        QVERIFY(w);
        QLineEdit* status = w->findChild<QLineEdit*>(line);
        status->setText("14.03.05 14:07:00 an earlier command: ok");
        dialogs.clear();
        clock.advance(5);
        w->findChild<QPushButton*>(button)->click();
        QTRY_VERIFY(app->Guard.idle());
        QCOMPARE(status->text(), "14.03.05 14:07:14 Port Not Open");
        QCOMPARE(dialogs.shown, QStringList{"Port Not Open"});
        QCOMPARE(dialogs.owners, QList<QObject*>{w});
    }

    // Every message and file dialog belongs to the window whose command raised it.
    void dialogsBelongToTheirWindow() {
        start(); // no port here
        dialogs.clear();
        // The main window's path command: its file dialog, and the recorder's message.
        dialogs.saveAnswers << dir->filePath("no/such/folder/x.log");
        action("path1")->trigger();
        QCOMPARE(dialogs.fileOwners, QList<QObject*>{app->FiAp.get()});
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.owners, QList<QObject*>{app->FiAp.get()});
        // A tool window's command: the port's error, and a message of the window's own.
        dialogs.clear();
        makeToolWindows();
        app->FGetADC->findChild<QPushButton*>("ADCButton")->click();
        TFAny* memory = app->FAny.get();
        memory->findChild<QLineEdit*>("edAdrC")->setText("2000");
        memory->findChild<QLineEdit*>("edValueC")->setText("twelve");
        memory->findChild<QPushButton*>("SetButton")->click();
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[0], "Port Not Open");
        QCOMPARE(dialogs.owners, (QList<QObject*>{app->FGetADC.get(), memory}));
        // The editor's check: its field messages are the editor's.
        app->FIROM->ShowFront(); // shows the block in its fields
        dialogs.clear();
        app->FIROM->findChild<QLineEdit*>("edSUI0")->setText("abc");
        app->FIROM->findChild<QPushButton*>("Button2")->click(); // PutRAM checks first
        QCOMPARE(dialogs.shown, QStringList{"Bad string in Io"});
        QCOMPARE(dialogs.owners, QList<QObject*>{app->FIROM.get()});
        // The save window: recording turned on where no file can be made.
        dialogs.clear();
        app->FSave->ensureBuilt();
        find<QCheckBox>(app->FSave.get(), "RecBox")->setChecked(false);
        app->Params.SetPath(dir->filePath("gone/"));
        find<QCheckBox>(app->FSave.get(), "RecBox")->setChecked(true);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.owners, QList<QObject*>{app->FSave.get()});
        // About: a link that nothing could open.
        dialogs.clear();
        app->FAbout->openUrl = [](const QUrl&) { return false; };
        action("About1")->trigger();
        QTest::mouseClick(find<QLabel>(app->FAbout.get(), "Web_Lbl"), Qt::LeftButton);
        QCOMPARE(dialogs.owners, QList<QObject*>{app->FAbout.get()});
    }

    // The message box itself stands over the window it belongs to, not over the main window.
    void messageBoxOverItsWindow() {
        QtDialogs qt;
        QWidget main;
        main.show();
        qt.setParent(&main);
        QWidget tool(nullptr, Qt::Window);
        tool.show();
        QList<QWidget*> parents;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                parents << box->parentWidget();
                box->close();
            }
        });
        closer.start(5);
        WindowDialogs toolDialogs(qt, &tool);
        toolDialogs.showMessage("from the tool window");
        {
            const IOperatorDialogs::OwnedBy owned(qt, &tool); // a command the tool window gave
            qt.showMessage("from its command");
        }
        tool.hide(); // a window that is not on the screen leaves it to the main window
        toolDialogs.showMessage("from a hidden window");
        QCOMPARE(parents, (QList<QWidget*>{&tool, &tool, &main}));
    }

    // Enter presses a window's main button where that is safe; never the editor's flash buttons.
    void enterPressesTheMainButton() {
        start();
        makeToolWindows();
        QCOMPARE(app->FGetADC->mainButton(), app->FGetADC->findChild<QPushButton*>("ADCButton"));
        QCOMPARE(app->FRemoteLogLevel->mainButton(),
                 app->FRemoteLogLevel->findChild<QPushButton*>("SetLevelButton"));
        QCOMPARE(app->FAny->mainButton()->text(), "GetMem");
        QCOMPARE(app->FZeitDatum->mainButton()->text(), "Remote");
        QCOMPARE(app->FSun->mainButton(), app->FSun->findChild<QPushButton*>("SunButton"));
        QCOMPARE(app->FMode->mainButton(), app->FMode->findChild<QPushButton*>("GetPosButton"));
        QVERIFY(!app->FIROM->mainButton());
        // In the save window Enter is "ok".
        app->FSave->ShowSave();
        QLineEdit* label = find<QLineEdit>(app->FSave.get(), "edLabel");
        label->setFocus();
        QTest::keyClick(label, Qt::Key_Return);
        QVERIFY(!app->FSave->isVisible());
        // Enter in a target field reads the positions; it sends no target (COM1 is not open here).
        app->FMode->ShowFront();
        QVERIFY(QTest::qWaitForWindowActive(app->FMode.get()));
        QLineEdit* target = find<QLineEdit>(app->FMode.get(), "edPA");
        target->setFocus();
        dialogs.clear();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(dialogs.shown, QStringList{"Port Not Open"});
        QCOMPARE(app->Remote->Sent().user[23], uint8_t(fGetPos));
    }

    // First start: the tool windows open beside the main window or cascaded over it below
    // its menu bar, each at a place of its own, with their title bars on the screen.
    void firstPlaces() {
        start();
        makeToolWindows(); // opened one after another, or given a command
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int menuBottom =
            app->FiAp->menuBar()->mapToGlobal(QPoint(0, app->FiAp->menuBar()->height())).y();
        QList<QPoint> places;
        for (const char* name :
             {"FMode", "FMsgs", "FAny", "FGetADC", "FIROM", "FSun", "FZeitDatum", "FRemoteLogLevel"}) {
            const QByteArray bytes =
                TRegistry(store()).RawValue(QStringLiteral("View_") + name).toByteArray();
            QCOMPARE(bytes.size(), TVPos::Size);
            const ViewRecord r =
                TVPos::fromBytes(reinterpret_cast<const uint8_t*>(bytes.constData())).record();
            QVERIFY2(r.place.y() >= menuBottom || r.place.x() >= app->FiAp->frameGeometry().right(), name);
            QVERIFY2(screen.contains(r.place), name);
            if (r.size.width() <= screen.width() && r.size.height() <= screen.height())
                QVERIFY2(screen.contains(QRect(r.place, r.size)), name);
            QVERIFY2(!places.contains(r.place), name);
            places << r.place;
        }
        action("About1")->trigger();
        QVERIFY(app->FAbout->pos().y() >= menuBottom);
        QVERIFY(screen.contains(app->FAbout->frameGeometry()));
        // Windows opened later for the first time go on with the cascade: none stacks on another.
        places << app->FAbout->pos();
        app->FIROM->findChild<QPushButton*>("CompareButton")->click();
        QTRY_VERIFY(app->Guard.idle());
        action("Plot1")->trigger();
        QWidget* plot = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "FPlot") plot = top;
        for (QWidget* w : {static_cast<QWidget*>(app->FIROM->compareWindow()), plot}) {
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
            QVERIFY2(!places.contains(w->pos()), qPrintable(w->objectName()));
            places << w->pos();
        }
    }

    // A place on a screen that is gone, or partly off the screen, is moved fully onto it;
    // the record is not otherwise changed: the store keeps it, size and visibility hold.
    void restoredPlacesOnScreen_data() {
        QTest::addColumn<QPoint>("stored");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("screen gone") << QPoint(screen.right() + 2000, screen.bottom() + 900);
        QTest::newRow("above and left") << QPoint(-150, -40);
        QTest::newRow("partly below") << QPoint(100, screen.bottom() - 20);
        QTest::newRow("on the screen") << QPoint(30, 50);
    }
    void restoredPlacesOnScreen() {
        QFETCH(QPoint, stored);
        const QSize size(480, 420); // above the window's least size
        uint8_t bytes[TVPos::Size];
        TVPos::of({stored, size, true}).toBytes(bytes);
        {
            TRegistry r(store());
            r.OpenKey(QString::fromLatin1(KorvaKey), true);
            r.WriteBinaryData("View_FGetADC", bytes, TVPos::Size);
            r.CloseKey();
        }
        start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        TFGetADC* w = app->FGetADC.get();
        QVERIFY(w->isVisible());
        QCOMPARE(w->size(), size);
        QVERIFY(screen.contains(w->frameGeometry()));
        if (screen.contains(QRect(stored, size))) QCOMPARE(w->pos(), stored); // left where it was
        QCOMPARE(TRegistry(store()).RawValue("View_FGetADC").toByteArray(),
                 QByteArray(reinterpret_cast<const char*>(bytes), TVPos::Size));
        // At exit the window's record holds where it stands.
        action("exit1")->trigger();
        const QByteArray saved = TRegistry(store()).RawValue("View_FGetADC").toByteArray();
        QCOMPARE(TVPos::fromBytes(reinterpret_cast<const uint8_t*>(saved.constData())).record(),
                 (ViewRecord{w->pos(), size, true}));
    }

    // A later start makes a tool window's controls when the window is first shown or given a
    // command; until then it holds its view record, which the exit saves as it was.
    void laterStartMakesWindowsWhenNeeded() {
        start();
        action("exit1")->trigger();
        app.reset();
        const ViewRecord adcRecord{QPoint(30, 50), QSize(480, 420), false};
        uint8_t bytes[TVPos::Size];
        TVPos::of(adcRecord).toBytes(bytes);
        {
            TRegistry r(store());
            r.OpenKey(QString::fromLatin1(KorvaKey), true);
            r.WriteBinaryData("View_FGetADC", bytes, TVPos::Size);
            r.CloseKey();
        }
        const QByteArray modeRecord = TRegistry(store()).RawValue("View_FMode").toByteArray();
        start();
        const QList<ToolWindow*> windows{app->FMode.get(), app->FGetADC.get(), app->FIROM.get(),
                                         app->FMsgs.get()};
        for (ToolWindow* w : windows)
            QVERIFY2(!w->isBuilt() && !w->findChild<QWidget*>(), qPrintable(w->objectName()));
        // The save window turned recording on all the same; About waits for its opening too.
        QVERIFY(app->FiAp->MyIO().LogOpen() && action("save1")->isChecked());
        QVERIFY(!app->FSave->isBuilt() && !app->FAbout->isBuilt());

        action("ADC1")->trigger();
        TFGetADC* adc = app->FGetADC.get();
        QVERIFY(adc->isBuilt() && adc->isVisible());
        QCOMPARE(adc->pos(), adcRecord.place);
        QCOMPARE(adc->size(), adcRecord.size); // the record's size, not the designed one
        QCOMPARE(find<QPushButton>(adc, "ADCButton")->text(), "Update");
        // A menu command to a window not shown yet: "LoadLog" shows "Messages" and reads.
        action("LoadLog")->trigger();
        QTRY_VERIFY(app->FMsgs->isVisible());
        QVERIFY(app->FMsgs->isBuilt());

        action("exit1")->trigger();
        QVERIFY(!app->FMode->isBuilt());
        QCOMPARE(TRegistry(store()).RawValue("View_FMode").toByteArray(), modeRecord);
        const QByteArray saved = TRegistry(store()).RawValue("View_FGetADC").toByteArray();
        QCOMPARE(TVPos::fromBytes(reinterpret_cast<const uint8_t*>(saved.constData())).record(),
                 (ViewRecord{adcRecord.place, adcRecord.size, true}));
    }

    // The arithmetic of places: fitting onto a screen, choosing the screen, the cascade.
    void placeArithmetic() {
        const QRect area(0, 0, 1280, 800);
        // Fully in; one larger than the area keeps its title bar (top-left) in it.
        QCOMPARE(FitInto(QRect(1200, 700, 200, 150), area), QRect(1080, 650, 200, 150));
        QCOMPARE(FitInto(QRect(-50, -20, 200, 150), area), QRect(0, 0, 200, 150));
        QCOMPARE(FitInto(QRect(300, 300, 1500, 900), area).topLeft(), QPoint(0, 0));
        QCOMPARE(FitInto(QRect(10, 20, 200, 150), area), QRect(10, 20, 200, 150));
        // The screen it overlaps most; none: the fallback (a screen that is gone).
        const QRect right(1280, 0, 1920, 1080);
        QCOMPARE(AreaFor(QRect(1200, 10, 300, 200), {area, right}, area), right);
        QCOMPARE(AreaFor(QRect(5000, 10, 300, 200), {area, right}, area), area);
        // Beside the main window while there is room, else over it below its menu bar.
        QCOMPARE(CascadePlace(QRect(0, 0, 600, 400), 45, QSize(300, 200), 0, area), QPoint(600, 0));
        QCOMPARE(CascadePlace(QRect(0, 0, 600, 400), 45, QSize(300, 200), 2, area), QPoint(600, 56));
        QCOMPARE(CascadePlace(QRect(700, 0, 580, 400), 45, QSize(300, 200), 0, area), QPoint(400, 0));
        QCOMPARE(CascadePlace(QRect(0, 0, 1000, 700), 45, QSize(400, 300), 0, area), QPoint(28, 45));
        QCOMPARE(CascadePlace(QRect(0, 0, 1000, 700), 45, QSize(400, 300), 2, area), QPoint(84, 101));
        QCOMPARE(CascadePlace(QRect(0, 0, 1000, 700), 45, QSize(400, 300), 8, area), QPoint(28, 45));
        // Always on the screen, even where the cascade would leave it.
        QCOMPARE(CascadePlace(QRect(0, 0, 1280, 800), 45, QSize(1200, 700), 3, area), QPoint(80, 100));
        // A place another window has (or was given) is not given again: the next step, also for
        // the ninth window, whose step comes round to the first one's; where every step of the
        // cascade is taken (a window nearly as large as the screen), a step beside them.
        const QRect main(0, 0, 1000, 700);
        QCOMPARE(FreePlace(main, 45, QSize(400, 300), 0, area, {}), QPoint(28, 45));
        QCOMPARE(FreePlace(main, 45, QSize(400, 300), 0, area, {QPoint(30, 40)}), QPoint(56, 73));
        QCOMPARE(FreePlace(main, 45, QSize(400, 300), 8, area, {QPoint(28, 45)}), QPoint(56, 73));
        const QList<QPoint> all{QPoint(28, 45), QPoint(56, 73), QPoint(80, 100)};
        QCOMPARE(FreePlace(QRect(0, 0, 1280, 800), 45, QSize(1200, 700), 3, area, all), QPoint(0, 45));
    }

    void aboutWindow() {
        start();
        action("About1")->trigger();
        TFAbout* a = app->FAbout.get();
        QVERIFY(a->isVisible());
        QCOMPARE(find<QPlainTextEdit>(a, "About_Text")->toPlainText().split(u'\n'),
                 QStringList({"KorvaCfg Version 2.00 of 5-Mar-2014", "",
                              "KorvaCfg allows to set up an KORVA Solar Tracker and",
                              "is also useful to collect status data during operational", "use."}));
        // The program's own version on a line of its own, as --version gives it.
        QCOMPARE(find<QLabel>(a, "lbVersion")->text(), QStringLiteral("korvacfg2 ") + KorvaVersion);
        QCOMPARE(find<QLabel>(a, "Web_Lbl")->text(), "click to open our website");
        QVERIFY(
            find<QLabel>(a, "Mail_Lbl")->toolTip().contains("subject=KorvaCfg&body=enter_your_text_here"));
        // Its place is restored each time it is opened.
        a->move(400, 300);
        a->hide();
        action("About1")->trigger();
        QCOMPARE(TRegistry(store()).RawValue("View_FAbout").toByteArray().size(), 17);
    }

    // A link that no program could open is shown with its address; one that opened, not at all.
    void aboutLinksWithoutBrowser() {
        start();
        TFAbout* a = app->FAbout.get();
        a->ensureBuilt(); // as its first opening does
        QList<QUrl> asked;
        bool opens = false;
        a->openUrl = [&](const QUrl& u) {
            asked << u;
            return opens;
        };
        QTest::mouseClick(find<QLabel>(a, "Web_Lbl"), Qt::LeftButton);
        QTest::mouseClick(find<QLabel>(a, "Mail_Lbl"), Qt::LeftButton);
        QCOMPARE(asked, (QList<QUrl>{QUrl(TFAbout::WebLink), QUrl(TFAbout::MailLink)}));
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY2(dialogs.shown[0].contains("https://velmora.example/korva"), qPrintable(dialogs.shown[0]));
        QVERIFY2(dialogs.shown[1].contains("support@velmora.example") &&
                     dialogs.shown[1].contains("\"KorvaCfg\""),
                 qPrintable(dialogs.shown[1]));
        opens = true;
        QTest::mouseClick(find<QLabel>(a, "Web_Lbl"), Qt::LeftButton);
        QCOMPARE(dialogs.shown.size(), 2);
    }

    // A full disk under the recording: one message, recording stops, the program goes on,
    // the status bar says why, and "path" or "save" starts recording again.
    // Text from the controller, as the link hands it on.
    void received(const QByteArray& text) {
        app->CIF->Receive(reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size()));
    }

    void fullDiskStopsRecording() {
        start();
        QVERIFY(QFile::link("/dev/full", dir->filePath("full.log")));
        dialogs.saveAnswers << dir->filePath("full.log");
        dialogs.shown.clear();
        // The file's first line (the port and the tracker) finds the disk full.
        action("path1")->trigger();
        const QStringList full{"write error log file " + dir->filePath("full.log") +
                               ": No space left on device - recording stopped"};
        QCOMPARE(dialogs.shown, full);
        QVERIFY(!app->FiAp->MyIO().LogOpen());
        received("one\rtwo\rthree\r");
        QCOMPARE(dialogs.shown, full); // told once
        QCOMPARE(terminations, 0);
        QVERIFY(terminal().contains("three")); // the terminal goes on
        QLabel* recording = app->FiAp->findChild<QLabel*>("lbRecording");
        QCOMPARE(recording->text(), "recording stopped: No space left on device");
        QVERIFY(!action("save1")->isChecked());

        dialogs.saveAnswers << dir->filePath("again.log");
        action("path1")->trigger();
        QCOMPARE(recording->text(), "again.log");
        received("four\r");
        QFile again(dir->filePath("again.log"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(again.readAll()).split("\r\n").filter(", four"),
                 QStringList{"05.03.14 14:07:09, four"});
        QCOMPARE(dialogs.shown.size(), 1);

        // The same from the save window: shown, it says recording is off; checked, it records.
        QVERIFY(QFile::remove(dir->filePath("again.log")) &&
                QFile::link("/dev/full", dir->filePath("again.log")));
        app->FiAp->MyIO().OpenFiles(true); // again.log, now on the full device
        QCOMPARE(dialogs.shown.size(), 2);
        action("save1")->trigger();
        QCheckBox* rec = find<QCheckBox>(app->FSave.get(), "RecBox");
        QVERIFY(!rec->isChecked());
        rec->setChecked(true);
        QVERIFY(app->FiAp->MyIO().LogOpen());
        QCOMPARE(recording->text(), "20140305_140709_Primer.log");
    }

    // SIGTERM ends the program as "File" > "exit" does, also when it comes during the start.
    void terminationSignalEndsAsExit_data() {
        QTest::addColumn<bool>("duringStart");
        QTest::newRow("running") << false;
        QTest::newRow("during the start") << true;
    }
    void terminationSignalEndsAsExit() {
        QFETCH(bool, duringStart);
        Pty pty;
        preset("iCom/Port", pty.devicePath());
        app = std::make_unique<KorvaCfg2>(dialogs, clock, store());
        ExitOnSignals exitOnSignals(*app);
        if (duringStart) {
            ::raise(SIGTERM);
            QCoreApplication::processEvents(); // heard before the windows exist
        }
        app->CreateWindows();
        app->FiAp->requestTermination = [this] { ++terminations; };
        QVERIFY(app->CIF->isOpen());
        app->FiAp->move(33, 44);
        // The serial port's lock file, where the system keeps one.
        QString lock;
        for (const char* folder : {"/run/lock", "/var/lock", "/tmp"}) {
            const QString name =
                QString::fromLatin1(folder) + "/LCK.." + pty.devicePath().mid(5).replace(u'/', u'_');
            if (QFileInfo::exists(name)) lock = name;
        }
        exitOnSignals.started();
        if (!duringStart) ::raise(SIGTERM);
        QTRY_COMPARE(terminations, 1);
        QVERIFY(!app->CIF->isOpen()); // the port and its lock are let go
        if (!lock.isEmpty()) QVERIFY(!QFileInfo::exists(lock));
        QVERIFY(!app->FiAp->MyIO().LogOpen());
        const QByteArray view = TRegistry(store()).RawValue("View_FiAp").toByteArray();
        QCOMPARE(view.size(), 17);
        QCOMPARE(view.left(4), QByteArray::fromHex("21000000")); // left edge 33, as the window stood
    }
};

QTEST_MAIN(TestApp)
#include "test_app.moc"
