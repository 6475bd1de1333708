/*
 * Declares a ToolWindow subclass whose only member is its constructor.
 */
#pragma once
// "GetADC".

#include "app/ToolWindow.h"

class TFGetADC : public ToolWindow {
    Q_OBJECT
public:
    explicit TFGetADC(ToolContext& ctx);
};
