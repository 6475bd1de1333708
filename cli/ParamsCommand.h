#pragma once
// korvactl params: the parameter block as a file.
//   params export FILE [--from ram|store|defaults]
//   params import FILE --to ram|store [KEYS] (RAM: sent, read back and compared)
//   params diff A B [KEYS]                   (each ram, store, defaults or a file)
// KEYS: --except KEY,... and --only-keys KEY,... (the parameter file's key names):
// diff leaves the other keys out, import keeps the target's values of them.
// Files named on the command line are read whole while the command line is read:
// a refused file sends nothing and touches no store.

#include "commands/KeyFilter.h"
#include "params/IROM.h"

#include <QString>
#include <QStringList>

class TParams;
class TRemote;
class IClock;

struct ParamsCommand {
    enum Op { Export, Import, Diff };
    // One side of a diff, the source of an export or the target of an import.
    enum Place { Ram, Store, Defaults, File };
    struct Side {
        Place place = Ram;
        QString file;
        TIROM block{}; // a file's block, read with the command line
    };
    Op op = Export;
    Side a, b; // export: a is the source; import: a is the file, b the target; diff: A and B
    QString exportFile;
    KeyFilter keys; // diff and import

    bool needsTracker() const { return a.place == Ram || (op != Export && b.place == Ram); }
};

// Throws UsageError.
ParamsCommand ParseParamsCommand(const QStringList& args);
// Takes --except KEY,... and --only-keys KEY,... (with their values) out of args; throws
// UsageError for a key that is none of a parameter file's.
KeyFilter TakeKeyFilter(QStringList& args);

// Exit status: 0 done (diff: equal), 1 a failed exchange, an unwritable file or (import to
// RAM) a read-back that differs, 4 (diff) the blocks differ. remote: null when the command
// needs no tracker; port: its name, for the source an export names.
int RunParams(const ParamsCommand& cmd, TParams& params, TRemote* remote, const QString& port,
              const IClock& clock, bool json);
