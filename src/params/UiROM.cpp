/*
 * Builds the "IROM" editor window; its block starts as ctx.Params.EEData().
 */
#include "UiROM.h"

#include "settings/AT91Ini.h"

TFIROM::TFIROM(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FIROM"), QStringLiteral("IROM")) {
    eeprom = ctx.Params.EEData();
}
