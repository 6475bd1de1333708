/*
 * Describes each editable value of the block in a table and uses that table in both directions.
 * Each entry gives the value's offset, its reader, its bounds, its unit conversion and its display
 * format. FieldText and FormOf turn a block into the texts the editor shows. ReadForm turns edited
 * texts back into a fresh block through readField and TUtil's readers, which report faults
 * themselves. ReadForm relies on `filled` being FormOf of `shown`: only then does copying the
 * shown bits for an unchanged text give back the value that text stood for.
 */
#include "params/IROMFields.h"

#include "common/Util.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
using R = FieldReader;
using C = FieldConversion;
using G = FieldGroup;

// Offset of element `index` of a 4-byte array field.
constexpr std::size_t at(std::size_t field, int index) {
    // Elements are 4 bytes each, in row-major order, so at(offsetof(TIROM, range), 3) is 20 + 12 =
    // 32, which is range[1][1], and index 2 is range[1][0].
    return field + 4 * std::size_t(index);
}

constexpr long double CountsPerDegree = 9380.0L / 360.0L;
// There are 9380 counts per turn. CountsToDegrees uses this quotient: 5211 counts × 360/9380 ≈
// 199.9957°, which the zero-decimal format shows as 200.
constexpr long double DegreesPerCount = 360.0L / 9380.0L;
// The editor's own constants, held in extended precision as written.
constexpr long double RadiansPerDegree = 0.01745329252L;
constexpr long double DegreesPerRadian = 57.295779513L;

// Used for both bounds of tcm, tcd, scm and scd. Because low and high are then equal, readField
// lets these Whole fields take the full int32 range.
constexpr float NoBound = 0;
} // namespace

