// The plot window's charts as a plugin: the chart library is loaded with it, when the
// plot window is first built, not at the program's start.
#include "windows/PlotCharts.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// The mode and sub-mode under the position chart: one coloured run per mode and
// sub-mode, placed on the chart's time axis.
class ModeBand : public QWidget {
public:
    // The height is one line of the widget's font plus 8 pixels.
    ModeBand(QChart* chart, std::function<QString(Emode, Esubm)> runText)
        : m_chart(chart), m_runText(std::move(runText)) {
        setObjectName(QStringLiteral("ModeBand"));
        setFixedHeight(fontMetrics().height() + 8);
    }
    // from and to are the same epoch milliseconds that draw gives the time axes, so runs line up
    // with the chart.
    void setRuns(const QList<PlotCurves::ModeRun>& runs, qint64 from, qint64 to) {
        m_runs = runs;
        m_from = from;
        m_to = to;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The x extent comes from the position chart's plot area, so the band follows that chart's
        // time scale.
        const QRectF area = m_chart->plotArea();
        p.fillRect(QRectF(area.left(), 0, area.width(), height()), palette().color(QPalette::Base));
        // An empty or reversed window gets only the background.
        if (m_to <= m_from) return;
        const double scale = area.width() / double(m_to - m_from);
        const double minWidth = 3;
        for (const PlotCurves::ModeRun& r : m_runs) {
            const double x0 = area.left() + double(std::max(r.from, m_from) - m_from) * scale;
            // Runs are at least 3 pixels wide: at 0.01 px/ms, a 100 ms run would be 1 pixel and is
            // widened to 3.
            const double x1 = std::max(x0 + minWidth, area.left() + double(r.to - m_from) * scale);
            // The right edge is clipped to the plot area, while the left was clamped to the
            // window's start above.
            const QRectF box(x0, 1, std::min(x1, area.right()) - x0, height() - 2);
            p.fillRect(box, colour(r.mode, r.subm));
            const QString text = m_runText(r.mode, r.subm);
            // The label is drawn only when it fits with 6 pixels to spare.
            if (p.fontMetrics().horizontalAdvance(text) + 6 <= box.width()) {
                p.setPen(Qt::black);
                p.drawText(box, Qt::AlignCenter, text);
            }
        }
    }

private:
    static QColor colour(uint32_t mode, uint32_t subm) {
        static const QColor modes[] = {QColor(0xb0, 0xb0, 0xb0), QColor(0xf2, 0xc9, 0x4c),
                                       QColor(0x8f, 0xc1, 0xe3), QColor(0xb3, 0xe0, 0x9a),
                                       QColor(0xe3, 0x9a, 0x9a)};
        // Modes 0 to 4 take a colour from the table, and any other mode a fixed grey. Odd
        // sub-modes are drawn darker by factor 115.
        const QColor base = mode < 5 ? modes[mode] : QColor(0xd0, 0xd0, 0xd0);
        return subm % 2 ? base.darker(115) : base; // neighbouring sub-modes stay apart
    }
    QChart* m_chart;
    std::function<QString(Emode, Esubm)> m_runText;
    QList<PlotCurves::ModeRun> m_runs;
    qint64 m_from = 0, m_to = 0;
};

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTheme(QChart::ChartThemeDark);
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // Without animation, each draw's new data shows at once.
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
    // Cosmetic: the line stays 2 pixels wide whatever the chart's scaling.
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
    // With no points, lo is still +inf and hi -inf, so both become 0.
    if (lo > hi) lo = hi = 0;
    // The padding is 8% of the span but at least 0.5. Data from 10 to 20 is padded by 0.8 to
    // 9.2..20.8, and no data gives -0.5..0.5.
    const double pad = std::max((hi - lo) * 0.08, 0.5);
    axis->setRange(lo - pad, hi + pad);
    // Round tick values, counted from 0 so that the zero line reads "0.0", never "-0.0".
    axis->applyNiceNumbers();
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    // The interval spreads tickCount ticks over the nice range; the max avoids a division by zero
    // when there is a single tick.
    axis->setTickInterval((axis->max() - axis->min()) / std::max(axis->tickCount() - 1, 1));
}

