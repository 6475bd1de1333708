/*
 * Holds the arithmetic and texts behind the positions-and-modes controls. It converts travel
 * ranges from block counts, checks targets and drive values against limits, and rounds a target to
 * three decimals. It also builds the zero-search bit code and decodes axis status words into flag
 * names. Texts marked with QT_TRANSLATE_NOOP stay in English where they are returned, and are
 * translated only in the "ModeTexts" context when shown.
 */
#include "readouts/ModeTexts.h"

#include "readouts/LocaleFormat.h"
#include "common/Util.h"
#include "params/IROM.h"
#include "params/IROMFields.h"

#include <QCoreApplication>
#include <cmath>
#include <cstddef>

const QStringList ModeItems = {"INIT", "SUN", "CLOCK", "REMOTE", "TEST"};
const QStringList SubItems = {"DAY", "EVENING", "NEARZERO", "WAITZERO", "REWIND", "MORNING"};
const QStringList PAZeroItems = {"PA ccw", "PA cw", "PA -"};
const QStringList SAZeroItems = {"SA ccw", "SA cw", "SA -"};

AxisRange AxisRangeDeg(const TIROM& block, int axis) {
    // Each range entry is in counts; EC2DEG turns them into degrees, and the result is narrowed to
    // float.
    return {float(block.range[axis][0] * EC2DEG), float(block.range[axis][1] * EC2DEG)};
}

AxisRange WidestAxisRange(int axis) {
    // Byte offsets of the axis's low and high range words within TIROM: each axis takes 8 bytes
    // (two 4-byte counts). The field table is searched for entries at these offsets, and their
    // editor limits become counts in a zeroed block.
    const std::size_t low = offsetof(TIROM, range) + std::size_t(axis) * 8, high = low + 4;
    TIROM widest{};
    for (const IROMField& f : IROMFields) {
        if (f.offset == low) widest.range[axis][0] = DegreesToCounts(f.low);
        if (f.offset == high) widest.range[axis][1] = DegreesToCounts(f.high);
    }
    // Going back through AxisRangeDeg gives the widest range the same count-to-degree conversion
    // as a real block.
    return AxisRangeDeg(widest, axis);
}

QString TargetFault(int axis, double deg, AxisRange range) {
    // Both limits are inclusive: a target exactly at range.low or range.high is accepted.
    if (deg >= range.low && deg <= range.high) return {};
    // The limits as "Positions and Modes" clamps a target to them and shows it.
    return QStringLiteral("%1 %2 is outside the travel range %3 .. %4 degrees")
        .arg(axis == 0 ? QStringLiteral("PA") : QStringLiteral("SA"))
        .arg(deg, 0, 'g', 9)
        .arg(double(ShownTarget(range.low, range)), 0, 'f', 3)
        .arg(double(ShownTarget(range.high, range)), 0, 'f', 3);
}

QString MotorDriveFault(const QString& axis, int64_t v) {
    if (v >= -MotorDriveLimit && v <= MotorDriveLimit) return {};
    return QStringLiteral("%1 %2 is outside %3 .. %4").arg(axis).arg(v).arg(-MotorDriveLimit).arg(MotorDriveLimit);
}

float ShownTarget(float deg, AxisRange range) {
    // Rounds to three decimals in double; e.g. with high 199.9957, deg 199.9956 rounds to 199.996,
    // which is beyond high, so the next line floors it to 199.995.
    double shown = std::round(double(deg) * 1000.0) / 1000.0;
    if (deg <= range.high && shown > range.high) shown = std::floor(double(range.high) * 1000.0) / 1000.0;
    if (deg >= range.low && shown < range.low) shown = std::ceil(double(range.low) * 1000.0) / 1000.0;
    return float(shown + 0.0); // + 0.0: no "-0.000"
}

float DegToRad(float deg) {
    return float(double(deg) * DEG2RAD);
}
double RadToDeg(float rad) {
    return double(rad) * RAD2DEG;
}

QString AngleText(float rad) {
    return FormatFixed(RadToDeg(rad), 8, 3);
}
QString DegreesText(float deg) {
    return FormatFixed(deg, 8, 3);
}
QString CountText(int32_t count) {
    return QString::asprintf("%5d", count);
}
QString FlagsText(uint32_t flags) {
    return QString::asprintf("%8.8X", flags);
}

QString SetModeResultText(uint32_t err) {
    // QT_TRANSLATE_NOOP only marks the text for translation; the English text itself is returned
    // here.
    if (err == 0) return QStringLiteral(QT_TRANSLATE_NOOP("ModeTexts", "Mode sent"));
    if (err == 1) return QStringLiteral(QT_TRANSLATE_NOOP("ModeTexts", "mode is INIT already"));
    return QStringLiteral(QT_TRANSLATE_NOOP("ModeTexts", "illegal Mode sent"));
}

