/*
 * Parses the fleet command line into FleetOptions and tells whether the arguments ask for the
 * fleet at all. ParseFleetArgs takes the fleet's own options out of the arguments wherever they
 * stand and keeps the remaining words, in order, as INVENTORY, COMMAND and the command's words. It
 * hands the command to parseParams for the params compositions, or to parseRemote for a remote
 * command. It then checks how --backup, --dry-run and --yes combine with the command, and reads
 * the golden file last, so that every refusal comes before any tracker is contacted.
 */
#include "fleet/FleetCommand.h"

#include "CommandLine.h"

#include "CommandTable.h"
#include "ParamsCommand.h"
#include "params/ParamFile.h"

namespace {
// The park's compositions of the parameter block: params export DIR, params diff GOLDEN,
// params import GOLDEN --to ram.
void parseParams(QStringList a, FleetOptions& o) {
    // a.value(0) is empty when no word follows "params", which falls through to the usage error
    // below.
    const QString op = a.value(0);
    if (op == "export") {
        if (a.size() != 2) throw UsageError("fleet params export DIR");
        o.op = FleetOptions::ParamsExport;
        o.exportDir = a[1];
        return;
    }
    if (op != "diff" && op != "import")
        throw UsageError("fleet params export DIR | params diff GOLDEN | params import GOLDEN --to ram");
    // The key options are taken out first so that the counts below see only positional words:
    // "diff GOLDEN" is 2 words, and "import GOLDEN --to ram" is 4.
    o.keys = TakeKeyFilter(a);
    if (op == "diff") {
        if (a.size() != 2)
            throw UsageError("fleet params diff GOLDEN [--except KEY,...] [--only-keys KEY,...]");
        o.op = FleetOptions::ParamsDiff;
    } else {
        // A complete "--to" that names another target is Refused rather than a usage error: "--to
        // store" is refused, while "--to" with no target is a usage error.
        if (a.size() == 4 && a[2] == "--to" && a[3] != "ram")
            throw Refused("fleet params import writes the trackers' RAM: --to ram");
        if (a.size() != 4 || a[2] != "--to")
            throw UsageError("fleet params import GOLDEN --to ram [--except KEY,...] [--only-keys KEY,...]");
        o.op = FleetOptions::ParamsImport;
    }
    o.goldenFile = a[1];
}

// A remote command as korvactl runs it on one tracker, and what a park allows of it.
void parseRemote(const QString& name, const QStringList& a, FleetOptions& o) {
    // The command gets the same parsing and checks as on one tracker, and these fill o.options and
    // o.blockCheck.
    o.remote = ParseRemoteCommand(name, a, o.options, &o.blockCheck);
    if (!o.remote) throw UsageError("fleet: unknown command " + name.toStdString());
    const RemoteCommandName& row = *FindRemoteCommand(name.toStdString());
    if (o.remote.writesFile)
        throw Refused("fleet " + name.toStdString() +
                      ": --out would write every tracker's block into one file; fleet params export DIR "
                      "writes one file per tracker");
    // Reading commands run as given, set-time takes only "now", and a writing command needs --yes
    // or --dry-run.
    switch (row.park) {
    case ParkUse::Reads:
        break;
    case ParkUse::ClockNow:
        // One fixed time for a whole park would be wrong by the time the last tracker gets it.
        if (a.value(0) != "now")
            throw Refused(
                "fleet set-time takes only \"now\" (with --if-off-by SECONDS): each tracker gets the "
                "PC's time at its turn");
        break;
    case ParkUse::Writes:
        if (!o.options.yes && !o.dryRun)
            throw Refused("fleet " + name.toStdString() +
                          " changes every tracker chosen; add --yes to do it, or --dry-run to list the "
                          "trackers it would touch");
        break;
    }
}
} // namespace

bool IsFleetCommand(const QStringList& args) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        // korvactl's own options are skipped, and --port and --timeout skip their value too, so in
        // "--port COM3 fleet inv ..." the word COM3 is passed over and "fleet" decides.
        if (args[i] == "--json" || args[i] == "--raw" || args[i] == "--yes") continue;
        if (args[i] == "--port" || args[i] == "--timeout") {
            ++i; // its value
            continue;
        }
        // The first word that is not skipped decides: "fleet" gives true, and any other word gives
        // false.
        return args[i] == "fleet";
    }
    return false;
}

