#include "output/Plot2DCore.h"

#include "TestSupport.h"

#include <QSize>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr double U = UndefinedFloat;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TBoolean2DArray Empty6x4() {
    TBoolean2DArray mask;
    mask.Assign(6, 4, false);
    return mask;
}

TEST(PlotValues, DisplayFormByMagnitude) {
    const struct {
        double Value;
        QString Expected;
    } cases[] = {
        {5.0, u"5"_s},
        {-17.0, u"-17"_s},
        {0.0, u"0"_s},
        {-0.0, u"0"_s},
        {0.00012, u"1.200e-4"_s},
        {0.005, u"0.005000"_s},
        {0.05, u"0.05000"_s},
        {-0.5, u"-0.5000"_s},
        {3.14159, u"3.142"_s},
        {12345.678, u"12345.68"_s},
        {123456.78, u"123456.8"_s},
        {1234567.8, u"1234568"_s},
        {12345678.9, u"1.235e+7"_s},
        // A whole number prints as an integer, however large, while it fits 64 bits.
        {2.5e7, u"25000000"_s},
        {3e20, u"3.000e+20"_s},
        {U, QString()},
        {static_cast<double>(UndefinedInteger), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPlotValue(c.Value), c.Expected) << c.Value;
}

TEST(PlotDataRange, TransformMaskAndEmptyRange) {
    TFloat2DArray data = CountingCells(6, 4);
    data[0][0] = -4.0; // left out under the logarithm, like 0
    data[3][5] = 1000.0;
    TBoolean2DArray mask = Empty6x4();
    mask[3][5] = 1; // the largest value is masked

    double min = 0.0, max = 0.0;
    CalculateDataMinMaxTrafo(data, mask, Value2DX, false, min, max);
    EXPECT_EQ(min, -4.0);
    EXPECT_EQ(max, 1000.0);
    CalculateDataMinMaxTrafo(data, mask, Value2DX, true, min, max);
    EXPECT_EQ(max, 22.0); // the masked maximum does not widen the range
    CalculateDataMinMaxTrafo(data, mask, Value2DLog10X, true, min, max);
    EXPECT_EQ(min, 0.0); // log10(1): -4 and 0 are left out
    EXPECT_DOUBLE_EQ(max, std::log10(22.0));
    EXPECT_TRUE(DataRangeExists(min, max));

    // No usable cell: every cell masked, or nothing above 0 under the logarithm.
    mask.Fill(true);
    CalculateDataMinMaxTrafo(data, mask, Value2DX, true, min, max);
    EXPECT_EQ(min, 1.7e308);
    EXPECT_EQ(max, -1.7e308);
    EXPECT_FALSE(DataRangeExists(min, max));
    const TFloat2DArray nonPositive(4, TFloat1DArray(6, -1.0));
    CalculateDataMinMaxTrafo(nonPositive, Empty6x4(), Value2DLog10X, true, min, max);
    EXPECT_FALSE(DataRangeExists(min, max));
    EXPECT_TRUE(DataRangeExists(3.0, 3.0));
}

TEST(PlotLevels, SpreadLinearAndLogarithmic) {
    TFloat2DArray levels;
    ASSERT_TRUE(SpreadLevels(levels, Value2DX, 0.0, 10.0, 5));
    EXPECT_EQ(levels[1], (TFloat1DArray{2, 4, 6, 8, 10}));
    EXPECT_EQ(levels[0], (TFloat1DArray{2, 4, 6, 8, 10}));

    ASSERT_TRUE(SpreadLevels(levels, Value2DLog10X, 0.0, 2.0, 2));
    EXPECT_EQ(levels[1], (TFloat1DArray{1, 2}));
    EXPECT_DOUBLE_EQ(levels[0][0], 10.0);
    EXPECT_DOUBLE_EQ(levels[0][1], 100.0);

    // A single value spreads to equal levels.
    ASSERT_TRUE(SpreadLevels(levels, Value2DX, 3.0, 3.0, 3));
    EXPECT_EQ(levels[0], (TFloat1DArray{3, 3, 3}));

    // The extreme range overflows its difference, not its levels.
    ASSERT_TRUE(SpreadLevels(levels, Value2DX, -1e308, 1e308, 4));
    for (const double level : levels[0])
        EXPECT_TRUE(std::isfinite(level));
    EXPECT_DOUBLE_EQ(levels[0][1], 0.0);

    // An empty data range (1.7e308 .. -1.7e308), a NaN, no levels, or levels beyond the
    // doubles under the logarithm leave the table as it was.
    const TFloat2DArray before = levels;
    EXPECT_FALSE(SpreadLevels(levels, Value2DX, 1.7e308, -1.7e308, 4));
    EXPECT_FALSE(SpreadLevels(levels, Value2DX, NaN, 1.0, 4));
    EXPECT_FALSE(SpreadLevels(levels, Value2DX, 0.0, 1.0, 0));
    EXPECT_FALSE(SpreadLevels(levels, Value2DLog10X, 0.0, 400.0, 4));
    EXPECT_EQ(levels, before);
}

TEST(PlotColours, ValueToLevel) {
    const TFloat1DArray bounds = {2, 4, 6, 8};
    const struct {
        double Value;
        std::int32_t Index;
    } cases[] = {
        {-100.0, 0},   {2.0, 0}, {2.5, 1}, {4.0, 1}, {7.9, 3},
        {8.0, 3},      {9.0, 3}, {U, 3},   {NaN, 3}, {MaskedCellValue, MaskColorIndex},
        {-1.6e298, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorIndexOfValue(bounds, c.Value), c.Index) << c.Value;
    EXPECT_EQ(ColorIndexOfValue({}, 1.0), MaskColorIndex);
}

TEST(PlotColours, CellsToLevelsOnANonSquareDetector) {
    TFloat2DArray data = CountingCells(6, 4);
    TBoolean2DArray mask = Empty6x4();
    mask[1][4] = 1;
    TFloat1DArray bounds;
    for (int i = 1; i <= 6; ++i)
        bounds.push_back(4.0 * i - 0.5); // 3.5, 7.5, .. 23.5: four values per level
    std::vector<std::int32_t> indexes;
    MapCellsToColorIndexes(data, mask, true, 6, 4, bounds, indexes);
    const std::vector<std::int32_t> expected = {
        0, 0, 0, 0, 1,  1, //
        1, 1, 2, 2, -1, 2, // (4, 1) masked
        3, 3, 3, 3, 4,  4, //
        4, 4, 5, 5, 5,  5, //
    };
    EXPECT_EQ(indexes, expected);

    MapCellsToColorIndexes(data, mask, false, 6, 4, bounds, indexes);
    EXPECT_EQ(indexes[1 * 6 + 4], 2) << "without ShowMask a masked cell shows its value";

    // Data and mask smaller than the image: missing values are undefined (the last level),
    // missing mask cells unmasked.
    data.resize(2);
    data[1].resize(3);
    TBoolean2DArray small;
    small.Assign(2, 1, true);
    MapCellsToColorIndexes(data, small, true, 6, 4, bounds, indexes);
    EXPECT_EQ(indexes[0], MaskColorIndex);
    EXPECT_EQ(indexes[2], 0);
    EXPECT_EQ(indexes[1 * 6 + 2], 2);
    EXPECT_EQ(indexes[1 * 6 + 3], 5);
    EXPECT_EQ(indexes[3 * 6 + 5], 5);

    // Under the logarithm the bounds are data units: values of 0 and below take the first level.
    TFloat2DArray levels;
    ASSERT_TRUE(SpreadLevels(levels, Value2DLog10X, 0.0, 2.0, 4));
    const TFloat2DArray logData = {{0.0, -5.0, 1.0, 100.0, 1e6, 5.0}};
    MapCellsToColorIndexes(logData, TBoolean2DArray(), true, 6, 1, levels[0], indexes);
    EXPECT_EQ(indexes, (std::vector<std::int32_t>{0, 0, 0, 3, 3, 1}));
}

TEST(PlotViewRange, AdjustedRangesAreSquareAndInside) {
    const struct {
        std::int32_t SizeX, SizeY;
        TCellRange In;
        TPlot2DChartAdjust Adjust;
        TCellRange Out;
        bool Widened;
    } cases[] = {
        // A zoom: the shorter side grows around its centre.
        {128, 128, {10, 29, 10, 24}, AdjustAuto, {10, 29, 8, 27}, false},
        {128, 128, {10, 24, 10, 29}, AdjustAuto, {8, 27, 10, 29}, false},
        // Too small: 8 x 8 around the centre.
        {128, 128, {10, 14, 10, 14}, AdjustAuto, {8, 15, 8, 15}, true},
        // 120 x 112: the minimum is 9 columns by 8 rows.
        {120, 112, {50, 52, 50, 52}, AdjustAuto, {46, 54, 47, 54}, true},
        // Touching the last column: the width stays, the range ends at the last cell.
        {128, 128, {120, 127, 10, 19}, AdjustAuto, {118, 127, 10, 19}, false},
        // Typed columns 20 .. 40: the rows follow with 21 cells around their old centre.
        {128, 128, {20, 40, 0, 127}, AdjustY, {20, 40, 53, 73}, false},
        {128, 128, {0, 127, 30, 40}, AdjustX, {58, 68, 30, 40}, false},
        // 6 x 4: square cells need 3 columns per 2 rows.
        {60, 40, {10, 12, 10, 30}, AdjustAuto, {0, 31, 10, 30}, false},
        {6, 4, {1, 2, 0, 3}, AdjustAuto, {0, 5, 0, 3}, false},
        // The minimum of 12 x 8 cells does not fit: the whole detector is the smallest view.
        {6, 4, {1, 3, 1, 2}, AdjustAuto, {0, 5, 0, 3}, true},
        {10, 5, {2, 3, 2, 2}, AdjustY, {0, 9, 0, 4}, true},
        // Typed numbers far outside: clamped without overflow.
        {128, 128, {2000000000, 2147483647, 0, 127}, AdjustY, {120, 127, 59, 66}, true},
        // Upper bounds are clamped to the size, one past the last cell: a range one cell wider
        // than the image ends at the last cell and starts at -1.
        {128, 128, {-2147483647, 127, -5, 200}, AdjustAuto, {-1, 127, -1, 127}, false},
    };
    for (const auto& c : cases) {
        TCellRange range = c.In;
        const bool widened = AdjustCellRange(range, c.Adjust, c.SizeX, c.SizeY);
        EXPECT_EQ(range, c.Out) << c.In.XMin << ".." << c.In.XMax << " x " << c.In.YMin << ".."
                                << c.In.YMax << " -> " << range.XMin << ".." << range.XMax << " x "
                                << range.YMin << ".." << range.YMax;
        EXPECT_EQ(widened, c.Widened) << c.In.XMin;
    }
}

// The margins as the chart lays itself out: the plot area is what the margins and a fixed
// space for the axis labels leave of the chart.
TEST(PlotViewRange, MarginsSettleOnSquareCells) {
    struct TCase {
        int Width, Height;
        double Ratio;
    };
    const TCase cases[] = {{600, 450, 1.0},
                           {400, 700, 1.0},
                           {700, 420, 1.5},
                           {500, 500, 1.5},
                           {300, 900, 120.0 / 112.0}};
    constexpr int LabelsX = 40, LabelsY = 30;
    for (const TCase& c : cases) {
        TChartMargins margins;
        int plotW = 0, plotH = 0;
        int steps = 0;
        for (; steps < 10; ++steps) {
            plotW = c.Width - LabelsX - margins.Left - margins.Right;
            plotH = c.Height - LabelsY - margins.Top - margins.Bottom;
            const TChartMargins next = SquareCellMargins(plotW, plotH, c.Ratio, margins);
            if (next == margins)
                break;
            margins = next;
        }
        EXPECT_LT(steps, 4) << c.Width << "x" << c.Height;
        EXPECT_LE(std::abs(plotW - plotH * c.Ratio), 1.5) << c.Width << "x" << c.Height;
        EXPECT_GE(margins.Left, 8);
        EXPECT_GE(margins.Top, 4);
        EXPECT_GE(margins.Right, 4);
        EXPECT_GE(margins.Bottom, 4);
    }
}

// A window resized again and again: after each size the plot area is square in one step and
// sits in the middle of the space the chart leaves it, however the margins came to be.
TEST(PlotViewRange, MarginsCentreThePlotAreaAfterEveryResize) {
    constexpr int LabelsX = 41, LabelsY = 37;
    const QSize sizes[] = {{100, 30},  {454, 435},  {454, 366}, {554, 835},
                           {654, 366}, {1054, 366}, {454, 835}, {754, 435}};
    for (const double ratio : {256.0 / 64.0, 64.0 / 256.0, 32.0 / 24.0, 300.0 / 7.0}) {
        TChartMargins margins;
        for (const QSize size : sizes) {
            const auto plotWidth = [&] {
                return size.width() - LabelsX - margins.Left - margins.Right;
            };
            const auto plotHeight = [&] {
                return size.height() - LabelsY - margins.Top - margins.Bottom;
            };
            margins = SquareCellMargins(plotWidth(), plotHeight(), ratio, margins);
            const std::string where = std::to_string(ratio) + " at " +
                                      std::to_string(size.width()) + "x" +
                                      std::to_string(size.height());
            EXPECT_EQ(SquareCellMargins(plotWidth(), plotHeight(), ratio, margins), margins)
                << where << ": settled in one step";
            EXPECT_GE(margins.Left, 8) << where;
            EXPECT_GE(margins.Top, 4) << where;
            EXPECT_GE(margins.Right, 4) << where;
            EXPECT_GE(margins.Bottom, 4) << where;
            if (plotWidth() < 1 || plotHeight() < 1)
                continue; // no room for cells: the margins stay at their minimum
            EXPECT_LE(std::abs(plotWidth() - plotHeight() * ratio), std::max(1.0, ratio)) << where;
            EXPECT_LE(std::abs((margins.Top - 4) - (margins.Bottom - 4)), 1) << where;
            EXPECT_LE(std::abs((margins.Left - 8) - (margins.Right - 4)), 1) << where;
        }
    }
}

// Labels of a cell axis: whole numbers only, so no label runs together with its neighbour on a
// short axis.
TEST(PlotAxisLabels, TicksFarEnoughApartForTheirLabels) {
    struct TCase {
        double Lower, Upper, AxisPixels, LabelPixels, Step, Expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TCase cases[] = {
        {-0.5, 63.5, 98.0, 21.0, 10.0, 20.0},     // 64 columns on 98 pixels: 0 20 40 60
        {-0.5, 255.5, 401.0, 28.0, 50.0, 50.0},   // room enough: the step stays
        {-0.5, 6.5, 14.0, 22.0, 1.0, 20.0},       // 7 rows on 14 pixels: only row 0
        {-0.5, 6.5, 0.0, 22.0, 1.0, 10.0},        // no pixels: one step over all rows
        {-0.5, 6.5, -41.0, 22.0, 1.0, 10.0},      // a chart not laid out yet
        {0.0, 10.0, 1000.0, 5.0, 0.4, 1.0},       // at least one cell
        {0.0, 100.0, 100.0, 5.0, 2.0, 5.0},       // exactly a step of 5 cells
        {0.0, 300000.0, 100.0, 1.0, 1.0, 5000.0}, // 3000 cells a label
        {0.0, 10.0, 100.0, 5.0, nan, 1.0},        // no step asked for
        {5.0, 5.0, 100.0, 5.0, 2.0, 2.0},         // no range
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CellTickStep(c.Lower, c.Upper, c.AxisPixels, c.LabelPixels, c.Step), c.Expected)
            << c.Lower << ".." << c.Upper << " on " << c.AxisPixels;
    EXPECT_EQ(CellTickLabel(60.0), u"60"_s);
    EXPECT_EQ(CellTickLabel(-1.0), u"-1"_s);
    for (const double noLabel : {2.5, 1e19, nan, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(CellTickLabel(noLabel), QString()) << noLabel;
}

TEST(PlotLevelScrollBar, WindowOverTheDataRange) {
    int position = -1, page = -1;
    LevelScrollBarWindow(0.0, 10.0, 0.0, 10.0, position, page);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(page, 300000);
    LevelScrollBarWindow(2.0, 4.0, 0.0, 10.0, position, page);
    EXPECT_EQ(position, 60000);
    EXPECT_EQ(page, 60000);
    // Without a data range of some width the window is the whole bar.
    LevelScrollBarWindow(2.0, 4.0, 5.0, 5.0, position, page);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(page, 300000);
    LevelScrollBarWindow(0.0, 1.0, 1.7e308, -1.7e308, position, page);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(page, 300000);
    // Levels beyond the data: the position stays within the bar, a page wider than the bar
    // is none (the bar keeps its old one).
    LevelScrollBarWindow(-5.0, 20.0, 0.0, 10.0, position, page);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(page, -1);

    double min = 0.0, max = 0.0;
    ASSERT_TRUE(LevelRangeOfScrollBar(60000, 60000, 0.0, 10.0, min, max));
    EXPECT_DOUBLE_EQ(min, 2.0);
    EXPECT_DOUBLE_EQ(max, 4.0);
    EXPECT_FALSE(LevelRangeOfScrollBar(0, 300000, 1.7e308, -1.7e308, min, max));
}

TEST(PlotMaskEdits, RectanglesInEitherDirectionAndOnlyInside) {
    TBoolean2DArray forward = Empty6x4();
    TBoolean2DArray backward = Empty6x4();
    EditMaskCellsInRectangle(forward, 1, 0, 3, 2, EditMaskAdd);
    EditMaskCellsInRectangle(backward, 3, 2, 1, 0, EditMaskAdd);
    EXPECT_EQ(MaskRows(forward), (QStringList{u"-###--"_s, u"-###--"_s, u"-###--"_s, u"------"_s}));
    EXPECT_EQ(backward, forward);

    TBoolean2DArray beyond = Empty6x4();
    EditMaskCellsInRectangle(beyond, 4, -3, 99, 1, EditMaskAdd);
    EXPECT_EQ(MaskRows(beyond), (QStringList{u"----##"_s, u"----##"_s, u"------"_s, u"------"_s}));

    TBoolean2DArray inverted = forward;
    EditMaskCellsInRectangle(inverted, 0, 1, 5, 1, EditMaskInvert);
    EXPECT_EQ(MaskRows(inverted)[1], u"#---##"_s);
    EditMaskCellsInRectangle(inverted, 5, 1, 0, 1, EditMaskInvert);
    EXPECT_EQ(inverted, forward) << "the same rectangle inverted twice restores the mask";

    EditMaskCellsInRectangle(inverted, 2, 0, 2, 3, EditMaskRemove);
    EXPECT_EQ(MaskRows(inverted),
              (QStringList{u"-#-#--"_s, u"-#-#--"_s, u"-#-#--"_s, u"------"_s}));
    EditMaskCell(inverted, 6, 0, EditMaskAdd); // outside: nothing
    EditMaskCell(inverted, -1, 0, EditMaskAdd);
    EXPECT_EQ(MaskRows(inverted)[0], u"-#-#--"_s);
}

TEST(PlotMaskEdits, ByValueWithEveryPairOfComparisons) {
    // Limits 7 and 10 on the values 0 .. 23.
    const struct {
        TCompareOperation Min, Max;
        QStringList Rows;
    } cases[] = {
        {CompareLE, CompareLE, {u"------"_s, u"-####-"_s, u"------"_s, u"------"_s}},
        {CompareLE, CompareLT, {u"------"_s, u"-###--"_s, u"------"_s, u"------"_s}},
        {CompareLE, CompareIgnore, {u"------"_s, u"-#####"_s, u"######"_s, u"######"_s}},
        {CompareLT, CompareLE, {u"------"_s, u"--###-"_s, u"------"_s, u"------"_s}},
        {CompareLT, CompareLT, {u"------"_s, u"--##--"_s, u"------"_s, u"------"_s}},
        {CompareLT, CompareIgnore, {u"------"_s, u"--####"_s, u"######"_s, u"######"_s}},
        {CompareIgnore, CompareLE, {u"######"_s, u"#####-"_s, u"------"_s, u"------"_s}},
        {CompareIgnore, CompareLT, {u"######"_s, u"####--"_s, u"------"_s, u"------"_s}},
        {CompareIgnore, CompareIgnore, {u"------"_s, u"------"_s, u"------"_s, u"------"_s}},
    };
    const TFloat2DArray data = CountingCells(6, 4);
    for (const auto& c : cases) {
        TBoolean2DArray mask = Empty6x4();
        EditMaskCellsByValue(data, mask, 7.0, c.Min, c.Max, 10.0, EditMaskAdd);
        EXPECT_EQ(MaskRows(mask), c.Rows) << int(c.Min) << " " << int(c.Max);
    }

    // Equal limits reach exactly the equal cells; masked cells are included; cells the mask
    // lacks are left alone.
    TBoolean2DArray mask = Empty6x4();
    mask[2][3] = 1;
    EditMaskCellsByValue(data, mask, 15.0, CompareLE, CompareLE, 15.0, EditMaskInvert);
    EXPECT_EQ(MaskRows(mask)[2], u"------"_s);
    TBoolean2DArray narrow;
    narrow.Assign(2, 4, false);
    EditMaskCellsByValue(data, narrow, 0.0, CompareLE, CompareIgnore, 0.0, EditMaskAdd);
    EXPECT_EQ(MaskRows(narrow), (QStringList{u"##"_s, u"##"_s, u"##"_s, u"##"_s}));
}

} // namespace
