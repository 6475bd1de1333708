// Ports over a network: the port names, the Telnet side of RFC 2217 as pure code,
// and the link through the virtual tracker on TCP and through a real gateway
// (ser2net, raw and RFC 2217) in front of the tracker's pseudo-terminal. Every
// socket is on 127.0.0.1; every server a test starts ends with it.
#include "Blackhole.h"
#include "LinkFixture.h"
#include "ScriptedTcpPeer.h"
#include "Ser2Net.h"
#include "TcpTracker.h"
#include "TrackerListener.h"
#include "WireBytes.h"
#include "link/PortName.h"
#include "link/TcpPort.h"
#include "link/Telnet.h"
#include "params/IROM.h"
#include "rpc/CallLost.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <sys/socket.h>
#include <utility>

namespace {
QByteArray bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}
using namespace Telnet;

// A gateway of the test's own on 127.0.0.1: it says `greeting` to its client at once, sends
// `onCall` once the client has sent the start of a frame, and keeps what the client sent. With
// `reads` false it never takes a byte (nor the connection, which the system holds for it).
struct ScriptedGateway {
    QTcpServer server;
    QTcpSocket* client = nullptr;
    QByteArray greeting, onCall, received;
    explicit ScriptedGateway(bool reads = true) {
        server.listen(QHostAddress::LocalHost, 0);
        if (!reads) {
            server.pauseAccepting();
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            client = server.nextPendingConnection();
            client->write(greeting);
            QObject::connect(client, &QTcpSocket::readyRead, client, [this] {
                received += client->readAll();
                if (received.contains('\x02')) client->write(std::exchange(onCall, {}));
            });
        });
    }
    QString url(const char* scheme) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(server.serverPort());
    }
};

QByteArray repeated(const QByteArray& piece, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}
} // namespace

