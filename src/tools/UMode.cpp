/*
 * Builds the FMode tool window from its object name and caption.
 */
#include "UMode.h"

TFMode::TFMode(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FMode"), QStringLiteral("Positions and Modes")) {}
