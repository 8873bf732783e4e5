/*
 * Shows a two-dimensional array of values as a coloured cell image on a QCustomPlot chart, with a
 * colour scale, mouse zooming, shifting and mask editing, and builds the same picture as a
 * metafile. UpdateCurve is the hub: cell values become level indexes, fillColorGrid turns these
 * into one pixel per cell, and the chart is redrawn. A finished redraw starts a timer that
 * corrects the margins and draws again until they settle. SetDataSize must come before AddCurve
 * because it refills the data with zeros, and SetFrameVisible(true) must come before levels are
 * scaled or cells coloured.
 */
#include "output/frmPlot2DChart.h"

#include "output/AxisLabelRoom.h"
#include "output/ExecutionLog.h"
#include "output/TextOutput.h"
#include "output/frmPlot2DSettings.h"
#include "toolbox/Metafile.h"
#include "toolbox/MyInterface.h"
#include "ui_frmPlot2DChart.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

const TPlot2DChartTexts Plot2DChartTexts = {
    .Plot = {u"Plot"_s, u"Grafik"_s, u"Trazar"_s},
    .Mask = {u"Mask:"_s, u"Maske:"_s, u"Máscara:"_s},
};

namespace {

// A drag shorter than this in either direction is a click, not a zoom.
constexpr int MinimumZoomPixels = 8;
// Redrawings in a row without a resize after which margins and ticks are left as they are: new
// margins change the axes' lengths, which may re-space the ticks, whose labels may change the
// room they take and so the axes' lengths again; a plot area too small to settle must not keep
// the chart redrawing.
constexpr int MaximumMarginSteps = 20;

// When RoundToInt32 has no result, the value takes the end of the int32 range on its own side, so
// a coordinate of 1e12 becomes 2147483647 and of -1e12 becomes -2147483648. Callers can then
// compare and clamp the result without a separate error path.
std::int32_t RoundToCell(double value) {
    return RoundToInt32(value).value_or(value < 0 ? std::numeric_limits<std::int32_t>::min()
                                                  : std::numeric_limits<std::int32_t>::max());
}

// Only cell indexes are labelled: ticks at whole numbers, at least one cell apart, and on a short
// axis so far apart that their labels do not run together. Each axis has its own ticker, which
// measures its axis and the axis's label font.
class TCellTicker final : public QCPAxisTicker, public TAxisSpacedTicks {
public:
    // The axis holds its ticker through a shared pointer; this plain pointer back makes no
    // ownership cycle. Since the step is measured on this one axis, a ticker must not be handed to
    // a second one.
    explicit TCellTicker(const QCPAxis* axis) : Axis(axis) {}

protected:
    // SpaceFor takes the axis length before SpacedForPixels is read for the step. The base class's
    // wish is rounded to whole cells and can become 0 on a range of a cell or so, for example 0.2,
    // so it is passed to CellTickStep as a wish and not used as the step itself.
    double getTickStep(const QCPRange& range) override {
        SpaceFor(AxisPixelsAhead(Axis));
        // The longest numbers stand at the ends.
        const double room = std::max(TickLabelRoom(Axis, CellTickLabel(std::ceil(range.lower))),
                                     TickLabelRoom(Axis, CellTickLabel(std::floor(range.upper))));
        return CellTickStep(range.lower, range.upper, SpacedForPixels(), room,
                            std::round(QCPAxisTicker::getTickStep(range)));
    }
    // Uses the same CellTickLabel that getTickStep measures, so the room reserved and the text
    // drawn agree. The chart's locale and number format are ignored on purpose.
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        return CellTickLabel(tick);
    }

private:
    const QCPAxis* Axis;
};

// Shared by the screen and the output chart. QCustomPlot's own dragging and zooming is switched
// off because the frame handles the mouse itself. Margins are set by hand on the outer layout
// alone; the axis rect inside it still makes room for its labels by itself, which is the room
// GetOutputMetafile measures.
void SetUpChart(QCustomPlot* chart) {
    chart->setInteractions({});
    chart->setBackground(Qt::white);
    chart->plotLayout()->setAutoMargins(QCP::msNone);
    for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new TCellTicker(axis)));
        axis->grid()->setVisible(false);
        axis->setSubTicks(false);
    }
}

} // namespace

// The cells as one image, one pixel per cell, drawn over -0.5 .. size - 0.5 without smoothing:
// each cell shows exactly its colour of the level table. Only the visible cells are drawn, so a
// deep zoom into a large image stays cheap and the output metafile holds only those cells.
class TCellImage final : public QCPAbstractPlottable {
public:
    TCellImage(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
        setSelectable(QCP::stNone);
        setAntialiased(false);
    }

    // Pixel row 0 is the top row of the image: the last data row.
    void SetImage(QImage image) { Image = std::move(image); }
    const QImage& CellImage() const { return Image; }

    // A negative distance tells QCustomPlot that the point does not hit this plottable.
    double selectTest(const QPointF&, bool, QVariant*) const override { return -1.0; }
    // Cells are centred on whole numbers, so 10 columns cover -0.5 .. 9.5. Without an image
    // foundRange is false and the returned interval has no width and must be ignored.
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain) const override {
        foundRange = !Image.isNull();
        return QCPRange(-0.5, Image.width() - 0.5);
    }
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const override {
        foundRange = !Image.isNull();
        return QCPRange(-0.5, Image.height() - 0.5);
    }

