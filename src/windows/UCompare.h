#pragma once
// "Compare": the parameter blocks side by side, one row per value in the
// editor's units: the editor's block, the tracker's RAM (read each time the
// window is opened), the stored copy, the defaults and optionally a file.
// Cells that differ from the editor's block are marked.

#include "windows/ToolWindow.h"
#include "params/BlockCompare.h"
#include "params/IROM.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFCompare : public ToolWindow {
    Q_OBJECT
public:
    explicit TFCompare(ToolContext& ctx);

    // Reads the tracker's RAM and fills every column afresh (runs inside the handler guard).
    void Refresh();

    enum Column { colEditor, colRam, colStore, colDefaults, colFile, ColumnCount };

    QTableWidget* tbCompare;
    QCheckBox* cbOnlyDiff;
    QPushButton* btRefresh;
    QPushButton* btFile;
    QLineEdit* edStatus;

protected:
    // Coming to the front shows the editor's block as it is now (a check may have changed it).
    void changeEvent(QEvent* e) override;

private:
    void FileClick();
    void Fill();
    void ApplyFilter();

    std::optional<TIROM> m_ram;
    QString m_ramStatus; // why the RAM column is empty
    std::optional<TIROM> m_file;
    QString m_fileName;
};
