/*
 * Builds the sun sensor window: seven read-only value fields in a grid laid out like the sensor's
 * quadrants, with an Update button, an auto-refresh control and a status line. Update, Enter and
 * the auto-refresh all go through readSun, which calls GetSun, writes the four quadrants, derives
 * the sum and both offsets from them, and marks the fields fresh only when the call returned ok.
 */
#include "windows/USun.h"

#include "common/Util.h"
#include "readouts/SunMath.h"
#include "rpc/RPC.h"
#include "windows/AutoRefresh.h"
#include "windows/StaleReadouts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Read-only and sized to fit "-00000.000" plus 16 pixels, so every value field has the same width.
QLineEdit* valueField(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 16);
    return e;
}
} // namespace

TFSun::TFSun(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FSun"), tr("Sun-Sensor")) {}

void TFSun::build() {
    edq0 = valueField("edq0");
    edq1 = valueField("edq1");
    edq2 = valueField("edq2");
    edq3 = valueField("edq3");
    edSum = valueField("edSum");
    edPA = valueField("edPA");
    edSA = valueField("edSA");
    SunButton = new QPushButton(tr("Update"));
    SunButton->setObjectName(QStringLiteral("SunButton"));
    meShow = valueField("meShow");
    // The status line spans the whole bottom row, so the fixed width given by valueField is lifted
    // again.
    meShow->setMinimumWidth(0);
    meShow->setMaximumWidth(QWIDGETSIZE_MAX);
    // The auto-refresh repeats readSun and receives its status each time.
    Auto = new AutoRefresh(
        *this, ctx, [this] { return std::optional<EStatus>(readSun()); }, meShow);

    // The fields stand where the quadrants lie on the sensor: q0 q3 above, q1 q2 below.
    auto* grid = new QGridLayout(this);
    auto place = [grid](const QString& label, QLineEdit* field, int row, int column) {
        grid->addWidget(new QLabel(label), row, column, Qt::AlignRight);
        grid->addWidget(field, row, column + 1);
    };
    place(QStringLiteral("q0"), edq0, 0, 0);
    place(QStringLiteral("q3"), edq3, 0, 2);
    place(QStringLiteral("q1"), edq1, 1, 0);
    place(QStringLiteral("q2"), edq2, 1, 2);
    place(tr("Sum"), edSum, 2, 0);
    place(QStringLiteral("PA °"), edPA, 3, 0);
    place(QStringLiteral("SA °"), edSA, 3, 2);
    grid->addWidget(SunButton, 2, 3);
    grid->addWidget(Auto, 2, 4);
    grid->addWidget(meShow, 4, 0, 1, -1);
    lbStale = new QLabel;
    lbStale->setObjectName(QStringLiteral("lbStale"));
    grid->addWidget(lbStale, 5, 0, 1, -1);
    m_stale =
        new StaleReadouts(ctx.clock, ctx.link, {edq0, edq1, edq2, edq3, edSum, edPA, edSA}, lbStale, this);

    resize(sizeHint());

    onClick(SunButton, &TFSun::SunButtonClick);
    setMainButton(SunButton); // Enter reads the sensor again
    setStatusLine(meShow);
}

void TFSun::SunButtonClick() {
    readSun();
}

EStatus TFSun::readSun() {
    // q starts at zero; the fields are written whatever the status, so after a failed call they
    // show what GetSun left in q.
    std::array<float, 4> q{};
    const EStatus st = ctx.Remote.GetSun(q);
    meShow->setText(Stamped(tr("GetSun :%1").arg(TUtil::StatusStr(st))));
    QLineEdit* const fields[4] = {edq0, edq1, edq2, edq3};
    for (int i = 0; i < 4; ++i)
        fields[i]->setText(QuadrantText(q[i]));
    const SunOffsets r = ComputeSunOffsets(q, ctx.eeprom());
    edSum->setText(QuadrantText(r.sum));
    edPA->setText(OffsetText(r.pa));
    edSA->setText(OffsetText(r.sa));
    // Only an ok reading tells StaleReadouts that the values are current.
    if (st == ok) m_stale->fresh();
    return st;
}
