#include "app/Language.h"

#include "app/PseudoTranslator.h"
#include "settings/AT91Ini.h"
#include "settings/Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <algorithm>
#include <iterator>

namespace {
bool speaks(const QString& code) {
    return std::any_of(std::begin(UiLanguages), std::end(UiLanguages),
                       [&](const UiLanguage& l) { return code == QLatin1String(l.code); });
}

// The contexts of Qt's texts that its dialogs and controls show: message boxes, file and
// input dialogs, the edit fields' context menus, key names in menus.
bool dialogContext(const char* context) {
    // clang-format off
    static const char* const shown[] = {
        "QPlatformTheme", "QGnomeTheme", "QDialogButtonBox", "QMessageBox", "QDialog", "QFileDialog",
        "QFileSystemModel", "QAbstractFileIconProvider", "QInputDialog", "QLineEdit", "QWidgetTextControl",
        "QAbstractSpinBox", "QScrollBar", "QShortcut", "QUnicodeControlCharacterMenu", "QComboBox", "QTabBar",
        "QColorDialog", "QFontDialog", "QErrorMessage", "QProgressDialog", "QWhatsThisAction", "QWidget",
        "QApplication", "QGuiApplication", "QKeySequenceEdit", "CloseButton", "QAccessibleActionInterface"};
    // clang-format on
    return std::any_of(std::begin(shown), std::end(shown),
                       [&](const char* c) { return qstrcmp(c, context) == 0; });
}
} // namespace

QString ChooseLanguage(const QString& stored, const QStringList& uiLanguages) {
    if (speaks(stored)) return stored;
    for (const QString& name : uiLanguages) {
        // "de-DE", "de_DE.UTF-8", "de": the language part; "C" and "POSIX" name none.
        const QString code = QLocale(name).name().section(u'_', 0, 0);
        if (code == QLatin1String("C")) continue;
        if (speaks(code)) return code;
    }
    return QStringLiteral("en");
}

QString StartLanguage(TParams& params) {
    return ChooseLanguage(params.Language(), QLocale::system().uiLanguages());
}

QString DialogTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                    int n) const {
    return dialogContext(context) ? QTranslator::translate(context, sourceText, disambiguation, n)
                                  : QString();
}

Translations::Translations(const QString& code) {
#ifdef KORVA_PSEUDO_TRANSLATION
    (void)code;
    m_own = std::make_unique<PseudoTranslator>();
    QCoreApplication::installTranslator(m_own.get());
    m_language = QStringLiteral("pseudo");
#else
    if (code == QLatin1String("en") || !speaks(code)) return;
    auto own = std::make_unique<QTranslator>();
    // The program's own, built in (qt_add_translations); Qt's where Qt keeps them (Debian:
    // qt6-translations-l10n). Without Qt's, its dialogs keep their English.
    if (!own->load(QStringLiteral(":/i18n/korvacfg2_") + code)) return;
    m_own = std::move(own);
    QCoreApplication::installTranslator(m_own.get());
    m_language = code;
    if (m_qt.load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qt);
#endif
}
