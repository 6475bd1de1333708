/*
 * Reads one tracker's parameter block over its TRemote in three ways: alone, with the tracker's
 * identity as a source text, or against a golden block as filtered differences. Each way is one or
 * two exchanges made in order.
 */
#include "commands/BlockCommands.h"

#include "commands/RemoteCommands.h"
#include "params/BlockCompare.h"
#include "rpc/RPC.h"

namespace Cmd {

CommandResult ReadBlock(TRemote& r, TIROM& block) {
    CommandResult c;
    c.procedure = fGetROMP;
    // GetROMP's romstatus is not passed on; only the exchange's status and procedure go into the
    // result.
    uint32_t romstatus = 0;
    c.status = r.GetROMP(block, romstatus);
    return c;
}

CommandResult ReadTrackerBlock(TRemote& r, const QString& name, const QString& port, TIROM& block,
                               QString& source) {
    const CommandResult who = WhoAmI(r, ResultForm::Named);
    // A failed WhoAmI returns before any read, so `block` and `source` keep what the caller gave.
    if (who.failed()) return who;
    const CommandResult c = ReadBlock(r, block);
    // `source` is built whatever the read's status; the result carries that read's status.
    source = QStringLiteral("tracker RAM") + (name.isEmpty() ? QString() : QStringLiteral(" of ") + name) +
             QStringLiteral(" at ") + port + QStringLiteral(": ") + who.results["identity"].toString() +
             QStringLiteral(", version ") + who.results["version"].toString();
    return c;
}

CommandResult ParamsDiff(TRemote& r, const TIROM& golden, const KeyFilter& keys, TIROM* ram) {
    TIROM b{};
    CommandResult c = ReadBlock(r, b);
    if (c.failed()) return c;
    // `ram` gets a copy only after a good read.
    if (ram) *ram = b;
    c.results = {{"differs", keys.filtered(BlockDifferences(b, golden, QStringLiteral("tracker"),
                                                            QStringLiteral("golden")))}};
    return c;
}

} // namespace Cmd
