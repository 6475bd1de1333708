#pragma once
// The plot window's charts: the positions chart, the band of modes under it and the sun
// sensor's chart, drawn from the curves. They come from a plugin (src/plot) that the
// window loads when it is first built: the chart library and the graphics libraries it
// pulls in (some 3 MB once loaded) are not loaded by a start that never shows the plot.
// The plugin uses Qt alone; what it knows of the program comes through this interface.

#include "readouts/PlotSeries.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <functional>
#include <memory>

class QWidget;

class PlotCharts {
public:
    virtual ~PlotCharts() = default;
    // The widgets to lay out, without a parent yet; the window owns them once placed.
    virtual QWidget* positions() const = 0; // "PosChart", a QChartView
    virtual QWidget* band() const = 0;      // "ModeBand"
    virtual QWidget* sun() const = 0;       // "SunChart", a QChartView
    // The curves over the span fromMs..toMs (milliseconds since the epoch).
    virtual void draw(const PlotCurves& curves, qint64 fromMs, qint64 toMs) = 0;
};

class PlotChartsFactory {
public:
    virtual ~PlotChartsFactory() = default;
    // runText: the band's text for a run of one mode and sub-mode ("REMOTE/MORNING").
    virtual std::unique_ptr<PlotCharts> make(std::function<QString(Emode, Esubm)> runText) = 0;
};

#define KorvaPlotChartsIid "example.velmora.korvacfg2.PlotCharts/1"
Q_DECLARE_INTERFACE(PlotChartsFactory, KorvaPlotChartsIid)

// Where the plugin is looked for: beside the installed program, then, for a program run from
// the build tree, where the build put it.
QStringList PlotChartsPlaces();
// The plugin's factory from the first of the places that holds it; null when it cannot be
// loaded, with the reason in `why`.
PlotChartsFactory* LoadPlotCharts(QString& why, const QStringList& places = PlotChartsPlaces());
