// korvactl: the tracker from the command line, with the program's own core objects.
#include "CliOutput.h"
#include "CommandHelp.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "KorvaVersion.h"
#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/QuitOnSignals.h"
#include "common/Util.h"
#include "common/VisibleText.h"
#include "fleet/FleetCommand.h"
#include "fleet/FleetRun.h"
#include "link/Link.h"
#include "link/PortError.h"
#include "link/SerialSettings.h"
#include "rpc/Connection.h"
#include "rpc/RPC.h"
#include "serve/ServeCommand.h"
#include "settings/AT91Ini.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// One line saying what is wrong; a mistake in the command line also points at the help. With
// --json also a JSON line with the status "usage".
int usage(const UsageError& e, bool json) {
    std::fprintf(stderr, "korvactl: %s\n", e.what());
    if (!e.brief) std::fprintf(stderr, "%s\n", SeeHelp);
    if (json)
        CliOutput::printJson(
            CliOutput::ErrorObject(CliOutput::UsageStatus, QString::fromStdString(e.what())));
    return ExitStatus::Usage;
}

class StderrDialogs final : public IOperatorDialogs {
public:
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "korvactl: %s\n", VisibleText(text).toUtf8().constData());
    }
    QString askSaveFileName(const QString&) override { return {}; }
};

struct Core {
    explicit Core(StoreUse use) : params(use) {
        params.setErrorSink([this](const QString& e) { dialogs.showMessage(e); });
    }
    StderrDialogs dialogs;
    SystemClock clock;
    TParams params;
    TUtil util{dialogs, clock, [this] { return params.LogLevel(); }};
    bool loadWritten = params.Load(); // false: a first start's defaults could not be stored
};

QString signalName(int signo) {
    switch (signo) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    default:
        return QStringLiteral("signal %1").arg(signo);
    }
}

QString typeName(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
        return QStringLiteral("integer");
    case QMetaType::QByteArray:
        return QStringLiteral("binary");
    default:
        return QStringLiteral("string");
    }
}

int showSettings(Core& core, bool json) {
    // A first start also stores the port settings. What could not be stored is not shown
    // as the store's: the error (already on standard error) and exit status 1.
    bool written = core.loadWritten;
    if (!core.params.HasSerialSettings())
        written = core.params.PutSerialSettings(SerialSettings()) && written;
    if (!written) {
        CliOutput::printError(json, CliOutput::ErrorStatus, core.params.LastStoreError(), true);
        return ExitStatus::Failed;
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
            std::printf("%s %s %s\n", VisibleText(name).toUtf8().constData(), qPrintable(type),
                        VisibleText(value.toVariant().toString()).toUtf8().constData());
    }
    if (json) std::printf("%s\n", QJsonDocument(all).toJson(QJsonDocument::Compact).constData());
    return ExitStatus::Done;
}

int runFleet(const QStringList& args, bool json) {
    FleetOptions options;
    try {
        options = ParseFleetArgs(args);
    } catch (const UsageError& e) {
        return usage(e, json);
    }
    if (options.help) {
        std::printf("%s", qPrintable(CommandHelpText(QStringLiteral("fleet"))));
        return ExitStatus::Done;
    }
    Core core(StoreUse::ReadOnly); // the fleet only reads the store: its file stays as it was
    return RunFleet(options, core.params);
}

