#include "windows/UCompare.h"

#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "params/ParamFile.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Readable on the dark style and on a light one.
const QColor MarkBackground(255, 200, 80);
const QColor MarkText(Qt::black);
} // namespace

TFCompare::TFCompare(ToolContext& ctx)
    : ToolWindow(ctx, QStringLiteral("FCompare"), QStringLiteral("Compare")) {
    tbCompare = new QTableWidget(0, ColumnCount, this);
    tbCompare->setObjectName(QStringLiteral("tbCompare"));
    tbCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbCompare->setSelectionMode(QAbstractItemView::NoSelection);
    tbCompare->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tbCompare->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cbOnlyDiff = new QCheckBox(QStringLiteral("only differences"), this);
    cbOnlyDiff->setObjectName(QStringLiteral("cbOnlyDiff"));
    btRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    btRefresh->setObjectName(QStringLiteral("btRefresh"));
    btFile = new QPushButton(QStringLiteral("File..."), this);
    btFile->setObjectName(QStringLiteral("btFile"));
    edStatus = new QLineEdit(this);
    edStatus->setObjectName(QStringLiteral("edStatus"));
    edStatus->setReadOnly(true);

    auto* top = new QHBoxLayout;
    top->addWidget(cbOnlyDiff);
    top->addStretch();
    top->addWidget(btFile);
    top->addWidget(btRefresh);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Status:"), this));
    status->addWidget(edStatus, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(tbCompare, 1);
    all->addLayout(status);
    resize(760, 640);

    onClick(btRefresh, &TFCompare::Refresh);
    onClick(btFile, &TFCompare::FileClick);
    connect(cbOnlyDiff, &QCheckBox::toggled, this, &TFCompare::ApplyFilter);
}

void TFCompare::Refresh() {
    // The other columns are shown at once; the RAM column once its read has ended.
    m_ram.reset();
    m_ramStatus = QStringLiteral("not read");
    Fill();
    TIROM block{};
    uint32_t romstatus = 0;
    const EStatus st = ctx.Remote.GetROMP(block, romstatus);
    if (st == ok) {
        m_ram = block;
        edStatus->setText(Stamped(QStringLiteral("GetROMP ok ")));
    } else {
        m_ramStatus = TUtil::StatusStr(st);
        edStatus->setText(Stamped(QStringLiteral("GetROMP failed status:") + m_ramStatus));
    }
    Fill();
}

void TFCompare::changeEvent(QEvent* e) {
    ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Fill();
}

void TFCompare::FileClick() {
    const QString path =
        ctx.dialogs.askOpenFileName(QStringLiteral("Parameter files (*.json);;All files (*)"));
    if (path.isEmpty()) return;
    TIROM block{};
    const QString fault = ReadParamFile(path, ctx.Params.pGears, block);
    if (!fault.isEmpty()) {
        ctx.dialogs.showMessage(fault);
        edStatus->setText(Stamped(QStringLiteral("file not read")));
        return;
    }
    m_file = block;
    m_fileName = QFileInfo(path).fileName();
    edStatus->setText(Stamped(QStringLiteral("file ") + m_fileName));
    Fill();
}

void TFCompare::Fill() {
    const TIROM editor = ctx.eeprom();
    const QList<const TIROM*> blocks{&editor, m_ram ? &*m_ram : nullptr, &ctx.Params.EEData(),
                                     &ctx.Params.dIROM, m_file ? &*m_file : nullptr};
    const QList<CompareRow> rows = CompareBlocks(blocks, ctx.Params.pGears);
    tbCompare->setHorizontalHeaderLabels(
        {QStringLiteral("Editor"),
         m_ram ? QStringLiteral("Tracker RAM") : QStringLiteral("Tracker RAM\n(%1)").arg(m_ramStatus),
         QStringLiteral("Stored copy"), QStringLiteral("Defaults"),
         m_file ? QStringLiteral("File\n") + m_fileName : QStringLiteral("File\n(none)")});
    tbCompare->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CompareRow& row = rows[r];
        auto* head = new QTableWidgetItem(row.caption);
        head->setToolTip(row.key);
        head->setData(Qt::UserRole, row.differs);
        if (row.differs) {
            head->setBackground(MarkBackground);
            head->setForeground(MarkText);
        }
        tbCompare->setVerticalHeaderItem(r, head);
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(row.cells[c]);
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
    ApplyFilter();
}

void TFCompare::ApplyFilter() {
    const bool only = cbOnlyDiff->isChecked();
    for (int r = 0; r < tbCompare->rowCount(); ++r) {
        const QTableWidgetItem* head = tbCompare->verticalHeaderItem(r);
        tbCompare->setRowHidden(r, only && head && !head->data(Qt::UserRole).toBool());
    }
}
