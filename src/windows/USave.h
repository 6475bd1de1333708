#pragma once
// "Save-Parameters": recording on or off, the label of generated names, the
// duration after which the recorder starts a new file.

#include "common/OperatorDialogs.h"
#include "windows/LazyWindow.h"

#include <cstdint>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TMyIO;
class TParams;

class TFSave : public LazyWindow {
    Q_OBJECT
public:
    // save1: the main window's "save" item, whose check mark follows recording;
    // dialogs: where a recording file that cannot be opened is reported.
    // Its creation turns recording on; its controls are made when it is first shown.
    TFSave(TParams& params, TMyIO& myio, QAction& save1, IOperatorDialogs& dialogs);

    uint32_t Minutes() const { return pMinutes; }
    void ShowSave();
    void Nachfueren();

    QLabel* Label3{};
    QLineEdit* edLabel{};
    // Beside the label field: what a label may hold, or why a character was refused.
    QLabel* lbLabelHint{};
    QCheckBox* RecBox{};
    QLabel* Label1{};
    QComboBox* DauerCombo{};
    QLabel* Label2{};
    QLineEdit* edSave{}; // the whole path; shown shortened in the middle, whole in its hint
    QPushButton* SaveOk{};

protected:
    void build() override;
    void showEvent(QShowEvent* e) override;
    // Enter that no control took presses "ok".
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void RecBoxClick();
    void DauerComboChange(int index);
    void edLabelChange(const QString& text);
    void SaveOkClick();
    void showHint(const QString& refusal);

    TParams& m_params;
    TMyIO& m_myio;
    QAction& m_save1;
    WindowDialogs m_dialogs; // the program's dialogs, belonging to this window
    QTimer* m_hintTimer;
    uint32_t pMinutes = 120;
};
