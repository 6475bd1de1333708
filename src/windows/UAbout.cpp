#include "windows/UAbout.h"

#include "KorvaVersion.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <algorithm>

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    emit clicked();
}

TFAbout::TFAbout(IOperatorDialogs& dialogs) : openUrl(&QDesktopServices::openUrl), m_dialogs(dialogs, this) {
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About"));
}

void TFAbout::build() {
    setFont(QFont(QStringLiteral("Tahoma")));
    About_Text = new QPlainTextEdit(this);
    About_Text->setObjectName(QStringLiteral("About_Text"));
    About_Text->setReadOnly(true);
    About_Text->setPlainText(QStringLiteral("KorvaCfg Version 2.00 of 5-Mar-2014\n"
                                            "\n"
                                            "KorvaCfg allows to set up an KORVA Solar Tracker and\n"
                                            "is also useful to collect status data during operational\n"
                                            "use."));
    // Room for the five lines: none of them is cut or needs a scroll bar.
    const QFontMetrics fm(About_Text->font());
    int widest = 0;
    for (const QString& line : About_Text->toPlainText().split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int around = 2 * (int(About_Text->document()->documentMargin()) + About_Text->frameWidth()) + 4;
    About_Text->setFixedSize(widest + around + 16, fm.lineSpacing() * 5 + around);
    About_Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    About_Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbVersion = new QLabel(QStringLiteral("korvacfg2 ") + QString::fromLatin1(KorvaVersion), this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Web_Lbl = new LinkLabel(QStringLiteral("click to open our website"), this);
    Web_Lbl->setObjectName(QStringLiteral("Web_Lbl"));
    Web_Lbl->setToolTip(QString::fromLatin1(WebLink));
    Mail_Lbl = new LinkLabel(QStringLiteral("click to send email"), this);
    Mail_Lbl->setObjectName(QStringLiteral("Mail_Lbl"));
    Mail_Lbl->setToolTip(QString::fromLatin1(MailLink));
    for (LinkLabel* l : {Web_Lbl, Mail_Lbl}) {
        l->setCursor(Qt::PointingHandCursor);
        connect(l, &LinkLabel::clicked, this, [this, l] { Web_LblClick(l); });
    }
    auto* col = new QVBoxLayout(this);
    col->addWidget(About_Text);
    col->addWidget(lbVersion);
    col->addWidget(Web_Lbl);
    col->addWidget(Mail_Lbl);
    col->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize(); // its size is known before it is first placed
}

void TFAbout::Web_LblClick(QObject* sender) {
    auto* label = qobject_cast<QLabel*>(sender);
    if (!label) return;
    const QUrl url(label->toolTip());
    if (!openUrl(url)) m_dialogs.showMessage(NotOpenedMessage(url));
}

QString TFAbout::NotOpenedMessage(const QUrl& url) {
    if (url.scheme() == QLatin1String("mailto"))
        return QStringLiteral("No mail program could be started. Please write to %1 (subject \"%2\").")
            .arg(url.path(), QUrlQuery(url).queryItemValue(QStringLiteral("subject")));
    return QStringLiteral("No web browser could be started. Please open %1").arg(url.toString());
}
