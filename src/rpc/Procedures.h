#pragma once
// The tracker's remote procedures, one row each: number, name, the bytes of
// arguments a call carries, the bytes of results a reply carries at least, and
// whether the reply ends in a text (whose length word is the last word of those
// results). The call engine, the reply decoding, the virtual tracker and
// korvactl all read this table; a procedure is added here and nowhere else.

#include "common/AT91def.h"
#include "params/IROM.h"

#include <array>
#include <cstddef>
#include <cstdint>

// X(enumerator, name, argument bytes, result bytes, reply ends in a text)
#define KORVA_PROCEDURES(X)                                                                                    \
    X(fWhoAmI, "WhoAmI", 0, 8, true) /* version, text length */                                              \
    X(fSetROMP, "SetROMP", IROMSize, 0, false)                                                                 \
    X(fGetROMP, "GetROMP", 0, IROMSize + 4, false) /* the block, its status word */                           \
    X(fROMPrw, "ROMPrw", 4, 4, false)                                                                          \
    X(fSetDateTime, "SetDateTime", sizeof(TRTC), 0, false)                                                     \
    X(fGetDateTime, "GetDateTime", 0, sizeof(TRTC), false)                                                     \
    X(fSetMode, "SetMode", 4, 4, false)                                                                        \
    X(fGetMode, "GetMode", 0, 8, false)                                                                        \
    X(fSetPos, "SetPos", 12, 4, false)                                                                         \
    X(fGetPos, "GetPos", 0, 60, false)                                                                         \
    X(fGetSun, "GetSun", 0, 16, false)                                                                         \
    X(fGetMem, "GetMem", 8, 4, false)                                                                          \
    X(fSetMem, "SetMem", 12, 12, false)                                                                        \
    X(fFindZero, "FindZero", 4, 4, false)                                                                      \
    X(fChkZero, "ChkZero", 0, 0, false)                                                                        \
    X(fChkAxis, "ChkAxis", 0, 4, false)                                                                        \
    X(fGetLog, "GetLog", 4, 4, true) /* text length */                                                        \
    X(fRunMot, "RunMot", 12, 0, false)                                                                         \
    X(fGetADC, "GetADC", 4, 32, false)                                                                         \
    X(fSetLogMode, "SetLogMode", 4, 4, false)

#define KORVA_PROC_ENUM(e, name, args, results, text) e,
enum ERPCt : uint8_t { KORVA_PROCEDURES(KORVA_PROC_ENUM) };
#undef KORVA_PROC_ENUM

struct ProcedureInfo {
    ERPCt proc;
    const char* name;
    uint32_t argBytes;
    uint32_t resultBytes; // at least; for a text, up to and including its length word
    bool endsInText;
};

#define KORVA_PROC_ROW(e, name, args, results, text) ProcedureInfo{e, name, uint32_t(args), uint32_t(results), text},
inline constexpr std::array Procedures{KORVA_PROCEDURES(KORVA_PROC_ROW)};
#undef KORVA_PROC_ROW

inline constexpr size_t ProcedureCount = Procedures.size();

// True for a procedure number of the table (the call header carries any 32-bit number).
constexpr bool KnownProcedure(uint32_t proc) { return proc < ProcedureCount; }
constexpr const ProcedureInfo& Procedure(ERPCt proc) { return Procedures[proc]; }
