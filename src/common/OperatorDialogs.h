#pragma once
#include <QString>

// Modal questions and messages for the operator. The windows implement it with
// message boxes and the save-file dialog; tests answer from a script.
class IOperatorDialogs {
public:
    virtual ~IOperatorDialogs() = default;
    // A modal message box with one text.
    virtual void showMessage(const QString& text) = 0;
    // The save-file dialog: returns the chosen file, or an empty text when cancelled.
    virtual QString askSaveFileName(const QString& proposal) = 0;
    // The open-file dialog with a name filter ("Parameter files (*.json)"): the chosen
    // file, or an empty text when cancelled.
    virtual QString askOpenFileName(const QString& filter) {
        (void)filter;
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
};
