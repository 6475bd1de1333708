#pragma once
// The values of named results as JSON: numbers in the C locale, 32-bit floats
// with the digits a float holds (the shortest text that reads back to the same
// float), addresses and flag words in hexadecimal, the clock's seven fields.

#include "common/AT91def.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace ResultJson {
// The shortest decimal text that reads back to the same float ("2.1821506", "10", "1e-05").
QString floatText(float v);
// A JSON number that prints as floatText(v) and reads back to the same float.
QJsonValue number(float v);
QJsonArray floats(const float* v, int n);
QJsonObject dati(const TRTC& t);
QString hex(const void* bytes, int n);
// "0x" and `digits` upper-case hexadecimal digits.
QString hexWord(uint32_t v, int digits = 8);

// The results' units: an object "units" in the results maps a result's name, or the name of
// an object holding it ("signals", "target"), to the unit printed after its value in text.
inline constexpr const char* UnitsKey = "units";
} // namespace ResultJson
