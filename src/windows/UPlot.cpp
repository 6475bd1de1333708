#include "windows/UPlot.h"

#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "link/Link.h"
#include "readouts/ModeTexts.h"
#include "settings/AT91Ini.h"
#include "windows/HandlerGuard.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

// The mode and sub-mode under the position chart: one coloured run per mode and
// sub-mode, placed on the chart's time axis.
class ModeBand : public QWidget {
public:
    explicit ModeBand(QChart* chart) : m_chart(chart) {
        setObjectName(QStringLiteral("ModeBand"));
        setFixedHeight(fontMetrics().height() + 8);
    }
    void setRuns(const QList<PlotCurves::ModeRun>& runs, qint64 from, qint64 to) {
        m_runs = runs;
        m_from = from;
        m_to = to;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF area = m_chart->plotArea();
        p.fillRect(QRectF(area.left(), 0, area.width(), height()), palette().color(QPalette::Base));
        if (m_to <= m_from) return;
        const double scale = area.width() / double(m_to - m_from);
        const double minWidth = 3;
        for (const PlotCurves::ModeRun& r : m_runs) {
            const double x0 = area.left() + double(std::max(r.from, m_from) - m_from) * scale;
            const double x1 = std::max(x0 + minWidth, area.left() + double(r.to - m_from) * scale);
            const QRectF box(x0, 1, std::min(x1, area.right()) - x0, height() - 2);
            p.fillRect(box, colour(r.mode, r.subm));
            const QString text =
                modeText(r.mode) + u'/' +
                (r.subm < uint32_t(SubItems.size()) ? SubItems[int(r.subm)] : QString::number(r.subm));
            if (p.fontMetrics().horizontalAdvance(text) + 6 <= box.width()) {
                p.setPen(Qt::black);
                p.drawText(box, Qt::AlignCenter, text);
            }
        }
    }

private:
    static QString modeText(uint32_t mode) {
        return mode < uint32_t(ModeItems.size()) ? ModeItems[int(mode)] : QString::number(mode);
    }
    static QColor colour(uint32_t mode, uint32_t subm) {
        static const QColor modes[] = {QColor(0xb0, 0xb0, 0xb0), QColor(0xf2, 0xc9, 0x4c),
                                       QColor(0x8f, 0xc1, 0xe3), QColor(0xb3, 0xe0, 0x9a),
                                       QColor(0xe3, 0x9a, 0x9a)};
        const QColor base = mode < 5 ? modes[mode] : QColor(0xd0, 0xd0, 0xd0);
        return subm % 2 ? base.darker(115) : base; // neighbouring sub-modes stay apart
    }
    QChart* m_chart;
    QList<PlotCurves::ModeRun> m_runs;
    qint64 m_from = 0, m_to = 0;
};

namespace {
const QStringList RateItems = {"off", "0.5 /s", "1 /s", "2 /s", "5 /s", "10 /s"};
// Points per curve: about two per pixel of a wide chart.
constexpr int MaxPoints = 2400;

template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTheme(QChart::ChartThemeDark);
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QDateTimeAxis* timeAxis(QChart* chart) {
    auto* x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("hh:mm:ss"));
    x->setTickCount(7);
    chart->addAxis(x, Qt::AlignBottom);
    return x;
}

QValueAxis* valueAxis(QChart* chart, const QString& title, Qt::Alignment side) {
    auto* y = new QValueAxis;
    y->setTitleText(title);
    y->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(y, side);
    return y;
}

QPen pen(QColor c, Qt::PenStyle style = Qt::SolidLine) {
    QPen p(c, 2, style);
    p.setCosmetic(true);
    return p;
}

// The range of every point of some curves, padded; a flat or empty one gets a width of 1.
void fitAxis(QValueAxis* axis, std::initializer_list<const PlotCurves::Segments*> curves) {
    double lo = qInf(), hi = -qInf();
    for (const PlotCurves::Segments* segs : curves)
        for (const QList<QPointF>& seg : *segs)
            for (const QPointF& p : seg) {
                lo = std::min(lo, p.y());
                hi = std::max(hi, p.y());
            }
    if (lo > hi) lo = hi = 0;
    const double pad = std::max((hi - lo) * 0.08, 0.5);
    axis->setRange(lo - pad, hi + pad);
    // Round tick values, counted from 0 so that the zero line reads "0.0", never "-0.0".
    axis->applyNiceNumbers();
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval((axis->max() - axis->min()) / std::max(axis->tickCount() - 1, 1));
}
} // namespace

