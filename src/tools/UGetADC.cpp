/*
 * Builds the FGetADC tool window from its object name and caption.
 */
#include "UGetADC.h"

TFGetADC::TFGetADC(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FGetADC"), QStringLiteral("GetADC")) {}
