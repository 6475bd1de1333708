#pragma once
// Which values of a parameter block a comparison or a write counts, by the
// parameter file's key names ("serno", "sofs", "site"): every key, every key but
// the ones excepted, or only the ones named. A park's golden block leaves out what
// each tracker holds of its own (serial number, offsets, site).

#include "params/IROM.h"

#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>

class KeyFilter {
public:
    // Every key.
    KeyFilter();
    // From the lists as typed, "KEY,KEY": `only` (empty: every key) less `except`. Empty
    // answer when both name keys of a parameter file, else the fault naming the key.
    QString set(const QString& except, const QString& only);

    bool countsEveryKey() const;
    // A value by its name in a comparison ("aofs[1]", "range[0][1]", "Io").
    bool counts(const QString& valueName) const;
    // The rows of BlockDifferences whose key counts.
    QJsonArray filtered(const QJsonArray& differences) const;
    // `wanted`'s values where their key counts, `kept`'s elsewhere; the rest (version, checksum)
    // as a checked block has it (rule B).
    TIROM merged(const TIROM& wanted, const TIROM& kept) const;

    // The keys counted, in the block's order.
    QStringList keys() const;

private:
    QSet<QString> m_counted;
};
