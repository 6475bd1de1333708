// Any argument list through korvactl's command-line parser (the input's NUL bytes
// separate the arguments). It must not crash or throw anything but a usage error,
// and what it accepts is whole: a known command with its parsed operation, and a
// monitor time that a timer can count in milliseconds.
#include "CommandLine.h"
#include "CommandTable.h"
#include "fleet/FleetCommand.h"
#include "params/IROM.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <cstdlib>

namespace {
// put-rom reads its file while parsing. Two names stand for a block file and a short file
// in a scratch directory; an argument naming anything else that exists and is neither a plain
// file nor a directory (a device, a pipe, a file of /proc) is left out: reading it could block.
struct Scratch {
    QTemporaryDir dir;
    QString block = dir.filePath(QStringLiteral("block.bin"));
    QString shortFile = dir.filePath(QStringLiteral("short.bin"));
    Scratch() {
        QFile b(block), s(shortFile);
        if (!b.open(QIODevice::WriteOnly) || b.write(QByteArray(IROMSize, '\x01')) != IROMSize ||
            !s.open(QIODevice::WriteOnly) || s.write("abc") != 3)
            std::abort();
    }
};

bool mayBeRead(const QString& arg) {
    const QFileInfo f(arg);
    if (!f.exists()) return true;
    if (f.canonicalFilePath().startsWith(QLatin1String("/proc/"))) return false; // /proc/kmsg blocks
    return f.isFile() || f.isDir();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Scratch scratch;
    QStringList args =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QChar(0));
    for (QString& a : args) {
        if (a == QLatin1String("block.bin"))
            a = scratch.block;
        else if (a == QLatin1String("short.bin"))
            a = scratch.shortFile;
        else if (!mayBeRead(a))
            return 0;
    }
    if (IsFleetCommand(args)) {
        // The fleet's own options: what it accepts lies within their limits.
        try {
            const FleetOptions o = ParseFleetArgs(args);
            if (o.help) return 0;
            // A remote command comes with its operation; what changes a park was confirmed.
            if (o.jobs < 1 || o.jobs > FleetOptions::MaxJobs || o.perGroup < 1 || o.maxFail < 0 ||
                o.timeoutS < 1 || o.timeoutS > FleetOptions::MaxTimeoutS || o.inventory.isEmpty() ||
                o.commandText.isEmpty() ||
                (o.op == FleetOptions::Remote &&
                 (!o.remote || (FindRemoteCommand(o.remote.name.toStdString())->park == ParkUse::Writes &&
                                !o.options.yes && !o.dryRun))) ||
                (o.op == FleetOptions::ParamsImport && !o.dryRun && !o.options.yes))
                std::abort();
        } catch (const UsageError&) {
        }
        return 0;
    }
    CommandLine cl;
    try {
        cl = ParseCommandLine(args);
    } catch (const UsageError&) {
        return 0;
    }
    if (cl.version || !cl.help.isEmpty()) return 0;
    if (cl.command == QLatin1String("monitor")) {
        if (cl.monitor.seconds < -1 || cl.monitor.seconds > INT_MAX / 1000) std::abort();
    } else if (cl.command != QLatin1String("settings") && cl.command != QLatin1String("params") &&
               cl.command != QLatin1String("watch") && !cl.remote) {
        std::abort(); // any other command is a remote one and comes with its operation
    }
    return 0;
}
