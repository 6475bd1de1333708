/*
 * Turns a tracker's error text into a short label by matching words without regard to case.
 * DownReason passes errors that start with "cannot open port " to ConnectFailureReason and
 * otherwise looks for the line's own words and bracketed status tags. The first rule whose words
 * appear wins, so the order of the checks settles texts that match more than one rule.
 */
#include "park/readings/TrackerState.h"

namespace {
bool says(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.contains(QLatin1StringView(w), Qt::CaseInsensitive)) return true;
    return false;
}
} // namespace

QString ConnectFailureReason(const QString& error) {
    // The ports' own words after "cannot open port PORT: ".
    const QString why = error.mid(error.lastIndexOf(QLatin1StringView(": ")) + 2);
    if (says(why, {"refused"})) return QStringLiteral("refused");
    // This test comes before "lost", so a text holding both "timed out" and "lost" is a timeout.
    if (says(why, {"no answer within", "timed out", "timeout"})) return QStringLiteral("timeout");
    if (says(why, {"closed by the gateway", "reset by", "lost", "went away"})) return QStringLiteral("lost");
    if (says(why, {"not found", "no such", "unreachable", "no route"})) return QStringLiteral("unreachable");
    if (says(why, {"busy", "in use", "locked"})) return QStringLiteral("busy");
    if (says(why, {"denied", "permission", "access"})) return QStringLiteral("denied");
    return QStringLiteral("other");
}

QString DownReason(const TrackerState& s) {
    const QString& e = s.error;
    if (e.startsWith(QLatin1StringView("cannot open port "))) return ConnectFailureReason(e);
    if (says(e, {"connection lost"})) return QStringLiteral("lost");
    if (says(e, {"(rtimeout)"})) return QStringLiteral("no_answer");
    if (says(e, {"(chkserr)", "(bcerror)", "(cmderror)", "(verserror)", "(iderror)", "(argerr)"}))
        return QStringLiteral("bad_answer");
    return QStringLiteral("other");
}
