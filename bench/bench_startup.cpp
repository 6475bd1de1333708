// Start-up: time from process start to the main window shown, and memory after
// start, for the application (its real start-up, the start-up question
// answered "cancel", the port on a pseudo-terminal) next to a bare QMainWindow
// program. Runs each several times as a fresh process and prints the medians: the
// application at a first start (a store with only a path and a port: the load's
// defaults and the main window's first view record are written) and at a later start
// (the store an earlier start left). "Shown" is the first turn of the event loop after
// the main window's show(), before its first paint, in every row alike.
#include "ProcessMemory.h"
#include "Pty.h"
#include "StoreFile.h"
#include "TestSeams.h"
#include "app/FontWarmUp.h"
#include "app/KorvaCfg2.h"
#include "app/Language.h"
#include "app/Style.h"
#include "common/Clock.h"
#include "windows/UiAp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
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
    QElapsedTimer phase;
    phase.start();
    const bool phases = qEnvironmentVariableIsSet("BENCH_PHASES");
    auto lap = [&](const char* what) {
        if (phases) std::fprintf(stderr, "%-14s %6.1f ms\n", what, phase.nsecsElapsed() / 1e6);
        phase.restart();
    };
    FontWarmUp fonts; // as main() does
    ScriptedDialogs dialogs; // the start-up question is cancelled
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock, storeDir + QStringLiteral("/KorvaCfg.reg"));
    lap("store read");
    QApplication app(argc, argv);
    lap("application");
    const Translations translations(StartLanguage(program.Params)); // as main() does: LANGUAGE chooses
    lap("translations");
    fonts.join();
    lap("font warm-up");
    ApplyNamedStyle(app, QString::fromLatin1(KorvaStyleName)); // as main() does
    lap("style");
    if (phases) {
        // What the first text of the windows would pay: the font system, the two families.
        QFontMetrics(QApplication::font()).height();
        QFontMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont)).height();
        lap("font system");
    }
    program.CreateWindows();
    lap("windows");
    program.FiAp->show();
    lap("show");
    const int rc = afterShown(app);
    program.FiAp->exit1Click();
    program.ReleaseWindows();
    return rc;
}

int runBare(int argc, char** argv, bool withText) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(820, 520);
    if (withText) {
        w.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("e&xit"));
        w.statusBar()->showMessage(QStringLiteral("ready"));
    }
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
    if (argc > 1 && QByteArray(argv[1]) == "--bare") return runBare(argc, argv, false);
    if (argc > 1 && QByteArray(argv[1]) == "--bare-text") return runBare(argc, argv, true);
    int runs = 9;
    bool textFloor = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--text-floor")
            textFloor = true;
        else
            runs = std::atoi(argv[i]);
    }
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
    std::vector<Sample> bare, text, first, again;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(measure(self, {QStringLiteral("--bare")}));
        if (textFloor) text.push_back(measure(self, {QStringLiteral("--bare-text")}));
        first.push_back(measure(self, {QStringLiteral("--app"), freshStore(QString::number(i))}));
        again.push_back(measure(self, {QStringLiteral("--app"), later}));
        pty.readAvailable(); // what the runs sent, so the line never fills
    }
    report("bare QMainWindow:", bare);
    if (textFloor) report("bare QMainWindow with text:", text);
    report("korvacfg2, first start:", first);
    report("korvacfg2, later start:", again);
    return 0;
}
