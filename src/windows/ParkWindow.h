#pragma once
// "Park": the park at a glance. One row per tracker (its state, when it was last
// seen, identity, mode, axes, supply, clock, drift, failures), sorted by any
// column and filtered by a group and by any column's text, under a line that sums
// the park up. The park is an inventory polled in this program, or a running
// monitor that is only read. A tracker is opened in the technician's windows from
// here (double-click, Enter or "Open"), and "Back to park" returns its line.

#include "park/view/ParkColumns.h"
#include "park/view/ParkHandover.h"
#include "windows/ToolWindow.h"

#include <memory>

class ParkSource;
class ParkTableModel;
class ParkFilter;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

class TFPark : public ToolWindow {
    Q_OBJECT
public:
    // link: how the technician's link takes a tracker's port and gives it back.
    TFPark(ToolContext& ctx, ParkHandover::Link link);
    ~TFPark() override;

    // How often a park opened here is polled (the monitor's own interval when watching one).
    qint64 pollIntervalMs = 10'000;

    // "Open inventory..." and "Watch a monitor...": asks which, then opens it. The last
    // choice of either is proposed.
    void askInventory();
    void askMonitor();
    // Polls the inventory's park here, or reads the monitor's; remembered as the last choice.
    // False when it cannot be taken (the operator is told why): the park shown stays.
    bool openInventory(const QString& path);
    bool watchMonitor(const QString& address);

    // Opens the selected tracker in the technician's windows.
    void openSelected();
    void backToPark();
    // The technician's link now uses this port.
    void linkMovedTo(const QString& port);

    QString viewColumns() const override;
    void setViewColumns(const QString& columns) override;

    ParkSource* source() const { return m_source.get(); }
    ParkHandover* handover() const { return m_handover.get(); }
    ParkTableModel* model() const { return m_model; }
    ParkFilter* filter() const { return m_filter; }

    QLabel* lbSource{};
    QLabel* lbSummary{};
    QLineEdit* edFilter{};
    QComboBox* cbGroup{};
    QPushButton* btOpen{};
    QPushButton* btBack{};
    QTableView* tvPark{};
    QLineEdit* edStatus{};

protected:
    void build() override;

private:
    void setSource(std::unique_ptr<ParkSource> source);
    void fillGroups();
    void showSummary();
    void updateButtons();
    void chooseColumns(const QPoint& at);
    int selectedTracker() const;
    int openingWidth(int column) const;

    ParkHandover::Link m_link;
    ParkTableModel* m_model;
    ParkFilter* m_filter;
    std::unique_ptr<ParkSource> m_source;
    std::unique_ptr<ParkHandover> m_handover;
    // The stored columns, taken before the table is made.
    QString m_columns;
};
