/*
 * Parses and runs params export, import and diff. Each side is a place (tracker RAM, the settings
 * store, the defaults) or a parameter file read at parse time; blockOf turns a side into a TIROM
 * block, going to the tracker only for RAM. Export writes one block to a file; import may merge
 * chosen keys into the target's current block, then writes the store, or writes RAM and reads it
 * back to compare; diff compares two blocks after the key filter. The result is ExitStatus Done,
 * Failed, or Drift when diff finds differences.
 */
#include "ParamsCommand.h"

#include "CliOutput.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "commands/BlockCommands.h"
#include "common/Clock.h"
#include "common/Util.h"
#include "params/BlockCompare.h"
#include "params/ParamFile.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {
ParamsCommand::Side side(const QString& arg, bool filesToo, const char* what) {
    // The word's index is cast to Place, so this order has to follow the enum's first three
    // values.
    static const QStringList places{"ram", "store", "defaults"};
    ParamsCommand::Side s;
    const qsizetype i = places.indexOf(arg);
    if (i >= 0) {
        s.place = ParamsCommand::Place(i);
        return s;
    }
    // Where files are not allowed, any other word is a usage error.
    if (!filesToo) throw UsageError(std::string(what) + " is one of ram|store|defaults");
    s.place = ParamsCommand::File;
    s.file = arg;
    // Any other argument is read as a parameter file right away, so a bad file is refused while
    // parsing.
    Gears g;
    FillGears(g);
    if (const QString fault = ReadParamFile(arg, g, s.block); !fault.isEmpty())
        throw Refused(fault.toStdString());
    return s;
}

BlockSource sourceOf(ParamsCommand::Place p) {
    switch (p) {
    case ParamsCommand::Store:
        return BlockSource::Store;
    case ParamsCommand::Defaults:
        return BlockSource::Defaults;
    // Covers Ram and File; nameOf never asks for a File's source.
    default:
        return BlockSource::Ram;
    }
}

QString nameOf(const ParamsCommand::Side& s) {
    return s.place == ParamsCommand::File ? s.file : SourceText(sourceOf(s.place));
}

// The block of one side; false (with the status printed) when the tracker's RAM could not be read.
bool blockOf(const ParamsCommand::Side& s, TParams& params, TRemote* remote, bool json, TIROM& b) {
    // Three places answer from memory; only Ram dereferences remote, which must then be non-null.
    switch (s.place) {
    case ParamsCommand::Store:
        b = params.EEData();
        return true;
    case ParamsCommand::Defaults:
        b = params.dIROM;
        return true;
    case ParamsCommand::File:
        b = s.block;
        return true;
    case ParamsCommand::Ram:
        break;
    }
    uint32_t romstatus = 0;
    const EStatus st = remote->GetROMP(b, romstatus);
    if (st == ok) return true;
    CliOutput::print(json, st, {});
    return false;
}

// The differing values: one JSON object, or a line per value ("key: A | B"); a value the
// editor shows in another unit with that value beside it ("range[0][0]: -5211 (-200°) | ...").
void printDifferences(bool json, const QString& status, const QJsonArray& diffs, const QString& nameA,
                      const QString& nameB) {
    if (json) {
        const QJsonObject o{{"status", status}, {"differs", diffs}};
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    } else {
        auto text = [](const QJsonValue& v) {
            return v.isString() ? v.toString()
                                : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        };
        auto side = [&text](const QJsonObject& o, const QString& name) {
            QString t = text(o[name]);
            // Looks for keys such as "a_degrees" or "a_percent" beside the side's value: a value
            // 128 with "a_percent" 50 prints as "128 (50%)".
            for (const auto& [word, sign] : {std::pair{"degrees", "\u00B0"}, std::pair{"percent", "%"}})
                if (const QJsonValue shown = o[name + u'_' + QLatin1String(word)]; !shown.isUndefined())
                    t += QStringLiteral(" (") + text(shown) + QString::fromUtf8(sign) + u')';
            return t;
        };
        for (const QJsonValue& d : diffs) {
            const QJsonObject o = d.toObject();
            std::printf("%s: %s | %s\n", qPrintable(o["key"].toString()), side(o, nameA).toUtf8().constData(),
                        side(o, nameB).toUtf8().constData());
        }
    }
    CliOutput::flushStdout();
}

// The differing keys joined by ", ", for the message on standard error.
QString keysOf(const QJsonArray& diffs) {
    QStringList keys;
    for (const QJsonValue& d : diffs)
        keys << d.toObject()["key"].toString();
    return keys.join(QStringLiteral(", "));
}
} // namespace

KeyFilter TakeKeyFilter(QStringList& args) {
    QString except, only;
    // After a removal i stays put, as the next argument has moved into its place; a repeated
    // option keeps its last value. ["diff","ram","--except","x","store"] becomes
    // ["diff","ram","store"] with except "x".
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] != "--except" && args[i] != "--only-keys") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError(args[i].toStdString() + " needs KEY,...");
        (args[i] == "--except" ? except : only) = args[i + 1];
        args.remove(i, 2);
    }
    KeyFilter keys;
    // set reports any fault in the two lists, which is refused here.
    if (const QString fault = keys.set(except, only); !fault.isEmpty()) throw Refused(fault.toStdString());
    return keys;
}