protected:
    // Copies the visible part of the image to the plot area. Cells cut by the edge of the view are
    // drawn whole, and the plottable's clipping to its axis rect trims them.
    void draw(QCPPainter* painter) override {
        if (Image.isNull() || mKeyAxis.isNull() || mValueAxis.isNull())
            return;
        const QCPRange keys = mKeyAxis->range();
        const QCPRange values = mValueAxis->range();
        const int width = Image.width();
        const int height = Image.height();
        // The first cell that reaches into the view: a lower end of 2.3 gives floor(2.8) = 2, and
        // 2.5, the border between cells 2 and 3, gives 3. Clamping comes before the cast, so a
        // far-off range cannot overflow int. The upper clamp is size, one past the last cell, so a
        // view beyond the image leaves x0 > x1.
        const auto first = [](double lower, int size) {
            return static_cast<int>(std::clamp(std::floor(lower + 0.5), 0.0, double(size)));
        };
        // The counterpart for the upper end: 5.6 gives ceil(5.1) = 6 and 5.5 gives 5. The lower
        // clamp of -1 marks a view that ends before cell 0.
        const auto last = [](double upper, int size) {
            return static_cast<int>(std::clamp(std::ceil(upper - 0.5), -1.0, double(size - 1)));
        };
        const int x0 = first(keys.lower, width);
        const int x1 = last(keys.upper, width);
        const int y0 = first(values.lower, height);
        const int y1 = last(values.upper, height);
        if (x0 > x1 || y0 > y1)
            return;
        // Spans the outer edges of the chosen cells, half a cell beyond their centres;
        // normalized() keeps the size positive if an axis runs the other way.
        const QRectF target =
            QRectF(coordsToPixels(x0 - 0.5, y1 + 0.5), coordsToPixels(x1 + 0.5, y0 - 0.5))
                .normalized();
        // Image rows run downwards while data rows run upwards. With 10 rows and visible cells 3
        // .. 5 the source starts at row 10 - 1 - 5 = 4 and is 3 rows high, which are the data rows
        // 5, 4 and 3.
        const QRect source(x0, height - 1 - y1, x1 - x0 + 1, y1 - y0 + 1);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(target, Image, source);
        painter->restore();
    }
    void drawLegendIcon(QCPPainter*, const QRectF&) const override {}

private:
    QImage Image;
};

// A rectangle drawn over the chart while the mouse drags it; the chart's own drawing is left
// untouched, so hiding the rectangle is all it takes to remove it.
class TChartRectangle final : public QWidget {
public:
    // The widget lies on top of the chart, so it has to let mouse events through: otherwise the
    // chart would miss the moves and the release that end the drag. Without a system background
    // the cells stay visible around and under the rectangle.
    TChartRectangle(QWidget* chart, const QString& name, QBrush brush)
        : QWidget(chart), Brush(std::move(brush)) {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    // Takes chart pixels with the corners in either order. The widget covers the whole chart at
    // each call, so it follows a resize and its own coordinates are those of the chart.
    void ShowRect(const QRect& rect) {
        Rect = rect.normalized();
        setGeometry(parentWidget()->rect());
        show();
        raise();
        update();
    }
    QRect ShownRect() const { return Rect; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setBrush(Brush);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(Rect);
        // White dashes over black: the outline shows on every cell colour.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(Rect);
    }

private:
    QBrush Brush;
    QRect Rect;
};

TPlot2DChartFrame::TPlot2DChartFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TPlot2DChartFrame>()) {
    ui->setupUi(this);
    QCustomPlot* chart = ui->ScreenChart;
    SetUpChart(chart);
    chart->setMouseTracking(true);
    ScreenSeries = new TCellImage(chart->xAxis, chart->yAxis); // owned by the chart
    // A second chart that stays hidden and serves the metafile. Its size, fonts and margins can be
    // changed freely without disturbing what the screen shows.
    OutputChart = new QCustomPlot(this);
    OutputChart->setObjectName(u"OutputChart"_s);
    OutputChart->hide();
    SetUpChart(OutputChart);
    OutputSeries = new TCellImage(OutputChart->xAxis, OutputChart->yAxis);
    ZoomRectangle = new TChartRectangle(chart, u"ZoomRectangle"_s,
                                        QBrush(QColor(0, 0, 0, 96), Qt::DiagCrossPattern));
    MaskRectangle = new TChartRectangle(chart, u"EditMaskRectangle"_s, Qt::NoBrush);

    connect(chart, &QCustomPlot::mousePress, this, &TPlot2DChartFrame::ScreenChartOnMouseDown);
    connect(chart, &QCustomPlot::mouseMove, this, &TPlot2DChartFrame::ScreenChartOnMouseMove);
    connect(chart, &QCustomPlot::mouseRelease, this, &TPlot2DChartFrame::ScreenChartOnMouseUp);
    connect(chart, &QCustomPlot::mouseDoubleClick, this, &TPlot2DChartFrame::ScreenChartOnDblClick);
    connect(chart, &QCustomPlot::afterReplot, this, &TPlot2DChartFrame::ScreenChartOnAfterDraw);
    // Starting a running single-shot timer restarts it, so several redraws in quick succession
    // lead to one margin step after the last of them.
    ResizeScreenChartTimer.setSingleShot(true);
    connect(&ResizeScreenChartTimer, &QTimer::timeout, this,
            &TPlot2DChartFrame::ResizeScreenChartTimerOnTimer);
    // Leave and Resize are taken from the event filter, as they are not among the mouse signals
    // connected above.
    chart->installEventFilter(this);
    ui->LegendImage->setMouseTracking(true);
    ui->LegendImage->installEventFilter(this);
    applyAxisRanges();
    UpdateLanguage(English);
}

TPlot2DChartFrame::~TPlot2DChartFrame() = default;

// Puts the frame back to its state without data. The settings frame is stored first because
// SetFrameVisible passes the new state on to it. Of the old properties the language alone
// survives; the rest start from their defaults, the printer and the output directory being set
// anew.
void TPlot2DChartFrame::DesignFrame(TPlot2DSettingsFrame* AAssociatedPlotSettingsFrame,
                                    TPlot2DChartFrameOption AOption,
                                    const QString& AOutputDirectory) {
    AssociatedPlotSettingsFrame = AAssociatedPlotSettingsFrame;
    DesignOption = AOption;
    const TLanguage language = Properties.Language;
    Properties = TProperties();
    Properties.Language = language;
    Properties.OutputPrinter = CurrentPrinterIndex();
    Properties.OutputDirectory = WithTrailingPathDelimiter(AOutputDirectory);
    ui->HidePanel->raise();
    SetFrameVisible(false);
    ScreenSeries->SetImage({});
    if (AOption == frm2DChartLegend) {
        ui->LegendValueStaticText->clear();
        // Kept for reuse by GetOutputMetafile until FreeFrame drops it; without it the output uses
        // a temporary legend.
        OutputLegendMetafile = std::make_unique<TMetafile>();
        ui->LegendPanel->show();
    } else {
        ui->LegendPanel->hide();
    }
    ScreenMargins = TChartMargins();
    // ScreenMargins must mirror the margins set on the layout, because SquareCellMargins works out
    // the next margins from the measured plot area and this copy.
    ui->ScreenChart->plotLayout()->setMargins(
        QMargins(ScreenMargins.Left, ScreenMargins.Top, ScreenMargins.Right, ScreenMargins.Bottom));
    // Row 0 holds the upper bounds of the levels, which the cell mapping and the colour scale
    // read. Both rows stay empty until SpreadLevels fills them.
    LevelTable.assign(2, TFloat1DArray());
    EditMaskAllowed = false;
    AnyDataFileLoaded = false;
    DrawLegend = false;
}

