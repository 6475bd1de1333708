#pragma once
// "About": version, purpose and two links to the maker; and the language of the windows,
// which the store keeps for the next start.

#include "common/OperatorDialogs.h"
#include "windows/LazyWindow.h"

#include <QLabel>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QUrl;
class TParams;

// A label that opens its hint (a web or mail link) when clicked.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TFAbout : public LazyWindow {
    Q_OBJECT
public:
    // dialogs: where a link that nothing could open is shown with its address; params: where
    // the language chosen is kept.
    TFAbout(IOperatorDialogs& dialogs, TParams& params);

    // Asks the system to open a link; false when no program could be started for it.
    std::function<bool(const QUrl&)> openUrl;

    QPlainTextEdit* About_Text{};
    // The program's own version, as --version gives it, on a line of its own.
    QLabel* lbVersion{};
    LinkLabel* Web_Lbl{};
    LinkLabel* Mail_Lbl{};
    // "system" (the system's languages decide) or one of UiLanguages; the store's code is the
    // item's data. A choice is stored at once and taken at the next start.
    QComboBox* cbLanguage{};

    static constexpr const char* WebLink = "https://velmora.example/korva";
    static constexpr const char* MailLink =
        "mailto:support@velmora.example?subject=KorvaCfg&body=enter_your_text_here";

    void Web_LblClick(QObject* sender);

    // What the operator is told when a link could not be opened.
    static QString NotOpenedMessage(const QUrl& url);

protected:
    void build() override;

private:
    WindowDialogs m_dialogs; // the program's dialogs, belonging to this window
    TParams& m_params;
};
