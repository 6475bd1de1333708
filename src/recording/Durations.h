#pragma once
#include <cstdint>

// The recording durations the operator chooses from, by their stored index.
inline constexpr uint32_t DurationMinutes[7] = {10, 20, 60, 120, 360, 720, 1440};
inline constexpr const char* DurationTexts[7] = {"10 minutes", "20 minutes", "60 minutes", "2 hours",
                                                 "6 hours",    "12 hours",   "24 hours"};
inline constexpr uint32_t DefaultDurationIndex = 3;

// An index outside the list (a damaged store) selects the default, "2 hours".
constexpr uint32_t DurationIndexOrDefault(uint32_t index) { return index < 7 ? index : DefaultDurationIndex; }
constexpr uint32_t MinutesForDuration(uint32_t index) { return DurationMinutes[DurationIndexOrDefault(index)]; }