class TestNetwork : public QObject {
    Q_OBJECT

private slots:
    void portNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("timeout");   // 0: none named
        QTest::addColumn<QString>("error"); // a part of the refusal, empty when accepted
        QTest::newRow("device") << "/dev/ttyUSB0" << int(PortName::Device) << "" << 0 << 0 << "";
        QTest::newRow("COM") << "COM3" << int(PortName::Device) << "" << 0 << 0 << "";
        QTest::newRow("device, time-out")
            << "/dev/ttyUSB0?timeout=300" << int(PortName::Device) << "" << 0 << 300 << "";
        QTest::newRow("raw") << "socket://127.0.0.1:4001" << int(PortName::RawTcp) << "127.0.0.1" << 4001 << 0
                             << "";
        QTest::newRow("rfc2217, name") << "rfc2217://gw-7.park:2217?timeout=5000" << int(PortName::Rfc2217)
                                       << "gw-7.park" << 2217 << 5000 << "";
        QTest::newRow("IPv6") << "socket://[::1]:4001" << int(PortName::RawTcp) << "::1" << 4001 << 0 << "";
        QTest::newRow("upper-case scheme") << "SOCKET://h:1" << int(PortName::RawTcp) << "h" << 1 << 0 << "";
        QTest::newRow("time-out low") << "socket://h:1?timeout=99" << 0 << "" << 0 << 0 << "from 100 to 5000";
        QTest::newRow("time-out high")
            << "socket://h:1?timeout=5001" << 0 << "" << 0 << 0 << "from 100 to 5000";
        QTest::newRow("time-out signed")
            << "socket://h:1?timeout=+200" << 0 << "" << 0 << 0 << "from 100 to 5000";
        QTest::newRow("time-out empty") << "socket://h:1?timeout=" << 0 << "" << 0 << 0 << "from 100 to 5000";
        QTest::newRow("other option") << "socket://h:1?baud=9600" << 0 << "" << 0 << 0 << "unknown option";
        QTest::newRow("no port") << "socket://h" << 0 << "" << 0 << 0 << "TCP port is missing";
        QTest::newRow("port 0") << "socket://h:0" << 0 << "" << 0 << 0 << "from 1 to 65535";
        QTest::newRow("port too big") << "socket://h:65536" << 0 << "" << 0 << 0 << "from 1 to 65535";
        QTest::newRow("no host") << "rfc2217://:1" << 0 << "" << 0 << 0 << "host is missing";
        QTest::newRow("bare IPv6") << "socket://::1:4001" << 0 << "" << 0 << 0 << "in brackets";
        QTest::newRow("nothing") << "" << 0 << "" << 0 << 0 << "no port named";
    }
    void portNames() {
        QFETCH(QString, name);
        QFETCH(QString, error);
        const PortName p = PortName::parse(name);
        if (!error.isEmpty()) {
            QVERIFY2(p.error.contains(error), qPrintable(p.error));
            return;
        }
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QTEST(int(p.kind), "kind");
        QTEST(p.host, "host");
        QTEST(int(p.port), "port");
        QTEST(p.timeoutMs, "timeout");
    }

    // The line settings as COM-Port-Control requests, byte for byte; a value byte 0xFF doubled.
    void comPortSettings() {
        SerialSettings s;
        s.BaudRate = "115200";
        s.Parity = "Even";
        s.StopBits = "2";
        s.FlowControl = "Hardware";
        QCOMPARE(ComPortSettings(s), bytes({255, 250, 44,  1,   0,   1,   0xC2, 0,  255, 240, 255, 250, 44,
                                            2,   8,   255, 240, 255, 250, 44,   3,  3,   255, 240, 255, 250,
                                            44,  4,   2,   255, 240, 255, 250,  44, 5,   3,   255, 240}));
        s = SerialSettings{};
        s.BaudRate = "255";
        QVERIFY(ComPortSettings(s).startsWith(bytes({255, 250, 44, 1, 0, 0, 0, 255, 255, 255, 240})));
        QCOMPARE(Escape("\x02\xff\x03\xff\xff", 5, true), QByteArray("\x02\xff\xff\x03\xff\xff\xff\xff", 8));
        // Outside binary mode a CR goes as CR NUL.
        QCOMPARE(Escape("a\r\nb\r\xff", 7, false), QByteArray("a\r\0\nb\r\0\xff\xff", 10));
        QCOMPARE(Escape("a\r\nb", 4, true), QByteArray("a\r\nb", 4));
    }

    // Telnet commands come out of what arrives and 0xFF is undoubled, wherever a read splits
    // the stream; the answers are the same too.
    void receiverAtEverySplit() {
        const QByteArray stream = QByteArray("ab") + bytes({IAC, WILL, BINARY, IAC, DO, COM_PORT}) + "c" +
                                  bytes({IAC, IAC}) +
                                  bytes({IAC, SB, COM_PORT, 101, 0, 0, IAC, IAC, 0, IAC, SE}) +
                                  bytes({IAC, NOP, 0x02, IAC, DO, 1, 0x03, IAC, IAC, IAC, WILL, 1}) + "\r\n";
        const QByteArray wantData = QByteArray("abc\xff\x02\x03\xff\r\n");
        const QByteArray wantReply = bytes({IAC, WONT, 1, IAC, DONT, 1});
        for (int cut = 0; cut <= stream.size(); ++cut) {
            Receiver r;
            QByteArray data, reply;
            r.feed(reinterpret_cast<const uint8_t*>(stream.constData()), size_t(cut), data, reply);
            r.feed(reinterpret_cast<const uint8_t*>(stream.constData()) + cut, size_t(stream.size() - cut),
                   data, reply);
            QCOMPARE(data, wantData);
            QCOMPARE(reply, wantReply);
            QVERIFY(r.takeComPortAgreed());
            QVERIFY(!r.takeComPortAgreed()); // told once
        }
    }

    // Only a change of state is answered; outside binary mode CR NUL is a CR.
    void receiverNegotiation() {
        Receiver r;
        QByteArray data, reply;
        const QByteArray acks = bytes({IAC, DO, BINARY, IAC, WILL, BINARY, IAC, DO, SGA, IAC, WILL, SGA});
        QVERIFY(!r.binary());
        const QByteArray textMode = bytes({'\r', 0, 'x'});
        r.feed(reinterpret_cast<const uint8_t*>(textMode.constData()), size_t(textMode.size()), data, reply);
        QCOMPARE(data, QByteArray("\rx"));
        data.clear();
        r.feed(reinterpret_cast<const uint8_t*>(acks.constData()), size_t(acks.size()), data, reply);
        QVERIFY(r.binary());
        QVERIFY(reply.isEmpty()); // the greeting asked for these: nothing to answer
        r.feed(reinterpret_cast<const uint8_t*>(textMode.constData()), size_t(textMode.size()), data, reply);
        QCOMPARE(data, textMode); // in binary mode the NUL is data
        const QByteArray off = bytes({IAC, WONT, BINARY, IAC, WONT, BINARY});
        r.feed(reinterpret_cast<const uint8_t*>(off.constData()), size_t(off.size()), data, reply);
        QCOMPARE(reply, bytes({IAC, DONT, BINARY})); // once
        QVERIFY(!r.binary());
    }

    // A server out of bounds is a fault that ends the connection: a sub-negotiation that runs
    // on, options flipped without end. Its data up to then still comes through.
    void receiverBounds_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("fault"); // a part of it; empty: none
        const QByteArray flip = bytes({IAC, WILL, BINARY, IAC, WONT, BINARY});
        QTest::newRow("short sub-negotiation") << QByteArray("a") + bytes({IAC, SB, COM_PORT, 101}) +
                                                      QByteArray(400, 'x') + bytes({IAC, SE}) + "b"
                                               << "";
        QTest::newRow("sub-negotiation past 512 bytes")
            << QByteArray("a") + bytes({IAC, SB, COM_PORT, 101}) + QByteArray(600, 'x') + "b"
            << "the gateway's Telnet sub-negotiation runs past 512 bytes";
        QTest::newRow("options flipped 50 times") << repeated(flip, 25) + "ab"
                                                  << "";
        QTest::newRow("options flipped without end") << repeated(flip, 60) + "ab"
                                                     << "the gateway keeps changing Telnet options";
    }
    void receiverBounds() {
        QFETCH(QByteArray, stream);
        QFETCH(QString, fault);
        Receiver r;
        QByteArray data, reply;
        r.feed(reinterpret_cast<const uint8_t*>(stream.constData()), size_t(stream.size()), data, reply);
        QCOMPARE(data.left(1), QByteArray("a"));
        if (fault.isEmpty())
            QVERIFY2(r.fault().isEmpty(), qPrintable(r.fault()));
        else
            QVERIFY2(r.fault().contains(fault), qPrintable(r.fault()));
        QVERIFY(reply.size() <= 3 * (Receiver::MaxAnswers + 1) + 3);
    }

    // An RFC 2217 gateway out of bounds ends the connection with the reason: at once while the
    // port opens, or as a loss that ends the call under way at once.
    void telnetGatewayOutOfBounds() {
        LinkFixture f;
        ScriptedGateway flipping;
        flipping.greeting = repeated(bytes({IAC, WILL, BINARY, IAC, WONT, BINARY}), 200);
        QVERIFY(!f.cif.ResetLink(flipping.url("rfc2217"), f.params.GetSerialSettings()));
        QCOMPARE(f.term.lines.last(),
                 "reason: " + flipping.url("rfc2217") +
                     ": the gateway keeps changing Telnet options (more than 100 answers)");

        ScriptedGateway talking;
        talking.greeting = bytes({IAC, WILL, BINARY, IAC, DO, BINARY});
        talking.onCall = bytes({IAC, SB, COM_PORT, 101}) + QByteArray(2000, 'x');
        QVERIFY2(f.cif.ResetLink(talking.url("rfc2217"), f.params.GetSerialSettings()),
                 qPrintable(f.term.lines.join('\n')));
        uint32_t axis = 0;
        QVERIFY_THROWS_EXCEPTION(EPortLostAfterCall, f.remote.ChkAxis(axis));
        QCOMPARE(f.cif.linkState(), LinkState::Lost);
        QVERIFY(
            f.term.lines.contains("serial interface lost (the gateway's Telnet sub-negotiation runs past 512 "
                                  "bytes) - port closed"));
    }

    // A gateway that keeps to text mode (refuses binary) gets every CR as CR NUL.
    void textModeSendsCrNul() {
        LinkFixture f;
        ScriptedGateway textOnly;
        textOnly.greeting = bytes({IAC, DONT, BINARY, IAC, WONT, BINARY});
        QVERIFY(f.cif.ResetLink(textOnly.url("rfc2217"), f.params.GetSerialSettings()));
        f.cif.WriteRaw("ab\r");
        QTRY_VERIFY(textOnly.received.endsWith(QByteArray("ab\r\0", 4)));
    }

    // What waits for a gateway that takes nothing is bounded: past 64 KiB the connection ends,
    // and the link says why.
    void gatewayThatDoesNotRead() {
        LinkFixture f;
        ScriptedGateway deaf(false);
        QVERIFY(f.cif.ResetLink(deaf.url("socket"), f.params.GetSerialSettings()));
        const QByteArray chunk(64 * 1024, 'k');
        for (int i = 0; i < 2048 && f.cif.isOpen(); ++i) { // the system's buffers first, a few MiB
            f.cif.WriteRaw(chunk);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(f.cif.linkState(), LinkState::Lost);
        QVERIFY2(!f.term.lines
                      .filter(QRegularExpression("serial interface lost \\(the gateway does not take "
                                                 "what is sent \\(\\d+ KiB waiting\\)\\) - port closed"))
                      .isEmpty(),
                 qPrintable(f.term.lines.join('\n')));
    }

    // A port lost under a waiting call ends the call when it is lost, not when its time-out
    // (here 5 s) would run out: no time-out is logged, and the call says what may have happened.
    void lossEndsTheWaitAtOnce() {
        TcpTracker t;
        t.server.faults.hangUpOnWrite = true; // the block is taken, then the connection closes
        LinkFixture f;
        f.params.SetLogLevel(Extensive);
        QVERIFY(f.cif.ResetLink(t.listener.url() + "?timeout=5000", f.params.GetSerialSettings()));
        try {
            f.remote.SetROMP(t.model.rom());
            QFAIL("no error");
        } catch (const EPortLostAfterCall& e) {
            QCOMPARE(QString::fromLatin1(e.what()),
                     "port lost after the call was sent: the tracker may hold the new block, read it back");
        }
        QCOMPARE(t.server.callsReceived, 1);
        QVERIFY(f.term.lines.filter("RxStatus:rtimeout").isEmpty());
        QVERIFY(
            f.term.lines.contains("serial interface lost (connection closed by the gateway) - port closed"));
        QVERIFY(!f.remote.Busy());
    }

    // A host that does not answer holds an open up to 3 s; AbortOpen (a deadline, a signal) ends
    // that wait at once, with its reason.
    void connectWaitEnds() {
        Blackhole down;
        QVERIFY(down.port() != 0);
        LinkFixture f;
        QTimer::singleShot(0, &f.cif,
                           [&] { f.cif.AbortOpen("given up by the test"); }); // runs inside the wait
        QVERIFY(!f.cif.OpenPort(down.url()));
        QCOMPARE(f.cif.PortError(), "given up by the test");
        QCOMPARE(f.cif.linkState(), LinkState::NotOpen);
    }

    // A host that refuses, and one that does not exist, take the "port not open" path with a
    // clear reason; the window's event loop keeps running meanwhile.
    void unreachable() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        LinkFixture f;
        f.cif.settings.Port = QStringLiteral("socket://127.0.0.1:%1").arg(port);
        QVERIFY(!f.cif.OpenPort(f.cif.settings.Port));
        QCOMPARE(f.cif.PortError(), "connection refused");
        // Host names through a resolver of the test's own: no look-up leaves the machine.
        QStringList asked;
        const TcpPort::HostLookup lookup = [&asked](const QString& host) {
            asked << host;
            return host == "seam-gateway" ? QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}
                                          : QList<QHostAddress>{};
        };
        TCIF named(f.util, [&lookup](const PortName& n) -> std::unique_ptr<Port> {
            if (n.kind == PortName::Rfc2217) return std::make_unique<Rfc2217Port>(nullptr, lookup);
            if (n.kind == PortName::RawTcp) return std::make_unique<TcpPort>(nullptr, lookup);
            return TCIF::MakePort(n);
        });
        QObject::connect(&named, &TCIF::message, &named, [&f](const QString& t) { f.util.Show(t); });
        QVERIFY(!named.ResetLink("rfc2217://absent-gateway:2217", f.params.GetSerialSettings()));
        QCOMPARE(f.term.lines.last(), "reason: rfc2217://absent-gateway:2217: host not found");
        ScriptedTcpPeer gateway;
        const QString byName = QStringLiteral("socket://seam-gateway:%1").arg(QUrl(gateway.url()).port());
        QVERIFY(named.ResetLink(byName, f.params.GetSerialSettings()));
        QTRY_VERIFY(gateway.connected());
        QCOMPARE(asked, (QStringList{"absent-gateway", "seam-gateway"}));
        QVERIFY(!f.cif.ResetLink("socket://127.0.0.1:1?timeout=1", f.params.GetSerialSettings()));
        QVERIFY2(
            f.term.lines.last().contains("timeout must be a whole number of milliseconds from 100 to 5000"),
            qPrintable(f.term.lines.last()));
    }

    // A gateway that ends the connection: an orderly close and a reset are told apart.
    void closedOrReset_data() {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("said");
        QTest::newRow("closed") << false
                                << "serial interface lost (connection closed by the gateway) - port closed";
        QTest::newRow("reset") << true
                               << "serial interface lost (connection reset by the gateway) - port closed";
    }
    void closedOrReset() {
        QFETCH(bool, reset);
        QFETCH(QString, said);
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost, 0));
        LinkFixture f;
        QVERIFY(f.cif.ResetLink(QStringLiteral("socket://127.0.0.1:%1").arg(gateway.serverPort()),
                                f.params.GetSerialSettings()));
        QTRY_VERIFY(gateway.hasPendingConnections());
        std::unique_ptr<QTcpSocket> client(gateway.nextPendingConnection());
        gateway.close(); // the link's attempts to open it again are refused
        client->write("last words\r\n");
        QTRY_VERIFY(f.term.lines.contains("last words"));
        if (reset) {
            const linger now{1, 0}; // closing with this sends a reset
            QCOMPARE(::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now),
                     0);
        }
        client->close();
        QTRY_COMPARE(f.cif.linkState(), LinkState::Lost);
        QCOMPARE(f.term.lines.filter("serial interface lost"), QStringList{said});
    }

    // A gateway that resets the connection while the link waits for nothing: the next call's
    // write is the first to meet the reset. The call fails as a lost port at once (it was not
    // sent), the loss is told with its reason, and no reply wait is spent on a dead socket.
    void callAfterAResetFailsAtOnce() {
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost, 0));
        LinkFixture f;
        f.cif.setAutoReconnect(false);
        QVERIFY(f.cif.ResetLink(QStringLiteral("socket://127.0.0.1:%1").arg(gateway.serverPort()),
                                f.params.GetSerialSettings()));
        QTRY_VERIFY(gateway.hasPendingConnections());
        std::unique_ptr<QTcpSocket> client(gateway.nextPendingConnection());
        gateway.close();
        const linger now{1, 0}; // closing with this sends a reset
        QCOMPARE(::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now), 0);
        client->close();
        bool failed = false;
        uint32_t version = 0;
        QString identity;
        EStatus status = ok;
        try {
            status = f.remote.WhoAmI(version, identity); // no event is handled since the reset
        } catch (const EPortNotOpen&) {
            failed = true;
        }
        QVERIFY2(failed, qPrintable(QStringLiteral("a call over a reset connection ended with status %1")
                                        .arg(TUtil::StatusStr(status))));
        QVERIFY(identity.isEmpty());
        QTRY_COMPARE(f.cif.linkState(), LinkState::Lost);
        QCOMPARE(f.term.lines.filter("serial interface lost"),
                 QStringList{"serial interface lost (connection reset by the gateway) - port closed"});
        QVERIFY(!f.remote.Busy());
    }

    // What a gateway sends just before it closes is read: the end of a reply, and the last
    // unfinished line. Also while a message box is up from within the handling of a line (the
    // recording's write error on a full disk): the socket then tells of no new bytes until
    // the close.
    void lastBytesBeforeTheGatewayCloses() {
        LinkFixture f;
        {
            ScriptedTcpPeer gateway;
            gateway.onFrame = [&](const ScriptedPeer::Frame&, int) {
                gateway.send(ScriptedPeer::replyFrame(le32(0x105) + le32(9) + "gateway 7") + "last wor");
                gateway.hangUp();
            };
            QVERIFY(f.cif.ResetLink(gateway.url(), f.params.GetSerialSettings()));
            uint32_t v = 0;
            QString s;
            QCOMPARE(f.remote.WhoAmI(v, s), ok);
            QCOMPARE(s, "gateway 7");
            QTRY_COMPARE(f.cif.linkState(), LinkState::Lost);
            QVERIFY2(f.term.lines.contains("last wor"), qPrintable(f.term.lines.join('\n')));
        }

        QVERIFY(QFile::link("/dev/full", f.dir.filePath("full.log")));
        TMyIO io(f.params, f.clock, f.dialogs);
        f.params.SetPath(f.dir.path());
        io.SetDateiname("full");
        io.OpenFiles(true);
        QVERIFY(io.LogOpen());
        f.record(io);
        ScriptedTcpPeer gateway;
        QVERIFY(f.cif.ResetLink(gateway.url(), f.params.GetSerialSettings()));
        f.dialogs.whileShown = [&] {
            gateway.send("goodbye, unfinish");
            gateway.hangUp();
            QVERIFY(QTest::qWaitFor([&] { return f.cif.linkState() == LinkState::Lost; }, 10000));
        };
        gateway.send("first line\r\n");
        QTRY_COMPARE(f.dialogs.shown.size(), 1);
        QVERIFY2(f.dialogs.shown[0].startsWith("write error log file"), qPrintable(f.dialogs.shown[0]));
        QTRY_COMPARE(f.cif.linkState(), LinkState::Lost);
        QVERIFY2(f.term.lines.contains("first line") && f.term.lines.contains("goodbye, unfinish"),
                 qPrintable(f.term.lines.join('\n')));
    }

    // The virtual tracker on TCP, raw: calls, text lines, and the reply time-out of the name.
    void rawTcpToTheTracker() {
        TcpTracker t;
        LinkFixture f;
        const QString url = t.listener.url() + "?timeout=400";
        QVERIFY(f.cif.ResetLink(url, f.params.GetSerialSettings()));
        QCOMPARE(f.term.lines.last(), "Serial: com:" + url + " raw TCP, line settings at the gateway");
        QCOMPARE(f.cif.replyTimeoutMs(), 400);
        uint32_t v = 0;
        QString s;
        QCOMPARE(f.remote.WhoAmI(v, s), ok);
        QCOMPARE(s, QString::fromLatin1(t.model.identity()));
        QCOMPARE(f.remote.replyTimeout(), 400);
        t.server.print("status: tracking");
        QTRY_VERIFY(f.term.lines.contains("status: tracking"));
        QVERIFY(f.cif.ResetLink(f.pty.devicePath(), f.params.GetSerialSettings()));
        QCOMPARE(f.cif.replyTimeoutMs(), 0); // a name without the option: the wait follows the line
    }

    // Through a real gateway, raw and RFC 2217: identify, a block whose bytes include 0xFF and
    // the framing bytes there and back, and (RFC 2217) the line settings reaching the device.
    void throughGateway_data() {
        QTest::addColumn<bool>("telnet");
        QTest::newRow("raw") << false;
        QTest::newRow("RFC 2217") << true;
    }
    void throughGateway() {
        QFETCH(bool, telnet);
        if (Ser2Net::program().isEmpty())
            QSKIP("ser2net is not installed (scripts/install-deps.sh installs it)");
        TrackerFixture f; // the tracker on the pseudo-terminal; the link goes through the gateway
        Ser2Net gateway(f.pty.devicePath());
        QVERIFY2(gateway.start(), qPrintable(gateway.error()));
        f.params.RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(ComKey), true);
        f.params.regist.WriteString("BaudRate", "19200");
        f.params.regist.CloseKey();
        const QString url = telnet ? gateway.rfc2217Url() : gateway.rawUrl();
        QVERIFY(f.cif.ResetLink(url, f.params.GetSerialSettings()));
        if (telnet) {
            QCOMPARE(f.term.lines.last(), "Serial: com:COM1 baud:19200 data:8 parity:None stop:1");
            QTRY_COMPARE(f.pty.baudRate(), 19200); // sent through COM-Port-Control, set by the gateway
        } else {
            QTRY_COMPARE(f.pty.baudRate(), 57600); // the gateway's own, set as it opens the device
        }
        uint32_t v = 0;
        QString s;
        QCOMPARE(f.remote.WhoAmI(v, s), ok);
        QCOMPARE(s, QString::fromLatin1(f.model.identity()));

        TIROM block = f.model.rom();
        uint8_t* raw = reinterpret_cast<uint8_t*>(&block);
        const uint8_t special[] = {0xFF, 0x02, 0x03, 0x10, 0xFF, 0xFF, 0x10, 0x0D, 0x00};
        std::memcpy(raw + 8, special, sizeof special);
        QCOMPARE(f.remote.SetROMP(block), ok);
        QCOMPARE(std::memcmp(&f.model.rom(), &block, IROMSize), 0);
        TIROM back{};
        uint32_t status = 0;
        QCOMPARE(f.remote.GetROMP(back, status), ok);
        QCOMPARE(std::memcmp(&back, &block, IROMSize), 0);
    }

    // A gateway that turns its client away at once (its device is missing) says so in its own
    // words: the open waits about a round trip for that and fails with them; a gateway slower
    // than that (a busy machine) is lost as soon as it closes, its words shown as it said them.
    void gatewayTurnsClientAway() {
        if (Ser2Net::program().isEmpty())
            QSKIP("ser2net is not installed (scripts/install-deps.sh installs it)");
        LinkFixture f;
        Ser2Net gateway(f.dir.filePath("no-tracker-here"));
        QVERIFY2(gateway.start(), qPrintable(gateway.error()));
        for (const QString& url : {gateway.rawUrl(), gateway.rfc2217Url()}) {
            f.term.lines.clear();
            if (f.cif.ResetLink(url, f.params.GetSerialSettings())) {
                QTRY_COMPARE(f.cif.linkState(), LinkState::Lost);
                QVERIFY(f.term.lines.contains(
                    "serial interface lost (connection closed by the gateway) - port closed"));
                QVERIFY2(!f.term.lines.filter(QRegularExpression("^Device open failure")).isEmpty(),
                         qPrintable(f.term.lines.join('\n')));
            } else {
                QVERIFY2(f.term.lines.last().startsWith("reason: " + url +
                                                        ": connection closed by the gateway: "
                                                        "Device open failure"),
                         qPrintable(f.term.lines.last()));
            }
            uint32_t axis = 0;
            QVERIFY_THROWS_EXCEPTION(EPortNotOpen, f.remote.ChkAxis(axis));
        }
    }

    // From the raw port to the RFC 2217 port of the same gateway and back: each switch works the
    // first time (the old connection is closed, and let go by the gateway, before the new opens).
    void switchBetweenTheGatewaysPorts() {
        if (Ser2Net::program().isEmpty())
            QSKIP("ser2net is not installed (scripts/install-deps.sh installs it)");
        TrackerFixture f;
        Ser2Net gateway(f.pty.devicePath());
        QVERIFY2(gateway.start(), qPrintable(gateway.error()));
        for (const QString& url :
             {gateway.rawUrl(), gateway.rfc2217Url(), gateway.rawUrl(), gateway.rfc2217Url()}) {
            QVERIFY2(f.cif.ResetLink(url, f.params.GetSerialSettings()), qPrintable(f.term.lines.join('\n')));
            uint32_t v = 0;
            QString s;
            QCOMPARE(f.remote.WhoAmI(v, s), ok);
            QCOMPARE(s, QString::fromLatin1(f.model.identity()));
        }
    }

    // The gateway restarted, then the tracker behind it (a new pseudo-terminal behind the same
    // link, as korva-tracker makes it): lost, back by itself each time, and the recording holds
    // every line once and whole.
    void gatewayAndTrackerRestarted() {
        if (Ser2Net::program().isEmpty())
            QSKIP("ser2net is not installed (scripts/install-deps.sh installs it)");
        LinkFixture f;
        f.peer.stop();
        const QString link = f.dir.filePath("tracker");
        auto pty = std::make_unique<Pty>();
        QVERIFY(QFile::link(pty->devicePath(), link));
        auto tracker = std::make_unique<VirtualTracker>(pty->masterFd(), QDateTime::currentDateTimeUtc());
        TMyIO io(f.params, f.clock, f.dialogs);
        f.params.SetPath(f.dir.path());
        io.SetDateiname("gateway");
        io.OpenFiles(true);
        f.record(io);
        Ser2Net gateway(link);
        QVERIFY2(gateway.start(), qPrintable(gateway.error()));
        QVERIFY(f.cif.ResetLink(gateway.rfc2217Url(), f.params.GetSerialSettings()));
        const auto says = [&](const QByteArray& line) {
            tracker->server.print(line);
            QTRY_VERIFY(f.term.lines.contains(QString::fromLatin1(line)));
        };
        says("line one");

        gateway.kill();
        QTRY_COMPARE_WITH_TIMEOUT(f.cif.linkState(), LinkState::Lost, 5000);
        QVERIFY(gateway.restart());
        QTRY_COMPARE_WITH_TIMEOUT(f.cif.linkState(), LinkState::Open, 10000);
        uint32_t axis = 0;
        QCOMPARE(f.remote.ChkAxis(axis), ok);
        says("line two");

        // The tracker's process ends: its pseudo-terminal goes, and the gateway closes its client.
        tracker.reset();
        pty->closeSlave();
        pty->closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(f.cif.linkState(), LinkState::Lost, 5000);
        pty = std::make_unique<Pty>();
        QVERIFY(QFile::remove(link) && QFile::link(pty->devicePath(), link));
        tracker = std::make_unique<VirtualTracker>(pty->masterFd(), QDateTime::currentDateTimeUtc());
        QTRY_COMPARE_WITH_TIMEOUT(f.cif.linkState(), LinkState::Open, 10000);
        QCOMPARE(f.remote.ChkAxis(axis), ok);
        says("line three");
        io.CloseFiles();

        QFile file(f.dir.filePath("gateway.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        for (const char* line : {"line one\r\n", "line two\r\n", "line three\r\n"})
            QCOMPARE(all.count(QByteArray(", ") + line), 1);
        QVERIFY(all.count("serial interface reopened") >= 2);
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "test_network.moc"
