/*
 * Reads the whole fleet command line into FleetOptions before any tracker is touched.
 * ParseFleetArgs accepts options anywhere and collects the other words. It drops a leading
 * "fleet", takes the next word as the inventory and hands the rest to parseCommand, which sets op
 * and the command's own fields. The cross-checks that follow keep the import-only options with
 * params import and require --yes or --dry-run for it. A golden file named by diff or import is
 * read here as well, so a bad file refuses the run at once.
 */
#include "FleetCommand.h"

#include "CommandLine.h"
#include "Commands.h"
#include "params/ParamFile.h"

namespace {
// A whole number from low to high inclusive, refused in one line naming the option and both
// limits.
int wholeArg(const QString& option, const QString& text, int low, int high) {
    bool okNum = false;
    const int v = text.toInt(&okNum);
    if (!okNum || v < low || v > high)
        throw Refused(QStringLiteral("%1 takes a whole number from %2 to %3")
                          .arg(option)
                          .arg(low)
                          .arg(high)
                          .toStdString());
    return v;
}

// The command and its words.
void parseCommand(const QStringList& words, FleetOptions& o) {
    // words.value(0) gives an empty name for an empty list, which ends in "fleet: no command".
    const QString name = words.value(0);
    const QStringList a = words.mid(1);
    // expect refuses any word count but n, with the usage form as the message.
    const auto expect = [&](int n, const char* form) {
        if (a.size() != n) throw UsageError(std::string("fleet ") + form);
    };
    // The command as typed for reports: two words for params and flash ("params diff", "flash
    // write"), one otherwise. It is set before the name is checked.
    o.commandText = words.mid(0, name == "params" || name == "flash" ? 2 : 1).join(u' ');
    if (name == "whoami") {
        expect(0, "whoami");
        o.op = FleetOptions::WhoAmI;
    } else if (name == "get-time") {
        expect(0, "get-time");
        o.op = FleetOptions::GetTime;
    } else if (name == "set-time") {
        // One fixed time for a whole park would be wrong by the time the last tracker gets it.
        if (a != QStringList{"now"})
            throw Refused("fleet set-time takes only \"now\": each tracker gets the PC's time at its turn");
        o.op = FleetOptions::SetTimeNow;
    } else if (name == "get-pos") {
        expect(0, "get-pos");
        o.op = FleetOptions::GetPos;
    } else if (name == "get-log") {
        expect(1, "get-log N");
        // -1 clears a tracker's log: not a thing to do to a park by accident.
        o.logEntry = wholeArg(QStringLiteral("get-log"), a[0], 0, 1000000);
        o.op = FleetOptions::GetLog;
    } else if (name == "flash") {
        // Only the exact list {"write"} passes.
        if (a != QStringList{"write"})
            throw Refused("fleet offers flash write only (flash read and erase go one tracker at a time)");
        o.op = FleetOptions::FlashWrite;
    } else if (name == "params") {
        const QString op = a.value(0);
        if (op == "export") {
            if (a.size() != 2) throw UsageError("fleet params export DIR");
            o.op = FleetOptions::ParamsExport;
            o.exportDir = a[1];
        } else if (op == "diff" || op == "import") {
            if (a.size() != 2)
                throw UsageError(op == "diff" ? "fleet params diff GOLDEN"
                                              : "fleet params import GOLDEN --to ram");
            o.op = op == "diff" ? FleetOptions::ParamsDiff : FleetOptions::ParamsImport;
            o.goldenFile = a[1];
        } else {
            throw UsageError("fleet params export DIR | params diff GOLDEN | params import GOLDEN --to ram");
        }
    } else if (name.isEmpty()) {
        throw UsageError("fleet: no command");
    } else {
        throw UsageError("fleet: unknown command " + name.toStdString());
    }
}
} // namespace

// Skips --json, and skips --port and --timeout together with the word after each, then answers
// whether the first remaining word is "fleet". E.g. --port P fleet INV whoami is a fleet command,
// while whoami fleet is not; a line of options only answers false.
bool IsFleetCommand(const QStringList& args) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") continue;
        if (args[i] == "--port" || args[i] == "--timeout") {
            ++i; // its value
            continue;
        }
        return args[i] == "fleet";
    }
    return false;
}

