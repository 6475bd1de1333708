// Memory of `korvactl watch --interval 0.1` over a long run, once writing its CSV lines to
// standard output and once into a file (--csv), each against a virtual tracker of its own.
// Once a minute: each process's resident memory, the CSV lines written, and what it holds
// open in the temporary folder (a spill file would show there). The figures should stay flat.
//   bench_watch [MINUTES]   (default 10)
#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {
// Open files of a process below `folder` or deleted (an unnamed temporary file).
int tempFilesHeld(qint64 pid, const QString& folder) {
    int n = 0;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char buf[4096];
        const ssize_t len = ::readlink(qPrintable(fds + u'/' + fd), buf, sizeof buf);
        const QString target = QString::fromLocal8Bit(buf, len > 0 ? len : 0);
        if (target.startsWith(folder) || target.endsWith(QLatin1String("(deleted)"))) ++n;
    }
    return n;
}

struct Watch {
    QProcess tracker, korvactl;
    QString csv; // the file that gets the lines
    bool start(const QTemporaryDir& dir, const QString& name, bool toFile) {
        const QString link = dir.filePath(name);
        tracker.start(QStringLiteral(KORVA_TRACKER), {"--link", link, "--log-level", "0"});
        if (!tracker.waitForReadyRead(10000)) return false;
        csv = dir.filePath(name + QStringLiteral(".csv"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", dir.filePath("tmp"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        korvactl.setProcessEnvironment(env);
        QStringList args{"--port", link, "watch", "--interval", "0.1"};
        if (toFile)
            args << "--csv" << csv;
        else
            korvactl.setStandardOutputFile(csv); // standard output, kept for counting
        korvactl.setStandardErrorFile(QProcess::nullDevice());
        korvactl.start(QStringLiteral(KORVACTL), args);
        return korvactl.waitForStarted(10000);
    }
    qint64 lines() const {
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        qint64 n = 0;
        while (!f.atEnd()) n += f.read(1 << 20).count('\n');
        return n - 1; // the header
    }
    void stop() {
        korvactl.terminate();
        korvactl.waitForFinished(5000);
        tracker.terminate();
        tracker.waitForFinished(5000);
    }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 10;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("tmp"));
    Watch out, file;
    if (!out.start(dir, "stdout", false) || !file.start(dir, "file", true)) {
        std::fprintf(stderr, "bench_watch: cannot start the trackers or korvactl\n");
        return 1;
    }
    std::printf("korvactl watch --interval 0.1, %d minutes; resident memory (KiB), CSV lines, temporary files held\n",
                minutes);
    std::printf("%8s  %12s %9s %4s  %12s %9s %4s\n", "time", "stdout: RSS", "lines", "tmp", "--csv: RSS", "lines",
                "tmp");
    QElapsedTimer clock;
    clock.start();
    long first[2] = {0, 0}, peak[2] = {0, 0};
    const auto report = [&](const char* when) {
        const long rss[2] = {rssKiB(out.korvactl.processId()), rssKiB(file.korvactl.processId())};
        for (int i = 0; i < 2; ++i) {
            if (first[i] == 0) first[i] = rss[i];
            peak[i] = std::max(peak[i], rss[i]);
        }
        const QString tmp = dir.filePath("tmp");
        std::printf("%8s  %12ld %9lld %4d  %12ld %9lld %4d\n", when, rss[0], out.lines(),
                    tempFilesHeld(out.korvactl.processId(), tmp), rss[1], file.lines(),
                    tempFilesHeld(file.korvactl.processId(), tmp));
        std::fflush(stdout);
    };
    QThread::sleep(10);
    report("10 s");
    for (int m = 1; m <= minutes; ++m) {
        while (clock.elapsed() < qint64(m) * 60000) QThread::msleep(200);
        report(qPrintable(QStringLiteral("%1 min").arg(m)));
    }
    std::printf("growth after the first 10 s: stdout %+ld KiB (peak %ld), --csv %+ld KiB (peak %ld)\n",
                peak[0] - first[0], peak[0], peak[1] - first[1], peak[1]);
    out.stop();
    file.stop();
    return 0;
}
