// The port window "ComPort-Setting": its line settings against a real store and a
// link on a pseudo-terminal, the list with descriptions and recent ports; and the
// root's hooks that feed it (ports that open) and the recording (action notes).
#include "LinkFixture.h"
#include "app/KorvaCfg2.h"
#include "recording/Files.h"
#include "windows/UComsettings.h"
#include "windows/UiAp.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The port window on a complete core; "ok" switches the fixture's link.
struct WindowOnCore : CoreOnPty {
    TFComsettings w{params, dialogs};
    WindowOnCore() {
        w.systemPorts = [] { return QStringList{"ttyS0", "ttyUSB0"}; };
        w.portDescription = [](const QString& name) {
            return name == QLatin1String("ttyUSB0") ? QStringLiteral("FT232R USB UART (FTDI)") : QString();
        };
        w.resetLink = [this](const QString& name) { cif.ResetLink(name, params.GetSerialSettings()); };
        w.openPort = [this] { return cif.isOpen() ? cif.portName() : QString(); };
    }
    QString stored(const QString& value) {
        TRegistry r(dir.filePath(QStringLiteral("KorvaCfg.reg")));
        return r.RawValue("iCom/" + value).toString();
    }
    QStringList boxes() {
        return {w.cbBaudRate->currentText(), w.cbDataBits->currentText(), w.cbParity->currentText(),
                w.cbStopBits->currentText(), w.cbFlowControl->currentText()};
    }
};

void presetSerial(TParams& params, const QString& port, const QString& baud, const QString& data,
                  const QString& parity, const QString& stop, const QString& flow) {
    SerialSettings s;
    s.Port = port;
    s.BaudRate = baud;
    s.DataBits = data;
    s.Parity = parity;
    s.StopBits = stop;
    s.FlowControl = flow;
    params.PutSerialSettings(s);
}
} // namespace

class TestPortWindow : public QObject {
    Q_OBJECT
private slots:
    // The boxes show the settings in force; "ok" writes the port and what the operator
    // changed, nothing else, and the link opens with the whole group.
    void lineSettingsShownAndChangedOnes() {
        WindowOnCore f;
        presetSerial(f.params, f.pty.devicePath(), "fast", "7", "Even", "1.5", "None");
        f.w.show();
        QCOMPARE(f.w.windowTitle(), "ComPort-Setting");
        QCOMPARE(f.boxes(), QStringList({"57600", "7", "Even", "1", "None"}));
        QVERIFY(f.w.lbSettingsNote->isVisibleTo(&f.w));
        QCOMPARE(f.w.lbSettingsNote->text(),
                 "The store holds BaudRate \"fast\", StopBits \"1.5\", which name no "
                 "setting: shown is the setting in force.");
        QCOMPARE(f.w.cbBaudRate->count(), 15);
        QCOMPARE(f.w.cbParity->count(), 5);
        QCOMPARE(f.w.cbStopBits->count(), 2); // "1.5" has no equivalent: not offered
        QCOMPARE(f.w.cbFlowControl->count(), 3);

        f.w.cbBaudRate->setCurrentIndex(f.w.cbBaudRate->findText("115200"));
        f.w.cbFlowControl->setCurrentIndex(f.w.cbFlowControl->findText("Software"));
        f.term.lines.clear();
        f.w.okButton->click();
        QVERIFY(!f.w.isVisible());
        QCOMPARE(f.stored("BaudRate"), "115200");
        QCOMPARE(f.stored("FlowControl"), "Software");
        QCOMPARE(f.stored("StopBits"), "1.5"); // not touched: the store keeps what it held
        QCOMPARE(f.stored("Port"), f.pty.devicePath());
        QCOMPARE(f.term.lines,
                 QStringList{"Serial: com:" + f.pty.devicePath() + " baud:115200 data:7 parity:Even stop:1"});
        QCOMPARE(f.pty.baudRate(), 115200); // the line itself
        QCOMPARE(f.cif.settings.flowControl(), QSerialPort::SoftwareControl);

        // Any positive whole number may be typed; shown again as it stands.
        f.w.show();
        QCOMPARE(f.w.lbSettingsNote->text(),
                 "The store holds StopBits \"1.5\", which names no setting: shown is the setting in force.");
        f.w.cbBaudRate->setEditText("250000");
        f.w.okButton->click();
        QCOMPARE(f.stored("BaudRate"), "250000");
        QCOMPARE(f.cif.settings.baudRate(), 250000);
        f.w.show();
        QCOMPARE(f.w.cbBaudRate->currentText(), "250000");

        // No rate: said, nothing written, the window stays.
        f.w.cbBaudRate->setEditText("");
        f.w.cbParity->setCurrentIndex(0);
        f.w.okButton->click();
        QCOMPARE(f.dialogs.shown, QStringList{"baud rate must be a positive whole number"});
        QVERIFY(f.w.isVisible());
        QCOMPARE(f.stored("Parity"), "Even");
    }

