#pragma once
// The Qt sides of the seams: the terminal over the main window's text area,
// message boxes and the save-file dialog, and the view records of widgets.

#include "common/OperatorDialogs.h"
#include "common/Terminal.h"
#include "settings/ViewWindow.h"
#include "windows/WindowPlace.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QMessageBox;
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

// Each dialog over the window it belongs to (see IOperatorDialogs).
class QtDialogs final : public IOperatorDialogs {
public:
    // The window dialogs belong to when no other says so: the main window.
    void setParent(QWidget* parent) { m_parent = parent; }
    void showMessage(const QString& text) override;
    // A box that does not take the keyboard; a notice while one is up is added to it.
    void showNotice(const QString& text) override;
    QString askSaveFileName(const QString& proposal) override;
    QString askOpenFileName(const QString& filter) override;
    QString askOpenFileIn(const QString& filter, const QString& start) override;
    QString askText(const QString& title, const QString& label, const QString& proposal) override;
    QString askNewFileName(const QString& proposal, const QString& filter) override;
    bool askConfirm(const QString& title, const QString& text, const QString& action) override;

private:
    QWidget* parentWindow() const;
    QPointer<QWidget> m_parent;
    QPointer<QMessageBox> m_notice;
};

// A widget's place, size and visibility for the view records.
class WidgetView final : public IViewWindow {
public:
    WidgetView(QWidget& w, QString name, bool visibleAtFirst = false)
        : m_w(w), m_name(std::move(name)), m_visibleAtFirst(visibleAtFirst) {}
    QString viewName() const override { return m_name; }
    bool viewVisibleAtFirst() const override { return m_visibleAtFirst || m_w.isVisible(); }
    ViewRecord viewRecord() const override { return ViewOf(m_w); }
    void setViewRecord(const ViewRecord& r) override { ApplyView(m_w, r); }

private:
    QWidget& m_w;
    QString m_name;
    bool m_visibleAtFirst;
};