void TPlot2DChartFrame::UpdateLanguage(TLanguage ALanguage) {
    if (ALanguage > Spanish)
        return;
    Properties.Language = ALanguage;
    ui->PlotGroupBox->setTitle(LanguageTextOf(Plot2DChartTexts.Plot, ALanguage));
    ui->MaskLabel->setText(LanguageTextOf(Plot2DChartTexts.Mask, ALanguage));
    if (AssociatedPlotSettingsFrame != nullptr)
        AssociatedPlotSettingsFrame->UpdateLanguage();
}

// Clearing the second flag makes the next SetColorTableType count as the first one, which
// NumberOfColorsOfTable is told through its last argument.
void TPlot2DChartFrame::ShowFrame() {
    SkipScrollBarOnChangeEvent = false;
    FirstSetColorTableTypeDone = false;
}

void TPlot2DChartFrame::SetOutputDirectory(const QString& ADirectory) {
    Properties.OutputDirectory = WithTrailingPathDelimiter(ADirectory);
}

// Negative sizes count as 0. The data become zeros and the frame returns to its own mask with
// every entry false, so a mask given to ApplyMask before is no longer used. New data and an
// outside mask therefore have to be set after this call. The cell image itself changes at the next
// UpdateCurve.
void TPlot2DChartFrame::SetDataSize(std::int32_t ADataSizeX, std::int32_t ADataSizeY) {
    Properties.DataSizeX = std::max(ADataSizeX, 0);
    Properties.DataSizeY = std::max(ADataSizeY, 0);
    CurrentData.assign(static_cast<std::size_t>(Properties.DataSizeY),
                       TFloat1DArray(static_cast<std::size_t>(Properties.DataSizeX), 0.0));
    OwnMask.Assign(static_cast<std::size_t>(Properties.DataSizeX),
                   static_cast<std::size_t>(Properties.DataSizeY), false);
    MaskArray = &OwnMask;
    applyAxisRanges();
    if (AssociatedPlotSettingsFrame != nullptr) {
        AssociatedPlotSettingsFrame->XAutoManualRadioButtonsOnClick();
        AssociatedPlotSettingsFrame->YAutoManualRadioButtonsOnClick();
    }
}

// The data limits are kept in transformed units, so they must be found again under the new
// transform before the levels are spread over them.
void TPlot2DChartFrame::SetTrafoType(TValue2DTrafo ATrafoType) {
    Properties.DataTrafoType = ATrafoType;
    CalculateDataMinMaxTrafo();
    ScaleLevelsToFullCurve();
}

// Recolours the cells with the levels as they are; neither the data limits nor the level range is
// recalculated.
void TPlot2DChartFrame::SetShowMask(bool AShow) {
    Properties.ShowMask = AShow;
    UpdateCurve();
    ui->MaskLabel->setVisible(AShow);
    ui->MaskShape->setVisible(AShow);
}

// An unknown table type is ignored. The number of colours depends on the table, the present number
// and whether this is the first choice since ShowFrame; the flag is set after it has been read.
void TPlot2DChartFrame::SetColorTableType(TColorTableType AType) {
    if (static_cast<int>(AType) >= ColorTableTypeCount)
        return;
    Properties.ColorTableType = AType;
    const std::int32_t n =
        NumberOfColorsOfTable(AType, Properties.NumberOfColors, !FirstSetColorTableTypeDone);
    FirstSetColorTableTypeDone = true;
    SetNumberOfColors(n);
}

// Takes the number of colours from the table that was really built, which may differ from the
// number asked for. The levels are spread here over the present level range because the scaling at
// the end does nothing while no data are loaded, and the level table must still match the colours.
void TPlot2DChartFrame::SetNumberOfColors(std::int32_t ANumber) {
    if (MakeColorTable(ColorTable, Properties.ColorTableType, ANumber) != ResultOK)
        return; // fewer than one colour: the owner checks typed numbers before
    // The levels and the colours always come in equal numbers, whatever the owner asked for.
    Properties.NumberOfColors = ColorTableLength(ColorTable);
    if (!SpreadLevels(LevelTable, Properties.DataTrafoType, LevelMinTrafo, LevelMaxTrafo,
                      Properties.NumberOfColors)) {
        LevelMinTrafo = 0.0;
        LevelMaxTrafo = 1.0;
        (void)SpreadLevels(LevelTable, Properties.DataTrafoType, LevelMinTrafo, LevelMaxTrafo,
                           Properties.NumberOfColors); // 0 .. 1 always spreads
    }
    ScaleLevelsToFullCurve();
}

// Replaces the values and the file name, nothing else. The array must have the size given to
// SetDataSize, and the limits and the image stay those of the old data until
// CalculateDataMinMaxTrafo and UpdateCurve run.
void TPlot2DChartFrame::AddCurve(const TCurveData& ACurveData) {
    CurrentData = ACurveData.Data;
    CurrentDataFileName = ACurveData.DataFileName;
}

void TPlot2DChartFrame::AddCurve(TCurveData&& ACurveData) {
    CurrentData = std::move(ACurveData.Data);
    CurrentDataFileName = std::move(ACurveData.DataFileName);
}

// Keeps the address and makes no copy: the caller's array has to live until another mask is
// applied or SetDataSize returns to the frame's own.
void TPlot2DChartFrame::ApplyMask(TBoolean2DArray& AMask) {
    MaskArray = &AMask;
    UpdateCurve();
}

// Being visible and having data are one state here. While it is false, ScaleLevelsToFullCurve
// returns at once and UpdateCurve redraws without recolouring the cells.
void TPlot2DChartFrame::SetFrameVisible(bool AVisible) {
    AnyDataFileLoaded = AVisible;
    // The image and its colour scale go with the panel; the cover alone would let the last
    // image show through it.
    ui->BasicPanel->setVisible(AVisible);
    ui->HidePanel->setVisible(!AVisible);
    if (AssociatedPlotSettingsFrame != nullptr)
        AssociatedPlotSettingsFrame->SetFrameVisible(AVisible);
}

