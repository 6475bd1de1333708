#pragma once
// The language of the windows, chosen once at the start: the one the store names (About's
// choice), else the first of the system's languages that the program speaks, in the order
// Qt takes them (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG). English, the texts as the code
// writes them, is one of those languages: it needs no translation. Numbers and dates follow
// the locale whatever the language (LANGUAGE=en with a German locale: English words, decimal
// comma).
//
// What is never translated, in any language: the recording's lines, the values of the
// settings store, korvactl's output (it loads no translation), and the names the tracker
// itself uses (procedures, modes and sub-modes, status names, parameter keys, log levels).

#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>

class TParams;

// "en" or the code of a translated language (UiLanguages). stored: the store's choice
// ("system", or a code); uiLanguages: the system's, most wanted first ("de-DE", "de").
QString ChooseLanguage(const QString& stored, const QStringList& uiLanguages);
// The language the program starts in: the store's choice, else the system's.
QString StartLanguage(TParams& params);

// Qt's own translations, limited to the texts of its dialogs and controls: Qt's error texts
// (a socket's or a file's) can reach the recording, and those stay as they are.
class DialogTranslator final : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
};

// The translations of one language, installed in the application while this lives (made
// after the application object, before the first window).
class Translations {
public:
    // code "en": nothing is installed. A build with KORVA_PSEUDO_TRANSLATION installs the
    // pseudo-translation whatever the code.
    explicit Translations(const QString& code);
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language installed ("en" when none could be).
    QString language() const { return m_language; }

private:
    // A translator takes itself out of the application when it goes.
    QString m_language = QStringLiteral("en");
    std::unique_ptr<QTranslator> m_own;
    DialogTranslator m_qt;
};
