#pragma once
// A label whose text, where its place is too narrow, is shortened in the middle
// (its start and end stay in sight) instead of widening the window; the whole
// text is its hint.

#include <QLabel>

class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};