// Hands the work to the global function of the same name; the leading :: keeps the method from
// calling itself. Editing the mask does not run this, so the limits keep their values until the
// next call.
void TPlot2DChartFrame::CalculateDataMinMaxTrafo() {
    ::CalculateDataMinMaxTrafo(CurrentData, CurrentMask(), Properties.DataTrafoType,
                               Properties.ScaleToFileMask, DataMinTrafo, DataMaxTrafo);
}

// With a settings frame the request goes through its automatic level setting, so that its controls
// show the same state; without one the whole data range is applied directly.
void TPlot2DChartFrame::ScaleLevelsToFullCurve() {
    if (!AnyDataFileLoaded)
        return;
    if (AssociatedPlotSettingsFrame != nullptr)
        AssociatedPlotSettingsFrame->SetLevelsToAuto();
    else
        ApplyLRange(DataMinTrafo, DataMaxTrafo);
}

// Spreads the levels over a range in transformed units. Three ranges are tried in turn: the one
// asked for, the last one that worked, and 0 .. 1. The range that succeeded is stored, so
// LevelMinTrafo and LevelMaxTrafo stay in step with the level table.
void TPlot2DChartFrame::ApplyLRange(double AMin, double AMax) {
    double min = AMin;
    double max = AMax;
    const std::int32_t n = Properties.NumberOfColors;
    // Data without a usable cell (all masked, or nothing above 0 under the logarithm) has no
    // range to spread levels over: the levels stay as they were.
    if (!SpreadLevels(LevelTable, Properties.DataTrafoType, min, max, n)) {
        // If the last good range was 2 .. 5, an unusable request brings back 2 and 5, and the
        // edits below show these in place of what was asked for.
        min = LevelMinTrafo;
        max = LevelMaxTrafo;
        if (!SpreadLevels(LevelTable, Properties.DataTrafoType, min, max, n)) {
            min = 0.0;
            max = 1.0;
            (void)SpreadLevels(LevelTable, Properties.DataTrafoType, min, max,
                               n); // 0 .. 1 always spreads
        }
    }
    LevelMinTrafo = min;
    LevelMaxTrafo = max;
    UpdateCurve();
    if (AssociatedPlotSettingsFrame != nullptr) {
        AssociatedPlotSettingsFrame->SetLEdits(min, max);
        // Setting the scroll bar from code raises its change event like a move by the user. The
        // flag marks this moment, so that the event need not lead back into this method.
        SkipScrollBarOnChangeEvent = true;
        AssociatedPlotSettingsFrame->SetLScrollBar(min, max);
        SkipScrollBarOnChangeEvent = false;
    }
}

// The image is refilled before the redraw because drawing reads it. Without data the chart is
// still redrawn and the signal still sent, so listeners must not take it as proof that data are
// loaded.
void TPlot2DChartFrame::UpdateCurve() {
    if (AnyDataFileLoaded) {
        fillColorGrid(*ScreenSeries);
        showLegend();
    }
    replotScreen(); // the drawing brings the settings' info up to date
    emit ForwardUpdateCurveEvent();
}

// Serves the screen and the output chart alike, so both show the same colours. An empty data size
// clears the image, and the plottable then draws nothing.
void TPlot2DChartFrame::fillColorGrid(TCellImage& image) {
    const std::int32_t sizeX = Properties.DataSizeX;
    const std::int32_t sizeY = Properties.DataSizeY;
    if (sizeX < 1 || sizeY < 1) {
        image.SetImage({});
        return;
    }
    static const TFloat1DArray noLevels;
    const TFloat1DArray& bounds = LevelTable.empty() ? noLevels : LevelTable[0];
    MapCellsToColorIndexes(CurrentData, CurrentMask(), Properties.ShowMask, sizeX, sizeY, bounds,
                           ColorIndexes);
    // Colour of index i at i + 1; the mask colour at 0 serves levels without a colour as well.
    std::vector<QRgb> colors;
    colors.reserve(ColorTable.Colors.size() + 1);
    colors.push_back(ColorToRgb(ColorTable.MaskColor));
    for (const TColor color : ColorTable.Colors)
        colors.push_back(ColorToRgb(color));
    QImage cells(sizeX, sizeY, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < sizeY; ++y) {
        // Data row 0 belongs at the bottom: with 4 rows it goes to image row 3. In Format_RGB32 a
        // pixel is one QRgb, which makes the direct writing through this pointer valid.
        auto* line = reinterpret_cast<QRgb*>(cells.scanLine(sizeY - 1 - y));
        // The indexes lie row after row in one array. Widening y before the multiplication keeps
        // large images correct: 50000 times 50000 cells would overflow int32.
        const std::int32_t* index = ColorIndexes.data() + static_cast<std::size_t>(y) * sizeX;
        for (std::int32_t x = 0; x < sizeX; ++x) {
            // Index 2 reads entry 3, which is the table's colour 2, and index -1 reads entry 0,
            // the mask colour. A smaller index wraps to a huge unsigned number and is caught by
            // the size test on the next line.
            const auto entry = static_cast<std::size_t>(index[x] + 1);
            line[x] = entry < colors.size() ? colors[entry] : colors[0];
        }
    }
    image.SetImage(std::move(cells));
}

// The level bounds must be copied to the colour table before the scale is drawn from it. The end
// labels show the range of the data, which can differ from the range of the levels.
void TPlot2DChartFrame::showLegend() {
    if (DesignOption != frm2DChartLegend)
        return;
    copyLevelsToColorTable();
    drawLegendImage();
    ui->MinLabel->setText(FormatPlotValue(dataLimit(DataMinTrafo)));
    ui->MaxLabel->setText(FormatPlotValue(dataLimit(DataMaxTrafo)));
    const QColor mask = ColorToQColor(ColorTable.MaskColor);
    ui->MaskShape->setStyleSheet(
        u"QFrame#MaskShape { background-color: %1; border: 1px solid black; border-radius: 6px; }"_s
            .arg(mask.name()));
}

// The colour scale labels each colour with the upper bound of its level.
void TPlot2DChartFrame::copyLevelsToColorTable() {
    // A colour table longer than the level table gets 0 for the entries without a level.
    const std::size_t levels = LevelTable.empty() ? 0 : LevelTable[0].size();
    for (std::size_t i = 0; i < ColorTable.Values.size(); ++i)
        ColorTable.Values[i] = i < levels ? LevelTable[0][i] : 0.0;
}

