#pragma once
// The park's rows as the window shows them: sorted by any column (by its value, not
// its text: 9.5° before 10°), and filtered by a group and by a text that any
// column may hold.

#include <QSortFilterProxyModel>
#include <optional>

class ParkFilter final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ParkFilter(QObject* parent = nullptr);

    // nullopt: every group; "": the trackers without one.
    void setGroup(const std::optional<QString>& group);
    const std::optional<QString>& group() const { return m_group; }
    // Rows where some column holds the text (letter case aside); empty: every row.
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::optional<QString> m_group;
};
