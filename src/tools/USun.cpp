/*
 * Builds the FSun tool window from its object name and caption.
 */
#include "USun.h"

TFSun::TFSun(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FSun"), QStringLiteral("Sun-Sensor")) {}
