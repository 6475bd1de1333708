#pragma once
#include <QtGlobal>
#include <cstdint>

// The recording durations the operator chooses from, by their stored index; the texts as
// written (the save window shows them translated, context "Durations").
inline constexpr uint32_t DurationMinutes[7] = {10, 20, 60, 120, 360, 720, 1440};
inline constexpr const char* DurationTexts[7] = {
    QT_TRANSLATE_NOOP("Durations", "10 minutes"), QT_TRANSLATE_NOOP("Durations", "20 minutes"),
    QT_TRANSLATE_NOOP("Durations", "60 minutes"), QT_TRANSLATE_NOOP("Durations", "2 hours"),
    QT_TRANSLATE_NOOP("Durations", "6 hours"),    QT_TRANSLATE_NOOP("Durations", "12 hours"),
    QT_TRANSLATE_NOOP("Durations", "24 hours")};
inline constexpr uint32_t DefaultDurationIndex = 3;

// An index outside the list (a damaged store) selects the default, "2 hours".
constexpr uint32_t DurationIndexOrDefault(uint32_t index) { return index < 7 ? index : DefaultDurationIndex; }
constexpr uint32_t MinutesForDuration(uint32_t index) { return DurationMinutes[DurationIndexOrDefault(index)]; }
