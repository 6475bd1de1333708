/*
 * Declares a ToolWindow subclass whose only member is its constructor.
 */
#pragma once
// "Sun-Sensor".

#include "app/ToolWindow.h"

class TFSun : public ToolWindow {
    Q_OBJECT
public:
    explicit TFSun(ToolContext& ctx);
};
