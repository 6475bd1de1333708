// korvactl serve over a large virtual park at a real line's pace: TRACKERS trackers
// in PARKS park processes on 127.0.0.1 (57600 baud, printing their status lines),
// the monitor polling each one every 10 s. Once every tracker answers, for SECONDS,
// while /metrics and /trackers.json are fetched every 15 s (a Prometheus and a park
// window): the monitor's share of one core (from the kernel's account of its CPU
// time), its peak resident memory, the time a GET /metrics takes, the time the
// monitor's rendering of /metrics takes for that park (in this process, on the
// park's own states), the longest time between two polls of one tracker (the
// monitor's own gauge, from its start), and whether every tracker stayed up.
//   bench_serve [--monitor KORVACTL] [TRACKERS] [SECONDS] [PARKS] [-- MONITOR-OPTIONS...]
//   (default 1000 trackers, 120 s, 4 parks; --monitor: another build of korvactl to measure,
//   a baseline; the options after "--" go to korvactl serve, to compare its settings: --jobs 8)
#include "ParkProcesses.h"
#include "park/readings/ParkMetrics.h"
#include "park/readings/TrackersJson.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {
// User and system CPU time of a process so far, in seconds.
double cpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    // The fields after the command name (which may hold blanks) in parentheses.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    return fields.size() > 12 ? (fields[11].toDouble() + fields[12].toDouble()) / ticks : 0;
}

