// korvactl fleet over a virtual park at a real line's pace: `params diff` against
// the park's golden block, once with --jobs 1 and once with --jobs 32, in one run.
// For each: wall time, trackers per second, korvactl's peak resident memory and its
// CPU time (from the kernel's account of the finished process), and a check that
// every tracker answered and exactly the drifted ones were found; next to each wall
// time the line-rate limit: the bytes of every tracker's exchanges (call and reply
// frames) at the pace baud, divided by the jobs. Then the speed-up.
//   bench_fleet [TRACKERS] [BAUD]   (default 200 trackers at 57600 baud)
#include "ProcessMemory.h"
#include "TrackerPark.h"
#include "link/Framing.h"
#include "params/ParamFile.h"
#include "rpc/RPC.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
struct Measured {
    int exitCode = -1;
    double wallS = 0;
    double cpuS = 0;  // user + system
    long peakKiB = 0; // the largest resident set the process had
    int lines = 0, drifted = 0, ok = 0;
};

// Runs korvactl to its end with standard output into `out`, and asks the kernel what it used.
Measured runKorvactl(const QStringList& args, const QString& out, const QString& configHome) {
    Measured m;
    QList<QByteArray> argBytes{QByteArray(KORVACTL)};
    for (const QString& a : args)
        argBytes << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> envBytes;
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("XDG_CONFIG_HOME=")) envBytes << QByteArray(*e);
    envBytes << "XDG_CONFIG_HOME=" + configHome.toLocal8Bit();
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.toLocal8Bit().constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return m;
    int status = 0;
    rusage used{};
    if (::wait4(pid, &status, 0, &used) != pid) return m;
    m.wallS = double(wall.nsecsElapsed()) / 1e9;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.cpuS = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
             double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    m.peakKiB = used.ru_maxrss; // KiB on Linux

    QFile f(out);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            ++m.lines;
            const QString status = QJsonDocument::fromJson(line).object()["status"].toString();
            m.drifted += status == "drifted";
            m.ok += status == "ok";
        }
    return m;
}
// The bytes on the line of one tracker's `params diff`: a GetROMP call and its reply (the
// park's block), as frames.
size_t exchangeBytes(const TIROM& block) {
    QByteArray call;
    for (uint32_t w :
         {RPC_XID, uint32_t(CALL), RPC_VERS, RPROG, RPROG_VERS, uint32_t(fGetROMP), AUTH_NONE, AUTH_NONE})
        for (int b = 3; b >= 0; --b)
            call.append(char(w >> (8 * b)));
    QByteArray reply(ReplyHeaderSize, '\0');
    reply.append(reinterpret_cast<const char*>(&block), IROMSize);
    reply.append(QByteArray(4, '\0'));
    const auto frame = [](const QByteArray& p) {
        return EncodeFrame(reinterpret_cast<const uint8_t*>(p.constData()), size_t(p.size())).size();
    };
    return frame(call) + frame(reply);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int trackers = argc > 1 ? std::atoi(argv[1]) : 200;
    const int baud = argc > 2 ? std::atoi(argv[2]) : TrackerPark::DefaultPaceBaud;
    const int drifted = std::max(1, trackers / 20);
    QTemporaryDir dir;
    const QString inventory = dir.filePath("park.txt");
    QProcess park;
    park.setStandardOutputFile(QProcess::nullDevice());
    park.start(QStringLiteral(KORVA_TRACKER),
               {"--park", QString::number(trackers), "--tcp", "127.0.0.1:0", "--pace-baud",
                QString::number(baud), "--drift", QString::number(drifted), "--inventory", inventory,
                "--log-level", "0"});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(inventory) && park.state() != QProcess::NotRunning && waited.elapsed() < 20000)
        park.waitForFinished(50);
    if (!QFile::exists(inventory)) {
        std::fprintf(stderr, "bench_fleet: the park did not start\n");
        return 1;
    }
    const QString golden = dir.filePath("golden.json");
    Gears g;
    FillGears(g);
    TIROM defaults;
    FillIROMDefaults(defaults, g);
    if (!WriteParamFile(golden, defaults, g, BlockSource::Defaults, QDateTime::currentDateTime()).isEmpty())
        return 1;

    std::printf("korvactl fleet params diff: a virtual park of %d trackers paced at %d baud, %d drifted, on "
                "127.0.0.1\n",
                trackers, baud, drifted);
    // The line-rate limit of a run: every tracker's bytes at the pace baud, the jobs side by side.
    const size_t bytesEach = exchangeBytes(defaults);
    const double lineS = baud > 0 ? double(bytesEach) * 10.0 / baud : 0.0;
    std::printf("each tracker: %zu bytes on the line (GetROMP call and reply), %.1f ms at %d baud\n",
                bytesEach, lineS * 1000, baud);
    std::printf("%6s %8s %8s %7s %11s %14s %8s %5s %s\n", "--jobs", "wall s", "limit s", "x limit",
                "trackers/s", "peak RSS MiB", "CPU s", "exit", "answered/drifted");
    bool right = true;
    double wall[2] = {};
    long peak = 0;
    const int jobs[2] = {1, 32};
    for (int k = 0; k < 2; ++k) {
        const Measured m = runKorvactl(
            {"fleet", inventory, "--json", "--jobs", QString::number(jobs[k]), "params", "diff", golden},
            dir.filePath("out.jsonl"), dir.filePath("config"));
        wall[k] = m.wallS;
        peak = std::max(peak, m.peakKiB);
        const double limitS = lineS * trackers / std::min(jobs[k], trackers);
        std::printf("%6d %8.2f %8.2f %7.2f %11.1f %14.1f %8.2f %5d %d/%d\n", jobs[k], m.wallS, limitS,
                    limitS > 0 ? m.wallS / limitS : 0.0, trackers / m.wallS, double(m.peakKiB) / 1024.0,
                    m.cpuS, m.exitCode, m.ok + m.drifted, m.drifted);
        right = right && m.exitCode == 4 && m.lines == trackers && m.drifted == drifted;
        std::fflush(stdout);
    }
    std::printf("goal: each run within 2x of its line-rate limit\n");
    std::printf("speed-up of --jobs 32 over --jobs 1: %.1fx (goal >= 20x); korvactl's peak memory %.1f MiB "
                "(goal <= 64 "
                "MiB); the park process: %.1f MiB\n",
                wall[0] / wall[1], double(peak) / 1024.0, double(rssKiB(park.processId())) / 1024.0);
    if (!right)
        std::printf("WRONG: not every tracker answered, or the drifted ones were not found exactly\n");
    park.terminate();
    park.waitForFinished(5000);
    return right ? 0 : 1;
}
