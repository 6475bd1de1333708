/*
 * Plots the tracker's positions and sun data from a PlotSampler that the window owns. The sampler
 * polls through ctx.Remote, and only while the window is open, not paused and set to a nonzero
 * rate. Its signals update the status line and set m_dirty. A 500 ms timer then redraws only when
 * new samples arrived, so a burst of samples costs one redraw. The charts come from a factory that
 * may fail to load; a label then takes their place, and polling, CSV export and the status line go
 * on without them.
 */
#include "windows/UPlot.h"

#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "link/Link.h"
#include "readouts/ModeTexts.h"
#include "settings/AT91Ini.h"
#include "windows/HandlerGuard.h"
#include "windows/PlotCharts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// After "off" (in the operator's words): numbers and their unit, in every language.
const QStringList RateItems = {"off", "0.5 /s", "1 /s", "2 /s", "5 /s", "10 /s"};
// Points per curve: about two per pixel of a wide chart.
constexpr int MaxPoints = 2400;

template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TFPlot::TFPlot(ToolContext& ctx, TCIF& link)
    : ToolWindow(ctx, QStringLiteral("FPlot"), tr("Plot")), m_link(link),
      m_sampler(ctx.Remote, ctx.clock, ctx.eeprom) {
    // A poll may start only while ctx.guard reports idle.
    m_sampler.setMayPoll([&guard = ctx.guard] { return guard.idle(); });
    m_sampler.foldRepeatsIn(ctx.Util);
    m_sampler.followLink(link);
    m_sampler.setRunning(false); // until the window is shown
}

TFPlot::~TFPlot() = default;

