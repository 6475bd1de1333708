// korvactl: the tracker from the command line, with the program's own core objects.
#include "CliOutput.h"
#include "Commands.h"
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

const char* const Usage =
    "usage: korvactl [--port NAME] [--json] COMMAND [ARGS]\n"
    "commands:\n"
    "  whoami | get-rom [--out FILE] | put-rom FILE | flash read|write|erase\n"
    "  get-time | set-time now|YY MM DD HO MI SE DW | get-mode | set-mode 0..4\n"
    "  set-pos [--astro] PA SA | get-pos | get-sun | get-mem ADDR 1|2|4 | set-mem ADDR CODE VALUE\n"
    "  find-zero CODE | chk-axis | get-log N | run-motors FLAG PA SA | get-adc raw|volts|physical\n"
    "  set-log-level 0|1|2 | settings | monitor [--seconds N] [--record]\n"
    "exit status: 0 ok, 1 another status, 2 usage error, 3 port cannot be opened\n";

int usage(const QString& why) {
    std::fprintf(stderr, "korvactl: %s\n%s", qPrintable(why), Usage);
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
        std::fflush(stdout);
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
    Core() {
        params.Load();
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
    // A first start also stores the port settings.
    if (!core.params.regist.KeyExists(QString::fromLatin1(ComKey))) {
        core.params.RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(ComKey), true);
        SerialSettings().store(core.params.regist);
        core.params.regist.CloseKey();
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

int monitor(Core& core, TCIF& cif, const QStringList& args) {
    int seconds = -1;
    bool record = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--record") {
            record = true;
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            bool okNum = false;
            seconds = args[++i].toInt(&okNum);
            if (!okNum || seconds < 0) return usage("--seconds takes a whole number");
        } else {
            return usage("unknown monitor argument " + args[i]);
        }
    }
    StdoutTerminal terminal;
    core.util.MyMemo = &terminal;
    TMyIO io(core.params, core.clock, core.dialogs);
    int rc = 0;
    io.minutes = [&core] { return MinutesForDuration(core.params.Duration()); };
    io.requestTermination = [&rc] {
        rc = 1;
        QCoreApplication::quit();
    };
    if (record) {
        io.OpenFiles(false);
        if (!io.LogOpen()) return 1;
        cif.MyIO = &io;
        std::fprintf(stderr, "korvactl: recording into %s\n", qPrintable(io.FilePath()));
    }
    QuitOnSignals quit;
    if (seconds >= 0) QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    cif.MyIO = nullptr;
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString port;
    bool json = false;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString opt = args.takeFirst();
        if (opt == "--json") {
            json = true;
        } else if (opt == "--port" && !args.isEmpty()) {
            port = args.takeFirst();
        } else if (opt == "--help") {
            std::printf("%s", Usage);
            return 0;
        } else {
            return usage("unknown option " + opt);
        }
    }
    if (args.isEmpty()) return usage("no command");
    const QString command = args.takeFirst();

    Core core;
    if (command == "settings") return args.isEmpty() ? showSettings(core, json) : usage("settings takes no arguments");

    RemoteCommand remote;
    try {
        remote = ParseRemoteCommand(command, args, core.util);
    } catch (const UsageError& e) {
        return usage(QString::fromStdString(e.what()));
    }
    if (!remote && command != "monitor") return usage("unknown command " + command);

    TCIF cif(core.util, core.params);
    cif.LoadSettings();
    if (port.isEmpty()) port = cif.settings.Port;
    if (!cif.OpenPort(port)) {
        std::fprintf(stderr, "korvactl: cannot open port %s: %s\n", qPrintable(port), qPrintable(cif.PortError()));
        return 3;
    }
    try {
        if (command == "monitor") return monitor(core, cif, args);
        QJsonObject results;
        const EStatus st = remote(cif.Remote(), results);
        CliOutput::print(json, st, results);
        return st == ok ? 0 : 1;
    } catch (const EPortNotOpen& e) {
        std::fprintf(stderr, "korvactl: %s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvactl: %s\n", e.what());
        return 1;
    }
}
