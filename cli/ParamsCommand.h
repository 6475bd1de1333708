#pragma once
// korvactl params: the parameter block as a file.
//   params export FILE [--from ram|store|defaults]
//   params import FILE --to ram|store   (RAM: sent, read back and compared)
//   params diff A B                     (each ram, store, defaults or a file)
// Files named on the command line are read whole while the command line is read:
// a refused file sends nothing and touches no store.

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

    bool needsTracker() const { return a.place == Ram || (op != Export && b.place == Ram); }
};

// Throws UsageError.
ParamsCommand ParseParamsCommand(const QStringList& args);

// Exit codes: export and import 0 done, 1 a failed exchange, an unwritable file or (import
// to RAM) a read-back that differs; diff 0 equal, 1 different, 2 a side that could not be
// read. remote: null when the command needs no tracker.
int RunParams(const ParamsCommand& cmd, TParams& params, TRemote* remote, const IClock& clock, bool json);
