/*
 * Declares a ToolWindow subclass whose only member is its constructor.
 */
#pragma once
// "Select remote Log-Level".

#include "app/ToolWindow.h"

class TFRemoteLogLevel : public ToolWindow {
    Q_OBJECT
public:
    explicit TFRemoteLogLevel(ToolContext& ctx);
};
