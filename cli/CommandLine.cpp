#include "CommandLine.h"

const char* const Usage =
    "Usage: korvactl [--port NAME] [--json] COMMAND [ARGS]\n"
    "  or:  korvactl --help | --version\n"
    "Options:\n"
    "  --port NAME   the serial port or device path (default: the port in the settings store)\n"
    "  --json        print each result as one JSON object on one line\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "Commands:\n"
    "  whoami | get-rom [--out FILE] | put-rom FILE | flash read|write | flash erase --yes\n"
    "  get-time | set-time now|YY MM DD HO MI SE DW | get-mode | set-mode 0..4\n"
    "  set-pos [--astro] PA SA | get-pos | get-sun | get-mem ADDR 1|2|4 | set-mem ADDR CODE VALUE\n"
    "  find-zero CODE | chk-axis | get-log N | run-motors 0|1 PA SA | get-adc raw|volts|physical\n"
    "  set-log-level 0|1|2 | settings | monitor [--seconds N] [--record] [--no-reconnect]\n"
    "  watch --interval S [--csv FILE] [--seconds N]   (GetPos and GetSun every S seconds, as CSV)\n"
    "  params export FILE [--from ram|store|defaults] | params import FILE --to ram|store\n"
    "  params diff A B   (A and B each ram, store, defaults or a FILE)\n"
    "Values are checked as the windows check them: set-time's fields, set-pos within the stored\n"
    "  parameter block's travel ranges (degrees), set-mem not at address 0, run-motors' PA and SA\n"
    "  from -1000 to 1000 (sent multiplied by 1000, as \"Run\" does), find-zero not 0.\n"
    "Exit status: 0 ok, 1 another status, 2 usage error, 3 port cannot be opened (or, with\n"
    "  monitor --no-reconnect, was lost); params import --to ram: 1 also when the RAM read back\n"
    "  differs; params diff: 0 equal, 1 different, 2 a side could not be read\n"
    "A park at once: korvactl fleet INVENTORY [OPTIONS] COMMAND [ARGS]\n"
    "  INVENTORY: one tracker a line, NAME PORT [GROUP] (or CSV under the header name,port,group)\n"
    "  COMMAND: whoami | get-time | set-time now | get-pos | get-log N | flash write\n"
    "    | params export DIR | params diff GOLDEN\n"
    "    | params import GOLDEN --to ram --yes|--dry-run [--backup DIR]   (each block saved first)\n"
    "  --jobs N       trackers at once (default 16)     --per-group N  of one group at once (1)\n"
    "  --max-fail N   start no more trackers after N failures (the rest: \"not started\")\n"
    "  --timeout-s S  each tracker's deadline (30)       --only NAME,... | --group G   a part only\n"
    "  --json         one object per tracker per line as it finishes (else a table at the end)\n"
    "  Exit status: 0 all ok, no drift; 1 a tracker failed or was not started; 2 usage, inventory\n"
    "  or golden file error (nothing sent); 4 drift found (params diff, params import --dry-run)\n";

CommandLine ParseCommandLine(QStringList args, TUtil& util) {
    CommandLine cl;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString opt = args.takeFirst();
        if (opt == "--json") {
            cl.json = true;
        } else if (opt == "--port") {
            // An empty name would silently mean the stored port.
            if (args.isEmpty() || args.first().isEmpty()) throw UsageError("--port needs a NAME");
            cl.port = args.takeFirst();
        } else if (opt == "--help") {
            cl.help = true;
            return cl;
        } else {
            throw UsageError("unknown option " + opt.toStdString());
        }
    }
    if (args.isEmpty()) throw UsageError("no command");
    cl.command = args.takeFirst();
    if (cl.command == "settings") {
        if (!args.isEmpty()) throw UsageError("settings takes no arguments");
    } else if (cl.command == "monitor") {
        cl.monitor = ParseMonitorArgs(args);
    } else if (cl.command == "watch") {
        cl.watch = ParseWatchArgs(args);
    } else if (cl.command == "params") {
        cl.params = ParseParamsCommand(args);
    } else {
        cl.remote = ParseRemoteCommand(cl.command, args, util, &cl.blockCheck);
        if (!cl.remote) throw UsageError("unknown command " + cl.command.toStdString());
    }
    return cl;
}
