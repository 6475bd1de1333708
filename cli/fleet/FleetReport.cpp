/*
 * Collects each tracker's result into a slot by inventory index and counts it by status. With
 * --json each result is printed at once as one line; otherwise everything waits for finish(),
 * which prints the table and the summary and turns the counts into the exit status. A progress
 * line on standard error is erased before each JSON line and redrawn after it.
 */
#include "fleet/FleetReport.h"

#include "CliOutput.h"
#include "ExitStatus.h"
#include "common/VisibleText.h"

#include <QJsonArray>
#include <cmath>
#include <cstdio>

FleetReport::FleetReport(const QList<InventoryEntry>& trackers, const FleetOptions& options,
                         bool progressLine)
    : m_trackers(trackers), m_options(options), m_progressLine(progressLine), m_results(trackers.size()) {
    m_elapsed.start();
}

namespace {
QJsonObject trackerKeys(const InventoryEntry& t) {
    return {{"tracker", t.name}, {"group", t.group}, {"port", t.port}};
}
} // namespace

QJsonObject FleetReport::Line(const InventoryEntry& t, const FleetResult& r) {
    QJsonObject line = r.object;
    const QJsonObject own = trackerKeys(t);
    // The tracker's own keys overwrite any key of the same name in the command's object.
    for (auto it = own.begin(); it != own.end(); ++it)
        line.insert(it.key(), it.value());
    // Rounded to milliseconds: 1.23456 s becomes 1.235.
    line.insert("seconds", std::round(r.seconds * 1000.0) / 1000.0);
    if (!r.error.isEmpty()) line.insert("error", r.error);
    return line;
}

void FleetReport::PrintDryRun(const QList<InventoryEntry>& trackers, const FleetOptions& o) {
    if (!o.json)
        std::printf("%s would be sent to %lld %s:\n", qPrintable(o.commandText), qlonglong(trackers.size()),
                    trackers.size() == 1 ? "tracker" : "trackers");
    for (const InventoryEntry& t : trackers) {
        if (o.json)
            CliOutput::printJson(trackerKeys(t));
        else
            std::printf(
                "%s\n",
                VisibleText((t.name + u' ' + t.port + u' ' + t.group).trimmed()).toUtf8().constData());
    }
    CliOutput::flushStdout();
}

void FleetReport::add(int index, const FleetResult& r) {
    // The first result for an index wins and a later add for it changes nothing, which lets a
    // second signal add a failure for every tracker without replacing results already in.
    if (m_results[index]) return;
    m_results[index] = r;
    ++m_done;
    switch (r.status) {
    case FleetResult::Failed:
        ++m_failed;
        break;
    case FleetResult::Refused:
        ++m_refused;
        break;
    case FleetResult::Drifted:
        ++m_drifted;
        break;
    case FleetResult::NotStarted:
        ++m_notStarted;
        break;
    case FleetResult::Ok:
        break;
    }
    if (m_options.json) {
        clearProgress();
        CliOutput::printJson(Line(m_trackers[index], r));
    }
    progress();
}

void FleetReport::clearProgress() {
    if (!m_progressShown) return;
    // A carriage return and an erase to the end of the line wipe the progress line in place.
    std::fputs("\r\033[K", stderr);
    m_progressShown = false;
}

void FleetReport::progress() {
    if (!m_progressLine) return;
    std::fprintf(stderr, "\r\033[Kkorvactl fleet: %d/%d done, %d failed, %.1f s", m_done,
                 int(m_trackers.size()), m_failed, double(m_elapsed.elapsed()) / 1000.0);
    std::fflush(stderr);
    m_progressShown = true;
}

namespace {
QString valueText(const QJsonValue& v) {
    // Numbers are printed in their shortest round-tripping form.
    return v.isString() ? v.toString() : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}
QString padded(const QString& s, qsizetype width) {
    return s.leftJustified(width, u' ');
}

// A tracker's results below its row: each value that differs with the tracker's and the
// golden one, the others as the single command prints them.
void printResults(const QJsonObject& object) {
    QJsonObject rest = object;
    // These are already on the tracker's row or are not results, so they are left out of the lines
    // below it.
    for (const char* own : {"status", "refused", "error"})
        rest.remove(QLatin1String(own));
    for (const QJsonValue& d : rest.take("differs").toArray()) {
        const QJsonObject o = d.toObject();
        std::printf("    %s: tracker %s, golden %s\n", qPrintable(o["key"].toString()),
                    qPrintable(valueText(o["tracker"])), qPrintable(valueText(o["golden"])));
    }
    for (const QString& line : CliOutput::textLines(rest))
        std::printf("    %s\n", line.toUtf8().constData());
}
} // namespace

int FleetReport::finish() {
    clearProgress();
    // Refused and drifted trackers did answer: with 5 done, 1 failed and 1 not started, 3
    // answered.
    const int answered = m_done - m_failed - m_notStarted;
    const QString summary =
        QStringLiteral("answered %1, failed %2, refused %3, drifted %4, not started %5 (%6 %7, %8 s)")
            .arg(answered)
            .arg(m_failed)
            .arg(m_refused)
            .arg(m_drifted)
            .arg(m_notStarted)
            .arg(m_trackers.size())
            .arg(m_trackers.size() == 1 ? "tracker" : "trackers")
            .arg(double(m_elapsed.elapsed()) / 1000.0, 0, 'f', 1);
    if (m_options.json) {
        std::fprintf(stderr, "korvactl fleet: %s\n", qPrintable(summary));
    } else {
        // Each width is at least 4, the width of the NAME and PORT headings; the port is measured
        // by its visible text, as it is printed.
        qsizetype nameWidth = 4, portWidth = 4;
        for (const InventoryEntry& t : m_trackers) {
            nameWidth = std::max(nameWidth, t.name.size());
            portWidth = std::max(portWidth, VisibleText(t.port).size());
        }
        // Each row one line: a port's or a tracker's words cannot break it or add one.
        const auto row = [&](const QString& name, const QString& port, const QString& status,
                             const QString& time, const QString& what) {
            const QString line = padded(name, nameWidth) + "  " + padded(VisibleText(port), portWidth) +
                                 "  " + padded(status, 11) + "  " + time.rightJustified(7) + "  " +
                                 VisibleText(what);
            // Trimmed so that an empty last column leaves no trailing spaces.
            std::printf("%s\n", line.trimmed().toUtf8().constData());
        };
        row("NAME", "PORT", "STATUS", "SECONDS", "RESULT");
        for (int i = 0; i < m_trackers.size(); ++i) {
            const FleetResult& r = *m_results[i];
            row(m_trackers[i].name, m_trackers[i].port, StatusText(r.status),
                r.status == FleetResult::NotStarted ? QStringLiteral("-")
                                                    : QString::number(r.seconds, 'f', 2),
                !r.error.isEmpty() ? r.error : r.object.value("refused").toString());
            // Failed and not-started trackers have no results to list.
            if (r.status != FleetResult::Failed && r.status != FleetResult::NotStarted)
                printResults(r.object);
        }
        std::printf("%s\n", qPrintable(summary));
        CliOutput::flushStdout();
    }
    // Failures outrank refusals, and refusals outrank drift: one failure and one refusal give
    // Failed.
    if (m_failed + m_notStarted > 0) return ExitStatus::Failed;
    if (m_refused > 0) return ExitStatus::Refused;
    return m_drifted > 0 ? ExitStatus::Drift : ExitStatus::Done;
}