// clang-format off
const std::array<IROMField, IROMFieldCount> IROMFields = {{
    {"edSerno",     QT_TRANSLATE_NOOP("IROMFields", "KORVA serial #:"), G::Top,       offsetof(TIROM, serno),           R::Real,  0,       1000,    QT_TRANSLATE_NOOP("IROMFields", "Serial Number"),    C::None,    8,  3},
    {"edPAoffset",  QT_TRANSLATE_NOOP("IROMFields", "Offset [°]"),      G::Axis,      at(offsetof(TIROM, aofs), 0),     R::Real,  -5,      5,       QT_TRANSLATE_NOOP("IROMFields", "Offset PA"),        C::Counts,  8,  3},
    {"edSAoffset",  QT_TRANSLATE_NOOP("IROMFields", "Offset [°]"),      G::Axis,      at(offsetof(TIROM, aofs), 1),     R::Real,  -5,      5,       QT_TRANSLATE_NOOP("IROMFields", "Offset SA"),        C::Counts,  8,  3},
    {"edPAlow",     QT_TRANSLATE_NOOP("IROMFields", "Range low [°]"),   G::Axis,      at(offsetof(TIROM, range), 0),    R::Whole, -400,    0,       QT_TRANSLATE_NOOP("IROMFields", "Range PA low"),     C::Counts,  8,  0},
    {"edPAhigh",    QT_TRANSLATE_NOOP("IROMFields", "Range high [°]"),  G::Axis,      at(offsetof(TIROM, range), 1),    R::Whole, 0,       400,     QT_TRANSLATE_NOOP("IROMFields", "Range PA high"),    C::Counts,  8,  0},
    {"edSAlow",     QT_TRANSLATE_NOOP("IROMFields", "Range low [°]"),   G::Axis,      at(offsetof(TIROM, range), 2),    R::Whole, -15,     20,      QT_TRANSLATE_NOOP("IROMFields", "Range SA low"),     C::Counts,  8,  0},
    {"edSAhigh",    QT_TRANSLATE_NOOP("IROMFields", "Range high [°]"),  G::Axis,      at(offsetof(TIROM, range), 3),    R::Whole, -5,      185,     QT_TRANSLATE_NOOP("IROMFields", "Range SA high"),    C::Counts,  8,  0},
    {"edPAtcm",     QT_TRANSLATE_NOOP("IROMFields", "Target-Ctrl *"),   G::Axis,      at(offsetof(TIROM, tcm), 0),      R::Whole, NoBound, NoBound, QT_TRANSLATE_NOOP("IROMFields", "target-ctrl * PA"), C::None,    10, 0},
    {"edSAtcm",     QT_TRANSLATE_NOOP("IROMFields", "Target-Ctrl *"),   G::Axis,      at(offsetof(TIROM, tcm), 1),      R::Whole, NoBound, NoBound, QT_TRANSLATE_NOOP("IROMFields", "target-ctrl * SA"), C::None,    10, 0},
    {"edPAtcd",     QT_TRANSLATE_NOOP("IROMFields", "Target-Ctrl /"),   G::Axis,      at(offsetof(TIROM, tcd), 0),      R::Whole, NoBound, NoBound, QT_TRANSLATE_NOOP("IROMFields", "target-ctrl / PA"), C::None,    10, 0},
    {"edSAtcd",     QT_TRANSLATE_NOOP("IROMFields", "Target-Ctrl /"),   G::Axis,      at(offsetof(TIROM, tcd), 1),      R::Whole, NoBound, NoBound, QT_TRANSLATE_NOOP("IROMFields", "target-ctrl / SA"), C::None,    10, 0},
    {"edPAscm",     QT_TRANSLATE_NOOP("IROMFields", "Speed-Ctrl *"),    G::Axis,      at(offsetof(TIROM, scm), 0),      R::Whole, NoBound, NoBound, QT_TRANSLATE_NOOP("IROMFields", "speed-ctrl * PA"),  C::None,    10, 0},
    {"edSAscm",     QT_TRANSLATE_NOOP("IROMFields", "Speed-Ctrl *"),    G::Axis,      at(offsetof(TIROM, scm), 1),      R::Whole, NoBound, NoBound, QT_TRANSLATE_NOOP("IROMFields", "speed-ctrl * SA"),  C::None,    10, 0},
    {"edPAscd",     QT_TRANSLATE_NOOP("IROMFields", "Speed-Ctrl /"),    G::Axis,      at(offsetof(TIROM, scd), 0),      R::Whole, NoBound, NoBound, QT_TRANSLATE_NOOP("IROMFields", "speed-ctrl / PA"),  C::None,    10, 0},
    {"edSAscd",     QT_TRANSLATE_NOOP("IROMFields", "Speed-Ctrl /"),    G::Axis,      at(offsetof(TIROM, scd), 1),      R::Whole, NoBound, NoBound, QT_TRANSLATE_NOOP("IROMFields", "speed-ctrl / SA"),  C::None,    10, 0},
    {"edSUsof0",    QT_TRANSLATE_NOOP("IROMFields", "Offset PA [°]"),   G::SunSensor, at(offsetof(TIROM, sofs), 0),     R::Real,  -99,     99,      QT_TRANSLATE_NOOP("IROMFields", "Sensor offset PA"), C::Radians, 8,  3},
    {"edSUsof1",    QT_TRANSLATE_NOOP("IROMFields", "Offset SA [°]"),   G::SunSensor, at(offsetof(TIROM, sofs), 1),     R::Real,  -99,     99,      QT_TRANSLATE_NOOP("IROMFields", "Sensor offset SA"), C::Radians, 8,  3},
    {"edSUI0",      QT_TRANSLATE_NOOP("IROMFields", "Io"),              G::SunSensor, offsetof(TIROM, Io),              R::Real,  0.4f,    3,       QT_TRANSLATE_NOOP("IROMFields", "Io"),               C::None,    8,  1},
    {"edSUsigma",   QT_TRANSLATE_NOOP("IROMFields", "sigma"),           G::SunSensor, offsetof(TIROM, sigma),           R::Real,  0.05f,   0.3f,    QT_TRANSLATE_NOOP("IROMFields", "sigma"),            C::None,    8,  3},
    {"edSUlowelev", QT_TRANSLATE_NOOP("IROMFields", "low"),             G::SunSensor, offsetof(TIROM, lowelev),         R::Real,  0,       15,      QT_TRANSLATE_NOOP("IROMFields", "lowangle"),         C::Radians, 8,  2},
    {"edSUlow",     QT_TRANSLATE_NOOP("IROMFields", "sunrange low"),    G::SunSensor, at(offsetof(TIROM, sunrange), 0), R::Real,  0,       5,       QT_TRANSLATE_NOOP("IROMFields", "sun low"),          C::None,    8,  3},
    {"edSUhigh",    QT_TRANSLATE_NOOP("IROMFields", "sunrange high"),   G::SunSensor, at(offsetof(TIROM, sunrange), 1), R::Real,  0,       5,       QT_TRANSLATE_NOOP("IROMFields", "sun high"),         C::None,    8,  3},
    {"edSUfrac",    QT_TRANSLATE_NOOP("IROMFields", "sunfrac %"),       G::SunSensor, offsetof(TIROM, sunfrac),         R::Real,  0,       100,     QT_TRANSLATE_NOOP("IROMFields", "faction"),          C::Percent, 8,  1},
    {"edSU2rad",    QT_TRANSLATE_NOOP("IROMFields", "sun2rad"),         G::SunSensor, offsetof(TIROM, sun2rad),         R::Real,  0.01f,   0.15f,   QT_TRANSLATE_NOOP("IROMFields", "sun2rad"),          C::None,    8,  6},
    {"edALzt",      QT_TRANSLATE_NOOP("IROMFields", "zt"),              G::Alignment, at(offsetof(TIROM, alp), 0),      R::Real,  0,       10,      QT_TRANSLATE_NOOP("IROMFields", "Alignment zt"),     C::Radians, 8,  3},
    {"edALat",      QT_TRANSLATE_NOOP("IROMFields", "at"),              G::Alignment, at(offsetof(TIROM, alp), 1),      R::Real,  -180,    180,     QT_TRANSLATE_NOOP("IROMFields", "Alignment az"),     C::Radians, 8,  3},
    {"edALap",      QT_TRANSLATE_NOOP("IROMFields", "ap"),              G::Alignment, at(offsetof(TIROM, alp), 2),      R::Real,  -30,     30,      QT_TRANSLATE_NOOP("IROMFields", "Alignment ap"),     C::Radians, 8,  3},
    {"edSitelat",   QT_TRANSLATE_NOOP("IROMFields", "site lat [°]"),    G::Site,      at(offsetof(TIROM, site), 0),     R::Real,  -90,     90,      QT_TRANSLATE_NOOP("IROMFields", "Latitude"),         C::Radians, 8,  2},
    {"edSitelong",  QT_TRANSLATE_NOOP("IROMFields", "site lo [°]"),     G::Site,      at(offsetof(TIROM, site), 1),     R::Real,  -180,    180,     QT_TRANSLATE_NOOP("IROMFields", "Longitude"),        C::Radians, 8,  2},
    {"edSiteele",   QT_TRANSLATE_NOOP("IROMFields", "site el [m]"),     G::Site,      at(offsetof(TIROM, site), 2),     R::Real,  -100,    6000,    QT_TRANSLATE_NOOP("IROMFields", "Altitude"),         C::None,    8,  2},
}};
// clang-format on

