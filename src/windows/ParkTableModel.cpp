/*
 * Shows the ParkSource's tracker states as rows of prebuilt ParkRowView values. A change to one
 * tracker is only marked; a one-shot FlushMs timer then rebuilds the marked rows and emits one
 * dataChanged per run of adjacent rows. A replaced list resets the whole model. A separate
 * repeating timer re-emits just the last-seen column, because its age text is computed at read
 * time against m_now. Each rebuild and flush recounts the rows and emits refreshed.
 */
#include "windows/ParkTableModel.h"

#include "common/Clock.h"
#include "park/view/ParkSource.h"

#include <QBrush>
#include <QColor>
#include <QSet>

namespace {
struct Colours {
    QColor background;
    QColor text;
};

// Light text on dark colours and dark text on the light one: readable on the light and the
// dark style alike, and the state's words say the same for who cannot tell the colours apart.
Colours coloursOf(TrackerCondition c) {
    switch (c) {
    case TrackerCondition::Unreadable:
        return {QColor(0x6a, 0x1b, 0x9a), Qt::white};
    case TrackerCondition::Answering:
        return {QColor(0x1b, 0x5e, 0x20), Qt::white};
    case TrackerCondition::NotAnswering:
        return {QColor(0xb7, 0x1c, 0x1c), Qt::white};
    case TrackerCondition::Refused:
        return {QColor(0xff, 0xb3, 0x00), Qt::black};
    case TrackerCondition::OpenedHere:
        return {QColor(0x0d, 0x47, 0xa1), Qt::white};
    case TrackerCondition::Paused:
    case TrackerCondition::NotAskedYet:
        return {QColor(0x54, 0x5e, 0x66), Qt::white};
    }
    // A value outside the enum gets invalid colours.
    return {};
}
} // namespace

ParkTableModel::ParkTableModel(const IClock& clock, QObject* parent)
    : QAbstractTableModel(parent), m_clock(clock) {
    // m_now is set here so age texts have a reference before the first rebuild.
    m_now = m_clock.now();
    // Single-shot, and markChanged starts it only when it is idle: a burst of changes within
    // FlushMs gives a single flush.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(FlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &ParkTableModel::flush);
    m_ageTimer.setInterval(AgeTickMs);
    connect(&m_ageTimer, &QTimer::timeout, this, &ParkTableModel::tickAges);
}

void ParkTableModel::setSource(ParkSource* source) {
    // Drops every connection from the old source to this model.
    if (m_source) m_source->disconnect(this);
    m_source = source;
    // Row indices of the new source need not match the old ones, so no row is marked opened.
    m_opened = -1;
    if (m_source) {
        connect(m_source, &ParkSource::trackerChanged, this, &ParkTableModel::markChanged);
        connect(m_source, &ParkSource::trackersReplaced, this, &ParkTableModel::rebuild);
    }
    rebuild();
}

void ParkTableModel::rebuild() {
    beginResetModel();
    m_now = m_clock.now();
    m_rows.clear();
    if (m_source) {
        const QList<TrackerState>& states = m_source->states();
        m_rows.reserve(size_t(states.size()));
        for (int i = 0; i < states.size(); ++i)
            m_rows.push_back(ViewOfTracker(states[i], i == m_opened, m_now));
    }
    // One flag per row, sized with the rows; the pending flush is dropped because every row was
    // just built fresh.
    m_changed.assign(m_rows.size(), 0);
    m_anyChanged = false;
    m_flushTimer.stop();
    endResetModel();
    // The age timer runs only while there are rows to age.
    if (m_rows.empty())
        m_ageTimer.stop();
    else
        m_ageTimer.start();
    count();
}

void ParkTableModel::markChanged(int row) {
    // Ignores -1 (setOpened passes it when no row was opened before) and rows past the current
    // list.
    if (row < 0 || size_t(row) >= m_rows.size()) return;
    m_changed[size_t(row)] = 1;
    m_anyChanged = true;
    if (!m_flushTimer.isActive()) m_flushTimer.start();
}

