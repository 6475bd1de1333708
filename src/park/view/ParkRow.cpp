/*
 * Builds one table row from a TrackerState and tallies rows for the summary line. conditionOf
 * picks the condition by priority, and ViewOfTracker fills each column's text and sort key. It
 * stops after the state column for an unreadable tracker, and after identity, version and failures
 * for one that is not answering. ParkCounts::add counts the built rows by condition, and
 * SummaryText words those counts.
 */
#include "park/view/ParkRow.h"

#include "readouts/LocaleFormat.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>
#include <cmath>
#include <optional>

namespace {
// A refusal of the line itself, as the ports word it, not a tracker that stays silent.
bool lineRefused(const QString& error) {
    if (!error.startsWith(QLatin1String("cannot open port "))) return false;
    // The reason is the text after the last ": ". With "cannot open port X: Device or resource
    // busy", the reason "device or resource busy" contains "busy", so the line counts as refused.
    // Without ": ", lastIndexOf gives -1 and the text from the second character is searched.
    const QString why = error.mid(error.lastIndexOf(QLatin1String(": ")) + 2).toLower();
    for (const char* word : {"refused", "busy", "in use", "denied", "permission"})
        if (why.contains(QLatin1String(word))) return true;
    return false;
}

// The order of the checks is the priority. For example, a tracker that is paused and also up shows
// as paused, and an unreadable one wins over everything.
TrackerCondition conditionOf(const TrackerState& s, bool openedHere) {
    if (!s.unreadable.isEmpty()) return TrackerCondition::Unreadable;
    if (openedHere) return TrackerCondition::OpenedHere;
    if (s.paused) return TrackerCondition::Paused;
    if (s.up) return TrackerCondition::Answering;
    if (!s.asked) return TrackerCondition::NotAskedYet;
    // A tracker that answered before and whose line now fails has stopped answering, whatever
    // the port says (nothing listens once its gateway is down); the hint tells why.
    if (s.lastSeenMs > 0) return TrackerCondition::NotAnswering;
    // Refused is only possible for a tracker never seen, with lastSeenMs of 0 or less.
    return lineRefused(s.error) ? TrackerCondition::Refused : TrackerCondition::NotAnswering;
}

// How the state column sorts: the trackers that need looking at first.
int conditionRank(TrackerCondition c) {
    // The rank is the enum's declaration order, from Unreadable as 0 to Answering as 6, so
    // reordering the enum changes how the state column sorts.
    return int(c);
}

QString whenText(qint64 ms, const QDateTime& now) {
    // The time is converted into now's zone so that the date comparison below uses the same day
    // boundaries.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, now.timeZone());
    const QString time = LongTimeText(at.time());
    return at.date() == now.date() ? time : QLocale().toString(at.date(), QLocale::ShortFormat) + u' ' + time;
}

void setNumber(ParkRowView& row, int column, std::optional<double> value, int decimals, const QString& unit) {
    // With no value, the text stays empty and the sort key stays invalid, so the column sorts
    // last.
    if (!value) return;
    // The key is the raw double, so the column sorts numerically rather than by its formatted
    // text.
    row.text[size_t(column)] = FormatFixed(*value, 0, decimals) + unit;
    row.sortKey[size_t(column)] = *value;
}
} // namespace

QString ConditionText(TrackerCondition c) {
    switch (c) {
    case TrackerCondition::Unreadable:
        return QStringLiteral("unreadable");
    case TrackerCondition::NotAnswering:
        return QStringLiteral("not answering");
    case TrackerCondition::Refused:
        return QStringLiteral("refused");
    case TrackerCondition::OpenedHere:
        return QStringLiteral("opened here");
    case TrackerCondition::Paused:
        return QStringLiteral("paused");
    case TrackerCondition::NotAskedYet:
        return QStringLiteral("not asked yet");
    case TrackerCondition::Answering:
        return QStringLiteral("answering");
    }
    return {};
}

