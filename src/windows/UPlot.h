#pragma once
// "Plot": the tracker watched live. Positions (target and current, tracker
// coordinates) and the sun sensor's offsets and sum over time, with the mode and
// sub-mode as a band under the positions. Polling runs while the window is open.

#include "readouts/PlotSampler.h"
#include "readouts/PlotSeries.h"
#include "windows/ToolWindow.h"

#include <QPen>
#include <QTimer>
#include <array>

class TCIF;
class QComboBox;
class QLineEdit;
class QPushButton;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QDateTimeAxis;
class ModeBand;

class TFPlot : public ToolWindow {
    Q_OBJECT
public:
    TFPlot(ToolContext& ctx, TCIF& link);

    // The polling rates and spans offered, in the order of their boxes.
    static constexpr int DefaultRate = 2; // 1 per second
    static constexpr std::array<int, 3> SpanMinutes{1, 10, 60};

    void PauseButtonClick();
    void ExportButtonClick();
    void PictureButtonClick();

    PlotSampler& sampler() { return m_sampler; }
    // The curves as last drawn.
    const PlotCurves& curves() const { return m_curves; }
    // Draws the charts from the samples now (otherwise twice a second while shown).
    void redraw();

    QComboBox* IntervalBox{};
    QComboBox* SpanBox{};
    QPushButton* PauseButton{};
    QPushButton* ExportButton{};
    QPushButton* PictureButton{};
    QChartView* PosChart{};
    ModeBand* Band{};
    QChartView* SunChart{};
    QLineEdit* meShow{};

protected:
    void build() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // One curve: a line series per unbroken run of points, the first one in the legend.
    struct Curve {
        QChart* chart{};
        QString name;
        QPen pen;
        QValueAxis* y{};
        QList<QLineSeries*> parts;
    };
    void setCurve(Curve& c, const PlotCurves::Segments& segments);
    void showState();
    void applyPolling();

    TCIF& m_link;
    PlotSampler m_sampler;
    PlotCurves m_curves;
    std::array<Curve, 4> m_pos;
    std::array<Curve, 3> m_sun;
    QDateTimeAxis* m_posX{};
    QDateTimeAxis* m_sunX{};
    QValueAxis* m_posY{};
    QValueAxis* m_sunY{};
    QValueAxis* m_sumY{};
    QTimer m_redraw;
    bool m_dirty = true;
    bool m_open = false;   // shown and not closed: polling may run
    bool m_paused = false; // by the operator
    QString m_last;        // what the last poll gave
};