void TFPlot::build() {
    IntervalBox = named(new QComboBox, "IntervalBox");
    IntervalBox->addItems(RateItems);
    IntervalBox->setItemText(0, tr("off"));
    // DefaultRate indexes RateItems, and the same index picks the rate in PlotSampler::Rates.
    IntervalBox->setCurrentIndex(DefaultRate);
    SpanBox = named(new QComboBox, "SpanBox");
    for (int m : SpanMinutes)
        SpanBox->addItem(QStringLiteral("%1 min").arg(m));
    PauseButton = named(new QPushButton(tr("Pause")), "PauseButton");
    ExportButton = named(new QPushButton(tr("Export CSV...")), "ExportButton");
    PictureButton = named(new QPushButton(tr("Save picture...")), "PictureButton");
    meShow = named(new QLineEdit, "meShow");
    meShow->setReadOnly(true);

    QString why;
    // When loading fails, why receives the reason, which is shown in the label below.
    if (PlotChartsFactory* factory = LoadPlotCharts(why)) {
        // This labeller turns a mode and sub-mode into text. A number beyond its list is shown as
        // the number itself, so mode 1 with sub-mode 9 and fewer sub items gives ModeItems[1]
        // followed by "/9".
        m_charts = factory->make([](Emode mode, Esubm subm) {
            return (mode < uint32_t(ModeItems.size()) ? ModeItems[int(mode)] : QString::number(mode)) + u'/' +
                   (subm < uint32_t(SubItems.size()) ? SubItems[int(subm)] : QString::number(subm));
        });
        PosChart = m_charts->positions();
        Band = m_charts->band();
        SunChart = m_charts->sun();
    } else {
        // Polling, the export and the status line work without the charts.
        ChartsMissing = named(new QLabel(tr("The charts cannot be shown: %1").arg(why)), "ChartsMissing");
        ChartsMissing->setWordWrap(true);
        ChartsMissing->setAlignment(Qt::AlignCenter);
    }

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("Polling")));
    controls->addWidget(IntervalBox);
    controls->addWidget(new QLabel(tr("Span")));
    controls->addWidget(SpanBox);
    controls->addWidget(PauseButton);
    controls->addStretch();
    controls->addWidget(ExportButton);
    controls->addWidget(PictureButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(controls);
    if (m_charts) {
        // The positions chart gets three parts of the spare height and the sun chart two.
        all->addWidget(PosChart, 3);
        all->addWidget(Band);
        all->addWidget(SunChart, 2);
    } else {
        all->addWidget(ChartsMissing, 1);
    }
    all->addWidget(meShow);
    resize(900, 640);

    // A rate change restarts polling at the new rate, and a span change redraws at once.
    connect(IntervalBox, &QComboBox::currentIndexChanged, this, [this] { applyPolling(); });
    connect(SpanBox, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    // None of these reach the port: they run at once, also while a poll waits.
    connect(PauseButton, &QPushButton::clicked, this, &TFPlot::PauseButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TFPlot::ExportButtonClick);
    connect(PictureButton, &QPushButton::clicked, this, &TFPlot::PictureButtonClick);

    // Parts the sampler skipped are left out of the status text. A sample with GetPos done and
    // GetSun skipped reads " GetPos" followed by its status.
    connect(&m_sampler, &PlotSampler::sampled, this, [this](const PlotSample& s) {
        m_dirty = true;
        const auto part = [](const char* name, PlotSample::Part p, EStatus st) {
            return p == PlotSample::Part::Skipped
                       ? QString()
                       : QStringLiteral(" %1 %2").arg(QLatin1String(name), TUtil::StatusStr(st));
        };
        m_last = part("GetPos", s.posPart, s.posStatus) + part("GetSun", s.sunPart, s.sunStatus);
        showState();
    });
    connect(&m_sampler, &PlotSampler::pollingChanged, this, [this] { showState(); });
    connect(&m_sampler, &PlotSampler::backoffChanged, this, [this] { showState(); });
    // The timer only checks m_dirty, so while no samples arrive nothing is redrawn.
    m_redraw.setInterval(500);
    connect(&m_redraw, &QTimer::timeout, this, [this] {
        if (m_dirty) redraw();
    });
    // At this point m_open is still false, so the rate is set but the sampler stays stopped.
    applyPolling();
}

void TFPlot::applyPolling() {
    // The clamp keeps the index within the six rates. An index of -1 from an empty box maps to 0,
    // which is off.
    m_sampler.setRate(PlotSampler::Rates[std::clamp(IntervalBox->currentIndex(), 0, 5)]);
    m_sampler.setRunning(m_open && !m_paused);
    showState();
}

void TFPlot::showState() {
    // The first matching state wins: paused, then rate off, then port closed, then back-off. A
    // back-off interval of 8000 ms reads "every 8 s".
    QString state;
    if (m_paused)
        state = tr("paused");
    else if (m_sampler.rate() <= 0)
        state = tr("polling off");
    else if (!m_sampler.linkOpen())
        state = tr("port not open - polling paused");
    else if (m_sampler.backingOff())
        state = tr("tracker not answering - polling every %1 s").arg(m_sampler.currentIntervalMs() / 1000.0);
    else
        state = tr("polling %1").arg(IntervalBox->currentText());
    meShow->setText(Stamped(tr("%1 - %2 samples%3")
                                .arg(state)
                                .arg(m_sampler.totalSamples())
                                .arg(m_last.isEmpty() ? QString() : tr(" - last:%1").arg(m_last))));
}

void TFPlot::PauseButtonClick() {
    m_paused = !m_paused;
    PauseButton->setText(m_paused ? tr("Resume") : tr("Pause"));
    applyPolling();
}

void TFPlot::showEvent(QShowEvent* e) {
    ToolWindow::showEvent(e);
    // m_open must be set before applyPolling, or the sampler would stay stopped. The immediate
    // redraw shows the samples without waiting for the timer.
    m_open = true;
    applyPolling();
    m_redraw.start();
    redraw();
}

void TFPlot::closeEvent(QCloseEvent* e) {
    // Closed, nothing is watched: polling stops until the window is shown again.
    m_open = false;
    m_redraw.stop();
    applyPolling();
    ToolWindow::closeEvent(e);
}

// The span window ends at the last sample's time, or at the clock's time when there are no
// samples. A 10-minute span starts 600000 ms before that end.
void TFPlot::redraw() {
    m_dirty = false;
    const auto& samples = m_sampler.samples();
    const qint64 to =
        samples.empty() ? ctx.clock.now().toMSecsSinceEpoch() : samples.back().time.toMSecsSinceEpoch();
    const qint64 from = to - qint64(SpanMinutes[std::clamp(SpanBox->currentIndex(), 0, 2)]) * 60'000;
    // A rate of 0 counts as 1 per second for the gap, so the line still breaks. At 2 per second,
    // 3000/2 = 1500 is raised to 2500, while at 0.5 per second the gap is 6000 ms.
    const double rate = m_sampler.rate() > 0 ? m_sampler.rate() : 1.0;
    // More than three missed ticks (and at least 2.5 s): polling paused, the line breaks.
    const qint64 gap = std::max<qint64>(2500, qint64(3000.0 / rate));
    m_curves = BuildCurves(samples, from, to, MaxPoints, gap);
    if (m_charts) m_charts->draw(m_curves, from, to);
}

void TFPlot::ExportButtonClick() {
    // The suggested name is in MyPath and carries the time. An empty answer means the operator
    // cancelled.
    const QString stamp = ctx.clock.now().toString(QStringLiteral("yyMMdd-hhmmss"));
    const QString name = ctx.dialogs.askNewFileName(
        QDir(ctx.Params.MyPath()).filePath(QStringLiteral("plot-%1.csv").arg(stamp)),
        tr("CSV files (*.csv)"));
    if (name.isEmpty()) return;
    // saveCsv returns an empty string on success and the reason otherwise.
    if (const QString why = m_sampler.saveCsv(name); !why.isEmpty()) {
        ctx.dialogs.showMessage(tr("Cannot write %1: %2").arg(name, why));
        return;
    }
    // The total count is shown only when the export held every sample; otherwise the in-memory
    // count is shown with a note.
    meShow->setText(Stamped(
        tr("CSV: %1 samples%2 written to %3")
            .arg(m_sampler.exportComplete() ? m_sampler.totalSamples() : qint64(m_sampler.samples().size()))
            .arg(m_sampler.exportComplete() ? QString() : tr(" (only those in memory)"), name)));
}

void TFPlot::PictureButtonClick() {
    const QString stamp = ctx.clock.now().toString(QStringLiteral("yyMMdd-hhmmss"));
    const QString name = ctx.dialogs.askNewFileName(
        QDir(ctx.Params.MyPath()).filePath(QStringLiteral("plot-%1.png").arg(stamp)),
        tr("Pictures (*.png *.jpg *.bmp)"));
    if (name.isEmpty()) return;
    // The redraw comes before the grab, so the picture shows the latest samples even when the
    // timer has not yet run.
    redraw();
    // The format follows the name; a name without a known one is saved as PNG.
    const QPixmap picture = grab();
    if (!picture.save(name) && !picture.save(name, "PNG")) {
        ctx.dialogs.showMessage(tr("Cannot write %1").arg(name));
        return;
    }
    meShow->setText(Stamped(tr("picture written to %1").arg(name)));
}