QString ShownModeText(const QString& text) {
    // Looks the English text up in the same "ModeTexts" context the NOOP markers used; a text
    // without a translation comes back unchanged.
    return QCoreApplication::translate("ModeTexts", text.toUtf8().constData());
}

QString UnknownModeNote(uint32_t mode, uint32_t subm) {
    QString note;
    // A mode or sub-mode is an index into ModeItems or SubItems; any value at or past their sizes
    // (5 and 6) is reported, each independently.
    if (mode >= uint32_t(ModeItems.size()))
        note += QCoreApplication::translate("ModeTexts", " - unknown mode %1").arg(mode);
    if (subm >= uint32_t(SubItems.size()))
        note += QCoreApplication::translate("ModeTexts", " - unknown sub-mode %1").arg(subm);
    return note;
}

int32_t FindZeroCode(int paIndex, int saIndex) {
    int32_t se = 0;
    // Index 2 ("PA -") and -1 set no bit; e.g. paIndex 1 and saIndex 0 give PAcwsearch |
    // SAccwsearch.
    if (paIndex == 0) se |= int32_t(PAccwsearch);
    if (paIndex == 1) se |= int32_t(PAcwsearch);
    if (saIndex == 0) se |= int32_t(SAccwsearch);
    if (saIndex == 1) se |= int32_t(SAcwsearch);
    return se;
}

QString FindZeroText(int32_t se, int32_t err, EStatus st) {
    // A printf pattern: its translation keeps the conversions, in their order.
    const QByteArray pattern =
        QCoreApplication::translate("ModeTexts", "Findzero($%1X) sent err=%d status:").toUtf8();
    // "%1X" is a printf conversion of width 1, not a Qt placeholder: se prints in upper-case
    // hexadecimal and err in decimal, then the status text is appended.
    return QString::asprintf(pattern.constData(), unsigned(se), err) + TUtil::StatusStr(st);
}

QString AxisWordText(uint32_t word) {
    return QString::asprintf(" %8.8X:", word);
}

namespace {
// Each flag mask paired with its English name in the order the lines list them; the names are
// marked for translation but stored untranslated.
const struct {
    uint32_t mask;
    const char* text;
} AxisFlags[] = {{PAccwsearch, QT_TRANSLATE_NOOP("ModeTexts", "PAccw search")},
                 {PAcwsearch, QT_TRANSLATE_NOOP("ModeTexts", "PAcw search")},
                 {PAzeronotfound, QT_TRANSLATE_NOOP("ModeTexts", "PAzero not found")},
                 {PAzerofound, QT_TRANSLATE_NOOP("ModeTexts", "PAzero found")},
                 {PAhe_mismatch, QT_TRANSLATE_NOOP("ModeTexts", "PAe/h mismatch")},
                 {PAposvalid, QT_TRANSLATE_NOOP("ModeTexts", "PApos valid")},
                 {SAccwsearch, QT_TRANSLATE_NOOP("ModeTexts", "SAccw search")},
                 {SAcwsearch, QT_TRANSLATE_NOOP("ModeTexts", "SAcw search")},
                 {SAzeronotfound, QT_TRANSLATE_NOOP("ModeTexts", "SAzero not found")},
                 {SAzerofound, QT_TRANSLATE_NOOP("ModeTexts", "SAzero found")},
                 {SAhe_mismatch, QT_TRANSLATE_NOOP("ModeTexts", "SAe/h mismatch")},
                 {SAposvalid, QT_TRANSLATE_NOOP("ModeTexts", "SApos valid")}};
} // namespace

QStringList AxisFlagNames(uint32_t word) {
    QStringList names;
    for (const auto& b : AxisFlags)
        if (word & b.mask) names << QLatin1String(b.text);
    return names;
}

QStringList ShownAxisFlagNames(uint32_t word) {
    QStringList names;
    for (const auto& b : AxisFlags)
        if (word & b.mask) names << QCoreApplication::translate("ModeTexts", b.text);
    return names;
}

QString ChkAxisText(EStatus st, uint32_t word) {
    QString s = QCoreApplication::translate("ModeTexts", "ChkAxis done - st:%1").arg(TUtil::StatusStr(st)) +
                AxisWordText(word);
    // The controller marks both axes invalid by an empty PA byte; the SA byte is then not listed.
    if ((word & 0xFF) == 0)
        return s + QCoreApplication::translate("ModeTexts", " Warning: PA and SA positions invalid");
    // Otherwise each set flag's translated name follows, separated by a space.
    for (const QString& name : ShownAxisFlagNames(word))
        s += u' ' + name;
    return s;
}
