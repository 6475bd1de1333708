/*
 * Builds and drives the park window: a table fed by a ParkTableModel through a ParkFilter proxy,
 * with text and group filters, Open and Back buttons, a summary and a status line. A park comes
 * either from an inventory file polled here (PolledPark) or from a monitor address that is only
 * read (MonitorWatch). setSource swaps the source, makes a new ParkHandover over it and attaches
 * the model, whose reset refills the group choice. The model and filter exist from construction,
 * but the widgets only after build, so the entry points call ensureBuilt first and a stored column
 * layout waits in m_columns. Rows picked in the view are mapped through the filter to model rows
 * before they index the source or the handover.
 */
#include "windows/ParkWindow.h"

#include "link/SerialSettings.h"
#include "park/Inventory.h"
#include "park/view/MonitorWatch.h"
#include "park/view/PolledPark.h"
#include "settings/AT91Ini.h"
#include "windows/ParkFilter.h"
#include "windows/ParkTableModel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The group choice's items beside the groups themselves.
const QString AllGroups = QStringLiteral("All groups");
// Stands for trackers whose group is empty; both the combo's handler and fillGroups turn it back
// into an empty string before filtering.
const QString NoGroup = QStringLiteral("(no group)");

bool isAddress(const QString& choice) {
    return choice.startsWith(QLatin1String("http://")) || choice.startsWith(QLatin1String("https://"));
}
} // namespace

// Model and filter are made here rather than in build, so m_model and m_filter are never null,
// even before the table exists.
TFPark::TFPark(ToolContext& context, ParkHandover::Link link)
    : ToolWindow(context, QStringLiteral("FPark"), QStringLiteral("Park")), m_link(std::move(link)) {
    m_model = new ParkTableModel(ctx.clock, this);
    m_filter = new ParkFilter(this);
    m_filter->setSourceModel(m_model);
}

void TFPark::build() {
    resize(1100, 560);

    lbSource =
        new QLabel(QStringLiteral("no park: choose an inventory or a monitor in the menu \"Park\""), this);
    lbSource->setObjectName(QStringLiteral("lbSource"));
    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    QFont bold = lbSummary->font();
    bold.setBold(true);
    lbSummary->setFont(bold);

    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    edFilter->setPlaceholderText(QStringLiteral("any column's text"));
    edFilter->setClearButtonEnabled(true);
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbGroup->addItem(AllGroups);
    btOpen = new QPushButton(QStringLiteral("Open"), this);
    btOpen->setObjectName(QStringLiteral("btOpen"));
    btOpen->setToolTip(QStringLiteral("Open the tracker in the technician's windows (double-click, Enter)"));
    btBack = new QPushButton(QStringLiteral("Back to park"), this);
    btBack->setObjectName(QStringLiteral("btBack"));
    btBack->setToolTip(QStringLiteral("Return the tracker's line to the park"));

    tvPark = new QTableView(this);
    tvPark->setObjectName(QStringLiteral("tvPark"));
    tvPark->setModel(m_filter);
    tvPark->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvPark->setSelectionMode(QAbstractItemView::SingleSelection);
    tvPark->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvPark->setWordWrap(false);
    tvPark->setSortingEnabled(true);
    tvPark->setAlternatingRowColors(true);
    // No layout work per row: every row as high as one line, widths only as the operator sets them.
    tvPark->verticalHeader()->hide();
    tvPark->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One text line plus 6 pixels of margin: a font 16 pixels high gives rows 22 pixels high.
    tvPark->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = tvPark->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setToolTip(QStringLiteral("Right-click to choose the columns"));
    // Every column starts at its opening width; a stored layout applied later overrides this.
    for (int c = 0; c < ParkColumnCount; ++c)
        header->resizeSection(c, openingWidth(c));
    // Unsorted at first: the inventory's order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_filter->sort(-1);

    edStatus = new QLineEdit(this);
    edStatus->setObjectName(QStringLiteral("edStatus"));
    edStatus->setReadOnly(true);
    setStatusLine(edStatus);

    auto* top = new QHBoxLayout;
    top->addWidget(lbSummary);
    top->addStretch(1);
    top->addWidget(lbSource);
    auto* choose = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"), this);
    filterLabel->setBuddy(edFilter);
    choose->addWidget(filterLabel);
    choose->addWidget(edFilter, 1);
    auto* groupLabel = new QLabel(QStringLiteral("Group:"), this);
    groupLabel->setBuddy(cbGroup);
    choose->addWidget(groupLabel);
    choose->addWidget(cbGroup);
    choose->addSpacing(16);
    choose->addWidget(btOpen);
    choose->addWidget(btBack);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(choose);
    all->addWidget(tvPark, 1);
    all->addWidget(edStatus);

    connect(edFilter, &QLineEdit::textChanged, m_filter, &ParkFilter::setText);
    // Index 0 ("All groups") or -1 (an emptied combo) drops the group filter; NoGroup keeps only
    // trackers with no group; any other item keeps the trackers of that group.
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString item = cbGroup->itemText(i);
        m_filter->setGroup(i <= 0 ? std::nullopt
                                  : std::optional<QString>(item == NoGroup ? QString() : item));
    });
    // The groups are the model's: filled once its rows are made (a monitor's come after its first
    // answer, not when it is chosen).
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFPark::fillGroups);
    // A refresh can change both the counts in the summary and whether the selected tracker is
    // reachable.
    connect(m_model, &ParkTableModel::refreshed, this, [this] {
        showSummary();
        updateButtons();
    });
    // The summary also names how many rows are shown, so it follows every change in the filter's
    // rows: insertions, removals, resets and re-sorts or re-filters.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_filter, signal, this, &TFPark::showSummary);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &TFPark::showSummary);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &TFPark::showSummary);
    connect(tvPark->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFPark::updateButtons);
    connect(tvPark, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { openSelected(); }); });
    connect(header, &QWidget::customContextMenuRequested, this, &TFPark::chooseColumns);
    onClick(btOpen, &TFPark::openSelected);
    onClick(btBack, &TFPark::backToPark);
    setMainButton(btOpen);
    // A layout handed to setViewColumns before build was only stored; it is applied now that the
    // header exists.
    if (!m_columns.isEmpty()) setViewColumns(m_columns);
    showSummary();
    updateButtons();
}

