/*
 * Holds korvactl's help as a compile-time table of per-command entries and assembles it into the
 * full help page and into one command's help. Each entry pairs a command name with its synopsis
 * lines and its paragraph. paragraph() puts a chosen lead before each synopsis line and six spaces
 * before each paragraph line. FullHelp wraps every entry, in table order, between the fixed Head
 * and Tail. CommandHelpText picks one entry by exact name and appends an options line chosen for
 * fleet, for serve, or for any other command. Two static_asserts stop the build when a paragraph
 * line starts with "-" or when a name in RemoteCommandNames has no entry.
 */
#include "CommandHelp.h"

#include "CommandTable.h"

#include <array>
#include <string_view>

namespace {
// One command's entry. All three fields view string literals, so the whole table can be constexpr
// and scanned inside static_assert; text() turns a field into a QString only when help is built.
struct CommandHelp {
    // Compared exactly, case included, with the word CommandHelpText receives and with each name
    // in RemoteCommandNames. The table's order, not the name, decides where the entry appears in
    // FullHelp and HelpCommands.
    std::string_view name;
    // May hold several lines separated by "\n", as params does with three. paragraph() gives each
    // line the same lead, so in a command's own help each form becomes a separate "Usage: korvactl
    // [OPTIONS] ..." line.
    std::string_view synopsis; // lines after "korvactl [OPTIONS] "
    // Split at "\n", with each line printed after six spaces. The text must not end in "\n",
    // because the split would then yield an empty last element and print a line of spaces only.
    std::string_view text;     // the paragraph, its lines as shown; no line begins with "-"
};

// The manual page is made from this text (help2man): option names stand inside lines only.
constexpr std::array Help{
    CommandHelp{"whoami", "whoami",
                "Asks the controller for its version and identification text. Results:\n"
                "version (hexadecimal), identity. Exit status: 0, 1, 3.\n"
                "Example: korvactl whoami"},
    CommandHelp{"get-rom", "get-rom [--out FILE]",
                "Reads the parameter block in the tracker's RAM. Results: irom (its 148\n"
                "bytes in hexadecimal), romstatus (the controller's status word of the\n"
                "block), file. With --out the 148 bytes are also written into FILE.\n"
                "Exit status: 0, 1 (also FILE cannot be written), 2, 3.\n"
                "Example: korvactl get-rom --out block.bin"},
    CommandHelp{"put-rom", "put-rom FILE",
                "Sends the 148 bytes of FILE (as get-rom --out writes them) to the\n"
                "tracker's RAM as its parameter block; params import takes a parameter\n"
                "file instead. No results. Exit status: 0, 1, 2 (FILE is no block), 3.\n"
                "Example: korvactl put-rom block.bin"},
    CommandHelp{"flash", "flash read|write|erase --yes",
                "read loads the flash copy of the parameter block into RAM, write\n"
                "stores the RAM block in flash, erase clears the flash copy (it cannot\n"
                "be undone: only with --yes). Results: operation, error (0: done).\n"
                "Exit status: 0, 1, 2, 3, 5 when error is not 0.\n"
                "Example: korvactl flash write"},
    CommandHelp{"get-time", "get-time",
                "Reads the controller's clock. Results: datetime (ISO 8601, the\n"
                "two-digit year read as 20YY), weekday.number (1 Sunday .. 7 Saturday)\n"
                "and weekday.name, offset (the controller's clock minus this\n"
                "computer's, in seconds; null for a date that does not exist).\n"
                "Exit status: 0, 1, 3.\n"
                "Example: korvactl get-time"},
    CommandHelp{"set-time", "set-time now [--if-off-by SECONDS] | YY MM DD HO MI SE DW",
                "Sets the controller's clock to this computer's local time (now), or\n"
                "to the fields given, checked as \"Time & Date\" checks them (a\n"
                "four-digit year sends its last two digits; DW 1 Sunday .. 7\n"
                "Saturday). Results: datetime and weekday as sent. With --if-off-by the\n"
                "clock is read first and set only when it is off by more than SECONDS;\n"
                "then also offset (before) and set (true or false). Exit status: 0, 1,\n"
                "2, 3.\n"
                "Example: korvactl set-time now --if-off-by 5"},
    CommandHelp{"get-mode", "get-mode",
                "Reads the operating mode and sub-mode. Results: mode and submode,\n"
                "each with number and name (modes INIT 0, SUN 1, CLOCK 2, REMOTE 3,\n"
                "TEST 4; sub-modes DAY 0, EVENING 1, NEARZERO 2, WAITZERO 3, REWIND 4,\n"
                "MORNING 5). Exit status: 0, 1, 3.\n"
                "Example: korvactl get-mode"},
    CommandHelp{"set-mode", "set-mode MODE",
                "Sends the operating mode MODE, 0 .. 4 or its name (INIT, SUN, CLOCK,\n"
                "REMOTE, TEST). Results: mode, err (0 Mode sent, 1 mode is INIT\n"
                "already, another value illegal Mode sent). Exit status: 0, 1, 2, 3,\n"
                "5 when err is not 0.\n"
                "Example: korvactl set-mode REMOTE"},
    CommandHelp{"set-pos", "set-pos [--astro] PA SA",
                "Sends a target position in degrees: tracker co-ordinates, or\n"
                "astronomical ones with --astro. Each axis must lie within the travel\n"
                "range of the stored parameter block; it is rounded to three decimals as\n"
                "\"Positions and Modes\" sends it. Results: system, target.pa and\n"
                "target.sa (degrees, as sent), err. Exit status: 0, 1, 2, 3, 5 when err\n"
                "is not 0 (the tracker refused the target: beyond its own travel range,\n"
                "or not in REMOTE or TEST mode).\n"
                "Example: korvactl set-pos 12.5 20.75"},
    CommandHelp{"get-pos", "get-pos",
                "Reads the target and current positions. Results: mode and submode\n"
                "(number, name); target.astro, target.tracker, current.astro and\n"
                "current.tracker, each with pa and sa in degrees; encoder and hall\n"
                "(counts), each with pa and sa; flags.value (hexadecimal) and\n"
                "flags.set (the names of the flags set). Exit status: 0, 1, 3.\n"
                "Example: korvactl get-pos"},
    CommandHelp{"get-sun", "get-sun",
                "Reads the sun sensor's four quadrant values. Results: q0, q1, q2, q3\n"
                "and their sum. Exit status: 0, 1, 3.\n"
                "Example: korvactl get-sun"},
    CommandHelp{"get-mem", "get-mem ADDR SIZE",
                "Reads SIZE bytes (1, 2 or 4) of the controller's memory at ADDR,\n"
                "decimal or hexadecimal after 0x or $. Results: address (hexadecimal),\n"
                "size, value, and hex (the value in 2 x SIZE hexadecimal digits).\n"
                "Exit status: 0, 1, 2, 3.\n"
                "Example: korvactl get-mem 0x20000000 4"},
    CommandHelp{"set-mem", "set-mem ADDR CODE VALUE",
                "Writes VALUE (32 bits, decimal or hexadecimal after 0x or $) at ADDR\n"
                "(not 0) with the size code CODE, as \"SetMem\" sends it (4, or the\n"
                "negative code of a read-back). Results: the controller's answer:\n"
                "address, code, value and hex. Exit status: 0, 1, 2, 3, 5 when it\n"
                "answers another address or size code than was sent.\n"
                "Example: korvactl set-mem 0x20000040 4 0x12345678"},
    CommandHelp{"find-zero", "find-zero CODE",
                "Starts zero searches; CODE adds 0x001 (PA ccw) or 0x002 (PA cw) and\n"
                "0x100 (SA ccw) or 0x200 (SA cw). Results: search.value and search.set\n"
                "(the code and the searches it names), ercode. Exit status: 0, 1, 2, 3,\n"
                "5 when ercode is not 0.\n"
                "Example: korvactl find-zero 0x101"},
    CommandHelp{"chk-axis", "chk-axis",
                "Reads the axis status. Results: axisstatus.value (hexadecimal) and\n"
                "axisstatus.set (the names of the flags set). Exit status: 0, 1, 3.\n"
                "Example: korvactl chk-axis"},
    CommandHelp{"get-log", "get-log N",
                "Reads entry N of the controller's message log, 0 being the first;\n"
                "N = -1 clears the log, only with --yes. Results: text (empty past\n"
                "the last entry). Exit status: 0, 1, 2, 3.\n"
                "Example: korvactl get-log 0"},
    CommandHelp{"run-motors", "run-motors FLAG PA SA",
                "Runs (FLAG 1) or stops (FLAG 0) both motors with the drive values PA\n"
                "and SA from -1000 to 1000, sent multiplied by 1000 as \"Run\" sends\n"
                "them. No results. Exit status: 0, 1, 2, 3.\n"
                "Example: korvactl run-motors 1 100 -100"},
    CommandHelp{"get-adc", "get-adc raw|volts|physical",
                "Reads the eight analogue signals, converted by the controller as\n"
                "chosen. Results: conversion; signals.powersupply, .temperature,\n"
                ".current_pa, .current_sa, .sun_q0 .. .sun_q3; units (raw: counts;\n"
                "volts: V; physical: V, degrees Celsius, A, A, the quadrants plain).\n"
                "Exit status: 0, 1, 2, 3.\n"
                "Example: korvactl get-adc physical"},
    CommandHelp{"set-log-level", "set-log-level LEVEL",
                "Sets the controller's log level, 0 eSEVERE, 1 eSHORT or 2 eEXTENSIVE.\n"
                "Results: level and previous, each with number and name. Exit status:\n"
                "0, 1, 2, 3.\n"
                "Example: korvactl set-log-level 1"},
    CommandHelp{"settings", "settings",
                "Shows every value of the settings store with its type; at a first\n"
                "start it stores the starting settings first. It and params import\n"
                "to the store are the commands that write the store: every other one\n"
                "only reads it. Exit status: 0, 1 (the store cannot be written), 2.\n"
                "Example: korvactl settings --json"},
    CommandHelp{"monitor", "monitor [--seconds N] [--record [DIR] | --dir DIR] [--no-reconnect]",
                "Shows the controller's text lines on standard output until N seconds\n"
                "have passed or a signal ends it; the link's messages (port lost, open\n"
                "again) go to standard error. With --record the lines are also\n"
                "recorded into files in DIR, or in the recording folder of the settings\n"
                "store. A lost port is opened again once a second; with --no-reconnect\n"
                "the monitor ends. Exit status: 0, 1 (the recording cannot be\n"
                "written), 2, 3 (also: lost with --no-reconnect).\n"
                "Example: korvactl monitor --seconds 60 --record /tmp"},
    CommandHelp{"watch", "watch --interval S [--csv FILE] [--seconds N]",
                "Reads positions and the sun sensor every S seconds (0.1 .. 86400),\n"
                "as the live plots do, and prints each sample as a CSV line, or writes\n"
                "them into FILE, until N seconds have passed or a signal ends it.\n"
                "Exit status: 0, 1 (FILE cannot be written), 2, 3.\n"
                "Example: korvactl watch --interval 1 --csv track.csv"},
    CommandHelp{"params",
                "params export FILE [--from ram|store|defaults]\n"
                "params import FILE --to ram|store [--except KEY,...] [--only-keys KEY,...]\n"
                "params diff A B [--except KEY,...] [--only-keys KEY,...]",
                "The parameter block as a parameter file: export writes the block of\n"
                "the tracker's RAM (the file names the tracker: port, identity,\n"
                "version), or the stored copy, or the defaults, into FILE; import sends\n"
                "the block of FILE to the tracker's RAM (read back and compared) or\n"
                "puts it into the settings store; diff lists the values in which A and\n"
                "B (each ram, store, defaults or a FILE) differ, and beside a raw value\n"
                "its value in the editor's unit (degrees, percent). KEY is a key of the\n"
                "parameter file (serno, aofs, sofs, site, ...): diff leaves the keys\n"
                "of --except out (or compares only those of --only-keys), import keeps\n"
                "the target's own values of them. Exit status: export and import 0, 1\n"
                "(also a RAM block read back that differs), 2, 3; diff 0 equal, 4\n"
                "different, 1 (a side that cannot be read), 2, 3.\n"
                "Example: korvactl params diff ram store --except serno,aofs,sofs,alp,site"},
    CommandHelp{"fleet", "fleet INVENTORY [OPTIONS] COMMAND [ARGS]",
                "Runs COMMAND on every tracker of INVENTORY, several at once. The\n"
                "inventory names one tracker a line: NAME PORT [GROUP] (GROUP: the\n"
                "gateway or line it shares), or CSV under the header name,port,group.\n"
                "COMMAND is any remote command above, with the same arguments, checks\n"
                "and results: reads run as they are; commands that change the trackers\n"
                "(put-rom, flash, set-mode, set-pos, set-mem, find-zero, run-motors,\n"
                "set-log-level) run only with --yes, and with --dry-run list the\n"
                "trackers they would touch; set-time takes only now, each tracker at\n"
                "its own turn (with --if-off-by SECONDS only clocks off by more);\n"
                "get-rom takes no --out. Or one of: params export DIR (NAME.json each\n"
                "in a new folder DIR/korva-export-YYYYMMDD_HHMMSS); params diff\n"
                "GOLDEN; params import GOLDEN --to ram with --yes\n"
                "(every block saved first into --backup DIR, by default a new folder\n"
                "korva-backup-YYYYMMDD_HHMMSS) or --dry-run (what would change); diff\n"
                "and import take --except KEY,... and --only-keys KEY,... as params\n"
                "does. Options: --jobs N trackers at once (16); --per-group N trackers\n"
                "of one group at once (1); --max-fail N starts no more trackers after N\n"
                "failures; --timeout-s S each tracker's deadline (30); --timeout MS\n"
                "the reply time-out of a port that names none (default: from the\n"
                "line); --only NAME,... and --group G choose a part of the park;\n"
                "with --json each tracker's result is printed as it is done: the\n"
                "command's JSON object with tracker, group,\n"
                "port, seconds and, where it failed, error. Without --json a table\n"
                "follows at the end. Exit status: 0, 1 (a tracker failed or was not\n"
                "started), 2 (nothing sent), 4 (drift), 5 (a tracker refused).\n"
                "Example: korvactl fleet park.txt --group gw-north-1 --yes set-pos 0 45"},
    CommandHelp{"serve", "serve INVENTORY [OPTIONS]",
                "Watches a park: keeps a line to every tracker of INVENTORY (read as\n"
                "fleet reads it) and asks each one every S seconds of --interval S\n"
                "(10), the park's asks spread over the interval, the tracker waiting\n"
                "longest first: get-pos, get-sun and get-adc volts each time; get-time\n"
                "every tenth time; with --golden FILE also params diff FILE every S\n"
                "seconds of --drift-interval S (3600), leaving out the keys of --except\n"
                "KEY,... (or taking only those of --only-keys KEY,...); on a new\n"
                "connection whoami, get-time and params diff at once. A tracker that\n"
                "fails is asked again after the interval, then after twice as long each\n"
                "time, at most 5 minutes apart. With --jobs N, N threads ask, each\n"
                "keeping its share of the lines (by default one thread per 16 trackers,\n"
                "at least 16); with --per-group N, at most N of them the trackers of\n"
                "one group (1). Serves over HTTP on the ADDR:PORT of --listen ADDR:PORT\n"
                "(127.0.0.1:9877): GET /metrics (Prometheus' text format), GET\n"
                "/trackers.json (each tracker's up, last_seen, error and the last\n"
                "result of each command as its JSON object), GET /healthz (503 and why\n"
                "when the poller stalls or no tracker answers); nothing that\n"
                "comes over HTTP reaches a tracker. Runs until SIGINT or SIGTERM, then\n"
                "closes every line. Exit status: 0 (ended by a signal), 1 (cannot\n"
                "listen on ADDR:PORT), 2 (nothing started).\n"
                "Example: korvactl serve park.txt --interval 10 --listen 127.0.0.1:9877"},
    CommandHelp{"help", "help [COMMAND]",
                "Prints this help, or the paragraph of COMMAND, as COMMAND --help does.\n"
                "Exit status: 0, 2 (no such COMMAND).\n"
                "Example: korvactl help set-pos"},
};

// Linear search of the table by exact name. It is constexpr so that the second static_assert can
// run it while compiling, and the search costs nothing at run time.
constexpr bool hasHelp(std::string_view name) {
    for (const CommandHelp& h : Help)
        if (h.name == name) return true;
    return false;
}
// help2man would take a line that begins with "-" for an option.
static_assert(
    [] {
        // Walks every character of every paragraph. A "-" at the very start of a text, or right
        // after a newline, makes the lambda return false and stops the build with the message
        // below. A "-" later in a line passes: get-log's line "N = -1 clears the log" starts with
        // "N". Synopsis lines are not checked.
        for (const CommandHelp& h : Help)
            for (size_t i = 0; i < h.text.size(); ++i)
                if (h.text[i] == '-' && (i == 0 || h.text[i - 1] == '\n')) return false;
        return true;
    }(),
    "no help line begins with \"-\"");
// Checks one direction only: each name in RemoteCommandNames must have an entry, so adding a
// remote command without a help paragraph fails to compile. An entry whose name is not in
// RemoteCommandNames is not rejected.
static_assert(
    [] {
        // auto leaves the element type to RemoteCommandNames. The loop only needs each element to
        // have a name member that hasHelp can take as a std::string_view.
        for (const auto& c : RemoteCommandNames)
            if (!hasHelp(c.name)) return false;
        return true;
    }(),
    "every remote command has a help paragraph");

// Converts a table field using its explicit length, because a string_view carries a size and need
// not end in a null character. The bytes are read as UTF-8.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Builds one help block: each synopsis line after lead, then each paragraph line after six spaces,
// every line ending in "\n". With lead "  ", the whoami entry gives "  whoami" and then "
// Asks the controller for its version..." and its remaining lines. With the Usage lead, the same
// entry starts "Usage: korvactl [OPTIONS] whoami". No blank line is added after a block, so blocks
// joined by FullHelp follow each other directly.
QString paragraph(const CommandHelp& h, const QString& lead) {
    QString out;
    for (const QString& line : text(h.synopsis).split(u'\n'))
        out += lead + line + u'\n';
    for (const QString& line : text(h.text).split(u'\n'))
        out += QStringLiteral("      ") + line + u'\n';
    return out;
}

// Fixed start of the full help: the usage lines, the output format and the global options, ending
// with "Commands:\n" so the first paragraph follows straight after it. The static_asserts check
// only the table, not this text, whose option lines start with spaces before their "-". FullHelp
// reads it with fromLatin1, which suits its plain ASCII.
const char* const Head = "Usage: korvactl [OPTIONS] COMMAND [ARGS]\n"
                         "  or:  korvactl help [COMMAND] | COMMAND --help | --help | --version\n"
                         "Talks to a two-axis solar tracker over its serial line: each command is one\n"
                         "exchange with the controller (monitor and watch run until stopped). Options may\n"
                         "stand anywhere on the line. The results are printed as \"status: STATUS\" and\n"
                         "one line \"NAME: VALUE [UNIT]\" each, names of nested results joined by dots\n"
                         "(target.astro.pa); with --json as one JSON object with \"status\", the results\n"
                         "by name and \"units\" (the unit of a value, or of the values of an object).\n"
                         "Numbers are printed in the C locale, 32-bit floats with the digits a float\n"
                         "holds. When the tracker refuses, \"refused\" names what it answered.\n"
                         "\n"
                         "Options:\n"
                         "  --port NAME   the serial port or device path (default: the port in the\n"
                         "                settings store)\n"
                         "  --json        print each result as one JSON object on one line\n"
                         "  --raw         print the results as the procedures return them, under their\n"
                         "                own names (radians, counts, arrays)\n"
                         "  --timeout MS  the reply time-out, 100 to 5000 ms, for a port that names none\n"
                         "                (default: 100 ms and the time the call and its reply take on\n"
                         "                the line at the port's baud rate)\n"
                         "  --yes         do what cannot be undone (flash erase, get-log -1) or what\n"
                         "                changes a park (fleet)\n"
                         "  --help        print this help, or with a command its help, and exit\n"
                         "  --version     print the version and exit\n"
                         "\n"
                         "Commands:\n";

// Fixed end of the full help, listing the exit statuses shared by every command. Its leading "\n"
// leaves a blank line between the last paragraph, which already ends in its own newline, and "Exit
// status:".
const char* const Tail = "\n"
                         "Exit status:\n"
                         "  0  done (params diff: the blocks are equal)\n"
                         "  1  the exchange failed (no answer, a bad checksum, ...), or a file or the\n"
                         "     standard output could not be written (fleet: a tracker failed or was\n"
                         "     not started)\n"
                         "  2  a usage error: nothing was sent and the settings store is untouched\n"
                         "     (with --json also a line {\"status\": \"usage\", \"error\": ...})\n"
                         "  3  the port cannot be opened or was lost (monitor: only with --no-reconnect);\n"
                         "     when a call had gone out, the message says so: the tracker may have done\n"
                         "     it, read it back\n"
                         "  4  the blocks differ (params diff, on a park too; fleet params import\n"
                         "     --dry-run)\n"
                         "  5  the tracker refused: the exchange went well, but its error or status\n"
                         "     result says it did not do what was asked; standard error and the\n"
                         "     result \"refused\" name the procedure and the value it answered\n"
                         "  130, 143  ended by a second SIGINT or SIGTERM\n"
                         "The same for every command, fleet too; where several apply, 1 comes before\n"
                         "3, 5 and 4.\n";
} // namespace

