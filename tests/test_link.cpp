// The serial connection over a real pseudo-terminal: settings, switching ports,
// line assembly, frames and text in one stream, a device that goes away.
#include "LinkFixture.h"
#include "WireBytes.h"
#include "link/PortError.h"
#include "link/SerialPort.h"
#include "recording/Files.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// A serial port whose writes fail while told so: it takes none of the bytes.
class WriteRefusingPort final : public Port {
public:
    explicit WriteRefusingPort(const bool& refuse) : m_refuse(refuse) {
        connect(&m_serial, &Port::readyRead, this, &Port::readyRead);
        connect(&m_serial, &Port::lost, this, &Port::lost);
    }
    bool open(const PortName& name, const SerialSettings& s) override { return m_serial.open(name, s); }
    void close() override { m_serial.close(); }
    bool isOpen() const override { return m_serial.isOpen(); }
    bool write(const char* data, qint64 n) override { return !m_refuse && m_serial.write(data, n); }
    qint64 read(char* data, qint64 n) override { return m_serial.read(data, n); }
    void pollInput() override { m_serial.pollInput(); }
    QString errorString() const override { return m_serial.errorString(); }

private:
    const bool& m_refuse;
    SerialPort m_serial;
};

// A serial port that claims the identity it is told (a USB adapter's), for the check that a
// port reopened after a loss is still the same device.
class IdentifiedPort final : public Port {
public:
    explicit IdentifiedPort(const QString& id) : m_id(id) {
        connect(&m_serial, &Port::readyRead, this, &Port::readyRead);
        connect(&m_serial, &Port::lost, this, &Port::lost);
    }
    bool open(const PortName& name, const SerialSettings& s) override { return m_serial.open(name, s); }
    void close() override { m_serial.close(); }
    bool isOpen() const override { return m_serial.isOpen(); }
    bool write(const char* data, qint64 n) override { return m_serial.write(data, n); }
    qint64 read(char* data, qint64 n) override { return m_serial.read(data, n); }
    void pollInput() override { m_serial.pollInput(); }
    QString errorString() const override { return m_serial.errorString(); }
    QString identity() const override { return m_id; }

private:
    QString m_id;
    SerialPort m_serial;
};

// A serial port that holds what is written until told to let it go, as a port whose system
// buffer is full: the bytes leave later than they were handed over.
class HoldingPort final : public Port {
public:
    HoldingPort() {
        connect(&m_serial, &Port::readyRead, this, &Port::readyRead);
        connect(&m_serial, &Port::lost, this, &Port::lost);
    }
    bool open(const PortName& name, const SerialSettings& s) override { return m_serial.open(name, s); }
    void close() override { m_serial.close(); }
    bool isOpen() const override { return m_serial.isOpen(); }
    bool write(const char* data, qint64 n) override {
        m_held.append(data, n);
        return true;
    }
    qint64 bytesToWrite() const override { return m_held.size(); }
    qint64 read(char* data, qint64 n) override { return m_serial.read(data, n); }
    void pollInput() override { m_serial.pollInput(); }
    QString errorString() const override { return m_serial.errorString(); }
    void letGo() {
        m_serial.write(m_held.constData(), m_held.size());
        m_held.clear();
        emit bytesWritten();
    }

private:
    SerialPort m_serial;
    QByteArray m_held;
};

class TestLink : public QObject {
    Q_OBJECT
    std::unique_ptr<LinkFixture> f;

private slots:
    void init() { f = std::make_unique<LinkFixture>(); }
    void cleanup() { f.reset(); }

    void firstStartStoresPortSettings() {
        TRegistry& r = f->params.regist;
        QVERIFY(r.KeyExists(QString::fromLatin1(ComKey)));
        const QStringList names = {"Port", "BaudRate", "StopBits", "DataBits", "Parity", "FlowControl"};
        const QStringList values = {"COM1", "57600", "1", "8", "None", "None"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(r.RawValue("iCom/" + names[i]), QVariant(values[i]));
        QVERIFY(!f->cif.isOpen()); // COM1 is not a device here
    }

    void storedSettingsLoadedAndShown() {
        f->params.RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(ComKey), true);
        f->params.regist.WriteString("BaudRate", "115200");
        f->params.regist.WriteString("Parity", "Even");
        f->params.regist.CloseKey();
        TCIF second(f->util);
        QSignalSpy messages(&second, &TCIF::message);
        second.settings = f->params.SerialSettingsForLink();
        second.FormCreate();
        QCOMPARE(second.settings.baudRate(), 115200);
        QCOMPARE(second.settings.parity(), QSerialPort::EvenParity);
        messages.clear();
        QVERIFY(second.ResetLink(f->pty.devicePath(), f->params.GetSerialSettings()));
        QCOMPARE(f->pty.baudRate(), 115200); // what the line itself was set to
        QCOMPARE(messages.first().first().toString(), "Serial: com:COM1 baud:115200 data:8 parity:Even stop:1");
    }

