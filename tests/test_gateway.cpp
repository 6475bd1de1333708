// The virtual tracker on a raw TCP port, and a real gateway (ser2net) in front of
// its pseudo-terminal, driven with plain sockets: a call frame goes out, its reply
// frame comes back. Everything listens on and connects to 127.0.0.1 only; every
// process a test starts ends with it.
#include "Ser2Net.h"
#include "TrackerListener.h"
#include "WireBytes.h"
#include "link/Framing.h"
#include "rpc/RPC.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

const QByteArray Identity = "KORVA tracker controller (virtual) 1.0";

// A call as the engine sends it: the eight big-endian words of the header, then the arguments.
QByteArray callFrame(ERPCt proc, const QByteArray& args = {}) {
    QByteArray payload;
    for (uint32_t w : {RPC_XID, uint32_t(CALL), RPC_VERS, RPROG, RPROG_VERS, uint32_t(proc), AUTH_NONE, AUTH_NONE}) {
        char be[4];
        qToBigEndian(w, be);
        payload.append(be, 4);
    }
    payload += args;
    const auto f = EncodeFrame(reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size()));
    return QByteArray(reinterpret_cast<const char*>(f.data()), qsizetype(f.size()));
}

// A TCP client that splits what arrives into frames and text, as the link would.
class FrameClient {
public:
    struct Frame {
        QByteArray payload; // without the checksum byte
        EStatus verdict;
    };
    QTcpSocket socket;
    QList<Frame> frames;
    QByteArray text;

    FrameClient() {
        m_rx.onText = [this](uint8_t c) { text.append(char(c)); };
        m_rx.onPack = [this](EStatus st, uint32_t& n, uint8_t* b) {
            frames.append({QByteArray(reinterpret_cast<const char*>(b), n > 0 ? qsizetype(n) - 1 : 0), st});
        };
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            const QByteArray bytes = socket.readAll();
            m_rx.Feed(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        });
    }
    bool connectTo(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(5000);
    }
    void send(const QByteArray& bytes) { socket.write(bytes); }

private:
    TRxMachine m_rx;
};

// The results of a WhoAmI reply: version, then the identity text behind its length word.
bool isWhoAmIReply(const QByteArray& p) {
    if (p.size() < ReplyHeaderSize + 8) return false;
    const uint32_t version = qFromLittleEndian<uint32_t>(p.constData() + ReplyHeaderSize);
    const uint32_t length = qFromLittleEndian<uint32_t>(p.constData() + ReplyHeaderSize + 4);
    return p.left(4) == QByteArray::fromHex("11223344") && version == 0x101 && length == uint32_t(Identity.size()) &&
           p.mid(ReplyHeaderSize + 8) == Identity;
}

// korva-tracker as a child process; its first line of output says where it serves.
struct TrackerProcess {
    QProcess process;
    QString where;

    bool start(const QStringList& args) {
        process.start(KORVA_TRACKER, args);
        if (!process.waitForStarted(10000)) return false;
        while (!process.canReadLine())
            if (!process.waitForReadyRead(10000)) return false;
        where = QString::fromLocal8Bit(process.readLine()).trimmed();
        return true;
    }
    quint16 port() const { return quint16(QUrl(where).port()); }
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    ~TrackerProcess() { stop(); }
};

} // namespace

