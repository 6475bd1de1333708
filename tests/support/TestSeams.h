#pragma once
// Test implementations of the terminal, operator-dialog and clock seams.

#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/Terminal.h"

#include <QStringList>

class LineTerminal final : public ITerminal {
public:
    QStringList lines;
    int lineCount() const override { return static_cast<int>(lines.size()); }
    void deleteFirstLine() override {
        if (!lines.isEmpty()) lines.removeFirst();
    }
    void appendLine(const QString& line) override { lines << line; }
};

// Keeps every message shown; answers the save-file dialog from a queue (cancel when empty).
class ScriptedDialogs final : public IOperatorDialogs {
public:
    QStringList shown;
    QStringList saveAnswers;
    QStringList saveProposals;
    void showMessage(const QString& text) override { shown << text; }
    QString askSaveFileName(const QString& proposal) override {
        saveProposals << proposal;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
};

class MovableClock final : public IClock {
public:
    QDateTime t = QDateTime(QDate(2014, 3, 5), QTime(14, 7, 9));
    QDateTime now() const override { return t; }
    void advance(qint64 seconds) { t = t.addSecs(seconds); }
};
