#pragma once
// The parameter editor without its window: one row per checked edit field, the
// conversions between the block's units and the operator's degrees and
// percent, the view of a block as texts, and the check that reads the texts
// back into a block. Numbers are shown and read with the locale's decimal
// separator.

#include "params/IROM.h"

#include <QLocale>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

class TUtil;

enum class FieldReader : uint8_t {
    Real,  // a decimal number, rounded to a Single
    Whole, // a 32-bit whole number; equal bounds mean no bounds
};

enum class FieldConversion : uint8_t {
    None,    // stored as read
    Counts,  // degrees in the view, counts (9380 per turn, a 32-bit integer) in the block
    Radians, // degrees in the view, radians in the block
    Percent, // percent in the view, a fraction of 1 in the block
};

// Where the editor shows a field: the top line or one of its group boxes.
enum class FieldGroup : uint8_t { Top, Site, Alignment, Axis, SunSensor };
constexpr int FieldGroupCount = 5;
// The group box's title ("sun-sensor"); empty for the top line.
const char* GroupTitle(FieldGroup group);
// The title, a field's caption and its name in messages, as the windows show them (in the
// operator's language; the table holds them as written).
QString GroupCaption(FieldGroup group);
struct IROMField;
QString FieldCaption(const IROMField& f);
QString FieldName(const IROMField& f);

struct IROMField {
    const char* control; // object name of the edit field
    const char* caption; // the label beside it (UTF-8); in "Axis" a caption heads a row of PA and SA
    FieldGroup group;
    std::size_t offset;  // place of the value in the block
    FieldReader reader;
    float low, high;
    const char* msg; // the field's name in messages
    FieldConversion conversion;
    int width, decimals; // view format "%<width>.<decimals>f"; whole numbers "%<width>d"
};

constexpr int IROMFieldCount = 30;
// In the order of the check, which is the order of its messages.
extern const std::array<IROMField, IROMFieldCount> IROMFields;

// What the editor shows of a block: the field texts in table order, the two gear
// choices (EGear ordinals) and the option bits.
struct IROMForm {
    std::array<QString, IROMFieldCount> texts;
    int gear[2] = {g66, g66};
    uint32_t tbits = 0;
};

// counts = degrees × 9380/360, to the nearest integer, a tie to the even one.
int32_t DegreesToCounts(double degrees);
long double CountsToDegrees(int32_t counts);
// With the editor's fixed constants 0.01745329252 and 57.295779513.
float DegreesToRadians(float degrees);
long double RadiansToDegrees(float radians);

// The gear choice for a block's gear value: g14 or g592 within 0.1 %, else g66.
// A value that is not a positive number (0, negative, infinite, NaN) is g66.
int GearIndex(const Gears& g, float wert);

// "%<width>.<decimals>f" with the locale's decimal separator and minus sign.
QString FixedText(long double v, int width, int decimals, const QLocale& locale = QLocale());
// "$%4.4X": $0101.
QString VersionText(uint32_t vers);

QString FieldText(const IROMField& f, const TIROM& ee, const QLocale& locale = QLocale());
IROMForm FormOf(const TIROM& ee, const Gears& g, const QLocale& locale = QLocale());

// The check: builds `ee` from the form. A field whose text is still the one the
// view was filled with (`filled`, from the block `shown`) keeps that block's
// exact value: the view's rounding never reaches the block. Every other text is
// read in table order, even after a failure, and each fault is told through
// util's message boxes (out-of-range values are corrected); a text read without
// correction that shows as the filled one ("47.24" typed over "   47.24") keeps
// the exact value too. The gears are the
// table values of the chosen entries, the option bits those of the boxes.
// `ee` gets version 0x101 and next and serpa 0; when every text was readable,
// also the rule-B checksum, and the answer is true.
bool ReadForm(const IROMForm& form, const IROMForm& filled, const TIROM& shown, const Gears& g, TUtil& util,
              TIROM& ee);
// The fields whose text differs from the one the view was filled with.
std::array<bool, IROMFieldCount> ChangedTexts(const IROMForm& form, const IROMForm& filled);