// An end of the data range in data units; undefined (an empty label) when the data have no
// usable cell, so that no label shows the empty range's 1.7e308.
double TPlot2DChartFrame::dataLimit(double trafo) const {
    return DataRangeExists(DataMinTrafo, DataMaxTrafo)
               ? InverseTransformValue2D(Properties.DataTrafoType, trafo)
               : UndefinedFloat;
}

// Drawn anew for the present size of the label. The size is at least 1 by 1, so a label that has
// not been laid out yet still gets a valid picture.
void TPlot2DChartFrame::drawLegendImage() {
    const QSize size = ui->LegendImage->contentsRect().size().expandedTo(QSize(1, 1));
    TMetafile scale;
    DrawColorScaleMetafile(scale, ColorTable, size.width(), size.height());
    ui->LegendImage->setPixmap(QPixmap::fromImage(scale.ToImage()));
}

// Turns a height on the colour scale into a data value. With a height of 200 and levels from 1 to
// 5, y = 50 gives 1 + 4 * 150 / 200 = 4. The interpolation runs in transformed units and the
// result is converted back afterwards; the other order would give wrong values under a non-linear
// transform.
void TPlot2DChartFrame::showLegendValue(int y) {
    const int height = ui->LegendImage->height();
    if (height <= 0)
        return;
    const double t = LevelMinTrafo +
                     (LevelMaxTrafo - LevelMinTrafo) * (height - y) / static_cast<double>(height);
    ui->LegendValueStaticText->setText(
        FormatDataValue(InverseTransformValue2D(Properties.DataTrafoType, t)));
}

// Works in place on the four limits, and beeps when AdjustCellRange returns true.
void TPlot2DChartFrame::AdjustXYRange(std::int32_t& ACellXMin, std::int32_t& ACellXMax,
                                      std::int32_t& ACellYMin, std::int32_t& ACellYMax,
                                      TPlot2DChartAdjust AAdjust) {
    TCellRange range{ACellXMin, ACellXMax, ACellYMin, ACellYMax};
    if (AdjustCellRange(range, AAdjust, Properties.DataSizeX, Properties.DataSizeY))
        QApplication::beep();
    ACellXMin = range.XMin;
    ACellXMax = range.XMax;
    ACellYMin = range.YMin;
    ACellYMax = range.YMax;
}

// Takes whole cells and shows them completely: cells 3 .. 5 give the axis 2.5 .. 5.5. The limits
// are not checked here, so they must be adjusted before. Both axes stop being automatic, otherwise
// the next applyAxisRanges would undo the range.
void TPlot2DChartFrame::ApplyXYRange(std::int32_t ACellXMin, std::int32_t ACellXMax,
                                     std::int32_t ACellYMin, std::int32_t ACellYMax) {
    BottomAutomatic = false;
    LeftAutomatic = false;
    QCustomPlot* chart = ui->ScreenChart;
    chart->xAxis->setRange(ACellXMin - 0.5, ACellXMax + 0.5);
    chart->yAxis->setRange(ACellYMin - 0.5, ACellYMax + 0.5);
    replotScreen();
    if (AssociatedPlotSettingsFrame != nullptr) {
        // The intervals are read back from the axes, so the settings receive the half-cell
        // borders, 2.5 and 5.5 for the cells 3 .. 5.
        const TAxisInterval x = BottomAxisInterval();
        const TAxisInterval y = LeftAxisInterval();
        AssociatedPlotSettingsFrame->SetXYEdits(x.Min, x.Max, y.Min, y.Max);
    }
}

// Tells listeners about the new picture through UpdateCurve; unlike an edit with the mouse it does
// not send ForwardUpdateMaskEvent.
void TPlot2DChartFrame::EditMaskByValue(double AMin, TCompareOperation AMinOperation,
                                        TCompareOperation AMaxOperation, double AMax) {
    EditMaskCellsByValue(CurrentData, CurrentMask(), AMin, AMinOperation, AMaxOperation, AMax,
                         Properties.EditMaskAction);
    UpdateCurve();
}

// A result that does not exist, such as the mean when no cell is left unmasked, comes back as
// UndefinedFloat; callers have to test for it before calculating further. Both coordinates of the
// centre are either defined or undefined together.
void TPlot2DChartFrame::CalculateStatistics(double& ASum, double& AAverage, double& ABCX,
                                            double& ABCY, TUseMask AUseMask) const {
    std::optional<QPointF> centre;
    if (AUseMask == UseMaskNo) {
        ASum = SumFloat2D(CurrentData);
        AAverage = MeanFloat2D(CurrentData).value_or(UndefinedFloat);
        centre = CentreOfGravity2D(CurrentData);
    } else {
        ASum = SumFloat2DUnmasked(CurrentData, CurrentMask()).value_or(UndefinedFloat);
        AAverage = MeanFloat2DUnmasked(CurrentData, CurrentMask()).value_or(UndefinedFloat);
        centre = CentreOfGravity2DUnmasked(CurrentData, CurrentMask());
    }
    ABCX = centre ? centre->x() : UndefinedFloat;
    ABCY = centre ? centre->y() : UndefinedFloat;
}

QString TPlot2DChartFrame::FormatDataValue(double AValue) const {
    return FormatPlotValue(AValue);
}

void TPlot2DChartFrame::ResetOutputText() {
    OutputText.clear();
}

void TPlot2DChartFrame::AddOutputTextBlock(const QString& ATitle, TOutputTextLayout ALayout) {
    TOutputText block;
    block.Title = ATitle;
    block.Layout = ALayout;
    OutputText.push_back(std::move(block));
}

// Items go to the block added last; without a block an untitled one-column block is opened first.
// The three lists grow together, so the same position in each belongs to one item.
void TPlot2DChartFrame::AddOutputTextItem(const QString& AItem, const QString& AValue,
                                          const QString& AUnit) {
    if (OutputText.empty())
        AddOutputTextBlock(QString(), LayoutOneColumn);
    TOutputText& block = OutputText.back();
    block.Items.push_back(AItem);
    block.Values.push_back(AValue);
    block.Units.push_back(AUnit);
}