    // A text that names its setting in another way is no fault, and stays as written.
    void untouchedSettingsAreNotRewritten() {
        WindowOnCore f;
        presetSerial(f.params, "ttyS0", "057600", "8", "None", "1", "None");
        f.w.show();
        QCOMPARE(f.boxes(), QStringList({"57600", "8", "None", "1", "None"}));
        QVERIFY(!f.w.lbSettingsNote->isVisibleTo(&f.w));
        f.w.cbCOMno->setEditText(f.pty.devicePath());
        f.w.okButton->click();
        QVERIFY(f.cif.isOpen());
        QCOMPARE(f.stored("BaudRate"), "057600");
    }

    // The system's ports with their adapters' descriptions, then the ports that opened lately,
    // the chosen one selected; each says whether it is the one open now, or chosen and not open.
    void portListWithDescriptionsAndRecentPorts() {
        WindowOnCore f;
        QVERIFY(f.connect());
        f.params.NoteRecentPort("/tmp/korva-gone");
        f.params.NoteRecentPort("ttyUSB0");
        f.params.NoteRecentPort(f.pty.devicePath());
        f.params.SetPort(f.pty.devicePath());
        f.w.show();
        QComboBox* list = f.w.cbCOMno;
        const auto listed = [list] {
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i) + " = " +
                             list->itemData(i, TFComsettings::DescriptionRole).toString();
            return items;
        };
        QCOMPARE(listed(), QStringList({"ttyS0 = ", "ttyUSB0 = FT232R USB UART (FTDI), used lately",
                                        f.pty.devicePath() + " = in use", "/tmp/korva-gone = used lately"}));
        QCOMPARE(list->currentText(), f.pty.devicePath());
        QCOMPARE(f.w.lbPortInfo->text(), "in use");
        list->setCurrentIndex(1);
        QCOMPARE(f.w.lbPortInfo->text(), "FT232R USB UART (FTDI), used lately");
        QCOMPARE(list->toolTip(), "FT232R USB UART (FTDI), used lately");
        list->setEditText("/dev/ttyACM7");
        QCOMPARE(f.w.lbPortInfo->text(), QString());

