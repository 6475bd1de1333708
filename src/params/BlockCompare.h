#pragma once
// Parameter blocks side by side: one row per value of the user data, in the
// block's order, each cell in the units and format the editor shows. A row
// differs when the blocks at hand hold different bits for its value.

#include "params/IROM.h"
#include "params/ParamFile.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

struct CompareRow {
    QString key;        // the value's name in a parameter file: "range[0][1]"
    QString caption;    // the editor's name for it, as the windows show it: "Range PA high"
    QStringList cells;  // per block, as the editor shows it; empty for a block not at hand
    QStringList exact;  // per block, as a parameter file holds it
    QList<bool> marked; // per block: differs from the first block at hand
    bool differs = false;
    QString unit;       // "°" or "%" where the editor shows another unit than the block holds
};

// blocks: nullptr for a column whose block is not at hand (a failed read).
QList<CompareRow> CompareBlocks(const QList<const TIROM*>& blocks, const Gears& g,
                                const QLocale& locale = QLocale());

// The word of the unit the editor shows a value in, where that is not the block's own:
// "degrees" (ranges, offsets, angles) or "percent" (sunfrac); empty for every other value.
QString EditorUnitWord(const BlockKey& k, int element);
// The value in that unit, as the editor shows it (its decimals), in the given locale.
QString EditorUnitText(const TIROM& b, const BlockKey& k, int element, const QLocale& locale = QLocale::c());

// The values in which a and b differ, as objects {"key": ..., nameA: value, nameB: value}
// with the values as a parameter file holds them, and for a value the editor shows in
// another unit also nameA_UNIT and nameB_UNIT ("a_degrees": -200) with the value in that
// unit as the editor shows it. With `housekeeping` also `next`, `Vers`, `serpa` and `ChkSum`.
QJsonArray BlockDifferences(const TIROM& a, const TIROM& b, const QString& nameA, const QString& nameB,
                            bool housekeeping = false);
