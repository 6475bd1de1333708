#pragma once
// "Positions and Modes": the operator's direct control of the tracker's motion.
// Each button is one remote call (some followed by a mode read-back) and one
// status line. Only an operator's click on a mode sends a mode: the window's own
// selections (showing a mode read back) send nothing.

#include "common/AT91def.h"
#include "windows/ToolWindow.h"

class AutoRefresh;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class StaleReadouts;
class QLineEdit;
class QPushButton;

class TFMode : public ToolWindow {
    Q_OBJECT
public:
    explicit TFMode(ToolContext& ctx);

    void GetModeButtonClick();
    void ModeGroupClick(int mode);
    void GoToPosButtonClick();
    void GetPosButtonClick();
    void GoButtonClick();
    void CheckButtonClick();
    void RunButtonClick();
    void ResetButtonClick();

    QGroupBox* ModeGroup{};
    QGroupBox* SubGroup{};
    QPushButton* GetModeButton{};
    QGroupBox* SetPosBox{};
    QLineEdit* edPA{};
    QLineEdit* edSA{};
    QCheckBox* AstroBox{};
    QPushButton* GoToPosButton{};
    QLineEdit* edTAPA{};
    QLineEdit* edTASA{};
    QLineEdit* edTTPA{};
    QLineEdit* edTTSA{};
    QLineEdit* edCAPA{};
    QLineEdit* edCASA{};
    QLineEdit* edCTPA{};
    QLineEdit* edCTSA{};
    QLineEdit* edePA{};
    QLineEdit* edeSA{};
    QLineEdit* edhPA{};
    QLineEdit* edhSA{};
    QLineEdit* edflg{};
    QPushButton* GetPosButton{};
    AutoRefresh* Auto{}; // "auto": GetPos again and again
    QComboBox* PABox{};
    QComboBox* SABox{};
    QPushButton* GoButton{};
    QPushButton* CheckButton{};
    QLineEdit* edPAmot{};
    QLineEdit* edSAmot{};
    QPushButton* RunButton{};
    QPushButton* ResetButton{};
    QLineEdit* meShow{};    // the outcome of the last command
    QLineEdit* meRefresh{}; // what the live refresh read last
    QLabel* lbFlags{};      // the names of the flags set in edflg's word
    QLabel* lbStale{};      // when the positions were read, while they can no longer be refreshed

protected:
    void build() override;

private:
    // GetPos, shown in the fields (which keep what they show when it fails); how it went on `line`.
    EStatus readPositions(QLineEdit* line);
    // The flags word as text, and the names of the flags set in it beside.
    void showFlags(const QString& word, uint32_t flags);
    // Selects the items of a mode and sub-mode (none for a number beyond the list);
    // returns what the status line adds for such numbers.
    QString showModes(Emode mode, Esubm subm);
    // GetMode, then the groups show its answer (unchanged when the exchange failed).
    EStatus readBackModes(QString& note);
    // After a motor command: the mode read-back; the status line keeps a failed command.
    void afterMotors(EStatus motorStatus);

    StaleReadouts* m_stalePositions{};
    StaleReadouts* m_staleFlags{};
    QButtonGroup* m_modes{};
    QButtonGroup* m_subs{};
};
