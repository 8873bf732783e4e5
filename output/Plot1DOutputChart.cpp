#include "output/Plot1DOutputChart.h"

#include "output/OutputPages.h"
#include "output/Plot1DChartDrawing.h"
#include "toolbox/MyMath.h"

#include <QFont>
#include <QMargins>
#include <QPen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Room beside the plot for the tick labels at its ends, in pixels.
const QMargins OutputLabelRoom(24, 16, 40, 12);

// The output styles by destination.
struct TOutputStyle {
    double PlotDiagonal;
    int LabelFontSize;
    double MarkerSize; // horizontal and vertical marker size: markers are 2 * size + 1 wide
    int TitleFontSize;
    bool TitleAlways;
};
constexpr TOutputStyle PrintStyle{1150, 12, 6, 12, true};
constexpr TOutputStyle SaveStyle{500, 10, 4, 10, false};
constexpr double OutputAspectRatio = 1.333;

} // namespace

TPlot1DOutputChart::TPlot1DOutputChart(QWidget* AFrame) : Chart(new QCustomPlot(AFrame)) {
    Chart->setObjectName(u"OutputChart"_s);
    Chart->hide();
    Chart->resize(640, 480);
    Chart->setAutoAddPlottableToLegend(false);
    Chart->setBackground(QBrush(Qt::white));
    Chart->axisRect()->setMinimumMargins(OutputLabelRoom);
    // The output legend has a column of its own right of the plot, so the plot area keeps its
    // size whatever the legend holds; while no legend is wanted the column is taken out.
    LegendLayout = new QCPLayoutGrid;
    Chart->plotLayout()->addElement(0, 1, LegendLayout);
    LegendLayout->addElement(0, 0, Chart->legend);
    LegendLayout->addElement(1, 0, new QCPLayoutElement(Chart)); // keeps it on top
    LegendLayout->setRowStretchFactor(0, 0.001);
    // The legend's frame is drawn on its outer edge: a pixel of room keeps its right side on
    // the picture.
    LegendLayout->setMargins(QMargins(0, 0, 1, 0));
    Chart->plotLayout()->setColumnStretchFactor(1, 0.001);
    Chart->legend->setVisible(true);
}

TPlot1DOutputChart::~TPlot1DOutputChart() {
    // The legend column belongs to this object while it is out of the chart's layout.
    if (!LegendInLayout)
        delete LegendLayout;
}

void TPlot1DOutputChart::SetLegendFont(const QString& AFontFamily) {
    Chart->legend->setFont(QFont(AFontFamily, 12));
    Chart->legend->setIconSize(20, 12);
}

void TPlot1DOutputChart::Clear() {
    Chart->clearPlottables();
}

void TPlot1DOutputChart::setLegendShown(bool shown) {
    QCPLayoutGrid* layout = Chart->plotLayout();
    if (shown && !LegendInLayout) {
        layout->addElement(0, 1, LegendLayout);
        layout->setColumnStretchFactor(1, 0.001);
        LegendInLayout = true;
    } else if (!shown && LegendInLayout) {
        layout->take(LegendLayout);
        layout->simplify();
        LegendInLayout = false;
    }
    Chart->legend->setVisible(shown);
}

void TPlot1DOutputChart::arrangeLegend(int plotHeight) {
    // A single column higher than the chart would be squeezed until its entries overlap or
    // vanish: the entries fill columns no higher than the plot area, as many as they need.
    QCPLegend* legend = Chart->legend;
    int entryHeight = 0;
    for (int i = 0; i < legend->itemCount(); ++i)
        if (const QCPAbstractLegendItem* entry = legend->item(i))
            entryHeight = std::max(entryHeight, entry->minimumOuterSizeHint().height());
    const QMargins margins = legend->margins();
    legend->setWrap(LegendRowsThatFit(plotHeight - margins.top() - margins.bottom(), entryHeight,
                                      legend->rowSpacing()));
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
}

void TPlot1DOutputChart::render(TMetafile* target, int width, int height) {
    QCPPainter painter(target);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    Chart->toPainter(&painter, width, height);
}

