// GetPos exchanges per second between the remote procedure client and the virtual
// tracker (a separate process on a pseudo-terminal) by five routes in one run: the
// pseudo-terminal directly, and through a real gateway (ser2net on 127.0.0.1) onto that
// same pseudo-terminal, as a raw TCP port and as an RFC 2217 port, once configured as the
// tests configure it and once tuned for short replies (Ser2Net::setLowLatency). The routes
// take turns over a few rounds, so a load that comes and goes on the machine falls on
// each alike. Beside them, the floor of each gateway: a plain client through its raw port. Then how soon a
// lost gateway ends a command: korvactl imports a block through the default gateway's raw port onto a tracker
// paced at 2400 baud, with a reply time-out of 5 s, and the gateway is killed 0.45 s after korvactl started.
// Everything it starts ends with it.
//
//   bench_gateway [SECONDS]   (seconds per route, default 3, spread over 3 rounds)
#include "LinkFixture.h"
#include "Ser2Net.h"
#include "TrackerPark.h"
#include "link/Framing.h"
#include "link/PortError.h"
#include "params/ParamFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
struct Route {
    const char* name;
    QString port;
    long calls = 0;
    long failed = 0;
    qint64 ns = 0;
    qint64 slowestNs = 0;
    double rate() const { return ns > 0 ? calls / (ns / 1e9) : 0; }
};

// The virtual tracker as a process of its own; ended (SIGTERM, then SIGKILL) with this object.
struct TrackerProcess {
    QProcess process;
    ~TrackerProcess() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(3000)) process.kill(), process.waitForFinished(3000);
    }
};

QString ser2netVersion() {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Ser2Net::program(), {QStringLiteral("-v")});
    p.waitForFinished(3000);
    return QString::fromLocal8Bit(p.readAll()).trimmed();
}

struct Reading {
    Emode mode{};
    Esubm subm{};
    Single4 trg{}, pos{};
    Int4 raw{};
    uint32_t flg = 0;
    EStatus call(TRemote& r) { return r.GetPos(mode, subm, trg, pos, raw, flg); }
};

// Opens the route's port and makes calls until one is answered (a gateway opens the device
// when its client connects); false when none is within 20 calls. A gateway that turns the
// client away (its device still held by the client before) is tried again for up to 3 s.
bool switchTo(CoreOnPty& core, const Route& route) {
    QElapsedTimer trying;
    trying.start();
    while (!trying.hasExpired(3000)) {
        if (!core.cif.ResetLink(route.port, core.params.GetSerialSettings())) {
            QTest::qWait(50);
            continue;
        }
        Reading r;
        try {
            for (int i = 0; i < 20; ++i)
                if (r.call(core.remote) == ok) return true;
            return false;
        } catch (const EPortNotOpen&) { // the gateway closed right after it took the connection
            std::fprintf(stderr, "%s: %s\n", route.name,
                         qPrintable(core.term.lines.value(core.term.lines.size() - 1)));
        }
    }
    return false;
}

void measure(CoreOnPty& core, Route& route, double seconds) {
    Reading r;
    QElapsedTimer clock;
    clock.start();
    qint64 before = 0;
    while (clock.elapsed() < seconds * 1000) {
        try {
            if (r.call(core.remote) != ok) ++route.failed;
        } catch (const EPortNotOpen& e) {
            std::fprintf(stderr, "%s: %s\n", route.name, e.what());
            ++route.failed;
            break;
        }
        ++route.calls;
        const qint64 now = clock.nsecsElapsed();
        route.slowestNs = std::max(route.slowestNs, now - before);
        before = now;
    }
    route.ns += clock.nsecsElapsed();
}

