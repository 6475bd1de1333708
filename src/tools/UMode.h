#pragma once
// "Positions and Modes".

#include "app/ToolWindow.h"

class TFMode : public ToolWindow {
    Q_OBJECT
public:
    explicit TFMode(ToolContext& ctx);
};
