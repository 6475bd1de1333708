/*
 * Turns the row-by-row comparison of two parameter blocks into the text of a confirmation: only
 * rows marked as differing become lines, and the number of lines is capped at `most`.
 */
#include "readouts/BlockChanges.h"

#include "params/BlockCompare.h"

#include <QCoreApplication>
#include <QStringList>

QString BlockChangeLines(const TIROM& from, const TIROM& to, const Gears& g, int most) {
    QStringList lines;
    int more = 0;
    for (const CompareRow& row : CompareBlocks({&from, &to}, g)) {
        if (!row.differs) continue;
        // Once `most` lines stand, further differing rows are only counted; with most 20 and 23
        // differing rows, 20 lines and "... and 3 more" result.
        if (lines.size() == most) {
            ++more;
            continue;
        }
        lines << QStringLiteral("%1: %2%4 -> %3%4")
                     .arg(row.caption, row.cells[0].trimmed(), row.cells[1].trimmed(), row.unit);
    }
    if (more > 0) lines << QCoreApplication::translate("BlockChanges", "... and %1 more").arg(more);
    return lines.isEmpty() ? QCoreApplication::translate("BlockChanges", "none") : lines.join(u'\n');
}
