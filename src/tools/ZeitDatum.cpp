/*
 * Builds the FZeitDatum tool window from its object name and caption.
 */
#include "ZeitDatum.h"

TFZeitDatum::TFZeitDatum(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FZeitDatum"), QStringLiteral("Time & Date")) {}