// Lays out the hidden chart for the destination, measures its labels, adds the colour scale at the
// right if wanted, and paints both into a new metafile. The sizes at the top depend on the
// destination alone, so the size of the window has no influence.
void TPlot2DChartFrame::GetOutputMetafile(TMetafile& AMetafile, TOutputDestination ADestination,
                                          TGraphFormat, bool AAxes, bool ALegend) {
    const bool print = ADestination == OutputDestinationPrint;
    const double diagonal = print ? 1150.0 : 500.0;
    const int fontSize = print ? 14 : 8;
    const int scaleWidth = print ? 100 : 30;
    const int gap = print ? 20 : 10;

    // The output has its own image, which is filled at this point; the ranges below are copied
    // from the screen, so the output shows the same section of the data.
    fillColorGrid(*OutputSeries);
    OutputChart->setBackground(Qt::white);
    QFont labelFont = OutputChart->xAxis->tickLabelFont();
    labelFont.setPointSize(fontSize);
    const QCustomPlot* screen = ui->ScreenChart;
    for (auto [axis, from] : {std::pair{OutputChart->xAxis, screen->xAxis},
                              std::pair{OutputChart->yAxis, screen->yAxis}}) {
        axis->setRange(from->range()); // the output's own ticker spaces the labels for its size
        axis->setTickLabelFont(labelFont);
        axis->setVisible(AAxes);
    }

    // The plot area gets the aspect of the cells and the diagonal of the destination; what lies
    // around it (the labels) is measured on a first layout and kept.
    QCPLayoutGrid* layout = OutputChart->plotLayout();
    QCPAxisRect* plotArea = OutputChart->axisRect();
    // Runs QCustomPlot's layout phases by hand, as no redraw has done it for the hidden chart.
    // Their order matters: preparation makes the ticks, the margins are measured from the labels
    // of these ticks, and the last phase places the plot area that is read afterwards.
    const auto layOut = [&](int width, int height, int rightMargin) {
        layout->setMargins(QMargins(0, 0, rightMargin, 0));
        OutputChart->setViewport(QRect(0, 0, width, height));
        layout->update(QCPLayoutElement::upPreparation);
        layout->update(QCPLayoutElement::upMargins);
        layout->update(QCPLayoutElement::upLayout);
    };
    // For 400 by 300 cells the ratio is 4/3 and the root below is 5/3, so a diagonal of 500 gives
    // a plot area 300 high and 400 wide.
    const double ratio = Properties.DataSizeY > 0
                             ? static_cast<double>(Properties.DataSizeX) / Properties.DataSizeY
                             : 1.0;
    int width = 600;
    int height = 600;
    // The first pass measures the room of the labels on a provisional 600 by 600 chart. The second
    // measures it again near the final size, because other ticks may have labels of another width.
    for (int pass = 0; pass < 2; ++pass) {
        layOut(width, height, 0);
        const int dW = width - plotArea->width();
        const int dH = height - plotArea->height();
        height = dH + static_cast<int>(Round(diagonal / std::sqrt(ratio * ratio + 1.0)));
        width = dW + static_cast<int>(Round((height - dH) * ratio));
    }
    // Twice: the ticks are spaced for the room the labels took at the layout before.
    layOut(width, height, 0);
    layOut(width, height, 0);

    DrawLegend = ALegend;
    TMetafile localLegend;
    TMetafile& legend = OutputLegendMetafile ? *OutputLegendMetafile : localLegend;
    int rightMargin = 0;
    if (DrawLegend) {
        // Repeated here because showLegend skips the copy when the frame was designed without a
        // legend.
        copyLevelsToColorTable();
        DrawColorScaleMetafileEx(legend, ColorTable, scaleWidth, plotArea->height(), fontSize,
                                 dataLimit(DataMinTrafo), dataLimit(DataMaxTrafo), FormatPlotValue);
        // The chart grows by the same amount as its right margin, for example by 70 for a legend
        // of 60 and a gap of 10. The plot area therefore keeps its size, and the scale, made for
        // that height, still fits.
        width += gap + legend.Width();
        rightMargin = legend.Width() + gap;
        layOut(width, height, rightMargin);
    }
    const int plotTop = plotArea->top();

    AMetafile = TMetafile(width, height);
    {
        // The chart goes first, since it fills its whole area with the background and would cover
        // the legend. The inner block ends the painter before the metafile is handed back.
        QCPPainter painter(&AMetafile);
        OutputChart->toPainter(&painter, width, height);
        if (DrawLegend)
            legend.Draw(painter, QPointF(width - legend.Width() + 1, plotTop));
    }
}

// Frees the stored legend; later output falls back to a temporary one until DesignFrame makes a
// new one.
void TPlot2DChartFrame::FreeFrame() {
    OutputLegendMetafile.reset();
}

// The ends are axis coordinates with half-cell borders, not cell indexes: a view of the cells 0 ..
// 9 returns -0.5 and 9.5.
TPlot2DChartFrame::TAxisInterval TPlot2DChartFrame::BottomAxisInterval() const {
    const QCPRange range = ui->ScreenChart->xAxis->range();
    return {range.lower, range.upper};
}

TPlot2DChartFrame::TAxisInterval TPlot2DChartFrame::LeftAxisInterval() const {
    const QCPRange range = ui->ScreenChart->yAxis->range();
    return {range.lower, range.upper};
}

// Switching to automatic shows all columns at once. Switching it off leaves the present range
// standing, so the view does not jump.
void TPlot2DChartFrame::SetBottomAxisAutomatic(bool AAutomatic) {
    BottomAutomatic = AAutomatic;
    applyAxisRanges();
}

void TPlot2DChartFrame::SetLeftAxisAutomatic(bool AAutomatic) {
    LeftAutomatic = AAutomatic;
    applyAxisRanges();
}

QPointF TPlot2DChartFrame::ScreenChartValueAt(const QPointF& APixel) const {
    return valueAt(APixel);
}

int TPlot2DChartFrame::ScreenChartPlotWidth() const {
    // A chart not yet laid out has no plot area: no width below 0.
    return std::max(0, ui->ScreenChart->axisRect()->width());
}

QCustomPlot* TPlot2DChartFrame::ScreenChartPlot() const {
    return ui->ScreenChart;
}

// An automatic axis shows all cells.
void TPlot2DChartFrame::applyAxisRanges() {
    QCustomPlot* chart = ui->ScreenChart;
    // Ten columns give -0.5 .. 9.5. With a size of 0 both ends are -0.5; QCustomPlot refuses a
    // range without width and the axis keeps the one it had.
    if (BottomAutomatic)
        chart->xAxis->setRange(-0.5, Properties.DataSizeX - 0.5);
    if (LeftAutomatic)
        chart->yAxis->setRange(-0.5, Properties.DataSizeY - 0.5);
    replotScreen();
}

