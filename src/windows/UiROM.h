#pragma once
// "IROM": the parameter editor. Shows the current block, checks the whole view
// each time the operator leaves one of its 30 edit fields, and moves the block
// to and from the tracker's RAM and flash and the settings store. It says where
// its block came from and marks the fields changed since.

#include "params/IROM.h"
#include "params/IROMFields.h"
#include "windows/ToolWindow.h"

#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <optional>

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

    QLineEdit* edVers{};
    QLineEdit* edSerno{};
    QLineEdit* edStatus{};
    QLineEdit* edBaudLocal{};
    QLineEdit* edBaudRemote{};
    QLineEdit* edSource{}; // where the block came from, when, and how many fields changed since
    QComboBox* gearPA{};
    QComboBox* gearSA{};
    std::array<QLineEdit*, IROMFieldCount> fields{}; // in the order of IROMFields
    std::array<QCheckBox*, 32> boxes{};
    QPushButton* Button1{}; // GetRAM
    QPushButton* Button2{}; // PutRAM
    QPushButton* flashRead{};
    QPushButton* flashWrite{};
    QPushButton* flashErase{};
    QPushButton* SaveButton{};
    QPushButton* ReadButton{};
    QPushButton* DefaultsButton{};
    QPushButton* ExportButton{}; // group "File"
    QPushButton* ImportButton{};
    QPushButton* CompareButton{};

    // The compare window, once "Compare..." has opened it.
    TFCompare* compareWindow() const { return m_compare.get(); }

    // Marks a control that differs from the block's source (a dynamic property, for tests and styles).
    static constexpr const char* ChangedProperty = "changed";

protected:
    void build() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreaRB32(QGroupBox* tbits);
    // The edit fields where the field table puts them: the top line or their group boxes.
    void PlaceFields(QLayout* top, const std::array<QGroupBox*, FieldGroupCount>& groups);
    void UpdateView();
    // A check that a command runs tells every fault in a message box; the check when the
    // operator leaves a field tells only what it has not told for the field's text yet, in
    // a box that takes no key.
    enum class Telling : uint8_t { Every, NewFaultsAside };
    void ChkSettings(Telling telling = Telling::Every);
    void StatusMsg(const QString& s);
    void WertExit();
    QString BaudLocal();

    // The block now in the editor came from `what` ("tracker RAM"), now: fields are marked
    // from here on when they differ from it.
    void SetOrigin(const QString& what);
    void UpdateMarkers();
    // The block came from (or was sent to) the RAM of the tracker on the link's port.
    bool FromThisTrackersRam() const;
    void NoteThisTrackersRam();
    // For the recording: the values of `sent` that differ from what the tracker's RAM held
    // as last read (or sent), " (changed: site[1], sunrange[1])".
    QString ChangedSinceRam(const TIROM& sent) const;
    // Asks the operator through the dialogs seam; Cancel is the default.
    bool Confirm(const QString& title, const QString& question, const QString& action);

    void GetRAMButtonClick();
    void PutRAMButtonClick();
    void flashReadClick();
    void flashWriteClick();
    void flashEraseClick();
    // ROMPrw's request 0 read, 1 write, 2 erase; true when the tracker answered that it did it.
    bool flashRequest(uint32_t code);
    // The tracker's RAM block, read before a question names what a step changes; none when
    // it could not be read (m_unreadRam says why).
    std::optional<TIROM> ReadRamForQuestion();
    // This tracker's flash copy is now `flash`.
    void NoteFlash(const TIROM& flash);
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
    QHash<int, QString> m_told;  // per field, the text whose fault was told last
    // What the view was last filled with, and from which block: a text the operator has not
    // changed since stands for that block's exact value.
    IROMForm m_filled;
    TIROM m_shown{};
    // The status line's text (kept while the controls are not made yet).
    QString m_status;
    // Where the block came from, and the block as it came.
    QString m_origin, m_originTip;
    TIROM m_base{};
    // The tracker whose RAM the block came from or went to, since the program started.
    struct RamSource {
        bool known = false;
        QString port, identity;
    } m_ram;
    // The block that tracker's RAM held when last read or sent, whatever the editor has
    // loaded since; unknown after a flash read.
    RamSource m_ramHeld;
    TIROM m_ramBlock{};
    QString m_unreadRam; // why the last read for a question failed
    // The tracker's flash copy as last seen (Compare's flash read, or a Write); unknown after an erase.
    RamSource m_flashHeld;
    TIROM m_flashBlock{};
    // The tracker on the link's port now.
    RamSource ThisTracker() const;
    std::unique_ptr<TFCompare> m_compare;
};