// The model is detached first so it stops reading the source, and the handover goes before the
// source because it was made over *m_source.
TFPark::~TFPark() {
    m_model->setSource(nullptr);
    m_handover.reset();
    m_source.reset(); // its polls end and its lines close
}

// The wider of the expected text and the title, plus 24 pixels: a column of 10 characters at an
// average of 7 pixels with a 35-pixel title gets max(70, 35) + 24 = 94.
int TFPark::openingWidth(int column) const {
    const QFontMetrics fm = fontMetrics();
    return std::max(ColumnInfo(column).chars * fm.averageCharWidth(),
                    fm.horizontalAdvance(QString::fromLatin1(ColumnInfo(column).title))) +
           24; // the sort arrow and the margins
}

// The last park is proposed as a start only when it was an inventory path; an empty answer means
// the dialog was cancelled and nothing changes.
void TFPark::askInventory() {
    const QString last = ctx.Params.LastPark();
    const QString path = ctx.dialogs.askOpenFileIn(QStringLiteral("Inventories (*.txt *.csv);;All files (*)"),
                                                   isAddress(last) ? QString() : last);
    if (!path.isEmpty()) openInventory(path);
}

// The last park is proposed only when it was a monitor address, otherwise the local default;
// askText returns empty on cancel, which leaves the park unchanged.
void TFPark::askMonitor() {
    const QString last = ctx.Params.LastPark();
    const QString address = ctx.dialogs.askText(
        QStringLiteral("Watch a monitor"), QStringLiteral("The monitor's address (korvactl serve):"),
        isAddress(last) ? last : QStringLiteral("http://127.0.0.1:9877"));
    if (!address.isEmpty()) watchMonitor(address);
}

// Any fault refuses the whole inventory, and so does an empty tracker list; in both cases the park
// shown stays and the last choice is not changed.
bool TFPark::openInventory(const QString& path) {
    ensureBuilt();
    const Inventory inventory = ReadInventory(path);
    if (!inventory.faults.isEmpty()) {
        constexpr int shown = 10;
        QStringList lines = inventory.faults.mid(0, shown);
        // With 13 faults the message lists the first 10 and then "... and 3 more".
        if (inventory.faults.size() > shown)
            lines << QStringLiteral("... and %1 more").arg(inventory.faults.size() - shown);
        ctx.dialogs.showMessage(QStringLiteral("The inventory is not taken:\n") + lines.join(u'\n'));
        return false;
    }
    if (inventory.trackers.isEmpty()) {
        ctx.dialogs.showMessage(QStringLiteral("The inventory names no tracker: ") + path);
        return false;
    }
    PollSettings settings;
    settings.intervalMs = pollIntervalMs;
    settings.serial = ctx.Params.StoredOrStartingSerialSettings(); // what RFC 2217 ports send
    // Stored as an absolute path, so isAddress is false for it and the next askInventory proposes
    // it.
    ctx.Params.SetLastPark(QFileInfo(path).absoluteFilePath());
    setSource(std::make_unique<PolledPark>(path, inventory.trackers, settings));
    return true;
}

