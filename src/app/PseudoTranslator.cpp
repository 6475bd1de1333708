/*
 * Lengthens each text by cutting it at place markers and stretching only the letter runs between
 * them, then wraps the result in Open and Close.
 */
#include "app/PseudoTranslator.h"

#include <QRegularExpression>

namespace {
// A run of letters, 40 % longer (rounded): letters repeated at even spaces along it.
QString stretched(QStringView word) {
    // Rounds 40 % of the length: 5 letters give (10+2)/5 = 2 extra, and 1 letter gives 4/5 = 0, so
    // single letters stay as they are.
    const qsizetype extra = (word.size() * 2 + 2) / 5;
    QString out;
    qsizetype added = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        out += word[i];
        // The k-th extra copy follows letter i once k·n ≤ (i+1)·extra. For "hello" (n 5, extra 2),
        // letters 2 and 4 are doubled, which gives "helllloo".
        while (added < extra && (added + 1) * word.size() <= (i + 1) * extra) {
            out += word[i];
            ++added;
        }
    }
    return out;
}

QString stretchedLetters(QStringView text) {
    QString out;
    qsizetype run = -1; // where the current run of letters began
    // Runs one step past the end so that a run reaching the text's end is still stretched.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text[i].isLetter();
        if (letter && run < 0) run = i;
        if (!letter && run >= 0) {
            out += stretched(text.mid(run, i - run));
            run = -1;
        }
        if (!letter && i < text.size()) out += text[i];
    }
    return out;
}
} // namespace

QString PseudoTranslator::Lengthened(const QString& source) {
    // Empty text stays empty, without marks.
    if (source.isEmpty()) return source;
    // Qt's place markers and printf's conversions stay as they are.
    static const QRegularExpression marker(
        QStringLiteral("%(?:L?[0-9]+|n|%|[-+ #0]*[0-9]*(?:\\.[0-9]+)?(?:hh|h|ll|l)?[diouxXeEfgGcsp])"));
    QString out(Open);
    qsizetype at = 0;
    // Markers are copied unchanged. '&' is no letter, so accelerators pass through too.
    for (const QRegularExpressionMatch& m : marker.globalMatch(source)) {
        out += stretchedLetters(QStringView(source).mid(at, m.capturedStart() - at));
        out += m.captured();
        at = m.capturedEnd();
    }
    out += stretchedLetters(QStringView(source).mid(at));
    return out + Close;
}

// Context, disambiguation and n are ignored.
QString PseudoTranslator::translate(const char*, const char* sourceText, const char*, int) const {
    return Lengthened(QString::fromUtf8(sourceText));
}
