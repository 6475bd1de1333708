// korvactl: the tracker from the command line, with the program's own core objects.
#include "CliOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FleetCommand.h"
#include "KorvaVersion.h"
#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/QuitOnSignals.h"
#include "common/Terminal.h"
#include "common/Util.h"
#include "link/Link.h"
#include "link/PortError.h"
#include "recording/Durations.h"
#include "recording/Files.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>
#include <cstdio>

namespace {

int usage(const QString& why, bool brief = false) {
    std::fprintf(stderr, "korvactl: %s\n%s", qPrintable(why), brief ? "" : Usage);
    return 2;
}

// The controller's text lines go to standard output (monitor only).
class StdoutTerminal final : public ITerminal {
public:
    int lineCount() const override { return 0; }
    void deleteFirstLine() override {}
    void appendLine(const QString& line) override {
        std::fwrite(line.toLocal8Bit().constData(), 1, size_t(line.toLocal8Bit().size()), stdout);
        std::fputc('\n', stdout);
        CliOutput::flushStdout();
    }
};

class StderrDialogs final : public IOperatorDialogs {
public:
    void showMessage(const QString& text) override { std::fprintf(stderr, "korvactl: %s\n", qPrintable(text)); }
    QString askSaveFileName(const QString&) override { return {}; }
};

struct Core {
    StderrDialogs dialogs;
    SystemClock clock;
    TParams params;
    TUtil util{dialogs, clock, [this] { return params.LogLevel(); }};
    bool loadWritten = params.Load(); // false: a first start's defaults could not be stored
    Core() {
        params.setErrorSink([this](const QString& e) { dialogs.showMessage(e); });
    }
};

QString typeName(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: return QStringLiteral("integer");
    case QMetaType::QByteArray: return QStringLiteral("binary");
    default: return QStringLiteral("string");
    }
}

int showSettings(Core& core, bool json) {
    // A first start also stores the port settings. What could not be stored is not shown
    // as the store's: the error (already on standard error) and exit status 1.
    bool written = core.loadWritten;
    if (!core.params.HasSerialSettings()) written = core.params.PutSerialSettings(SerialSettings()) && written;
    if (!written) {
        CliOutput::printError(json, CliOutput::ErrorStatus, core.params.LastStoreError(), true);
        return 1;
    }
    QJsonObject all;
    for (const QString& name : core.params.regist.AllValueNames()) {
        const QVariant v = core.params.regist.RawValue(name);
        const QString type = typeName(v);
        const QJsonValue value = type == "integer"  ? QJsonValue(v.toInt())
                                 : type == "binary" ? QJsonValue(QString::fromLatin1(v.toByteArray().toHex()))
                                                    : QJsonValue(v.toString());
        if (json)
            all.insert(name, QJsonObject{{"type", type}, {"value", value}});
        else
            std::printf("%s %s %s\n", qPrintable(name), qPrintable(type), qPrintable(value.toVariant().toString()));
    }
    if (json) std::printf("%s\n", QJsonDocument(all).toJson(QJsonDocument::Compact).constData());
    return 0;
}