const char* GroupTitle(FieldGroup group) {
    // Returns the untranslated source text, marked for the "IROMFields" context; GroupCaption
    // translates it.
    switch (group) {
    case G::Top:
        return "";
    case G::Site:
        return QT_TRANSLATE_NOOP("IROMFields", "Site");
    case G::Alignment:
        return QT_TRANSLATE_NOOP("IROMFields", "Alignment");
    case G::Axis:
        return QT_TRANSLATE_NOOP("IROMFields", "Axis");
    case G::SunSensor:
        return QT_TRANSLATE_NOOP("IROMFields", "sun-sensor");
    }
    return "";
}

QString GroupCaption(FieldGroup group) {
    return QCoreApplication::translate("IROMFields", GroupTitle(group));
}

QString FieldCaption(const IROMField& f) {
    return QCoreApplication::translate("IROMFields", f.caption);
}

QString FieldName(const IROMField& f) {
    return QCoreApplication::translate("IROMFields", f.msg);
}

int32_t DegreesToCounts(double degrees) {
    // degrees × 469/18 (= 9380/360). The product by 469 is exact for every Single and
    // every whole number the fields take, so the only ties (whole degrees that are odd
    // multiples of 9) stay exact ties and go to the even count on every platform, as
    // the extended-precision product does.
    const double counts = std::nearbyint(degrees * 469.0 / 18.0);
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // Clamping before the cast keeps a huge product, such as that for 1e12°, at INT32_MIN or
    // INT32_MAX, because converting an unrepresentable double to int32_t is undefined; NaN gives
    // 0. Example of a tie: 9° is 234.5 counts and rounds to 234, while 27° is 703.5 and rounds to
    // 704.
    return static_cast<int32_t>(std::isnan(counts) ? 0.0 : std::clamp(counts, lo, hi));
}

