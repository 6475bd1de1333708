#pragma once
// The columns of the park's table: one per thing the operator compares across
// trackers, each with the key that names it in the settings store, its title and
// its hint. And the table's view as the store keeps it: the columns in their
// order with their widths and whether each is shown, and the sort, as one text
// ("name:120,group:90,port:180:hidden,...|sort:state:ascending").

#include <QList>
#include <QString>

enum ParkColumn : int {
    ColName,
    ColGroup,
    ColPort,
    ColState,
    ColLastSeen,
    ColIdentity,
    ColVersion,
    ColMode,
    ColPaCurrent,
    ColPaTarget,
    ColSaCurrent,
    ColSaTarget,
    ColTrackingError,
    ColSupply,
    ColClockOffset,
    ColDrift,
    ColFailures,
    ParkColumnCount
};

struct ParkColumnInfo {
    const char* key;   // in the stored view
    const char* title; // the header's caption
    const char* hint;  // the header's tool tip
    int chars;         // the width it opens with, in average characters
    bool number;       // right-aligned
};

const ParkColumnInfo& ColumnInfo(int column);
// The column a stored key names, or -1.
int ColumnOfKey(const QString& key);

struct ParkColumnsView {
    struct Column {
        int column = 0;
        int width = 0; // pixels; 0: the column's opening width
        bool hidden = false;
        bool operator==(const Column&) const = default;
    };
    QList<Column> columns; // in the order shown, every column once
    int sortColumn = -1;   // -1: the inventory's order
    bool ascending = true;

    // Widths outside these are not taken from the store.
    static constexpr int MinWidth = 16;
    static constexpr int MaxWidth = 4000;

    // Every column in its own order, at its opening width, the inventory's order.
    static ParkColumnsView Initial();
    QString toText() const;
    // A stored text; what cannot be read (an unknown key, a column named twice, a width out of
    // range) is skipped, and columns it does not name follow in their own order, shown.
    static ParkColumnsView fromText(const QString& text);
    bool operator==(const ParkColumnsView&) const = default;
};