// An address TrackersUrl cannot turn into a valid URL is refused with its error, and the park
// shown stays.
bool TFPark::watchMonitor(const QString& address) {
    ensureBuilt();
    QString error;
    const QUrl url = MonitorWatch::TrackersUrl(address, &error);
    if (!url.isValid()) {
        ctx.dialogs.showMessage(error);
        return false;
    }
    // The root of the monitor, without the path, is remembered and later proposed by askMonitor.
    ctx.Params.SetLastPark(url.adjusted(QUrl::RemovePath).toString());
    auto watch = std::make_unique<MonitorWatch>(url);
    // Connected before setSource so no report is missed; an empty problem means the monitor
    // recovered.
    connect(watch.get(), &ParkSource::problemChanged, this, [this](const QString& problem) {
        edStatus->setText(Stamped(problem.isEmpty() ? QStringLiteral("the monitor answers again") : problem));
    });
    setSource(std::move(watch));
    return true;
}

// Expects a non-null source, because it is dereferenced below. The old handover first hands back
// any opened tracker while the old source still exists; the model is detached before the
// assignment frees the old source, and the old handover is dropped before the source it was built
// over.
void TFPark::setSource(std::unique_ptr<ParkSource> source) {
    // The tracker opened from the park before goes back to it first.
    if (m_handover) m_handover->back();
    m_model->setSource(nullptr);
    m_handover.reset();
    m_source = std::move(source);
    m_handover = std::make_unique<ParkHandover>(*m_source, m_link);
    connect(m_handover.get(), &ParkHandover::openedChanged, this, [this](int index) {
        m_model->setOpened(index);
        updateButtons();
    });
    // The handover's indices refer to the old list, so it forgets them when the monitor replaces
    // its trackers.
    connect(m_source.get(), &ParkSource::trackersReplaced, this, [this] {
        m_handover->forget(); // the monitor now lists other trackers
    });
    // Attaching resets the model, and its modelReset signal refills the group choice through
    // fillGroups.
    m_model->setSource(m_source.get()); // the groups follow with the model's reset
    lbSource->setText(m_source->description());
    edStatus->setText(Stamped(m_source->description()));
}

// Keeps the chosen group across a reset by its text. Signals are blocked so clearing and refilling
// do not fire the combo's handler with passing indices, and the filter is set explicitly
// afterwards; a group that has gone makes findText return -1, which falls back to "All groups".
void TFPark::fillGroups() {
    const QString chosen = cbGroup->currentIndex() > 0 ? cbGroup->currentText() : QString();
    const QSignalBlocker quiet(cbGroup);
    cbGroup->clear();
    cbGroup->addItem(AllGroups);
    for (const QString& g : m_model->groups())
        cbGroup->addItem(g.isEmpty() ? NoGroup : g);
    const int again = chosen.isEmpty() ? -1 : cbGroup->findText(chosen);
    cbGroup->setCurrentIndex(std::max(again, 0));
    m_filter->setGroup(again <= 0 ? std::nullopt
                                  : std::optional<QString>(chosen == NoGroup ? QString() : chosen));
}

// Empty while no park is chosen; otherwise the counts cover the whole park and the row count only
// the rows the filter lets through.
void TFPark::showSummary() {
    lbSummary->setText(m_source ? SummaryText(m_model->counts(), m_filter->rowCount()) : QString());
}

// Selection is single, so at most one row; the proxy row is mapped to the model row, which is the
// tracker's index in the source. Returns -1 when nothing is selected.
int TFPark::selectedTracker() const {
    const QModelIndexList rows = tvPark->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : m_filter->mapToSource(rows.first()).row();
}

// Open is enabled only for a selected tracker reachable from this computer, and its hint says why
// when it is not; Back is enabled only while the handover has a tracker opened.
void TFPark::updateButtons() {
    const int tracker = selectedTracker();
    const bool reachable = tracker >= 0 && m_source && m_source->reachableHere(tracker);
    btOpen->setEnabled(reachable);
    btOpen->setToolTip(
        tracker >= 0 && !reachable
            ? QStringLiteral("This computer cannot reach the tracker's port: the monitor polls it "
                             "from its own")
            : QStringLiteral("Open the tracker in the technician's windows (double-click, Enter)"));
    btBack->setEnabled(m_handover && m_handover->opened() >= 0);
}