ParkRowView ViewOfTracker(const TrackerState& s, bool openedHere, const QDateTime& now) {
    ParkRowView row;
    row.condition = conditionOf(s, openedHere);
    row.lastSeenMs = s.lastSeenMs;
    // why stays empty while the tracker answers, even if an old error remains in s.error.
    row.why = s.up ? QString() : s.error;
    const auto put = [&row](int column, const QString& text, const QVariant& key) {
        row.text[size_t(column)] = text;
        row.sortKey[size_t(column)] = key;
    };
    put(ColName, s.name, s.name);
    put(ColGroup, s.group, s.group);
    put(ColPort, s.port, s.port);
    QString state = ConditionText(row.condition);
    // Gives "not answering since 14:03:22" today, or the short date before the time on another
    // day.
    if (row.condition == TrackerCondition::NotAnswering && s.lastSeenMs > 0)
        state += QStringLiteral(" since ") + whenText(s.lastSeenMs, now);
    if (row.condition == TrackerCondition::Unreadable) state += QStringLiteral(": ") + s.unreadable;
    put(ColState, state, conditionRank(row.condition));
    if (row.condition == TrackerCondition::Unreadable) return row; // nothing of it can be trusted
    // Only the sort key is set here; the text is left empty because AgeText computes it from
    // lastSeenMs as time passes.
    if (s.lastSeenMs > 0) row.sortKey[ColLastSeen] = s.lastSeenMs;
    put(ColFailures, QString::number(s.failures), s.failures);

    const TrackerReadings& r = *s.readings;
    // Identity and version are filled even when the tracker is not answering, unlike the readings
    // below.
    if (r.identity) {
        put(ColIdentity, r.identity->value.identity, r.identity->value.identity);
        put(ColVersion, r.identity->value.version, r.identity->value.version);
    }
    if (!s.up) return row; // readings only of a tracker that answers

    const QString degrees = QStringLiteral("\u00b0");
    if (r.position) {
        const PositionReading& p = r.position->value;
        // Mode sorts by its number p.mode, not by the name shown.
        if (!p.modeName.isEmpty()) put(ColMode, p.modeName, p.mode);
        // Element 0 fills the PA columns and element 1 fills the SA columns.
        setNumber(row, ColPaCurrent, p.current[0], 2, degrees);
        setNumber(row, ColSaCurrent, p.current[1], 2, degrees);
        setNumber(row, ColPaTarget, p.target[0], 2, degrees);
        setNumber(row, ColSaTarget, p.target[1], 2, degrees);
        setNumber(row, ColTrackingError, p.trackingError(), 2, degrees);
    }
    if (r.signalValues) setNumber(row, ColSupply, r.signalValues->value.supply(), 3, QStringLiteral(" V"));
    if (r.clock) setNumber(row, ColClockOffset, r.clock->value.offsetSeconds, 0, QStringLiteral(" s"));
    if (r.drift) {
        const QStringList& keys = r.drift->value.keys;
        // The column shows and sorts by the count of drifted keys, and the tooltip text lists
        // them.
        put(ColDrift, QString::number(keys.size()), int(keys.size()));
        row.drifted = keys.join(QStringLiteral(", "));
        row.hasDrift = !keys.isEmpty();
    }
    return row;
}

QString AgeText(qint64 lastSeenMs, const QDateTime& now) {
    if (lastSeenMs <= 0) return QStringLiteral("never");
    // Clamped at 0, so a time ahead of the clock reads "0 s ago". Thresholds: 119 s gives "119 s
    // ago", 120 gives "2 min ago", 7200 gives "2 h ago", and 172800 gives "2 d ago".
    const qint64 s = std::max<qint64>(0, (now.toMSecsSinceEpoch() - lastSeenMs) / 1000);
    if (s < 120) return QStringLiteral("%1 s ago").arg(s);
    if (s < 2 * 3600) return QStringLiteral("%1 min ago").arg(s / 60);
    if (s < 2 * 86400) return QStringLiteral("%1 h ago").arg(s / 3600);
    return QStringLiteral("%1 d ago").arg(s / 86400);
}

void ParkCounts::add(const ParkRowView& row) {
    // Drift is counted only for answering rows, so a drifted tracker that is paused adds nothing
    // to drifted.
    ++total;
    switch (row.condition) {
    case TrackerCondition::Unreadable:
        ++unreadable;
        break;
    case TrackerCondition::NotAnswering:
        ++notAnswering;
        break;
    case TrackerCondition::Refused:
        ++refused;
        break;
    case TrackerCondition::OpenedHere:
        ++openedHere;
        break;
    case TrackerCondition::Paused:
        ++paused;
        break;
    case TrackerCondition::NotAskedYet:
        ++notAskedYet;
        break;
    case TrackerCondition::Answering:
        ++answering;
        if (row.hasDrift) ++drifted;
        break;
    }
}

QString SummaryText(const ParkCounts& c, int shown) {
    QStringList parts{QStringLiteral("%1 answering").arg(c.answering),
                      QStringLiteral("%1 not answering").arg(c.notAnswering)};
    const auto some = [&parts](int n, const char* what) {
        if (n > 0) parts << QString::number(n) + u' ' + QLatin1String(what);
    };
    some(c.unreadable, "unreadable");
    some(c.refused, "refused");
    some(c.openedHere, "opened here");
    some(c.paused, "paused");
    some(c.notAskedYet, "not asked yet");
    some(c.drifted, "drifted");
    QString text = QStringLiteral("%1 %2: ").arg(c.total).arg(c.total == 1 ? "tracker" : "trackers") +
                   parts.join(QStringLiteral(", "));
    // For 200 trackers with 12 shown by a filter, this appends " (12 shown)".
    if (shown != c.total) text += QStringLiteral(" (%1 shown)").arg(shown);
    return text;
}