int runServe(const QStringList& args, bool json) {
    ServeOptions options;
    try {
        options = ParseServeArgs(args);
    } catch (const UsageError& e) {
        return usage(e, json);
    }
    if (options.help) {
        std::printf("%s", qPrintable(CommandHelpText(QStringLiteral("serve"))));
        return ExitStatus::Done;
    }
    Core core(StoreUse::ReadOnly); // the monitor only reads the store (the line settings)
    return RunServe(options, core.params);
}

} // namespace

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool asksJson = AsksForJson(args);
    if (IsFleetCommand(args)) return runFleet(args, asksJson);
    if (IsServeCommand(args)) return runServe(args, asksJson);
    CommandLine cl;
    try {
        // The whole command line is checked before the store is loaded: a usage error touches nothing.
        cl = ParseCommandLine(args);
    } catch (const UsageError& e) {
        return usage(e, asksJson);
    }
    if (cl.version) {
        std::printf("korvactl %s\n", KorvaVersion);
        return ExitStatus::Done;
    }
    if (!cl.help.isEmpty()) {
        std::printf("%s", qPrintable(cl.help));
        return ExitStatus::Done;
    }
    const QString& command = cl.command;
    const bool json = cl.json;
    QString port = cl.port;

    // Commands that do not write the store see it read-only: its file stays as it was, and
    // is not even made when there is none.
    Core core(cl.writesStore() ? StoreUse::ReadWrite : StoreUse::ReadOnly);
    if (cl.blockCheck) {
        try {
            cl.blockCheck(core.params.EEData()); // the checks that need the stored block
        } catch (const UsageError& e) {
            return usage(e, json);
        }
    }
    if (command == "settings") return showSettings(core, json);
    if (command == "params" && !cl.params.needsTracker())
        return RunParams(cl.params, core.params, nullptr, port, core.clock, json);

    // The link and the remote client side by side. The controller's lines go to the terminal
    // (standard output while monitoring, nowhere otherwise), the link's messages to standard error.
    Connection link(core.util);
    TCIF& cif = link.CIF;
    TRemote& remote = link.Remote;
    QObject::connect(&cif, &TCIF::lineReceived, &cif, [&core](const QString& line) { core.util.Show(line); });
    QObject::connect(&cif, &TCIF::message, &cif, [](const QString& text) {
        std::fprintf(stderr, "korvactl: %s\n", VisibleText(text).toUtf8().constData());
    });
    cif.settings =
        cl.writesStore() ? core.params.SerialSettingsForLink() : core.params.StoredOrStartingSerialSettings();
    if (port.isEmpty()) port = cif.settings.Port;
    cif.setReplyTimeout(cl.timeoutMs);
    // SIGINT, SIGTERM: the first ends a connect wait (korvactl then ends with 128 and the
    // signal's number) and a monitor or a watch; the exchanges of another command go on to its
    // end. A second one ends korvactl at once, with that status.
    int signalled = 0;
    QuitOnSignals onSignals([&](int signo) {
        if (signalled == 0) {
            signalled = signo;
            if (cif.AbortOpen(QStringLiteral("connecting ended by ") + signalName(signo))) return;
            if (command != "monitor" && command != "watch")
                std::fprintf(stderr,
                             "korvactl: %s - the command goes on to its end (each exchange within its "
                             "time-out); a second one ends it at once\n",
                             qPrintable(signalName(signo)));
            QCoreApplication::quit(); // a monitor or a watch ends now
            return;
        }
        CliOutput::printError(json, CliOutput::ErrorStatus, QStringLiteral("ended by ") + signalName(signo));
        std::fflush(nullptr);
        std::_Exit(128 + signo);
    });
    if (!cif.OpenPort(port)) {
        CliOutput::printError(json, CliOutput::PortErrorStatus,
                              QStringLiteral("cannot open port %1: %2").arg(port, cif.PortError()));
        return signalled ? 128 + signalled : ExitStatus::Port;
    }
    try {
        if (command == "monitor")
            return RunMonitor(cl.monitor, core.params, core.util, core.clock, core.dialogs, cif);
        if (command == "watch")
            return RunWatch(cl.watch, cif, remote, core.clock, core.params.EEData(), json);
        if (command == "params") return RunParams(cl.params, core.params, &remote, port, core.clock, json);
        const CommandResult result = cl.remote.run(remote, core.clock);
        CliOutput::print(json, result);
        return ExitStatus::Of(result);
    } catch (const EPortNotOpen& e) { // its text tells also a port lost after the call went out
        CliOutput::printError(json, CliOutput::PortErrorStatus, QString::fromLocal8Bit(e.what()));
        return ExitStatus::Port;
    } catch (const std::exception& e) {
        CliOutput::printError(json, CliOutput::ErrorStatus, QString::fromLocal8Bit(e.what()));
        return ExitStatus::Failed;
    }
}

int main(int argc, char** argv) {
    // A closed output (a pipe whose reader went) and a file-size limit show as write errors, the
    // same for every kind of port (a network port would ignore SIGPIPE anyway): the run ends
    // with exit status 1 instead of being killed.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Output leaves when a result or line is complete (each flushes it), in one write: none is
    // left half-written.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    return CliOutput::FinishStdout(run(argc, argv));
}
