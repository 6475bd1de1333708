/*
 * Qt's side of the terminal and dialog seams: the terminal reads and edits the main window's text
 * area through its document.
 */
#include "QtSeams.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

int MemoTerminal::lineCount() const {
    const QTextDocument* doc = m_memo.document();
    // An empty text area still has one (empty) block.
    return doc->isEmpty() ? 0 : doc->blockCount();
}

void MemoTerminal::deleteFirstLine() {
    // The selection holds the first block's text; the extra character takes its separator, so the
    // second line becomes the first.
    QTextCursor c(m_memo.document()->firstBlock());
    c.select(QTextCursor::BlockUnderCursor);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor); // the line end too
    c.removeSelectedText();
}

void MemoTerminal::appendLine(const QString& line) { m_memo.appendPlainText(line); }

void QtDialogs::showMessage(const QString& text) {
    // The parent is held by a QPointer, so the box has no parent once that widget is gone.
    QMessageBox::information(m_parent, QStringLiteral("KorvaCfg2"), text);
}

QString QtDialogs::askSaveFileName(const QString& proposal) {
    // Overwriting is not confirmed here, so the caller decides about an existing file.
    return QFileDialog::getSaveFileName(m_parent, QString(), proposal, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
