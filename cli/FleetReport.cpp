/*
 * Collects one result per tracker of a fleet run, arriving in any order, and turns them into
 * output and an exit status. add keeps a result per index once, updates the tallies and, with
 * JSON, prints it at once as one compact line; a progress line on standard error is redrawn after
 * each result when enabled. finish prints the summary and, without JSON, a table, so it expects
 * every slot to be filled by then. The progress line is erased before other output so the two
 * never share a terminal line.
 */
#include "FleetReport.h"

#include "CliOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

FleetReport::FleetReport(const QList<InventoryEntry>& trackers, const FleetOptions& options,
                         bool progressLine)
    : m_trackers(trackers), m_options(options), m_progressLine(progressLine), m_results(trackers.size()) {
    m_elapsed.start();
}

// Seconds are rounded to three decimals: 1.23456 becomes 1.235.
QJsonObject FleetReport::Line(const InventoryEntry& t, const QString& command, const FleetResult& r) {
    return {{"name", t.name},
            {"port", t.port},
            {"group", t.group},
            {"command", command},
            {"status", StatusText(r.status)},
            {"seconds", std::round(r.seconds * 1000.0) / 1000.0},
            {"error", r.error},
            {"result", r.result}};
}

void FleetReport::add(int index, const FleetResult& r) {
    // A second result for an index is dropped, so callers may add for every index and only the
    // unreported ones count.
    if (m_results[index]) return;
    m_results[index] = r;
    ++m_done;
    switch (r.status) {
    case FleetResult::Failed:
        ++m_failed;
        break;
    case FleetResult::Drifted:
        ++m_drifted;
        break;
    case FleetResult::NotStarted:
        ++m_notStarted;
        break;
    // Ok adds no tally; finish derives the answered count from the others.
    case FleetResult::Ok:
        break;
    }
    if (m_options.json) {
        // The progress line is erased first so the JSON line does not start after half-written
        // progress text on a shared terminal.
        clearProgress();
        const QJsonObject line = Line(m_trackers[index], m_options.commandText, r);
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
        CliOutput::flushStdout();
    }
    progress();
}

void FleetReport::clearProgress() {
    if (!m_progressShown) return;
    // "\r" returns to the line start and "\033[K" erases to its end.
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
    // Strings as they are, numbers in shortest form: 0.5 gives "0.5", 3.0 gives "3".
    return v.isString() ? v.toString() : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}
QString padded(const QString& s, qsizetype width) {
    return s.leftJustified(width, u' ');
}
} // namespace

int FleetReport::finish() {
    clearProgress();
    // Drifted trackers count as answered: 10 done, 2 failed, 1 not started, 3 drifted gives
    // answered 7.
    const int answered = m_done - m_failed - m_notStarted;
    const QString summary = QStringLiteral("answered %1, failed %2, drifted %3, not started %4 (%5 %6, %7 s)")
                                .arg(answered)
                                .arg(m_failed)
                                .arg(m_drifted)
                                .arg(m_notStarted)
                                .arg(m_trackers.size())
                                .arg(m_trackers.size() == 1 ? "tracker" : "trackers")
                                .arg(double(m_elapsed.elapsed()) / 1000.0, 0, 'f', 1);
    if (m_options.json) {
        std::fprintf(stderr, "korvactl fleet: %s\n", qPrintable(summary));
    } else {
        // Widths start at 4, the length of the headings NAME and PORT.
        qsizetype nameWidth = 4, portWidth = 4;
        for (const InventoryEntry& t : m_trackers) {
            nameWidth = std::max(nameWidth, t.name.size());
            portWidth = std::max(portWidth, t.port.size());
        }
        const auto row = [&](const QString& name, const QString& port, const QString& status,
                             const QString& time, const QString& what) {
            const QString line = padded(name, nameWidth) + "  " + padded(port, portWidth) + "  " +
                                 padded(status, 11) + "  " + time.rightJustified(7) + "  " + what;
            // trimmed drops the padding left when the last column is empty.
            std::printf("%s\n", qPrintable(line.trimmed()));
        };
        row("NAME", "PORT", "STATUS", "SECONDS", "RESULT");
        for (int i = 0; i < m_trackers.size(); ++i) {
            // Dereferenced without a check: every index must have a result before finish.
            const FleetResult& r = *m_results[i];
            const bool failed = r.status == FleetResult::Failed || r.status == FleetResult::NotStarted;
            row(m_trackers[i].name, m_trackers[i].port, StatusText(r.status),
                r.status == FleetResult::NotStarted ? QStringLiteral("-")
                                                    : QString::number(r.seconds, 'f', 2),
                failed ? r.error : r.summary);
            // The values that differ, each with the tracker's and the golden one.
            for (const QJsonValue& d : r.result.value("differs").toArray()) {
                const QJsonObject o = d.toObject();
                std::printf("    %s: tracker %s, golden %s\n", qPrintable(o["key"].toString()),
                            qPrintable(valueText(o["tracker"])), qPrintable(valueText(o["golden"])));
            }
        }
        std::printf("%s\n", qPrintable(summary));
        CliOutput::flushStdout();
    }
    // 1 when any tracker failed or never started, else 4 when any drifted, else 0.
    if (m_failed + m_notStarted > 0) return 1;
    return m_drifted > 0 ? 4 : 0;
}
