/*
 * Shows six parameter blocks side by side in a table and marks where each differs from the
 * editor's block. Refresh reads the tracker's RAM block with GetROMP. FlashClick loads the flash
 * copy into RAM, reads it there and sends the saved RAM block back. FileClick reads a parameter
 * file. Each keeps its block in an optional member, with a status text that explains an empty
 * column. Fill passes the six blocks to CompareBlocks, with absent ones as null, and rebuilds
 * every header and cell. It then calls ApplyFilter and FitColumns, which work on the items Fill
 * has just made.
 */
#include "windows/UCompare.h"

#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "params/ParamFile.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"
#include "windows/UiROM.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Readable on the dark style and on a light one.
const QColor MarkBackground(255, 200, 80);
const QColor MarkText(Qt::black);
} // namespace

TFCompare::TFCompare(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FCompare"), tr("Compare")) {}

void TFCompare::build() {
    // Starts with no rows; Fill sets the row count each time it runs, and ColumnCount from the
    // Column enum fixes the six columns.
    tbCompare = new QTableWidget(0, ColumnCount, this);
    tbCompare->setObjectName(QStringLiteral("tbCompare"));
    tbCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbCompare->setSelectionMode(QAbstractItemView::NoSelection);
    // The columns share the window's width: no narrow last column beside empty space.
    tbCompare->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tbCompare->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cbOnlyDiff = new QCheckBox(tr("only differences"), this);
    cbOnlyDiff->setObjectName(QStringLiteral("cbOnlyDiff"));
    btRefresh = new QPushButton(tr("Refresh"), this);
    btRefresh->setObjectName(QStringLiteral("btRefresh"));
    btFile = new QPushButton(tr("File..."), this);
    btFile->setObjectName(QStringLiteral("btFile"));
    btFlash = new QPushButton(tr("Flash..."), this);
    btFlash->setObjectName(QStringLiteral("btFlash"));
    btFlash->setToolTip(tr("Reads the tracker's flash copy through its RAM (asks first)"));
    edStatus = new QLineEdit(this);
    edStatus->setObjectName(QStringLiteral("edStatus"));
    edStatus->setReadOnly(true);

    auto* top = new QHBoxLayout;
    top->addWidget(cbOnlyDiff);
    top->addStretch();
    top->addWidget(btFlash);
    top->addWidget(btFile);
    top->addWidget(btRefresh);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(tr("Status:"), this));
    status->addWidget(edStatus, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(tbCompare, 1);
    all->addLayout(status);
    // This is only a starting size; FitColumns raises the minimum width once the cells are known.
    resize(900, 640);

    onClick(btRefresh, &TFCompare::Refresh);
    onClick(btFile, &TFCompare::FileClick);
    onClick(btFlash, &TFCompare::FlashClick);
    setStatusLine(edStatus);
    // Toggling only hides or shows rows by the flags Fill stored; no block is read again.
    connect(cbOnlyDiff, &QCheckBox::toggled, this, &TFCompare::ApplyFilter);
}

void TFCompare::Refresh() {
    // The other columns are shown at once; the RAM column once its read has ended.
    m_ram.reset();
    // Both tracker columns are cleared first, so the first Fill shows them as not read while
    // GetROMP runs. The flash column stays empty until Flash... is used again.
    m_ramStatus = tr("not read");
    m_flash.reset();
    m_flashStatus = tr("not read");
    Fill();
    TIROM block{};
    uint32_t romstatus = 0;
    const EStatus st = ctx.Remote.GetROMP(block, romstatus);
    if (st == ok) {
        m_ram = block;
        edStatus->setText(Stamped(tr("GetROMP ok ")));
    } else {
        m_ramStatus = TUtil::StatusStr(st);
        edStatus->setText(Stamped(tr("GetROMP failed status:%1").arg(m_ramStatus)));
    }
    // The second Fill shows either the block that was read or, in the RAM column's title, the
    // status of the failed call on a second line.
    Fill();
}

void TFCompare::changeEvent(QEvent* e) {
    ToolWindow::changeEvent(e);
    // The base handler runs first. Fill runs only when the window has just become active, not when
    // it loses focus.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Fill();
}

void TFCompare::FileClick() {
    const QString path = ctx.dialogs.askOpenFileName(tr("Parameter files (*.json);;All files (*)"));
    // A cancelled dialog gives an empty path, and then nothing changes, not even the status line.
    if (path.isEmpty()) return;
    TIROM block{};
    const QString fault = ReadParamFile(path, ctx.Params.pGears, block);
    // ReadParamFile returns an empty text on success. On a fault, m_file and m_fileName keep the
    // previous file, so the File column still shows it.
    if (!fault.isEmpty()) {
        ctx.dialogs.showMessage(fault);
        edStatus->setText(Stamped(tr("file not read")));
        return;
    }
    m_file = block;
    m_fileName = QFileInfo(path).fileName();
    edStatus->setText(Stamped(tr("file %1").arg(m_fileName)));
    Fill();
}

void TFCompare::FlashClick() {
    if (!ctx.dialogs.askConfirm(
            tr("Read flash"),
            tr("The tracker has no call that reads its flash copy directly. Reading it takes four "
               "exchanges: the RAM block is read and kept, the flash copy is loaded into RAM (as "
               "\"%1\" in \"%2\" does) and read there, and the kept RAM block is "
               "sent back. Until then the tracker works with its flash copy.\n\nTracker: %3")
                .arg(TFIROM::tr("Read", "flash").remove(u'&'), TFIROM::tr("EEProm in Flash"), TrackerName()),
            tr("Read flash"))) {
        edStatus->setText(Stamped(tr("flash not read - cancelled")));
        return;
    }
    // The old flash block is dropped before anything is sent, so a failed attempt leaves the flash
    // column empty instead of showing an earlier read.
    m_flash.reset();
    TIROM ram{}, flash{};
    uint32_t romstatus = 0, outcome = 0;
    // The RAM block must be held before the flash copy is loaded into RAM. The block read here
    // also becomes the RAM column.
    const EStatus first = ctx.Remote.GetROMP(ram, romstatus);
    if (first != ok) {
        // Nothing is loaded while the RAM block cannot be kept.
        m_flashStatus = TUtil::StatusStr(first);
        edStatus->setText(Stamped(tr("GetROMP failed status:%1").arg(m_flashStatus)));
        Fill();
        return;
    }
    m_ram = ram;
    QString text;
    // The steps that touched the tracker's RAM, for the recording.
    QStringList steps;
    // The load is ROMPrw with 0 and is logged as "read". An outcome of 0 means it succeeded; any
    // other outcome means the call was ok but the read failed.
    const EStatus load = ctx.Remote.ROMPrw(0, outcome);
    steps << QStringLiteral("ROMPrw(read) status: ") + TUtil::StatusStr(load) +
                 (load != ok     ? QString()
                  : outcome == 0 ? QStringLiteral(" read done")
                                 : QStringLiteral(" but read failed"));
    // There are three ways on: the load failed or reported a failure, the second GetROMP failed,
    // or the flash block is kept and handed to flashRead if one is set.
    if (load != ok || outcome != 0) {
        m_flashStatus = load != ok ? TUtil::StatusStr(load) : tr("read failed");
        text = tr("ROMPrw(read) status: %1").arg(TUtil::StatusStr(load)) +
               (load == ok ? TFIROM::tr(" but read failed") : QString());
    } else if (const EStatus read = ctx.Remote.GetROMP(flash, romstatus); read != ok) {
        m_flashStatus = TUtil::StatusStr(read);
        text = tr("GetROMP failed status:%1").arg(m_flashStatus);
    } else {
        m_flash = flash;
        text = tr("flash read");
        if (flashRead) flashRead(flash);
    }
    // Sent back whatever the answers were: the flash copy may be in RAM even when no reply said so.
    const EStatus back = ctx.Remote.SetROMP(ram);
    steps << QStringLiteral("SetROMP (the RAM block put back) status:") + TUtil::StatusStr(back);
    // The note lists the load and the put-back, each with its status.
    ctx.Util.NoteAction(QStringLiteral("Compare: flash copy read through RAM - ") +
                        steps.join(QStringLiteral(", ")));
    if (back == ok) {
        text += tr(" - RAM block put back");
    } else {
        text += tr(" - RAM block not put back: status:%1").arg(TUtil::StatusStr(back));
        // A failed put-back is also shown in a dialog, since the tracker may now work with its
        // flash copy. The saved block stays in m_ram and shows in its column.
        ctx.dialogs.showMessage(
            tr("The tracker's RAM block could not be sent back after its flash copy was loaded "
               "(status: %1): the tracker may now work with its flash copy. The block it had "
               "is in the column \"%2\".")
                .arg(TUtil::StatusStr(back), tr("Tracker RAM")));
    }
    edStatus->setText(Stamped(text));
    Fill();
}

void TFCompare::Fill() {
    // The editor's block is copied into a local, so the pointer to it in blocks stays valid while
    // CompareBlocks runs.
    const TIROM editor = ctx.eeprom();
    // The order must match the Column enum (editor, RAM, flash, stored copy, defaults, file),
    // because headers and cells are indexed by it.
    const QList<const TIROM*> blocks{
        &editor,           m_ram ? &*m_ram : nullptr,  m_flash ? &*m_flash : nullptr, &ctx.Params.EEData(),
        &ctx.Params.dIROM, m_file ? &*m_file : nullptr};
    const QList<CompareRow> rows = CompareBlocks(blocks, ctx.Params.pGears);
    const auto head = [](const QString& title, const QString& note) {
        // E.g. a RAM column that was never read is titled "Tracker RAM", with "(not read)" on the
        // line below.
        return title + QStringLiteral("\n(") + note + u')';
    };
    tbCompare->setHorizontalHeaderLabels(
        {tr("Editor"), m_ram ? tr("Tracker RAM") : head(tr("Tracker RAM"), m_ramStatus),
         m_flash ? tr("Tracker flash") : head(tr("Tracker flash"), m_flashStatus), tr("Stored copy"),
         tr("Defaults"), m_file ? tr("File") + u'\n' + m_fileName : head(tr("File"), tr("none"))});
    tbCompare->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CompareRow& row = rows[r];
        auto* head = new QTableWidgetItem(row.caption);
        head->setToolTip(row.key);
        // The row's differs flag is kept in the header item's UserRole, where ApplyFilter reads it
        // back.
        head->setData(Qt::UserRole, row.differs);
        if (row.differs) {
            head->setBackground(MarkBackground);
            head->setForeground(MarkText);
        }
        tbCompare->setVerticalHeaderItem(r, head);
        for (int c = 0; c < ColumnCount; ++c) {
            // Where the value differs and the editor converts it, its unit and the raw value beside.
            QString text = row.cells[c];
            // E.g. cell 12.5, unit mm and raw value 125 give "12.5mm (125)". Other cells show only
            // the converted value, with the raw one in the tooltip.
            if (row.differs && !row.unit.isEmpty() && !text.isEmpty())
                text += row.unit + QStringLiteral(" (") + row.exact[c] + u')';
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setToolTip(row.exact[c]);
            item->setData(Qt::UserRole, row.marked[c]);
            if (row.marked[c]) {
                item->setBackground(MarkBackground);
                item->setForeground(MarkText);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            tbCompare->setItem(r, c, item);
        }
    }
    // Filtering and fitting come after every item exists, because both read the items Fill has
    // just set.
    ApplyFilter();
    FitColumns();
}

void TFCompare::FitColumns() {
    QHeaderView* head = tbCompare->horizontalHeader();
    // The fixed part of the width: the row headers, the frame on both sides and room for a
    // vertical scrollbar.
    int width = tbCompare->verticalHeader()->sizeHint().width() + 2 * tbCompare->frameWidth() +
                tbCompare->verticalScrollBar()->sizeHint().width();
    // The columns share the width equally: each as wide as the widest needs (a title in a
    // longer language, or a cell).
    int widest = 0;
    for (int c = 0; c < ColumnCount; ++c)
        widest = std::max({widest, static_cast<QAbstractItemView*>(tbCompare)->sizeHintForColumn(c),
                           head->sectionSizeHint(c)});
    // Every column is given the widest column's width, e.g. a fixed part of 137 and a widest
    // column of 100 give a minimum of 137 + 600 = 737 pixels.
    tbCompare->setMinimumWidth(width + widest * ColumnCount);
}

void TFCompare::ApplyFilter() {
    const bool only = cbOnlyDiff->isChecked();
    for (int r = 0; r < tbCompare->rowCount(); ++r) {
        const QTableWidgetItem* head = tbCompare->verticalHeaderItem(r);
        // A row is hidden only while the box is checked and its header says it does not differ.
        // Unchecking shows every row again, and a row without a header item always stays visible.
        tbCompare->setRowHidden(r, only && head && !head->data(Qt::UserRole).toBool());
    }
}