// A "VmHWM:" or "VmRSS:" figure of /proc/PID/status, in MiB.
double memoryMiB(qint64 pid, const QByteArray& key) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The value of a metric without labels, or the number of samples of one that end in `value`.
double gauge(const QByteArray& metrics, const QByteArray& name) {
    for (const QByteArray& line : metrics.split('\n'))
        if (line.startsWith(name + ' ')) return line.mid(name.size() + 1).toDouble();
    return -1;
}
int samplesWith(const QByteArray& metrics, const QByteArray& name, const QByteArray& value) {
    int n = 0;
    for (const QByteArray& line : metrics.split('\n'))
        if (line.startsWith(name + '{') && line.endsWith("} " + value)) ++n;
    return n;
}
double sumOf(const QByteArray& metrics, const QByteArray& name, const QByteArray& labelPart) {
    double sum = 0;
    for (const QByteArray& line : metrics.split('\n'))
        if (line.startsWith(name + '{') && line.contains(labelPart))
            sum += line.mid(line.lastIndexOf(' ') + 1).toDouble();
    return sum;
}

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timing {
    QList<double> ms;
    double median() const {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s[s.size() / 2];
    }
    double most() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QStringList monitorOptions;
    if (const qsizetype dashes = args.indexOf(QStringLiteral("--")); dashes >= 0) {
        monitorOptions = args.mid(dashes + 1);
        args = args.first(dashes);
    }
    QString korvactl = QStringLiteral(KORVACTL);
    if (const qsizetype at = args.indexOf(QStringLiteral("--monitor")); at >= 0 && at + 1 < args.size()) {
        korvactl = args[at + 1];
        args.remove(at, 2);
    }
    const int trackers = args.size() > 0 ? std::max(1, args[0].toInt()) : 1000;
    const int seconds = args.size() > 1 ? std::max(15, args[1].toInt()) : 120;
    const int parks = args.size() > 2 ? std::clamp(args[2].toInt(), 1, trackers) : 4;
    const int intervalS = 10;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());

    // The parks, paced as a real line, printing their status lines; one inventory for all.
    std::vector<std::unique_ptr<VirtualTrackers>> park;
    QByteArray inventory;
    for (int p = 0; p < parks; ++p) {
        const int n = trackers / parks + (p < trackers % parks ? 1 : 0);
        park.push_back(std::make_unique<VirtualTrackers>());
        if (!park.back()->start(KORVA_TRACKER, n, {"--park", QString::number(n), "--log-level", "1"})) {
            std::fprintf(stderr, "bench_serve: park %d did not start\n", p + 1);
            return 1;
        }
        for (int i = 0; i < n; ++i)
            inventory += QStringLiteral("p%1-t%2 %3\n")
                             .arg(p + 1)
                             .arg(i + 1, 4, 10, QChar(u'0'))
                             .arg(park.back()->ports[i])
                             .toUtf8();
    }
    QFile file(dir.filePath("park.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(inventory) != inventory.size()) return 1;
    file.close();

    MonitorProcess monitor;
    monitor.process.setStandardErrorFile(QProcess::nullDevice());
    if (!monitor.start(korvactl, QStringList{file.fileName(), "--interval", QString::number(intervalS)} +
                                     monitorOptions)) {
        std::fprintf(stderr, "bench_serve: korvactl serve did not start\n");
        return 1;
    }
    const qint64 pid = monitor.process.processId();
    std::printf("korvactl serve: %d virtual trackers in %d park processes paced at 57600 baud (status lines "
                "every 5 s), --interval %d%s, on 127.0.0.1\n",
                trackers, parks, intervalS,
                monitorOptions.isEmpty() ? "" : qPrintable(' ' + monitorOptions.join(' ')));
    std::fflush(stdout);

    // Every tracker answering.
    QElapsedTimer startup;
    startup.start();
    int up = 0;
    while (up < trackers && startup.elapsed() < 180'000) {
        up = samplesWith(HttpRequest(monitor.url + "/metrics").body, "korva_tracker_up", "1");
        if (up < trackers) QTest::qWait(500); // a sample of the start, not a wait for an event
    }
    std::printf("every tracker answering after %.1f s (%d of %d)\n", double(startup.elapsed()) / 1000.0, up,
                trackers);
    if (up < trackers) return 1;
    const QByteArray before = HttpRequest(monitor.url + "/metrics").body;

    // The window: CPU time over wall time, the two documents fetched every 15 s.
    Timing metricsMs, jsonMs;
    qsizetype metricsBytes = 0, jsonBytes = 0;
    QByteArray lastJson;
    const double cpu0 = cpuSeconds(pid);
    QElapsedTimer window;
    window.start();
    while (window.elapsed() < qint64(seconds) * 1000) {
        QTest::qWait(15000); // the scrape interval
        QElapsedTimer t;
        t.start();
        const HttpAnswer m = HttpRequest(monitor.url + "/metrics");
        metricsMs.ms << double(t.nsecsElapsed()) / 1e6;
        metricsBytes = m.body.size();
        t.start();
        const HttpAnswer j = HttpRequest(monitor.url + "/trackers.json");
        jsonMs.ms << double(t.nsecsElapsed()) / 1e6;
        jsonBytes = j.body.size();
        lastJson = j.body;
    }
    const double wallS = double(window.elapsed()) / 1000.0;
    const double share = (cpuSeconds(pid) - cpu0) / wallS * 100.0;
    const QByteArray after = HttpRequest(monitor.url + "/metrics").body;
    const double peak = memoryMiB(pid, "VmHWM:");
    const double gap = gauge(after, "korva_serve_poll_gap_max_seconds");
    const int stillUp = samplesWith(after, "korva_tracker_up", "1");
    const double okBefore = sumOf(before, "korva_tracker_exchanges_total", "result=\"ok\"");
    const double okAfter = sumOf(after, "korva_tracker_exchanges_total", "result=\"ok\"");
    const double failed = sumOf(after, "korva_tracker_exchanges_total", "result=") - okAfter;
    // The rendering alone, on the park's states: this process's CPU time and the wall time.
    const QList<TrackerState> states = ReadTrackersDocument(lastJson);
    Timing renderWall, renderCpu;
    for (int k = 0; k < 10; ++k) {
        QElapsedTimer t;
        t.start();
        const double c0 = threadCpuMs();
        const QByteArray text = RenderMetrics(states, MonitorFigures{double(intervalS), false, gap});
        renderCpu.ms << threadCpuMs() - c0;
        renderWall.ms << double(t.nsecsElapsed()) / 1e6;
        if (text.isEmpty()) return 1;
    }

    std::printf("over %.0f s: %.0f exchanges (%.0f/s), %.0f failed since the start, %d of %d trackers up at "
                "the end\n",
                wallS, okAfter - okBefore, (okAfter - okBefore) / wallS, failed, stillUp, trackers);
    std::printf("%-44s %10s %10s\n", "", "measured", "goal");
    std::printf("%-44s %9.2f%% %9s\n", "monitor's CPU, share of one core", share, "<= 5%");
    std::printf("%-44s %6.1f MiB %6s MiB\n", "monitor's peak resident memory", peak, "<= 64");
    std::printf("%-44s %7.1f ms %7s ms (CPU %.1f ms, %lld trackers)\n", "rendering /metrics, median",
                renderWall.median(), "<= 50", renderCpu.median(), qint64(states.size()));
    std::printf("%-44s %7.1f ms (slowest %.1f ms)\n", "GET /metrics, median", metricsMs.median(),
                metricsMs.most());
    std::printf("%-44s %7.1f ms (%lld KiB; /metrics %lld KiB)\n", "GET /trackers.json, median",
                jsonMs.median(), qint64(jsonBytes / 1024), qint64(metricsBytes / 1024));
    std::printf("%-44s %8.2f s %8s s\n", "longest gap between two polls of a tracker", gap, "<= 11");
    for (size_t p = 0; p < park.size(); ++p)
        std::printf("park process %zu: %.1f%% of a core, %.1f MiB\n", p + 1,
                    cpuSeconds(park[p]->process.processId()) / (double(startup.elapsed()) / 1000.0) * 100.0,
                    memoryMiB(park[p]->process.processId(), "VmRSS:"));
    const bool met = share <= 5.0 && peak <= 64.0 && renderWall.median() <= 50.0 && gap <= 1.1 * intervalS &&
                     stillUp == trackers;
    std::printf("%s\n", met ? "every goal met" : "NOT every goal met");
    monitor.stop();
    return met ? 0 : 1;
}
