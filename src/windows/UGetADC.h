#pragma once
// "GetADC": the controller's eight analogue signals in the chosen scaling, read
// when "Update" is pressed.

#include "common/AT91def.h"
#include "windows/ToolWindow.h"

#include "common/AT91def.h"

#include <array>
#include <optional>

class AutoRefresh;
class StaleReadouts;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFGetADC : public ToolWindow {
    Q_OBJECT
public:
    explicit TFGetADC(ToolContext& ctx);

    void ADCButtonClick();

    QComboBox* SigModeBox{};
    QPushButton* ADCButton{};
    AutoRefresh* Auto{}; // "auto": Update again and again
    QLineEdit* Edit1{};
    QLineEdit* Edit2{};
    QLineEdit* Edit3{};
    QLineEdit* Edit4{};
    QLineEdit* Edit5{};
    QLineEdit* Edit6{};
    QLineEdit* Edit7{};
    QLineEdit* Edit8{};
    QLineEdit* eStatus{};
    QLabel* lbStale{}; // when the values were read, while they can no longer be refreshed

protected:
    void build() override;

private:
    void showUnits(ESig mode);

    std::array<QLineEdit*, 8> edp{};  // the value fields in signal order
    std::optional<EStatus> m_read;    // what the last Update came to (nothing: nothing sent)
    std::array<QLabel*, 8> m_units{}; // beside each field: the unit of the value it shows
    StaleReadouts* m_stale{};
};
