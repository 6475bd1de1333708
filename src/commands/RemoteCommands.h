#pragma once
// One function per remote command: the exchange with the tracker and its results
// by name, nothing printed. korvactl runs them on one tracker, its fleet on each
// tracker's own TRemote. Arguments arrive checked (korvactl's command parser).
//
// Named results (ResultForm::Named) use the operator's units: angles in degrees,
// counts, flags in hexadecimal with the names of the flags set, modes by number
// and name, the clock as an ISO date and time; an object "units" names the unit of
// a value or of an object of values. ResultForm::Raw gives the procedure's own
// results under their own names (radians, arrays).

#include "commands/CommandResult.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class IClock;
class TCIF;
class TRemote;
struct TIROM;

namespace Cmd {
CommandResult WhoAmI(TRemote& r, ResultForm form);
// outFile: also written with the block's 148 bytes (empty: none).
CommandResult GetRom(TRemote& r, ResultForm form, const QString& outFile = {});
CommandResult PutRom(TRemote& r, const TIROM& block);
// op: 0 read (flash to RAM), 1 write (RAM to flash), 2 erase.
CommandResult Flash(TRemote& r, ResultForm form, uint32_t op);
// Named results add the tracker's offset from the PC's clock (clock), in seconds.
CommandResult GetTime(TRemote& r, ResultForm form, const IClock& clock);
CommandResult SetTime(TRemote& r, ResultForm form, const TRTC& t);
// The PC's time at this moment. With ifOffBy, the tracker's clock is read first and set
// only when it is off by more than that many seconds (results "offset" and "set").
CommandResult SetTimeNow(TRemote& r, ResultForm form, const IClock& clock, std::optional<int> ifOffBy);
CommandResult GetMode(TRemote& r, ResultForm form);
CommandResult SetMode(TRemote& r, ResultForm form, uint32_t mode);
// The target in degrees as it is sent (checked and rounded as "Positions and Modes" does).
CommandResult SetPos(TRemote& r, ResultForm form, Ecosys cosys, float paDeg, float saDeg);
// A command's last named results and the reply they were read from: a tracker that answers what
// it answered before (one that stands still, a sensor in the dark) gets the same object again
// without it being made anew. One for each tracker and command (a park's monitor keeps them).
struct ResultMemo {
    QByteArray reply; // the call's shaping argument, then the reply's result bytes
    QJsonObject results;
    QJsonObject finished; // ResultObject of those results, once made
};

CommandResult GetPos(TRemote& r, ResultForm form, ResultMemo* memo = nullptr);
CommandResult GetSun(TRemote& r, ResultForm form, ResultMemo* memo = nullptr);
CommandResult GetMem(TRemote& r, ResultForm form, uint32_t adr, uint32_t size);
CommandResult SetMem(TRemote& r, ResultForm form, uint32_t adr, int32_t code, int32_t value);
CommandResult FindZero(TRemote& r, ResultForm form, int32_t search);
CommandResult ChkAxis(TRemote& r, ResultForm form);
CommandResult GetLog(TRemote& r, ResultForm form, int32_t n);
// pa, sa: the drive values as sent (already multiplied).
CommandResult RunMotors(TRemote& r, int32_t flag, int32_t pa, int32_t sa);
CommandResult GetAdc(TRemote& r, ResultForm form, ESig mode, ResultMemo* memo = nullptr);
CommandResult SetLogLevel(TRemote& r, ResultForm form, TRemoteLevel level);

// The JSON object of a command's result as korvactl --json prints it: its results, "status"
// (the exchange's status), when the tracker refused, "refused", when a call that changes the
// tracker was sent twice, "retried": true (and "note" where a result may be its own value),
// and "reason" when the reply header says the call was not carried out; for a failure outside the
// exchange {"status": "error", "error": ...}. A park's monitor keeps each tracker's as it is.
QJsonObject ResultObject(const CommandResult& r);
QJsonObject ResultObject(CommandResult&& r); // the same, taking the results over
// The same, kept in the memo the results came from when nothing but "status": "ok" joins them.
QJsonObject ResultObject(CommandResult&& r, ResultMemo& memo);

// get-pos's named results from values in degrees (target and current: PA and SA astronomical,
// then PA and SA in tracker co-ordinates; raw: the encoders, then the Hall sensors).
QJsonObject PositionResults(uint32_t mode, uint32_t subm, const std::array<float, 4>& targetDeg,
                            const std::array<float, 4>& currentDeg, const Int4& raw, uint32_t flags);
// get-sun's named results: the quadrants and their sum as "Sun-Sensor" forms it.
QJsonObject SunResults(const std::array<float, 4>& q);

// The names of the parts of the named results, shared with the help texts.
QString ModeName(uint32_t mode);    // "INIT" .. "TEST", else "unknown"
QString SubModeName(uint32_t subm); // "DAY" .. "MORNING", else "unknown"
QString WeekdayName(uint32_t dw);   // 1 "Sunday" .. 7 "Saturday", else "unknown"
QString SignalKey(int index);       // "powersupply", "temperature", "current_pa", ... "sun_q3"
// "2024-06-21T12:00:00": a two-digit year is taken as 2000 and more.
QString IsoDateTime(const TRTC& t);
// The words for an exchange that failed: "no answer (rtimeout)", "bad checksum (chkserr)", ...
QString ExchangeFault(EStatus st);
// The error of a tracker whose connection went: "connection lost (the port's words)".
QString LostText(const TCIF& link);
} // namespace Cmd
