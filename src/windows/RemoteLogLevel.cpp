#include "windows/RemoteLogLevel.h"

#include "common/Util.h"
#include "readouts/RemoteLevelText.h"
#include "rpc/RPC.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFRemoteLogLevel::TFRemoteLogLevel(ToolContext& ctx)
    : ToolWindow(ctx, QStringLiteral("FRemoteLogLevel"), tr("Select remote Log-Level")) {}

void TFRemoteLogLevel::build() {
    // Only the three levels can be chosen: the box cannot be typed into, so an item is always
    // selected. The levels by the tracker's own names.
    SelectLevelBox = new QComboBox(this);
    SelectLevelBox->setObjectName(QStringLiteral("SelectLevelBox"));
    SelectLevelBox->setEditable(false);
    SelectLevelBox->addItems(RemoteLevelNames());
    SelectLevelBox->setCurrentIndex(0);
    SetLevelButton = new QPushButton(tr("SetLevel"), this);
    SetLevelButton->setObjectName(QStringLiteral("SetLevelButton"));
    edStatusMsg = new QLineEdit(this);
    edStatusMsg->setObjectName(QStringLiteral("edStatusMsg"));
    edStatusMsg->setReadOnly(true);
    edStatusMsg->setMinimumWidth(
        edStatusMsg->fontMetrics().horizontalAdvance(tr("setting remote log level failed")) + 16);

    auto* row = new QHBoxLayout;
    row->addWidget(SelectLevelBox, 1);
    row->addWidget(SetLevelButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(edStatusMsg);
    column->addStretch(1);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    // Wide enough that the title bar shows the whole title beside its buttons (the window
    // manager's title font is taken as the window's own in bold).
    QFont titleFont = font();
    titleFont.setBold(true);
    setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 130);
    resize(sizeHint().expandedTo(minimumSize())); // the designed size, kept by a new view record

    onClick(SetLevelButton, &TFRemoteLogLevel::SetLevelButtonClick);
    // Enter sets the chosen level: it only changes how much the tracker writes to its log.
    setMainButton(SetLevelButton);
    setStatusLine(edStatusMsg);
}

void TFRemoteLogLevel::SetLevelButtonClick() {
    const auto rl1 = static_cast<TRemoteLevel>(SelectLevelBox->currentIndex());
    TRemoteLevel rl0 = eSEVERE;
    const EStatus st = ctx.Remote.SetLogMode(rl1, rl0);
    const QStringList names = RemoteLevelNames();
    const auto name = [&names](uint8_t level) {
        return QStringLiteral("%1 (%2)").arg(level).arg(level < names.size() ? names[level]
                                                                             : QStringLiteral("?"));
    };
    ctx.Util.NoteAction(QStringLiteral("SetLogMode ") + name(rl1) + QStringLiteral(" - status:") +
                        TUtil::StatusStr(st) +
                        (st == ok ? QStringLiteral(" (was ") + name(rl0) + u')' : QString()));
    edStatusMsg->setText(st == ok ? OldLevelText(rl0) : tr("setting remote log level failed"));
}
