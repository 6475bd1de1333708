// CPU time that a call spends waiting through a double time-out, as a share of
// the wall time: the wait must sleep in the event loop, not spin.
#include "LinkFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

static double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::atoi(argv[1]) : 20;
    LinkFixture f; // the peer stays silent: every call times out twice
    if (!f.connect()) {
        std::fprintf(stderr, "cannot open the pseudo-terminal\n");
        return 1;
    }
    f.params.SetLogLevel(Severe);
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    int timeouts = 0;
    for (int i = 0; i < calls; ++i) {
        uint32_t axis = 0;
        if (f.remote.ChkAxis(axis) == rtimeout) ++timeouts;
    }
    const double wallS = double(wall.nsecsElapsed()) / 1e9;
    const double cpuS = cpuSeconds() - cpu0;
    std::printf("calls: %d (timed out: %d), frames sent: %lld\n", calls, timeouts,
                static_cast<long long>(f.peer.frames.size()));
    std::printf("wall: %.3f s (%.1f ms per call), cpu: %.4f s\n", wallS, 1000 * wallS / calls, cpuS);
    std::printf("cpu share while waiting: %.3f %% (goal: at most 1 %%)\n", 100.0 * cpuS / wallS);
    return 0;
}
