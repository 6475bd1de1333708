/*
 * Turns four quadrant readings into their sum and two angular offsets in degrees, and formats them
 * for fields.
 */
#include "readouts/SunMath.h"

#include "readouts/LocaleFormat.h"
#include "common/AT91def.h"
#include "params/IROM.h"

#include <cmath>

SunOffsets ComputeSunOffsets(const std::array<float, 4>& q, float sun2rad, float sofsPA, float sofsSA) {
    const double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
    SunOffsets r{float(q0 + q1 + q2 + q3), 0.0f, 0.0f};
    // A sum of at most 0.1 in size leaves both offsets 0 instead of dividing by it.
    if (std::fabs(double(r.sum)) > SunSumThreshold) {
        // Example: q = 1, 1, 0, 0 gives sum 2, dPA = (2 - 0) / 2 = 1 and dSA = (1 - 1) / 2 = 0.
        const float dPA = float(((q0 + q1) - (q2 + q3)) / double(r.sum));
        const float dSA = float(((q0 + q3) - (q1 + q2)) / double(r.sum));
        r.pa = float((double(dPA) * double(sun2rad) - double(sofsPA)) * RAD2DEG);
        r.sa = float((double(dSA) * double(sun2rad) - double(sofsSA)) * RAD2DEG);
    }
    return r;
}

SunOffsets ComputeSunOffsets(const std::array<float, 4>& q, const TIROM& block) {
    return ComputeSunOffsets(q, block.sun2rad, block.sofs[0], block.sofs[1]);
}

QString QuadrantText(float v) {
    return FormatFixed(v, 8, 3);
}
QString OffsetText(float deg) {
    return FormatFixed(deg, 8, 2);
}
