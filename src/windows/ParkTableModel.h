#pragma once
// The park as a table: one row per tracker, in the inventory's order. Each row's
// texts are made once when its tracker changes, not at every paint; changes that
// come close together are shown together (one repaint for many trackers), and the
// ages in "last seen" follow the clock once a second. The state column is coloured
// by the tracker's condition as well as named.

#include "park/view/ParkRow.h"
#include "park/view/ParkSource.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <vector>

class IClock;

class ParkTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int ConditionRole = Qt::UserRole + 1;
    // Changes are shown at most this long after they came.
    static constexpr int FlushMs = 200;
    static constexpr int AgeTickMs = 1000;

    explicit ParkTableModel(const IClock& clock, QObject* parent = nullptr);

    // The park shown (null: none). It outlives its time here: setSource(nullptr) before it goes.
    void setSource(ParkSource* source);
    ParkSource* source() const { return m_source; }
    // The row of the tracker opened here (-1: none).
    void setOpened(int row);
    // Shows the changes that came now instead of after FlushMs.
    void flush();

    const ParkRowView& rowView(int row) const { return m_rows[size_t(row)]; }
    const ParkCounts& counts() const { return m_counts; }
    // The groups of the park, each once, sorted; "" among them when a tracker has none.
    QStringList groups() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Rows changed (the counts with them).
    void refreshed();

private:
    void rebuild();
    void markChanged(int row);
    void tickAges();
    void count();

    const IClock& m_clock;
    QPointer<ParkSource> m_source;
    std::vector<ParkRowView> m_rows;
    std::vector<char> m_changed; // per row, waiting for the flush
    bool m_anyChanged = false;
    int m_opened = -1;
    ParkCounts m_counts;
    QDateTime m_now; // of the ages shown
    QTimer m_flushTimer;
    QTimer m_ageTimer;
};