void ParkTableModel::setOpened(int row) {
    if (row == m_opened) return;
    const int before = m_opened;
    m_opened = row;
    // The row losing the mark and the row gaining it are both redrawn.
    markChanged(before);
    markChanged(row);
    flush(); // the operator's own step shows at once
}

void ParkTableModel::flush() {
    m_flushTimer.stop();
    // With no source, the flags stay set until a rebuild clears them.
    if (!m_anyChanged || !m_source) return;
    m_anyChanged = false;
    m_now = m_clock.now();
    const QList<TrackerState>& states = m_source->states();
    const int rows = int(m_rows.size());
    // One signal for each run of changed rows.
    for (int first = 0; first < rows; ++first) {
        if (!m_changed[size_t(first)]) continue;
        int last = first;
        // For example, with rows 2, 3, 4 and 7 changed there are two signals: rows 2 to 4, then 7
        // to 7.
        while (last < rows && m_changed[size_t(last)]) {
            m_changed[size_t(last)] = 0;
            // A marked row past the source's current list keeps its old view but is still
            // signalled.
            if (last < states.size())
                m_rows[size_t(last)] = ViewOfTracker(states[last], last == m_opened, m_now);
            ++last;
        }
        emit dataChanged(index(first, 0), index(last - 1, ParkColumnCount - 1));
        // The loop's ++first then steps past last, which is either unchanged or the end.
        first = last;
    }
    count();
}

void ParkTableModel::tickAges() {
    m_now = m_clock.now();
    // Only the display text of the last-seen column is announced, so sorting and other roles stay
    // as they were.
    if (!m_rows.empty())
        emit dataChanged(index(0, ColLastSeen), index(int(m_rows.size()) - 1, ColLastSeen),
                         {Qt::DisplayRole});
}

void ParkTableModel::count() {
    m_counts = {};
    for (const ParkRowView& r : m_rows)
        m_counts.add(r);
    emit refreshed();
}

QStringList ParkTableModel::groups() const {
    QSet<QString> seen;
    for (const ParkRowView& r : m_rows)
        seen.insert(r.text[ColGroup]);
    // The groups come out sorted and without repeats; "" is among them when some tracker has no
    // group.
    QStringList all(seen.begin(), seen.end());
    all.sort();
    return all;
}

int ParkTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ParkTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ParkColumnCount;
}

QVariant ParkTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) return {};
    const ParkRowView& r = m_rows[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The age text is worked out on each request from lastSeenMs and m_now, not stored in the
        // row.
        return column == ColLastSeen ? AgeText(r.lastSeenMs, m_now) : r.text[size_t(column)];
    case SortRole:
        return r.sortKey[size_t(column)];
    case ConditionRole:
        return int(r.condition);
    case Qt::TextAlignmentRole:
        return ColumnInfo(column).number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole:
        return column == ColState ? QVariant(QBrush(coloursOf(r.condition).background)) : QVariant();
    case Qt::ForegroundRole:
        return column == ColState ? QVariant(QBrush(coloursOf(r.condition).text)) : QVariant();
    case Qt::ToolTipRole:
        if (column == ColState) return r.why;
        if (column == ColDrift) return r.drifted;
        // Gives no tooltip when lastSeenMs is 0 or less.
        if (column == ColLastSeen && r.lastSeenMs > 0)
            return QDateTime::fromMSecsSinceEpoch(r.lastSeenMs, m_now.timeZone()).toString(Qt::ISODate);
        if (column == ColIdentity || column == ColPort) return r.text[size_t(column)];
        return {};
    default:
        return {};
    }
}

QVariant ParkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers within the column count have a title or hint.
    if (orientation != Qt::Horizontal || section < 0 || section >= ParkColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(ColumnInfo(section).title);
    if (role == Qt::ToolTipRole) return QString::fromLatin1(ColumnInfo(section).hint);
    return {};
}
