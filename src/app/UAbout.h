#pragma once
// "About": version, purpose and two links to the maker.

#include <QLabel>
#include <QWidget>

class QPlainTextEdit;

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

class TFAbout : public QWidget {
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);

    QPlainTextEdit* About_Text;
    LinkLabel* Web_Lbl;
    LinkLabel* Mail_Lbl;

    static constexpr const char* WebLink = "https://velmora.example/korva";
    static constexpr const char* MailLink =
        "mailto:support@velmora.example?subject=KorvaCfg&body=enter_your_text_here";

    void Web_LblClick(QObject* sender);
};
