#pragma once
// Test implementations of the terminal, operator-dialog and clock seams.

#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/Terminal.h"

#include <QList>
#include <QStringList>
#include <functional>

class LineTerminal final : public ITerminal {
public:
    QStringList lines;
    int lineCount() const override { return static_cast<int>(lines.size()); }
    void deleteFirstLine() override {
        if (!lines.isEmpty()) lines.removeFirst();
    }
    void appendLine(const QString& line) override { lines << line; }
};

// Keeps every message shown and the window it belonged to; answers the save-file dialogs
// (the path's and a new file's) from one queue, the open-file dialog from another (cancel
// when empty), and keeps the window each file dialog belonged to.
class ScriptedDialogs final : public IOperatorDialogs {
public:
    QStringList shown;
    QList<QObject*> owners; // of each message in `shown` (null: none said)
    QStringList saveAnswers;
    QStringList saveProposals;
    // Runs while a message box or question is up, as a modal box runs the event loop
    // and takes the focus.
    std::function<void()> whileShown;
    QList<QObject*> fileOwners; // of each file dialog, in order
    void showMessage(const QString& text) override {
        shown << text;
        owners << owner();
        if (whileShown) whileShown();
    }
    // Notices take no focus and wait for nothing: kept with the messages, and apart.
    QStringList notices;
    void showNotice(const QString& text) override {
        shown << text;
        owners << owner();
        notices << text;
    }
    QString askSaveFileName(const QString& proposal) override {
        saveProposals << proposal;
        fileOwners << owner();
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    // The open-file dialog answers from its own queue (cancel when empty).
    QStringList openAnswers;
    QString askOpenFileName(const QString&) override {
        fileOwners << owner();
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    // Where each open-file dialog opened (askOpenFileIn); it answers from openAnswers.
    QStringList openStarts;
    QString askOpenFileIn(const QString& filter, const QString& start) override {
        openStarts << start;
        return askOpenFileName(filter);
    }
    // Lines of text asked for (title, a line feed, the proposal) and the answers in turn
    // (cancel when none is left).
    QStringList textsAsked;
    QStringList textAnswers;
    QString askText(const QString& title, const QString&, const QString& proposal) override {
        textsAsked << title + u'\n' + proposal;
        return textAnswers.isEmpty() ? QString() : textAnswers.takeFirst();
    }
    // Questions asked (title, a line feed, text) and the answers in turn: true for the
    // action, false (and when none is left) for Cancel, the default button.
    QStringList asked;
    QList<QObject*> askedOwners; // the window each question belonged to
    QList<bool> confirmAnswers;
    bool askConfirm(const QString& title, const QString& text, const QString&) override {
        asked << title + u'\n' + text;
        askedOwners << owner();
        if (whileShown) whileShown();
        return !confirmAnswers.isEmpty() && confirmAnswers.takeFirst();
    }
    void clear() {
        shown.clear();
        notices.clear();
        owners.clear();
        fileOwners.clear();
    }
};

class MovableClock final : public IClock {
public:
    QDateTime t = QDateTime(QDate(2014, 3, 5), QTime(14, 7, 9));
    QDateTime now() const override { return t; }
    void advance(qint64 seconds) { t = t.addSecs(seconds); }
};
