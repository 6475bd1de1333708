/*
 * Keeps the set of parameter-file key names that a comparison or a write counts, drawn from
 * BlockKeys. set parses the typed lists into that set. counts, filtered, merged and keys then
 * apply it to value names, difference rows, blocks and name lists.
 */
#include "commands/KeyFilter.h"

#include "params/ParamFile.h"

#include <QJsonObject>
#include <cstring>

namespace {
QSet<QString> everyKey() {
    QSet<QString> keys;
    for (const BlockKey& k : BlockKeys)
        keys.insert(QString::fromLatin1(k.name));
    return keys;
}

// The key names of a list, or the first that names no key (as `unknown`).
QSet<QString> keysOf(const QString& list, QString& unknown) {
    // Empty words between commas are skipped and each word is trimmed; the first unknown word
    // makes the answer empty, so no partial set is used.
    QSet<QString> keys;
    const QSet<QString> known = everyKey();
    for (const QString& word : list.split(u',', Qt::SkipEmptyParts)) {
        const QString key = word.trimmed();
        if (!known.contains(key)) {
            unknown = key;
            return {};
        }
        keys.insert(key);
    }
    return keys;
}
} // namespace

KeyFilter::KeyFilter() : m_counted(everyKey()) {}

QString KeyFilter::set(const QString& except, const QString& only) {
    QString unknown;
    // Only a null `only` means every key; an empty non-null one gives an empty set, which the
    // check below reports as leaving no key.
    QSet<QString> counted = only.isNull() ? everyKey() : keysOf(only, unknown);
    // `except` is parsed only when `only` named no unknown key, so the fault names `only`'s
    // unknown first.
    if (unknown.isEmpty()) counted -= keysOf(except, unknown);
    if (!unknown.isEmpty()) {
        QStringList names;
        for (const BlockKey& k : BlockKeys)
            names << QString::fromLatin1(k.name);
        return QStringLiteral("%1 is no key of a parameter file (%2)").arg(unknown, names.join(u','));
    }
    // On any fault m_counted keeps its earlier keys.
    if (counted.isEmpty()) return QStringLiteral("--except and --only-keys leave no key to compare");
    m_counted = counted;
    return {};
}

bool KeyFilter::countsEveryKey() const {
    return m_counted.size() == BlockKeyCount;
}

bool KeyFilter::counts(const QString& valueName) const {
    // Indices are cut at the first '[': "range[0][1]" counts as "range", "Io" as itself.
    return m_counted.contains(valueName.section(u'[', 0, 0));
}

QJsonArray KeyFilter::filtered(const QJsonArray& differences) const {
    QJsonArray kept;
    for (const QJsonValue& d : differences)
        if (counts(d.toObject().value(QLatin1String("key")).toString())) kept.append(d);
    return kept;
}

TIROM KeyFilter::merged(const TIROM& wanted, const TIROM& kept) const {
    TIROM out = wanted;
    for (const BlockKey& k : BlockKeys)
        if (!m_counted.contains(QString::fromLatin1(k.name)))
            std::memcpy(reinterpret_cast<char*>(&out) + k.offset,
                        reinterpret_cast<const char*>(&kept) + k.offset, 4 * std::size_t(k.count));
    // Runs after every copy, so it sees the final values.
    ApplyChkSumRuleB(out);
    return out;
}

QStringList KeyFilter::keys() const {
    QStringList names;
    for (const BlockKey& k : BlockKeys)
        if (m_counted.contains(QString::fromLatin1(k.name))) names << QString::fromLatin1(k.name);
    return names;
}
