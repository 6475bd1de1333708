#pragma once
// The seven date and time fields of "Time & Date": their names, limits, widths
// and the year rule, without a window, so they can be checked alone.

#include "common/AT91def.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

class TUtil;

struct RtcField {
    const char* edit;     // the edit field's object name
    const char* name;     // the name in the field's messages
    uint32_t low, high;   // inclusive limits
    uint32_t TRTC::*into; // where the value goes
    int digits;           // shown with at least this many digits
};

// In the order the fields are read (year first: the year rule follows it at once).
extern const std::array<RtcField, 7> RtcFields;

// A field's value as the window shows it: "%2.2d", or "%4.4d" for the year.
QString RtcFieldText(const RtcField& f, const TRTC& t);

// Reads the texts (in the order of RtcFields) into dati with util.GetCard, each
// with its own message boxes; every field is read even after an error. An
// accepted year becomes (year mod 100) + 2000. Returns the sum of the result codes.
uint32_t RtcFromTexts(TUtil& util, const std::array<QString, 7>& texts, TRTC& dati);

// The same texts checked without asking anyone (korvactl): empty when each is a whole
// number within its field's limits, and dati then holds them with the year as it is sent
// (its last two digits); else the first fault, naming the field and its limits
// ("Month 13 is outside 0 .. 12"). dati is untouched on a fault.
QString RtcCheckTexts(const std::array<QString, 7>& texts, TRTC& dati);

// A status line's text: okText when st is ok, else failedLead, the status's text and a blank.
QString StatusOutcome(EStatus st, const QString& okText, const QString& failedLead);

// The tracker's clock (a record as "Remote" shows it, the year with four digits) against
// the PC's at the moment of the reading: "tracker clock 3 s ahead of the PC", "... 2 min 5 s
// behind the PC", "tracker clock agrees with the PC"; "tracker date 31.02.2024 does not
// exist" when the record names no date.
QString ClockOffsetText(const TRTC& tracker, const QDateTime& pc);
