#pragma once
#include <QDateTime>

// Where the sun stands for a site, by the usual declination / equation-of-time
// approximation (good to a few tenths of a degree).
struct SunPlace {
    double azimuth;   // radians from south, west positive
    double elevation; // radians above the horizon
};

SunPlace SolarPosition(const QDateTime& when, double latitude, double longitude);
