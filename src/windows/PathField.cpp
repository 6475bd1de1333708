/*
 * Shows a path in a QLineEdit elided in the middle to fit its width, while text() keeps the whole
 * path and the tooltip follows every change. paintEvent draws only the frame and the shortened
 * text, in the same textArea that shownText measures, so shownText reports exactly what is
 * painted.
 */
#include "windows/PathField.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

PathField::PathField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { setToolTip(t); });
}

QRect PathField::textArea() const {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // The margins a line edit keeps around its text.
    return style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).adjusted(2, 0, -2, 0);
}

QString PathField::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textArea().width());
}

void PathField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(textArea(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
