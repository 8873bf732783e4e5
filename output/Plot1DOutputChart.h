#pragma once

// The hidden second chart of a 1-D chart frame: it renders the curves as the screen chart draws
// them, over the screen chart's ranges, in the style of the destination (a printed page, or a
// saved or copied picture) and the shape of the orientation, with or without a legend beside
// the plot.

#include "toolbox/Metafile.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class QCPErrorBars;
class QCPGraph;
class QCPLayoutGrid;
class QCustomPlot;
class QWidget;

// One curve as the screen chart draws it: its series and the name its legend entries show.
struct TPlot1DDrawnCurve {
    QString Name;
    const QCPGraph* LineSeries = nullptr;
    const QCPGraph* PointSeries = nullptr;
    const QCPGraph* PointMaskedSeries = nullptr;
    const QCPGraph* AreaSeries = nullptr;
    const QCPErrorBars* ErrorSeries = nullptr;
};

// What a rendering takes besides the curves.
struct TPlot1DOutputOptions {
    TOutputDestination Destination = OutputDestinationPrint;
    TGraphOrientation Orientation = GraphOrientationPortrait;
    bool Legend = true;
    // Whether the line series have legend entries (not beside the points of lines and points).
    bool LinesInLegend = true;
    QString LegendNameX; // the x-axis title
    QString FontFamily;
};

class TPlot1DOutputChart {
public:
    // The chart is a hidden child of the frame, named "OutputChart".
    explicit TPlot1DOutputChart(QWidget* AFrame);
    ~TPlot1DOutputChart();
    TPlot1DOutputChart(const TPlot1DOutputChart&) = delete;
    TPlot1DOutputChart& operator=(const TPlot1DOutputChart&) = delete;

    void SetLegendFont(const QString& AFontFamily);
    // Lets go of the copies of the last rendering.
    void Clear();
    // The curves are listed in the legend in the order given; the one of ACurveOnTop (an index
    // of ACurves) is drawn over the others. The axes take the screen chart's scales and ranges.
    void Render(TMetafile& AMetafile, const std::vector<TPlot1DDrawnCurve>& ACurves,
                std::optional<std::size_t> ACurveOnTop, const QCustomPlot& AScreenChart,
                const TPlot1DOutputOptions& AOptions);

private:
    void setLegendShown(bool shown);
    void arrangeLegend(int plotHeight);
    void render(TMetafile* target, int width, int height);

    QCustomPlot* Chart = nullptr;
    QCPLayoutGrid* LegendLayout = nullptr; // owned here while the legend is not shown
    bool LegendInLayout = true;
};
