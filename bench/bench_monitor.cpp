// CPU share of `korvactl monitor --record` while a fast text stream arrives on
// its pseudo-terminal: lines written as fast as the line discipline takes them,
// and at the default line rate of 57600 baud.
#include "Pty.h"
#include "StoreFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Figures of one run: lines written, the run's wall time in seconds, the child's user plus system
// CPU seconds, and the bytes of the recordings it left.
struct Figures {
    long lines;
    double wall, cpu;
    qint64 recordedBytes;
};

// A bytesPerSecond of 0 writes unpaced; any other value paces the writes to that many bytes per
// second.
Figures run(double seconds, int bytesPerSecond) {
    QTemporaryDir dir;
    WriteStoreFile(dir.filePath("Velmora/KorvaCfg.reg"), dir.path());

    Pty pty;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_CONFIG_HOME", qPrintable(dir.path()), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        // One second longer than the writing loop, so korvactl still reads after the last line and
        // then exits by itself, which wait4 blocks on.
        const QByteArray secs = QByteArray::number(int(seconds) + 1);
        ::execl(KORVACTL, "korvactl", "--port", qPrintable(pty.devicePath()), "monitor", "--seconds", secs.constData(),
                "--record", nullptr);
        _exit(127);
    }
    ::usleep(300000); // korvactl opens the port
    const QByteArray line = "status 12:00:00 mode:SUN sub:DAY PA:12.34 SA:45.67 flags:2828\r\n";
    QElapsedTimer clock;
    clock.start();
    long lines = 0;
    while (clock.elapsed() < seconds * 1000) {
        pty.write(line);
        ++lines;
        if (bytesPerSecond > 0) {
            const qint64 due = qint64(lines) * line.size() * 1000 / bytesPerSecond;
            if (due > clock.elapsed()) ::usleep(useconds_t((due - clock.elapsed()) * 1000));
        }
    }
    int status = 0;
    rusage ru{};
    ::wait4(child, &status, 0, &ru);
    // Only the child's usage, filled in by wait4 after it exits.
    const double cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    qint64 recorded = 0;
    for (const QFileInfo& fi : QDir(dir.path()).entryInfoList({"*.log"})) recorded += fi.size();
    // Wall time is taken as korvactl's own --seconds span, not measured.
    return {lines, seconds + 1, cpu, recorded};
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    // 5760 bytes/s is 57600 baud at 10 bits a byte; 0 is unpaced.
    for (int rate : {5760, 0}) {
        const Figures f = run(seconds, rate);
        std::printf("%-22s %7ld lines in %.0f s, recorded %lld bytes, korvactl cpu %.3f s = %.1f %% of its run\n",
                    rate ? "57600 baud line rate:" : "as fast as possible:", f.lines, seconds,
                    static_cast<long long>(f.recordedBytes), f.cpu, 100 * f.cpu / f.wall);
    }
    return 0;
}