// Reports an unreachable tracker and does nothing for the one already opened. A source that holds
// its lines hands the tracker over at once; otherwise the operator must confirm, and openAsked
// reports Declined, Gone when the tracker left the monitor's list during the question, or Opened.
void TFPark::openSelected() {
    ensureBuilt();
    const int tracker = selectedTracker();
    if (tracker < 0 || !m_source || !m_handover) return;
    // Copies: a monitor's list is replaced every interval, also while a question is open.
    const QString name = m_source->states()[tracker].name;
    const QString port = m_source->states()[tracker].port;
    if (!m_source->reachableHere(tracker)) {
        edStatus->setText(Stamped(name + QStringLiteral(" cannot be reached from this computer: ") + port));
        return;
    }
    if (tracker == m_handover->opened()) return;
    if (m_source->holdsLines()) {
        m_handover->open(tracker);
    } else {
        // The name and port come from openAsked at the time of asking, not from the copies above.
        const auto ask = [this](const QString& n, const QString& p) {
            return ctx.dialogs.askConfirm(QStringLiteral("Open ") + n,
                                          QStringLiteral("The monitor keeps polling %1: while its line is open "
                                                         "here, the monitor will show it down.\n\nOpen %1 on %2 "
                                                         "here?")
                                              .arg(n, p),
                                          QStringLiteral("Open"));
        };
        switch (m_handover->openAsked(tracker, ask)) {
        case ParkHandover::Asked::Declined:
            return;
        case ParkHandover::Asked::Gone:
            edStatus->setText(
                Stamped(name + QStringLiteral(" is no longer in the monitor's park: nothing opened")));
            return;
        case ParkHandover::Asked::Opened:
            break;
        }
    }
    edStatus->setText(Stamped(name + QStringLiteral(" opened here: the technician's windows use ") + port));
}

// Does nothing when no tracker is opened here; the name is read before the line is handed back.
void TFPark::backToPark() {
    if (!m_handover || m_handover->opened() < 0) return;
    const QString name = m_source->states()[m_handover->opened()].name;
    m_handover->back();
    edStatus->setText(Stamped(name + QStringLiteral(" is back with the park")));
}

// Before any park is chosen there is no handover, and the move is ignored.
void TFPark::linkMovedTo(const QString& port) {
    if (m_handover) m_handover->linkMovedTo(port);
}

// One checkable action per column, checked when the column is shown; the menu lives on the stack
// because exec blocks until it closes.
void TFPark::chooseColumns(const QPoint& at) {
    QHeaderView* header = tvPark->horizontalHeader();
    QMenu menu(this);
    for (int c = 0; c < ParkColumnCount; ++c) {
        QAction* a = menu.addAction(QString::fromLatin1(ColumnInfo(c).title));
        a->setCheckable(true);
        a->setChecked(!header->isSectionHidden(c));
        connect(a, &QAction::toggled, this, [header, c](bool on) {
            // The last column shown stays.
            if (!on && header->count() - header->hiddenSectionCount() <= 1) return;
            header->setSectionHidden(c, !on);
        });
    }
    menu.exec(header->mapToGlobal(at));
}

// Before build the stored text is returned unchanged. Otherwise each column is recorded in visual
// order with its logical index, its width (0 when hidden) and whether it is hidden; the sort
// column is -1 when no indicator is shown or it lies outside the park's columns.
QString TFPark::viewColumns() const {
    if (!isBuilt()) return m_columns;
    const QHeaderView* header = tvPark->horizontalHeader();
    ParkColumnsView v;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        const bool hidden = header->isSectionHidden(c);
        v.columns.append({c, hidden ? 0 : header->sectionSize(c), hidden});
    }
    v.sortColumn = header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1;
    if (v.sortColumn >= ParkColumnCount) v.sortColumn = -1;
    v.ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    return v.toText();
}

// The text is always kept, so a call before build is applied there; after build the layout is
// restored at once.
void TFPark::setViewColumns(const QString& columns) {
    m_columns = columns;
    if (!isBuilt()) return; // taken when the table is made
    const ParkColumnsView v = ParkColumnsView::fromText(columns);
    QHeaderView* header = tvPark->horizontalHeader();
    for (int visual = 0; visual < v.columns.size(); ++visual) {
        const ParkColumnsView::Column& c = v.columns[visual];
        // Positions before visual are already settled, so each move only reorders later ones: a
        // stored order 2, 0, 1 moves column 2 to place 0, then column 0 to place 1, leaving column
        // 1 at place 2.
        header->moveSection(header->visualIndex(c.column), visual);
        // A width of 0, as stored for hidden columns, falls back to the opening width, so a column
        // shown again later is not zero-wide.
        header->resizeSection(c.column, c.width > 0 ? c.width : openingWidth(c.column));
        header->setSectionHidden(c.column, c.hidden);
    }
    // Sorting is restored last, after the columns are in place; -1 keeps the inventory's order.
    tvPark->sortByColumn(v.sortColumn, v.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
