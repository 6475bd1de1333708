#pragma once
// korvactl's remote commands and the procedure each one calls. A procedure of
// the table that no command calls is named in NotOffered, or nothing builds.

#include "rpc/Procedures.h"

#include <array>
#include <string_view>

struct RemoteCommandName {
    std::string_view name;
    ERPCt proc;
};

inline constexpr std::array RemoteCommandNames{
    RemoteCommandName{"whoami", fWhoAmI},       RemoteCommandName{"get-rom", fGetROMP},
    RemoteCommandName{"put-rom", fSetROMP},     RemoteCommandName{"flash", fROMPrw},
    RemoteCommandName{"get-time", fGetDateTime}, RemoteCommandName{"set-time", fSetDateTime},
    RemoteCommandName{"get-mode", fGetMode},     RemoteCommandName{"set-mode", fSetMode},
    RemoteCommandName{"set-pos", fSetPos},       RemoteCommandName{"get-pos", fGetPos},
    RemoteCommandName{"get-sun", fGetSun},       RemoteCommandName{"get-mem", fGetMem},
    RemoteCommandName{"set-mem", fSetMem},       RemoteCommandName{"find-zero", fFindZero},
    RemoteCommandName{"chk-axis", fChkAxis},     RemoteCommandName{"get-log", fGetLog},
    RemoteCommandName{"run-motors", fRunMot},    RemoteCommandName{"get-adc", fGetADC},
    RemoteCommandName{"set-log-level", fSetLogMode},
};

// Procedures the controller does not serve: no command calls them.
inline constexpr std::array NotOffered{fChkZero};

constexpr bool IsRemoteCommand(std::string_view name) {
    for (const auto& c : RemoteCommandNames)
        if (c.name == name) return true;
    return false;
}

static_assert([] {
    for (size_t p = 0; p < ProcedureCount; ++p) {
        bool named = false;
        for (const auto& c : RemoteCommandNames) named = named || c.proc == p;
        for (ERPCt n : NotOffered) named = named || n == p;
        if (!named) return false;
    }
    return true;
}(), "every procedure has a korvactl command, or is named as not offered");
