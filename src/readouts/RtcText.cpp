/*
 * Describes the tracker's seven clock fields in one table and uses it to show, read and check
 * them, alongside a status line text and the clock comparison. RtcFromTexts reads through
 * TUtil::GetCard and applies the year rule, while RtcCheckTexts parses without asking anyone.
 * ClockOffsetText first rejects a record that names no real date, then spells out the difference
 * in days, hours, minutes and seconds.
 */
#include "readouts/RtcText.h"

#include "common/Util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

const std::array<RtcField, 7> RtcFields = {{
    {"edYe", QT_TRANSLATE_NOOP("RtcText", "Year"), 0, 9999, &TRTC::yy, 4},
    {"edMo", QT_TRANSLATE_NOOP("RtcText", "Month"), 0, 12, &TRTC::mm, 2},
    {"edDay", QT_TRANSLATE_NOOP("RtcText", "Day"), 0, 31, &TRTC::dd, 2},
    {"edhh", QT_TRANSLATE_NOOP("RtcText", "Hour"), 0, 23, &TRTC::ho, 2},
    {"edmm", QT_TRANSLATE_NOOP("RtcText", "Minutes"), 0, 59, &TRTC::mi, 2},
    {"edss", QT_TRANSLATE_NOOP("RtcText", "Seconds"), 0, 59, &TRTC::se, 2},
    {"edDoW", QT_TRANSLATE_NOOP("RtcText", "DayOfWeek"), 1, 7, &TRTC::dw, 2},
}};

// The member pointer picks the field from the record; month 3 with 2 digits gives "03".
QString RtcFieldText(const RtcField& f, const TRTC& t) {
    // The fields are unsigned: a controller's nonsense value shows as the number it is.
    return QString::number(t.*f.into).rightJustified(f.digits, u'0');
}

// Each field's GetCard result is added, so the sum is 0 only when every field returned 0.
uint32_t RtcFromTexts(TUtil& util, const std::array<QString, 7>& texts, TRTC& dati) {
    uint32_t sum = 0;
    for (size_t i = 0; i < RtcFields.size(); ++i) {
        const RtcField& f = RtcFields[i];
        const uint32_t r = util.GetCard(texts[i], QCoreApplication::translate("RtcText", f.name), f.low,
                                        f.high, dati.*f.into);
        // "24", "2024" and "0024" all mean 2024; a corrected year keeps its limit.
        if (f.into == &TRTC::yy && r == 0) dati.yy = dati.yy % 100 + 2000;
        sum += r;
    }
    return sum;
}

QString RtcCheckTexts(const std::array<QString, 7>& texts, TRTC& dati) {
    // The fields go into a copy that reaches dati only after the last one passes, which is how a
    // fault leaves dati as it was.
    TRTC t = dati;
    for (size_t i = 0; i < RtcFields.size(); ++i) {
        const RtcField& f = RtcFields[i];
        uint32_t bits = 0;
        if (!TUtil::ParseInt32(texts[i], bits))
            return QStringLiteral("%1 \"%2\" is not a whole number").arg(QLatin1String(f.name), texts[i]);
        const auto v = int64_t(int32_t(bits)); // "-1" is below 0, not a large number
        if (v < int64_t(f.low) || v > int64_t(f.high))
            return QStringLiteral("%1 %2 is outside %3 .. %4")
                .arg(QLatin1String(f.name))
                .arg(v)
                .arg(f.low)
                .arg(f.high);
        t.*f.into = uint32_t(v);
    }
    // Example: 2024 is stored as 24.
    t.yy %= 100; // the window sends a year's last two digits as well
    dati = t;
    return {};
}

QString StatusOutcome(EStatus st, const QString& okText, const QString& failedLead) {
    return st == ok ? okText : failedLead + TUtil::StatusStr(st) + u' ';
}

QString ClockOffsetText(const TRTC& t, const QDateTime& pc) {
    // QDate and QTime are invalid for a record such as 31.02 or hour 24, which is the case caught
    // next.
    const QDate date(int(t.yy), int(t.mm), int(t.dd));
    const QTime time(int(t.ho), int(t.mi), int(t.se));
    if (!date.isValid() || !time.isValid())
        return QCoreApplication::translate("RtcText", "tracker date %1.%2.%3 %4:%5:%6 does not exist")
            .arg(t.dd, 2, 10, QChar(u'0'))
            .arg(t.mm, 2, 10, QChar(u'0'))
            .arg(t.yy, 4, 10, QChar(u'0'))
            .arg(t.ho, 2, 10, QChar(u'0'))
            .arg(t.mi, 2, 10, QChar(u'0'))
            .arg(t.se, 2, 10, QChar(u'0'));
    // The tracker counts whole seconds: so does the PC's side of the comparison.
    const QDateTime wholePc = pc.addMSecs(-pc.time().msec());
    // Positive when the tracker's time is later than the PC's, which the text calls ahead.
    const qint64 offset = wholePc.secsTo(QDateTime(date, time)); // both the local time
    if (offset == 0) return QCoreApplication::translate("RtcText", "tracker clock agrees with the PC");
    // Example: offset -125 gives rest 125; days and hours are left out, minutes give "2 min" with
    // 5 left, so the text reads "2 min 5 s" behind.
    qint64 rest = offset < 0 ? -offset : offset;
    QStringList parts;
    static const struct {
        const char* unit;
        qint64 seconds;
    } larger[] = {{"d", 86400}, {"h", 3600}, {"min", 60}};
    for (const auto& u : larger) {
        // Once a unit has been written every smaller one follows, so 3601 s reads "1 h 0 min 1 s".
        if (rest >= u.seconds || !parts.isEmpty())
            parts << QStringLiteral("%1 %2").arg(rest / u.seconds).arg(QLatin1String(u.unit));
        rest %= u.seconds;
    }
    parts << QStringLiteral("%1 s").arg(rest);
    return (offset > 0 ? QCoreApplication::translate("RtcText", "tracker clock %1 ahead of the PC")
                       : QCoreApplication::translate("RtcText", "tracker clock %1 behind the PC"))
        .arg(parts.join(u' '));
}
