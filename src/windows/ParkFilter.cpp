/*
 * Filters the park table first by an optional exact group match and then by the proxy's own
 * fixed-string match over every column. Sorting uses the model's SortRole values.
 */
#include "windows/ParkFilter.h"

#include "park/view/ParkColumns.h"
#include "windows/ParkTableModel.h"

ParkFilter::ParkFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(ParkTableModel::SortRole);
    // A key column of -1 makes the text match in any column.
    setFilterKeyColumn(-1);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void ParkFilter::setGroup(const std::optional<QString>& group) {
    // Setting the same group again skips the refilter.
    if (group == m_group) return;
    m_group = group;
    invalidateRowsFilter();
}

void ParkFilter::setText(const QString& text) {
    setFilterFixedString(text);
}

bool ParkFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // The group is compared exactly and case-sensitively, unlike the text; "" keeps only rows
    // whose group cell is empty.
    if (m_group && sourceModel()->index(sourceRow, ColGroup, sourceParent).data().toString() != *m_group)
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
