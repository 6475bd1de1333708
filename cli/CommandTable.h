#pragma once
// korvactl's remote commands, the procedure each one calls, and how a park runs
// it. A procedure of the table that no command calls is named in NotOffered, or
// nothing builds.

#include "rpc/Procedures.h"

#include <array>
#include <string_view>

// What `korvactl fleet` does with a command.
enum class ParkUse {
    Reads,    // runs on every tracker chosen as it is
    Writes,   // changes the trackers: only with --yes (--dry-run lists them)
    ClockNow, // set-time: only "now", each tracker at its own turn (--if-off-by SECONDS)
};

struct RemoteCommandName {
    std::string_view name;
    ERPCt proc;
    ParkUse park;
};

inline constexpr std::array RemoteCommandNames{
    RemoteCommandName{"whoami", fWhoAmI, ParkUse::Reads},
    RemoteCommandName{"get-rom", fGetROMP, ParkUse::Reads},
    RemoteCommandName{"put-rom", fSetROMP, ParkUse::Writes},
    RemoteCommandName{"flash", fROMPrw, ParkUse::Writes},
    RemoteCommandName{"get-time", fGetDateTime, ParkUse::Reads},
    RemoteCommandName{"set-time", fSetDateTime, ParkUse::ClockNow},
    RemoteCommandName{"get-mode", fGetMode, ParkUse::Reads},
    RemoteCommandName{"set-mode", fSetMode, ParkUse::Writes},
    RemoteCommandName{"set-pos", fSetPos, ParkUse::Writes},
    RemoteCommandName{"get-pos", fGetPos, ParkUse::Reads},
    RemoteCommandName{"get-sun", fGetSun, ParkUse::Reads},
    RemoteCommandName{"get-mem", fGetMem, ParkUse::Reads},
    RemoteCommandName{"set-mem", fSetMem, ParkUse::Writes},
    RemoteCommandName{"find-zero", fFindZero, ParkUse::Writes},
    RemoteCommandName{"chk-axis", fChkAxis, ParkUse::Reads},
    // Reads an entry; N = -1 clears the log, which asks for --yes everywhere.
    RemoteCommandName{"get-log", fGetLog, ParkUse::Reads},
    RemoteCommandName{"run-motors", fRunMot, ParkUse::Writes},
    RemoteCommandName{"get-adc", fGetADC, ParkUse::Reads},
    RemoteCommandName{"set-log-level", fSetLogMode, ParkUse::Writes},
};

// Procedures the controller does not serve: no command calls them.
inline constexpr std::array NotOffered{fChkZero};

constexpr const RemoteCommandName* FindRemoteCommand(std::string_view name) {
    for (const auto& c : RemoteCommandNames)
        if (c.name == name) return &c;
    return nullptr;
}
constexpr bool IsRemoteCommand(std::string_view name) {
    return FindRemoteCommand(name) != nullptr;
}

static_assert(
    [] {
        for (size_t p = 0; p < ProcedureCount; ++p) {
            bool named = false;
            for (const auto& c : RemoteCommandNames)
                named = named || c.proc == p;
            for (ERPCt n : NotOffered)
                named = named || n == p;
            if (!named) return false;
        }
        return true;
    }(),
    "every procedure has a korvactl command, or is named as not offered");
