// Terminal ingest: lines per second that the running application takes from a
// pseudo-terminal into its terminal and its recording file, with the longest
// stall of its event loop meanwhile; next to picocom --logfile on the same
// stream (when picocom is installed).
#include "Pty.h"
#include "StoreFile.h"
#include "TestSeams.h"
#include "app/KorvaCfg2.h"
#include "windows/UiAp.h"
#include "common/Clock.h"
#include "link/Link.h"
#include "recording/Files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <thread>

namespace {
// Every line is the same status text plus a 7-digit zero-padded serial, so 42 gives "#0000042" and
// all lines up to 9,999,999 are equally long.
QByteArray lineNo(int i) {
    return "status 12:00:00 mode:SUN sub:DAY PA:12.34 SA:45.67 flags:2828 #" + QByteArray::number(i).rightJustified(7, '0') + "\r\n";
}

// Lines are gathered and written once the batch passes 4000 bytes; the last write sends whatever
// is left, which may be empty.
void writeStream(const Pty& pty, int lines) {
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
        chunk += lineNo(i);
        if (chunk.size() > 4000) {
            pty.write(chunk);
            chunk.clear();
        }
    }
    pty.write(chunk);
}

// Rebuilds the lines writeStream sends and counts their bytes, without the recording's time
// stamps; this is picocom's target log size as is.
qint64 streamBytes(int lines) {
    qint64 n = 0;
    for (int i = 0; i < lines; ++i) n += lineNo(i).size();
    return n;
}
} // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    Pty pty;
    WriteStoreFile(dir.filePath("Velmora/KorvaCfg.reg"), dir.path() + "/", pty.devicePath());

    ScriptedDialogs dialogs; // the start-up question is cancelled
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock, dir.filePath("Velmora/KorvaCfg.reg"));
    QApplication app(argc, argv);
    program.CreateWindows();
    program.FiAp->show();
    const QString recording = program.FiAp->MyIO().FilePath();
    if (!program.CIF->isOpen()) return 1;
    // Each recorded line: 19 characters of time stamp, the text, CR LF.
    const qint64 expected = streamBytes(lines) + qint64(lines) * 19;

    QElapsedTimer sinceTick, total;
    qint64 longestStall = 0;
    // The probe should fire every 5 ms; a longer gap between ticks means the event loop was busy.
    // The stall figure includes the 5 ms interval itself.
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.restart());
        // Reaching the expected size ends the run, so the measured time runs from the first write
        // to the last recorded byte.
        if (QFileInfo(recording).size() >= expected) app.quit();
    });
    // A cap of 120 s ends a run that never completes; it is then reported as INCOMPLETE.
    QTimer::singleShot(120000, &app, &QApplication::quit);
    sinceTick.start();
    probe.start();
    total.start();
    // The writer has its own thread so the event loop stays free to read while lines arrive.
    std::thread writer(writeStream, std::cref(pty), lines);
    app.exec();
    // Taken before join, so the time ends when the loop quits, not when the writer returns.
    const double appSeconds = total.nsecsElapsed() / 1e9;
    writer.join();
    const bool complete = QFileInfo(recording).size() >= expected;
    std::printf("korvacfg2: %d lines in %.2f s = %.0f lines/s%s; terminal holds %d lines; longest event-loop stall %lld ms\n",
                lines, appSeconds, lines / appSeconds, complete ? "" : " (INCOMPLETE)",
                program.FiAp->Memo1->document()->blockCount(), static_cast<long long>(longestStall));
    std::fflush(stdout);
    program.FiAp->exit1Click();
    program.ReleaseWindows();

    const QString picocom = QStandardPaths::findExecutable(QStringLiteral("picocom"));
    if (picocom.isEmpty()) {
        std::printf("picocom: not installed (apt-get install picocom)\n");
        return 0;
    }
    Pty pty2;
    const QString log = dir.filePath("picocom.log");
    QProcess pico;
    pico.setStandardOutputFile(QProcess::nullDevice()); // it echoes the stream; nobody reads it
    pico.start(picocom, {"-q", "-b", "57600", "--logfile", log, pty2.devicePath()});
    pico.waitForStarted();
    // The stream starts 300 ms after picocom is started; that wait is outside the timing.
    QThread::msleep(300);
    QElapsedTimer t;
    t.start();
    std::thread writer2(writeStream, std::cref(pty2), lines);
    const qint64 rawBytes = streamBytes(lines);
    while (QFileInfo(log).size() < rawBytes && t.elapsed() < 120000) QThread::msleep(2);
    const double picoSeconds = t.nsecsElapsed() / 1e9;
    writer2.join();
    pico.kill();
    pico.waitForFinished();
    std::printf("picocom --logfile: %d lines in %.2f s = %.0f lines/s\n", lines, picoSeconds, lines / picoSeconds);
    // Above 1 means korvacfg2 was faster: picocom 2.0 s against 1.0 s prints 2.00.
    std::printf("ratio korvacfg2 / picocom: %.2f (goal: at least 1)\n", picoSeconds / appSeconds);
    return 0;
}
