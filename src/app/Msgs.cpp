/*
 * The "Messages" window: each of its three menu actions runs guarded. Load first clears the old
 * state, update reads again, and clear passes true.
 */
#include "Msgs.h"

#include <QAction>

TFMsgs::TFMsgs(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FMsgs"), QStringLiteral("Messages")) {}

void TFMsgs::bindMenu(QAction* loadLog, QAction* updateLog, QAction* clearLog) {
    connect(loadLog, &QAction::triggered, this, [this] {
        guarded([this] {
            ClearOldn();
            DoIt(false);
        });
    });
    connect(updateLog, &QAction::triggered, this, [this] { guarded([this] { DoIt(false); }); });
    connect(clearLog, &QAction::triggered, this, [this] { guarded([this] { DoIt(true); }); });
}

void TFMsgs::ClearOldn() {}

// Every action ends here and brings the window to the front, whatever the flag.
void TFMsgs::DoIt(bool) { ShowFront(); }
