#pragma once
// The arithmetic and the texts of "Positions and Modes", free of widgets:
// angle conversions and limits, the target shown and sent, the zero-search code,
// the axis-status decoding and the status-line texts.

#include "common/AT91def.h"

#include <QString>
#include <QStringList>
#include <cstdint>

struct TIROM;

// The items of the mode groups and the zero-search boxes, in index order.
extern const QStringList ModeItems;   // "INIT" .. "TEST"; the index is the mode number sent
extern const QStringList SubItems;    // "DAY" .. "MORNING"
extern const QStringList PAZeroItems; // "PA ccw", "PA cw", "PA -"
extern const QStringList SAZeroItems; // "SA ccw", "SA cw", "SA -"

// An axis's travel range in degrees, as 32-bit floats (`bereich`).
struct AxisRange {
    float low;
    float high;
};
// axis 0 is PA, 1 is SA; from the block's counts (360/9380 degrees each).
AxisRange AxisRangeDeg(const TIROM& block, int axis);

// The widest travel range the parameter editor lets a block give an axis (the limits
// of its range fields), in degrees.
AxisRange WidestAxisRange(int axis);
// Empty when deg lies inside range; else "PA 350 is outside the travel range
// -199.995 .. 199.995 degrees" (axis 0 is PA, 1 is SA), the limits as ShownTarget
// shows a target clamped to them.
QString TargetFault(int axis, double deg, AxisRange range);

// Motor drive values as typed: -MotorDriveLimit .. MotorDriveLimit each, sent multiplied
// by MotorDriveScale.
inline constexpr int32_t MotorDriveLimit = 1000;
inline constexpr int32_t MotorDriveScale = 1000;
// Empty when v is a drive value; else "PA 1500 is outside -1000 .. 1000".
QString MotorDriveFault(const QString& axis, int64_t v);

// The target that stands in the field and is sent: the parsed degrees rounded to
// the three decimals shown. A value inside the range stays inside it: where
// rounding would cross a limit it rounds toward the inside instead, so that the
// shown limit is accepted when read again.
float ShownTarget(float deg, AxisRange range);

// Degrees to radians and back with the program's fixed constants.
float DegToRad(float deg);
double RadToDeg(float rad);

// Field texts: an angle in radians as degrees "%8.3f", a count "%5d", the flags "%8.8X".
QString AngleText(float rad);
QString DegreesText(float deg);
QString CountText(int32_t count);
QString FlagsText(uint32_t flags);

// SetMode's answer: "Mode sent", "mode is INIT already", "illegal Mode sent". In English,
// as korvactl gives it; a window shows it through ShownModeText.
QString SetModeResultText(uint32_t err);
// One of this file's English texts (SetModeResultText's, an axis flag's name) in the
// operator's language.
QString ShownModeText(const QString& text);
// What the status line adds when the controller reports a number beyond the lists
// (empty when both are known). In the operator's language, as FindZeroText and ChkAxisText.
QString UnknownModeNote(uint32_t mode, uint32_t subm);

// The zero-search code from the boxes' item indexes (-1: no item).
int32_t FindZeroCode(int paIndex, int saIndex);
QString FindZeroText(int32_t se, int32_t err, EStatus st);

// The names of the axis status flags set in `word`, in bit order, as the ChkAxis line
// lists them ("PAccw search" .. "SApos valid"); bits without a name are left out. In
// English (korvactl's JSON); ShownAxisFlagNames in the operator's language.
QStringList AxisFlagNames(uint32_t word);
QStringList ShownAxisFlagNames(uint32_t word);

// " %8.8X:" of the axis word, as it stands in the flags field.
QString AxisWordText(uint32_t word);
// The whole ChkAxis status line.
QString ChkAxisText(EStatus st, uint32_t word);
