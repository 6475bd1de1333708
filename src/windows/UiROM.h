#pragma once
// "IROM": the parameter editor. Shows the current block, checks the whole view
// each time the operator leaves one of its 30 edit fields, and moves the block
// to and from the tracker's RAM and flash and the settings store.

#include "windows/ToolWindow.h"
#include "params/IROM.h"
#include "params/IROMFields.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TFCompare;

class TFIROM : public ToolWindow {
    Q_OBJECT
public:
    explicit TFIROM(ToolContext& ctx);
    ~TFIROM() override;

    void FormCreate() override;

    // The editor's current block; other windows read it through the context.
    TIROM eeprom{};

    QLineEdit* edVers;
    QLineEdit* edSerno;
    QLineEdit* edStatus;
    QLineEdit* edBaudLocal;
    QLineEdit* edBaudRemote;
    QComboBox* gearPA;
    QComboBox* gearSA;
    std::array<QLineEdit*, IROMFieldCount> fields{}; // in the order of IROMFields
    std::array<QCheckBox*, 32> boxes{};
    QPushButton* Button1; // GetRAM
    QPushButton* Button2; // PutRAM
    QPushButton* flashRead;
    QPushButton* flashWrite;
    QPushButton* flashErase;
    QPushButton* SaveButton;
    QPushButton* ReadButton;
    QPushButton* DefaultsButton;
    QPushButton* ExportButton;  // group "File"
    QPushButton* ImportButton;
    QPushButton* CompareButton;

    // The compare window, once "Compare..." has opened it.
    TFCompare* compareWindow() const { return m_compare.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreaRB32(QGroupBox* tbits);
    void UpdateView();
    void ChkSettings();
    void StatusMsg(const QString& s);
    void WertExit();
    QString BaudLocal();

    void GetRAMButtonClick();
    void PutRAMButtonClick();
    void flashReadClick();
    void flashWriteClick();
    void flashEraseClick();
    void flashRequest(uint32_t code, const QString& word);
    void SaveButtonClick();
    void ReadButtonClick();
    void DefaultsButtonClick();
    void ExportButtonClick();
    void ImportButtonClick();
    void CompareButtonClick();

    bool chkok = false;
    TIROM ee{};
    bool m_checking = false;     // a check runs (its message boxes may be up)
    bool m_checkWaiting = false; // a focus-leave check is on its way
    std::unique_ptr<TFCompare> m_compare;
};