FleetOptions ParseFleetArgs(const QStringList& args) {
    FleetOptions o;
    // --help anywhere wins before any other argument is checked, even an invalid one.
    if (args.contains("--help")) {
        o.help = true;
        return o;
    }
    QStringList words; // INVENTORY, COMMAND and its words (its own options among them)
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Reads the option's value and moves i past it; a missing value is a usage error that
        // names the option.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) throw UsageError(a.toStdString() + " needs a value");
            return args[++i];
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--raw") {
            o.options.form = ResultForm::Raw;
        } else if (a == "--yes") {
            o.options.yes = true;
        } else if (a == "--dry-run") {
            o.dryRun = true;
        } else if (a == "--jobs") {
            o.jobs = WholeArg(a, value(), 1, FleetOptions::MaxJobs);
        } else if (a == "--per-group") {
            o.perGroup = WholeArg(a, value(), 1, FleetOptions::MaxJobs);
        } else if (a == "--max-fail") {
            // The range starts at 1, so the default of 0 (no limit) holds only when --max-fail is
            // left out.
            o.maxFail = WholeArg(a, value(), 1, 1000000);
        } else if (a == "--timeout-s") {
            o.timeoutS = WholeArg(a, value(), 1, FleetOptions::MaxTimeoutS);
        } else if (a == "--timeout") {
            o.replyTimeoutMs = ParseTimeoutMs(value());
        } else if (a == "--only") {
            // Empty names are dropped, so "--only a,,b" keeps a and b, and "--only ," is an error.
            for (const QString& n : value().split(u','))
                if (!n.trimmed().isEmpty()) o.only << n.trimmed();
            if (o.only.isEmpty()) throw UsageError("--only needs NAME,...");
        } else if (a == "--group") {
            o.group = value();
            if (o.group.isEmpty()) throw UsageError("--group needs a GROUP");
        } else if (a == "--backup") {
            o.backupDir = value();
            if (o.backupDir.isEmpty()) throw UsageError("--backup needs a DIR");
        } else if (a == "--port") {
            throw Refused("fleet takes each tracker's port from the inventory; --port does not go with it");
        } else {
            // Every other word, including a command's own options such as --to or --except, is
            // kept in order for the command's parser.
            words << a;
        }
    }
    // "fleet" itself, where it was given along.
    if (!words.isEmpty() && words.first() == "fleet") words.removeFirst();
    // A first word that is empty or looks like an option cannot be an inventory.
    if (words.isEmpty() || words.first().isEmpty() || words.first().startsWith("--"))
        throw UsageError("fleet needs an INVENTORY");
    o.inventory = words.takeFirst();
    const QString name = words.value(0);
    if (name.isEmpty()) throw UsageError("fleet: no command");
    const QStringList a = words.mid(1);
    // Rebuilt from the kept words, so the fleet's own options are absent: "fleet inv --yes
    // set-mode 3" gives "set-mode 3".
    o.commandText = words.join(u' ');
    if (name == "params")
        parseParams(a, o);
    else
        parseRemote(name, a, o);

    const bool import = o.op == FleetOptions::ParamsImport;
    if (!import && !o.backupDir.isEmpty()) throw UsageError("--backup goes with fleet params import only");
    // --dry-run goes with remote commands, which list the trackers, and with params import, which
    // shows the differences; it does not go with export or diff.
    if (o.dryRun && o.op != FleetOptions::Remote && !import)
        throw UsageError("--dry-run goes with commands that change the trackers");
    // An import writes the RAM of every chosen tracker, so it needs --yes, or --dry-run, which
    // writes nothing.
    if (import && !o.dryRun && !o.options.yes)
        throw Refused("fleet params import writes the golden block into the RAM of every tracker chosen; add "
                      "--yes to write it, or --dry-run to see what would change");
    if (import && o.dryRun && !o.backupDir.isEmpty())
        throw UsageError("--dry-run writes nothing and makes no backup: --backup does not go with it");
    // Only diff and import set goldenFile. Its block is read now, with gears filled by FillGears,
    // so a bad file is refused before any port is opened.
    if (!o.goldenFile.isEmpty()) {
        Gears g;
        FillGears(g);
        if (const QString fault = ReadParamFile(o.goldenFile, g, o.golden); !fault.isEmpty())
            throw Refused(("golden file: " + fault).toStdString());
    }
    return o;
}
