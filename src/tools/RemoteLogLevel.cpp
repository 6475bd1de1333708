/*
 * Builds the FRemoteLogLevel tool window from its object name and caption.
 */
#include "RemoteLogLevel.h"

TFRemoteLogLevel::TFRemoteLogLevel(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FRemoteLogLevel"), QStringLiteral("Select remote Log-Level")) {}
