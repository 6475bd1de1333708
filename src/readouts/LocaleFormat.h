#pragma once
// Numbers and times as the operator reads them: printf-like fixed-point patterns
// with the locale's decimal separator, and the locale's long time format.

#include <QLocale>
#include <QString>
#include <QTime>

// "%<width>.<decimals>f" with the decimal separator of `locale` (no group separators).
QString FormatFixed(double value, int width, int decimals, const QLocale& locale = QLocale());

// The time of day in the locale's long time format, without a time-zone name
// ("09:15:42" in the C locale).
QString LongTimeText(const QTime& time, const QLocale& locale = QLocale());
