#include "windows/UGetADC.h"

#include "common/Clock.h"
#include "readouts/LocaleFormat.h"
#include "readouts/SignalTexts.h"
#include "rpc/RPC.h"
#include "windows/AutoRefresh.h"
#include "windows/StaleReadouts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

// The window bears the name of its procedure, in every language.
namespace {
// The unit beside a signal: the converter's counts in the operator's words, the others as written.
QString shownUnit(ESig mode, int index) {
    return mode == eRAW ? ShownSignalText(SignalUnit(mode, index)) : SignalUnit(mode, index);
}
} // namespace

TFGetADC::TFGetADC(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FGetADC"), QStringLiteral("GetADC")) {}

void TFGetADC::build() {
    SigModeBox = new QComboBox;
    SigModeBox->setObjectName(QStringLiteral("SigModeBox"));
    // Text may be typed into the box; it chooses a scaling only when it names one.
    SigModeBox->setEditable(true);
    SigModeBox->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& item : SigModeItems)
        SigModeBox->addItem(ShownSignalText(item));
    SigModeBox->setCurrentIndex(ePHYS);
    // Wide enough for the longest scaling ("physical") beside the arrow.
    int longest = 0;
    for (int i = 0; i < SigModeBox->count(); ++i)
        longest = std::max(longest, int(SigModeBox->itemText(i).size()));
    SigModeBox->setMinimumContentsLength(longest + 1);
    SigModeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ADCButton = new QPushButton(tr("Update"));
    ADCButton->setObjectName(QStringLiteral("ADCButton"));
    QLineEdit** const fields[8] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8};
    auto* grid = new QGridLayout(this);
    grid->addWidget(SigModeBox, 0, 0);
    grid->addWidget(ADCButton, 0, 1);
    for (int i = 0; i < 8; ++i) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setReadOnly(true);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 16);
        *fields[i] = e;
        grid->addWidget(new QLabel(ShownSignalText(SignalLabels[i])), i + 1, 0);
        grid->addWidget(e, i + 1, 1);
        m_units[i] = new QLabel;
        m_units[i]->setObjectName(QStringLiteral("Unit%1").arg(i + 1));
        // As wide as the widest unit, so the window keeps its width when the scaling changes.
        m_units[i]->setMinimumWidth(
            m_units[i]->fontMetrics().horizontalAdvance(shownUnit(eRAW, i)));
        grid->addWidget(m_units[i], i + 1, 2);
    }
    eStatus = new QLineEdit;
    eStatus->setObjectName(QStringLiteral("eStatus"));
    eStatus->setReadOnly(true);
    grid->addWidget(eStatus, 9, 0, 1, -1); // the whole row, under the auto box too
    edp = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
    Auto = new AutoRefresh(
        *this, ctx,
        [this] {
            ADCButtonClick();
            return m_read;
        },
        eStatus);
    grid->addWidget(Auto, 0, 2);
    lbStale = new QLabel;
    lbStale->setObjectName(QStringLiteral("lbStale"));
    grid->addWidget(lbStale, 10, 0, 1, -1);
    m_stale = new StaleReadouts(ctx.clock, ctx.link, QList<QWidget*>(edp.begin(), edp.end()), lbStale, this);
    showUnits(ePHYS);

    resize(sizeHint());

    onClick(ADCButton, &TFGetADC::ADCButtonClick);
    setMainButton(ADCButton); // Enter reads the signals again
    setStatusLine(eStatus);
}

void TFGetADC::showUnits(ESig mode) {
    for (int i = 0; i < 8; ++i)
        m_units[i]->setText(shownUnit(mode, i));
}

void TFGetADC::ADCButtonClick() {
    m_read.reset();
    // A scaling by its name in the box, or typed as korvactl names it.
    const QString typed = SigModeBox->currentText();
    const int listed = SigModeBox->findText(typed, Qt::MatchFixedString);
    const int index = listed >= 0 ? listed : SigModeIndex(typed);
    if (index < 0) {
        eStatus->setText(tr("error: no mode selected"));
        return;
    }
    const QString time = LongTimeText(ctx.clock.now().time());
    const ESig mode = ESig(index);
    std::array<float, 8> sigs{};
    m_read = ctx.Remote.GetADC(mode, sigs);
    if (*m_read != ok) {
        eStatus->setText(tr("error status returned from GetADC"));
        return;
    }
    eStatus->setText(tr("%1 status ok").arg(time));
    for (int i = 0; i < 8; ++i)
        edp[i]->setText(SignalText(mode, sigs[i]));
    showUnits(mode); // the units of the values shown, whatever the box says later
    m_stale->fresh();
}