        // A chosen port that failed to open is not "in use", and the one that was is no longer.
        f.w.cbCOMno->setEditText("/dev/korva-typed");
        f.w.okButton->click();
        QVERIFY(!f.cif.isOpen());
        f.w.show();
        QCOMPARE(list->currentText(), "/dev/korva-typed");
        QCOMPARE(f.w.lbPortInfo->text(), "not open");
        QCOMPARE(listed().filter(f.pty.devicePath()), QStringList{f.pty.devicePath() + " = used lately"});
    }

    // A raw TCP port carries no line settings: they are greyed while such a port is named, with
    // a note, and "ok" writes none of them.
    void lineSettingsGreyedForRawTcp() {
        WindowOnCore f;
        f.w.show();
        QVERIFY(!f.w.lbLineNote->isVisibleTo(&f.w));
        f.w.cbCOMno->setEditText("socket://127.0.0.1:1");
        for (QComboBox* b : {f.w.cbBaudRate, f.w.cbDataBits, f.w.cbParity, f.w.cbStopBits, f.w.cbFlowControl})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(f.w.lbLineNote->isVisibleTo(&f.w));
        QCOMPARE(f.w.lbLineNote->text(), "raw TCP: the gateway's own line settings apply");
        // RFC 2217 sends them to the gateway: they count again.
        f.w.cbCOMno->setEditText("rfc2217://127.0.0.1:1");
        QVERIFY(f.w.cbBaudRate->isEnabled() && f.w.cbFlowControl->isEnabled());
        QVERIFY(!f.w.lbLineNote->isVisibleTo(&f.w));
    }

    void recentPortsInTheStore() {
        CoreOnPty f;
        QVERIFY(f.params.RecentPorts().isEmpty());
        for (int i = 1; i <= 9; ++i)
            f.params.NoteRecentPort(QStringLiteral("ttyUSB%1").arg(i));
        f.params.NoteRecentPort("ttyUSB5"); // again: moves to the front
        f.params.NoteRecentPort("a|b");     // cannot be kept in the joined text
        f.params.NoteRecentPort(QString());
        const QStringList expected{"ttyUSB5", "ttyUSB9", "ttyUSB8", "ttyUSB7",
                                   "ttyUSB6", "ttyUSB4", "ttyUSB3", "ttyUSB2"};
        QCOMPARE(f.params.RecentPorts(), expected);
        QCOMPARE(TRegistry(f.dir.filePath("KorvaCfg.reg")).RawValue("RecentPorts").toString(),
                 expected.join('|'));
    }

    // The root: a port that opens becomes a recent port (at start too); the windows' action
    // notes go into the recording, time-stamped.
    void rootHooks() {
        QTemporaryDir dir;
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", dir.path().toLocal8Bit());
        ScriptedDialogs dialogs;
        MovableClock clock;
        Pty pty;
        Pty other;
        const QString store = dir.filePath("KorvaCfg.reg");
        {
            TParams p(store);
            p.Load();
            p.SetPort(pty.devicePath());
        }
        {
            KorvaCfg2 app(dialogs, clock, store);
            app.CreateWindows();
            QVERIFY(app.CIF->isOpen());
            QCOMPARE(app.Params.RecentPorts(), QStringList{pty.devicePath()});
            app.FComsettings->show();
            app.FComsettings->cbCOMno->setEditText(other.devicePath());
            app.FComsettings->okButtonClick();
            QCOMPARE(app.Params.RecentPorts(), QStringList({other.devicePath(), pty.devicePath()}));

            app.FComsettings->show();
            app.FComsettings->cbCOMno->setEditText("/dev/korva-none");
            app.FComsettings->okButtonClick();

            app.Util.NoteAction("SetMode 1 (SUN) - status:ok err:0");
            const QString first = app.FiAp->MyIO().FilePath();
            clock.advance(60);
            app.FiAp->MyIO().OpenFiles(false); // a new file, as a rotation starts one
            const auto actions = [](const QString& file) {
                QFile f(file);
                return f.open(QIODevice::ReadOnly)
                           ? QString::fromLatin1(f.readAll()).split("\r\n").filter("[KorvaCfg2]")
                           : QStringList{"<no file>"};
            };
            const QString stamp = "05.03.14 14:07:09, [KorvaCfg2] ";
            const QStringList recorded = actions(first);
            QCOMPARE(recorded.size(), 4);
            QCOMPARE(recorded[0], stamp + "recording started - port " + pty.devicePath() +
                                      " open, tracker not identified");
            QCOMPARE(recorded[1], stamp + "port chosen: port " + other.devicePath() + " open");
            QVERIFY2(recorded[2].startsWith(stamp + "port chosen: port /dev/korva-none not open: ") &&
                         recorded[2].size() > (stamp + "port chosen: port /dev/korva-none not open: ").size(),
                     qPrintable(recorded[2])); // with the reason
            QCOMPARE(recorded[3], stamp + "SetMode 1 (SUN) - status:ok err:0");
            const QString reason = recorded[2].section(" not open: ", 1);
            QCOMPARE(
                actions(app.FiAp->MyIO().FilePath()),
                QStringList{
                    "05.03.14 14:08:09, [KorvaCfg2] recording started - port /dev/korva-none not open: " +
                    reason + ", tracker not identified"});
            app.ReleaseWindows();
            app.Util.NoteAction("after the windows: nowhere, and no crash");
        }
        qputenv("HOME", home);
    }
};

QTEST_MAIN(TestPortWindow)
#include "test_port_window.moc"
