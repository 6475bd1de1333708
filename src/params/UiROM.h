#pragma once
// "IROM": the parameter editor.

#include "app/ToolWindow.h"
#include "params/IROM.h"

class TFIROM : public ToolWindow {
    Q_OBJECT
public:
    explicit TFIROM(ToolContext& ctx);

    // The editor's current block; other windows read it through the context.
    TIROM eeprom{};
};