// Builds Head, then every entry in table order with the two-space lead, then Tail. whoami's block
// therefore comes first and help's comes last, and the whole page is rebuilt on each call.
QString FullHelp() {
    QString out = QString::fromLatin1(Head);
    for (const CommandHelp& h : Help)
        out += paragraph(h, QStringLiteral("  "));
    return out + QString::fromLatin1(Tail);
}

// Looks the command up by exact name and returns its block under "Usage: korvactl [OPTIONS] ",
// followed by one options line. fleet's line names --json, --raw, --yes and --timeout but not
// --port. serve's line names only --json. Every other command gets the line with --port. For
// "set-pos" the result starts "Usage: korvactl [OPTIONS] set-pos [--astro] PA SA", then its
// paragraph.
QString CommandHelpText(const QString& command) {
    for (const CommandHelp& h : Help)
        if (text(h.name) == command)
            return paragraph(h, QStringLiteral("Usage: korvactl [OPTIONS] ")) +
                   (h.name == "fleet"
                        ? QStringLiteral("Options: --json, --raw, --yes, --timeout MS; exit status 2 for a usage "
                                         "error.\n")
                    : h.name == "serve"
                        ? QStringLiteral("Options: --json (a usage error as a JSON line too); exit "
                                         "status 2 for a usage error.\n")
                        : QStringLiteral(
                              "Options: --port NAME, --timeout MS, --json, --raw, --yes; exit status 2 for a "
                              "usage error.\n"));
    // No entry matched, for example because the name was empty or written in a different case. The
    // result is then an empty string, while every match returns at least a Usage line.
    return {};
}

// The names of all entries, in the same table order that FullHelp prints them in.
QStringList HelpCommands() {
    QStringList names;
    for (const CommandHelp& h : Help)
        names << text(h.name);
    return names;
}
