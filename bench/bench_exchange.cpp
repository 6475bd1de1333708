// GetPos exchanges per second over a pseudo-terminal, three ways in one run:
// - the remote procedure client against a plain answering process (a loop of read and
//   write that gives back one fixed GetPos reply frame for each call frame, with the
//   transaction id 0x11223344 whatever the call's: a tracker that does not echo ids): the
//   engine's own cost, once the engine has found that (the calls of each connection's
//   first turn until then are not counted);
// - a plain request/reply ping-pong of the same byte counts with that same answering
//   process: the floor this machine allows;
// - the remote procedure client against the virtual tracker (a separate process), for
//   reference: the tracker's own work is in it too.
// The ratio is the first against the second. The ways take turns over a few rounds; the
// CPU time the calling side spends per exchange is printed beside each.
//   bench_exchange [SECONDS]   (seconds per way, default 3)
#include "LinkFixture.h"
#include "link/Framing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QtEndian>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {
bool readExactly(int fd, char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buf + got, n - got);
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}

// A pseudo-terminal in raw mode whose controlling end is served by a child process that
// answers every request, which ends in the end byte 0x03, with `reply` (a call's frame is
// not always as long: its transaction id and checksum may need stuffing). Ends the child
// with the object.
struct PlainPeer {
    int slave = -1;
    pid_t child = -1;
    QString path;

    explicit PlainPeer(const QByteArray& reply) {
        int master = -1;
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        path = QString::fromLocal8Bit(name);
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        child = ::fork();
        if (child == 0) { // the answering side
            ::close(slave);
            char req[512];
            for (ssize_t n; (n = ::read(master, req, sizeof req)) > 0;)
                for (ssize_t i = 0; i < n; ++i)
                    if (req[i] == 0x03 &&
                        ::write(master, reply.constData(), size_t(reply.size())) != reply.size())
                        _exit(0);
            _exit(0);
        }
        ::close(master);
    }
    ~PlainPeer() {
        if (slave >= 0) ::close(slave); // the child's read fails and it ends
        if (child > 0) ::waitpid(child, nullptr, 0);
    }
};

// CPU time this process has used, in seconds (user and system).
double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Exchanges made in a number of turns, with the wall and CPU time they took.
struct Rate {
    long calls = 0, failed = 0;
    qint64 ns = 0;
    double cpuS = 0;
    double perSecond() const { return ns > 0 ? calls / (ns / 1e9) : 0; }
    double cpuMicros() const { return calls > 0 ? cpuS * 1e6 / calls : 0; }
};

void pingPong(const PlainPeer& peer, size_t requestBytes, size_t replyBytes, double seconds, Rate& r) {
    std::vector<char> req(requestBytes, 'q'), rep(replyBytes);
    req.back() = 0x03;
    const double cpu = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        if (::write(peer.slave, req.data(), requestBytes) != ssize_t(requestBytes)) break;
        if (!readExactly(peer.slave, rep.data(), rep.size())) break;
        ++r.calls;
    }
    r.ns += clock.nsecsElapsed();
    r.cpuS += cpuSeconds() - cpu;
}

void getPosCalls(CoreOnPty& core, double seconds, Rate& r) {
    Emode mode{};
    Esubm subm{};
    Single4 trg{}, pos{};
    Int4 raw{};
    uint32_t flg = 0;
    // Warm-up: until the engine knows whether the tracker echoes ids (a few calls of a new connection).
    for (int i = 0; i < 6 && (i == 0 || core.remote.XidPeer() == TransactionIds::Peer::Unknown); ++i)
        core.remote.GetPos(mode, subm, trg, pos, raw, flg);
    const double cpu = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        if (core.remote.GetPos(mode, subm, trg, pos, raw, flg) != ok) ++r.failed;
        ++r.calls;
    }
    r.ns += clock.nsecsElapsed();
    r.cpuS += cpuSeconds() - cpu;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    constexpr int rounds = 6; // the ways take turns, so a load that comes and goes falls on each alike

    CoreOnPty core; // its own pseudo-terminal stays unused; the peers bring theirs
    core.params.SetLogLevel(Severe);

    // The virtual tracker first: its reply is the one the plain peer gives back.
    QTemporaryDir dir;
    const QString link = dir.filePath("tracker");
    QProcess tracker;
    tracker.start(KORVA_TRACKER, {"--link", link, "--log-level", "0"});
    if (!tracker.waitForReadyRead(10000) || !core.cif.ResetLink(link, core.params.GetSerialSettings())) {
        std::fprintf(stderr, "cannot start the virtual tracker\n");
        return 1;
    }
    QCoreApplication::processEvents(); // the tracker's greeting
    Rate viaTracker, engine, plain;
    getPosCalls(core, 0.1, viaTracker);
    viaTracker = {};
    const size_t requestBytes = EncodeFrame(core.remote.SPack.user, core.remote.SPack.bc).size();
    qToBigEndian<uint32_t>(RPC_XID, core.remote.RPack.user); // a tracker that does not echo
    const std::vector<uint8_t> replyFrame = EncodeFrame(core.remote.RPack.user, core.remote.RPack.bc - 1);
    const QByteArray reply(reinterpret_cast<const char*>(replyFrame.data()), qsizetype(replyFrame.size()));
    PlainPeer enginePeer(reply), plainPeer(reply);
    if (enginePeer.child <= 0 || plainPeer.child <= 0) {
        std::fprintf(stderr, "cannot start the plain peers\n");
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        if (!core.cif.ResetLink(enginePeer.path, core.params.GetSerialSettings())) return 1;
        getPosCalls(core, seconds / rounds, engine);
        pingPong(plainPeer, requestBytes, size_t(reply.size()), seconds / rounds, plain);
        if (!core.cif.ResetLink(link, core.params.GetSerialSettings())) return 1;
        getPosCalls(core, seconds / rounds, viaTracker);
    }
    core.cif.FormClose();
    tracker.terminate();
    tracker.waitForFinished(5000);

    std::printf("frame sizes: request %zu bytes, reply %zu bytes; %.1f s per way in %d rounds\n",
                requestBytes, size_t(reply.size()), seconds, rounds);
    std::printf("%-46s %12s %17s\n", "", "exchanges/s", "CPU us/exchange");
    std::printf("%-46s %12.0f %17.1f  (%ld calls, %ld not ok)\n",
                "GetPos via TRemote, plain answering process", engine.perSecond(), engine.cpuMicros(),
                engine.calls, engine.failed);
    std::printf("%-46s %12.0f %17.1f\n", "plain ping-pong, the same answering process", plain.perSecond(),
                plain.cpuMicros());
    std::printf("%-46s %12.0f %17.1f  (%ld calls, %ld not ok)\n", "GetPos via TRemote and korva-tracker",
                viaTracker.perSecond(), viaTracker.cpuMicros(), viaTracker.calls, viaTracker.failed);
    std::printf("ratio: %.2f (goal: at least 0.90); with korva-tracker: %.2f\n",
                plain.perSecond() > 0 ? engine.perSecond() / plain.perSecond() : 0.0,
                plain.perSecond() > 0 ? viaTracker.perSecond() / plain.perSecond() : 0.0);
    return 0;
}