int monitor(Core& core, TCIF& cif, const MonitorOptions& options) {
    const int seconds = options.seconds;
    const bool record = options.record;
    StdoutTerminal terminal;
    core.util.MyMemo = &terminal;
    TMyIO io(core.params, core.clock, core.dialogs);
    int rc = 0;
    io.minutes = [&core] { return MinutesForDuration(core.params.Duration()); };
    io.recordingStopped = [&rc](const QString&) { // recording is what was asked for: the monitor ends
        rc = 1;
        QCoreApplication::quit();
    };
    QList<QMetaObject::Connection> recording;
    if (record) {
        io.OpenFiles(false);
        if (!io.LogOpen()) return 1;
        recording << QObject::connect(&cif, &TCIF::lineReceived, &cif, [&io](const QString& l) { io.Line2File(l); });
        recording << QObject::connect(&cif, &TCIF::noteForRecording, &cif, [&io](const QString& l) { io.Line2File(l); });
        std::fprintf(stderr, "korvactl: recording into %s\n", qPrintable(io.FilePath()));
    }
    QuitOnSignals quit;
    if (seconds >= 0) QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    // A lost port is opened again once a second (said on standard error), or with
    // --no-reconnect it ends the monitor with exit code 3.
    cif.setAutoReconnect(options.reconnect);
    const QString port = cif.portName();
    const auto lost = QObject::connect(&cif, &TCIF::linkStateChanged, qApp, [&](LinkState state) {
        if (state == LinkState::Lost && !options.reconnect) {
            std::fprintf(stderr, "korvactl: serial interface lost - port %s closed\n", qPrintable(port));
            rc = 3;
            QCoreApplication::quit();
        } else if (state == LinkState::Lost) {
            std::fprintf(stderr, "korvactl: serial interface lost - opening %s again once a second\n",
                         qPrintable(port));
        } else if (state == LinkState::Open) {
            std::fprintf(stderr, "korvactl: serial interface open again on %s\n", qPrintable(port));
        }
    });
    QCoreApplication::exec();
    QObject::disconnect(lost);
    for (const auto& c : recording) QObject::disconnect(c);
    return rc;
}

} // namespace

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--version")) {
        std::printf("korvactl %s\n", KorvaVersion);
        return 0;
    }
    if (IsFleetCommand(app.arguments().mid(1))) return RunFleet(app.arguments().mid(1));
    CommandLine cl;
    {
        // The whole command line is checked before the store is loaded: a usage error touches nothing.
        StderrDialogs dialogs;
        SystemClock clock;
        TUtil util{dialogs, clock, [] { return Short; }};
        try {
            cl = ParseCommandLine(app.arguments().mid(1), util);
        } catch (const UsageError& e) {
            return usage(QString::fromStdString(e.what()), e.brief);
        }
    }
    if (cl.help) {
        std::printf("%s", Usage);
        return 0;
    }
    const QString& command = cl.command;
    const bool json = cl.json;
    QString port = cl.port;

    Core core;
    if (cl.blockCheck) {
        try {
            cl.blockCheck(core.params.EEData()); // the checks that need the stored block
        } catch (const UsageError& e) {
            return usage(QString::fromStdString(e.what()), e.brief);
        }
    }
    if (command == "settings") return showSettings(core, json);
    if (command == "params" && !cl.params.needsTracker())
        return RunParams(cl.params, core.params, nullptr, core.clock, json);

    // The link and the remote client side by side; the controller's lines and the link's
    // messages go to the terminal (standard output while monitoring, nowhere otherwise).
    TCIF cif(core.util);
    TRemote remote(cif, core.util);
    QObject::connect(&cif, &TCIF::lineReceived, &cif, [&core](const QString& line) { core.util.Show(line); });
    QObject::connect(&cif, &TCIF::message, &cif, [&core](const QString& text) { core.util.Show(text); });
    QObject::connect(&cif, &TCIF::replyTimeoutChanged, &cif, [&remote](int ms) { remote.setReplyTimeout(ms); });
    cif.settings = core.params.SerialSettingsForLink();
    if (port.isEmpty()) port = cif.settings.Port;
    if (!cif.OpenPort(port)) {
        CliOutput::printError(json, CliOutput::PortErrorStatus,
                              QStringLiteral("cannot open port %1: %2").arg(port, cif.PortError()));
        return 3;
    }
    try {
        if (command == "monitor") return monitor(core, cif, cl.monitor);
        if (command == "watch") return RunWatch(cl.watch, cif, remote, core.clock, core.params.EEData());
        if (command == "params") return RunParams(cl.params, core.params, &remote, core.clock, json);
        QJsonObject results;
        const EStatus st = cl.remote(remote, results);
        CliOutput::print(json, st, results);
        return st == ok ? 0 : 1;
    } catch (const EPortNotOpen& e) {
        CliOutput::printError(json, CliOutput::PortErrorStatus, QString::fromLocal8Bit(e.what()));
        return 3;
    } catch (const std::exception& e) {
        CliOutput::printError(json, CliOutput::ErrorStatus, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}

int main(int argc, char** argv) { return CliOutput::FinishStdout(run(argc, argv)); }
