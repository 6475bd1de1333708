/*
 * Holds the fixed table of the park window's columns (key, title, hint, a number and a flag) and
 * turns a column layout to and from text. The text is a comma-joined list of "key:width" items,
 * each optionally ending in ":hidden", then optionally "|sort:key:ascending" or ":descending".
 * fromText keeps what it can read and falls back to defaults for the rest, so any string gives a
 * complete layout.
 */
#include "park/view/ParkColumns.h"

#include <QStringList>
#include <array>

namespace {
const std::array<ParkColumnInfo, ParkColumnCount> Columns{{
    {"name", "Name", "The tracker's name in the inventory", 9, false},
    {"group", "Group", "The gateway or line it shares", 10, false},
    {"port", "Port", "Where it is reached", 26, false},
    {"state", "State", "Whether it answers; its hint says why not", 34, false},
    {"lastseen", "Last seen", "When it last answered a poll", 10, true},
    {"identity", "Identity", "What WhoAmI answered", 40, false},
    {"version", "Version", "The parameter block's version WhoAmI gave", 8, true},
    {"mode", "Mode", "The operating mode (GetPos)", 8, false},
    {"pacurrent", "PA current", "The primary axis where it is, in degrees", 10, true},
    {"patarget", "PA target", "The primary axis' target, in degrees", 10, true},
    {"sacurrent", "SA current", "The secondary axis where it is, in degrees", 10, true},
    {"satarget", "SA target", "The secondary axis' target, in degrees", 10, true},
    {"trackingerror", "Tracking error",
     "The larger of the two axes' distances from their targets, in degrees", 13, true},
    {"supply", "Supply", "The supply signal at the controller's converter, in volts (GetADC)", 9, true},
    {"clockoffset", "Clock offset", "The tracker's clock minus this computer's, in seconds", 11, true},
    {"drift", "Drifted keys", "Values of its parameter block that differ from the park's golden block", 11,
     true},
    {"failures", "Failures in a row", "Polls and connection attempts that failed since it last answered", 15,
     true},
}};
} // namespace

const ParkColumnInfo& ColumnInfo(int column) {
    // There is no bounds check: column must be from 0 to ParkColumnCount - 1.
    return Columns[size_t(column)];
}

int ColumnOfKey(const QString& key) {
    for (int c = 0; c < ParkColumnCount; ++c)
        if (key == QLatin1String(Columns[size_t(c)].key)) return c;
    // -1 for a key no column has, which fromText skips.
    return -1;
}

ParkColumnsView ParkColumnsView::Initial() {
    ParkColumnsView v;
    for (int c = 0; c < ParkColumnCount; ++c)
        v.columns.append({c, 0, false});
    return v;
}

QString ParkColumnsView::toText() const {
    QStringList parts;
    for (const Column& c : columns)
        parts << QLatin1String(ColumnInfo(c.column).key) + u':' + QString::number(c.width) +
                     (c.hidden ? QStringLiteral(":hidden") : QString());
    QString text = parts.join(u',');
    // sortColumn -1 means unsorted, and then no "|sort" half is written.
    if (sortColumn >= 0)
        text += QStringLiteral("|sort:") + QLatin1String(ColumnInfo(sortColumn).key) +
                (ascending ? QStringLiteral(":ascending") : QStringLiteral(":descending"));
    return text;
}

ParkColumnsView ParkColumnsView::fromText(const QString& text) {
    ParkColumnsView v;
    const QStringList halves = text.split(u'|');
    bool seen[ParkColumnCount] = {};
    for (const QString& item : halves.value(0).split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(u':');
        const int column = ColumnOfKey(f.value(0).trimmed());
        // Unknown keys, repeats of a key and items with more than three fields are dropped, so the
        // first mention of a column wins.
        if (column < 0 || seen[column] || f.size() > 3) continue;
        Column c{column, 0, f.value(2).trimmed() == QLatin1String("hidden")};
        bool ok = false;
        const int width = f.value(1).trimmed().toInt(&ok);
        // A width that is not a number or lies outside MinWidth to MaxWidth stays 0; "name:abc"
        // keeps 0.
        if (ok && width >= MinWidth && width <= MaxWidth) c.width = width;
        seen[column] = true;
        v.columns.append(c);
    }
    for (int c = 0; c < ParkColumnCount; ++c)
        if (!seen[c]) v.columns.append({c, 0, false});
    // Not every column hidden: a table without columns could not be given them back.
    bool anyShown = false;
    for (const Column& c : v.columns)
        anyShown = anyShown || !c.hidden;
    // Whatever column is listed first is the one shown again.
    if (!anyShown) v.columns.first().hidden = false;

    const QStringList sort = halves.value(1).split(u':');
    if (sort.size() == 3 && sort[0] == QLatin1String("sort")) {
        // An unknown sort key gives -1, i.e. unsorted. Any third word other than "descending"
        // sorts ascending.
        v.sortColumn = ColumnOfKey(sort[1]);
        v.ascending = sort[2] != QLatin1String("descending");
    }
    return v;
}
