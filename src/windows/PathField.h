#pragma once
// A display-only field for a path: a long one is shortened in the middle, so the
// file's name at its end stays in sight; the whole path is its text and its hint.

#include <QLineEdit>

class PathField final : public QLineEdit {
    Q_OBJECT
public:
    explicit PathField(QWidget* parent = nullptr);
    // What the field shows of its text at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect textArea() const;
};
