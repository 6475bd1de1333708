/*
 * The find bar searches the terminal with the terminal's own cursor. A found place is therefore
 * selected and shown in the terminal, and the next search starts from that selection. Keys reach
 * the bar in two ways. Ctrl+F, F3 and Shift+F3 are window-wide actions added to the terminal.
 * Enter and Escape in the field are caught by an event filter, and the buttons do the same through
 * their signals.
 */
#include "windows/TerminalFind.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>

TerminalFind::TerminalFind(QPlainTextEdit& terminal, QWidget* parent)
    : QWidget(parent), m_terminal(terminal) {
    setObjectName(QStringLiteral("FindBar"));
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(tr("find in the terminal"));
    // The filter sees Enter and Escape before the line edit does (see eventFilter).
    edFind->installEventFilter(this);
    lbFound = new QLabel(this);
    lbFound->setObjectName(QStringLiteral("lbFound"));
    const auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    btNext = button("btNext", tr("Next"), tr("the next place (Enter, F3)"));
    btPrevious = button("btPrevious", tr("Previous"), tr("the place before (Shift+Enter, Shift+F3)"));
    btClose = button("btClose", tr("Close"), tr("close the find bar (Escape)"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(tr("Find:"), this));
    row->addWidget(edFind, 1);
    row->addWidget(btPrevious);
    row->addWidget(btNext);
    row->addWidget(lbFound);
    row->addWidget(btClose);
    // The bar stays hidden until open(), or until F3 or Shift+F3 when it is hidden.
    hide();

    connect(btNext, &QToolButton::clicked, this, [this] { findAgain(false); });
    connect(btPrevious, &QToolButton::clicked, this, [this] { findAgain(true); });
    connect(btClose, &QToolButton::clicked, this, &TerminalFind::close);
    // While typing, the first place from where the last one began.
    connect(edFind, &QLineEdit::textEdited, this, [this] {
        // Collapsing the cursor to the start of the current selection lets the longer text match
        // again in the same place. For example, after "a" was found at 10, typing "b" finds "ab"
        // at 10 if it is there, instead of searching on from 11.
        QTextCursor c = m_terminal.textCursor();
        c.setPosition(c.selectionStart());
        m_terminal.setTextCursor(c);
        findAgain(false);
    });

    // Ctrl+F, F3 and Shift+F3 anywhere in the window (the terminal sends no such key to the port).
    const auto shortcut = [&terminal, this](const QKeySequence& keys, auto handler) {
        // WindowShortcut on an action added to the terminal makes the key work wherever the focus
        // is in the terminal's window, including in this bar's field.
        auto* a = new QAction(this);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        terminal.addAction(a);
        connect(a, &QAction::triggered, this, handler);
    };
    shortcut(QKeySequence::Find, [this] { open(); });
    shortcut(QKeySequence::FindNext, [this] {
        // F3 with the bar hidden opens it first, so open() may put the terminal's selection into
        // the field before the search.
        if (!isVisible()) open();
        findAgain(false);
    });
    shortcut(QKeySequence::FindPrevious, [this] {
        if (!isVisible()) open();
        findAgain(true);
    });
}

void TerminalFind::open() {
    const QString selected = m_terminal.textCursor().selectedText();
    // Only a selection within one line is taken. QTextCursor::selectedText marks a line break as
    // QChar::ParagraphSeparator.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) edFind->setText(selected);
    show();
    edFind->setFocus(Qt::ShortcutFocusReason);
    edFind->selectAll();
}

bool TerminalFind::findAgain(bool backward) {
    const QString text = edFind->text();
    lbFound->clear();
    // With empty text nothing is searched, and "not found" is cleared rather than set.
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // On success find() moves the terminal's cursor and selects the match. On failure the cursor
    // stays where it was.
    if (m_terminal.find(text, flags)) return true;
    // Round the end: from the other end once more.
    const QTextCursor kept = m_terminal.textCursor();
    QTextCursor c = kept;
    // Going round: if a forward search from the last match finds nothing further, the search runs
    // once more from Start. If that also fails, the old cursor and selection are put back.
    c.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_terminal.setTextCursor(c);
    if (m_terminal.find(text, flags)) return true;
    m_terminal.setTextCursor(kept);
    lbFound->setText(tr("not found"));
    return false;
}

void TerminalFind::close() {
    hide();
    m_terminal.setFocus();
}

bool TerminalFind::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edFind && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backward. Returning true consumes the key, so the line edit
            // never receives it.
            findAgain(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
