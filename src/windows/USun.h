#pragma once
// "Sun-Sensor": the four quadrant values of the sun sensor, their sum and the
// sun's offset on both axes, read when "Update" is pressed.

#include "common/AT91def.h"
#include "windows/ToolWindow.h"

class AutoRefresh;
class QLabel;
class StaleReadouts;
class QLineEdit;
class QPushButton;

class TFSun : public ToolWindow {
    Q_OBJECT
public:
    explicit TFSun(ToolContext& ctx);

    void SunButtonClick();

    QLineEdit* edq0{};
    QLineEdit* edq1{};
    QLineEdit* edq2{};
    QLineEdit* edq3{};
    QLineEdit* edSum{};
    QLineEdit* edPA{};
    QLineEdit* edSA{};
    QPushButton* SunButton{};
    AutoRefresh* Auto{}; // "auto": Update again and again
    QLineEdit* meShow{};
    QLabel* lbStale{}; // when the values were read, while they can no longer be refreshed

protected:
    void build() override;

private:
    // GetSun, shown in the fields.
    EStatus readSun();

    StaleReadouts* m_stale{};
};