    void unknownSettingTexts() {
        SerialSettings s;
        s.BaudRate = "fast";
        s.DataBits = "9";
        s.Parity = "";
        s.StopBits = "1.5";
        QCOMPARE(s.baudRate(), 57600);
        QCOMPARE(s.dataBits(), QSerialPort::Data8);
        QCOMPARE(s.parity(), QSerialPort::NoParity);
        QCOMPARE(s.stopBits(), QSerialPort::OneStop);
        s.BaudRate = "Custom";
        s.CustomBaudRate = 250000;
        QCOMPARE(s.baudRate(), 250000);
        s.CustomBaudRate = 0;
        QCOMPARE(s.baudRate(), 57600);
    }

    void switchingPorts() {
        QSignalSpy selections(&f->cif, &TCIF::portSelectionWanted);
        QVERIFY(!f->cif.ResetLink("/dev/korva-no-such-port", f->params.GetSerialSettings()));
        QCOMPARE(f->term.lines.first(), "error while opening serial interface");
        QCOMPARE(f->term.lines.size(), 2);
        QVERIFY(f->term.lines[1].startsWith("reason: "));
        QVERIFY(!f->cif.isOpen());
        QCOMPARE(selections.size(), 0); // only creation asks for the port selection window
        f->term.lines.clear();
        QVERIFY(f->connect());
        QCOMPARE(f->term.lines, QStringList{"Serial: com:COM1 baud:57600 data:8 parity:None stop:1"});
        QVERIFY(f->cif.isOpen());
        f->cif.settings.Port = "COM1";
        f->cif.FormCreate(); // COM1 again: the port selection window is asked for
        QCOMPARE(selections.size(), 1);
    }