TFPlot::TFPlot(ToolContext& ctx, TCIF& link)
    : ToolWindow(ctx, QStringLiteral("FPlot"), QStringLiteral("Plot")), m_link(link),
      m_sampler(ctx.Remote, ctx.clock, ctx.eeprom) {
    m_sampler.setMayPoll([&guard = ctx.guard] { return guard.idle(); });
    m_sampler.foldRepeatsIn(ctx.Util);
    m_sampler.followLink(link);
    m_sampler.setRunning(false); // until the window is shown
}

void TFPlot::build() {
    IntervalBox = named(new QComboBox, "IntervalBox");
    IntervalBox->addItems(RateItems);
    IntervalBox->setCurrentIndex(DefaultRate);
    SpanBox = named(new QComboBox, "SpanBox");
    for (int m : SpanMinutes)
        SpanBox->addItem(QStringLiteral("%1 min").arg(m));
    PauseButton = named(new QPushButton(QStringLiteral("Pause")), "PauseButton");
    ExportButton = named(new QPushButton(QStringLiteral("Export CSV...")), "ExportButton");
    PictureButton = named(new QPushButton(QStringLiteral("Save picture...")), "PictureButton");
    meShow = named(new QLineEdit, "meShow");
    meShow->setReadOnly(true);

    QChart* posChart = newChart(QStringLiteral("Positions (tracker coordinates)"));
    QChart* sunChart = newChart(QStringLiteral("Sun sensor"));
    m_posX = timeAxis(posChart);
    m_posY = valueAxis(posChart, QStringLiteral("angle °"), Qt::AlignLeft);
    m_sunX = timeAxis(sunChart);
    m_sunY = valueAxis(sunChart, QStringLiteral("offset °"), Qt::AlignLeft);
    m_sumY = valueAxis(sunChart, QStringLiteral("sum"), Qt::AlignRight);
    m_sumY->setGridLineVisible(false); // the offsets' grid is the chart's grid
    const QColor pa(0x4f, 0xa8, 0xff), sa(0xff, 0x9f, 0x40);
    m_pos = {{Curve{posChart, QStringLiteral("target PA"), pen(pa.lighter(140), Qt::DashLine), m_posY, {}},
              Curve{posChart, QStringLiteral("target SA"), pen(sa.lighter(140), Qt::DashLine), m_posY, {}},
              Curve{posChart, QStringLiteral("current PA"), pen(pa), m_posY, {}},
              Curve{posChart, QStringLiteral("current SA"), pen(sa), m_posY, {}}}};
    m_sun = {
        {Curve{sunChart, QStringLiteral("PA offset"), pen(pa), m_sunY, {}},
         Curve{sunChart, QStringLiteral("SA offset"), pen(sa), m_sunY, {}},
         Curve{sunChart, QStringLiteral("sum"), pen(QColor(0xa0, 0xe0, 0x80), Qt::DotLine), m_sumY, {}}}};
    for (Curve* c : {&m_pos[0], &m_pos[1], &m_pos[2], &m_pos[3], &m_sun[0], &m_sun[1], &m_sun[2]})
        setCurve(*c, {});

    PosChart = named(new QChartView(posChart), "PosChart");
    SunChart = named(new QChartView(sunChart), "SunChart");
    for (QChartView* v : {PosChart, SunChart}) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumSize(560, 200);
    }
    Band = new ModeBand(posChart);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Polling")));
    controls->addWidget(IntervalBox);
    controls->addWidget(new QLabel(QStringLiteral("Span")));
    controls->addWidget(SpanBox);
    controls->addWidget(PauseButton);
    controls->addStretch();
    controls->addWidget(ExportButton);
    controls->addWidget(PictureButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(controls);
    all->addWidget(PosChart, 3);
    all->addWidget(Band);
    all->addWidget(SunChart, 2);
    all->addWidget(meShow);
    resize(900, 640);

    connect(IntervalBox, &QComboBox::currentIndexChanged, this, [this] { applyPolling(); });
    connect(SpanBox, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    // None of these reach the port: they run at once, also while a poll waits.
    connect(PauseButton, &QPushButton::clicked, this, &TFPlot::PauseButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TFPlot::ExportButtonClick);
    connect(PictureButton, &QPushButton::clicked, this, &TFPlot::PictureButtonClick);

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
    m_redraw.setInterval(500);
    connect(&m_redraw, &QTimer::timeout, this, [this] {
        if (m_dirty) redraw();
    });
    applyPolling();
}

void TFPlot::applyPolling() {
    m_sampler.setRate(PlotSampler::Rates[std::clamp(IntervalBox->currentIndex(), 0, 5)]);
    m_sampler.setRunning(m_open && !m_paused);
    showState();
}

void TFPlot::showState() {
    QString state;
    if (m_paused)
        state = QStringLiteral("paused");
    else if (m_sampler.rate() <= 0)
        state = QStringLiteral("polling off");
    else if (!m_sampler.linkOpen())
        state = QStringLiteral("port not open - polling paused");
    else if (m_sampler.backingOff())
        state = QStringLiteral("tracker not answering - polling every %1 s")
                    .arg(m_sampler.currentIntervalMs() / 1000.0);
    else
        state = QStringLiteral("polling %1").arg(IntervalBox->currentText());
    meShow->setText(Stamped(QStringLiteral("%1 - %2 samples%3")
                                .arg(state)
                                .arg(m_sampler.totalSamples())
                                .arg(m_last.isEmpty() ? QString() : QStringLiteral(" - last:") + m_last)));
}

void TFPlot::PauseButtonClick() {
    m_paused = !m_paused;
    PauseButton->setText(m_paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    applyPolling();
}

void TFPlot::showEvent(QShowEvent* e) {
    ToolWindow::showEvent(e);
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

void TFPlot::setCurve(Curve& c, const PlotCurves::Segments& segments) {
    const int need = std::max<int>(1, int(segments.size()));
    while (c.parts.size() < need) {
        auto* s = new QLineSeries;
        s->setName(c.name);
        s->setPen(c.pen);
        c.chart->addSeries(s);
        s->attachAxis(c.chart->axes(Qt::Horizontal).first());
        s->attachAxis(c.y);
        if (!c.parts.isEmpty())
            for (QLegendMarker* m : c.chart->legend()->markers(s))
                m->setVisible(false);
        c.parts << s;
    }
    for (int i = 0; i < c.parts.size(); ++i)
        c.parts[i]->replace(i < segments.size() ? segments[i] : QList<QPointF>{});
}

void TFPlot::redraw() {
    m_dirty = false;
    const auto& samples = m_sampler.samples();
    const qint64 to =
        samples.empty() ? ctx.clock.now().toMSecsSinceEpoch() : samples.back().time.toMSecsSinceEpoch();
    const qint64 from = to - qint64(SpanMinutes[std::clamp(SpanBox->currentIndex(), 0, 2)]) * 60'000;
    const double rate = m_sampler.rate() > 0 ? m_sampler.rate() : 1.0;
    // More than three missed ticks (and at least 2.5 s): polling paused, the line breaks.
    const qint64 gap = std::max<qint64>(2500, qint64(3000.0 / rate));
    m_curves = BuildCurves(samples, from, to, MaxPoints, gap);
    for (int i = 0; i < 4; ++i)
        setCurve(m_pos[i], m_curves.pos[i]);
    for (int i = 0; i < 3; ++i)
        setCurve(m_sun[i], m_curves.sun[i]);
    for (QDateTimeAxis* x : {m_posX, m_sunX})
        x->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    fitAxis(m_posY, {&m_curves.pos[0], &m_curves.pos[1], &m_curves.pos[2], &m_curves.pos[3]});
    fitAxis(m_sunY, {&m_curves.sun[0], &m_curves.sun[1]});
    fitAxis(m_sumY, {&m_curves.sun[2]});
    Band->setRuns(m_curves.modes, from, to);
}

void TFPlot::ExportButtonClick() {
    const QString stamp = ctx.clock.now().toString(QStringLiteral("yyMMdd-hhmmss"));
    const QString name = ctx.dialogs.askNewFileName(
        QDir(ctx.Params.MyPath()).filePath(QStringLiteral("plot-%1.csv").arg(stamp)),
        QStringLiteral("CSV files (*.csv)"));
    if (name.isEmpty()) return;
    if (const QString why = m_sampler.saveCsv(name); !why.isEmpty()) {
        ctx.dialogs.showMessage(QStringLiteral("Cannot write %1: %2").arg(name, why));
        return;
    }
    meShow->setText(Stamped(
        QStringLiteral("CSV: %1 samples%2 written to %3")
            .arg(m_sampler.exportComplete() ? m_sampler.totalSamples() : qint64(m_sampler.samples().size()))
            .arg(m_sampler.exportComplete() ? QString() : QStringLiteral(" (only those in memory)"))
            .arg(name)));
}

void TFPlot::PictureButtonClick() {
    const QString stamp = ctx.clock.now().toString(QStringLiteral("yyMMdd-hhmmss"));
    const QString name = ctx.dialogs.askNewFileName(
        QDir(ctx.Params.MyPath()).filePath(QStringLiteral("plot-%1.png").arg(stamp)),
        QStringLiteral("Pictures (*.png *.jpg *.bmp)"));
    if (name.isEmpty()) return;
    redraw();
    // The format follows the name; a name without a known one is saved as PNG.
    const QPixmap picture = grab();
    if (!picture.save(name) && !picture.save(name, "PNG")) {
        ctx.dialogs.showMessage(QStringLiteral("Cannot write %1").arg(name));
        return;
    }
    meShow->setText(Stamped(QStringLiteral("picture written to %1").arg(name)));
}