class TestGateway : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void listenAddresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host"); // empty: refused
        QTest::addColumn<int>("port");
        QTest::newRow("IPv4, any free port") << "127.0.0.1:0" << "127.0.0.1" << 0;
        QTest::newRow("IPv4, highest port") << "0.0.0.0:65535" << "0.0.0.0" << 65535;
        QTest::newRow("IPv6 in brackets") << "[::1]:5000" << "::1" << 5000;
        QTest::newRow("IPv6, long form") << "[fd00:0:0:0:0:0:0:7]:1" << "fd00::7" << 1;
        QTest::newRow("IPv6 without brackets") << "::1:5000" << "" << 0;
        QTest::newRow("IPv4 in brackets") << "[127.0.0.1]:5000" << "" << 0;
        QTest::newRow("a host name") << "localhost:5000" << "" << 0;
        QTest::newRow("no port") << "127.0.0.1" << "" << 0;
        QTest::newRow("empty port") << "127.0.0.1:" << "" << 0;
        QTest::newRow("port too large") << "127.0.0.1:65536" << "" << 0;
        QTest::newRow("negative port") << "127.0.0.1:-1" << "" << 0;
        QTest::newRow("port with letters") << "127.0.0.1:50x" << "" << 0;
        QTest::newRow("empty") << "" << "" << 0;
    }
    void listenAddresses() {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QHostAddress parsedHost;
        quint16 parsedPort = 7;
        QString error;
        QCOMPARE(TrackerListener::parseAddress(text, parsedHost, parsedPort, error), !host.isEmpty());
        if (host.isEmpty()) {
            QVERIFY(!error.isEmpty());
            QCOMPARE(parsedPort, quint16(7)); // nothing changed
        } else {
            QCOMPARE(parsedHost, QHostAddress(host));
            QCOMPARE(int(parsedPort), port);
        }
    }

    // The program refuses what it cannot serve on, with its reason, before it serves at all.
    void trackerRefusesBadAddresses() {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        const QList<QStringList> runs = {{"--tcp", "::1:5000"},
                                         {"--tcp", "127.0.0.1:0", "--link", dir.filePath("both")},
                                         {"--tcp", QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())}};
        const QList<int> exitCodes = {2, 2, 1};
        for (qsizetype i = 0; i < runs.size(); ++i) {
            QProcess p;
            p.start(KORVA_TRACKER, runs[i]);
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitCode(), exitCodes[i]);
            QVERIFY(p.readAllStandardOutput().isEmpty());
            QVERIFY2(p.readAllStandardError().startsWith("korva-tracker: "), qPrintable(runs[i].join(' ')));
        }
        QVERIFY(!QFileInfo::exists(dir.filePath("both")));
    }

    // One client at a time: a new client takes the line over, the old one's connection ends; a
    // client that leaves, politely or with a reset, leaves the tracker serving the next one.
    void tcpTrackerServesOneClientAtATime() {
        TrackerProcess tracker;
        QVERIFY(tracker.start({"--tcp", "127.0.0.1:0", "--log-level", "0"}));
        QVERIFY2(tracker.where.startsWith("socket://127.0.0.1:"), qPrintable(tracker.where));
        QVERIFY(tracker.port() > 0);

        FrameClient first;
        QVERIFY(first.connectTo(tracker.port()));
        first.send(callFrame(fWhoAmI));
        QTRY_COMPARE(first.frames.size(), 1);
        QCOMPARE(first.frames[0].verdict, ok);
        QVERIFY(isWhoAmIReply(first.frames[0].payload));

        FrameClient second;
        QVERIFY(second.connectTo(tracker.port()));
        QTRY_COMPARE(first.socket.state(), QAbstractSocket::UnconnectedState);
        // Half a call, then the whole call: the tracker's receive state is this client's own.
        second.send(callFrame(fWhoAmI).left(9));
        second.send(callFrame(fGetMem, words({0x20000000, 4})));
        QTRY_COMPARE(second.frames.size(), 1);
        QCOMPARE(second.frames[0].verdict, ok);
        QCOMPARE(second.frames[0].payload.mid(ReplyHeaderSize), le32(0x23456789));
        second.socket.disconnectFromHost();

        // A client that resets its connection just after its call: the reply meets a dead socket.
        for (int i = 0; i < 3; ++i) {
            FrameClient rude;
            QVERIFY(rude.connectTo(tracker.port()));
            rude.send(callFrame(fWhoAmI));
            QVERIFY(rude.socket.waitForBytesWritten(5000));
            rude.socket.abort();
        }
        FrameClient third;
        QVERIFY(third.connectTo(tracker.port()));
        third.send(callFrame(fWhoAmI));
        QTRY_COMPARE(third.frames.size(), 1);
        QVERIFY(isWhoAmIReply(third.frames[0].payload));
        QCOMPARE(tracker.process.state(), QProcess::Running);
    }

    // The faults of the command line work on TCP as on the pseudo-terminal.
    void tcpTrackerFaults() {
        TrackerProcess tracker;
        QVERIFY(tracker.start({"--tcp", "127.0.0.1:0", "--log-level", "0", "--bad-checksum", "--text-in-stream"}));
        FrameClient client;
        QVERIFY(client.connectTo(tracker.port()));
        client.send(callFrame(fWhoAmI));
        QTRY_COMPARE(client.frames.size(), 1);
        QCOMPARE(client.frames[0].verdict, chkserr);
        QCOMPARE(client.text, QByteArray("note: text inside the stream\r\n"));
    }

    // A call through ser2net's raw port reaches the virtual tracker on its pseudo-terminal, and
    // its reply comes back; ser2net killed and started again serves on the same port.
    void throughSer2NetRawPort() {
        const QString link = dir.filePath("tracker");
        TrackerProcess tracker;
        QVERIFY(tracker.start({"--link", link, "--log-level", "0"}));
        QCOMPARE(tracker.where, link);

        Ser2Net gateway(link);
        QVERIFY2(gateway.start(), qPrintable(gateway.error()));
        QVERIFY(gateway.rawPort() != gateway.rfc2217Port());
        QCOMPARE(gateway.rawUrl(), QStringLiteral("socket://127.0.0.1:%1").arg(gateway.rawPort()));
        QVERIFY(gateway.config().contains(QStringLiteral("accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n")
                                              .arg(gateway.rfc2217Port())));

        FrameClient client;
        QVERIFY(client.connectTo(gateway.rawPort()));
        client.send(callFrame(fWhoAmI));
        QTRY_COMPARE(client.frames.size(), 1);
        QCOMPARE(client.frames[0].verdict, ok);
        QVERIFY(isWhoAmIReply(client.frames[0].payload));
        // What the tracker printed while nobody was connected waited in the pseudo-terminal.
        QCOMPARE(client.text, Identity + " ready\r\n");

        // The gateway killed: its client's connection ends, and nobody listens on the port.
        gateway.kill();
        QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
        FrameClient refused;
        refused.socket.connectToHost(QHostAddress::LocalHost, gateway.rawPort());
        QVERIFY(!refused.socket.waitForConnected(5000));
        QCOMPARE(refused.socket.error(), QAbstractSocket::ConnectionRefusedError);

        const quint16 port = gateway.rawPort();
        QVERIFY2(gateway.restart(), qPrintable(gateway.error()));
        QCOMPARE(gateway.rawPort(), port);
        // The raw port passes every byte as it is: the framing bytes 0x02, 0x03 and 0x10, 0xFF, and
        // XON and XOFF (0x11, 0x13) both ways.
        const QByteArray stored = words({0x20000310, 4, 0x1311FF02});
        FrameClient again;
        QVERIFY(again.connectTo(gateway.rawPort()));
        again.send(callFrame(fSetMem, stored));
        QTRY_COMPARE(again.frames.size(), 1);
        QCOMPARE(again.frames[0].payload.mid(ReplyHeaderSize), stored);
        again.send(callFrame(fGetMem, words({0x20000310, 4})));
        QTRY_COMPARE(again.frames.size(), 2);
        QCOMPARE(again.frames[1].verdict, ok);
        QCOMPARE(again.frames[1].payload.mid(ReplyHeaderSize), le32(0x1311FF02));
    }

    // ser2net opens the device only for a client: it starts without one, and a client that comes
    // while the device is missing is told so and closed. A port taken while it was down keeps it
    // from coming back, and the helper says so instead of waiting.
    void gatewayWithoutItsDevice() {
        Ser2Net gateway(dir.filePath("no-tracker-here"));
        QVERIFY2(gateway.start(), qPrintable(gateway.error()));
        FrameClient client;
        QVERIFY(client.connectTo(gateway.rawPort()));
        QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY2(client.text.startsWith("Device open failure"), client.text.constData());

        gateway.kill();
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::LocalHost, gateway.rawPort()));
        QVERIFY(!gateway.restart(5000));
        QVERIFY2(gateway.error().contains("Unable to startup network port"), qPrintable(gateway.error()));
        QVERIFY(!gateway.isRunning());
    }

    // The helper says why when ser2net cannot stand in front of a device.
    void gatewayRefusesAPathItCannotWrite() {
        Ser2Net gateway(dir.filePath("a,b"));
        QVERIFY(!gateway.start());
        QVERIFY(gateway.error().contains("a,b"));
        QVERIFY(!gateway.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestGateway)
#include "test_gateway.moc"
