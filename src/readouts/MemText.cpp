/*
 * Converts between the text fields of the memory read and write commands and the numbers they
 * carry: hexadecimal addresses, read and write size codes, signed write values, and the formats in
 * which the controller's answer to a write is echoed.
 */
#include "readouts/MemText.h"

#include "common/Util.h"

#include <QCoreApplication>

uint32_t ParseAddress(const QString& text, QString& shown) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    if (!t.startsWith(u'$')) t.prepend(u'$');
    // Hexadecimal digits only after the one "$": no sign, no blanks, no second prefix.
    uint32_t a = 0;
    // A lone "$" has no digit and counts as unreadable, as does any text that leaves the loop
    // early.
    bool readable = t.size() > 1;
    for (const QChar c : QStringView(t).mid(1)) {
        const char16_t u = c.toUpper().unicode();
        const int digit = u >= u'0' && u <= u'9' ? u - u'0' : u >= u'A' && u <= u'F' ? u - u'A' + 10 : -1;
        // Checked before the shift: once `a` exceeds 0x0FFFFFFF, a ninth digit would push bits
        // beyond 32, so "$100000000" is rejected while "$FFFFFFFF" fits.
        if (digit < 0 || a > 0x0FFFFFFFu) { // not a digit, or more than 32 bits
            readable = false;
            break;
        }
        a = (a << 4) | uint32_t(digit);
    }
    if (!readable) a = 0;
    shown = AddressText(a);
    return a;
}

QString AddressText(uint32_t a) {
    return QStringLiteral("$%1").arg(a, 8, 16, QChar(u'0')).toUpper();
}

uint32_t ReadSizeBytes(int item) {
    return item == 0 ? 1 : item == 1 ? 2 : 4;
}

QString ReadWordText(uint32_t w, uint32_t n) {
    // Masks to the low 8n bits only for n below 4, since a shift by 32 would be undefined; with n
    // 2 and w 0x12345678 the text is "$5678".
    if (n < 4) w &= (1u << (8 * n)) - 1;
    return QStringLiteral("$%1").arg(w, int(2 * n), 16, QChar(u'0')).toUpper();
}

int32_t WriteSizeCode(int item) {
    return item == 2 ? 4 : -4;
}

QString WriteAddressFault(uint32_t adr) {
    if (adr >= LowestWriteAddress) return {};
    return QStringLiteral("ADDR %1 is outside %2 .. %3: address 0 is never written")
        .arg(AddressText(adr), AddressText(LowestWriteAddress), AddressText(0xFFFFFFFFu));
}

bool ParseWriteValue(const QString& text, int32_t& value) {
    const QString t = text.trimmed();
    uint32_t bits = 0;
    if (t.isEmpty() || !TUtil::ParseInt32(t, bits)) return false;
    // ParseInt32 fills an unsigned word; the cast keeps its 32 bits as the signed value.
    value = static_cast<int32_t>(bits);
    return true;
}

QString NotAnIntegerText(const QString& text) {
    return QCoreApplication::translate("MemText", "'%1' is not a valid integer value").arg(text);
}

QString ReturnedAddressText(uint32_t a) {
    return QStringLiteral("%1").arg(a, 8, 16, QChar(u'0')).toUpper();
}

QString ReturnedSizeText(int32_t n) {
    return QString::number(n);
}

QString ReturnedValueText(int32_t v) {
    return u'$' + QString::number(uint32_t(v), 16).toUpper();
}
