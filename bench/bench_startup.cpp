// Start-up: time from process start to the main window shown, and memory after
// start, for the application (its real start-up, the start-up question
// answered "cancel", the port on a pseudo-terminal) next to a bare QMainWindow
// program. Runs each several times as a fresh process and prints the medians.
#include "Pty.h"
#include "StoreFile.h"
#include "TestSeams.h"
#include "app/KorvaCfg2.h"
#include "app/UiAp.h"
#include "common/Clock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
long rssKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Prints the memory once the window has been shown and the event loop has painted it.
int afterShown(QApplication& app) {
    QTimer::singleShot(0, [&] {
        std::printf("shown %ld\n", rssKiB());
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

int runApp(int argc, char** argv) {
    QTemporaryDir dir;
    Pty pty;
    WriteStoreFile(dir.filePath("KorvaCfg.reg"), dir.path() + "/", pty.devicePath());
    ScriptedDialogs dialogs; // the start-up question is cancelled
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock, dir.filePath("KorvaCfg.reg"));
    QApplication app(argc, argv);
    program.CreateWindows();
    program.FiAp->show();
    const int rc = afterShown(app);
    program.FiAp->exit1Click();
    program.ReleaseWindows();
    return rc;
}

int runBare(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(820, 520);
    w.show();
    return afterShown(app);
}

struct Sample {
    double ms;
    long rss;
};

Sample measure(const QString& self, const QString& mode) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(self, {mode});
    p.waitForReadyRead(30000);
    const double ms = t.nsecsElapsed() / 1e6;
    const QByteArray out = p.readAllStandardOutput();
    p.waitForFinished(30000);
    return {ms, out.startsWith("shown ") ? out.mid(6).trimmed().toLong() : -1};
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--app") return runApp(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--bare") return runBare(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    const QString self = QString::fromLocal8Bit(argv[0]);
    for (const char* mode : {"--bare", "--app"}) {
        std::vector<double> ms;
        std::vector<long> rss;
        for (int i = 0; i < runs; ++i) {
            const Sample s = measure(self, QString::fromLatin1(mode));
            ms.push_back(s.ms);
            rss.push_back(s.rss);
        }
        std::sort(ms.begin(), ms.end());
        std::sort(rss.begin(), rss.end());
        std::printf("%-28s start to window shown: median %.0f ms (min %.0f, max %.0f); memory after start: %ld KiB\n",
                    mode == QByteArray("--app") ? "korvacfg2 (its start-up):" : "bare QMainWindow:",
                    ms[ms.size() / 2], ms.front(), ms.back(), rss[rss.size() / 2]);
    }
    return 0;
}