void TPlot1DOutputChart::Render(TMetafile& AMetafile, const std::vector<TPlot1DDrawnCurve>& ACurves,
                                std::optional<std::size_t> ACurveOnTop,
                                const QCustomPlot& AScreenChart,
                                const TPlot1DOutputOptions& AOptions) {
    const TOutputStyle& style =
        AOptions.Destination == OutputDestinationPrint ? PrintStyle : SaveStyle;
    const double markerSize = 2 * style.MarkerSize + 1;

    Chart->clearPlottables();
    Chart->legend->clearItems();
    std::vector<std::size_t> order;
    for (std::size_t curve = 0; curve < ACurves.size(); ++curve)
        if (curve != ACurveOnTop)
            order.push_back(curve);
    if (ACurveOnTop && *ACurveOnTop < ACurves.size())
        order.push_back(*ACurveOnTop); // drawn on top
    // The legend lists the curves in their order, whichever is drawn on top.
    std::vector<std::vector<QCPGraph*>> listed(ACurves.size());
    for (const std::size_t curve : order) {
        const TPlot1DDrawnCurve& screen = ACurves[curve];
        const QString& name = screen.Name;
        std::vector<QCPGraph*>& entries = listed[curve];
        const auto copyGraph = [this, &name, &entries](const QCPGraph* from, bool inLegend) {
            QCPGraph* to = Chart->addGraph();
            to->data()->set(*from->data());
            to->setPen(from->pen());
            to->setBrush(from->brush());
            to->setLineStyle(from->lineStyle());
            to->setScatterStyle(from->scatterStyle());
            to->setVisible(from->visible());
            to->setName(name);
            // Hidden series are not listed: a curve taken off the chart has no legend entry.
            if (inLegend && from->visible())
                entries.push_back(to);
            return to;
        };
        copyGraph(screen.LineSeries, AOptions.LinesInLegend);
        QCPGraph* points = copyGraph(screen.PointSeries, true);
        QCPGraph* masked = copyGraph(screen.PointMaskedSeries, false);
        copyGraph(screen.AreaSeries, true);
        for (QCPGraph* markers : {points, masked}) {
            QCPScatterStyle marker = markers->scatterStyle();
            marker.setSize(markerSize);
            QPen pen = marker.pen();
            pen.setWidthF(1);
            marker.setPen(pen);
            markers->setScatterStyle(marker);
        }
        auto* errors = new QCPErrorBars(Chart->xAxis, Chart->yAxis);
        errors->setDataPlottable(points);
        *errors->data() = *screen.ErrorSeries->data();
        errors->setErrorType(QCPErrorBars::etValueError);
        errors->setPen(screen.ErrorSeries->pen());
        errors->setWhiskerWidth(screen.ErrorSeries->whiskerWidth());
        errors->setSymbolGap(markerSize);
        errors->setVisible(screen.ErrorSeries->visible());
    }
    for (const std::vector<QCPGraph*>& entries : listed)
        for (QCPGraph* entry : entries)
            entry->addToLegend();

    // The plot area gets the style's diagonal in the orientation's shape.
    const double k = OutputAspectRatio;
    const double diagonal = style.PlotDiagonal;
    int plotHeight = 0;
    int plotWidth = 0;
    switch (AOptions.Orientation) {
    case GraphOrientationSquare:
        plotHeight = static_cast<int>(Round(diagonal / std::sqrt(2.0)));
        plotWidth = plotHeight;
        break;
    case GraphOrientationLandscape:
        plotHeight = static_cast<int>(Round(diagonal / std::sqrt(k * k + 1)));
        plotWidth = static_cast<int>(Round(plotHeight * k));
        break;
    default:
        plotHeight = static_cast<int>(Round(diagonal * std::sqrt(k * k / (k * k + 1))));
        plotWidth = static_cast<int>(Round(plotHeight / k));
        break;
    }

    // The labels are spaced for the plot area's size, which is known ahead.
    for (const auto& [from, to, pixels] :
         {std::tuple{AScreenChart.xAxis, Chart->xAxis, plotWidth},
          std::tuple{AScreenChart.yAxis, Chart->yAxis, plotHeight}}) {
        to->setScaleType(from->scaleType());
        to->setRange(from->range());
        ApplyLabelSteps(to, pixels);
        to->setTickLabelFont(QFont(AOptions.FontFamily, style.LabelFontSize));
        to->setLabelFont(QFont(AOptions.FontFamily, style.TitleFontSize));
    }
    Chart->xAxis->setLabel(style.TitleAlways || AOptions.Legend ? AOptions.LegendNameX : QString());
    Chart->yAxis->setLabel(QString());
    setLegendShown(AOptions.Legend);
    if (AOptions.Legend)
        arrangeLegend(plotHeight);
    // The labels of the bottom axis's limits are known once a drawing has made the ticks: the
    // room beside the plot is made for them before the measuring.
    int width = Chart->width();
    int height = Chart->height();
    {
        TMetafile scratch(width, height);
        render(&scratch, width, height);
    }
    Chart->axisRect()->setMinimumMargins(LimitLabelRoom(Chart->xAxis, OutputLabelRoom));
    // The room for axes, labels and legend is measured at the chart's size, twice, since it
    // changes with the size.
    for (int pass = 0; pass < 2; ++pass) {
        TMetafile scratch(width, height);
        render(&scratch, width, height);
        const QRect plot = Chart->axisRect()->rect();
        height = height - plot.height() - 1 + plotHeight;
        width = width - plot.width() - 1 + plotWidth;
    }
    AMetafile = TMetafile(width, height);
    render(&AMetafile, width, height);
}
