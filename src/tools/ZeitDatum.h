/*
 * Declares a ToolWindow subclass whose only member is its constructor.
 */
#pragma once
// "Time & Date".

#include "app/ToolWindow.h"

class TFZeitDatum : public ToolWindow {
    Q_OBJECT
public:
    explicit TFZeitDatum(ToolContext& ctx);
};
