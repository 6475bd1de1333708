// Live plots: CPU share and memory of the application with the "Plot" window open,
// polling GetPos and GetSun 10 times a second against the virtual tracker with a
// 60-minute span, next to the same program with the window closed. Each run is a
// fresh process under the offscreen platform (it still paints); the tracker runs in
// a process of its own, so its work is not counted.
//   bench_plot [SECONDS]          both runs, SECONDS each (default 60)
//   bench_plot --memory MINUTES   the window open for MINUTES, memory once a minute
#include "ProcessMemory.h"
#include "StoreFile.h"
#include "TestSeams.h"
#include "app/KorvaCfg2.h"
#include "windows/UiAp.h"
#include "common/Clock.h"
#include "windows/UPlot.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One measured run: the program against a fresh tracker, the plot window open or not.
int runApp(int argc, char** argv, bool open, int seconds, bool everyMinute) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("tracker"));
    QProcess tracker;
    tracker.start(QStringLiteral(KORVA_TRACKER), {"--link", link, "--log-level", "0"});
    if (!tracker.waitForReadyRead(10000)) return 1;
    WriteStoreFile(dir.filePath("KorvaCfg.reg"), dir.path() + "/", link);
    ScriptedDialogs dialogs;
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock, dir.filePath("KorvaCfg.reg"));
    QApplication app(argc, argv);
    program.CreateWindows();
    program.FiAp->show();
    if (open) {
        program.ShowPlot();
        program.FPlot->IntervalBox->setCurrentIndex(5); // 10 per second
        program.FPlot->SpanBox->setCurrentIndex(2);     // 60 minutes
    }
    const int warmMs = 3000;
    double cpu0 = 0;
    long rss0 = 0;
    QElapsedTimer wall;
    QTimer::singleShot(warmMs, [&] {
        cpu0 = cpuSeconds();
        rss0 = rssKiB();
        wall.start();
    });
    QTimer minute;
    int minutes = 0;
    if (everyMinute) {
        QObject::connect(&minute, &QTimer::timeout, [&] {
            std::printf("after %2d min: %ld KiB, %lld samples\n", ++minutes, rssKiB(),
                        program.FPlot ? program.FPlot->sampler().totalSamples() : 0);
            std::fflush(stdout);
        });
        minute.start(60'000);
    }
    QTimer::singleShot(warmMs + seconds * 1000, [&] {
        const double share = (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9) * 100;
        const long rss1 = rssKiB();
        std::printf("cpu %.2f rss0 %ld rss1 %ld samples %lld skipped %lld\n", share, rss0, rss1,
                    program.FPlot ? program.FPlot->sampler().totalSamples() : 0,
                    program.FPlot ? program.FPlot->sampler().skippedTicks() : 0);
        std::fflush(stdout);
        app.quit();
    });
    const int rc = app.exec();
    program.FiAp->exit1Click();
    program.ReleaseWindows();
    tracker.terminate();
    tracker.waitForFinished(5000);
    return rc;
}

QByteArray child(const QString& self, const QStringList& args, int timeoutS) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, args);
    p.waitForFinished(timeoutS * 1000);
    return p.readAllStandardOutput();
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && (QByteArray(argv[1]) == "--open" || QByteArray(argv[1]) == "--closed"))
        return runApp(argc, argv, QByteArray(argv[1]) == "--open", std::atoi(argv[2]), false);
    if (argc > 2 && QByteArray(argv[1]) == "--memory-run")
        return runApp(argc, argv, true, std::atoi(argv[2]) * 60, true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString self = QString::fromLocal8Bit(argv[0]);
    if (argc > 2 && QByteArray(argv[1]) == "--memory") {
        const int minutes = std::atoi(argv[2]);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(self, {"--memory-run", QString::number(minutes)});
        p.waitForFinished((minutes + 2) * 60'000);
        return p.exitCode();
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    std::printf("%d s each after 3 s warm-up; polling 10/s, span 60 min\n", seconds);
    double closedCpu = 0;
    for (const char* mode : {"--closed", "--open"}) {
        const QByteArray out = child(self, {QString::fromLatin1(mode), QString::number(seconds)}, seconds + 60);
        double cpu = 0;
        long rss0 = 0, rss1 = 0;
        long long samples = 0, skipped = 0;
        if (std::sscanf(out.constData(), "cpu %lf rss0 %ld rss1 %ld samples %lld skipped %lld", &cpu, &rss0, &rss1,
                        &samples, &skipped) != 5) {
            std::printf("%s: no figures (%s)\n", mode, out.constData());
            return 1;
        }
        if (QByteArray(mode) == "--closed") closedCpu = cpu;
        std::printf("%-22s CPU %5.2f %% of one core; memory %ld -> %ld KiB (%+ld); samples %lld, ticks skipped %lld\n",
                    QByteArray(mode) == "--open" ? "plot window open:" : "plot window closed:", cpu, rss0, rss1,
                    rss1 - rss0, samples, skipped);
        if (QByteArray(mode) == "--open")
            std::printf("difference: %+.2f %% of one core (goal: at most +5 %%)\n", cpu - closedCpu);
    }
    return 0;
}