// The floor a gateway allows: a plain client that does what the program's network port does
// (TCP_NODELAY; each call written whole, its reply read to the frame's end byte; a read that
// ends inside a frame or in text acknowledged at once, one that ends a frame left to the next
// call's segment), with nothing of the engine around it: the GetPos call frame and its reply,
// over and over. It first waits for one reply (the gateway opens the device when the client
// connects, and a call sent before that is lost): calls made before the clock starts. A reply
// that does not come within a second ends the try with no figure (0), as a time-out would.
double plainClient(quint16 port, const QByteArray& callFrame, double seconds) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0) ::close(fd);
        return 0;
    }
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    TRxMachine rx;
    long replies = 0;
    rx.onPack = [&replies](EStatus, uint32_t&, uint8_t*) { ++replies; };
    char buf[512];
    // One exchange: false when no reply frame came within `patienceMs`.
    const auto patience = [fd](int ms) {
        const timeval t{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    };
    const auto exchange = [&] {
        if (::write(fd, callFrame.constData(), size_t(callFrame.size())) != callFrame.size()) return false;
        const long want = replies + 1;
        while (replies < want) {
            const ssize_t k = ::read(fd, buf, sizeof buf);
            if (k <= 0) return false;
            if (buf[k - 1] != 0x03) ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            rx.Feed(reinterpret_cast<const uint8_t*>(buf), size_t(k));
        }
        return true;
    };
    bool answered = false;
    patience(200);
    for (int i = 0; i < 20 && !answered; ++i)
        answered = exchange();
    patience(1000);
    long n = 0;
    QElapsedTimer clock;
    clock.start();
    while (answered && clock.elapsed() < seconds * 1000 && (answered = exchange()))
        ++n;
    const double rate = n / (clock.nsecsElapsed() / 1e9);
    ::close(fd);
    return answered ? rate : 0;
}

