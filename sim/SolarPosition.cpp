/*
 * Turns an instant and a site, with latitude and longitude both in radians, into the sun's azimuth
 * and elevation, using the declination and equation-of-time series.
 */
#include "SolarPosition.h"

#include <cmath>
#include <numbers>

SunPlace SolarPosition(const QDateTime& when, double latitude, double longitude) {
    using std::cos, std::sin;
    constexpr double pi = std::numbers::pi;
    const QDateTime utc = when.toUTC();
    const int day = utc.date().dayOfYear();
    const double hours = utc.time().msecsSinceStartOfDay() / 3600000.0;
    // The angle goes once round in 365 days and is 0 at noon UTC on 1 January.
    const double g = 2 * pi / 365.0 * (day - 1 + (hours - 12) / 24); // fractional year
    // At g = 0 this sums to 0.006918 - 0.399912 - 0.006758 - 0.002697 = -0.402449 rad.
    const double decl = 0.006918 - 0.399912 * cos(g) + 0.070257 * sin(g) - 0.006758 * cos(2 * g) +
                        0.000907 * sin(2 * g) - 0.002697 * cos(3 * g) + 0.00148 * sin(3 * g);
    const double eqTimeMin = 229.18 * (0.000075 + 0.001868 * cos(g) - 0.032077 * sin(g) -
                                       0.014615 * cos(2 * g) - 0.040849 * sin(2 * g));
    // Local solar time in minutes, at four minutes per degree of longitude with east positive, so
    // the hour angle is 0 at 720.
    const double solarMinutes = hours * 60 + eqTimeMin + 4 * longitude * 180 / pi;
    const double hourAngle = (solarMinutes / 4 - 180) * pi / 180; // negative in the morning
    const double sinEl = sin(latitude) * sin(decl) + cos(latitude) * cos(decl) * cos(hourAngle);
    const double el = std::asin(std::clamp(sinEl, -1.0, 1.0));
    // Azimuth from south, positive toward west.
    const double az = std::atan2(sin(hourAngle), cos(hourAngle) * sin(latitude) - std::tan(decl) * cos(latitude));
    return {az, el};
}
