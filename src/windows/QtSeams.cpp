/*
 * MemoTerminal batches terminal output into a QPlainTextEdit. Appended lines and deletions of the
 * first line are recorded and applied together by flush at most 25 ms later, and lineCount answers
 * as though they had already been applied. QtDialogs wraps Qt's standard dialogs and parents each
 * one to parentWindow().
 */
#include "windows/QtSeams.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

MemoTerminal::MemoTerminal(QPlainTextEdit& memo) : m_memo(memo) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(25); // unnoticeable to the eye, and few layouts and paints in a flood
    QObject::connect(&m_flushTimer, &QTimer::timeout, &m_memo, [this] { flush(); });
}

int MemoTerminal::shownLines() const {
    const QTextDocument* doc = m_memo.document();
    // An empty text area still has one (empty) block.
    return doc->isEmpty() ? 0 : doc->blockCount();
}

// Counts as if pending work were done: 5 shown lines, 2 pending deletes and 3 pending appends give
// 6.
int MemoTerminal::lineCount() const {
    return shownLines() - m_pendingDeletes + int(m_pending.size());
}

// Shown lines are the oldest, so they are marked first; only once all of them are marked is the
// oldest pending line dropped unshown.
void MemoTerminal::deleteFirstLine() {
    if (m_pendingDeletes < shownLines())
        ++m_pendingDeletes;
    else if (!m_pending.isEmpty())
        m_pending.removeFirst();
}

void MemoTerminal::appendLine(const QString& line) {
    m_pending << line;
    if (!m_flushTimer.isActive()) m_flushTimer.start();
}

// Deletes the first m_pendingDeletes blocks with one selection, then adds all pending lines in a
// single append.
void MemoTerminal::flush() {
    m_flushTimer.stop();
    if (m_pendingDeletes > 0) {
        // Positions, not cursor moves: moving a cursor by blocks lays the text out.
        QTextDocument* doc = m_memo.document();
        // With 3 deletes, keep is the fourth line, and selecting from 0 to its start removes three
        // lines with their line breaks; when there is no such block, everything is removed.
        const QTextBlock keep = doc->findBlockByNumber(m_pendingDeletes);
        QTextCursor c(doc);
        c.setPosition(0);
        if (keep.isValid())
            c.setPosition(keep.position(), QTextCursor::KeepAnchor);
        else
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        m_pendingDeletes = 0;
    }
    if (!m_pending.isEmpty()) m_memo.appendPlainText(m_pending.join(u'\n'));
    m_pending.clear();
}

QWidget* QtDialogs::parentWindow() const {
    // The window whose command raised the dialog, when it is on the screen; else the
    // one the operator is working in; else the main window.
    if (auto* w = qobject_cast<QWidget*>(owner()); w && w->window()->isVisible()) return w->window();
    if (QWidget* active = QApplication::activeWindow()) return active;
    return m_parent;
}

void QtDialogs::showMessage(const QString& text) {
    QMessageBox::information(parentWindow(), QStringLiteral("KorvaCfg2"), text);
}

// While a notice is visible, new text is added to it instead of opening a second box; the box
// deletes itself when closed.
void QtDialogs::showNotice(const QString& text) {
    if (m_notice && m_notice->isVisible()) {
        m_notice->setText(m_notice->text() + u'\n' + text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("KorvaCfg2"), text, QMessageBox::Ok,
                                parentWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating); // the keys stay where the operator types
    box->setWindowModality(Qt::NonModal);
    m_notice = box;
    box->show();
}

// Qt's overwrite question is switched off, so an existing file that is chosen is returned without
// asking.
QString QtDialogs::askSaveFileName(const QString& proposal) {
    return QFileDialog::getSaveFileName(parentWindow(), QString(), proposal, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::askOpenFileName(const QString& filter) {
    return QFileDialog::getOpenFileName(parentWindow(), QString(), QString(), filter);
}

QString QtDialogs::askOpenFileIn(const QString& filter, const QString& start) {
    return QFileDialog::getOpenFileName(parentWindow(), QString(), start, filter);
}

// Returns empty both on cancel and on empty input, and callers treat the two alike.
QString QtDialogs::askText(const QString& title, const QString& label, const QString& proposal) {
    bool given = false;
    const QString text = QInputDialog::getText(parentWindow(), title, label, QLineEdit::Normal, proposal, &given);
    return given ? text : QString();
}

QString QtDialogs::askNewFileName(const QString& proposal, const QString& filter) {
    return QFileDialog::getSaveFileName(parentWindow(), QString(), proposal, filter);
}

// Cancel is both the default and the Escape button, so only a click on the action button returns
// true; closing the box counts as no.
bool QtDialogs::askConfirm(const QString& title, const QString& text, const QString& action) {
    // The question belongs to the window whose button asked it.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parentWindow());
    QPushButton* go = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == go;
}
