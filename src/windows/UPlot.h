#pragma once
// "Plot": the tracker watched live. Positions (target and current, tracker
// coordinates) and the sun sensor's offsets and sum over time, with the mode and
// sub-mode as a band under the positions. Polling runs while the window is open. The
// charts themselves come from a plugin loaded when the window is first built.

#include "readouts/PlotSampler.h"
#include "readouts/PlotSeries.h"
#include "windows/ToolWindow.h"

#include <QTimer>
#include <array>
#include <memory>

class TCIF;
class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class PlotCharts;

class TFPlot : public ToolWindow {
    Q_OBJECT
public:
    TFPlot(ToolContext& ctx, TCIF& link);
    ~TFPlot() override;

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
    // The charts (QChartView) and the band of modes between them; none when the charts'
    // plugin could not be loaded, and ChartsMissing says why in their place.
    QWidget* PosChart{};
    QWidget* Band{};
    QWidget* SunChart{};
    QLabel* ChartsMissing{};
    QLineEdit* meShow{};

protected:
    void build() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showState();
    void applyPolling();

    TCIF& m_link;
    PlotSampler m_sampler;
    PlotCurves m_curves;
    std::unique_ptr<PlotCharts> m_charts; // goes before the widgets it draws in
    QTimer m_redraw;
    bool m_dirty = true;
    bool m_open = false;   // shown and not closed: polling may run
    bool m_paused = false; // by the operator
    QString m_last;        // what the last poll gave
};
