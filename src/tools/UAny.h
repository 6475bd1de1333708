/*
 * Declares a ToolWindow subclass whose only member is its constructor.
 */
#pragma once
// "Get- / SetMemory".

#include "app/ToolWindow.h"

class TFAny : public ToolWindow {
    Q_OBJECT
public:
    explicit TFAny(ToolContext& ctx);
};