FleetOptions ParseFleetArgs(const QStringList& args) {
    FleetOptions o;
    QStringList words; // INVENTORY, COMMAND and its words
    bool to = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Every word not starting with "--" is an inventory or command word, so options may stand
        // before, between or after them.
        if (!a.startsWith("--")) {
            words << a;
            continue;
        }
        // value() takes the next word and moves i past it, so an option's value is never read as a
        // word; a missing value throws.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) throw UsageError(a.toStdString() + " needs a value");
            return args[++i];
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--jobs") {
            o.jobs = wholeArg(a, value(), 1, FleetOptions::MaxJobs);
        } else if (a == "--per-group") {
            o.perGroup = wholeArg(a, value(), 1, FleetOptions::MaxJobs);
        } else if (a == "--max-fail") {
            o.maxFail = wholeArg(a, value(), 1, 1000000);
        } else if (a == "--timeout-s") {
            o.timeoutS = wholeArg(a, value(), 1, FleetOptions::MaxTimeoutS);
        } else if (a == "--timeout") {
            // --timeout sets the reply time per exchange, which is separate from --timeout-s, the
            // limit on a whole tracker's work.
            o.replyTimeoutMs = ParseTimeoutMs(value());
        } else if (a == "--only") {
            // Names are split at commas and trimmed, and empty pieces are dropped; a list with
            // nothing left, such as "--only ,,", is refused.
            for (const QString& n : value().split(u','))
                if (!n.trimmed().isEmpty()) o.only << n.trimmed();
            if (o.only.isEmpty()) throw UsageError("--only needs NAME,...");
        } else if (a == "--group") {
            o.group = value();
            if (o.group.isEmpty()) throw UsageError("--group needs a GROUP");
        } else if (a == "--dry-run") {
            o.dryRun = true;
        } else if (a == "--yes") {
            o.yes = true;
        } else if (a == "--backup") {
            o.backupDir = value();
            if (o.backupDir.isEmpty()) throw UsageError("--backup needs a DIR");
        } else if (a == "--to") {
            // --to always consumes its word; anything but "ram" is refused, and to records that it
            // was given.
            if (value() != "ram") throw Refused("fleet params import writes the trackers' RAM: --to ram");
            to = true;
        } else if (a == "--port") {
            throw Refused("fleet takes each tracker's port from the inventory; --port does not go with it");
        } else {
            throw UsageError("fleet: unknown option " + a.toStdString());
        }
    }
    // "fleet" itself, where it was given along.
    if (!words.isEmpty() && words.first() == "fleet") words.removeFirst();
    // The first word left is the inventory; an empty one counts as missing.
    if (words.isEmpty() || words.first().isEmpty()) throw UsageError("fleet needs an INVENTORY");
    o.inventory = words.takeFirst();
    parseCommand(words, o);

    const bool import = o.op == FleetOptions::ParamsImport;
    // These options are accepted for every command while scanning and refused only here, once op
    // is known.
    if (!import && (o.dryRun || o.yes || !o.backupDir.isEmpty() || to))
        throw UsageError("--dry-run, --yes, --backup and --to go with fleet params import only");
    if (import && !to) throw UsageError("fleet params import GOLDEN --to ram");
    // Import needs a choice between --yes, which writes, and --dry-run, which only compares. If
    // both are given, the job checks dryRun first and does the dry run.
    if (import && !o.dryRun && !o.yes)
        throw Refused("fleet params import writes the golden block into the RAM of every tracker chosen; add "
                      "--yes to write it, or --dry-run to see what would change");
    if (import && o.dryRun && !o.backupDir.isEmpty())
        throw UsageError("--dry-run writes nothing and makes no backup: --backup does not go with it");
    // Gears are filled first because ReadParamFile reads the file with them; the block lands in
    // o.golden for every job to compare or write.
    if (!o.goldenFile.isEmpty()) {
        Gears g;
        FillGears(g);
        if (const QString fault = ReadParamFile(o.goldenFile, g, o.golden); !fault.isEmpty())
            throw Refused(("golden file: " + fault).toStdString());
    }
    return o;
}
