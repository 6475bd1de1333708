#pragma once
// A pseudo-translation for tests and looks: every text, the program's and Qt's alike, comes
// back 40 % longer (each word's letters stretched) between the marks ‹ and ›, its place
// markers (%1, %n, printf's %8.3f) and accelerators (&) untouched. A window shown with it
// tells a text that no translation reaches (no marks) and a text that longer words cut off.
// Built into the program itself with -DKORVA_PSEUDO_TRANSLATION=ON.

#include <QString>
#include <QTranslator>

class PseudoTranslator final : public QTranslator {
public:
    static constexpr char16_t Open = u'\u2039';  // ‹
    static constexpr char16_t Close = u'\u203A'; // ›
    // The text as the pseudo-translation gives it.
    static QString Lengthened(const QString& source);

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }
};
