/*
 * Parses the monitor command's arguments and runs it until the event loop ends. The controller's
 * text lines reach standard output through a terminal object placed in util, and, when recording,
 * reach the files through two link signals. The loop is ended by the --seconds timer, an output
 * nobody reads, a recording that stops, or a lost port under --no-reconnect; each of these
 * handlers sets the shared exit status rc before quitting. The connections and the terminal
 * pointer refer to locals, so they are undone before returning.
 */
#include "MonitorCommand.h"

#include "CliOutput.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "common/Terminal.h"
#include "common/Util.h"
#include "link/Link.h"
#include "recording/Durations.h"
#include "recording/Files.h"
#include "settings/AT91Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

namespace {
// The controller's text lines go to standard output; when that cannot be written (its reader
// has gone), `failed` is told once.
class StdoutTerminal final : public ITerminal {
public:
    // Set by RunMonitor; called at most once, on the first write that fails.
    std::function<void()> failed;
    int lineCount() const override { return 0; }
    void deleteFirstLine() override {}
    void appendLine(const QString& line) override {
        // After a failed write nothing more is written.
        if (m_failed) return;
        const QByteArray bytes = line.toLocal8Bit() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        CliOutput::flushStdout();
        // std::exchange sets m_failed and yields its old value, so only the first failure calls
        // back.
        if (CliOutput::StdoutFailed() && !std::exchange(m_failed, true) && failed) failed();
    }

private:
    bool m_failed = false;
};

QString folderArg(const QString& option, const QString& dir) {
    const QFileInfo info(dir);
    // An empty argument or one that is not an existing directory is refused; a folder is returned
    // as an absolute path.
    if (dir.isEmpty() || !info.isDir())
        throw Refused(option.toStdString() + ": " + dir.toStdString() + " is not a folder");
    return info.absoluteFilePath();
}
} // namespace

MonitorOptions ParseMonitorArgs(const QStringList& args) {
    MonitorOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--record") {
            o.record = true;
            // An optional folder: the next argument unless it is an option.
            if (i + 1 < args.size() && !args[i + 1].startsWith(u'-')) o.recordDir = folderArg(a, args[++i]);
        } else if (a == "--dir") {
            // --dir needs its folder and implies --record.
            if (i + 1 >= args.size()) throw UsageError("monitor: --dir needs a DIR");
            o.record = true;
            o.recordDir = folderArg(a, args[++i]);
        } else if (a == "--no-reconnect") {
            o.reconnect = false;
        } else if (a == "--seconds") {
            bool okNum = false;
            // A missing value leaves okNum false, so it is refused like a non-number.
            const qlonglong n = i + 1 < args.size() ? args[++i].toLongLong(&okNum) : 0;
            if (!okNum || n < 0 || n > MonitorOptions::MaxSeconds)
                throw UsageError("monitor: --seconds takes a whole number from 0 to " +
                                 std::to_string(MonitorOptions::MaxSeconds));
            o.seconds = static_cast<int>(n);
        } else {
            throw UsageError("monitor: unknown argument " + a.toStdString());
        }
    }
    return o;
}

int RunMonitor(const MonitorOptions& options, TParams& params, TUtil& util, const IClock& clock,
               IOperatorDialogs& dialogs, TCIF& link) {
    StdoutTerminal terminal;
    util.MyMemo = &terminal;
    // Only the in-memory path changes, so the store on disk keeps its own folder.
    if (!options.recordDir.isEmpty()) params.SetPath(options.recordDir); // this run only: the store is read-only
    TMyIO io(params, clock, dialogs);
    int rc = ExitStatus::Done;
    // Captures rc by reference: the value set here is what RunMonitor returns after exec.
    terminal.failed = [&rc] { // nobody reads: the monitor ends (the exit status says why)
        rc = ExitStatus::Failed;
        QCoreApplication::quit();
    };
    io.minutes = [&params] { return MinutesForDuration(params.Duration()); };
    io.recordingStopped = [&rc](const QString&) { // recording is what was asked for: the monitor ends
        rc = ExitStatus::Failed;
        QCoreApplication::quit();
    };
    QList<QMetaObject::Connection> recording;
    if (options.record) {
        io.OpenFiles(false);
        // Returns before any connection or timer exists, so nothing needs undoing.
        if (!io.LogOpen()) return ExitStatus::Failed;
        recording << QObject::connect(&link, &TCIF::lineReceived, &link, [&io](const QString& l) { io.Line2File(l); });
        recording << QObject::connect(&link, &TCIF::noteForRecording, &link,
                                      [&io](const QString& l) { io.Line2File(l); });
        std::fprintf(stderr, "korvactl: recording into %s\n", qPrintable(io.FilePath()));
    }
    // Cannot overflow: the parser caps seconds at 2147483, and 2147483000 milliseconds still fit
    // in an int. 0 quits at the first pass of the loop.
    if (options.seconds >= 0) QTimer::singleShot(options.seconds * 1000, qApp, &QCoreApplication::quit);
    // A lost port is opened again once a second (said on standard error), or with
    // --no-reconnect it ends the monitor with exit code 3.
    link.setAutoReconnect(options.reconnect);
    // The port name is taken once, so the messages keep naming it while the port is closed.
    const QString port = link.portName();
    const auto lost = QObject::connect(&link, &TCIF::linkStateChanged, qApp, [&](LinkState state) {
        if (state == LinkState::Lost && !options.reconnect) {
            std::fprintf(stderr, "korvactl: serial interface lost - port %s closed\n", qPrintable(port));
            rc = ExitStatus::Port;
            QCoreApplication::quit();
        } else if (state == LinkState::Lost) {
            std::fprintf(stderr, "korvactl: serial interface lost - opening %s again once a second\n",
                         qPrintable(port));
        } else if (state == LinkState::Open) {
            std::fprintf(stderr, "korvactl: serial interface open again on %s\n", qPrintable(port));
        }
    });
    QCoreApplication::exec();
    // The handlers capture locals by reference and must not run after this function returns.
    QObject::disconnect(lost);
    for (const auto& c : recording) QObject::disconnect(c);
    util.MyMemo = nullptr;
    return rc;
}
