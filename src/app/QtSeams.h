#pragma once
// The Qt sides of the seams: the terminal over the main window's text area,
// message boxes and the save-file dialog, and the view records of widgets.

#include "common/OperatorDialogs.h"
#include "common/Terminal.h"
#include "settings/ViewWindow.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QPlainTextEdit;

// Lines reach the text area in batches, at most 25 ms after they arrive and in
// one edit, so a fast stream costs one layout and paint per batch instead of
// one per line; the line count seen by the terminal log is always exact.
class MemoTerminal final : public ITerminal {
public:
    explicit MemoTerminal(QPlainTextEdit& memo);
    int lineCount() const override;
    void deleteFirstLine() override;
    void appendLine(const QString& line) override;
    // Applies the waiting deletions and lines to the text area now.
    void flush();

private:
    int shownLines() const;
    QPlainTextEdit& m_memo;
    QStringList m_pending;
    int m_pendingDeletes = 0;
    QTimer m_flushTimer;
};

class QtDialogs final : public IOperatorDialogs {
public:
    void setParent(QWidget* parent) { m_parent = parent; }
    void showMessage(const QString& text) override;
    QString askSaveFileName(const QString& proposal) override;
    QString askOpenFileName(const QString& filter) override;
    QString askNewFileName(const QString& proposal, const QString& filter) override;
    bool askConfirm(const QString& title, const QString& text, const QString& action) override;

private:
    QPointer<QWidget> m_parent;
};

// A widget's place, size and visibility for the view records.
class WidgetView final : public IViewWindow {
public:
    WidgetView(QWidget& w, QString name, bool visibleAtFirst = false)
        : m_w(w), m_name(std::move(name)), m_visibleAtFirst(visibleAtFirst) {}
    QString viewName() const override { return m_name; }
    bool viewVisibleAtFirst() const override { return m_visibleAtFirst || viewVisible(); }
    int viewLeft() const override { return m_w.x(); }
    int viewTop() const override { return m_w.y(); }
    int viewHeight() const override { return m_w.height(); }
    int viewWidth() const override { return m_w.width(); }
    bool viewVisible() const override { return m_w.isVisible(); }
    void setViewLeft(int v) override { m_w.move(v, m_w.y()); }
    void setViewTop(int v) override { m_w.move(m_w.x(), v); }
    void setViewHeight(int v) override { m_w.resize(m_w.width(), v); }
    void setViewWidth(int v) override { m_w.resize(v, m_w.height()); }
    void setViewVisible(bool v) override { m_w.setVisible(v); }

private:
    QWidget& m_w;
    QString m_name;
    bool m_visibleAtFirst;
};
