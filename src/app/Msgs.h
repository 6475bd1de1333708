#pragma once
// "Messages": the tracker's message log, read entry by entry and cleared.

#include "app/ToolWindow.h"

class QAction;

class TFMsgs : public ToolWindow {
    Q_OBJECT
public:
    explicit TFMsgs(ToolContext& ctx);

    // The main window's "LoadLog", "UpdateLog" and "ClearLog" drive this window.
    void bindMenu(QAction* loadLog, QAction* updateLog, QAction* clearLog);

    void ClearOldn();
    void DoIt(bool clearlog);
};
