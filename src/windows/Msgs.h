#pragma once
// "Messages": the tracker's message log, read entry by entry and cleared.

#include "readouts/MsgLog.h"
#include "windows/ToolWindow.h"

class QAction;
class QPlainTextEdit;

class TFMsgs : public ToolWindow {
    Q_OBJECT
public:
    explicit TFMsgs(ToolContext& ctx);

    // The main window's "LoadLog", "UpdateLog" and "ClearLog" drive this window.
    void bindMenu(QAction* loadLog, QAction* updateLog, QAction* clearLog);

    void FormCreate() override;
    void ClearOldn();
    // Shows the window, then reads on from where the last reading stopped, or clears.
    void DoIt(bool clearlog);
    int32_t oldn() const { return m_log.oldn; }

    QPlainTextEdit* Memo1{};

protected:
    void build() override;

private:
    TMsgLog m_log;
};
