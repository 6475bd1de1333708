#pragma once
// The sun sensor's quadrants turned into the sun's offset from the sensor's axis.
// Quadrants: q0 top left, q3 top right, q1 bottom left, q2 bottom right; PA is
// the left column against the right, SA the top row against the bottom.

#include <QString>
#include <array>

struct TIROM;

struct SunOffsets {
    float sum; // q0 + q1 + q2 + q3
    float pa;  // PA offset, degrees (0 when the sum is too small to divide by)
    float sa;  // SA offset, degrees
};

// Sums of at most this size (absolute) give no offsets.
constexpr double SunSumThreshold = 0.1;

// sun2rad: radians per unit of normalised quadrant difference; sofsPA, sofsSA: radians.
// Sums and products in double precision, each stored result a 32-bit float.
SunOffsets ComputeSunOffsets(const std::array<float, 4>& q, float sun2rad, float sofsPA, float sofsSA);
// The same with the sensor constants of a parameter block.
SunOffsets ComputeSunOffsets(const std::array<float, 4>& q, const TIROM& block);

// Field texts: a quadrant value or the sum "%8.3f", an offset "%8.2f".
QString QuadrantText(float v);
QString OffsetText(float deg);