// Redraws at once, not later: afterReplot is sent before this returns, so the settings' info is
// already up to date for the caller.
void TPlot2DChartFrame::replotScreen() {
    ui->ScreenChart->replot();
}

QPointF TPlot2DChartFrame::valueAt(const QPointF& pixel) const {
    const QCustomPlot* chart = ui->ScreenChart;
    return {chart->xAxis->pixelToCoord(pixel.x()), chart->yAxis->pixelToCoord(pixel.y())};
}

// Starts a drag: left zooms, middle shifts the view, and right edits the mask if that is allowed.
// While one button drags, pressing another changes nothing but the stored mouse position.
void TPlot2DChartFrame::ScreenChartOnMouseDown(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    MousePosition = pos;
    if (DragButton != Qt::NoButton)
        return; // one drag at a time
    switch (event->button()) {
    case Qt::LeftButton:
    case Qt::MiddleButton:
        DragButton = event->button();
        DragStart = pos;
        // The intervals at the start are kept because shiftBy works from them and the whole
        // distance moved. Adding up small steps would collect rounding errors.
        ShiftStartX = BottomAxisInterval();
        ShiftStartY = LeftAxisInterval();
        break;
    case Qt::RightButton:
        if (!EditMaskAllowed)
            return;
        DragButton = Qt::RightButton;
        DragStart = pos;
        EditMaskRect.setCoords(pos.x(), pos.y(), pos.x(), pos.y());
        break;
    default:
        break;
    }
}

void TPlot2DChartFrame::ScreenChartOnMouseMove(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    MousePosition = pos;
    if (AssociatedPlotSettingsFrame != nullptr)
        AssociatedPlotSettingsFrame->UpdateInfo();
    // If the button is no longer held, for instance because its release was missed, nothing is
    // drawn. A plain move gets past this test, since NoButton matches an empty button set, and
    // ends in the default branch.
    if (!event->buttons().testFlag(DragButton))
        return;
    switch (DragButton) {
    case Qt::LeftButton:
        ZoomRectangle->ShowRect(zoomDragRect(pos));
        break;
    case Qt::MiddleButton:
        shiftBy(pos - DragStart);
        break;
    case Qt::RightButton:
        // Only the far corner follows the mouse. The rectangle is deliberately not normalized
        // here, so that its top left corner stays the point where the drag began, even when the
        // mouse moves up or left of it.
        EditMaskRect.setRight(pos.x());
        EditMaskRect.setBottom(pos.y());
        MaskRectangle->ShowRect(QRect(EditMaskRect.topLeft(), EditMaskRect.bottomRight()));
        break;
    default:
        break;
    }
}

void TPlot2DChartFrame::ScreenChartOnMouseUp(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    MousePosition = pos;
    if (DragButton == Qt::NoButton || event->button() != DragButton)
        return;
    const Qt::MouseButton button = DragButton;
    // Cleared before the work is done, so each branch below may return early without leaving a
    // drag open.
    DragButton = Qt::NoButton;
    switch (button) {
    case Qt::LeftButton: {
        ZoomRectangle->hide();
        const QPoint drag = pos - DragStart;
        const QRect rect = zoomDragRect(pos);
        // A drag wholly beside the plot area leaves nothing of it to zoom to.
        if (std::abs(drag.x()) >= MinimumZoomPixels && std::abs(drag.y()) >= MinimumZoomPixels &&
            rect.width() > 1 && rect.height() > 1)
            zoomTo(rect);
        break;
    }
    case Qt::MiddleButton: {
        // The view snaps to whole cells.
        const TAxisInterval x = BottomAxisInterval();
        const TAxisInterval y = LeftAxisInterval();
        // A view of 2.2 .. 7.2 becomes round(2.7) = 3 and round(6.7) = 7, shown as 2.5 .. 7.5. No
        // adjusting is needed after a shift, because shiftBy keeps the moved interval within the
        // cells.
        ApplyXYRange(RoundToCell(x.Min + 0.5), RoundToCell(x.Max - 0.5), RoundToCell(y.Min + 0.5),
                     RoundToCell(y.Max - 0.5));
        break;
    }
    case Qt::RightButton: {
        MaskRectangle->hide();
        if (!EditMaskAllowed)
            return;
        // The release point closes the rectangle, not the last corner drawn.
        const QPointF anchor = valueAt(EditMaskRect.topLeft());
        // The centres of the cells are whole numbers, so rounding a coordinate gives the cell
        // under the point: 3.4 lies in cell 3 and 3.6 in cell 4.
        const QPointF release = valueAt(pos);
        EditMaskCellsInRectangle(CurrentMask(), RoundToCell(anchor.x()), RoundToCell(anchor.y()),
                                 RoundToCell(release.x()), RoundToCell(release.y()),
                                 Properties.EditMaskAction);
        UpdateCurve();
        emit ForwardUpdateMaskEvent();
        break;
    }
    default:
        break;
    }
}

// Qt sends this in place of the second press, so it starts no drag of its own. With a settings
// frame the change goes through its radio buttons, which keeps them in step with the axes.
void TPlot2DChartFrame::ScreenChartOnDblClick(QMouseEvent*) {
    if (AssociatedPlotSettingsFrame != nullptr) {
        AssociatedPlotSettingsFrame->SetXYAxesToAuto();
    } else {
        BottomAutomatic = true;
        LeftAutomatic = true;
        applyAxisRanges();
    }
}

// The drag from its start to the mouse, cut to the plot area: a drag that starts or ends beside
// the image zooms to the image's edge, never to cells beyond it.
QRect TPlot2DChartFrame::zoomDragRect(const QPoint& end) const {
    const QRect area = ui->ScreenChart->axisRect()->rect();
    // The area's far edges are where the axes end: one pixel past its last pixel.
    const auto inside = [&area](const QPoint& point) {
        // With a left edge of 40 and a width of 200 the points are held within 40 .. 240, while
        // QRect::right() would give 239 and lose the last pixel. A drag wholly to the right has
        // both ends at 240 and a width of 1, which is why the release handler asks for more than
        // 1.
        return QPoint(std::clamp(point.x(), area.left(), area.left() + area.width()),
                      std::clamp(point.y(), area.top(), area.top() + area.height()));
    };
    return QRect(inside(DragStart), inside(end)).normalized();
}

