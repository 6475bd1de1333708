#pragma once
// Records, enumerations and constants shared by every subsystem of KorvaCfg2.
// Every enumeration is one unsigned byte; values that travel to the tracker are
// widened to 32-bit words by the remote procedure client.

#include <cstdint>

// Result of every exchange with the tracker. Values below rtimeout mean that a
// packet arrived; rtimeout and rpending mean that none did.
enum EStatus : uint8_t { ok, argerr, chkserr, cmderror, verserror, iderror, bcerror, rtimeout, rpending };

// Level of a message of the program's own terminal log, and the local log level.
enum TErrSeverty : uint8_t { Severe, Short, Extensive };

// Log level of the tracker's controller.
enum TRemoteLevel : uint8_t { eSEVERE, eSHORT, eEXTENSIVE };

enum Emode : uint8_t { INIT, SUN, CLOCK, REMOTE };
enum Esubm : uint8_t { DAY, EVENING, NEARZERO, WAITZERO, REWIND, MORNING };
enum Ecosys : uint8_t { ASTRO, TRACKER };
enum ESig : uint8_t { eRAW, eVOLT, ePHYS };

static_assert(sizeof(EStatus) == 1 && sizeof(TErrSeverty) == 1 && sizeof(Emode) == 1);

using Single4 = float[4];
using Int4 = int32_t[4];

// Calendar date and time as it crosses the wire: seven little-endian 32-bit words.
struct TRTC {
    uint32_t yy = 0; // year (modulo 100 when filled from the PC clock)
    uint32_t mm = 0; // month 1..12
    uint32_t dd = 0; // day of month
    uint32_t ho = 0; // hour 0..23
    uint32_t mi = 0;
    uint32_t se = 0;
    uint32_t dw = 0; // day of week, 1 = Sunday .. 7 = Saturday
};
static_assert(sizeof(TRTC) == 28);
using PRTC = TRTC*;

constexpr uint8_t stx = 0x02;
constexpr uint8_t etx = 0x03;
constexpr uint8_t del = 0x10;
constexpr uint8_t nul = 0x00;
constexpr int Maxbc = 999;
constexpr int Maxlb = 256;

constexpr double DEG2RAD = 0.01745329252;
constexpr double RAD2DEG = 57.295779513;
constexpr double DEG2EC = 9380.0 / 360.0;
constexpr double EC2DEG = 360.0 / 9380.0;

// The terminal line being assembled from the text between frames.
struct TCurLine {
    uint32_t cc = 0;
    char16_t lb[Maxlb + 1] = {};
    char16_t lc = 0;
};

// Packet buffer shared by the link and the call engine.
struct TPack {
    uint32_t bc = 0;
    uint8_t user[Maxbc + 1] = {};
    uint8_t chs = 0;
    EStatus st = ok;
};
using TPackP = TPack*;

// Axis status flags of the axis check: low byte PA, second byte SA.
constexpr uint32_t PAccwsearch = 0x0001;
constexpr uint32_t PAcwsearch = 0x0002;
constexpr uint32_t PAzeronotfound = 0x0004;
constexpr uint32_t PAzerofound = 0x0008;
constexpr uint32_t PAhe_mismatch = 0x0010;
constexpr uint32_t PAposvalid = 0x0020;
constexpr uint32_t SAccwsearch = 0x0100;
constexpr uint32_t SAcwsearch = 0x0200;
constexpr uint32_t SAzeronotfound = 0x0400;
constexpr uint32_t SAzerofound = 0x0800;
constexpr uint32_t SAhe_mismatch = 0x1000;
constexpr uint32_t SAposvalid = 0x2000;
