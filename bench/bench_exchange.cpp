// GetPos exchanges per second between the remote procedure client and the
// virtual tracker (a separate process) over a pseudo-terminal, next to a plain
// request/reply ping-pong of the same byte counts between two processes on a
// pseudo-terminal: the floor this machine allows.
#include "LinkFixture.h"
#include "link/Framing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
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

double pingPong(size_t requestBytes, size_t replyBytes, double seconds) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 0;
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    const pid_t child = ::fork();
    if (child == 0) { // the answering side
        ::close(slave);
        std::vector<char> req(requestBytes), rep(replyBytes, 'r');
        while (readExactly(master, req.data(), requestBytes))
            if (::write(master, rep.data(), replyBytes) != ssize_t(replyBytes)) break;
        _exit(0);
    }
    ::close(master);
    std::vector<char> req(requestBytes, 'q'), rep(replyBytes);
    QElapsedTimer clock;
    clock.start();
    long n = 0;
    while (clock.elapsed() < seconds * 1000) {
        if (::write(slave, req.data(), requestBytes) != ssize_t(requestBytes)) break;
        if (!readExactly(slave, rep.data(), replyBytes)) break;
        ++n;
    }
    const double rate = n / (clock.nsecsElapsed() / 1e9);
    ::close(slave);
    ::waitpid(child, nullptr, 0);
    return rate;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;

    CoreOnPty core; // its own pseudo-terminal stays unused; the tracker brings one
    QTemporaryDir dir;
    const QString link = dir.filePath("tracker");
    QProcess tracker;
    tracker.start(KORVA_TRACKER, {"--link", link, "--log-level", "0"});
    if (!tracker.waitForReadyRead(10000) || !core.cif.ResetLink(link, core.params.GetSerialSettings())) {
        std::fprintf(stderr, "cannot start the virtual tracker\n");
        return 1;
    }
    core.params.SetLogLevel(Severe);
    QCoreApplication::processEvents(); // the tracker's greeting
    Emode mode{};
    Esubm subm{};
    Single4 trg{}, pos{};
    Int4 raw{};
    uint32_t flg = 0;
    core.remote.GetPos(mode, subm, trg, pos, raw, flg); // warm-up
    QElapsedTimer clock;
    clock.start();
    long n = 0, failed = 0;
    while (clock.elapsed() < seconds * 1000) {
        if (core.remote.GetPos(mode, subm, trg, pos, raw, flg) != ok) ++failed;
        ++n;
    }
    const double rpcRate = n / (clock.nsecsElapsed() / 1e9);
    const size_t requestBytes = EncodeFrame(core.remote.SPack.user, core.remote.SPack.bc).size();
    const size_t replyBytes = EncodeFrame(core.remote.RPack.user, core.remote.RPack.bc - 1).size();
    tracker.terminate();
    tracker.waitForFinished(5000);

    const double plain = pingPong(requestBytes, replyBytes, seconds);
    std::printf("frame sizes: request %zu bytes, reply %zu bytes\n", requestBytes, replyBytes);
    std::printf("GetPos via TRemote and korva-tracker: %.0f exchanges/s (%ld calls, %ld not ok)\n", rpcRate, n,
                failed);
    std::printf("plain ping-pong, two processes:       %.0f exchanges/s\n", plain);
    std::printf("ratio: %.2f (goal: at least 0.50)\n", plain > 0 ? rpcRate / plain : 0.0);
    return 0;
}