long double CountsToDegrees(int32_t counts) {
    return counts * DegreesPerCount;
}

float DegreesToRadians(float degrees) {
    // The float is widened, multiplied in long double and rounded to float once. For example, 90°
    // becomes 90 × 0.01745329252 = 1.5707963268 before that rounding.
    return static_cast<float>(degrees * RadiansPerDegree);
}

long double RadiansToDegrees(float radians) {
    // The product stays in long double, so FixedText sees it without a rounding to float.
    return radians * DegreesPerRadian;
}

int GearIndex(const Gears& g, float wert) {
    // The match is relative to the block's value: only a positive number can be matched.
    if (!(wert > 0) || !std::isfinite(wert)) return g66;
    // g14 is tried before g592, and a relative difference below 0.1 % takes the entry, so a value
    // 0.05 % above g[g14] still picks g14. A value matching neither falls back to g66, and unless
    // the operator changes the choice, ReadForm then writes g[g66] into the block.
    for (int index : {g14, g592})
        if (std::fabs(double(g[index]) - double(wert)) / double(wert) < 0.001) return index;
    return g66;
}

QString FixedText(long double v, int width, int decimals, const QLocale& locale) {
    // The long double is narrowed to double for printf, and the width pads on the left with
    // blanks. With width 8 and 3 decimals, -1.5 gives "  -1.500", and with a comma locale "
    // -1,500". Output of %f holds at most one point and one minus, so replacing the first of each
    // is enough.
    QString text = QString::asprintf("%*.*f", width, decimals, double(v));
    // The reader takes the locale's own separator and sign back.
    const int point = text.indexOf(u'.');
    if (point >= 0) text.replace(point, 1, locale.decimalPoint());
    const int minus = text.indexOf(u'-');
    if (minus >= 0) text.replace(minus, 1, locale.negativeSign());
    return text;
}

QString VersionText(uint32_t vers) {
    // Prints at least four uppercase, zero-padded hex digits: 0x101 gives "$0101", and a larger
    // value gets more digits.
    return QString::asprintf("$%4.4X", vers);
}

namespace {
// These accessors copy 4 bytes at a byte offset with memcpy rather than casting the block's
// address to another type. The offset must name a 4-byte field inside the block, as every offset
// in the table does.
int32_t intAt(const TIROM& ee, std::size_t offset) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&ee) + offset, sizeof v);
    return v;
}

float floatAt(const TIROM& ee, std::size_t offset) {
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(&ee) + offset, sizeof v);
    return v;
}

uint32_t bitsAt(const TIROM& ee, std::size_t offset) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&ee) + offset, sizeof v);
    return v;
}

// Writes sizeof(T) bytes, so callers pass int32_t, float or uint32_t to fill exactly one field.
template <typename T> void store(TIROM& ee, std::size_t offset, T v) {
    std::memcpy(reinterpret_cast<char*>(&ee) + offset, &v, sizeof v);
}
} // namespace

// Counts, Radians and Percent fields are shown in degrees or percent in the field's format; a
// sunfrac of 0.5 prints as "    50.0" with %8.1f. Only Whole fields with no conversion (tcm, tcd,
// scm, scd) reach the integer branch, because the range fields return from the Counts case.
QString FieldText(const IROMField& f, const TIROM& ee, const QLocale& locale) {
    switch (f.conversion) {
    case C::Counts:
        return FixedText(CountsToDegrees(intAt(ee, f.offset)), f.width, f.decimals, locale);
    case C::Radians:
        return FixedText(RadiansToDegrees(floatAt(ee, f.offset)), f.width, f.decimals, locale);
    case C::Percent:
        return FixedText(floatAt(ee, f.offset) * 100.0L, f.width, f.decimals, locale);
    case C::None:
        break;
    }
    if (f.reader == R::Whole) return QString::asprintf("%*d", f.width, intAt(ee, f.offset));
    return FixedText(floatAt(ee, f.offset), f.width, f.decimals, locale);
}

// The result is what ReadForm later takes as `filled`, with this same ee as `shown`.
IROMForm FormOf(const TIROM& ee, const Gears& g, const QLocale& locale) {
    IROMForm form;
    for (int i = 0; i < IROMFieldCount; ++i)
        form.texts[i] = FieldText(IROMFields[i], ee, locale);
    for (int a = 0; a < 2; ++a)
        form.gear[a] = GearIndex(g, ee.gears[a]);
    form.tbits = ee.tbits;
    return form;
}