    void lineAssembly_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("AB\r\nCD\r\n") << QStringList{"AB", "CD"};
        QTest::newRow("LF CR") << QByteArray("AB\n\rCD\n\r") << QStringList{"AB", "CD"};
        QTest::newRow("CR CR") << QByteArray("AB\r\r") << QStringList{"AB", ""};
        QTest::newRow("CR LF CR LF") << QByteArray("AB\r\n\r\n") << QStringList{"AB"};
        QTest::newRow("300 characters") << QByteArray(300, 'x') + "\r" << QStringList{QString(256, u'x')};
        QTest::newRow("zero byte") << QByteArray("A\0B\r", 4) << QStringList{"A"};
    }
    void lineAssembly() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        QVERIFY(f->connect());
        f->term.lines.clear();
        f->pty.write(text + "END\r");
        QTRY_VERIFY(!f->term.lines.isEmpty() && f->term.lines.last() == "END");
        QCOMPARE(f->term.lines.mid(0, f->term.lines.size() - 1), lines);
    }

    void framesAndTextInOneStream() {
        QVERIFY(f->connect());
        f->term.lines.clear();
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send("status: tracking\r\n" + ScriptedPeer::replyFrame(le32(0x2028)) + "sun ok\r\n");
        };
        uint32_t axis = 0;
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 0x2028u);
        QTRY_COMPARE(f->term.lines, QStringList({"status: tracking", "sun ok"}));
    }

    // Text from the peer reaches terminal and recording byte for byte, each control character
    // (all but the line ends, which end lines, and the frames' start and end bytes) made visible:
    // an escape sequence cannot move the cursor, nor can a line of the tracker's pass for one of
    // the recording's.
    void latin1RoundTrip() {
        TMyIO io(f->params, f->clock, f->dialogs);
        f->params.SetPath(f->dir.path());
        f->record(io);
        QVERIFY(f->connect());
        io.SetDateiname("roundtrip");
        io.OpenFiles(true);
        QByteArray all, shown;
        for (int b = 0x01; b <= 0xFF; ++b) {
            if (b == '\r' || b == '\n' || b == 0x02 || b == 0x03) continue;
            all.append(char(b));
            const bool control = b < 0x20 || (b >= 0x7F && b <= 0x9F);
            shown += control ? QByteArray("\\x") + QByteArray::number(b, 16).rightJustified(2, '0')
                             : QByteArray(1, char(b));
        }
        QSignalSpy lines(&f->cif, &TCIF::lineReceived);
        f->term.lines.clear();
        f->pty.write(all + "\r\n");
        QTRY_COMPARE(f->term.lines.size(), 1);
        QCOMPARE(lines.first().first().toString(), QString::fromLatin1(all)); // the link keeps every byte
        QCOMPARE(f->term.lines.first(), QString::fromLatin1(shown));
        QVERIFY(f->term.lines.first().contains("\\x1b"));
        io.CloseFiles();
        QFile file(f->dir.filePath("roundtrip.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "05.03.14 14:07:09, " + shown + "\r\n");
    }

    void typedKeysAreRaw() {
        QVERIFY(f->connect());
        f->cif.WriteRaw(QByteArray("q\r\x7f\xac"));
        QTRY_COMPARE(f->peer.text, QByteArray("q\r\x7f\xac"));
        f->cif.FormClose();
        QVERIFY_THROWS_EXCEPTION(EPortNotOpen, f->cif.WriteRaw("x"));
    }

    void deviceLost() {
        QVERIFY(f->connect());
        f->term.lines.clear();
        f->pty.write("partial line");
        f->cif.ReceiveWaiting(); // taken in, but not ended
        f->peer.stop();
        f->pty.closeSlave();
        f->pty.closeMaster();
        QTRY_VERIFY(!f->cif.isOpen());
        const QStringList lost = f->term.lines.filter("serial interface lost");
        QCOMPARE(lost.size(), 1);
        // A device that worked went away; the system's own word on it (an ioctl that no longer
        // fits) does not make it "not a serial port".
        QVERIFY2(lost[0].startsWith("serial interface lost (the device went away - unplugged, or its other end closed"),
                 qPrintable(lost[0]));
        QVERIFY2(!lost[0].contains("not a serial port"), qPrintable(lost[0]));
        QCOMPARE(f->term.lines.first(), "partial line"); // shown (and recorded) as a line of its own
        uint32_t axis;
        QVERIFY_THROWS_EXCEPTION(EPortNotOpen, f->remote.ChkAxis(axis));
        // The device is back (here: a new pseudo-terminal) and the link works again.
        Pty again;
        ScriptedPeer peer(again);
        peer.onFrame = [&](const ScriptedPeer::Frame&, int) { peer.send(ScriptedPeer::replyFrame(le32(7))); };
        QVERIFY(f->cif.ResetLink(again.devicePath(), f->params.GetSerialSettings()));
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 7u);
        QCOMPARE(f->term.lines.filter("serial interface lost").size(), 1);
    }

    // The device goes away under a running link and comes back at the same path (an adapter
    // plugged in again, a virtual tracker restarted): the link opens it again by itself, says
    // so in one line with both times (recorded too), and calls work again.
    void reconnectsToTheSamePort() {
        TMyIO io(f->params, f->clock, f->dialogs);
        f->params.SetPath(f->dir.path());
        f->record(io);
        io.SetDateiname("gap");
        io.OpenFiles(true);
        const QString link = f->dir.filePath("tracker");
        QVERIFY(QFile::link(f->pty.devicePath(), link));
        QVERIFY(f->cif.ResetLink(link, f->params.GetSerialSettings()));
        QSignalSpy states(&f->cif, &TCIF::linkStateChanged);
        f->term.lines.clear();

        f->peer.stop();
        f->pty.closeSlave();
        f->pty.closeMaster();
        QTRY_COMPARE(f->cif.linkState(), LinkState::Lost);
        QVERIFY(f->cif.reconnecting());
        QCOMPARE(f->term.lines.filter("serial interface lost").size(), 1);
        const int linesWhileLost = int(f->term.lines.size());

        f->clock.advance(5);
        Pty again;
        ScriptedPeer peer(again);
        peer.onFrame = [&](const ScriptedPeer::Frame&, int) { peer.send(ScriptedPeer::replyFrame(le32(9))); };
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(again.devicePath(), link));
        QTRY_COMPARE_WITH_TIMEOUT(f->cif.linkState(), LinkState::Open, 5000);
        QVERIFY(!f->cif.reconnecting());
        QCOMPARE(f->cif.portName(), link);
        // Quiet while retrying: one line when the port is back.
        QCOMPARE(f->term.lines.size(), linesWhileLost + 1);
        const QString back = "serial interface reopened (lost 14.03.05 14:07:09, open again 14.03.05 14:07:14)";
        QCOMPARE(f->term.lines.last(), back);
        QCOMPARE(states.size(), 2);
        QCOMPARE(states[0][0].value<LinkState>(), LinkState::Lost);
        QCOMPARE(states[1][0].value<LinkState>(), LinkState::Open);
        uint32_t axis = 0;
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 9u);
        io.CloseFiles();
        // The recording in its own date format, and a note that what the tracker printed
        // meanwhile (held by a gateway) is stamped when it is read.
        QFile file(f->dir.filePath("gap.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray recorded = file.readAll();
        QVERIFY2(recorded.endsWith(
                     "05.03.14 14:07:14, serial interface reopened (lost 05.03.14 14:07:09, open again "
                     "05.03.14 14:07:14); text the tracker printed meanwhile carries the time it was "
                     "read\r\n"),
                 recorded.constData());
    }

    // Choosing a port ends the attempts; so does turning them off.
    // A path that another adapter has taken after the loss is not taken silently: the link says
    // so and stays lost until the operator chooses the port again.
    void anotherDeviceIsNotTaken() {
        QString nextId = "0403:6001 A1";
        TCIF cif(f->util, [&nextId](const PortName&) -> std::unique_ptr<Port> {
            return std::make_unique<IdentifiedPort>(nextId);
        });
        QSignalSpy messages(&cif, &TCIF::message);
        const QString link = f->dir.filePath("adapter");
        QVERIFY(QFile::link(f->pty.devicePath(), link));
        QVERIFY(cif.OpenPort(link));
        f->peer.stop();
        f->pty.closeSlave();
        f->pty.closeMaster();
        QTRY_COMPARE(cif.linkState(), LinkState::Lost);

        nextId = "0403:6001 B7"; // another adapter of the same kind
        Pty again;
        QVERIFY(QFile::remove(link) && QFile::link(again.devicePath(), link));
        QTRY_VERIFY_WITH_TIMEOUT(cif.otherDeviceFound(), 5000);
        QCOMPARE(cif.linkState(), LinkState::Lost);
        QVERIFY(!cif.reconnecting() && !cif.isOpen());
        QCOMPARE(messages.last().first().toString(),
                 "serial interface: another device at " + link +
                     " (was 0403:6001 A1, now 0403:6001 B7) - not taken; confirm the port in the port window");
        QVERIFY(cif.ResetLink(link, f->params.GetSerialSettings())); // the operator confirms
        QVERIFY(!cif.otherDeviceFound());
        QCOMPARE(cif.linkState(), LinkState::Open);
    }

    void lossReasonsInOperatorsWords() {
        const QString went = "the device went away - unplugged, or its other end closed";
        QCOMPARE(SerialPort::LossInOperatorsWords("Unknown error"), went);
        QCOMPARE(SerialPort::LossInOperatorsWords(""), went);
        QCOMPARE(SerialPort::LossInOperatorsWords("Inappropriate ioctl for device"),
                 went + ": Inappropriate ioctl for device");
    }

    void reasonsInOperatorsWords() {
        QCOMPARE(SerialPort::InOperatorsWords("Inappropriate ioctl for device"),
                 "the device is not a serial port (Inappropriate ioctl for device)");
        QCOMPARE(SerialPort::InOperatorsWords("Permission denied"), "Permission denied");
    }

    void reconnectStops() {
        QVERIFY(f->connect());
        f->peer.stop();
        f->pty.closeSlave();
        f->pty.closeMaster();
        QTRY_VERIFY(f->cif.reconnecting());
        Pty other;
        QVERIFY(f->cif.ResetLink(other.devicePath(), f->params.GetSerialSettings()));
        QVERIFY(!f->cif.reconnecting());
        QCOMPARE(f->cif.linkState(), LinkState::Open);

        f->cif.setAutoReconnect(false);
        other.closeSlave();
        other.closeMaster();
        QTRY_COMPARE(f->cif.linkState(), LinkState::Lost);
        QVERIFY(!f->cif.reconnecting());
    }

    // The wait for the reply counts from when the call has left the program, not from when it
    // was handed to the port: a call held three times its time-out still gets its reply, once.
    void waitCountsFromTheWrite() {
        HoldingPort* port = nullptr;
        Connection link(f->util, [&port](const PortName&) -> std::unique_ptr<Port> {
            auto p = std::make_unique<HoldingPort>();
            port = p.get();
            return p;
        });
        QVERIFY(link.CIF.OpenPort(f->pty.devicePath() + "?timeout=100"));
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(le32(6)));
        };
        QTimer::singleShot(300, port, [&port] { port->letGo(); });
        uint32_t axis = 0;
        QCOMPARE(link.Remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 6u);
        QCOMPARE(f->peer.frames.size(), 1);
    }

    // A frame that the port does not take whole is not reported as sent.
    void failedWriteIsNotSent() {
        bool refuseWrites = true;
        Connection link(f->util, [&refuseWrites](const PortName&) -> std::unique_ptr<Port> {
            return std::make_unique<WriteRefusingPort>(refuseWrites);
        });
        TCIF& cif = link.CIF;
        TRemote& remote = link.Remote;
        QVERIFY(cif.OpenPort(f->pty.devicePath()));
        TPack pack;
        pack.bc = 4;
        QVERIFY(!cif.SendData(pack));
        uint32_t axis = 0;
        QCOMPARE(remote.ChkAxis(axis), rtimeout);
        refuseWrites = false;
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f->peer.send(ScriptedPeer::replyFrame(le32(4))); };
        QCOMPARE(remote.ChkAxis(axis), ok);
        QCOMPARE(f->peer.frames.size(), 1); // nothing of the failed call reached the line
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
