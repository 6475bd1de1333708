#include "park/poller/TrackerPoll.h"

#include "commands/BlockCommands.h"
#include "commands/RemoteCommands.h"
#include "common/Util.h"
#include "link/PortError.h"
#include "park/poller/TrackerLink.h"
#include "park/readings/TrackerReadings.h"
#include "rpc/CallLost.h"

#include <QJsonArray>

PollOutcome PollTracker(TrackerLink& link, const PollSteps& steps, const IClock& clock, const TIROM& golden,
                        const KeyFilter& keys) {
    using namespace PolledCommand;
    PollOutcome out;
    TRemote& r = link.Remote;
    // One command; false (and the outcome says why) when its exchange failed.
    const auto step = [&](const char* command, auto exchange, Cmd::ResultMemo* memo = nullptr) {
        CommandResult c;
        try {
            c = exchange();
        } catch (const EPortNotOpen&) { // lost while the call was under way, or before
            out.lost = true;
            const std::optional<ERPCt> proc = CallProcedure(r.Sent());
            out.error = QString::fromLatin1(proc ? Procedure(*proc).name : "call") + QStringLiteral(": ") +
                        Cmd::LostText(link.CIF);
            return false;
        }
        if (c.failed()) {
            out.lost = !link.CIF.isOpen(); // a lost port shows as a time-out
            out.error = QString::fromLatin1(Procedure(c.procedure).name) + QStringLiteral(": ") +
                        (out.lost ? Cmd::LostText(link.CIF) : Cmd::ExchangeFault(c.status));
            return false;
        }
        out.results.insert(QLatin1String(command),
                           memo ? Cmd::ResultObject(std::move(c), *memo) : Cmd::ResultObject(std::move(c)));
        return true;
    };
    if (steps.identity && !step(WhoAmI, [&] { return Cmd::WhoAmI(r, ResultForm::Named); })) return out;
    // A command whose named results are kept from poll to poll in `memo`.
    const auto kept = [&](const char* command, Cmd::ResultMemo& memo, auto exchange) {
        const QByteArray before = memo.reply; // shares its bytes until the memo takes others
        const bool done = step(
            command, [&] { return exchange(&memo); }, &memo);
        if (done && !before.isEmpty() && memo.reply.constData() == before.constData())
            for (const char*& c : out.unchangedCommands)
                if (!c) {
                    c = command;
                    break;
                }
        return done;
    };
    using Memo = Cmd::ResultMemo*;
    if (!kept(GetPos, link.position, [&](Memo m) { return Cmd::GetPos(r, ResultForm::Named, m); }))
        return out;
    if (!kept(GetSun, link.sun, [&](Memo m) { return Cmd::GetSun(r, ResultForm::Named, m); })) return out;
    if (!kept(GetAdc, link.adc, [&](Memo m) { return Cmd::GetAdc(r, ResultForm::Named, eVOLT, m); }))
        return out;
    if (steps.clock && !step(GetTime, [&] { return Cmd::GetTime(r, ResultForm::Named, clock); })) return out;
    if (steps.drift && !step(ParamsDiff, [&] { return Cmd::ParamsDiff(r, golden, keys); })) return out;
    if (steps.drift) { // as the park's diff says it: drifted where values differ
        QJsonObject& diff = out.results[QLatin1String(ParamsDiff)];
        diff.insert("status", diff["differs"].toArray().isEmpty() ? "ok" : "drifted");
    }
    out.answered = true;
    return out;
}