// Keeps the cells of which about half or more lies in the rectangle: 2.4 .. 6.7 gives round(2.9) =
// 3 and round(6.2) = 6. The smaller and larger value are picked first because pixels run downwards
// and the y axis upwards.
void TPlot2DChartFrame::zoomTo(const QRect& rect) {
    const QPointF a = valueAt(rect.topLeft());
    const QPointF b = valueAt(rect.bottomRight());
    std::int32_t xMin = RoundToCell(std::min(a.x(), b.x()) + 0.5);
    std::int32_t xMax = RoundToCell(std::max(a.x(), b.x()) - 0.5);
    std::int32_t yMin = RoundToCell(std::min(a.y(), b.y()) + 0.5);
    std::int32_t yMax = RoundToCell(std::max(a.y(), b.y()) - 0.5);
    // A drag inside one cell can give a minimum above the maximum: 3.1 .. 3.2 yields 4 and 3. The
    // limits therefore pass through the adjustment before they are applied.
    AdjustXYRange(xMin, xMax, yMin, yMax, AdjustAuto);
    ApplyXYRange(xMin, xMax, yMin, yMax);
    // Comes after ApplyXYRange, so the edits already hold the new limits when the settings change
    // to manual.
    if (AssociatedPlotSettingsFrame != nullptr)
        AssociatedPlotSettingsFrame->SetXYAxesToManual();
}

bool TPlot2DChartFrame::shiftAllowed(double min, double max, std::int32_t size) const {
    return min >= -0.5 && max <= size - 0.5;
}

// Moves the view with the mouse; each axis moves only as far as its interval stays within the
// cells, so no space beyond the first or last cell comes into view.
void TPlot2DChartFrame::shiftBy(const QPoint& pixels) {
    const QCPAxisRect* plotArea = ui->ScreenChart->axisRect();
    if (plotArea->width() <= 0 || plotArea->height() <= 0)
        return;
    const auto shifted = [this](const TAxisInterval& start, double by, std::int32_t size,
                                QCPAxis* axis) {
        const double width = start.Max - start.Min;
        // An axis whose interval reaches beyond the cells is left alone. This test also guarantees
        // that the interval is no wider than the data; otherwise the lower bound of the clamp
        // would exceed its upper bound, which std::clamp does not allow.
        if (!shiftAllowed(start.Min, start.Max, size))
            return;
        // With 10 cells and a start of 2.5 .. 5.5, a shift by 6 is cut from 8.5 to 6.5, so the
        // view stops at 6.5 .. 9.5 with its width unchanged.
        const double min = std::clamp(start.Min + by, -0.5, size - 0.5 - width);
        axis->setRange(min, min + width);
    };
    QCustomPlot* chart = ui->ScreenChart;
    // The view moves against the mouse, so that the cells follow it: 40 pixels to the right in a
    // plot area 200 wide that shows 10 cells move the interval by -2. The y shift has the opposite
    // sign because pixels count downwards.
    const double byX =
        -pixels.x() * (ShiftStartX.Max - ShiftStartX.Min) / static_cast<double>(plotArea->width());
    const double byY =
        pixels.y() * (ShiftStartY.Max - ShiftStartY.Min) / static_cast<double>(plotArea->height());
    shifted(ShiftStartX, byX, Properties.DataSizeX, chart->xAxis);
    shifted(ShiftStartY, byY, Properties.DataSizeY, chart->yAxis);
    BottomAutomatic = false;
    LeftAutomatic = false;
    replotScreen();
}

void TPlot2DChartFrame::ScreenChartOnAfterDraw() {
    // Every drawing may follow a resize or new margins: the cell width shown goes with it.
    if (AssociatedPlotSettingsFrame != nullptr)
        AssociatedPlotSettingsFrame->UpdateInfo();
    // Never resize inside the drawing: the margins are set once it has finished.
    ResizeScreenChartTimer.start(1);
}

// One step of a loop: new margins cause a redraw, whose end starts the timer again. The loop stops
// when the margins no longer change and the ticks fit the axes, or when the step limit is reached.
void TPlot2DChartFrame::ResizeScreenChartTimerOnTimer() {
    ResizeScreenChartTimer.stop();
    if (Properties.DataSizeX < 1 || Properties.DataSizeY < 1)
        return;
    QCustomPlot* chart = ui->ScreenChart;
    const QCPAxisRect* plotArea = chart->axisRect();
    const double ratio = static_cast<double>(Properties.DataSizeX) / Properties.DataSizeY;
    const TChartMargins margins =
        SquareCellMargins(plotArea->width(), plotArea->height(), ratio, ScreenMargins);
    // Ticks may have been spaced for an axis length that the last layout changed. In that case a
    // further redraw is needed even if the margins stay the same.
    const bool ticksOutOfDate = TicksOutOfDate(chart->xAxis) || TicksOutOfDate(chart->yAxis);
    if (margins == ScreenMargins && !ticksOutOfDate) {
        MarginSteps = 0;
        return;
    }
    // Once past the limit, the count stays there until a resize or a settled layout sets it to 0;
    // other redraws do not start the loop anew.
    if (++MarginSteps > MaximumMarginSteps)
        return;
    ScreenMargins = margins;
    chart->plotLayout()->setMargins(
        QMargins(margins.Left, margins.Top, margins.Right, margins.Bottom));
    replotScreen();
}

bool TPlot2DChartFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->ScreenChart) {
        if (event->type() == QEvent::Leave) {
            // Without a position the cursor counts as being off the chart; it must be cleared
            // before the settings update their info from it.
            MousePosition.reset();
            if (AssociatedPlotSettingsFrame != nullptr)
                AssociatedPlotSettingsFrame->UpdateInfo();
        } else if (event->type() == QEvent::Resize) {
            // A new size deserves a fresh set of margin steps, even if the chart had stopped
            // trying at the old one.
            MarginSteps = 0;
        }
    } else if (watched == ui->LegendImage) {
        if (event->type() == QEvent::MouseMove)
            showLegendValue(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        else if (event->type() == QEvent::Leave)
            ui->LegendValueStaticText->clear();
        else if (event->type() == QEvent::Resize && AnyDataFileLoaded &&
                 DesignOption == frm2DChartLegend)
            drawLegendImage();
    }
    // The filter only watches: events go on to the base class, so the chart and the colour scale
    // still handle them as usual.
    return QFrame::eventFilter(watched, event);
}
