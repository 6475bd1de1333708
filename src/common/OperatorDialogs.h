#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

// Modal questions and messages for the operator. The windows implement it with
// message boxes and the save-file dialog; tests answer from a script.
//
// A dialog belongs to the window whose command raised it: over that window, in
// front of it, and the program's other windows stay where they are. That window is
// the dialogs' owner while its command runs (OwnedBy); a window's own dialogs
// (WindowDialogs) always belong to it.
class IOperatorDialogs {
public:
    virtual ~IOperatorDialogs() = default;
    // A modal message box with one text.
    virtual void showMessage(const QString& text) = 0;
    // A message that waits for no answer and takes no key: the operator goes on typing
    // where he is (a field's fault found when he left it).
    virtual void showNotice(const QString& text) { showMessage(text); }
    // The save-file dialog: returns the chosen file, or an empty text when cancelled.
    virtual QString askSaveFileName(const QString& proposal) = 0;
    // The open-file dialog with a name filter ("Parameter files (*.json)"): the chosen
    // file, or an empty text when cancelled.
    virtual QString askOpenFileName(const QString& filter) {
        (void)filter;
        return {};
    }
    // The open-file dialog opening at `start` (a file or a folder; empty: where the
    // dialog opens by itself).
    virtual QString askOpenFileIn(const QString& filter, const QString& start) {
        (void)start;
        return askOpenFileName(filter);
    }
    // One line of text (an address): what was given, or an empty text when cancelled.
    // Where no operator can be asked, the answer is cancel.
    virtual QString askText(const QString& title, const QString& label, const QString& proposal) {
        (void)title;
        (void)label;
        (void)proposal;
        return {};
    }
    // The save-file dialog for a new file, asking before an existing file is replaced.
    virtual QString askNewFileName(const QString& proposal, const QString& filter) {
        (void)filter;
        return askSaveFileName(proposal);
    }
    // A question before a step that cannot be undone: true when the operator chose the
    // button `action` ("Erase"); Cancel is the default button. Where no operator can be
    // asked, the answer is Cancel.
    virtual bool askConfirm(const QString& title, const QString& text, const QString& action) {
        (void)title;
        (void)text;
        (void)action;
        return false;
    }

    // The window the dialogs shown now belong to; null: no window said (the program's
    // main window, or the one the operator is working in).
    QObject* owner() const { return m_owner; }

    // While it lives, the dialogs belong to `window` (unless that is null); the owner
    // before comes back when it ends.
    class OwnedBy {
    public:
        OwnedBy(IOperatorDialogs& dialogs, QObject* window) : m_dialogs(dialogs), m_before(dialogs.m_owner) {
            if (window) m_dialogs.m_owner = window;
        }
        ~OwnedBy() { m_dialogs.m_owner = m_before; }
        OwnedBy(const OwnedBy&) = delete;
        OwnedBy& operator=(const OwnedBy&) = delete;

    private:
        IOperatorDialogs& m_dialogs;
        QPointer<QObject> m_before;
    };

private:
    QPointer<QObject> m_owner;
};

// One window's dialogs: the program's dialogs, belonging to that window.
class WindowDialogs final : public IOperatorDialogs {
public:
    WindowDialogs(IOperatorDialogs& all, QObject* window) : m_all(all), m_window(window) {}
    void showMessage(const QString& text) override {
        const OwnedBy owned(m_all, m_window);
        m_all.showMessage(text);
    }
    void showNotice(const QString& text) override {
        const OwnedBy owned(m_all, m_window);
        m_all.showNotice(text);
    }
    QString askSaveFileName(const QString& proposal) override {
        const OwnedBy owned(m_all, m_window);
        return m_all.askSaveFileName(proposal);
    }
    QString askOpenFileName(const QString& filter) override {
        const OwnedBy owned(m_all, m_window);
        return m_all.askOpenFileName(filter);
    }
    QString askOpenFileIn(const QString& filter, const QString& start) override {
        const OwnedBy owned(m_all, m_window);
        return m_all.askOpenFileIn(filter, start);
    }
    QString askText(const QString& title, const QString& label, const QString& proposal) override {
        const OwnedBy owned(m_all, m_window);
        return m_all.askText(title, label, proposal);
    }
    QString askNewFileName(const QString& proposal, const QString& filter) override {
        const OwnedBy owned(m_all, m_window);
        return m_all.askNewFileName(proposal, filter);
    }
    bool askConfirm(const QString& title, const QString& text, const QString& action) override {
        const OwnedBy owned(m_all, m_window);
        return m_all.askConfirm(title, text, action);
    }
    IOperatorDialogs& all() { return m_all; }

private:
    IOperatorDialogs& m_all;
    QObject* m_window;
};
