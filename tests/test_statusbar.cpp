// The main window's status bar against a real pseudo-terminal: the port and its
// state through a loss and a reconnection, the settings in force, the recording
// file, and the status of the last exchange.
#include "AppFixture.h"
#include "LinkFixture.h"
#include "StoreFile.h"
#include "app/KorvaCfg2.h"
#include "recording/Files.h"
#include "windows/UComsettings.h"
#include "windows/USave.h"
#include "windows/UiAp.h"
#include "windows/UiROM.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestStatusBar : public QObject, AppFixture {
    Q_OBJECT

    QString shown(const char* part) const { return label(part); }
    void start(const QString& port) {
        QVERIFY(WriteStoreFile(store(), dir->path() + u'/', port));
        startApp();
    }
    void whoAmI() { app->FiAp->meWhoAmI->trigger(); }

private slots:
    void init() {
        // A short path: longer port names are shortened in the status bar.
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/sb-XXXXXX");
        dialogs.shown.clear();
    }
    void cleanup() { app.reset(); }

    void linkLostAndBack() {
        // The port is a stable link to the device, as the virtual tracker makes it: the device
        // behind it goes away and comes back as another pseudo-terminal.
        const QString link = dir->filePath("tracker");
        auto pty = std::make_unique<Pty>();
        QVERIFY(QFile::link(pty->devicePath(), link));
        start(link);
        QCOMPARE(shown("lbPort"), "port " + link + ": open");
        QCOMPARE(shown("lbSettings"), "57600 8N1");
        QCOMPARE(shown("lbExchange"), "no exchange yet");

        whoAmI(); // nobody answers
        QCOMPARE(shown("lbExchange"), "last exchange: rtimeout");
        pty->readAvailable(); // the unanswered calls are not for the tracker below
        {
            VirtualTracker tracker(pty->masterFd(), QDateTime::currentDateTime());
            whoAmI();
            QCOMPARE(shown("lbExchange"), "last exchange: ok");
        }

        pty.reset();
        QTRY_COMPARE_WITH_TIMEOUT(shown("lbPort"), "port " + link + ": lost, retrying", 5000);
        whoAmI(); // refused by the closed port: nothing was exchanged
        QCOMPARE(dialogs.shown, QStringList{"Port Not Open"});
        QCOMPARE(shown("lbExchange"), "last exchange: port not open");

        pty = std::make_unique<Pty>();
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(pty->devicePath(), link));
        QTRY_COMPARE_WITH_TIMEOUT(shown("lbPort"), "port " + link + ": open", 5000);
        QCOMPARE(shown("lbSettings"), "57600 8N1");
        VirtualTracker tracker(pty->masterFd(), QDateTime::currentDateTime());
        whoAmI();
        QCOMPARE(shown("lbExchange"), "last exchange: ok");
    }

    // The tracker takes a whole PutRAM and the port goes: the status bar, the editor's status
    // line and message and the recording all say that the call went out, and what to do. A
    // later command on the closed port says that nothing went out.
    void portLostAfterTheCall() {
        Pty pty;
        ScriptedPeer peer(pty);
        peer.onFrame = [&](const ScriptedPeer::Frame&, int) { peer.send(ScriptedPeer::replyFrame({})); };
        start(pty.devicePath());
        const int widest = app->FiAp->minimumSizeHint().width();
        TFIROM& editor = *app->FIROM;
        editor.ShowFront(); // shows the block in its fields
        QLineEdit* status = editor.findChild<QLineEdit*>("edStatus");
        dialogs.confirmAnswers = {true}; // the stored copy
        editor.findChild<QPushButton*>("Button2")->click();
        QCOMPARE(shown("lbExchange"), "last exchange: ok");

        peer.onFrame = [&](const ScriptedPeer::Frame&, int) { peer.hangUp(); };
        editor.findChild<QPushButton*>("Button2")->click();
        const QString lost =
            "port lost after the call was sent: the tracker may hold the new block, read it back";
        QCOMPARE(shown("lbExchange"), "last exchange: " + lost);
        QCOMPARE(app->FiAp->lbExchange->toolTip(), "last exchange: " + lost);
        QVERIFY(app->FiAp->minimumSizeHint().width() <= widest); // the long text does not widen the window
        QCOMPARE(status->text(), "14.03.05 14:07:09 " + lost);
        QCOMPARE(dialogs.shown, QStringList{lost});
        QFile rec(app->FiAp->MyIO().FilePath());
        QVERIFY(rec.open(QIODevice::ReadOnly));
        const QStringList notes = QString::fromLatin1(rec.readAll()).split("\r\n").filter("[KorvaCfg2] S");
        QCOMPARE(notes, QStringList({"05.03.14 14:07:09, [KorvaCfg2] SetROMP block sent to RAM - status:ok "
                                     "(changed: unknown - tracker RAM not read)",
                                     "05.03.14 14:07:09, [KorvaCfg2] SetROMP - " + lost}));

        editor.findChild<QPushButton*>("Button1")->click();
        QCOMPARE(shown("lbExchange"), "last exchange: port not open");
        QCOMPARE(status->text(), "14.03.05 14:07:09 Port Not Open");
        QCOMPARE(dialogs.shown, QStringList({lost, "Port Not Open"}));
    }

    void portThatDoesNotOpen() {
        start("/dev/korva-none");
        QCOMPARE(shown("lbPort"), "port /dev/korva-none: not open");
        QCOMPARE(shown("lbExchange"), "no exchange yet");
        // A long path is shortened in the middle, so its state stays in sight.
        const QString longPath = "/home/operator/trackers/site-3/north/serial-adapter-link";
        app->FComsettings->cbCOMno->setEditText(longPath);
        app->FComsettings->okButtonClick();
        QCOMPARE(shown("lbPort"), "port /home/operator/\u2026ial-adapter-link: not open");
        QCOMPARE(app->FiAp->lbPort->toolTip(), longPath);
    }

    void recordingFile() {
        start({});
        QCOMPARE(shown("lbRecording"), "20140305_140709_Primer.log");
        QCOMPARE(app->FiAp->lbRecording->toolTip(), dir->filePath("20140305_140709_Primer.log"));
        app->FSave->ensureBuilt();
        QCheckBox* rec = app->FSave->findChild<QCheckBox*>("RecBox");
        rec->setChecked(false);
        QCOMPARE(shown("lbRecording"), "not recording");
        clock.advance(61);
        rec->setChecked(true);
        QCOMPARE(shown("lbRecording"), "20140305_140810_Primer.log");
        // A new file after the chosen duration shows at once.
        clock.advance(121 * 60);
        app->CIF->Receive(reinterpret_cast<const uint8_t*>("x\r"), 2);
        QCOMPARE(shown("lbRecording"), "20140305_160910_Primer.log");
    }
};

QTEST_MAIN(TestStatusBar)
#include "test_statusbar.moc"
