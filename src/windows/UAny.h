#pragma once
// "Get- / SetMemory": reads and writes single words of the tracker's memory by address.

#include "common/AT91def.h"
#include "windows/ToolWindow.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TFAny : public ToolWindow {
    Q_OBJECT
public:
    explicit TFAny(ToolContext& ctx);

    void GetButtonClick();
    void IncButtonClick();
    void SetButtonClick();

    // The address in the field, normalised in place; 0 when empty or unreadable.
    uint32_t Adr(QLineEdit* ed);
    // A read word in edV, by the read size.
    void ShowW(uint32_t w);

    EStatus st = ok; // of the last GetMem or SetMem

    QLineEdit *edA{}, *edV{}, *edAdrC{}, *edValueC{}, *edAdrR{}, *edSizeR{}, *edValR{}, *edStatus{};
    QGroupBox *rgGet{}, *rgSet{}, *RGFormat{};
    QPushButton *GetButton{}, *IncButton{}, *SetButton{};

protected:
    void build() override;

private:
    uint32_t readSize() const;

    QButtonGroup* m_getItems{};
    QButtonGroup* m_setItems{};
};
