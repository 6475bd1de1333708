/*
 * Turns korvactl's argument list into one CommandLine, throwing UsageError before anything runs. A
 * first pass finds the first --help or --version, and a second pass takes out the options allowed
 * anywhere and leaves the rest. The first word left is the command, and the words after it go to
 * the parser of that command. Every pass skips the word after a value-taking option, so that value
 * is never read as an option.
 */
#include "CommandLine.h"

#include "CommandHelp.h"
#include "link/PortName.h"

#include <algorithm>

namespace {
// The options of commands that take a value: their value is never read as an option of
// korvactl's own ("--out --json" writes a file named "--json").
bool takesValue(const QString& arg) {
    static const QStringList options{"--port",      "--timeout", "--out",    "--csv",    "--seconds",
                                     "--interval",  "--from",    "--to",     "--dir",    "--if-off-by",
                                     "--except",    "--only-keys"};
    // Only the exact spellings count; "--out=x" is not matched, so its value is not skipped.
    return options.contains(arg);
}
} // namespace

int ParseTimeoutMs(const QString& value) {
    bool okNum = false;
    const int ms = value.toInt(&okNum);
    // toInt alone would let a sign through, as in "+200"; this check rejects it, and an empty
    // value covers a missing --timeout argument.
    const bool digits =
        !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); });
    if (!okNum || !digits || ms < PortName::MinTimeoutMs || ms > PortName::MaxTimeoutMs)
        throw UsageError(QStringLiteral("--timeout takes a whole number of milliseconds from %1 to %2")
                             .arg(PortName::MinTimeoutMs)
                             .arg(PortName::MaxTimeoutMs)
                             .toStdString());
    return ms;
}

bool CommandLine::writesStore() const {
    return command == "settings" || (command == "params" && params.op == ParamsCommand::Import &&
                                     params.b.place == ParamsCommand::Store);
}

bool AsksForJson(const QStringList& args) {
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") return true;
        // Skips the value, so "--out --json" does not ask for JSON.
        if (takesValue(args[i])) ++i;
    }
    return false;
}

CommandLine ParseCommandLine(const QStringList& args) {
    CommandLine cl;
    // --help and --version anywhere: the first one on the line counts, before anything
    // else is checked.
    bool help = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "--version") {
            help = args[i] == "--help";
            // With "--version --help", --version comes first, so only version is set and help
            // stays false.
            cl.version = !help;
            break;
        }
        if (takesValue(args[i])) ++i;
    }
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--json") {
            cl.json = true;
        } else if (a == "--raw") {
            cl.options.form = ResultForm::Raw;
        } else if (a == "--yes") {
            cl.options.yes = true;
        } else if (a == "--port") {
            // An empty name would silently mean the stored port.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) throw UsageError("--port needs a NAME");
            cl.port = args[++i];
        } else if (a == "--timeout") {
            cl.timeoutMs = ParseTimeoutMs(i + 1 < args.size() ? args[++i] : QString());
        } else if (a == "--help" || a == "--version") {
        } else {
            // A value-taking option is kept together with its value for the command's own parser;
            // at the end of the line, only the option is kept.
            if (takesValue(a) && i + 1 < args.size()) rest << args[i++];
            rest << args[i];
        }
    }
    if (cl.version) return cl;
    // Only the command's position is checked here; options after the command are left to its
    // parser.
    if (!rest.isEmpty() && rest.first().startsWith("--"))
        throw UsageError("unknown option " + rest.first().toStdString());
    if (rest.isEmpty() && !help) throw UsageError("no command");
    cl.command = rest.isEmpty() ? QString() : rest.takeFirst();
    if (cl.command == "help" || help) {
        // "help --help" is the paragraph of help itself.
        QString topic = cl.command != "help"     ? cl.command
                        : rest.isEmpty() && help ? cl.command
                                                 : rest.value(0);
        if (cl.command == "help" && rest.size() > 1) throw UsageError("help takes one COMMAND");
        cl.help = topic.isEmpty() ? FullHelp() : CommandHelpText(topic);
        if (cl.help.isEmpty()) throw UsageError("unknown command " + topic.toStdString());
        return cl;
    }
    if (cl.command == "settings") {
        if (!rest.isEmpty()) throw UsageError("settings takes no arguments");
    } else if (cl.command == "monitor") {
        cl.monitor = ParseMonitorArgs(rest);
    } else if (cl.command == "watch") {
        cl.watch = ParseWatchArgs(rest);
    } else if (cl.command == "params") {
        cl.params = ParseParamsCommand(rest);
    } else {
        // A name that is not a remote command gives an empty result, which is reported as an
        // unknown command.
        cl.remote = ParseRemoteCommand(cl.command, rest, cl.options, &cl.blockCheck);
        if (!cl.remote) throw UsageError("unknown command " + cl.command.toStdString());
    }
    return cl;
}