ParamsCommand ParseParamsCommand(const QStringList& typed) {
    ParamsCommand c;
    QStringList args = typed;
    const QString op = args.value(0);
    // The filter options are taken out first so the positional counts below hold.
    if (op == "diff" || op == "import") c.keys = TakeKeyFilter(args);
    if (op == "export") {
        c.op = ParamsCommand::Export;
        // "export FILE" alone reads the tracker's RAM.
        if (args.size() == 2) {
            c.a.place = ParamsCommand::Ram;
        } else if (args.size() == 4 && args[2] == "--from") {
            c.a = side(args[3], false, "--from");
        } else {
            throw UsageError("params export FILE [--from ram|store|defaults]");
        }
        c.exportFile = args[1];
    } else if (op == "import") {
        c.op = ParamsCommand::Import;
        if (args.size() != 4 || args[2] != "--to")
            throw UsageError("params import FILE --to ram|store [--except KEY,...] [--only-keys KEY,...]");
        // The target is parsed without files, so a file there is a usage error; defaults cannot be
        // written.
        c.b = side(args[3], false, "--to");
        if (c.b.place == ParamsCommand::Defaults) throw UsageError("--to is ram or store");
        // A place word in the FILE position parses as that place and is refused on the next line.
        c.a = side(args[1], true, "FILE");
        if (c.a.place != ParamsCommand::File) throw UsageError("params import takes a FILE");
    } else if (op == "diff") {
        c.op = ParamsCommand::Diff;
        if (args.size() != 3)
            throw UsageError("params diff A B (each ram, store, defaults or a FILE) [--except KEY,...] "
                             "[--only-keys KEY,...]");
        c.a = side(args[1], true, "A");
        c.b = side(args[2], true, "B");
    } else {
        throw UsageError("params export|import|diff");
    }
    return c;
}

int RunParams(const ParamsCommand& c, TParams& params, TRemote* remote, const QString& port,
              const IClock& clock, bool json) {
    using namespace CliOutput;
    if (c.op == ParamsCommand::Export) {
        TIROM b{};
        QString source = SourceText(sourceOf(c.a.place));
        if (c.a.place == ParamsCommand::Ram) {
            // The file names the tracker it came from.
            const CommandResult read = Cmd::ReadTrackerBlock(*remote, {}, port, b, source);
            if (read.failed()) {
                print(json, read.status, {});
                return ExitStatus::Failed;
            }
        } else if (!blockOf(c.a, params, remote, json, b)) {
            return ExitStatus::Failed;
        }
        const QString fault = WriteParamFile(c.exportFile, b, params.pGears, source, clock.now());
        if (!fault.isEmpty()) {
            printError(json, ErrorStatus, fault);
            return ExitStatus::Failed;
        }
        print(json, ok, {{"file", c.exportFile}, {"from", nameOf(c.a)}});
        return ExitStatus::Done;
    }
    if (c.op == ParamsCommand::Import) {
        // The keys left out keep the target's own values.
        TIROM block = c.a.block;
        // The target is read only when the filter leaves some keys out; merged keeps the target's
        // values for those keys.
        if (!c.keys.countsEveryKey()) {
            TIROM target{};
            if (!blockOf(c.b, params, remote, json, target)) return ExitStatus::Failed;
            block = c.keys.merged(c.a.block, target);
        }
        if (c.b.place == ParamsCommand::Store) {
            // The store is written without a read-back comparison.
            if (!params.SetEEData(block)) { // the store's error sink has said why
                printError(json, ErrorStatus, params.LastStoreError(), true);
                return ExitStatus::Failed;
            }
            print(json, ok, {{"file", c.a.file}, {"to", nameOf(c.b)}});
            return ExitStatus::Done;
        }
        // RAM is written, then read again and compared with the block sent.
        const EStatus st = remote->SetROMP(block);
        if (st != ok) {
            print(json, st, {});
            return ExitStatus::Failed;
        }
        TIROM back{};
        if (!blockOf(c.b, params, remote, json, back)) return ExitStatus::Failed;
        const QJsonArray diffs =
            BlockDifferences(block, back, QStringLiteral("sent"), QStringLiteral("read"), true);
        // Any difference is a failure: the keys go to standard error and the values are printed
        // with status "differs".
        if (!diffs.isEmpty()) {
            std::fprintf(stderr, "korvactl: the tracker's RAM read back differs from the block sent in %s\n",
                         qPrintable(keysOf(diffs)));
            printDifferences(json, QStringLiteral("differs"), diffs, QStringLiteral("sent"),
                             QStringLiteral("read"));
            return ExitStatus::Failed;
        }
        print(json, ok, {{"file", c.a.file}, {"to", nameOf(c.b)}});
        return ExitStatus::Done;
    }
    TIROM a{}, b{};
    // Short-circuit: when side A cannot be read, B is not read.
    if (!blockOf(c.a, params, remote, json, a) || !blockOf(c.b, params, remote, json, b))
        return ExitStatus::Failed;
    const QJsonArray diffs =
        c.keys.filtered(BlockDifferences(a, b, QStringLiteral("a"), QStringLiteral("b")));
    printDifferences(json, QStringLiteral("ok"), diffs, QStringLiteral("a"), QStringLiteral("b"));
    // Drift when any difference remains after the key filter, else Done.
    return diffs.isEmpty() ? ExitStatus::Done : ExitStatus::Drift;
}
