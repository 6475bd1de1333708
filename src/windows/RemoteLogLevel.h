#pragma once
// "Select remote Log-Level": sets the tracker's own log level and reports the one it replaced.

#include "windows/ToolWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFRemoteLogLevel : public ToolWindow {
    Q_OBJECT
public:
    explicit TFRemoteLogLevel(ToolContext& ctx);

    void SetLevelButtonClick();

    QComboBox* SelectLevelBox{};
    QPushButton* SetLevelButton{};
    QLineEdit* edStatusMsg{};

protected:
    void build() override;
};
