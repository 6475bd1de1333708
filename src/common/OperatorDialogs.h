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
};
