#pragma once
// The inventory of a park: one tracker a line, its name, its port (any name
// --port takes) and an optional group (the gateway or line it shares). Plain text
// with fields separated by blanks, or CSV under a header line "name,port,group" (or
// "name,port"). "#" starts a comment; blank lines are skipped. The file is taken
// whole or not at all: every faulty line is named with its number, and nothing is
// sent. Two lines that reach one endpoint, however each is written, are refused, and so
// are names that differ only in case (they would collide as file names on some disks).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct InventoryEntry {
    QString name; // also the name of its files (params export, backups)
    QString port;
    QString group; // empty: shares nothing
    int line = 0;  // where the inventory names it
};

struct Inventory {
    QList<InventoryEntry> trackers;
    QStringList faults; // "FILE:LINE: reason", one per faulty line; empty when taken

    // The longest name: a file name that every file system holds.
    static constexpr int MaxNameLength = 64;
    // An inventory of some thousand trackers is well below this.
    static constexpr qint64 MaxSize = 16 * 1024 * 1024;
    // A fault shows at most this much of what the line holds.
    static constexpr qsizetype MaxShownChars = 48;
};

// Reads an inventory text; fileName names it in the faults.
Inventory ParseInventory(const QByteArray& text, const QString& fileName);
// Reads the file: a missing, unreadable or oversized file, or one that is no regular file,
// is one fault naming it.
Inventory ReadInventory(const QString& path);
