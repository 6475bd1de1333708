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

TFGetADC::TFGetADC(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FGetADC"), QStringLiteral("GetADC")) {}

void TFGetADC::build() {
    SigModeBox = new QComboBox;
    SigModeBox->setObjectName(QStringLiteral("SigModeBox"));
    // Text may be typed into the box; it chooses a scaling only when it names one.
    SigModeBox->setEditable(true);
    SigModeBox->setInsertPolicy(QComboBox::NoInsert);
    SigModeBox->addItems(SigModeItems);
    SigModeBox->setCurrentIndex(ePHYS);
    // Wide enough for the longest scaling ("physical") beside the arrow.
    SigModeBox->setMinimumContentsLength(
        int(std::max_element(SigModeItems.begin(), SigModeItems.end(),
                             [](const QString& a, const QString& b) { return a.size() < b.size(); })
                ->size()) +
        1);
    SigModeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ADCButton = new QPushButton(QStringLiteral("Update"));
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
        grid->addWidget(new QLabel(SignalLabels[i]), i + 1, 0);
        grid->addWidget(e, i + 1, 1);
        m_units[i] = new QLabel;
        m_units[i]->setObjectName(QStringLiteral("Unit%1").arg(i + 1));
        // As wide as the widest unit, so the window keeps its width when the scaling changes.
        m_units[i]->setMinimumWidth(m_units[i]->fontMetrics().horizontalAdvance(QStringLiteral("counts")));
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
        m_units[i]->setText(SignalUnit(mode, i));
}

void TFGetADC::ADCButtonClick() {
    m_read.reset();
    const int index = SigModeIndex(SigModeBox->currentText());
    if (index < 0) {
        eStatus->setText(QStringLiteral("error: no mode selected"));
        return;
    }
    const QString time = LongTimeText(ctx.clock.now().time());
    const ESig mode = ESig(index);
    std::array<float, 8> sigs{};
    m_read = ctx.Remote.GetADC(mode, sigs);
    if (*m_read != ok) {
        eStatus->setText(QStringLiteral("error status returned from GetADC"));
        return;
    }
    eStatus->setText(time + QStringLiteral(" status ok"));
    for (int i = 0; i < 8; ++i)
        edp[i]->setText(SignalText(mode, sigs[i]));
    showUnits(mode); // the units of the values shown, whatever the box says later
    m_stale->fresh();
}
