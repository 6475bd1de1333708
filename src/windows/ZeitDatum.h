#pragma once
// "Time & Date": reads and sets the tracker's clock; shows the PC's time, the
// tracker's time or a typed one in seven fields.

#include "common/AT91def.h"
#include "windows/ToolWindow.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class TFZeitDatum : public ToolWindow {
    Q_OBJECT
public:
    explicit TFZeitDatum(ToolContext& ctx);

    void FormCreate() override;
    // Every time the window is shown: the PC's time in the fields.
    void FormShow();
    void NowButtonClick();
    void GetButtonClick();
    void SetButtonClick();
    void SendButtonClick();

    void ShowTimeMsg(const QString& s);
    void ShowRTC(const TRTC& z);
    // The fields into dati (and back, corrected); the sum of the parsers' result codes.
    uint32_t StrToTRTC(TRTC& dati);

    QLineEdit *edhh{}, *edmm{}, *edss{}, *edYe{}, *edMo{}, *edDay{}, *edDoW{}, *edTimeMsg{};
    QPushButton *GetButton{}, *SetButton{}, *NowButton{}, *SendButton{};
    QLabel* lbOffset{}; // the tracker's clock against the PC's, after "Remote"

protected:
    void build() override;
    void showEvent(QShowEvent* e) override;

private:
    // The clock set, for the recording: "SetDateTime dd.mm.yy hh:mm:ss - status:ok".
    void NoteSetDateTime(const TRTC& t, EStatus st);
    // The fields in the order of RtcFields.
    std::array<QLineEdit*, 7> m_fields{};
    // The PC's time and the status line at creation, while the controls were not made yet.
    TRTC m_created{};
    QString m_createdStatus;
};