class Charts final : public PlotCharts {
public:
    // Both charts get their axes before any curve, because setCurve attaches each series to the
    // chart's only horizontal axis, the time axis.
    explicit Charts(std::function<QString(Emode, Esubm)> runText) {
        QChart* posChart =
            newChart(QCoreApplication::translate("PlotCharts", "Positions (tracker coordinates)"));
        QChart* sunChart = newChart(QCoreApplication::translate("PlotCharts", "Sun sensor"));
        m_posX = timeAxis(posChart);
        m_posY = valueAxis(posChart, QCoreApplication::translate("PlotCharts", "angle °"), Qt::AlignLeft);
        m_sunX = timeAxis(sunChart);
        m_sunY = valueAxis(sunChart, QCoreApplication::translate("PlotCharts", "offset °"), Qt::AlignLeft);
        m_sumY = valueAxis(sunChart, QCoreApplication::translate("PlotCharts", "sum"), Qt::AlignRight);
        m_sumY->setGridLineVisible(false); // the offsets' grid is the chart's grid
        const QColor pa(0x4f, 0xa8, 0xff), sa(0xff, 0x9f, 0x40);
        // draw pairs m_pos[i] with curves.pos[i], so this order must match PlotCurves' order.
        m_pos = {
            {Curve{posChart,
                   QCoreApplication::translate("PlotCharts", "target PA"),
                   pen(pa.lighter(140), Qt::DashLine),
                   m_posY,
                   {}},
             Curve{posChart,
                   QCoreApplication::translate("PlotCharts", "target SA"),
                   pen(sa.lighter(140), Qt::DashLine),
                   m_posY,
                   {}},
             Curve{posChart, QCoreApplication::translate("PlotCharts", "current PA"), pen(pa), m_posY, {}},
             Curve{posChart, QCoreApplication::translate("PlotCharts", "current SA"), pen(sa), m_posY, {}}}};
        // The third curve, the sum, goes on its own right-hand axis m_sumY.
        m_sun = {
            {Curve{sunChart, QCoreApplication::translate("PlotCharts", "PA offset"), pen(pa), m_sunY, {}},
             Curve{sunChart, QCoreApplication::translate("PlotCharts", "SA offset"), pen(sa), m_sunY, {}},
             Curve{sunChart,
                   QCoreApplication::translate("PlotCharts", "sum"),
                   pen(QColor(0xa0, 0xe0, 0x80), Qt::DotLine),
                   m_sumY,
                   {}}}};
        // Each curve gets its first series now, so every legend entry exists before any data
        // arrives.
        for (Curve* c : {&m_pos[0], &m_pos[1], &m_pos[2], &m_pos[3], &m_sun[0], &m_sun[1], &m_sun[2]})
            setCurve(*c, {});

        m_posView = new QChartView(posChart);
        m_posView->setObjectName(QStringLiteral("PosChart"));
        m_sunView = new QChartView(sunChart);
        m_sunView->setObjectName(QStringLiteral("SunChart"));
        for (QChartView* v : {m_posView, m_sunView}) {
            v->setRenderHint(QPainter::Antialiasing);
            v->setMinimumSize(560, 200);
        }
        // The band reads posChart's plot area when painting, so it must stay with the position
        // chart.
        m_band = new ModeBand(posChart, std::move(runText));
    }

    QWidget* positions() const override { return m_posView; }
    QWidget* band() const override { return m_band; }
    QWidget* sun() const override { return m_sunView; }

    void draw(const PlotCurves& curves, qint64 from, qint64 to) override {
        // The curves are filled before the axes are ranged and fitted.
        for (int i = 0; i < 4; ++i)
            setCurve(m_pos[i], curves.pos[i]);
        for (int i = 0; i < 3; ++i)
            setCurve(m_sun[i], curves.sun[i]);
        for (QDateTimeAxis* x : {m_posX, m_sunX})
            x->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
        fitAxis(m_posY, {&curves.pos[0], &curves.pos[1], &curves.pos[2], &curves.pos[3]});
        // The offsets and the sum are fitted apart because the sum has its own axis and scale.
        fitAxis(m_sunY, {&curves.sun[0], &curves.sun[1]});
        fitAxis(m_sumY, {&curves.sun[2]});
        m_band->setRuns(curves.modes, from, to);
    }

private:
    // One curve: a line series per unbroken run of points, the first one in the legend.
    struct Curve {
        QChart* chart{};
        QString name;
        QPen pen;
        QValueAxis* y{};
        QList<QLineSeries*> parts;
    };
    static void setCurve(Curve& c, const PlotCurves::Segments& segments) {
        // At least one series is kept even with no segments, so the curve's legend entry stays.
        const int need = std::max<int>(1, int(segments.size()));
        // Series only grow: those left over from earlier draws with more segments are kept and
        // emptied below.
        while (c.parts.size() < need) {
            auto* s = new QLineSeries;
            s->setName(c.name);
            s->setPen(c.pen);
            c.chart->addSeries(s);
            s->attachAxis(c.chart->axes(Qt::Horizontal).first());
            s->attachAxis(c.y);
            // Only a curve's first series keeps its legend marker, so each curve appears once in
            // the legend.
            if (!c.parts.isEmpty())
                for (QLegendMarker* m : c.chart->legend()->markers(s))
                    m->setVisible(false);
            c.parts << s;
        }
        // Series beyond the segment count get an empty list rather than being removed.
        for (int i = 0; i < c.parts.size(); ++i)
            c.parts[i]->replace(i < segments.size() ? segments[i] : QList<QPointF>{});
    }

    // Children of the window once laid out; the window outlives this object.
    QChartView* m_posView{};
    QChartView* m_sunView{};
    ModeBand* m_band{};
    std::array<Curve, 4> m_pos;
    std::array<Curve, 3> m_sun;
    QDateTimeAxis* m_posX{};
    QDateTimeAxis* m_sunX{};
    QValueAxis* m_posY{};
    QValueAxis* m_sunY{};
    QValueAxis* m_sumY{};
};

} // namespace

// The factory the plot window loads; make builds a Charts that passes runText on to the mode band
// for its labels.
class PlotChartsPlugin : public QObject, public PlotChartsFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KorvaPlotChartsIid)
    Q_INTERFACES(PlotChartsFactory)
public:
    std::unique_ptr<PlotCharts> make(std::function<QString(Emode, Esubm)> runText) override {
        return std::make_unique<Charts>(std::move(runText));
    }
};

#include "PlotChartsPlugin.moc"
