/*
 * Builds the FAny tool window from its object name and caption.
 */
#include "UAny.h"

TFAny::TFAny(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FAny"), QStringLiteral("Get- / SetMemory")) {}
