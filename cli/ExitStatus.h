#pragma once
// korvactl's exit statuses, for every command and for a park alike. Where several
// apply, the first of 1, 3, 5, 4 wins (a failed exchange outranks a refusal: without a
// good reply there is no answer to read).

#include "commands/CommandResult.h"

namespace ExitStatus {
enum Code : int {
    Done = 0,
    Failed = 1,        // another status than ok, a file or standard output that cannot be written
    Usage = 2,         // a wrong command line, inventory or file: nothing sent, no store touched
    Port = 3,          // the port cannot be opened, or was lost
    Drift = 4,         // blocks differ (params diff; params import --dry-run on a park)
    Refused = 5,       // the exchange was ok, the tracker's own error or status result says no
    Interrupted = 130, // ended by a second SIGINT
    Terminated = 143,  // ended by a second SIGTERM
};

inline Code Of(const CommandResult& r) {
    if (r.failed()) return Failed;
    return r.refused() ? Refused : Done;
}
} // namespace ExitStatus
