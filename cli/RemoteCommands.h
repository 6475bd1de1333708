#pragma once
// One function per remote command of korvactl: the exchange with the tracker and
// its results by name, nothing printed. A caller with several trackers runs the
// same function on each one's TRemote. Arguments arrive checked (Commands.h).
//
// Named results (ResultForm::Named) use the operator's units: angles in degrees,
// counts, flags in hexadecimal with the names of the flags set, modes by number
// and name, the clock as an ISO date and time; an object "units" names the unit of
// a value or of an object of values. ResultForm::Raw gives the procedure's own
// results under its own names (radians, arrays).

#include "CommandResult.h"

#include <QString>
#include <cstdint>

class TRemote;
struct TIROM;

namespace Cmd {
CommandResult WhoAmI(TRemote& r, ResultForm form);
// outFile: also written with the block's 148 bytes (empty: none).
CommandResult GetRom(TRemote& r, ResultForm form, const QString& outFile = {});
CommandResult PutRom(TRemote& r, const TIROM& block);
// op: 0 read (flash to RAM), 1 write (RAM to flash), 2 erase.
CommandResult Flash(TRemote& r, ResultForm form, uint32_t op);
CommandResult GetTime(TRemote& r, ResultForm form);
CommandResult SetTime(TRemote& r, ResultForm form, const TRTC& t);
CommandResult GetMode(TRemote& r, ResultForm form);
CommandResult SetMode(TRemote& r, ResultForm form, uint32_t mode);
// The target in degrees as it is sent (checked and rounded as "Positions and Modes" does).
CommandResult SetPos(TRemote& r, ResultForm form, Ecosys cosys, float paDeg, float saDeg);
CommandResult GetPos(TRemote& r, ResultForm form);
CommandResult GetSun(TRemote& r, ResultForm form);
CommandResult GetMem(TRemote& r, ResultForm form, uint32_t adr, uint32_t size);
CommandResult SetMem(TRemote& r, ResultForm form, uint32_t adr, int32_t code, int32_t value);
CommandResult FindZero(TRemote& r, ResultForm form, int32_t search);
CommandResult ChkAxis(TRemote& r, ResultForm form);
CommandResult GetLog(TRemote& r, ResultForm form, int32_t n);
// pa, sa: the drive values as sent (already multiplied).
CommandResult RunMotors(TRemote& r, int32_t flag, int32_t pa, int32_t sa);
CommandResult GetAdc(TRemote& r, ResultForm form, ESig mode);
CommandResult SetLogLevel(TRemote& r, ResultForm form, TRemoteLevel level);

// The names of the parts of the named results, shared with the help texts.
QString ModeName(uint32_t mode);       // "INIT" .. "TEST", else "unknown"
QString SubModeName(uint32_t subm);    // "DAY" .. "MORNING", else "unknown"
QString WeekdayName(uint32_t dw);      // 1 "Sunday" .. 7 "Saturday", else "unknown"
QString SignalKey(int index);          // "powersupply", "temperature", "current_pa", ... "sun_q3"
// "2024-06-21T12:00:00": a two-digit year is taken as 2000 and more.
QString IsoDateTime(const TRTC& t);
} // namespace Cmd
