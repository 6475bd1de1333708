/*
 * The About window shows the program's text and version, two clickable labels, and the language
 * choice, which is stored in the parameters. The controls are made in build(). Each label's
 * tooltip holds the address it opens. A click goes to Web_LblClick, which calls openUrl. If that
 * reports failure, it shows a message that names the address instead.
 */
#include "windows/UAbout.h"

#include "KorvaVersion.h"
#include "settings/AT91Ini.h"
#include "settings/Languages.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <algorithm>

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    // The base handling runs first. clicked is then emitted for every mouse release the label
    // receives, whatever the button.
    QLabel::mouseReleaseEvent(e);
    emit clicked();
}

TFAbout::TFAbout(IOperatorDialogs& dialogs, TParams& params)
    : openUrl(&QDesktopServices::openUrl), m_dialogs(dialogs, this), m_params(params) {
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(tr("About"));
}

void TFAbout::build() {
    setFont(QFont(QStringLiteral("Tahoma")));
    About_Text = new QPlainTextEdit(this);
    About_Text->setObjectName(QStringLiteral("About_Text"));
    About_Text->setReadOnly(true);
    About_Text->setPlainText(tr("KorvaCfg Version 2.00 of 5-Mar-2014\n"
                                "\n"
                                "KorvaCfg allows to set up an KORVA Solar Tracker and\n"
                                "is also useful to collect status data during operational\n"
                                "use."));
    // Room for every line: none of them is cut or needs a scroll bar.
    const QFontMetrics fm(About_Text->font());
    // The line count comes from the text itself, so a translation with more lines gets more
    // height. For example, with a document margin of 4 and a frame width of 1, around is 2*(4+1)+4
    // = 14. Five lines at a line spacing of 15 then give a height of 75+14 = 89.
    const QStringList lines = About_Text->toPlainText().split(u'\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int around = 2 * (int(About_Text->document()->documentMargin()) + About_Text->frameWidth()) + 4;
    About_Text->setFixedSize(widest + around + 16, fm.lineSpacing() * int(lines.size()) + around);
    About_Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    About_Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The version can be selected with the mouse and copied.
    lbVersion = new QLabel(QStringLiteral("korvacfg2 ") + QString::fromLatin1(KorvaVersion), this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Web_Lbl = new LinkLabel(tr("click to open our website"), this);
    Web_Lbl->setObjectName(QStringLiteral("Web_Lbl"));
    // The tooltip also serves as the address that Web_LblClick opens.
    Web_Lbl->setToolTip(QString::fromLatin1(WebLink));
    Mail_Lbl = new LinkLabel(tr("click to send email"), this);
    Mail_Lbl->setObjectName(QStringLiteral("Mail_Lbl"));
    Mail_Lbl->setToolTip(QString::fromLatin1(MailLink));
    for (LinkLabel* l : {Web_Lbl, Mail_Lbl}) {
        l->setCursor(Qt::PointingHandCursor);
        // Both labels share one handler, and each passes itself as the sender.
        connect(l, &LinkLabel::clicked, this, [this, l] { Web_LblClick(l); });
    }
    cbLanguage = new QComboBox(this);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    cbLanguage->addItem(tr("system"), QString::fromLatin1(SystemLanguage));
    for (const UiLanguage& l : UiLanguages)
        cbLanguage->addItem(QString::fromUtf8(l.name), QString::fromLatin1(l.code));
    // findData returns -1 when the stored language is not among the items. max(0, …) then selects
    // the first entry, "system".
    cbLanguage->setCurrentIndex(std::max(0, cbLanguage->findData(m_params.Language())));
    // activated is emitted only for the user's choice, not for the setCurrentIndex above. Building
    // the window therefore never writes the language.
    connect(cbLanguage, &QComboBox::activated, this,
            [this] { m_params.SetLanguage(cbLanguage->currentData().toString()); });
    auto* lbLanguage = new QLabel(tr("&Language:"), this);
    lbLanguage->setObjectName(QStringLiteral("lbLanguage"));
    lbLanguage->setBuddy(cbLanguage);
    auto* lbLanguageNote = new QLabel(tr("takes effect at the next start"), this);
    lbLanguageNote->setObjectName(QStringLiteral("lbLanguageNote"));
    lbLanguageNote->setEnabled(false); // drawn dim: a hint
    auto* language = new QHBoxLayout;
    language->addWidget(lbLanguage);
    language->addWidget(cbLanguage);
    language->addWidget(lbLanguageNote);
    language->addStretch();
    auto* col = new QVBoxLayout(this);
    col->addWidget(About_Text);
    col->addWidget(lbVersion);
    col->addWidget(Web_Lbl);
    col->addWidget(Mail_Lbl);
    col->addLayout(language);
    // SetFixedSize keeps the window at its layout's size hint, so the user cannot resize it.
    col->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize(); // its size is known before it is first placed
}

void TFAbout::Web_LblClick(QObject* sender) {
    auto* label = qobject_cast<QLabel*>(sender);
    // A sender that is not a QLabel does nothing.
    if (!label) return;
    const QUrl url(label->toolTip());
    if (!openUrl(url)) m_dialogs.showMessage(NotOpenedMessage(url));
}

QString TFAbout::NotOpenedMessage(const QUrl& url) {
    // For a mailto address, the path is the recipient and the subject comes from the query.
    // queryItemValue gives an empty subject when there is none.
    if (url.scheme() == QLatin1String("mailto"))
        return tr("No mail program could be started. Please write to %1 (subject \"%2\").")
            .arg(url.path(), QUrlQuery(url).queryItemValue(QStringLiteral("subject")));
    // Any other scheme is treated as a web address and named in full.
    return tr("No web browser could be started. Please open %1").arg(url.toString());
}
