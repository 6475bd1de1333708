// The application shell under the offscreen platform: start-up order, the main
// window, the save, port and About windows, exit. Controls are found by name;
// dialogs are answered by the test.
#include "AppFixture.h"
#include "LinkFixture.h"
#include "app/ExitOnSignals.h"
#include "app/KorvaCfg2.h"
#include "app/Style.h"
#include "windows/UAbout.h"
#include "windows/UComsettings.h"
#include "windows/UiAp.h"
#include "recording/Files.h"
#include "windows/USave.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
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
        if (v.typeId() == QMetaType::Int) r.WriteInteger(value, v.toInt());
        else r.WriteString(value, v.toString());
        r.CloseKey();
    }
    void start() {
        startApp([this] { ++terminations; });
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
    template <typename T>
    T* find(QWidget* w, const char* name) {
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
        QVERIFY(find<QCheckBox>(app->FSave.get(), "RecBox")->isChecked());
        QVERIFY(app->FiAp->isVisible());
        QCOMPARE(app->FiAp->windowTitle(), "Korva-Terminal");
        // COM1 does not open here: the port selection window was shown.
        QVERIFY(app->FComsettings->isVisible());
        QCOMPARE(app->FComsettings->windowTitle(), "ComPort-Setting");
    }

    void startWithChosenFile() {
        dialogs.saveAnswers << dir->filePath("x.txt");
        start();
        QVERIFY(terminal().contains("file opened:" + dir->filePath("x.txt")));
        QCOMPARE(app->FiAp->MyIO().Dateiname(), "x");
        app->CIF->Receive(reinterpret_cast<const uint8_t*>("hi\r"), 3);
        QFile f(dir->filePath("x.log"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("05.03.14 14:07:09, hi\r\n"));
        QCOMPARE(QDir(dir->path()).entryList({"*.log"}), QStringList{"x.log"}); // no second file
    }

    void menuAndNames() {
        start();
        const QStringList names = {"save1", "path1", "exit1", "meEEProm", "meTimeDate", "comsettings",
                                   "SetRemoteLogLevel1", "meWhoAmI", "meMode", "Sun1", "Memory1", "ADC1",
                                   "LoadLog", "UpdateLog", "ClearLog1", "SetLogLevel1", "Severe1", "Short1",
                                   "Extensive1", "About1"};
        for (const QString& n : names) QVERIFY2(app->FiAp->findChild<QAction*>(n), qPrintable(n));
        QStringList menus;
        for (QAction* a : app->FiAp->menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, QStringList({"File", "RemoteCfg", "Utilities", "Messages", "LocalLog", "About"}));
        for (const QString& n : names) QVERIFY2(app->FiAp->findChild<QAction*>(n)->isEnabled(), qPrintable(n)); // every window exists
        QCOMPARE(app->FiAp->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!app->FiAp->Memo1->isReadOnly());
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
        for (int i = 0; i < 20 && got.size() < sent.size(); ++i) got += pty.readAvailable(10);
        got += pty.readAvailable(20); // nothing more follows
        QCOMPARE(got, sent);
        if (typed == "ab") QVERIFY(app->FiAp->Memo1->toPlainText().contains("ab")); // shown locally as well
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

    // A label goes into every generated file name: one that could not stand there is refused
    // with a message, and the field, the label in use and the store keep the previous one.
    void labelField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("used");    // the label in use (and in the store) afterwards
        QTest::addColumn<QString>("message"); // part of the message shown; empty: none
        QTest::newRow("separator") << "Site3/North" << "Primer" << "\"/\"";
        QTest::newRow("NUL") << QString("Site3") + QChar(0) + "North" << "Primer" << "control character 0";
        QTest::newRow("25 characters") << QString(25, u'y') << QString(25, u'y') << "";
        // The field takes no more than the store does: what it shows is what is used.
        QTest::newRow("26 characters") << QString(26, u'y') << QString(25, u'y') << "";
#ifdef Q_OS_WIN
        QTest::newRow("drive colon") << "C:North" << "Primer" << "\":\"";
#endif
    }
    void labelField() {
        QFETCH(QString, typed);
        QFETCH(QString, used);
        QFETCH(QString, message);
        start();
        QLineEdit* label = find<QLineEdit>(app->FSave.get(), "edLabel");
        label->setText(typed);
        QCOMPARE(label->text(), used);
        QCOMPARE(app->Params.MyLabel(), used);
        QCOMPARE(TRegistry(store()).RawValue("MyLabel").toString(), used);
        if (message.isEmpty()) {
            QCOMPARE(dialogs.shown, QStringList());
        } else {
            QCOMPARE(dialogs.shown.size(), 1);
            QVERIFY2(dialogs.shown[0].contains(message), qPrintable(dialogs.shown[0]));
        }
        clock.advance(1);
        find<QCheckBox>(app->FSave.get(), "RecBox")->setChecked(false);
        find<QCheckBox>(app->FSave.get(), "RecBox")->setChecked(true);
        QCOMPARE(app->FiAp->MyIO().FilePath(), dir->filePath("20140305_140710_" + used + ".log"));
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
        QVERIFY(terminal().contains("Serial: com:" + pty.devicePath() + " baud:57600 data:8 parity:None stop:1"));

        // Shown again, the list holds the port in use although the system does not list it,
        // chosen; "ok" on it reconnects.
        w->show();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentText(), pty.devicePath());
        QCOMPARE(list->currentIndex(), 2);
        clearTerminal();
        find<QPushButton>(w, "okButton")->click();
        QVERIFY(app->CIF->isOpen());
        QVERIFY(terminal().contains("Serial: com:" + pty.devicePath() +
                                    " baud:57600 data:8 parity:None stop:1"));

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
            << "baud:57600 data:7 parity:Even stop:1" << "57600 7E1";
        QTest::newRow("all set") << QStringList{"BaudRate=115200", "Parity=Odd", "StopBits=2", "DataBits=8",
                                                "FlowControl=Hardware"}
                                 << "baud:115200 data:8 parity:Odd stop:2" << "115200 8O2 RTS/CTS";
    }
    void portOpenLine() {
        QFETCH(QStringList, stored);
        QFETCH(QString, shown);
        QFETCH(QString, summary);
        Pty pty;
        preset("iCom/Port", "/dev/korva-none");
        for (const QString& v : stored) preset("iCom/" + v.section(u'=', 0, 0), v.section(u'=', 1));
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
        // The list keeps its designed items, and the port in use is added to them.
        QCOMPARE(list->count(), 16);
        QCOMPARE(list->itemText(14), "COM15");
        QCOMPARE(list->currentText(), pty.devicePath());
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
        QCOMPARE(find<QLabel>(a, "Web_Lbl")->text(), "click to open our website");
        QVERIFY(find<QLabel>(a, "Mail_Lbl")->toolTip().contains("subject=KorvaCfg&body=enter_your_text_here"));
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
        QVERIFY(QFile::link("/dev/full", dir->filePath("full.log")));
        dialogs.saveAnswers << dir->filePath("full.log");
        start();
        QVERIFY(app->FiAp->MyIO().LogOpen());
        dialogs.shown.clear();
        received("one\rtwo\rthree\r");
        QCOMPARE(dialogs.shown, QStringList{"write error log file " + dir->filePath("full.log") +
                                            ": No space left on device - recording stopped"});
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
        QCOMPARE(again.readAll(), QByteArray("05.03.14 14:07:09, four\r\n"));
        QCOMPARE(dialogs.shown.size(), 1);

        // The same from the save window: shown, it says recording is off; checked, it records.
        QVERIFY(QFile::remove(dir->filePath("again.log")) && QFile::link("/dev/full", dir->filePath("again.log")));
        app->FiAp->MyIO().OpenFiles(true); // again.log, now on the full device
        received("five\r");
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
            const QString name = QString::fromLatin1(folder) + "/LCK.." + pty.devicePath().mid(5).replace(u'/', u'_');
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
