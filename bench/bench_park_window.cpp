// The park window over 1000 trackers, in the whole program (offscreen unless a
// platform is named):
// 1. a full refresh: every tracker changed at once, shown, sorted and painted;
// 2. the longest stall of the window's event loop while the window polls a virtual
//    park of 1000 on 127.0.0.1 (paced at 57600 baud), measured by a 5 ms timer.
// Usage: bench_park_window [TRACKERS] [SECONDS (0: the refresh alone)] [INTERVAL_S]
#include "AppFixture.h"
#include "ParkProcesses.h"
#include "TrackerPark.h"
#include "park/view/ParkColumns.h"
#include "park/view/ParkSource.h"
#include "windows/ParkTableModel.h"
#include "windows/ParkWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
class SyntheticPark final : public ParkSource {
public:
    QList<TrackerState> trackers;
    const QList<TrackerState>& states() const override { return trackers; }
    QString description() const override { return QStringLiteral("synthetic"); }
    bool holdsLines() const override { return true; }
    bool reachableHere(int) const override { return true; }
    // Every tracker moves a little, a few stop answering: one round of a park's polls.
    void round(int r) {
        for (int i = 0; i < trackers.size(); ++i) {
            TrackerState& s = trackers[i];
            s.up = (i + r) % 97 != 0;
            s.error = s.up ? QString() : QStringLiteral("no answer (rtimeout)");
            s.failures = s.up ? 0 : s.failures + 1;
            s.lastSeenMs = s.up ? QDateTime::currentMSecsSinceEpoch() : s.lastSeenMs;
            s.polls += s.up;
            const double pa = 0.01 * ((i * 37 + r * 11) % 36000);
            s.asked = true;
            s.readings->take(PolledCommand::GetPos, QJsonObject{
                {"current", QJsonObject{{"tracker", QJsonObject{{"pa", pa}, {"sa", 20.0 + r % 7}}}}},
                {"target", QJsonObject{{"tracker", QJsonObject{{"pa", pa + (i % 5) * 0.1}, {"sa", 20.0}}}}},
                {"mode", QJsonObject{{"name", "SUN"}, {"number", 1}}}}, {});
            s.readings->take(PolledCommand::GetAdc,
                            QJsonObject{{"signals", QJsonObject{{"powersupply", 2.18 + 0.001 * (i % 9)}}}}, {});
            s.readings->take(PolledCommand::GetTime, QJsonObject{{"offset", (i + r) % 5 - 2}}, {});
            emit trackerChanged(i);
        }
    }
};

void fill(SyntheticPark& p, int n) {
    for (int i = 0; i < n; ++i) {
        TrackerState s;
        s.name = TrackerPark::Name(i, n);
        s.group = QStringLiteral("gw-%1").arg(i / 16);
        s.port = QStringLiteral("socket://127.0.0.1:%1").arg(20000 + i);
        s.readings->take(PolledCommand::WhoAmI,
                        {{"identity", "KORVA tracker controller (virtual) 1.0"}, {"version", "0x101"}}, {});
        p.trackers << s;
    }
}

double percentile(QList<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[std::min<qsizetype>(v.size() - 1, qsizetype(q * double(v.size())))];
}
} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const int trackers = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int seconds = argc > 2 ? std::max(0, atoi(argv[2])) : 60;
    const int intervalS = argc > 3 ? std::max(1, atoi(argv[3])) : 10;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    AppFixture fx;
    fx.dir = std::make_unique<QTemporaryDir>();
    fx.startApp();
    TFPark& w = fx.app->Park();
    w.resize(1200, 700);
    QTableView* table = w.tvPark;
    table->sortByColumn(ColTrackingError, Qt::DescendingOrder);

    // 1. Full refreshes of a synthetic park: changes, flush, the proxy's sort, one paint.
    {
        SyntheticPark park;
        fill(park, trackers);
        w.model()->setSource(&park);
        QList<double> ms, rowsMs, paintMs;
        for (int r = 0; r < 30; ++r) {
            park.round(r); // the park's own work, before the window's
            QElapsedTimer t;
            t.start();
            w.model()->flush(); // rows made, the proxy sorts and filters
            const qint64 rows = t.nsecsElapsed();
            table->viewport()->repaint();
            QCoreApplication::processEvents();
            ms << double(t.nsecsElapsed()) / 1e6;
            rowsMs << double(rows) / 1e6;
            paintMs << double(t.nsecsElapsed() - rows) / 1e6;
        }
        w.model()->setSource(nullptr);
        std::printf("full refresh of %d rows (%d rounds): median %.1f ms, 90%% %.1f ms, max %.1f ms "
                    "(rows and sort: median %.1f ms; paint: median %.1f ms)\n",
                    trackers, int(ms.size()), percentile(ms, 0.5), percentile(ms, 0.9), percentile(ms, 1.0),
                    percentile(rowsMs, 0.5), percentile(paintMs, 0.5));
    }

    if (seconds == 0) return 0; // the refresh alone

    // 2. The window polls a virtual park; a 5 ms timer measures how late the event loop runs.
    VirtualTrackers park;
    if (!park.start(KORVA_TRACKER, trackers,
                    {"--park", QString::number(trackers), "--inventory", fx.dir->filePath("park.txt")})) {
        std::fprintf(stderr, "the virtual park did not start\n");
        return 1;
    }
    w.pollIntervalMs = intervalS * 1000;
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    if (!w.openInventory(fx.dir->filePath("park.txt"))) return 1;
    // Until every tracker answered once.
    while (w.model()->counts().answering < trackers && sinceOpen.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    std::printf("all %d answering after %.1f s (poll interval %d s)\n", w.model()->counts().answering,
                double(sinceOpen.elapsed()) / 1000.0, intervalS);

    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double worst = 0;
    QList<double> lates;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double late = double(now - last) / 1e6 - 5.0;
        lates << late;
        worst = std::max(worst, late);
        last = now;
    });
    tick.start();
    int refreshes = 0;
    QObject::connect(w.model(), &ParkTableModel::refreshed, [&] { ++refreshes; });
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    std::printf("polling %d s: %d refreshes shown, %s\n", seconds, refreshes,
                qPrintable(w.lbSummary->text()));
    std::printf("event loop late by: median %.2f ms, 99%% %.2f ms, longest stall %.1f ms\n",
                percentile(lates, 0.5), percentile(lates, 0.99), worst);
    fx.app->ReleaseWindows();
    return 0;
}