// korvactl params import through a gateway that is killed `killAfterMs` into the command; the
// command's wall time, its exit status and the last line it said.
struct KilledImport {
    double seconds = 0;
    int exitCode = -1;
    QString said;
};
KilledImport importWithKilledGateway(const QString& dir, int killAfterMs) {
    KilledImport result;
    const QString link = QDir(dir).filePath(QStringLiteral("slow-tracker"));
    TrackerProcess slow;
    slow.process.start(KORVA_TRACKER,
                       {QStringLiteral("--link"), link, QStringLiteral("--log-level"), QStringLiteral("0"),
                        QStringLiteral("--pace-baud"), QStringLiteral("2400")});
    if (!slow.process.waitForReadyRead(10000)) return result;
    Ser2Net gateway(link);
    if (!gateway.start()) return result;
    Gears g;
    FillGears(g);
    const QString golden = QDir(dir).filePath(QStringLiteral("golden.json"));
    if (!WriteParamFile(golden, TrackerPark::DriftedBlock(0), g, BlockSource::Ram,
                        QDateTime::currentDateTime())
             .isEmpty())
        return result;
    QProcess korvactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(dir).filePath(QStringLiteral("config")));
    korvactl.setProcessEnvironment(env);
    QElapsedTimer took;
    took.start();
    korvactl.start(KORVACTL, {QStringLiteral("--port"), gateway.rawUrl() + QStringLiteral("?timeout=5000"),
                              QStringLiteral("params"), QStringLiteral("import"), golden,
                              QStringLiteral("--to"), QStringLiteral("ram")});
    korvactl.waitForFinished(killAfterMs);
    gateway.kill();
    if (!korvactl.waitForFinished(60000)) korvactl.kill(), korvactl.waitForFinished(3000);
    result.seconds = double(took.nsecsElapsed()) / 1e9;
    result.exitCode = korvactl.exitCode();
    result.said = QString::fromLocal8Bit(korvactl.readAllStandardError() + korvactl.readAllStandardOutput())
                      .trimmed()
                      .section(u'\n', -1);
    return result;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    constexpr int rounds = 3;
    if (Ser2Net::program().isEmpty()) {
        std::fprintf(stderr, "ser2net is not installed (scripts/install-deps.sh installs it)\n");
        return 1;
    }

    CoreOnPty core; // its own pseudo-terminal stays unused; the tracker brings one
    core.params.SetLogLevel(Severe);
    const QString link = core.dir.filePath(QStringLiteral("tracker"));
    TrackerProcess tracker;
    tracker.process.start(KORVA_TRACKER, {QStringLiteral("--link"), link, QStringLiteral("--log-level"), QStringLiteral("0")});
    if (!tracker.process.waitForReadyRead(10000) || !QFile::exists(link)) {
        std::fprintf(stderr, "cannot start the virtual tracker\n");
        return 1;
    }
    // Two gateways onto the one device, each opening it only while its client is connected.
    Ser2Net gateway(link), tuned(link);
    tuned.setLowLatency(true);
    for (Ser2Net* g : {&gateway, &tuned}) {
        if (!g->start()) {
            std::fprintf(stderr, "%s\n", qPrintable(g->error()));
            return 1;
        }
    }

    // One client on the tracker's pseudo-terminal at a time: switching routes closes the last
    // port (and the gateway then closes the device).
    Route routes[] = {{"pseudo-terminal directly", link},
                      {"ser2net raw (socket://)", gateway.rawUrl()},
                      {"ser2net RFC 2217 (rfc2217://)", gateway.rfc2217Url()},
                      {"tuned ser2net raw", tuned.rawUrl()},
                      {"tuned ser2net RFC 2217", tuned.rfc2217Url()}};
    // The floors take their turns in the rounds too; a try broken off by a reply that did not come
    // is made again (up to 10 s).
    double floorSum[2] = {};
    int floorTurns[2] = {};
    for (int round = 0; round < rounds; ++round) {
        for (Route& route : routes) {
            if (!switchTo(core, route)) {
                std::fprintf(stderr, "no answer by %s (%s):\n%s\n", route.name, qPrintable(route.port),
                             qPrintable(core.term.lines.mid(core.term.lines.size() - 5).join('\n')));
                return 1;
            }
            measure(core, route, seconds / rounds);
        }
        const std::vector<uint8_t> call = EncodeFrame(core.remote.SPack.user, core.remote.SPack.bc);
        const QByteArray callFrame(reinterpret_cast<const char*>(call.data()), qsizetype(call.size()));
        core.cif.FormClose(); // the gateways' one client on the tracker's device
        for (int g = 0; g < 2; ++g) {
            double rate = 0;
            (void)QTest::qWaitFor(
                [&] { return (rate = plainClient((g == 0 ? gateway : tuned).rawPort(), callFrame, seconds / rounds)) > 0; },
                10000);
            floorSum[g] += rate;
            floorTurns[g] += rate > 0;
        }
    }
    const double plain[2] = {floorTurns[0] ? floorSum[0] / floorTurns[0] : 0.0,
                             floorTurns[1] ? floorSum[1] / floorTurns[1] : 0.0};

    std::printf("GetPos through TRemote to korva-tracker, %.1f s per route in %d rounds; %s on 127.0.0.1\n",
                seconds, rounds, qPrintable(ser2netVersion()));
    std::printf("ser2net as the tests configure it; tuned: tcp(nodelay) accepters, chardelay: false\n");
    std::printf("%-31s %12s %9s %9s %7s %7s %7s\n", "route", "exchanges/s", "ms each", "slowest", "calls", "not ok",
                "ratio");
    const double direct = routes[0].rate();
    for (const Route& route : routes)
        std::printf("%-31s %12.0f %9.3f %9.3f %7ld %7ld %7.3f\n", route.name, route.rate(),
                    route.rate() > 0 ? 1000 / route.rate() : 0.0, route.slowestNs / 1e6, route.calls,
                    route.failed, direct > 0 ? route.rate() / direct : 0.0);
    std::printf("the floor of each gateway: a plain client doing what the program's network port does, "
                "through its raw port\n");
    std::printf("%-31s %12.0f %9.3f %27.3f\n", "ser2net raw, plain client", plain[0],
                plain[0] > 0 ? 1000 / plain[0] : 0.0, direct > 0 ? plain[0] / direct : 0.0);
    std::printf("%-31s %12.0f %9.3f %27.3f\n", "tuned ser2net raw, plain client", plain[1],
                plain[1] > 0 ? 1000 / plain[1] : 0.0, direct > 0 ? plain[1] / direct : 0.0);
    std::fflush(stdout);

    constexpr int killAfterMs = 450;
    const KilledImport killed = importWithKilledGateway(core.dir.path(), killAfterMs);
    std::printf(
        "korvactl params import, tracker at 2400 baud behind ser2net raw, ?timeout=5000, gateway killed "
        "after %.2f s:\n  ended after %.2f s, exit status %d: %s\n",
        killAfterMs / 1000.0, killed.seconds, killed.exitCode, qPrintable(killed.said));
    return 0;
}
