#include "readouts/LocaleFormat.h"

QString FormatFixed(double value, int width, int decimals, const QLocale& locale) {
    QString text = QString::asprintf("%*.*f", width, decimals, value);
    // printf writes a point whatever the process's C locale; the operator's separator replaces it.
    const QString point = locale.decimalPoint();
    if (point != QLatin1String(".")) text.replace(u'.', point);
    return text;
}

QString LongTimeText(const QTime& time, const QLocale& locale) {
    // Qt's long format names the time zone ("t"); a time of day on a status line does not.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        kept += c;
    }
    return locale.toString(time, kept.trimmed());
}
