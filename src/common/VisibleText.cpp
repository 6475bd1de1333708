/*
 * Makes outside text fit to stand among the program's lines: text with no hidden character comes
 * back unchanged, otherwise each hidden character is written as its hex code.
 */
#include "common/VisibleText.h"

#include <algorithm>

namespace {
bool hidden(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return true;
    if (u <= 0xFF) return false; // Latin-1's own characters, its soft hyphen too
    const QChar::Category cat = c.category();
    return cat == QChar::Other_Format || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
}
} // namespace

QString VisibleText(const QString& text) {
    if (std::none_of(text.begin(), text.end(), hidden)) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!hidden(c))
            out += c;
        else if (c.unicode() <= 0xFF)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    return out;
}

QString VisibleText(const QString& text, qsizetype maxChars) {
    // The cut is made before escaping, so the result may run longer than maxChars.
    if (text.size() <= maxChars) return VisibleText(text);
    return VisibleText(text.left(maxChars)) + QStringLiteral("...");
}
