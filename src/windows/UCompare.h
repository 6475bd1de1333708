#pragma once
// "Compare": the parameter blocks side by side, one row per value in the
// editor's units (in a row that differs, a converted value also shows its unit
// and the raw value): the editor's block, the tracker's RAM (read each time the
// window is opened), the tracker's flash copy (read when asked for), the
// stored copy, the defaults and optionally a file. Cells that differ from the
// editor's block are marked.

#include "params/BlockCompare.h"
#include "params/IROM.h"
#include "windows/ToolWindow.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFCompare : public ToolWindow {
    Q_OBJECT
public:
    explicit TFCompare(ToolContext& ctx);

    // Reads the tracker's RAM and fills every column afresh (runs inside the handler guard);
    // the flash column waits for "Flash..." again.
    void Refresh();
    // Refresh as this window's own command, given from another window's (its errors are told here).
    void RefreshAsCommand() {
        guarded([this] { Refresh(); });
    }

    enum Column { colEditor, colRam, colFlash, colStore, colDefaults, colFile, ColumnCount };

    // Told the tracker's flash copy each time "Flash..." has read it.
    std::function<void(const TIROM&)> flashRead;

    QTableWidget* tbCompare{};
    QCheckBox* cbOnlyDiff{};
    QPushButton* btRefresh{};
    QPushButton* btFile{};
    QPushButton* btFlash{};
    QLineEdit* edStatus{};

protected:
    void build() override;
    // Coming to the front shows the editor's block as it is now (a check may have changed it).
    void changeEvent(QEvent* e) override;

private:
    void FileClick();
    // The tracker has no call that reads its flash copy: it is loaded into RAM and read
    // there, and the RAM block read before is sent back. The operator is asked first.
    void FlashClick();
    void Fill();
    // Wide enough for every cell; the columns share what is left.
    void FitColumns();
    void ApplyFilter();

    std::optional<TIROM> m_ram;
    QString m_ramStatus; // why the RAM column is empty
    std::optional<TIROM> m_flash;
    QString m_flashStatus; // why the flash column is empty
    std::optional<TIROM> m_file;
    QString m_fileName;
};
