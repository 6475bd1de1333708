/*
 * Keeps the label's full text and tooltip in step, but paints its own middle-elided copy so the
 * label can shrink below its text's width.
 */
#include "windows/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setText(text);
}

void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    // The tooltip carries the whole text even when the painted text is cut.
    setToolTip(text);
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for a few characters either side of the ellipsis.
    const QMargins m = contentsMargins();
    // The width is ten zeros, an ellipsis and ten zeros, plus the left and right margins; the
    // height is QLabel's own.
    return {fontMetrics().horizontalAdvance(QStringLiteral("0000000000\u20260000000000")) + m.left() +
                m.right(),
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    // The text is elided anew on each paint, so resizing changes only what is shown and never
    // text().
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
