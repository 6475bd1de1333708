/*
 * Compares parameter blocks of type TIROM value by value. CompareBlocks builds one row for each
 * element of each BlockKey, holding the editor's text, the exact text and a mark for each block.
 * BlockDifferences lists the values that differ between two blocks as JSON objects. Both find a
 * difference by comparing the raw 32 bits at a value's offset, so two values differ when their bit
 * patterns do, even where the numbers are equal. EditorUnitWord picks a unit from a field's
 * conversion, and EditorUnitText gives the value in that unit.
 */
#include "params/BlockCompare.h"

#include "params/IROMFields.h"
#include "params/ParamFile.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <cstring>

namespace {
// memcpy reads the four bytes without assuming the field's alignment or type. The offset plus 4
// must lie within TIROM.
uint32_t bitsAt(const TIROM& b, std::size_t offset) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&b) + offset, sizeof v);
    return v;
}

// The match is on bit patterns, so -0.0 never matches a 0.0 entry. The label is chosen by the
// position of g[0], g[1] or g[2].
QString gearText(const Gears& g, float v) {
    // Only an exact table value is a gear ratio; anything else is shown as it is.
    static const char* const ratios[] = {"66:1", "592:1", "14:1"};
    for (int i = 0; i < 3; ++i)
        if (std::bit_cast<uint32_t>(g[i]) == std::bit_cast<uint32_t>(v))
            return QString::fromLatin1(ratios[i]);
    return FloatText(v);
}

// A linear search that returns the first field at exactly this offset, or null when there is none.
const IROMField* fieldAt(std::size_t offset) {
    for (const IROMField& f : IROMFields)
        if (f.offset == offset) return &f;
    return nullptr;
}

// The editor's text and name for one value.
QString cellText(const TIROM& b, const BlockKey& k, int e, const Gears& g, const QLocale& locale) {
    // The order of the checks: bits keys first, then the two gear slots, then a matching field,
    // and otherwise the raw ValueText.
    const std::size_t offset = ValueOffset(k, e);
    if (k.kind == BlockKey::Bits) return ValueText(b, k, e);
    // The floats at gears and gears+4 are the two gear values that captionOf calls PA and SA.
    if (offset == offsetof(TIROM, gears) || offset == offsetof(TIROM, gears) + 4)
        return gearText(g, std::bit_cast<float>(bitsAt(b, offset)));
    for (const IROMField& f : IROMFields)
        if (f.offset == offset) return FieldText(f, b, locale).trimmed();
    return ValueText(b, k, e);
}

QString captionOf(const BlockKey& k, int e) {
    const std::size_t offset = ValueOffset(k, e);
    if (k.kind == BlockKey::Bits) return QStringLiteral("tbits");
    if (offset == offsetof(TIROM, gears)) return QCoreApplication::translate("BlockCompare", "Gears PA");
    if (offset == offsetof(TIROM, gears) + 4) return QCoreApplication::translate("BlockCompare", "Gears SA");
    for (const IROMField& f : IROMFields)
        if (f.offset == offset) return FieldName(f);
    return ValueName(k, e);
}
} // namespace

// The reference is the first non-null block. A null entry gets empty cells and no mark, so
// reference is only dereferenced for a non-null b. For blocks {null, A, B}, A is the reference: A
// is never marked, and B is marked where its bits differ from A's.
QList<CompareRow> CompareBlocks(const QList<const TIROM*>& blocks, const Gears& g, const QLocale& locale) {
    const TIROM* reference = nullptr;
    for (const TIROM* b : blocks)
        if (b && !reference) reference = b;
    QList<CompareRow> rows;
    for (const BlockKey& k : BlockKeys)
        for (int e = 0; e < k.count; ++e) {
            CompareRow row{ValueName(k, e), captionOf(k, e), {}, {}, {}, false, {}};
            const QString unit = EditorUnitWord(k, e);
            // "percent" becomes "%", "degrees" becomes the degree sign, and no unit stays empty.
            row.unit = unit.isEmpty() ? QString() : unit == QLatin1String("percent") ? QStringLiteral("%")
                                                                                       : QStringLiteral("\u00B0");
            const std::size_t offset = ValueOffset(k, e);
            for (const TIROM* b : blocks) {
                const bool marked = b && bitsAt(*b, offset) != bitsAt(*reference, offset);
                row.cells << (b ? cellText(*b, k, e, g, locale) : QString());
                row.exact << (b ? ValueText(*b, k, e) : QString());
                row.marked << marked;
                row.differs = row.differs || marked;
            }
            rows << row;
        }
    return rows;
}

QString EditorUnitWord(const BlockKey& k, int element) {
    // Bits keys never have a unit.
    const IROMField* f = k.kind == BlockKey::Bits ? nullptr : fieldAt(ValueOffset(k, element));
    if (!f) return {};
    switch (f->conversion) {
    case FieldConversion::Counts:
    // Counts and Radians are both shown in degrees.
    case FieldConversion::Radians:
        return QStringLiteral("degrees");
    case FieldConversion::Percent:
        return QStringLiteral("percent");
    case FieldConversion::None:
        break;
    }
    return {};
}

QString EditorUnitText(const TIROM& b, const BlockKey& k, int element, const QLocale& locale) {
    // A non-empty unit word means fieldAt found a field, so the dereference below has one to use.
    if (EditorUnitWord(k, element).isEmpty()) return {};
    return FieldText(*fieldAt(ValueOffset(k, element)), b, locale).trimmed();
}

QJsonArray BlockDifferences(const TIROM& a, const TIROM& b, const QString& nameA, const QString& nameB,
                            bool housekeeping) {
    QJsonArray out;
    auto differ = [&](const QString& key, const QJsonValue& va, const QJsonValue& vb) {
        out.append(QJsonObject{{"key", key}, {nameA, va}, {nameB, vb}});
    };
    auto hex = [](uint32_t v) { return QString::asprintf("0x%08X", v); };
    // next and Vers come before the values, and serpa and ChkSum after them, all in hexadecimal.
    if (housekeeping) {
        if (a.next != b.next) differ(QStringLiteral("next"), hex(a.next), hex(b.next));
        if (a.Vers != b.Vers) differ(QStringLiteral("Vers"), hex(a.Vers), hex(b.Vers));
    }
    for (const BlockKey& k : BlockKeys)
        for (int e = 0; e < k.count; ++e) {
            if (bitsAt(a, ValueOffset(k, e)) == bitsAt(b, ValueOffset(k, e))) continue;
            QJsonObject o{{"key", ValueName(k, e)}, {nameA, ValueJson(a, k, e)}, {nameB, ValueJson(b, k, e)}};
            // Beside the raw values, the values as the editor shows them.
            if (const QString unit = EditorUnitWord(k, e); !unit.isEmpty()) {
                // The editor's text is read back as a number. Text that does not parse gives 0.
                o.insert(nameA + u'_' + unit, EditorUnitText(a, k, e).toDouble());
                o.insert(nameB + u'_' + unit, EditorUnitText(b, k, e).toDouble());
            }
            out.append(o);
        }
    if (housekeeping) {
        if (a.serpa != b.serpa) differ(QStringLiteral("serpa"), hex(a.serpa), hex(b.serpa));
        if (a.ChkSum != b.ChkSum)
            differ(QStringLiteral("ChkSum"), hex(uint32_t(a.ChkSum)), hex(uint32_t(b.ChkSum)));
    }
    return out;
}
