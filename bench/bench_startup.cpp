// Start-up: time from process start to the main window shown, and memory after
// start, for the application (its real start-up, the start-up question
// answered "cancel", the port on a pseudo-terminal) next to a bare QMainWindow
// program. Runs each several times as a fresh process and prints the medians: the
// application at a first start (a store with only a path and a port: every window
// writes its view record) and at a later start (the store an earlier start left).
#include "ProcessMemory.h"
#include "Pty.h"
#include "StoreFile.h"
#include "TestSeams.h"
#include "app/KorvaCfg2.h"
#include "app/Style.h"
#include "common/Clock.h"
#include "windows/UiAp.h"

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
// Prints the memory once the window has been shown and the event loop has painted it.
int afterShown(QApplication& app) {
    QTimer::singleShot(0, [&] {
        std::printf("shown %ld\n", rssKiB());
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

// The store is the file KorvaCfg.reg in the given directory.
int runApp(int argc, char** argv, const QString& storeDir) {
    ScriptedDialogs dialogs; // the start-up question is cancelled
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock, storeDir + QStringLiteral("/KorvaCfg.reg"));
    QApplication app(argc, argv);
    ApplyNamedStyle(app, QString::fromLatin1(KorvaStyleName)); // as main() does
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

Sample measure(const QString& self, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(self, args);
    p.waitForReadyRead(30000);
    const double ms = t.nsecsElapsed() / 1e6;
    const QByteArray out = p.readAllStandardOutput();
    p.waitForFinished(30000);
    return {ms, out.startsWith("shown ") ? out.mid(6).trimmed().toLong() : -1};
}

void report(const char* what, std::vector<Sample> samples) {
    std::vector<double> ms;
    std::vector<long> rss;
    for (const Sample& s : samples) {
        ms.push_back(s.ms);
        rss.push_back(s.rss);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(rss.begin(), rss.end());
    std::printf(
        "%-30s start to window shown: median %.0f ms (min %.0f, max %.0f); memory after start: %ld KiB\n",
        what, ms[ms.size() / 2], ms.front(), ms.back(), rss[rss.size() / 2]);
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--app")
        return runApp(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 1 && QByteArray(argv[1]) == "--bare") return runBare(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    const QString self = QString::fromLocal8Bit(argv[0]);
    Pty pty; // the port of every run; this process holds its controlling end
    QTemporaryDir dir;
    auto freshStore = [&](const QString& name) {
        const QString d = dir.filePath(name);
        WriteStoreFile(d + QStringLiteral("/KorvaCfg.reg"), dir.path() + u'/', pty.devicePath());
        return d;
    };
    const QString later = freshStore(QStringLiteral("later"));
    measure(self, {QStringLiteral("--app"), later}); // the first start, not counted
    std::vector<Sample> bare, first, again;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(measure(self, {QStringLiteral("--bare")}));
        first.push_back(measure(self, {QStringLiteral("--app"), freshStore(QString::number(i))}));
        again.push_back(measure(self, {QStringLiteral("--app"), later}));
        pty.readAvailable(); // what the runs sent, so the line never fills
    }
    report("bare QMainWindow:", bare);
    report("korvacfg2, first start:", first);
    report("korvacfg2, later start:", again);
    return 0;
}