namespace {
// Reads one field into ee; answers as the readers do: 0 taken, 1 set to a limit, 2 unreadable.
uint32_t readField(const IROMField& f, const QString& text, TUtil& util, TIROM& ee) {
    const QString msg = FieldName(f);
    // TUtil hands the value back through v. An answer of 1 means v was corrected to a limit, and
    // the corrected value is what gets stored. Whole texts are trimmed first; Real texts go to
    // GetSingle as typed.
    if (f.reader == R::Whole) {
        int32_t v = 0;
        // Equal bounds: every 32-bit value is taken.
        const bool bounded = f.low != f.high;
        const int32_t low = bounded ? int32_t(f.low) : std::numeric_limits<int32_t>::min();
        const int32_t high = bounded ? int32_t(f.high) : std::numeric_limits<int32_t>::max();
        const uint32_t read = util.GetInt(text.trimmed(), msg, low, high, v);
        // The range fields are read as whole degrees and stored as counts: 200 becomes 200 × 469 /
        // 18 ≈ 5211.1, which is stored as 5211. Both arms of the choice are int32_t, so exactly 4
        // bytes are written.
        store(ee, f.offset, f.conversion == C::Counts ? DegreesToCounts(v) : v);
        return read;
    }
    float v = 0;
    const uint32_t read = util.GetSingle(text, msg, f.low, f.high, v);
    switch (f.conversion) {
    case C::Counts:
        store(ee, f.offset, DegreesToCounts(v));
        break;
    case C::Radians:
        store(ee, f.offset, DegreesToRadians(v));
        break;
    case C::Percent:
        // The division happens in long double and the result is rounded to float once, so 75
        // becomes 0.75.
        store(ee, f.offset, static_cast<float>(v / 100.0L));
        break;
    case C::None:
        store(ee, f.offset, v);
        break;
    }
    return read;
}
} // namespace

// This is an exact string comparison, so even a change in blanks counts. ReadForm then narrows it
// by rendering the value it read.
std::array<bool, IROMFieldCount> ChangedTexts(const IROMForm& form, const IROMForm& filled) {
    std::array<bool, IROMFieldCount> changed{};
    for (int i = 0; i < IROMFieldCount; ++i)
        changed[i] = form.texts[i] != filled.texts[i];
    return changed;
}

bool ReadForm(const IROMForm& form, const IROMForm& filled, const TIROM& shown, const Gears& g, TUtil& util,
              TIROM& ee) {
    // Starting from zeros means a failed check leaves ChkSum at 0 and nothing of ee's former
    // content survives. The fields fill their own offsets, alp among them; gears, serpa and tbits
    // are set after the loop.
    std::memset(&ee, 0, sizeof ee);
    ee.next = 0;
    ee.Vers = IROMVersion;
    ee.ChkSum = 0;
    bool ok = true;
    const std::array<bool, IROMFieldCount> changed = ChangedTexts(form, filled);
    for (int i = 0; i < IROMFieldCount; ++i) {
        const IROMField& f = IROMFields[i];
        // A raw 4-byte copy, whatever the field's type, so an unchanged text never passes through
        // a reader or a conversion.
        if (!changed[i]) {
            store(ee, f.offset, bitsAt(shown, f.offset)); // what the text stands for, unrounded
            continue;
        }
        const uint32_t read = readField(f, form.texts[i], util, ee);
        // Only an answer of 2 fails the check; an answer of 1 stores the corrected limit and still
        // counts as readable. When a value read without correction renders back to the filled
        // text, it lies within the view's rounding of the shown value, so the shown bits are put
        // back.
        if (read == 2) ok = false;
        // Typed again as it was shown ("47.24" for "   47.24"): no change either.
        if (read == 0 && FieldText(f, ee) == filled.texts[i]) store(ee, f.offset, bitsAt(shown, f.offset));
    }
    for (int a = 0; a < 2; ++a)
        ee.gears[a] = g[std::clamp(form.gear[a], int(g66), int(g14))];
    ee.serpa = 0;
    ee.tbits = form.tbits;
    // When a text was unreadable, ChkSum keeps the 0 set above.
    if (ok) ApplyChkSumRuleB(ee);
    return ok;
}
